#pragma once

// The prompter of the benchmarks: no dialogs; questions are answered Yes,
// every other box OK.

#include "platform/prompt/Prompter.h"

namespace bench {

class QuietPrompter : public ui::Prompter {
public:
    ui::Button message(const QString&, const QString&, ui::Buttons buttons, ui::Icon) override
    {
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

} // namespace bench
