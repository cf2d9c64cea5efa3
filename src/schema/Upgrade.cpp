#include "schema/Upgrade.h"

#include "edition/EditionPolicy.h"
#include "platform/core/Version.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompter.h"

#include <algorithm>

namespace schema {

namespace {

constexpr int kStandardOwnThreshold = 2651;
constexpr int kFirstThresholdUnderBusyCursor = 2360;

/// "show databases" lists `konfiguracija` exactly as written.
bool hasCatalogue(db::Connection& mysql)
{
    const db::ResultSet rs = mysql.query(QStringLiteral("show databases"));
    for (const auto& row : rs.rows)
        if (!row.empty() && row[0].toString() == kCatalogDatabase)
            return true;
    return false;
}

/// The column exists in `praznagodina` and every firm-year database
/// (`withTemplate`), or in every firm-year database only.
bool everyYearHas(SchemaProbe& probe, const QString& table, const QString& column, bool withTemplate)
{
    if (withTemplate && !probe.ColumnExists(kTemplateDatabase + u'.' + table, column))
        return false;
    for (const FirmYear& fy : probe.firmYearDatabases())
        if (!probe.ColumnExists(fy.database + u'.' + table, column))
            return false;
    return true;
}

/// The check before the step of `threshold`, when it has one.
std::optional<bool> precheck(SchemaProbe& probe, int threshold)
{
    switch (threshold) {
    case 2310:
        return UpgradePrecheck2310(probe);
    case 2320:
        return UpgradePrecheck2320(probe);
    case 2330:
        return UpgradePrecheck2330(probe);
    case 2340:
        return UpgradePrecheck2340(probe);
    case 2350:
        return UpgradePrecheck2350(probe);
    case 2360:
        return UpgradePrecheck2360(probe);
    default:
        return std::nullopt;
    }
}

bool isUse(const QString& statement, QString* database)
{
    const QString s = statement.trimmed();
    if (!s.startsWith(QLatin1String("use "), Qt::CaseInsensitive))
        return false;
    QString name = s.mid(4).trimmed();
    if (name.endsWith(u';'))
        name.chop(1);
    name.remove(u'`');
    *database = name.trimmed();
    return true;
}

int sharedVersion()
{
    return core::VersionNumber(edition::Policy::sharedVersion());
}

/// The introduction of the program-budget counters, a script of that edition.
std::optional<ScriptFailure> introduce(db::Connection& mysql, SchemaProbe& probe)
{
    StepScript script(probe, sharedVersion(), edition::Policy(core::Edition::ProgramBudget));
    BuildProgramBudgetIntroduction(script);
    return RunUpgradeScript(mysql, script.statements());
}

} // namespace

std::vector<Step> EditionSteps(const edition::Policy& policy)
{
    const std::vector<Step>& all = AllSteps();
    if (policy.isProgramBudget())
        return all;
    const int last = core::VersionNumber(policy.programVersion());
    std::vector<Step> steps;
    for (const Step& s : all)
        if (s.threshold <= last && s.threshold != kStandardOwnThreshold)
            steps.push_back(s);
    // 2.6.5.1 exists only in the standard edition and only records its version.
    steps.push_back({kStandardOwnThreshold, nullptr});
    std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.threshold < b.threshold; });
    return steps;
}

int DatabaseVersion(db::Connection& mysql, const edition::Policy& policy)
{
    const db::ResultSet rs = mysql.query(QStringLiteral("select ") + policy.versionColumns().join(u',')
                                         + QStringLiteral(" from ") + kCatalogDatabase + QStringLiteral(".opcije"));
    if (rs.rows.empty())
        return 0;
    const auto& row = rs.rows.front();
    int version = 0;
    for (int i = 0; i < 4; ++i)
        version = version * 10 + (i < static_cast<int>(row.size()) ? row[i].toInt() : 0);
    return version;
}

