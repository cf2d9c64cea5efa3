// Databases at older versions, upgraded, against fresh ones: the catalogue,
// the template and a firm-year database are built as the fresh schema less
// what the steps above the version add, brought up to date by the upgrade,
// and compared with freshly loaded databases table by table and column by
// column (type, nullability, default), with a look at the seeded rows.

#include "schema/FreshSchema.h"
#include "edition/EditionPolicy.h"
#include "schema/Upgrade.h"
#include "schema/YearColumns.h"
#include "schema/UpgradeStep.h"

#include "platform/core/Version.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/ChildProcess.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using core::Edition;
namespace sql = db::sql;

std::string s(const QString& q)
{
    return q.toStdString();
}

const QString kFirmYear = QStringLiteral("kor1god2024");
const QString kFreshCatalog = QStringLiteral("brenvik_fresh_catalog");
const QString kFreshYear = QStringLiteral("brenvik_fresh_year");

/// What a run of steps adds, by lower-case table name.
struct Added {
    std::set<QString> catalogColumns; // "table.column", lower case
    std::set<QString> tables;
    std::set<std::pair<QString, QString>> columns; // (table, column), lower case
};

/// The program-budget introduction as a step of its own, at 2.6.8.1.
const schema::Step kIntroduction{2681, schema::BuildProgramBudgetIntroduction};

/// Lists what `steps` add, without a server; the thresholds of steps that
/// cannot be listed go to `unlisted`.
Added listAdded(const std::vector<schema::Step>& steps, QStringList* unlisted)
{
    Added added;
    schema::SchemaProbe listing = schema::SchemaProbe::listing();
    for (const schema::Step& step : steps) {
        if (!step.build)
            continue;
        schema::StepScript script(listing, step.threshold, edition::Policy(Edition::ProgramBudget));
        try {
            step.build(script);
        } catch (const std::logic_error&) {
            unlisted->append(schema::VersionText(step.threshold));
            continue;
        }
        for (const QString& t : script.addedYearTables())
            added.tables.insert(t.toLower());
        for (const auto& [t, c] : script.addedYearColumns())
            added.columns.emplace(t.toLower(), c.toLower());
        for (const auto& [t, c] : script.addedCatalogColumns())
            added.catalogColumns.insert(t.toLower() + u'.' + c.toLower());
    }
    return added;
}

/// One older state.
struct History {
    int version;
    /// The catalogue has the program-budget counter at `version` (else it
    /// has none, and the program-budget start introduces it).
    bool pbCounter;
    /// The standard edition brings it to 2.6.8.1 first, then the
    /// program-budget edition takes over.
    bool standardFirst;
};

class SchemaHistoryTest : public ::testing::TestWithParam<History> {
protected:
    void SetUp() override
    {
        testutil::connectAdmin(admin);
        testutil::connectAsProgram(mysql);
    }

    void TearDown() override
    {
        mysql.disconnect();
        admin.disconnect();
    }

    /// Creates `database` (dropped at the end of the test) with the fresh
    /// schema of `kind` and its seed rows.
    void loadFresh(const QString& database, schema::DatabaseKind kind)
    {
        dbs.create(database, {});
        admin.exec(QStringLiteral("drop database ") + sql::identifier(database));
        schema::LoadFreshSchema(admin, database, kind);
    }

    /// The catalogue, the template and the firm-year database, each with the
    /// fresh schema and its rows (dropped at the end of the test).
    void loadCurrent()
    {
        for (const QString& d : {schema::kCatalogDatabase, schema::kTemplateDatabase, kFirmYear}) {
            dbs.create(d, {});
            admin.exec(QStringLiteral("drop database ") + d);
        }
        schema::LoadFreshSchema(admin, schema::kCatalogDatabase, schema::DatabaseKind::Catalog);
        schema::LoadFreshSchema(admin, schema::kTemplateDatabase, schema::DatabaseKind::Year);
        schema::LoadFreshSchema(admin, kFirmYear, schema::DatabaseKind::Year);
    }

