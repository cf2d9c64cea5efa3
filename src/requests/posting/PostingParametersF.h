#pragma once

#include "requests/data/BudgetChecks.h"

#include <QDialog>
#include <QString>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace shell {
class TPodaciF;
}

namespace requests {

class CodeListBox;

/// The modes of the posting parameters dialog.
inline const QString kSalaryPostingMode = QStringLiteral("kontiranje_zarada");
inline const QString kInvoicePostingMode = QStringLiteral("knjizenje_obracuna_racuna");
inline const QString kBudgetLineMode = QStringLiteral("apr_kvote");

/// What the full mode of the dialog asks: the budget classification a whole
/// document is booked under.
struct PostingParameters {
    QString indirectUser;
    QString source;    ///< IzF
    QString subSource; ///< PIF
    QString subAccount = QStringLiteral("00"); ///< PEK
    BudgetCodes codes;
};

/// The posting parameters dialog ("Potrebne informacije za knjizenje"):
/// indirect user, source of financing with its sub-code and the economic
/// sub-code on the first panel, the program-budget classification in the
/// group "Programski budzet". "| Prihvati" checks by `ParametersMode` and
/// closes with OK; in any other mode it does nothing. The dialog writes
/// nothing itself.
class TfHelper_KontiranjeZar : public QDialog {
    Q_OBJECT
public:
    explicit TfHelper_KontiranjeZar(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    QString ParametersMode;

    QLabel* Label18 = nullptr; ///< the heading
    QWidget* Panel1 = nullptr; ///< the first four rows
    QGroupBox* GroupBox1 = nullptr;
    CodeListBox* IK = nullptr;
    CodeListBox* IzF = nullptr;
    CodeListBox* PIF = nullptr;
    QLineEdit* PEK = nullptr;
    CodeListBox* Program = nullptr;
    CodeListBox* FK = nullptr;
    CodeListBox* PA = nullptr;
    CodeListBox* SP = nullptr;
    QPushButton* Label4 = nullptr; ///< "| Prihvati"
    QPushButton* Label5 = nullptr; ///< "| Odustani"

    /// Empties every choice and sets the economic sub-code to "00".
    void clearChoices();
    /// Short mode: only the program-budget group, under the heading
    /// "Odaberite programsku aktivnost ili projekat"; off restores the full
    /// dialog.
    void setShortMode(bool on);

    BudgetCodes chosen() const;
    PostingParameters parameters() const;

    /// The refusals of "| Prihvati", empty when the choice is complete.
    static QString CheckPostingParameters(const PostingParameters& p);
    static QString CheckBudgetLineParameters(const BudgetCodes& codes);

    /// "| Prihvati".
    void accept() override;
};

/// The budget line of an appropriation, quota or request (mode "apr_kvote",
/// short mode), shown modally as the form "TfHelper_KontiranjeZar" of the
/// prompt seam; nullopt when the user cancelled.
std::optional<BudgetCodes> AskBudgetLine(shell::TPodaciF& podaci, QWidget* parent);

/// The full mode (`mode` kSalaryPostingMode or kInvoicePostingMode), starting
/// from `start`; nullopt when the user cancelled.
std::optional<PostingParameters> AskPostingParameters(shell::TPodaciF& podaci, QWidget* parent, const QString& mode,
                                                      const PostingParameters& start = {});

} // namespace requests
