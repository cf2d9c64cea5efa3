#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ui {

/// Buttons of a message box, with the identifiers the platform returned
/// (callers compare against these numbers: OK 1, Cancel 2, Yes 6, No 7).
enum class Button { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

enum class Icon { None, Information, Warning, Error, Question };

/// The one seam through which the program talks to the user: every message
/// box, question, input box, file or folder dialog and modal form goes
/// through it. The program installs QtPrompter (library brenvik_ui) at
/// start-up; tests install ScriptedPrompter, which records each prompt and
/// answers from a queue. The seam itself needs only Qt Core, so that layers
/// without widgets (the schema upgrade) can ask the user.
///
/// No other code calls QMessageBox, QInputDialog or QFileDialog.
class Prompter {
public:
    virtual ~Prompter() = default;

    /// A message box; returns the pressed button.
    virtual Button message(const QString& text, const QString& caption, Buttons buttons = Buttons::Ok,
                           Icon icon = Icon::None) = 0;

    /// An input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& defaultValue = {}) = 0;

    /// A password box (the text is not echoed); nullopt when cancelled.
    virtual std::optional<QString> password(const QString& caption, const QString& prompt) = 0;

    /// File and folder dialogs; an empty result means cancelled.
    virtual QString openFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& folder) = 0;

    /// A choice among items (combo dialogs); the chosen index or nullopt.
    virtual std::optional<int> choose(const QString& caption, const QString& prompt,
                                      const QStringList& items, int current = 0) = 0;

    /// Shows a modal form by its name through `show` (which runs it and
    /// returns its modal result); tests answer in place of the form.
    virtual int modalForm(const QString& formName, const std::function<int()>& show) = 0;

    /// The hourglass: callers set it around long work; message boxes of the
    /// catalogue set it back to the arrow.
    virtual void setBusyCursor(bool busy) = 0;
    virtual bool busyCursor() const = 0;
};

/// The program's prompter: every dialog goes to the installed prompter
/// (installedPrompter()) after the check that this process holds nothing
/// another workstation may wait for (HeldWorkRule.h).
Prompter& prompter();
/// The prompter installed for the whole program (QtPrompter in the program,
/// ScriptedPrompter in tests). While none is installed, a stand-in keeps the
/// hourglass flag and refuses every dialog with std::logic_error.
Prompter& installedPrompter();
/// Installs a prompter; the caller keeps ownership. Returns the previous one.
Prompter* installPrompter(Prompter* p);

/// The application title that plain message boxes carry.
inline const QString kApplicationTitle = QStringLiteral("Softver za direktne budzetske korisnike");

/// Shows a plain message box with OK under the application title.
void showMessage(const QString& text);

/// Sets the hourglass for its lifetime and restores the arrow afterwards.
class BusyCursor {
public:
    BusyCursor() { prompter().setBusyCursor(true); }
    ~BusyCursor() { prompter().setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace ui
