#pragma once

#include "shell/PasswordHash.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

namespace admin {

/// The password dialog: the user's name (read-only, set by the caller), the
/// current password and the new one typed twice, all three masked. Showing
/// it empties the three password edits and focuses the first. "Prihvati"
/// closes with OK only when the new password and its confirmation are equal
/// (otherwise nothing happens); "Odustani" (Esc) closes with Cancel.
///
/// The caller compares the current password with the stored hash and stores
/// the hash of the new one; the dialog itself keeps, shows and logs nothing.
///
/// @code
///   admin::TPromSifreF dialog;
///   dialog.Edit1->setText(userName);
///   if (dialog.exec() == QDialog::Accepted && shell::PasswordMatches(stored, dialog.currentPassword())) ...
/// @endcode
class TPromSifreF : public QDialog {
    Q_OBJECT
public:
    explicit TPromSifreF(QWidget* parent = nullptr);

    QString currentPassword() const;
    QString newPassword() const;

    /// "Prihvati".
    void BitBtn1Click();

    QLineEdit* Edit1 = nullptr; ///< "Korisničko ime:" (read-only)
    QLineEdit* Edit2 = nullptr; ///< "Trenutna šifra:"
    QLineEdit* Edit3 = nullptr; ///< "Nova šifra:"
    QLineEdit* Edit4 = nullptr; ///< "Potvrda nove šifre:"
    QPushButton* BitBtn1 = nullptr; ///< "Prihvati"
    QPushButton* BitBtn2 = nullptr; ///< "Odustani"

protected:
    void showEvent(QShowEvent* event) override;
};

/// Shows the password dialog modally (form name "TPromSifreF", through the
/// prompt seam) for `userName`: what was typed, nullopt unless it closed
/// with OK.
std::optional<shell::PasswordChange> AskPasswordChange(const QString& userName);

} // namespace admin
