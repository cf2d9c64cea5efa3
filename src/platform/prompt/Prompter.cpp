#include "platform/prompt/Prompter.h"

#include <stdexcept>

namespace ui {

namespace {

/// What prompter() answers while nothing is installed: the hourglass is a
/// plain flag, and every dialog is refused, so that code run without the
/// program's start-up (or a test without a scripted prompter) fails at the
/// prompt instead of waiting for a window nobody sees.
class NoPrompter final : public Prompter {
public:
    Button message(const QString& text, const QString&, Buttons, Icon) override { refuse(text); }
    std::optional<QString> input(const QString&, const QString& prompt, const QString&) override { refuse(prompt); }
    std::optional<QString> password(const QString&, const QString& prompt) override { refuse(prompt); }
    QString openFile(const QString& caption, const QString&, const QString&) override { refuse(caption); }
    QString saveFile(const QString& caption, const QString&, const QString&) override { refuse(caption); }
    QString chooseFolder(const QString& caption, const QString&) override { refuse(caption); }
    std::optional<int> choose(const QString&, const QString& prompt, const QStringList&, int) override
    {
        refuse(prompt);
    }
    int modalForm(const QString& formName, const std::function<int()>&) override { refuse(formName); }
    void setBusyCursor(bool busy) override { busy_ = busy; }
    bool busyCursor() const override { return busy_; }

private:
    [[noreturn]] static void refuse(const QString& what)
    {
        throw std::logic_error("no prompter is installed for the prompt: " + what.toStdString());
    }

    bool busy_ = false;
};

Prompter* installed = nullptr;

} // namespace

Prompter& prompter()
{
    if (installed)
        return *installed;
    static NoPrompter none;
    return none;
}

Prompter* installPrompter(Prompter* p)
{
    Prompter* previous = installed;
    installed = p;
    return previous;
}

void showMessage(const QString& text)
{
    prompter().message(text, kApplicationTitle, Buttons::Ok, Icon::None);
}

} // namespace ui
