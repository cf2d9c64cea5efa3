#pragma once


#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
struct ResultSet;
} // namespace db

namespace edition {
class Policy;
} // namespace edition

namespace schema {

/// The catalogue and the template year database, by their fixed names.
inline const QString kCatalogDatabase = QStringLiteral("konfiguracija");
inline const QString kTemplateDatabase = QStringLiteral("praznagodina");

/// The condition that `column` (a schema name of the information schema,
/// e.g. "table_schema") names the template or a firm-year database
/// ("kor<firm>god<year>"); the staging databases of a year being built or
/// restored do not match.
QString YearDatabaseCondition(const QString& column);
/// The same test in the program: whether `database` is the template or a
/// firm-year database (compared without regard to case).
bool IsYearDatabase(const QString& database);

/// A firm-year database of the catalogue's list (firm number, year, name
/// "kor<broj>god<godina>").
struct FirmYear {
    int broj = 0;
    int godina = 0;
    QString database;
};

/// The existence tests the steps decide their guarded statements by, on the
/// server connection `MySql`. Names compare without regard to ASCII case.
///
/// Every test and query runs at once, while a step's script is being built,
/// so it sees each database as it was before the step.
///
/// A probe made without a connection (`SchemaProbe::listing()`) answers as
/// for databases that have nothing yet: no table, no column, no row, every
/// query empty, and one stand-in firm-year database ("kor1god2000"). Building
/// a step on it lists everything the step can add, without a server.
/// Steps must therefore ask the database through the probe's functions;
/// connection() has no server behind it there and throws.
///
/// Errors: a test or query that the server refuses throws db::DbError (a
/// table or database that does not exist); a database or table name that is
/// not a plain identifier throws std::invalid_argument.
class SchemaProbe {
public:
    explicit SchemaProbe(db::Connection& mysql);

    /// A probe for listing what steps add (see above).
    static SchemaProbe listing();
    /// True for a listing probe.
    bool isListing() const { return mysql_ == nullptr; }

    /// "show columns from <db.table>": a column of that name exists.
    bool ColumnExists(const QString& dbTable, const QString& column);
    /// The same, and its type as the server prints it equals `type`.
    bool ColumnHasType(const QString& dbTable, const QString& column, const QString& type);
    /// "select count(*) from <table> [where <condition>]" is exactly 1.
    /// The condition is SQL written by the step (values through db::sql).
    bool RowCountIsOne(const QString& table, const QString& condition);
    /// "select count(*) from <table> [where <condition>]" (0 on a listing probe).
    qint64 RowCount(const QString& table, const QString& condition);
    /// "show tables from <database>": a table of that name exists.
    bool TableExists(const QString& database, const QString& table);
    /// Any other query a step asks while it is built (the key of a parent
    /// row, the rows a step copies); empty on a listing probe.
    db::ResultSet query(const QString& sql);
    /// The first column of the first row of query(); null when none.
    QVariant scalar(const QString& sql);

    /// The firm-year databases of the catalogue, in the server's order:
    /// "select k.broj,g.godina from konfiguracija.kor k, konfiguracija.godine g
    /// where k.record=g.rec_fir". Read once per probe. The names are built
    /// from the two numbers; a row whose numbers do not make a plain name
    /// (a negative or missing number) throws db::DbError.
    const std::vector<FirmYear>& firmYearDatabases();

    /// The server connection; throws std::logic_error on a listing probe.
    db::Connection& connection() const;

private:
    SchemaProbe() = default;

    db::Connection* mysql_ = nullptr;
    std::optional<std::vector<FirmYear>> firmYears_;
};

/// How a statement that adds something is guarded.
enum class Guard {
    Always,    ///< written unconditionally (the server refuses it when the thing exists)
    IfMissing, ///< written only when the test finds the table or column missing
};

/// Builds the year statements of one step for one year database
/// (`praznagodina` or a firm-year database); the tests run against that
/// database as it was before the step.
class YearScript {
public:
    /// `firmYear` is null for the template.
    /// `addedWhereMissing` (may be null) gets the columns added with
    /// Guard::IfMissing.
    YearScript(SchemaProbe& probe, QString database, QStringList& out, std::vector<QString>* addedTables,
               std::vector<std::pair<QString, QString>>* addedColumns, const FirmYear* firmYear = nullptr,
               std::vector<std::pair<QString, QString>>* addedWhereMissing = nullptr);