    bool hasColumn(const QString& database, const QString& table, const QString& column)
    {
        return admin
                   .scalar(QStringLiteral("select count(*) from information_schema.columns where table_schema=")
                           + sql::text(database) + QStringLiteral(" and lower(table_name)=")
                           + sql::text(table.toLower()) + QStringLiteral(" and lower(column_name)=")
                           + sql::text(column.toLower()))
                   .toInt()
            > 0;
    }

    /// table -> column -> "type | nullable | default", all lower-case names.
    using Shape = std::map<QString, std::map<QString, QString>>;

    Shape shape(const QString& database)
    {
        Shape out;
        const db::ResultSet tables = admin.query(
            QStringLiteral("select lower(table_name) from information_schema.tables where table_schema=")
            + sql::text(database));
        for (const auto& row : tables.rows)
            out[row.at(0).toString()];
        const db::ResultSet columns = admin.query(
            QStringLiteral("select lower(table_name), lower(column_name), column_type, is_nullable, "
                           "coalesce(column_default, '<none>') from information_schema.columns where table_schema=")
            + sql::text(database));
        for (const auto& row : columns.rows)
            out[row.at(0).toString()][row.at(1).toString()] = row.at(2).toString() + QStringLiteral(" | null ")
                + row.at(3).toString() + QStringLiteral(" | default ") + row.at(4).toString();
        return out;
    }

    /// table -> its number of rows, lower-case names.
    std::map<QString, qint64> rowCounts(const QString& database)
    {
        std::map<QString, qint64> out;
        for (const auto& row : admin.query(QStringLiteral("show tables from ") + database).rows) {
            const QString table = row.at(0).toString().toLower();
            out[table] = count(QStringLiteral("select count(*) from ") + database + u'.' + sql::identifier(table));
        }
        return out;
    }

    /// Every difference between the upgraded `database` and the fresh one,
    /// one line each: tables, columns and the number of rows of each table
    /// (the rows the schema seeds, which a step run twice would double).
    QStringList differences(const QString& database, const QString& fresh)
    {
        const Shape got = shape(database);
        const Shape want = shape(fresh);
        QStringList diffs;
        const std::map<QString, qint64> gotRows = rowCounts(database);
        for (const auto& [table, rows] : rowCounts(fresh)) {
            const auto it = gotRows.find(table);
            if (it != gotRows.end() && it->second != rows)
                diffs << QStringLiteral("%1: %2 rows, fresh %3").arg(table).arg(it->second).arg(rows);
        }
        for (const auto& [table, columns] : want) {
            const auto it = got.find(table);
            if (it == got.end()) {
                diffs << QStringLiteral("missing table ") + table;
                continue;
            }
            for (const auto& [column, props] : columns) {
                const auto c = it->second.find(column);
                if (c == it->second.end())
                    diffs << QStringLiteral("missing column %1.%2 (%3)").arg(table, column, props);
                else if (c->second != props)
                    diffs << QStringLiteral("%1.%2: upgraded %3, fresh %4").arg(table, column, c->second, props);
            }
            for (const auto& [column, props] : it->second)
                if (!columns.count(column))
                    diffs << QStringLiteral("extra column %1.%2 (%3)").arg(table, column, props);
        }
        for (const auto& [table, columns] : got)
            if (!want.count(table))
                diffs << QStringLiteral("extra table ") + table;
        return diffs;
    }

    qint64 count(const QString& sqlText) { return admin.scalar(sqlText).toLongLong(); }

    QString counter(const QString& prefix)
    {
        const db::ResultSet r = admin.query(QStringLiteral("select concat_ws('.',") + prefix + QStringLiteral("1,")
                                            + prefix + QStringLiteral("2,") + prefix + QStringLiteral("3,") + prefix
                                            + QStringLiteral("4) from konfiguracija.opcije"));
        return r.rows.empty() ? QString() : r.rows.at(0).at(0).toString();
    }

    testutil::ScratchDatabases dbs;
    db::Connection admin;
    db::Connection mysql{QStringLiteral("MySql")};
    ui::ScriptedPrompter prompter;
};

