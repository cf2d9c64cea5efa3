/*
 * Turns schema upgrade steps into ordered lists of SQL text, one script per version threshold. A
 * step's routine receives a StepScript, which collects catalogue statements and calls back once
 * per year database with a YearScript that appends to the same year list. Guards and lookups go
 * through a shared SchemaProbe and hit the server immediately, whereas the statements they decide
 * on are only queued, so a guard does not see what the same step has queued before it. The
 * statement list is put together at the end, with the version update or its replacement last.
 * AllSteps pairs the thresholds with the routines that the range functions supply.
 */
#include "schema/UpgradeStep.h"

#include "edition/EditionPolicy.h"
#include "platform/core/Version.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <map>
#include <stdexcept>

namespace schema {

QString YearDatabaseCondition(const QString& column)
{
    // The outer parentheses let a caller join this with other conditions by "and". `column` goes
    // into the SQL as it stands, so it must be a schema name. The anchors make kor3god2012 match
    // and kor3god2012_x fail; keep the pattern equal to the one in IsYearDatabase.
    return QStringLiteral("(%1=%2 or %1 regexp '^kor[0-9]+god[0-9]+$')").arg(column, db::sql::value(kTemplateDatabase));
}

bool IsYearDatabase(const QString& database)
{
    // Static, so the pattern is compiled on the first call only.
    static const QRegularExpression year(QStringLiteral("^kor[0-9]+god[0-9]+$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return database.compare(kTemplateDatabase, Qt::CaseInsensitive) == 0 || year.match(database).hasMatch();
}

namespace sql = db::sql;

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// "db.table" (or a bare table name) as checked, back-quoted identifiers.
QString tableReference(const QString& dbTable)
{
    return sql::tableName(dbTable);
}

// Stops a name that will be placed unquoted into a statement, such as "alter table" or "use",
// before any text is built from it.
void requireIdentifier(const QString& name)
{
    if (!sql::isIdentifier(name))
        throw std::invalid_argument("not a plain identifier: " + name.toStdString());
}

// A step's routine runs once for every year database, so the same table is reported repeatedly;
// the first report fixes its position and spelling.
void addOnce(std::vector<QString>& list, const QString& table)
{
    for (const QString& t : list)
        if (sameName(t, table))
            return;
    list.push_back(table);
}

void addOnce(std::vector<std::pair<QString, QString>>& list, const QString& table, const QString& column)
{
    for (const auto& [t, c] : list)
        if (sameName(t, table) && sameName(c, column))
            return;
    list.emplace_back(table, column);
}

/// A whole number of a catalogue row, or nullopt when the value is missing
/// or not a number.
std::optional<qint64> wholeNumber(const QVariant& value)
{
    // Null is tested before the conversion so that a NULL column counts as missing and is not read
    // as 0.
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

/// "c1=a,c2=b,c3=c,c4=d" for the digits of `version` (2681: a=2 ... d=1).
QString counterAssignments(const QStringList& columns, int version)
{
    // Columns must come most significant first, because position alone ties a digit to its column.
    // The loop stops at the shorter of the two lists, so an empty column list yields an empty
    // string.
    const int digits[4] = {version / 1000, version / 100 % 10, version / 10 % 10, version % 10};
    QStringList parts;
    for (int i = 0; i < 4 && i < columns.size(); ++i)
        parts.append(columns[i] + u'=' + QString::number(digits[i]));
    return parts.join(u',');
}

} // namespace

// --- SchemaProbe --------------------------------------------------------------

SchemaProbe::SchemaProbe(db::Connection& mysql)
    : mysql_(&mysql)
{
}

SchemaProbe SchemaProbe::listing()
{
    // The private default constructor leaves mysql_ null, and that null is what isListing() tests.
    return SchemaProbe();
}

db::Connection& SchemaProbe::connection() const
{
    if (!mysql_)
        throw std::logic_error("a listing probe has no server connection");
    return *mysql_;
}

bool SchemaProbe::ColumnExists(const QString& dbTable, const QString& column)
{
    // The name is checked before the listing shortcut, so a malformed name throws on a listing
    // probe too, not just against a server.
    const QString from = tableReference(dbTable);
    if (isListing())
        return false;
    const db::ResultSet rs = mysql_->query(QStringLiteral("show columns from ") + from);
    for (const auto& row : rs.rows)
        if (!row.empty() && sameName(row[0].toString(), column))
            return true;
    return false;
}

// The type must match the server's full text apart from case: a column shown as varchar(20) does
// not match "varchar".
bool SchemaProbe::ColumnHasType(const QString& dbTable, const QString& column, const QString& type)
{
    const QString from = tableReference(dbTable);
    if (isListing())
        return false;
    const db::ResultSet rs = mysql_->query(QStringLiteral("show columns from ") + from);
    for (const auto& row : rs.rows)
        if (row.size() > 1 && sameName(row[0].toString(), column) && sameName(row[1].toString(), type))
            return true;
    return false;
}

qint64 SchemaProbe::RowCount(const QString& table, const QString& condition)
{
    QString q = QStringLiteral("select count(*) from ") + tableReference(table);
    // The condition is appended verbatim; an empty one leaves out the "where" and counts the whole
    // table.
    if (!condition.isEmpty())
        q += QStringLiteral(" where ") + condition;
    if (isListing())
        return 0;
    return mysql_->scalar(q).toLongLong();
}

bool SchemaProbe::RowCountIsOne(const QString& table, const QString& condition)
{
    // Both no match and several matches give false, and so does a listing probe, whose count is 0.
    return RowCount(table, condition) == 1;
}

bool SchemaProbe::TableExists(const QString& database, const QString& table)
{
    const QString from = sql::identifier(database);
    if (isListing())
        return false;
    const db::ResultSet rs = mysql_->query(QStringLiteral("show tables from ") + from);
    for (const auto& row : rs.rows)
        if (!row.empty() && sameName(row[0].toString(), table))
            return true;
    return false;
}

db::ResultSet SchemaProbe::query(const QString& sql)
{
    if (isListing())
        return {};
    return mysql_->query(sql);
}

QVariant SchemaProbe::scalar(const QString& sql)
{
    return query(sql).scalar();
}

// The list is cached on the first successful call and the returned reference points into this
// probe. A row that throws leaves the cache unset, so the next call reads the catalogue again.
const std::vector<FirmYear>& SchemaProbe::firmYearDatabases()
{
    if (firmYears_)
        return *firmYears_;
    std::vector<FirmYear> list;
    if (isListing()) {
        list.push_back({1, 2000, QStringLiteral("kor1god2000")});
    } else {
        const db::ResultSet rs = mysql_->query(QStringLiteral(
            "select k.broj,g.godina from konfiguracija.kor k, konfiguracija.godine g\nwhere k.record=g.rec_fir"));
        for (const auto& row : rs.rows) {
            const QVariant brojValue = row.size() > 0 ? row[0] : QVariant();
            const QVariant godinaValue = row.size() > 1 ? row[1] : QVariant();
            // The name is built from the two numbers only; anything else in
            // the catalogue does not name a firm-year database.
            const qint64 broj = wholeNumber(brojValue).value_or(-1);
            // A missing or non-numeric value becomes -1 and so falls into the same rejection as a
            // negative number. The INT_MAX bound keeps the casts to int below from changing the
            // value.
            const qint64 godina = wholeNumber(godinaValue).value_or(-1);
            if (broj < 0 || godina < 0 || broj > INT_MAX || godina > INT_MAX)
                throw db::DbError(QStringLiteral("Neispravan broj firme ili godina u katalogu (broj: %1, godina: %2).")
                                      .arg(brojValue.toString(), godinaValue.toString()));
            FirmYear fy;
            fy.broj = static_cast<int>(broj);
            fy.godina = static_cast<int>(godina);
            // Firm 3 and year 2012 give kor3god2012, the form that IsYearDatabase recognises.
            fy.database = QStringLiteral("kor%1god%2").arg(fy.broj).arg(fy.godina);
            requireIdentifier(fy.database);
            list.push_back(fy);
        }
    }
    firmYears_ = std::move(list);
    return *firmYears_;
}

// --- YearScript ---------------------------------------------------------------

YearScript::YearScript(SchemaProbe& probe, QString database, QStringList& out, std::vector<QString>* addedTables,
                       std::vector<std::pair<QString, QString>>* addedColumns, const FirmYear* firmYear,
                       std::vector<std::pair<QString, QString>>* addedWhereMissing)
    : probe_(&probe)
    , database_(std::move(database))
    , out_(&out)
    , addedTables_(addedTables)
    , addedColumns_(addedColumns)
    , addedWhereMissing_(addedWhereMissing)
{
    // Checks the member, since the parameter has already been moved from. The firm-year is then
    // copied, so the caller's pointer need not outlive the constructor.
    requireIdentifier(database_);
    if (firmYear)
        firmYear_ = *firmYear;
}

bool YearScript::addColumn(const QString& table, const QString& column, const QString& definition, Guard guard)
{
    requireIdentifier(table);
    requireIdentifier(column);
    // The test needs the database-qualified name because it runs now on the probe's connection,
    // while the queued statement names the bare table and relies on the "use" that
    // StepScript::year put before it.
    if (guard == Guard::IfMissing && probe_->ColumnExists(qualified(table), column))
        return false;
    out_->append(QStringLiteral("alter table ") + table + QStringLiteral(" add column ") + column + u' ' + definition);
    // Recorded whenever the statement is written, whatever the guard. A column missing from just
    // one year database is therefore still listed.
    if (addedColumns_)
        addOnce(*addedColumns_, table, column);
    if (addedWhereMissing_ && guard == Guard::IfMissing)
        addOnce(*addedWhereMissing_, table, column);
    return true;
}

bool YearScript::createTable(const QString& table, const QString& ddl, Guard guard)
{
    requireIdentifier(table);
    if (guard == Guard::IfMissing && probe_->TableExists(database_, table))
        return false;
    // The DDL is taken as it is, so the table it creates must be the one named in `table`: the
    // existence test and the record of added tables go by that argument.
    out_->append(ddl);
    if (addedTables_)
        addOnce(*addedTables_, table);
    return true;
}

void YearScript::exec(const QString& statement)
{
    out_->append(statement);
}

// --- StepScript ---------------------------------------------------------------

StepScript::StepScript(SchemaProbe& probe, int threshold, const edition::Policy& policy)
    : probe_(&probe)
    , threshold_(threshold)
    , ownCounters_(policy.versionColumns())
    , sharedCounters_(policy.isProgramBudget() ? policy.otherVersionColumns() : QStringList())
    , sharedVersion_(core::VersionNumber(edition::Policy::sharedVersion()))
{
}

void StepScript::catalog(const QString& statement)
{
    // Catalogue statements have their own list, so they come before the year statements in the
    // finished script even if the step calls year() first.
    catalog_.append(statement);
}

bool StepScript::addCatalogColumn(const QString& table, const QString& column, const QString& definition, Guard guard)
{
    requireIdentifier(table);
    requireIdentifier(column);
    // The test is qualified with the catalogue's name; the statement can stay bare because the
    // script opens with "use konfiguracija".
    if (guard == Guard::IfMissing && probe_->ColumnExists(kCatalogDatabase + u'.' + table, column))
        return false;
    catalog_.append(QStringLiteral("alter table ") + table + QStringLiteral(" add column ") + column + u' ' + definition);
    addOnce(addedCatalogColumns_, table, column);
    return true;
}

void StepScript::year(const std::function<void(YearScript&)>& statements)
{
    // Writes the "use" first and then lets the routine append straight into year_, so each
    // database's statements stay behind their own "use". The "use" is there even when the routine
    // adds nothing. Calling year() again appends another full round over the databases.
    auto one = [&](const QString& database, const FirmYear* firmYear) {
        year_.append(QStringLiteral("use ") + database);
        YearScript y(*probe_, database, year_, &addedTables_, &addedColumns_, firmYear, &addedWhereMissing_);
        statements(y);
    };
    // The template goes first and has no firm-year, which is how isTemplate() tells it apart.
    one(kTemplateDatabase, nullptr);
    // A copy: the steps may ask the probe for the list themselves.
    const std::vector<FirmYear> firmYears = probe_->firmYearDatabases();
    for (const FirmYear& fy : firmYears)
        one(fy.database, &fy);
}

void StepScript::setClosingStatements(const QStringList& statements)
{
    // A later call replaces an earlier one. An empty list still counts as set, so the script then
    // ends without a version statement.
    closing_ = statements;
}

QString StepScript::counterStatement(const QStringList& columns, int version)
{
    // Without a "where", the update sets the counters in every row of opcije.
    return QStringLiteral("update opcije set ") + counterAssignments(columns, version);
}

QString StepScript::versionStatement() const
{
    QString assignments = counterAssignments(ownCounters_, threshold_);
    // With a shared version of 2681, step 2681 sets both groups of counters to 2, 6, 8, 1 in a
    // single update, so they change together; step 2682 sets only the edition's own.
    if (!sharedCounters_.isEmpty() && threshold_ <= sharedVersion_)
        assignments = counterAssignments(sharedCounters_, threshold_) + u',' + assignments;
    return QStringLiteral("update opcije set ") + assignments;
}

QStringList StepScript::statements() const
{
    QStringList out{QStringLiteral("use ") + kCatalogDatabase};
    out += catalog_;
    // The year statements leave the last firm-year database selected, so the catalogue must be
    // selected again before the version or closing statements, which name their tables without a
    // database.
    if (!year_.isEmpty()) {
        out += year_;
        out.append(QStringLiteral("use ") + kCatalogDatabase);
    }
    if (closing_)
        out += *closing_;
    else
        out.append(versionStatement());
    return out;
}

// --- the list of steps ----------------------------------------------------------

const std::vector<int>& UpgradeThresholds()
{
    static const std::vector<int> thresholds = [] {
        // The list must stay ascending, since AllSteps looks thresholds up by binary search and
        // takes its order from here. The ranges leave out 2651, 2666 and 2691 among others; a step
        // registered at one of those makes AllSteps throw.
        std::vector<int> t{2310, 2320, 2330, 2340, 2350, 2360, 2370};
        auto range = [&](int from, int to) {
            for (int v = from; v <= to; ++v)
                t.push_back(v);
        };
        range(2380, 2385);
        range(2390, 2404);
        range(2500, 2650);
        range(2652, 2665);
        range(2667, 2690);
        range(2692, 2816);
        return t;
    }();
    return thresholds;
}

const std::vector<Step>& AllSteps()
{
    static const std::vector<Step> steps = [] {
        // Runs once, on the first call. If a check below throws, the static stays uninitialised
        // and the next call builds the list again.
        std::vector<Step> written;
        addSteps2310to2404(written);
        addSteps2500to2544(written);
        addSteps2545to2599(written);
        addSteps2600to2649(written);
        addSteps2650to2699(written);
        addSteps2700to2816(written);

        std::map<int, std::function<void(StepScript&)>> byThreshold;
        const std::vector<int>& thresholds = UpgradeThresholds();
        for (Step& s : written) {
            if (!std::binary_search(thresholds.begin(), thresholds.end(), s.threshold))
                throw std::logic_error("upgrade step at " + std::to_string(s.threshold) + ", which is no threshold");
            // emplace does not overwrite an existing key; its false result is what reveals a
            // second step at the same threshold.
            if (!byThreshold.emplace(s.threshold, std::move(s.build)).second)
                throw std::logic_error("two upgrade steps at " + std::to_string(s.threshold));
        }
        std::vector<Step> all;
        all.reserve(thresholds.size());
        for (int t : thresholds) {
            auto it = byThreshold.find(t);
            // A threshold without a routine gets an empty function, so callers must test `build`
            // before calling it.
            all.push_back({t, it == byThreshold.end() ? nullptr : it->second});
        }
        return all;
    }();
    return steps;
}

QString VersionText(int number)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(number / 1000)
        .arg(number / 100 % 10)
        .arg(number / 10 % 10)
        .arg(number % 10);
}

// --- payroll templates ----------------------------------------------------------

namespace {

// Gives the key of the kind's template header, or null when there is none. The query runs while
// the script is being built, so a header insert still waiting in the script is not found. On a
// listing probe the result is null.
QVariant templateHeader(YearScript& year, const QString& kind)
{
    return year.probe().scalar(QStringLiteral("select Record from ") + year.qualified(QStringLiteral("zaradegla"))
                               + QStringLiteral(" where Broj=0 and vrsta=") + sql::text(kind));
}

} // namespace

void writePayrollTemplate(YearScript& year, const QString& kind, const std::vector<PayrollTemplateLine>& lines,
                          TemplateLines when)
{
    // `lines` must hold at least one entry, as the insert below takes its values from it.
    const QVariant header = templateHeader(year, kind);
    QString recGla;
    if (header.isNull()) {
        year.exec(QStringLiteral("insert into zaradegla (Broj,BrutoZarada,UkupnaBrutoZarada,NetoZarada,UkupnaNetoZarada,"
                                 "DoprinosiPoslodavac,DoprinosiZaposleni,Porez,FinBroj,Datum,DoprinosiBruto,"
                                 "UkupnaBrutoZarada2,ObavezeISindikat,DatumPlacanja,vrsta) "
                                 "values (0,0,0,0,0,0,0,0,NULL,NULL,0,0,0,NULL,")
                  + sql::text(kind) + u')');
        // The key of the header just written (the value of the previous
        // statement while this one runs, for every row).
        recGla = QStringLiteral("LAST_INSERT_ID()");
    } else {
        // An existing header's key is already known and goes in as a literal. With NewHeaderOnly
        // the function returns without counting; otherwise it goes on only when the header has no
        // lines.
        recGla = sql::integer(header.toLongLong());
        if (when == TemplateLines::NewHeaderOnly
            || year.probe().RowCount(year.qualified(QStringLiteral("zaradestavke")), QStringLiteral("RecGla=") + recGla) > 0)
            return;
    }
    // All lines go into one insert directly after the header's, because LAST_INSERT_ID() must
    // still refer to the header for each of them. Statements placed between the two, or one insert
    // per line, could change that value. The values follow the column list, with Opis before
    // vrsta, not the field order of PayrollTemplateLine.
    QStringList rows;
    for (const PayrollTemplateLine& line : lines)
        rows.append(u'(' + sql::text(line.ek) + u',' + sql::text(line.opis) + QStringLiteral(",0,") + recGla
                    + QStringLiteral(",NULL,") + sql::text(line.vrsta) + QStringLiteral(",NULL)"));
    year.exec(QStringLiteral("insert into zaradestavke (EK,Opis,Iznos,RecGla,Racun,vrsta,strEKStari) values ")
              + rows.join(u','));
}

void writeSalaryTemplateLine(YearScript& year, const QString& ek, const QString& opis)
{
    const QVariant header = templateHeader(year, QStringLiteral("zarade"));
    // This function does not create the header. One that writePayrollTemplate queued in the same
    // step is not visible yet, so no line is written for it; a listing probe likewise gets none.
    if (header.isNull())
        return;
    const QString recGla = sql::integer(header.toLongLong());
    // The count is limited to this header and EK, so running the step again does not add the line
    // twice, and an existing line keeps its Opis.
    if (year.probe().RowCount(year.qualified(QStringLiteral("zaradestavke")),
                              QStringLiteral("RecGla=") + recGla + QStringLiteral(" and EK=") + sql::text(ek))
        > 0)
        return;
    year.exec(QStringLiteral("insert into zaradestavke (Iznos,RecGla,Racun,vrsta,strEKStari,EK,Opis) values (0,") + recGla
              + QStringLiteral(",'','BRUTOZARADA',NULL,") + sql::text(ek) + u',' + sql::text(opis) + u')');
}

} // namespace schema
