#pragma once

// The PPP-PD working table `ppp_pd`: one row per person and payment kind of
// one source document, each row tagged with its source (`IntVrsta`). The
// fills below replace the rows of one source in one transaction of the
// firm-year connection (a failing row leaves the old rows as they were) by
// set-based inserts; names and codes reach SQL only as escaped literals.
//
// Sources and their kinds, by edition:
//
// | source                       | program-budget | standard |
// |------------------------------|----------------|----------|
// | payouts "01"/"03"            | 2              | -        |
// | contracts (not "plate")      | 3              | 2        |
// | payouts "02"/"04"            | 6              | -        |
// | compensations (no transport) | 7              | 3        |
// | transport ("prevoz")         | 8              | 3        |
// | salary principle ("plate")   | 9              | 4        |
//
// @code
//   taxforms::PppPdPeriod p = taxforms::PppPdPeriod::ofMonth(5);
//   const int rows = taxforms::FillPppPd(podaci.budzet, edition, taxforms::PppPdSource::Contracts, p);
// @endcode

#include "platform/core/Edition.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace db {
class Connection;
}

namespace taxforms {

enum class PppPdSource {
    OtherPayouts,     ///< PPP payouts of change codes "01" and "03"
    Contracts,        ///< contracts of every kind but "plate"
    EmployeePayouts,  ///< PPP payouts of change codes "02" and "04"
    Compensations,    ///< cost compensations but transport
    Transport,        ///< transport compensations
    SalaryPrinciple,  ///< contracts on the salary principle ("plate")
};

/// The kind (`IntVrsta`) the source's rows carry in an edition; 0 when the
/// edition has no such source.
int PppPdKind(core::Edition edition, PppPdSource source);

/// What a fill selects: one month of payment, one payment date, or every
/// period (the initial fill).
struct PppPdPeriod {
    int month = 0;     ///< 1 to 12 when byMonth
    bool byMonth = false;
    QDate paymentDate; ///< when not byMonth and not all
    bool all = false;

    static PppPdPeriod ofMonth(int m) { return {m, true, {}, false}; }
    static PppPdPeriod ofDate(const QDate& d) { return {0, false, d, false}; }
    static PppPdPeriod every() { return {0, false, {}, true}; }
};

/// A fill or a form refused before it changed anything (a text too long for
/// its column, named with the person; a missing template): the message is
/// the Serbian text to show.
class TaxFormRefusal : public std::runtime_error {
public:
    explicit TaxFormRefusal(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

/// Replaces the rows of `source` with those of `period`, in one transaction
/// on `budzet` (committed here). Returns the number of rows written. Throws
/// TaxFormRefusal (nothing changed) for a text that does not fit, db::DbError
/// for a failure of the server (rolled back). The standard edition has only
/// the contracts, salary-principle, compensations and transport sources
/// (std::invalid_argument for the others); its compensations and transport
/// share one kind, so each replaces the other's rows.
int FillPppPd(db::Connection& budzet, core::Edition edition, PppPdSource source, const PppPdPeriod& period);

/// The month and year of the latest calculation date (`DatumIsplate`) of the
/// salary-principle contracts paid on `paymentDate`: the period a return by
/// payment date reports. An invalid date when there is none.
QDate SalaryPrincipleCalculationDate(db::Connection& budzet, const QDate& paymentDate);

/// The initial fill of the program-budget edition: every source for every
/// period, each replacing its own rows in a transaction of its own, after
/// the rows of other kinds are deleted, so that the table ends with rows of
/// kinds 2, 3, 6, 7, 8 and 9 only. Salary-principle rows carry payment kind
/// "150" and the employer's contributions apart. Returns one text per
/// source that failed ("Ugovori: ..."); empty when all landed.
QStringList FillPppPdInitial(db::Connection& budzet);

/// The join that gives a source row its person `z`: the first `zaposleni`
/// row of `status` whose code is the SQL expression `code`.
QString PersonJoin(const QString& status, const QString& code);

/// The caption of a source in messages ("Ugovori", "Naknade", ...).
QString PppPdSourceName(PppPdSource source);

} // namespace taxforms