TEST_P(SchemaHistoryTest, UpgradedMatchesFresh)
{
    const History h = GetParam();
    const int v = h.version;

    // What the database held at `v`: everything the steps up to it added
    // (and the program-budget schema when it has that counter); what it
    // lacks: what the steps that run now add and nothing before them did.
    std::vector<schema::Step> before, after;
    for (const schema::Step& step : schema::AllSteps())
        (step.threshold <= v ? before : after).push_back(step);
    if (h.pbCounter)
        before.push_back(kIntroduction);
    else
        after.push_back(kIntroduction);
    QStringList unlisted;
    const Added had = listAdded(before, &unlisted);
    QStringList unlistedAfter;
    const Added adds = listAdded(after, &unlistedAfter);
    ASSERT_TRUE(unlistedAfter.isEmpty()) << "steps that cannot be listed: " << s(unlistedAfter.join(u','));
    ASSERT_FALSE(adds.tables.empty() && adds.columns.empty());

    loadCurrent();
    loadFresh(kFreshCatalog, schema::DatabaseKind::Catalog);
    loadFresh(kFreshYear, schema::DatabaseKind::Year);

    // The catalogue: firm record 84 (Broj 1) with the year 2024, the counters
    // at v (the fresh catalogue lists the year too, so that the rows compare).
    admin.exec(QStringLiteral("insert into ") + kFreshCatalog + QStringLiteral(".godine (Godina,Rec_Fir) values (2024,84)"));
    admin.exec(QStringLiteral("use konfiguracija"));
    admin.exec(QStringLiteral("delete from godine"));
    admin.exec(QStringLiteral("insert into godine (Godina,Rec_Fir) values (2024,84)"));
    ASSERT_EQ(count(QStringLiteral("select count(*) from kor where Record=84 and Broj=1")), 1);
    const int standard = std::min(v, 2681);
    admin.exec(QStringLiteral("update opcije set Verzija1=%1,Verzija2=%2,Verzija3=%3,Verzija4=%4")
                   .arg(standard / 1000)
                   .arg(standard / 100 % 10)
                   .arg(standard / 10 % 10)
                   .arg(standard % 10));
    if (h.pbCounter)
        admin.exec(QStringLiteral("update opcije set pb_ver1=%1,pb_ver2=%2,pb_ver3=%3,pb_ver4=%4")
                       .arg(v / 1000)
                       .arg(v / 100 % 10)
                       .arg(v / 10 % 10)
                       .arg(v % 10));
    else
        for (const char* c : {"pb_ver1", "pb_ver2", "pb_ver3", "pb_ver4"})
            admin.exec(QStringLiteral("alter table opcije drop column ") + QLatin1String(c));
    for (const QString& tc : adds.catalogColumns) {
        if (had.catalogColumns.count(tc))
            continue;
        const QString table = tc.section(u'.', 0, 0), column = tc.section(u'.', 1);
        if (hasColumn(schema::kCatalogDatabase, table, column))
            admin.exec(QStringLiteral("alter table konfiguracija.") + table + QStringLiteral(" drop column ") + column);
    }

    // An instant drop only hides a column: its bytes stay in every row and
    // count against InnoDB's row-size limit when a step adds columns back
    // ("Row size too large" on the wide year tables), a state no database of
    // that version was ever in. Each drop therefore rebuilds the table.
    for (const QString& database : {schema::kTemplateDatabase, kFirmYear}) {
        for (const QString& t : adds.tables)
            if (!had.tables.count(t))
                admin.exec(QStringLiteral("drop table if exists ") + database + u'.' + t);
        for (const auto& [t, c] : adds.columns)
            if (!had.columns.count({t, c}) && (had.tables.count(t) || !adds.tables.count(t))
                && hasColumn(database, t, c))
                admin.exec(QStringLiteral("alter table ") + database + u'.' + t + QStringLiteral(" drop column ") + c
                           + QStringLiteral(", algorithm=copy"));
        // The two ledger document codes seeded by 2.5.6.7 where missing.
        if (v < 2567)
            admin.exec(QStringLiteral("delete from ") + database
                       + QStringLiteral(".sifrarnici where Sifra in ('055X3','056X3')"));
    }

    if (h.standardFirst) {
        EXPECT_NO_THROW(EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::Standard)))) << "standard edition";
        EXPECT_EQ(prompter.problems(), "");
        EXPECT_EQ(s(counter(QStringLiteral("verzija"))), "2.6.8.1");
    }
    EXPECT_NO_THROW(EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::ProgramBudget)))) << "program-budget edition";
    EXPECT_EQ(prompter.problems(), "") << "no step may fail or ask";
    // What every start runs after the steps: the columns a fresh year holds
    // and earlier years lack, and those it holds wider.
    EXPECT_NO_THROW(schema::AddMissingYearColumns(mysql));
    EXPECT_NO_THROW(schema::WidenYearColumns(mysql));

    EXPECT_EQ(s(counter(QStringLiteral("pb_ver"))), s(core::FileVersionText()));
    EXPECT_EQ(s(counter(QStringLiteral("verzija"))), "2.6.8.1")
        << "the steps up to 2.6.8.1 write the standard counter too; the later ones leave it";

    const std::pair<QString, QString> pairs[] = {{schema::kCatalogDatabase, kFreshCatalog},
                                                 {schema::kTemplateDatabase, kFreshYear},
                                                 {kFirmYear, kFreshYear}};
    for (const auto& [database, fresh] : pairs) {
        const QStringList diffs = differences(database, fresh);
        EXPECT_TRUE(diffs.isEmpty()) << s(database) << " differs from the fresh schema:\n  "
                                     << s(diffs.join(QStringLiteral("\n  ")));
    }

    // The seeded rows, once each.
    for (const QString& database : {schema::kTemplateDatabase, kFirmYear}) {
        SCOPED_TRACE(s(database));
        for (const char* code : {"055X3", "056X3"})
            EXPECT_EQ(count(QStringLiteral("select count(*) from ") + database
                            + QStringLiteral(".sifrarnici where Sifra=") + sql::text(QLatin1String(code))),
                      1)
                << code;
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + database + QStringLiteral(".devplate_konst")), 8);
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + database
                        + QStringLiteral(".devplate_konst d join ") + kFreshYear
                        + QStringLiteral(".devplate_konst f on d.strNaziv<=>f.strNaziv and d.dblProcenat<=>f.dblProcenat "
                                         "and d.strModel<=>f.strModel and d.strPozivNaBroj<=>f.strPozivNaBroj "
                                         "and d.strKonto4<=>f.strKonto4 and d.strKonto2<=>f.strKonto2 "
                                         "and d.strSvrha<=>f.strSvrha")),
                  8)
            << "the same rows as a fresh year";
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + database
                        + QStringLiteral(".obrazac5stavkeprazan where Konto in ('732300','732400','615000','615100')")),
                  4);
    }
}

