#pragma once

// The prompter of the benchmarks: no dialogs; questions are answered Yes,
// every other box OK. Each box's text goes to the standard error, so that a
// run the program refused says why.

#include "platform/prompt/Prompter.h"

#include <cstdio>

namespace bench {

class QuietPrompter : public ui::Prompter {
public:
    ui::Button message(const QString& title, const QString& text, ui::Buttons buttons, ui::Icon) override
    {
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(text));
        return buttons == ui::Buttons::YesNo ? ui::Button::Yes : ui::Button::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& v) override { return v; }
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<int> choose(const QString&, const QString&, const QStringList&, int c) override { return c; }
    int modalForm(const QString&, const std::function<int()>&) override { return 0; }
    void setBusyCursor(bool) override {}
    bool busyCursor() const override { return false; }
};

/// A QuietPrompter installed for as long as this lives; the prompter that
/// was installed before is installed again when it goes.
class QuietPrompts {
public:
    QuietPrompts() : before_(ui::installPrompter(&quiet_)) {}
    ~QuietPrompts() { ui::installPrompter(before_); }
    QuietPrompts(const QuietPrompts&) = delete;
    QuietPrompts& operator=(const QuietPrompts&) = delete;

private:
    QuietPrompter quiet_;
    ui::Prompter* before_;
};

} // namespace bench
