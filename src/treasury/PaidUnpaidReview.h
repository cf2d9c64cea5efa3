#pragma once

// The review of paid and unpaid payment requests by recipient: the payment
// requests without (kind 1, "BPO") and with a commitment (kind 2, "SPO") of a
// period, under optional code filters on their lines. Detailed for one
// recipient (each request under "Placen" or "Nije placen", with group and
// grand totals) or summed per recipient of one analytics kind (all, paid,
// left to pay). A request is one row of the detailed review and counts its
// matching lines' amounts once, so both forms and the workbook of recipient
// totals agree.

#include "platform/report/PageDocument.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell
namespace ledger {
class TIzvestajF;
struct ReportRequest;
} // namespace ledger

namespace treasury {

inline const QString kPaidUnpaidCaption = QStringLiteral("Pregled placenih i neplacenih zahteva po primaocima");

/// The code filters of the review's page, as typed (empty: no condition).
struct RequestLineFilters {
    QString source;       ///< `IzF` (Edit8)
    QString project;      ///< `SP` (Edit11)
    QString subSource;    ///< `PIF` (Edit14)
    QString subEconomic;  ///< `PEK` (Edit15)
    QString functional;   ///< `FK` (Edit16)
    QString economic;     ///< `EK` (Edit26)
    QString directUser;   ///< `DK` (Edit37)
    QString indirectUser; ///< `IK` (Edit27)
};

/// The filters of the page's values.
RequestLineFilters ReviewFilters(const ledger::ReportRequest& request);

/// The eight conditions on the lines `s`, in the order IzF, SP, PIF, PEK,
/// FK, EK, DK, IK: " and s.IzF='01'" for a value, empty for none. The
/// economic classification and the indirect user match by their beginning,
/// the others whole, unless `allByBeginning`. Typed text stays a value.
QStringList LineFilterConditions(const RequestLineFilters& filters, bool allByBeginning);

/// " and (column>='from') and (column<'to')", or "<=" with `lastDayIncluded`.
QString PeriodCondition(const QString& column, const QDate& from, const QDate& to, bool lastDayIncluded);

/// The condition on the recipient's `z.status` of the analytics kind at
/// `position` of the page's kind list (0 and unknown positions: every kind).
QString RecipientKindCondition(int position);

/// Fills the conditions of the data module's `PrimaociZaht` (period on
/// `dateColumn` from `from` to the day before `to`, then `kind`, then the
/// filters of every branch) and opens it. Throws db::DbError.
void OpenRecipientTotals(shell::TPodaciF& podaci, const QString& dateColumn, const QDate& from, const QDate& to,
                         const QString& kind, const RequestLineFilters& filters);

/// The captions of the filters printed under the title: the code, a space
/// and its name in its code list, in the order EK, PEK, IzF, PIF, FK, SP, DK,
/// IK; empty for an empty filter or a code its list does not hold.
QStringList FilterCaptions(db::Connection& budzet, const RequestLineFilters& filters);

/// The detailed review of the recipient chosen in the page's grid
/// (`DBGrid6`); nothing without one.
std::optional<report::PageDocument> LayOutPaidUnpaidByRequest(shell::TPodaciF& podaci,
                                                              const ledger::ReportRequest& request);
/// The review summed per recipient of the chosen kind.
report::PageDocument LayOutPaidUnpaidByRecipient(shell::TPodaciF& podaci, const ledger::ReportRequest& request);

/// "Pregled placenih i neplacenih zahteva po primaocima": the report window
/// on page "1" turned into the review's page (the recipients to choose
/// from, the period from 1 January of the active year to tomorrow, the code
/// filters, the budget users, "zbirno", the payment-date option and
/// "Excel").
ledger::TIzvestajF* OpenPaidUnpaidReview(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// Registers the review's "Ispis" ("zbirno" ticked: the summed review).
void RegisterPaidUnpaidReview();

} // namespace treasury
