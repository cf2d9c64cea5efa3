/*
 * Puts two layers between the program and the user. prompter() hands out a wrapper that describes
 * each dialog to checkNothingHeld first and then forwards the call unchanged to whatever
 * installedPrompter() returns at that moment. That is the prompter set by installPrompter(), or a
 * fallback that throws on dialogs. The hourglass calls pass through the same wrapper without the
 * check, because they do not wait for the user.
 */
#include "platform/prompt/Prompter.h"

#include "platform/prompt/HeldWorkRule.h"

#include <stdexcept>

namespace ui {

namespace {

/// What installedPrompter() answers while nothing is installed: the hourglass is a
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
    // Since it is marked noreturn, the overrides above need no return statement although they
    // declare a result.
    [[noreturn]] static void refuse(const QString& what)
    {
        // A logic_error is a std::exception, so the destructor of MessagesAfterUnit swallows it
        // when a held-back message finds no prompter.
        throw std::logic_error("no prompter is installed for the prompt: " + what.toStdString());
    }

    bool busy_ = false;
};

// Not owned. Null selects the fallback, so an installer must put the previous prompter back before
// its own is destroyed.
Prompter* installed = nullptr;

/// What prompter() answers: the installed prompter behind the check that
/// nothing is held while a dialog waits for the user (HeldWorkRule.h).
class RuledPrompter final : public Prompter {
public:
    Button message(const QString& text, const QString& caption, Buttons buttons, Icon icon) override
    {
        // The check comes first, so the installed prompter is not reached if it throws. Caption
        // "A" and text "B" are described as: message box "A": B.
        checkNothingHeld(QStringLiteral("message box \"") + caption + QStringLiteral("\": ") + text);
        return installedPrompter().message(text, caption, buttons, icon);
    }
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& defaultValue) override
    {
        checkNothingHeld(QStringLiteral("input box \"") + caption + QStringLiteral("\": ") + prompt);
        return installedPrompter().input(caption, prompt, defaultValue);
    }
    std::optional<QString> password(const QString& caption, const QString& prompt) override
    {
        checkNothingHeld(QStringLiteral("password box \"") + caption + QStringLiteral("\": ") + prompt);
        return installedPrompter().password(caption, prompt);
    }
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override
    {
        checkNothingHeld(QStringLiteral("open-file dialog \"") + caption + u'"');
        return installedPrompter().openFile(caption, folder, filter);
    }
    QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter) override
    {
        checkNothingHeld(QStringLiteral("save-file dialog \"") + caption + u'"');
        return installedPrompter().saveFile(caption, suggestedPath, filter);
    }
    QString chooseFolder(const QString& caption, const QString& folder) override
    {
        checkNothingHeld(QStringLiteral("folder dialog \"") + caption + u'"');
        return installedPrompter().chooseFolder(caption, folder);
    }
    std::optional<int> choose(const QString& caption, const QString& prompt, const QStringList& items,
                              int current) override
    {
        checkNothingHeld(QStringLiteral("choice dialog \"") + caption + QStringLiteral("\": ") + prompt);
        return installedPrompter().choose(caption, prompt, items, current);
    }
    int modalForm(const QString& formName, const std::function<int()>& show) override
    {
        // Checked before the form starts; `show` is only handed on, and the installed prompter
        // decides whether it runs.
        checkNothingHeld(QStringLiteral("modal form ") + formName);
        return installedPrompter().modalForm(formName, show);
    }
    void setBusyCursor(bool busy) override { installedPrompter().setBusyCursor(busy); }
    bool busyCursor() const override { return installedPrompter().busyCursor(); }
};

} // namespace

Prompter& prompter()
{
    // Built on the first call and without state of its own, so a reference kept by a caller stays
    // valid and follows later installations.
    static RuledPrompter ruled;
    return ruled;
}

Prompter& installedPrompter()
{
    if (installed)
        return *installed;
    static NoPrompter none;
    return none;
}

// Passing null brings the fallback back. The result may be null too and can be handed in again as
// it is, which lets installations nest.
Prompter* installPrompter(Prompter* p)
{
    Prompter* previous = installed;
    installed = p;
    return previous;
}

void showMessage(const QString& text)
{
    // Shown at once, even while a MessagesAfterUnit lives on this thread; showAfterUnit() is the
    // one that waits.
    prompter().message(text, kApplicationTitle, Buttons::Ok, Icon::None);
}

} // namespace ui
