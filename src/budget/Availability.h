#pragma once

#include "platform/core/Money.h"
#include "requests/data/BudgetChecks.h"

#include <QDate>
#include <QString>

#include <map>

namespace shell {
class TPodaciF;
}

namespace budget {

/// What the availability reports of the first-entry windows compute for one
/// account of a budget line: the history of the frame (the frame row, the
/// change requests, the requests that used it and the refunds booked by
/// hand in the subsidiary ledger) and the amount still available, which is
/// the current frame less the requests plus the refunds.
///
/// The history is one query of rows (columns vrsta, iznos, datum,
/// BrojZahteva, Konto, nivo, RB, dat, storno, pl); the sums of every level
/// come from one query that sums the same pieces, each piece on its own. Values reach SQL only
/// as literals of db::sql.
struct AvailabilityRequest {
    /// RequestHistory: every request and ledger line of the account from
    /// `from` to `to` (both included), without the frame.
    enum class Kind { QuotaAllValid, QuotaApprovedOnly, Appropriation, RequestHistory };
    Kind kind = Kind::QuotaAllValid;
    QString account;              ///< three digits
    requests::BudgetCodes line;
    bool programBudget = true;    ///< false: the line is FK alone
    int month = 12;               ///< quotas: through this month (1..12)
    int year = 0;                 ///< quotas: the working year
    QString source;               ///< appropriation: the source as typed ("01")
    QDate from, to;               ///< request history: the range, both days included
    /// Request history: payment and transfer requests dated by their payment
    /// date (else by their due date).
    bool approvedOnly = false;
};

struct Availability {
    core::Money frame;     ///< current quota through the month, or current appropriation
    std::map<QString, core::Money> levels; ///< sum of amounts per level code
    /// What is still available; for the request history the total used
    /// (requests less the refunds of the ledger).
    core::Money available;
};

/// The SQL of the history rows, ordered by `dat`, then `nivo`.
QString HistorySql(const AvailabilityRequest& request);
/// The SQL of the sums: one row per level ("C" the current frame, "2".."7"
/// the history's levels) with its sum, null for a level without rows.
QString SumsSql(const AvailabilityRequest& request);
/// Runs SumsSql on the firm-year connection and combines the sums.
Availability ComputeAvailability(shell::TPodaciF& podaci, const AvailabilityRequest& request);

/// The monthly summary of the quotas of functional classification `fk` for
/// `month` of `year`: one row per quota row of the classification with the
/// columns konto, kontoNaziv, TK (current quota of the month), PM (carried
/// over: the current quotas of the earlier months less the payments before
/// the month), OZP (paid in the month) and RK (available at the end of the
/// month); payments of source "01" on accounts of classes 4 to 6, grouped
/// by their first three digits and summed over every line of the
/// classification. Rows whose four amounts are all zero are left out. One
/// query; values are literals of db::sql.
QString MonthlySummarySql(const QString& fk, int month, int year);

/// The first day after the reports' period, "yyyy-mm-dd": the first of the
/// month after `month` in `year` (January of the next year after December).
QString PeriodBound(int month, int year);

} // namespace budget
