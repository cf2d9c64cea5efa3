#pragma once

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace statements {

/// Where the statement's header comes from: the direct user and the active
/// firm.
struct StatementFirm {
    QString directUser;   ///< `Sifra` of the direct user: the header's `IK`
    QString planUser;     ///< the firm's `SifraDir`, whose program-budget plan is read
    QString seat;         ///< `AdresaSedista`
    QString registration; ///< `MaticniBroj`
    QString activity;     ///< `SifraDelatnosti`
    QString pib;          ///< `PIB`
    QString account;      ///< `ZiroRacun`
};

/// The narrowing the workbook's user chose; an empty text narrows nothing.
struct StatementFilters {
    QString functionalClass; ///< the "Funkc.klas." text (ledger only)
    QString evidenceAccount; ///< the "Evid. racun" text (ledger only)
    QString program;         ///< program code box
    QString classification;  ///< functional classification box
    QString activity;        ///< program activity box
    QString project;         ///< project box
};

/// What one statement output asks of the computation.
struct StatementRequest {
    StatementFirm firm;
    int activeYear = 0;
    QDate closing; ///< postings dated up to and including it
    StatementFilters filters;
    db::Connection* konfig = nullptr; ///< the catalogue, for the program-budget plan
};

/// How the statement's outputs differ in the steps they share.
struct StatementVariant {
    /// The appropriation column from every source and the lookup boxes'
    /// narrowing, or from source 01 alone over every appropriation.
    bool allSources = false;
    /// The program-budget plan sets the synthetic lines' column 4 first; no
    /// plan ends the output.
    bool readsPlan = false;
    /// The ledger narrowed by the filters.
    bool filtersLedger = false;
    /// Source 15 counts as donations, not as other sources.
    bool source15IsDonation = false;
    enum class Totals { Report, WorkbookBefore2007 };
    Totals totals = Totals::Report;
    /// Indirect users' statements of every period up to the statement's
    /// (cumulative), or of that period alone.
    bool indirectUpToPeriod = true;
    /// The indirect users' social-insurance column is added too.
    bool indirectSocialInsurance = false;
};

/// The printed statement and the statement workbook.
extern const StatementVariant kPrintedStatement;
extern const StatementVariant kStatementWorkbook;

/// The reporting period a closing date falls in: 1 up to 31 March of the
/// business year, 2 up to 30 June, 3 up to 30 September, 4 up to 31
/// December, 0 after the year (no indirect user's statement is of it).
int ReportingPeriod(const QDate& closing, int activeYear);

enum class BuildOutcome {
    Built,
    /// The direct user has no program-budget plan: the working statement
    /// holds its header and the empty form, nothing else.
    NoPlan,
};

struct BuildResult {
    BuildOutcome outcome = BuildOutcome::Built;
    qint64 header = 0; ///< `Record` of the working header
};

/// Builds the direct user's working statement (the header with a NULL `DK`
/// and period 1, and one row per line of the empty form): the plan, the
/// appropriations and the subsidiary ledger up to the closing date by
/// source of financing, in whole thousands rounded per grouped amount
/// (halves to even), rolled up the account hierarchy, the result lines and
/// the indirect users' statements of the period. Computed in memory and
/// written in one transaction, replacing every earlier working statement,
/// under a named lock of the firm-year, so that two workstations building
/// at once never mix their rows. Throws db::DbError or db::LockConflict.
BuildResult BuildWorkingStatement(db::Connection& budzet, const StatementRequest& request,
                                  const StatementVariant& variant);

} // namespace statements
