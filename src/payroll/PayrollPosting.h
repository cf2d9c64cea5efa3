#pragma once

// The units of work of a payroll calculation, without dialogs (ZaradeF asks
// the user first): a new calculation from its kind's template, the posting
// into a journal of the subsidiary ledger and its undo.
//
// Each is one db::Transaction on `budzet`: the header with its lines, or the
// journal with its lines, its totals and the calculation's mark, land
// together or not at all. The calculation's row is read again under a row
// lock inside the unit, so a retry or a second workstation finds it posted
// (or unposted) and writes nothing. New numbers are taken under the named
// locks of their series (the ledger's own for journals), held until the
// commit.

#include "payroll/PayrollKinds.h"
#include "platform/core/Money.h"
#include "requests/data/BudgetChecks.h"

#include <QDate>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace shell {
class TPodaciF;
}

namespace payroll {

/// A refusal of the operation; `text` is the user's message.
class PayrollRefused : public std::runtime_error {
public:
    explicit PayrollRefused(const QString& message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

/// Writes a new calculation of `kind` dated `date`: the next `Broj` of the
/// kind, every total 0, and a copy of every line of the kind's template
/// (`Broj` 0) with its default amount. Answers the new header's key.
qint64 NewCalculation(shell::TPodaciF& podaci, const PayrollKind& kind, const QDate& date);

/// A line of a calculation as the posting reads it.
struct CalculationLine {
    QString account; ///< `EK`
    QString description; ///< `Opis`
    core::Money amount;
};

/// One line of the journal a calculation is posted into.
struct PostedLine {
    QString account;
    core::Money debit;
    core::Money credit;
    QString description;

    bool operator==(const PostedLine&) const = default;
};

/// The journal lines of calculation number `broj`, in order: the class-4
/// lines on the debit side, the class-2 lines on the credit side and then
/// again on the debit side, and for a class-4 total other than 0 the refund
/// pair 122192/291911 (maternity and sick leave) and 791111 on the credit
/// side. Lines of 0 and of other classes give nothing.
std::vector<PostedLine> PayrollJournalLines(const PayrollKind& kind, int broj,
                                            const std::vector<CalculationLine>& lines);

/// Where and under which budget classification a calculation is posted.
struct PayrollPostingChoice {
    QDate date;
    QString code;                  ///< document code of a new journal
    std::optional<qint64> existing;///< `BrojKnjizenja` of an existing subsidiary journal
    QString directUser;
    QString indirectUser;
    QString source;    ///< IzF
    QString subSource; ///< PIF
    QString subAccount;///< PEK
    requests::BudgetCodes codes;
    /// `strSifraPlacanja` of the calculation; without it the program code
    /// and the project (else the program activity).
    std::optional<QString> paymentCode;
};

/// The standard edition's source of financing: the typed answer (the
/// default when cancelled) as a whole number from 1 to 15, with a leading 0
/// to two digits; another answer is replaced by the default as it stands
/// (then `replaced`, and the user is told "Format izvora finansiranja nije
/// ispravan.\r\nDodeljena vrednost: " and the default).
struct SourceOfFinancing {
    QString source;
    bool replaced = false;
};
SourceOfFinancing StandardSourceOfFinancing(const std::optional<QString>& answer, const QString& fallback);

/// The refusals of a calculation before anything is asked: class-4 and
/// class-2 totals that differ, a class-4 total of 0, a calculation posted
/// already. Empty when it may be posted.
QString PostingRefusal(shell::TPodaciF& podaci, const PayrollKind& kind, qint64 record);

/// The budget check of every class-4 line at the posting date (quotas for
/// source "01", the appropriation otherwise), each refusal shown by the
/// check. False when one refused. The checks hold their budget lines until
/// requests::ReleaseBudgetLines, which PostCalculation calls.
bool CheckCalculationBudget(shell::TPodaciF& podaci, qint64 record, const PayrollPostingChoice& choice);

/// Posts calculation `record` of `kind`: the journal (new, or the lines
/// added to the existing one), its totals, and the calculation's `FinBroj`
/// (the journal's `BrojKnjizenja`), `DatumPlacanja` and `strSifraPlacanja`.
/// Answers the journal's number. Throws PayrollRefused (the refusals of
/// PostingRefusal, a new journal without a document code, a journal that is
/// gone), db::DbError; nothing is written
/// then. Gives the budget lines back in any case.
qint64 PostCalculation(shell::TPodaciF& podaci, const PayrollKind& kind, qint64 record,
                       const PayrollPostingChoice& choice);

/// Undoes the posting of calculation `record`: its lines in the journal its
/// `FinBroj` names (by the kind's `vrstadod` and the calculation's number),
/// that journal's totals, or the journal itself when no line is left, and
/// the calculation's `FinBroj`. Throws PayrollRefused "Obračun nije
/// proknjižen.\r\nOperacija otkazana." when it is not posted.
void UnpostCalculation(shell::TPodaciF& podaci, const PayrollKind& kind, qint64 record);

} // namespace payroll
