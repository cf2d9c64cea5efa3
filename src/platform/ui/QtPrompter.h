#pragma once

#include "platform/prompt/Prompter.h"

namespace ui {

/// The program's prompter: real Qt dialogs, modal to the active window.
///
/// Message boxes show their text as plain text (texts such as "<Administrator>"
/// must not be taken for markup) with CR LF shown as one line break; a box with
/// Icon::None has no icon. The busy cursor is Qt's override cursor at one
/// level: setting it twice and clearing it once shows the arrow again.
///
/// Needs a QApplication for everything except busyCursor(); the cursor calls
/// do nothing without one.
///
/// The seam in front of it (ui::prompter()) checks before every dialog that
/// the workstation holds no lock and no open transaction (HeldWorkRule.h); a
/// dialog that comes while something is held is still shown, and the fault
/// is logged and, in a debug build, asserted.
///
/// @code
///   ui::QtPrompter qtPrompter;
///   ui::installPrompter(&qtPrompter);   // the caller keeps ownership
/// @endcode
class QtPrompter : public Prompter {
public:
    QtPrompter() = default;
    ~QtPrompter() override;

    Button message(const QString& text, const QString& caption, Buttons buttons = Buttons::Ok,
                   Icon icon = Icon::None) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& defaultValue = {}) override;
    std::optional<QString> password(const QString& caption, const QString& prompt) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<int> choose(const QString& caption, const QString& prompt, const QStringList& items,
                              int current = 0) override;
    int modalForm(const QString& formName, const std::function<int()>& show) override;
    void setBusyCursor(bool busy) override;
    bool busyCursor() const override { return busy_; }

    /// A file filter for QFileDialog. Filters written the Windows way,
    /// "Excel fajlovi|*.xls;*.xlsx|Svi fajlovi|*.*", become
    /// "Excel fajlovi (*.xls *.xlsx);;Svi fajlovi (*.*)"; a filter without "|"
    /// is taken to be in Qt's syntax already and returned as it is.
    static QString qtFileFilter(const QString& filter);

    /// The text as a message box shows it: CR LF and lone CR become LF.
    static QString displayText(const QString& text);

    /// Where a file dialog opens: `requested` when it names a folder or a
    /// file (a bare file name is proposed in `last`); otherwise `last`, the
    /// folder of the previous choice, or the user's home folder.
    static QString startPath(const QString& requested, const QString& last);

private:
    bool busy_ = false;
    /// The folder of the last file or folder chosen in a file dialog.
    QString lastFolder_;
};

} // namespace ui
