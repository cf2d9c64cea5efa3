#pragma once

#include "requests/posting/LineAssignment.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace requests {

/// The dialog "Elementi za kontiranje zahteva": the accounts of one line of
/// a locked request of kinds 1 to 3 and the postings they give. The work is
/// LineAssignment's; the dialog shows its fields and draws the picture.
class TSrPlF : public QDialog {
    Q_OBJECT
public:
    TSrPlF(shell::TPodaciF& podaci, const AssignedLine& line, QWidget* parent = nullptr);

    LineAssignment& assignment() { return assignment_; }

    QLineEdit* DBEdit7 = nullptr;  ///< EK
    QLineEdit* DBEdit16 = nullptr; ///< its name
    QLineEdit* DBEdit9 = nullptr;  ///< IzF
    QLineEdit* DBEdit13 = nullptr; ///< its name
    QLineEdit* DBEdit12 = nullptr; ///< amount
    QLineEdit* Edit1 = nullptr;    ///< "Uparivanje konta 1:"
    QLineEdit* Edit2 = nullptr;    ///< "Kontiranje prihoda 1:"
    QLineEdit* Edit3 = nullptr;    ///< "Uparivanje konta 2:"
    QLineEdit* Edit4 = nullptr;    ///< "Kontiranje prihoda 2:"
    QLabel* Label1 = nullptr;      ///< the read-only notice
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QPushButton* BitBtn1 = nullptr; ///< "Kontiranje transakcije"
    QPushButton* BitBtn2 = nullptr; ///< "Kontiranje svih transakcija"
    QWidget* PaintBox1 = nullptr;

    /// The chart-of-accounts picker of the economic account; answers the
    /// chosen account or an empty text. Set by the opener.
    std::function<QString()> pickEconomicAccount;

    /// Ctrl+I: the split dialog of the focused account field.
    void splitFocused();
    /// Shows the model's state in the controls.
    void showState();

private:
    void confirm(bool all);

    shell::TPodaciF& podaci_;
    LineAssignment assignment_;
};

/// The opening of the dialog for one line (double click in the
/// account-assignment window): the read-only notice for an assigned line,
/// the recipient's account proposed for a new one, the dialog shown
/// modally (form "TSrPlF" of the prompt seam) and, when it closes without
/// confirmation, the line's split rows removed. Answers true when every
/// line of the request was assigned from it.
bool AssignLine(shell::TPodaciF& podaci, const AssignedLine& line, QWidget* parent,
                const std::function<QString()>& pickEconomicAccount = {});

} // namespace requests