    QString database() const { return database_; }
    /// True for the template `praznagodina`.
    bool isTemplate() const { return !firmYear_.has_value(); }
    /// The firm-year database at hand; nullopt for the template.
    const std::optional<FirmYear>& firmYear() const { return firmYear_; }
    /// The database-qualified name of a table of this database ("kor3god2012.ulplacanja").
    QString qualified(const QString& table) const { return database_ + u'.' + table; }
    SchemaProbe& probe() const { return *probe_; }

    /// "alter table <table> add column <column> <definition>"; true when
    /// the statement was written (always for Guard::Always).
    bool addColumn(const QString& table, const QString& column, const QString& definition, Guard guard);
    /// The CREATE TABLE statement of `table` (complete DDL, without ";");
    /// true when it was written.
    bool createTable(const QString& table, const QString& ddl, Guard guard);
    /// Any other statement (modify column, insert, update, delete, drop ...), unguarded.
    void exec(const QString& statement);

private:
    SchemaProbe* probe_;
    QString database_;
    QStringList* out_;
    std::vector<QString>* addedTables_;
    std::vector<std::pair<QString, QString>>* addedColumns_;
    std::vector<std::pair<QString, QString>>* addedWhereMissing_;
    std::optional<FirmYear> firmYear_;
};

/// Builds the script of one step: catalogue statements, the year statements
/// for `praznagodina` and every firm-year database, then the version
/// statement.
///
/// Which counters the version statement writes comes from the edition's
/// policy: the standard edition writes its own (`Verzija1` to `Verzija4`).
/// The program-budget edition writes the standard counters and its own
/// (`pb_ver1` to `pb_ver4`) for the steps up to the version both editions
/// share (2.6.8.1), because it compares only its own and a start that stops
/// at such a step must resume there; above it, its own only.
class StepScript {
public:
    /// Keeps what it needs of `policy`, which may be a temporary.
    StepScript(SchemaProbe& probe, int threshold, const edition::Policy& policy);

    int threshold() const { return threshold_; }
    SchemaProbe& probe() const { return *probe_; }

    /// A statement on the catalogue `konfiguracija`.
    void catalog(const QString& statement);
    /// "alter table <table> add column ..." on the catalogue; true when written.
    bool addCatalogColumn(const QString& table, const QString& column, const QString& definition, Guard guard);
    /// The same year statements for the template and every firm-year database.
    void year(const std::function<void(YearScript&)>& statements);

    /// Puts `statements` (on the catalogue) in place of the version
    /// statement, after every year statement. The introduction of the
    /// program-budget counter uses it: its counter columns are added and set
    /// only once everything else has run.
    void setClosingStatements(const QStringList& statements);

    /// The finished script, one statement per entry: "use konfiguracija",
    /// the catalogue statements, the year statements per database (each after
    /// its "use"), "use konfiguracija" again and the version statement. A step
    /// without year statements has exactly "use konfiguracija" and the version
    /// statement (plus its catalogue statements). RunUpgradeScript runs it as
    /// one transaction.
    ///
    /// The version goes last so that it is recorded only when everything
    /// before it ran: a step that fails leaves its version unrecorded and is
    /// run again at the next start.
    QStringList statements() const;

    /// The version statement of this step, e.g.
    /// "update opcije set pb_ver1=2,pb_ver2=6,pb_ver3=8,pb_ver4=2".
    QString versionStatement() const;
    /// "update opcije set " and the four digits of `version` given to
    /// `columns` (one column per digit).
    static QString counterStatement(const QStringList& columns, int version);
    /// This edition's four counter columns.
    const QStringList& versionColumns() const { return ownCounters_; }

