#pragma once

#include <QDate>
#include <QString>

#include <vector>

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

/// The subsidiary ledger up to a closing date summed once per program,
/// activity and project, for outputs that build one statement per program
/// item: each item's statement takes its groups from here instead of
/// reading the ledger again.
struct ProgramLedgerGroup {
    bool transfers = false; ///< a 49 account (its economic account from the third digit)
    QString program, activity, project;
    QString account; ///< the synthetic line's account
    QString source, subCode;
    double amount = 0; ///< debit less credit, in dinars
};
using ProgramLedger = std::vector<ProgramLedgerGroup>;
/// Reads the subsidiary ledger up to `closing` in two grouped queries.
ProgramLedger ReadProgramLedger(db::Connection& budzet, const QDate& closing);

/// What one statement output asks of the computation.
struct StatementRequest {
    StatementFirm firm;
    int activeYear = 0;
    QDate closing; ///< postings dated up to and including it
    StatementFilters filters;
    db::Connection* konfig = nullptr; ///< the catalogue, for the program-budget plan
    /// The plan the user chose (the JSON file): its active items of the
    /// program and of the activity or project alone; 0 takes the direct
    /// user's first plan and the boxes' items.
    qint64 chosenPlan = 0;
    /// The ledger read once for every program item; null reads the ledger.
    /// Only the lookup boxes' program, activity and project narrow it.
    const ProgramLedger* programLedger = nullptr;
};

/// How the statement's outputs differ in the steps they share. Each output
/// is one descriptor below; the computation runs the same steps for all.
struct StatementVariant {
    enum class Appropriations {
        None,             ///< column 4 keeps the form's value
        Source01,         ///< source 01 of every appropriation, row by row
        AllSources,       ///< every source, narrowed by the lookup boxes, row by row
        Source01Classified, ///< source 01 of the classified appropriations, row by row
        /// source 01 of the classified appropriations summed per account
        /// (narrowed by the lookup boxes), each sum rounded once
        Source01ClassifiedByAccount,
    };
    Appropriations appropriations = Appropriations::Source01;
    /// Column 4 is the program-budget plan's alone: its amounts set the
    /// synthetic lines, which sum into their groups, categories and classes
    /// (the appropriations take no part); no plan ends the output.
    bool readsPlan = false;

    enum class Books { Subsidiary, General, Both };
    /// Which ledger feeds the execution columns; with both, every general
    /// ledger amount counts as other sources.
    Books books = Books::Subsidiary;
    /// What narrows the subsidiary ledger (and, by the functional
    /// classification alone, the general ledger's ordinary accounts).
    bool filterFunctionalClass = false;
    bool filterEvidenceAccount = false;
    bool filterLookups = false;
    /// The transfer accounts are narrowed as the ordinary ones.
    bool filterTransfers = true;
    /// The institution's own transfers to its indirect users (posted under
    /// its own direct-user code) are left out of the ledger.
    bool leavesOutOwnTransfers = false;

    enum class Sources {
        Standard,          ///< 1/00-01, 02, 03; 5-8 donations; the rest other sources
        Source15Donation,  ///< as Standard, and source 15 among the donations
        /// 1/00-01, 02, 03; 5, 6, 8, 15 and 56 other sources; the rest the
        /// social-insurance column; nothing to donations
        Json,
    };
    Sources sources = Sources::Standard;

    enum class Totals { Report, WorkbookBefore2007 };
    Totals totals = Totals::Report;

    enum class Indirect { None, UpToPeriod, OfPeriod };
    Indirect indirect = Indirect::UpToPeriod;
    /// The indirect users' Republic column is added too.
    bool indirectRepublic = false;
    /// The indirect users' social-insurance column is added too.
    bool indirectSocialInsurance = false;
    /// A closing date after the business year counts as its fourth period
    /// (otherwise it matches no indirect user's statement).
    bool laterDateIsFourthPeriod = false;
};

/// The printed statement and the statement workbook.
extern const StatementVariant kPrintedStatement;
extern const StatementVariant kStatementWorkbook;
/// After consolidation: own transfers left out, the indirect users'
/// execution with their Republic column (printed and workbook).
extern const StatementVariant kPrintedAfterConsolidation;
extern const StatementVariant kWorkbookAfterConsolidation;
/// From both ledgers.
extern const StatementVariant kPrintedFromBothLedgers;
extern const StatementVariant kWorkbookFromBothLedgers;
/// From the general ledger alone (printed and workbook compute alike but
/// for the result lines).
extern const StatementVariant kPrintedFromGeneralLedger;
extern const StatementVariant kWorkbookFromGeneralLedger;
/// One program item's form of the JSON file.
extern const StatementVariant kJsonStatement;
/// The standard edition's workbooks from the subsidiary ledger and from
/// both ledgers (no plan; column 4 from the classified appropriations).
extern const StatementVariant kStandardWorkbook;
extern const StatementVariant kStandardWorkbookFromBothLedgers;

/// The reporting period a closing date falls in: 1 up to 31 March of the
/// business year, 2 up to 30 June, 3 up to 30 September, 4 up to 31
/// December, 0 after the year (no indirect user's statement is of it).
int ReportingPeriod(const QDate& closing, int activeYear);
/// The period of the JSON file: as ReportingPeriod, but 4 for any date after
/// the year.
int FilePeriod(const QDate& closing, int activeYear);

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

/// The firm-year's named lock under which the working statement is
/// replaced; an output that reads the statement it built holds it from the
/// build to the read (the server lets one session take it again), so that
/// another workstation's run cannot replace the rows in between.
inline const QString kWorkingStatementLock = QStringLiteral("obrazac5.radni");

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