bool UpgradePrecheck2310(SchemaProbe& probe)
{
    return probe.ColumnExists(QStringLiteral("konfiguracija.opcije"), QStringLiteral("UlRacNY"))
        && everyYearHas(probe, QStringLiteral("ulplacanja"), QStringLiteral("god"), true);
}

bool UpgradePrecheck2320(SchemaProbe& probe)
{
    return probe.ColumnExists(QStringLiteral("konfiguracija.opcije"), QStringLiteral("SamoStavke"))
        && everyYearHas(probe, QStringLiteral("sifrarnicistalni"), QStringLiteral("recgla"), true);
}

bool UpgradePrecheck2330(SchemaProbe&)
{
    return true;
}

bool UpgradePrecheck2340(SchemaProbe&)
{
    return true;
}

bool UpgradePrecheck2350(SchemaProbe& probe)
{
    // The template is not looked at.
    return everyYearHas(probe, QStringLiteral("ulplacanja"), QStringLiteral("konto0"), false);
}

bool UpgradePrecheck2360(SchemaProbe&)
{
    return true;
}

void BuildProgramBudgetIntroduction(StepScript& script)
{
    script.year([](YearScript& y) {
        y.createTable(QStringLiteral("pb_sifarnik"),
                      QStringLiteral("CREATE TABLE `pb_sifarnik` (\n"
                                     "  `Record` int(11) NOT NULL auto_increment,\n"
                                     "  `DK` varchar(20) default NULL,\n"
                                     "  `FK` varchar(20) default NULL,\n"
                                     "  `Program` varchar(20) default NULL,\n"
                                     "  `PA` varchar(20) default NULL,\n"
                                     "  `PR` varchar(20) default NULL,\n"
                                     "  `blnAktivan` tinyint(1) default NULL,\n"
                                     "  PRIMARY KEY (`Record`)\n"
                                     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"),
                      Guard::IfMissing);
        const QString code = QStringLiteral("VARCHAR(20)");
        for (const char* table : {"aproprijacije", "kvote"})
            for (const char* column : {"strProgram", "strPA", "strSP"})
                y.addColumn(QLatin1String(table), QLatin1String(column), code, Guard::IfMissing);
        y.addColumn(QStringLiteral("finstavke"), QStringLiteral("PASifra"), code, Guard::IfMissing);
        y.addColumn(QStringLiteral("naknadeStavke"), QStringLiteral("strPASifra"), code, Guard::IfMissing);
        for (const char* table : {"prilogstavke", "prilogstavke1", "prilogstavke1temp", "prilogstavke2temp",
                                  "prilogstavke3", "prilogstavke4", "prilogstavke5", "prilogstavke5temp",
                                  "prilogstavke6", "prilogstavke7", "prilogstavke8"})
            y.addColumn(QLatin1String(table), QStringLiteral("PASifra"), code, Guard::IfMissing);
        y.addColumn(QStringLiteral("ugovoriStavke"), QStringLiteral("strFK"), code, Guard::IfMissing);
        y.addColumn(QStringLiteral("ugovoriStavke"), QStringLiteral("strPASifra"), code, Guard::IfMissing);
        y.addColumn(QStringLiteral("ulplacanja"), QStringLiteral("strPASifra"), code, Guard::IfMissing);
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strPASifra"), code, Guard::IfMissing);
    });

    // The counter comes last: a failure before it leaves the catalogue
    // without it, and the next start runs the introduction again instead of
    // reading an empty counter as version 0.
    // The missing columns come in one statement, so that the counter is never
    // half there; until the update gives them their values they are NULL,
    // which reads as an unfinished introduction too.
    QStringList added;
    for (const QString& column : kProgramBudgetCounter)
        if (!script.probe().ColumnExists(QStringLiteral("konfiguracija.opcije"), column))
            added.append(QStringLiteral("add column ") + column + QStringLiteral(" int(11)"));
    QStringList closing;
    if (!added.isEmpty())
        closing.append(QStringLiteral("alter table opcije ") + added.join(QStringLiteral(", ")));
    closing.append(StepScript::counterStatement(script.versionColumns(), sharedVersion()));
    script.setClosingStatements(closing);
}

bool ProgramBudgetIntroductionUnfinished(const db::ResultSet& options)
{
    for (const QString& column : kProgramBudgetCounter) {
        const int c = options.columnIndex(column);
        if (c < 0)
            return true;
        if (!options.rows.empty() && options.rows.front().at(static_cast<size_t>(c)).isNull())
            return true;
    }
    return false;
}

bool IntroduceProgramBudgetSchema(db::Connection& mysql)
{
    SchemaProbe probe(mysql);
    return !introduce(mysql, probe).has_value();
}

std::optional<ScriptFailure> RunUpgradeScript(db::Connection& mysql, const QStringList& statements)
{
    QString current = mysql.database();
    // Schema statements commit what came before them; on a refusal the guard
    // takes back the data statements since the last of them, so that the
    // step can run whole at the next start.
    db::Transaction unit(mysql);
    for (const QString& statement : statements) {
        QString used;
        if (isUse(statement, &used))
            current = used;
        try {
            mysql.exec(statement);
        } catch (const db::DbError& e) {
            return ScriptFailure{current, e.message()};
        }
    }
    unit.commit();
    return std::nullopt;
}

QString StepFailedMessage(int version, const ScriptFailure& failure)
{
    return QStringLiteral("Ažuriranje baze podataka na verziju %1 nije uspelo (baza: %2).\r\nPoruka servera: %3\r\n")
               .arg(VersionText(version), failure.database, failure.serverMessage)
        + kPrecheckFailedMessage;
}

bool UpgradeDatabase(db::Connection& mysql, const edition::Policy& policy)
{
    return UpgradeDatabase(mysql, policy, core::VersionNumber(policy.programVersion()), EditionSteps(policy));
}

bool UpgradeDatabase(db::Connection& mysql, const edition::Policy& policy, int programVersion,
                     const std::vector<Step>& steps)
{
    if (!hasCatalogue(mysql))
        return true;

    // The connection stays open for the whole run with auto-commit off: the
    // reads of this routine must not keep their transaction, and with it
    // their locks on the catalogue's tables, after it returns (another
    // workstation's upgrade could not alter them then).
    struct EndReads {
        db::Connection& connection;
        ~EndReads()
        {
            try {
                connection.commit();
            } catch (const db::DbError&) {
            }
        }
    } endReads{mysql};

    SchemaProbe probe(mysql);
    if (policy.isProgramBudget()
        && ProgramBudgetIntroductionUnfinished(
            mysql.query(QStringLiteral("select * from ") + kCatalogDatabase + QStringLiteral(".opcije limit 1")))) {
        if (const std::optional<ScriptFailure> failure = introduce(mysql, probe)) {
            ui::showMessage(StepFailedMessage(sharedVersion(), *failure));
            return true;
        }
    }

    // Read once: every step above this version runs in this pass.
    const int databaseVersion = DatabaseVersion(mysql, policy);
    if (programVersion < databaseVersion) {
        ui::showMessage(kProgramOlderMessage + QString::number(databaseVersion));
        return false;
    }

    for (const Step& step : steps) {
        if (step.threshold <= databaseVersion)
            continue;
        if (const std::optional<bool> passed = precheck(probe, step.threshold); passed && !*passed) {
            ui::showMessage(kPrecheckFailedMessage);
            return true;
        }
        std::optional<ScriptFailure> failure;
        {
            std::optional<ui::BusyCursor> busy;
            if (step.threshold >= kFirstThresholdUnderBusyCursor)
                busy.emplace();
            StepScript script(probe, step.threshold, policy);
            if (step.build)
                step.build(script);
            failure = RunUpgradeScript(mysql, script.statements());
        }
        if (failure) {
            ui::showMessage(StepFailedMessage(step.threshold, *failure));
            return true;
        }
    }
    return true;
}

} // namespace schema