    /// What the step adds (for building databases at older versions in
    /// tests, and for checking a fresh schema against the steps): each table
    /// or column once, in the order first written.
    const std::vector<QString>& addedYearTables() const { return addedTables_; }
    const std::vector<std::pair<QString, QString>>& addedYearColumns() const { return addedColumns_; }
    /// Those of addedYearColumns() the step adds only where they are
    /// missing (Guard::IfMissing): one added before the step runs leaves it
    /// nothing to do.
    const std::vector<std::pair<QString, QString>>& addedYearColumnsWhereMissing() const
    {
        return addedWhereMissing_;
    }
    const std::vector<std::pair<QString, QString>>& addedCatalogColumns() const { return addedCatalogColumns_; }

private:
    SchemaProbe* probe_;
    int threshold_;
    QStringList ownCounters_;
    /// The standard counters the program-budget edition writes as well up
    /// to sharedVersion_; empty in the standard edition.
    QStringList sharedCounters_;
    int sharedVersion_;
    QStringList catalog_;
    QStringList year_;
    std::optional<QStringList> closing_;
    std::vector<QString> addedTables_;
    std::vector<std::pair<QString, QString>> addedColumns_;
    std::vector<std::pair<QString, QString>> addedWhereMissing_;
    std::vector<std::pair<QString, QString>> addedCatalogColumns_;
};

/// One upgrade step: the version it brings the database to (2310 for
/// 2.3.1.0) and the routine that writes its statements. A step without a
/// routine only records its version.
struct Step {
    int threshold = 0;
    std::function<void(StepScript&)> build;
};

/// The steps of each range that do more than record their version, in
/// version order.
void addSteps2310to2404(std::vector<Step>& steps);
void addSteps2500to2544(std::vector<Step>& steps);
void addSteps2545to2599(std::vector<Step>& steps);
void addSteps2600to2649(std::vector<Step>& steps);
void addSteps2650to2699(std::vector<Step>& steps);
void addSteps2700to2816(std::vector<Step>& steps);

/// The 342 thresholds of the program-budget edition, ascending: 2310, 2320,
/// 2330, 2340, 2350, 2360, 2370; 2380-2385; 2390-2404; 2500-2650;
/// 2652-2665; 2667-2690; 2692-2816.
const std::vector<int>& UpgradeThresholds();

/// Every step of the program-budget edition, one per threshold of
/// UpgradeThresholds(), ascending; a threshold whose range adds no step of
/// its own gets one that only records its version. Throws std::logic_error
/// when a range adds a step at a threshold that is not in the list, or two
/// at one threshold.
const std::vector<Step>& AllSteps();

/// A version number as its dotted text: 2542 -> "2.5.4.2".
QString VersionText(int number);

/// A line of a payroll posting template (`zaradestavke`).
struct PayrollTemplateLine {
    QString ek;
    QString vrsta;
    QString opis;
};

/// When an existing posting-template header of a payroll kind gets lines.
enum class TemplateLines {
    NewHeaderOnly,    ///< only a header the step writes now; an existing header is left as it is
    NewOrEmptyHeader, ///< also an existing header that has no lines yet
};

/// The payroll posting template of kind `kind` in the database at hand: the
/// `zaradegla` row with `Broj` 0 and `vrsta` the kind (every amount 0, the
/// dates and `FinBroj` NULL) and its lines in `zaradestavke` (`Iznos` 0,
/// `RecGla` the header's `Record`, `Racun` and `strEKStari` NULL), in the
/// order given.
///
/// A missing header is written into the step's script right before its
/// lines, which take its key through LAST_INSERT_ID(): header and lines land
/// together, and a step that fails and runs again at the next start still
/// finds no header and writes both. (Inserting the header at once, while the
/// script is built, would leave a header without lines behind a failed step,
/// and the next run would skip it.)
void writePayrollTemplate(YearScript& year, const QString& kind, const std::vector<PayrollTemplateLine>& lines,
                          TemplateLines when);

/// One gross-pay line of the monthly salary template: when the database
/// holds the `zaradegla` row with `Broj` 0 and `vrsta` 'zarade' and that
/// header has no line with this `EK`, a line of `zaradestavke` with `EK`,
/// `Opis`, `Iznos` 0, `RecGla` the header's `Record`, `Racun` empty, `vrsta`
/// "BRUTOZARADA" and `strEKStari` NULL. Nothing otherwise.
void writeSalaryTemplateLine(YearScript& year, const QString& ek, const QString& opis);

} // namespace schema
