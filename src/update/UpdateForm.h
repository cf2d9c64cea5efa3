#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace update {

/// The two dialogs of the update program. The program shows Qt's; tests put
/// a scripted double in their place.
class UpdateDialogs {
public:
    virtual ~UpdateDialogs() = default;
    /// The folder dialog; an empty answer means cancelled.
    virtual QString chooseFolder(QWidget* owner, const QString& title) = 0;
    /// A message box with OK.
    virtual void message(QWidget* owner, const QString& text) = 0;
};

/// Qt's folder dialog and message box.
UpdateDialogs& qtDialogs();

/// The update program's one form: its labels and instructions, "Update
/// programa" (the whole job) and "Izlaz iz programa" (also Esc).
class TfrmUpdate : public QDialog {
    Q_OBJECT
public:
    /// The payload is read from `payloadPath` (the program's own file) only
    /// when the job runs.
    explicit TfrmUpdate(const QString& payloadPath, QWidget* parent = nullptr);

    /// "Update programa": asks for the folder and runs the update into it
    /// under the hourglass; shows the outcome's message.
    void btnUpdatePrgClick();
    /// "Izlaz iz programa", Esc and closing the form: ends the form, which
    /// the program runs modally, and so the program.
    void btnIzlazClick();

    void setDialogs(UpdateDialogs* dialogs) { dialogs_ = dialogs; }
    /// The clock of the backup stamp.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    static inline const QString kFolderDialogTitle
        = QStringLiteral("Izaberite folder u kojem se nalazi exe fajl koji zelite "
                         "da update-jute...");

    QLabel* labUpdate = nullptr;
    QLabel* Label2 = nullptr; ///< the version
    QLabel* Label4 = nullptr; ///< the date
    QLabel* labPrg2 = nullptr;
    QPlainTextEdit* memUputstvo = nullptr;
    QPushButton* btnUpdatePrg = nullptr;
    QPushButton* btnIzlaz = nullptr;

protected:
    void reject() override;

private:
    QString payloadPath_;
    UpdateDialogs* dialogs_ = nullptr;
};

/// The lines of the instruction memo.
QStringList InstructionLines();

} // namespace update