// A catalogue whose counter was lost (read as 0) runs every step again over
// databases that are current already: nothing may change, no seeded row may
// be written twice.
TEST_F(SchemaHistoryTest, EveryStepRunAgainOverACurrentDatabaseChangesNothing)
{
    loadCurrent();
    loadFresh(kFreshYear, schema::DatabaseKind::Year);
    admin.exec(QStringLiteral("delete from konfiguracija.godine"));
    admin.exec(QStringLiteral("insert into konfiguracija.godine (Godina,Rec_Fir) values (2024,84)"));
    admin.exec(QStringLiteral("update konfiguracija.opcije set pb_ver1=0,pb_ver2=0,pb_ver3=0,pb_ver4=0"));

    EXPECT_NO_THROW(EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::ProgramBudget))));
    EXPECT_EQ(prompter.problems(), "") << "no step may fail or ask";
    EXPECT_EQ(s(counter(QStringLiteral("pb_ver"))), s(core::FileVersionText()));
    for (const QString& database : {schema::kTemplateDatabase, kFirmYear}) {
        const QStringList diffs = differences(database, kFreshYear);
        EXPECT_TRUE(diffs.isEmpty()) << s(database) << " differs from the fresh schema:\n  "
                                     << s(diffs.join(QStringLiteral("\n  ")));
    }
}

