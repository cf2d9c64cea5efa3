#pragma once

// Two workstations at the same moment: each runs its save on a thread of its
// own (and its own connection), both threads starting together, and a
// prompter that any thread may show messages through.

#include "platform/prompt/Prompter.h"

#include <QStringList>

#include <barrier>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace attest {

/// Answers OK to every message from any thread and counts them; installed
/// for as long as it lives.
class CountingPrompter : public ui::Prompter {
public:
    CountingPrompter() : previous_(ui::installPrompter(this)) {}
    ~CountingPrompter() override { ui::installPrompter(previous_); }
    CountingPrompter(const CountingPrompter&) = delete;
    CountingPrompter& operator=(const CountingPrompter&) = delete;

    ui::Button message(const QString& text, const QString&, ui::Buttons, ui::Icon) override
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        texts.append(text);
        return ui::Button::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<int> choose(const QString&, const QString&, const QStringList&, int) override
    {
        return std::nullopt;
    }
    int modalForm(const QString&, const std::function<int()>&) override { return 0; }
    void setBusyCursor(bool) override {}
    bool busyCursor() const override { return false; }

    QStringList texts;

private:
    ui::Prompter* previous_;
    std::mutex mutex_;
};

/// What one workstation did in a round.
enum class Outcome { Stored, Refused, Failed };

/// Runs `save` for both workstations on two threads that start together.
inline std::pair<Outcome, Outcome> atOnce(const std::function<Outcome(int station)>& save)
{
    std::barrier start(2);
    std::pair<Outcome, Outcome> out{Outcome::Failed, Outcome::Failed};
    auto run = [&](int station, Outcome& result) {
        start.arrive_and_wait();
        result = save(station);
    };
    std::thread a(run, 0, std::ref(out.first));
    std::thread b(run, 1, std::ref(out.second));
    a.join();
    b.join();
    return out;
}

inline int stored(const std::pair<Outcome, Outcome>& o)
{
    return (o.first == Outcome::Stored ? 1 : 0) + (o.second == Outcome::Stored ? 1 : 0);
}

} // namespace attest