// The program-budget edition meets a standard database at 2.6.8.1 and its
// introduction is killed (SIGKILL, brenvik_workstation_child) before one of
// its statements: the next start finishes it and the databases end equal to
// fresh ones, shape and rows.
TEST_F(SchemaHistoryTest, AnIntroductionKilledBeforeAnyStatementIsFinishedByTheNextStart)
{
    loadFresh(kFreshYear, schema::DatabaseKind::Year);
    schema::SchemaProbe listing = schema::SchemaProbe::listing();
    schema::StepScript introduction(listing, 2681, edition::Policy(Edition::ProgramBudget));
    schema::BuildProgramBudgetIntroduction(introduction);
    const std::vector<QString>& tables = introduction.addedYearTables();
    const auto prepare = [&] {
        mysql.disconnect();
        loadCurrent();
        admin.exec(QStringLiteral("delete from konfiguracija.godine"));
        admin.exec(QStringLiteral("insert into konfiguracija.godine (Godina,Rec_Fir) values (2024,84)"));
        admin.exec(QStringLiteral("update konfiguracija.opcije set Verzija1=2,Verzija2=6,Verzija3=8,Verzija4=1"));
        admin.exec(QStringLiteral("alter table konfiguracija.opcije drop column pb_ver1, drop column pb_ver2, "
                                  "drop column pb_ver3, drop column pb_ver4"));
        for (const QString& database : {schema::kTemplateDatabase, kFirmYear}) {
            for (const QString& t : tables)
                admin.exec(QStringLiteral("drop table ") + database + u'.' + t);
            for (const auto& [t, c] : introduction.addedYearColumns())
                if (std::find(tables.begin(), tables.end(), t) == tables.end())
                    admin.exec(QStringLiteral("alter table ") + database + u'.' + t + QStringLiteral(" drop column ")
                               + c + QStringLiteral(", algorithm=copy"));
        }
        mysql.connect();
    };
    const auto expectCurrent = [&] {
        EXPECT_EQ(prompter.problems(), "") << "no step may fail or ask";
        EXPECT_EQ(s(counter(QStringLiteral("pb_ver"))), s(core::FileVersionText()));
        EXPECT_EQ(s(counter(QStringLiteral("verzija"))), "2.6.8.1");
        for (const QString& database : {schema::kTemplateDatabase, kFirmYear}) {
            const QStringList diffs = differences(database, kFreshYear);
            EXPECT_TRUE(diffs.isEmpty()) << s(database) << " differs from the fresh schema:\n  "
                                         << s(diffs.join(QStringLiteral("\n  ")));
        }
    };

    prepare();
    int n = 0;
    {
        schema::SchemaProbe probe(mysql);
        schema::StepScript script(probe, 2681, edition::Policy(Edition::ProgramBudget));
        schema::BuildProgramBudgetIntroduction(script);
        mysql.commit();
        n = static_cast<int>(script.statements().size());
    }
    ASSERT_GT(n, 40);
    // Killed before: a statement of the template, one of the firm-year
    // database, the counter's columns, their values, the commit.
    for (const int k : {3, n / 2 + 5, n - 3, n - 2, n - 1}) {
        SCOPED_TRACE(testing::Message() << "killed before statement " << k << " of " << n);
        if (k != 3)
            prepare();
        testutil::ChildProcess child;
        child.start(QStringLiteral(BRENVIK_WORKSTATION_CHILD), {QStringLiteral("introduction"), QString::number(k)});
        child.finish();
        ASSERT_TRUE(child.killed());
        prompter.reset();
        EXPECT_NO_THROW(EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::ProgramBudget))));
        expectCurrent();
    }

    // An older program was killed between the additions of its four counter
    // columns, which it added one by one: only pb_ver1 is there.
    prepare();
    admin.exec(QStringLiteral("alter table konfiguracija.opcije add column pb_ver1 int(11)"));
    prompter.reset();
    EXPECT_NO_THROW(EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::ProgramBudget))));
    expectCurrent();
}

std::string historyName(const ::testing::TestParamInfo<History>& info)
{
    return "v" + std::to_string(info.param.version) + (info.param.pbCounter ? "" : "_noPbCounter")
        + (info.param.standardFirst ? "_standardFirst" : "");
}

INSTANTIATE_TEST_SUITE_P(OlderVersions, SchemaHistoryTest,
                         ::testing::Values(History{2544, true, false}, History{2544, false, true},
                                           History{2600, true, false}, History{2681, false, false},
                                           History{2750, true, false}),
                         historyName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
