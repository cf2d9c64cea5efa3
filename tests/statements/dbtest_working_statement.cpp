// The working budget-execution statement: which column and line an
// appropriation, a posting and an indirect user's statement reach in the
// printed statement and in the workbook, in whole thousands, and that a run
// leaves exactly one working statement.

#include "statements/WorkingStatement.h"

#include "platform/core/Cp1250.h"
#include "platform/db/SqlLiteral.h"
#include "statements/StatementLayouts.h"
#include "testutil/TestPaths.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// The year database that holds the template, the ledgers, the appropriations and the statements.
// Queries sent over `admin` qualify their tables with this name or go through `exec`, which
// selects it first.
constexpr auto kYear = "Kor1God2016";

// Each test seeds the databases over `admin`, adjusts `request`, calls `build` and reads the
// result back with `line`. Amounts are kept in the order kolona4 to kolona11, so index 0 is column
// 4 and index 2 is column 6. In the expected values column 5 is the sum of columns 6 to 10, and
// column 11 stays outside that sum.
class WorkingStatement : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::connectAdmin(admin);
        dbs.create(QString::fromLatin1(kYear), u"godina.sql"_s);
        dbs.create(u"konfiguracija"_s, u"konfiguracija.sql"_s);
        // The program's connections name their database when they connect, so both databases have
        // to be created first.
        testutil::connectAsProgram(budzet, QString::fromLatin1(kYear));
        testutil::connectAsProgram(konfig, u"konfiguracija"_s);
        // A small form: a summary line, revenues and expenditures down to
        // synthetic accounts, and an account carried twice.
        const char* form[][2] = {
            {"5001", ""},       {"5002", "700000"}, {"5003", "710000"}, {"5004", "711000"}, {"5005", "711100"},
            {"5006", "711200"}, {"5007", "400000"}, {"5008", "410000"}, {"5009", "411000"}, {"5010", "411100"},
            {"5011", "411200"}, {"5012", "412000"}, {"5013", "412100"}, {"5014", "900000"}, {"5015", "900000"},
        };
        QStringList rows;
        // `%1` stands twice in the row, so the line's code becomes both its OznakaOP and part of
        // its name. The amounts start at 0, which makes a non-zero value read later the work of a
        // run unless a test changes the template itself.
        for (const auto& line : form)
            rows << u"('%1', '%2', 'Linija %1', NULL, 0, 0, 0, 0, 0, 0, 0, 0)"_s.arg(QString::fromLatin1(line[0]),
                                                                                     QString::fromLatin1(line[1]));
        // This is the template a run copies into the working statement. Its 15 rows are the 15
        // that later tests count, so a line added to the form changes those expectations too.
        exec(u"insert into obrazac5stavkeprazan (OznakaOP, Konto, Naziv, tekst, kolona4, kolona5, kolona6, "
             u"kolona7, kolona8, kolona9, kolona10, kolona11) values "_s
             + rows.join(u','));
        exec(u"insert into konta (konto, naziv) values ('7111', 'Porez'), ('7112', 'Porez 2'), ('4111', 'Plate'), "
             u"('4112', 'Plate 2'), ('4121', 'Doprinosi'), ('9000', 'Primanja')"_s);
        // The institution's code 54321 ties the seeds together: plan items and the indirect users'
        // headers carry it as DK, and postings carry it as `sifraDir` unless a test sets another
        // one. The seat and the tax number are read back from the working header.
        request.firm = {u"54321"_s, u"54321"_s, u"Beograd"_s, u"07654321"_s, u"8411"_s, u"100200300"_s,
                        u"840-1-11"_s};
        request.activeYear = 2016;
        // The closing day itself still counts: a posting of 30 September is in the statement, one
        // of 1 October is not.
        request.closing = QDate(2016, 9, 30);
        // The request keeps the address of the fixture's connection, not a connection of its own,
        // so `konfig` has to stay open for as long as `request` is used.
        request.konfig = &konfig;
    }

    // The year database is selected before each statement, so unqualified table names resolve
    // whatever ran on `admin` before. The `use` comes first, so `lastInsertId` afterwards still
    // belongs to the statement given.
    void exec(const QString& sql) { admin.exec(u"use "_s + QString::fromLatin1(kYear)), admin.exec(sql); }

    // Workbook builds need this call, as they end with `NoPlan` otherwise. It has to come before
    // `addPlanItem`, which stores the key kept in `plan` with each item.
    void addPlan()
    {
        admin.exec(u"insert into konfiguracija.sifarnici (Sifra, Naziv, Sifrarnik) values ('2016', 'Plan', "
                   u"'pb_period')"_s);
        plan = static_cast<qint64>(admin.lastInsertId());
        // An item without classification, program, activity or amounts: the plan exists and has an
        // item, but adds nothing to column 4 until a test calls `planAmount`.
        addPlanItem(u""_s, u""_s, u""_s);
    }

    /// An active item of the plan (as its chooser stores one) of the
    /// classification, program and activity given; its key.
    qint64 addPlanItem(const QString& fk, const QString& program, const QString& activity)
    {
        // The item hangs on the plan through RecGla and is written as active. PR is left empty
        // throughout, so no test here tells items apart by it.
        admin.exec(u"insert into konfiguracija.pb_sifarnik (DK, FK, Program, PA, PR, RecGla, blnAktivan) values "
                   u"('54321', "_s
                   + QStringList{db::sql::text(fk), db::sql::text(program), db::sql::text(activity), u"''"_s,
                                 db::sql::integer(plan), u"1"_s}
                         .join(u", "_s)
                   + u')');
        return static_cast<qint64>(admin.lastInsertId());
    }

    /// The plan's amount (thousands) of `account` (four digits) under `item`.
    void planAmount(qint64 item, const QString& account, double amount)
    {
        admin.exec(u"insert into konfiguracija.pb_aproprijacijeplan (RecGla, EK, strGodina1) values ("_s
                   + db::sql::integer(item) + u", "_s + db::sql::text(account) + u", "_s + db::sql::number(amount)
                   + u')');
    }

    /// A posting line of either ledger with its classification.
    struct Posting {
        // "Pomocna" is the subsidiary ledger and "Glavna" the general one. Outputs differ in which
        // of the two they read, and the default suits those that read just the subsidiary one.
        QString book = u"Pomocna"_s;
        QString account;
        double debit = 0, credit = 0;
        // Source 01 with sub-code 01 is the Republic and lands in column 6.
        QString source = u"01"_s, subCode = u"01"_s;
        QString fk = u"160"_s;
        QString evidence;
        QString directUser = u"54321"_s; ///< `sifraDir`: the institution's own by default
        // An account beginning with 49 here marks an ordinary line as belonging to a transfer,
        // even though its own account does not begin with 49.
        QString konto4;
        // Lies before the fixture's closing date, so a posting counts unless a test moves it.
        QString date = u"2016-05-10"_s;
        QString program, activity, project;
    };

    // Writes one journal header with a single line under it. The date is stored on the header
    // alone, while the ledger's name is stored on both, so the two always agree for postings made
    // here.
    void post(const Posting& p)
    {
        exec(u"insert into finglava (VrstaKnjige, Datum, Opis) values ("_s + db::sql::text(p.book) + u", "_s
             + db::sql::text(p.date) + u", 'Nalog')"_s);
        // The header's key has to be fetched before the line is inserted, because that insert
        // would replace the last key on the same connection.
        const QString journal = db::sql::integer(static_cast<qint64>(admin.lastInsertId()));
        exec(u"insert into finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, IzF, PIF, FK, "
             u"strEvidRacSifra, sifraDir, konto4, strProgram_Sifra, PASifra, SP) values ("_s
             + QStringList{journal, db::sql::text(p.book), db::sql::text(p.account), db::sql::number(p.debit),
                           db::sql::number(p.credit), db::sql::text(p.source), db::sql::text(p.subCode),
                           db::sql::text(p.fk), db::sql::text(p.evidence), db::sql::text(p.directUser),
                           db::sql::text(p.konto4), db::sql::text(p.program), db::sql::text(p.activity),
                           db::sql::text(p.project)}
                   .join(u',')
             + u')');
    }

    /// A subsidiary-ledger posting of `date` on `account` from source
    /// `source` with sub-code `subCode`.
    void post(const QString& account, double debit, double credit, const QString& source, const QString& subCode,
              const QString& date = u"2016-05-10"_s, const QString& fk = u"160"_s)
    {
        // What the parameters do not cover keeps the defaults of `Posting`: subsidiary ledger, the
        // institution's own code as direct user, and no program, activity, project or evidence
        // account.
        Posting p;
        p.account = account;
        p.debit = debit;
        p.credit = credit;
        p.source = source;
        p.subCode = subCode;
        p.date = date;
        p.fk = fk;
        post(p);
    }

    // Runs over the program's connection with `request` as it stands at the call, so a test
    // changes the next run by changing `request`. Each run replaces the working statement, so its
    // lines must be read before the next build.
    statements::BuildResult build(const statements::StatementVariant& variant)
    {
        return statements::BuildWorkingStatement(budzet, request, variant);
    }

    /// The working statement's amounts of the line `code`, in the order
    /// kolona4 to kolona11.
    std::vector<double> line(const QString& code)
    {
        // The working statement is the one whose header has no DK. Indirect users' statements
        // carry the direct user's code there and may hold the same line code, so without this
        // condition their rows would be read as well.
        const db::ResultSet r = admin.query(
            u"select s.kolona4, s.kolona5, s.kolona6, s.kolona7, s.kolona8, s.kolona9, s.kolona10, s.kolona11 "
            u"from "_s
            + QString::fromLatin1(kYear) + u".obrazac5stavke s join "_s + QString::fromLatin1(kYear)
            + u".obrazac5gla g on g.Record = s.RecGla where g.DK is null and s.OznakaOP = "_s + db::sql::text(code));
        // With no matching row, or with two, the result stays empty and a comparison with eight
        // amounts fails. A line missing from the statement or left over from an earlier one
        // therefore shows up here too.
        std::vector<double> out;
        if (r.rows.size() == 1)
            for (const QVariant& v : r.rows[0])
                out.push_back(v.toDouble());
        return out;
    }

    testutil::ScratchDatabases dbs; // dropped after the connections below end
    db::Connection admin;
    db::Connection budzet;
    db::Connection konfig;
    statements::StatementRequest request;
    // Key of the plan's row in `sifarnici`; 0 until `addPlan` has run.
    qint64 plan = 0;
};

using Amounts = std::vector<double>;

// The other boxes stay at their defaults, so the classification alone narrows the plan.
statements::StatementFilters byClassification(const QString& code)
{
    statements::StatementFilters filters;
    filters.classification = code;
    return filters;
}

// Each case is a single posting, built once as the printed statement and once as the workbook. The
// two differ for source 15, which goes to column 10 in print and to column 9 in the workbook.
TEST_F(WorkingStatement, PostingsReachTheColumnOfTheirSourceInWholeThousands)
{
    // Without a plan the workbook half of each case would stop at `NoPlan`.
    addPlan();
    struct Case {
        const char* what;
        const char* account;
        double debit, credit;
        const char* source;
        const char* subCode;
        const char* code;  // the synthetic line
        Amounts printed;   // kolona4 .. kolona11 of the line
        Amounts workbook;
    };
    const Case cases[] = {
        {"revenue credit, Republic", "711111", 0, 2500000, "01", "01", "5005",
         {0, 2500, 2500, 0, 0, 0, 0, 0}, {0, 2500, 2500, 0, 0, 0, 0, 0}},
        {"revenue credit, province", "711111", 0, 4500000, "01", "02", "5005",
         {0, 4500, 0, 4500, 0, 0, 0, 0}, {0, 4500, 0, 4500, 0, 0, 0, 0}},
        {"sub-code 00 is the Republic", "411111", 1000000, 0, "01", "00", "5010",
         {0, 1000, 1000, 0, 0, 0, 0, 0}, {0, 1000, 1000, 0, 0, 0, 0, 0}},
        {"municipality", "411111", 1000000, 0, "01", "03", "5010",
         {0, 1000, 0, 0, 1000, 0, 0, 0}, {0, 1000, 0, 0, 1000, 0, 0, 0}},
        {"source 1 without sub-code", "411111", 1000000, 0, "01", "", "5010",
         {0, 1000, 0, 0, 0, 0, 1000, 0}, {0, 1000, 0, 0, 0, 0, 1000, 0}},
        {"source 1, unknown sub-code", "411111", 1000000, 0, "01", "04", "5010",
         {0, 1000, 0, 0, 0, 0, 1000, 0}, {0, 1000, 0, 0, 0, 0, 1000, 0}},
        {"donation", "411111", 2000000, 0, "07", "", "5010",
         {0, 2000, 0, 0, 0, 2000, 0, 0}, {0, 2000, 0, 0, 0, 2000, 0, 0}},
        {"source 15", "411111", 3000000, 0, "15", "", "5010",
         {0, 3000, 0, 0, 0, 0, 3000, 0}, {0, 3000, 0, 0, 0, 3000, 0, 0}},
        {"half a thousand goes to the even one", "411111", 2500, 0, "01", "01", "5010",
         {0, 2, 2, 0, 0, 0, 0, 0}, {0, 2, 2, 0, 0, 0, 0, 0}},
        {"transfer of a revenue account keeps its sign", "497111", 0, 2000000, "01", "01", "5005",
         {0, -2000, -2000, 0, 0, 0, 0, 0}, {0, -2000, -2000, 0, 0, 0, 0, 0}},
        {"a posting after the closing date is left out", "411111", 1000000, 0, "01", "01", "5010",
         {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both ledger tables are emptied so that the case's posting is the only one in its
        // statement.
        exec(u"delete from finstavke"_s);
        exec(u"delete from finglava"_s);
        // The case is recognised by the opening words of its label. If they are reworded here or
        // in the table, the posting gets the closing date and is counted.
        const bool late = QByteArray(c.what).startsWith("a posting after");
        // The ordinary cases are posted on the closing date itself, so they also hold the limit as
        // inclusive; the late one falls on the day after it.
        post(QString::fromLatin1(c.account), c.debit, c.credit, QString::fromLatin1(c.source),
             QString::fromLatin1(c.subCode), late ? u"2016-10-01"_s : u"2016-09-30"_s);
        ASSERT_EQ(build(statements::kPrintedStatement).outcome, statements::BuildOutcome::Built);
        EXPECT_EQ(line(QString::fromLatin1(c.code)), c.printed) << "printed";
        ASSERT_EQ(build(statements::kStatementWorkbook).outcome, statements::BuildOutcome::Built);
        EXPECT_EQ(line(QString::fromLatin1(c.code)), c.workbook) << "workbook";
    }
}

// A synthetic line's amounts are added into its group, category and class, column by column. Where
// two lines carry the same account, the first takes the amount and the second stays at 0, so
// nothing is counted twice.
TEST_F(WorkingStatement, ExecutionRollsUpToGroupsCategoriesAndClassesOnlyOnTheFirstLineOfAnAccount)
{
    post(u"711111"_s, 0, 3000000, u"01"_s, u"01"_s);
    post(u"711211"_s, 0, 1000000, u"01"_s, u"02"_s);
    post(u"411111"_s, 5000000, 0, u"01"_s, u"01"_s);
    // Source 07 goes to column 9, so category 410000 keeps 5000 in column 6 beside 2000 in column
    // 9 and shows 7000 in column 5.
    post(u"412111"_s, 2000000, 0, u"07"_s, u""_s);
    // Chart row 9000 leads straight to account 900000, which the form has on both 5014 and 5015.
    post(u"900011"_s, 0, 6000000, u"01"_s, u"01"_s);
    build(statements::kPrintedStatement);
    EXPECT_EQ(line(u"5004"_s), (Amounts{0, 4000, 3000, 1000, 0, 0, 0, 0})) << "group 711000";
    EXPECT_EQ(line(u"5003"_s), (Amounts{0, 4000, 3000, 1000, 0, 0, 0, 0})) << "category 710000";
    EXPECT_EQ(line(u"5002"_s), (Amounts{0, 4000, 3000, 1000, 0, 0, 0, 0})) << "class 700000";
    EXPECT_EQ(line(u"5008"_s), (Amounts{0, 7000, 5000, 0, 0, 2000, 0, 0})) << "category 410000";
    EXPECT_EQ(line(u"5007"_s), (Amounts{0, 7000, 5000, 0, 0, 2000, 0, 0})) << "class 400000";
    EXPECT_EQ(line(u"5014"_s), (Amounts{0, 6000, 6000, 0, 0, 0, 0, 0})) << "first 900000";
    EXPECT_EQ(line(u"5015"_s), (Amounts{0, 0, 0, 0, 0, 0, 0, 0})) << "second 900000";
    EXPECT_EQ(line(u"5001"_s), (Amounts{0, 0, 0, 0, 0, 0, 0, 0})) << "summary line";
}

// Column 4 of the printed statement comes from the appropriations (source
// 01, each row rounded to the thousand); that of the program-budget
// workbook from its plan alone, rolled up from the plan's accounts: the
// appropriations typed for the same budget take no part in it. A box left
// empty narrows the plan's items no more than it narrows the ledger.
TEST_F(WorkingStatement, ColumnFourTakesTheAppropriationsOrTheProgramBudgetsPlanNeverBoth)
{
    addPlan();
    exec(u"insert into aproprijacije (Konto, FK, I1TA, I2TA, i13TA) values ('411', '160', 1500, 0, NULL), "
         u"('411', '160', 2500, 1000, NULL), ('412', '130', 4000, 0, 500)"_s);
    // Two activities of a program, each with its classification.
    const qint64 first = addPlanItem(u"160"_s, u"0101"_s, u"0001"_s);
    const qint64 second = addPlanItem(u"130"_s, u"0101"_s, u"0002"_s);
    // Over the whole plan 4111 gets 7 + 2 = 9 and 4121 gets 3, so category 410000 and class 400000
    // show 12. The appropriations give 8 there, which tells the two origins apart.
    planAmount(first, u"4111"_s, 7);
    planAmount(second, u"4111"_s, 2);
    planAmount(second, u"4121"_s, 3);

    build(statements::kPrintedStatement);
    EXPECT_EQ(line(u"5009"_s)[0], 4.0) << "1 500 and 2 500 give 2 each";
    EXPECT_EQ(line(u"5012"_s)[0], 4.0);
    EXPECT_EQ(line(u"5010"_s)[0], 0.0) << "no plan in the printed statement";
    EXPECT_EQ(line(u"5008"_s)[0], 8.0);
    EXPECT_EQ(line(u"5007"_s)[0], 8.0);

    // Sets the classification and the activity together; an item has to match both to be counted.
    const auto boxes = [](const QString& classification, const QString& activity) {
        statements::StatementFilters f = byClassification(classification);
        f.activity = activity;
        return f;
    };
    struct Case {
        const char* what;
        statements::StatementFilters filters;
        double group411, group412, synthetic4111, synthetic4121, category41, class4;
    };
    // Classification 160 leaves the first item with 7. Classification 130 with activity 0002
    // leaves the second with 2 + 3 = 5. 160 with 0002 fits neither item and gives 0. The quoted
    // code matches no item either; spliced into the SQL as text it would turn the condition into
    // one that is always true.
    const Case cases[] = {
        {"no box: the whole plan, an account of two items summed", {}, 9, 3, 9, 3, 12, 12},
        {"the classification box narrows the plan's items", byClassification(u"160"_s), 7, 0, 7, 0, 7, 7},
        {"and the activity box", boxes(u"130"_s, u"0002"_s), 2, 3, 2, 3, 5, 5},
        {"an activity of another classification", boxes(u"160"_s, u"0002"_s), 0, 0, 0, 0, 0, 0},
        {"a code with a quote is a value, not SQL", byClassification(u"1' or '1'='1"_s), 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole filter set is replaced, so no box of the previous case carries over.
        request.filters = c.filters;
        ASSERT_EQ(build(statements::kStatementWorkbook).outcome, statements::BuildOutcome::Built);
        EXPECT_EQ(line(u"5009"_s)[0], c.group411);
        EXPECT_EQ(line(u"5012"_s)[0], c.group412);
        EXPECT_EQ(line(u"5010"_s)[0], c.synthetic4111);
        EXPECT_EQ(line(u"5013"_s)[0], c.synthetic4121);
        EXPECT_EQ(line(u"5008"_s)[0], c.category41);
        EXPECT_EQ(line(u"5007"_s)[0], c.class4);
    }

    // A withdrawn item is shown nowhere.
    admin.exec(u"update konfiguracija.pb_sifarnik set blnAktivan = 0 where Record = "_s + db::sql::integer(second));
    // The last case left a classification that matches nothing. With the boxes empty again and the
    // second item inactive, its 2 and 3 drop out and 7 of the 12 remain.
    request.filters = {};
    build(statements::kStatementWorkbook);
    EXPECT_EQ(line(u"5007"_s)[0], 7.0);
}

// The two postings differ only in amount and functional class. The printed statement ignores the
// box and shows 1000 + 2000 = 3000; the workbook keeps the 1000 of class 160.
TEST_F(WorkingStatement, TheLedgerFiltersNarrowOnlyTheWorkbook)
{
    addPlan();
    post(u"411111"_s, 1000000, 0, u"01"_s, u"01"_s, u"2016-05-10"_s, u"160"_s);
    post(u"411111"_s, 2000000, 0, u"01"_s, u"01"_s, u"2016-05-10"_s, u"130"_s);
    request.filters.functionalClass = u"160"_s;
    build(statements::kPrintedStatement);
    EXPECT_EQ(line(u"5010"_s)[2], 3000.0);
    build(statements::kStatementWorkbook);
    EXPECT_EQ(line(u"5010"_s)[2], 1000.0);
    // A value with quotes and a bracket has to be compared as a plain code. No posting carries it,
    // so the workbook shows 0 and not the 3000 an always-true condition would let through.
    request.filters.functionalClass = u"160') or ('1'='1"_s;
    build(statements::kStatementWorkbook);
    EXPECT_EQ(line(u"5010"_s)[2], 0.0);
}

TEST_F(WorkingStatement, IndirectUsersAddTheStatementsOfTheClosingDatesPeriod)
{
    // Periods 1 and 2 of an indirect user, and an earlier working statement
    // left twice (with its rows) that a run replaces.
    for (int period : {1, 2}) {
        // A header with DK set is an indirect user's statement for one quarter. Builds read it but
        // must not delete it.
        exec(u"insert into obrazac5gla (IK, DK, period) values ('00001', '54321', "_s + db::sql::integer(period)
             + u')');
        const QString header = db::sql::integer(static_cast<qint64>(admin.lastInsertId()));
        // The 99 in columns 4 and 6 must not appear in these two outputs. kolona5 is not stored,
        // so the total in the expected values has to come from the run. Column 7 grows with the
        // period to show which periods were added.
        exec(u"insert into obrazac5stavke (OznakaOP, Konto, kolona4, kolona6, kolona7, kolona8, kolona9, kolona10, "
             u"kolona11, RecGla) values ('5010', '411100', 99, 99, "_s
             + db::sql::integer(10 * period) + u", 1, 2, 3, 5, "_s + header + u')');
    }
    for (int i = 0; i < 2; ++i) {
        // These headers have no DK, so each counts as a working statement. Their 777 in column 6
        // would show if a run added to them, and a header that survived would give `line` two
        // rows.
        exec(u"insert into obrazac5gla (IK, period) values ('54321', 1)"_s);
        exec(u"insert into obrazac5stavke (OznakaOP, Konto, kolona6, RecGla) values ('5010', '411100', 777, "_s
             + db::sql::integer(static_cast<qint64>(admin.lastInsertId())) + u')');
    }
    addPlan();
    struct Case {
        QDate closing;
        int period;
        Amounts printed, workbook; // line 5010
    };
    // On 1 April the printed statement adds periods 1 and 2: 10 + 20 = 30 in column 7 and 42 in
    // column 5. The workbook takes period 2 alone: 20 + 1 + 2 + 3 = 26, and unlike the printed one
    // it fills column 11. On 31 December it looks for period 4, finds none and shows 0, while the
    // printed one still has the first two.
    const Case cases[] = {
        {QDate(2016, 3, 31), 1, {0, 16, 0, 10, 1, 2, 3, 0}, {0, 16, 0, 10, 1, 2, 3, 5}},
        {QDate(2016, 4, 1), 2, {0, 42, 0, 30, 2, 4, 6, 0}, {0, 26, 0, 20, 1, 2, 3, 5}},
        {QDate(2016, 12, 31), 4, {0, 42, 0, 30, 2, 4, 6, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {QDate(2017, 1, 5), 0, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closing.toString(Qt::ISODate).toStdString());
        // The period is the quarter of the closing date within the active year: 31 March is 1 and
        // 1 April is 2. A date in the following year gives 0, and then no indirect user's
        // statement is added.
        EXPECT_EQ(statements::ReportingPeriod(c.closing, 2016), c.period);
        request.closing = c.closing;
        build(statements::kPrintedStatement);
        EXPECT_EQ(line(u"5010"_s), c.printed) << "printed";
        // The workbook run replaces the printed one just read, so the header kept here must be
        // that of the sole working statement found below.
        const qint64 header = build(statements::kStatementWorkbook).header;
        EXPECT_EQ(line(u"5010"_s), c.workbook) << "workbook";

        const db::ResultSet working = admin.query(
            u"select Record, IK, od, do, period, Sediste, PIB from "_s + QString::fromLatin1(kYear)
            + u".obrazac5gla where DK is null"_s);
        ASSERT_EQ(working.rows.size(), 1u);
        EXPECT_EQ(working.rows[0][0].toLongLong(), header);
        EXPECT_EQ(working.rows[0][1].toString(), u"54321"_s);
        // The statement runs from the first day of the active year to the closing date.
        EXPECT_EQ(working.rows[0][2].toDate(), QDate(2016, 1, 1));
        EXPECT_EQ(working.rows[0][3].toDate(), c.closing);
        // The working header has period 1 for each closing date here, even for one in the fourth
        // quarter, so this field cannot be used to learn the reporting period.
        EXPECT_EQ(working.rows[0][4].toInt(), 1);
        EXPECT_EQ(working.rows[0][5].toString(), u"Beograd"_s);
        EXPECT_EQ(working.rows[0][6].toString(), u"100200300"_s);
        // Deleting an old header without its lines would leave rows pointing nowhere; such rows
        // are invisible to `line`, hence the separate count.
        EXPECT_EQ(admin.scalar(u"select count(*) from "_s + QString::fromLatin1(kYear)
                               + u".obrazac5stavke where RecGla not in (select Record from "_s
                               + QString::fromLatin1(kYear) + u".obrazac5gla) or RecGla is null"_s)
                      .toInt(),
                  0)
            << "no row of an earlier working statement is left";
        // Every template line is present once more, including those without an amount.
        EXPECT_EQ(admin.scalar(u"select count(*) from "_s + QString::fromLatin1(kYear)
                               + u".obrazac5stavke where RecGla = "_s + db::sql::integer(header))
                      .toInt(),
                  15);
    }
    // A run clears working statements by their missing DK, so the two seeded headers outlive all
    // eight builds.
    EXPECT_EQ(admin.scalar(u"select count(*) from "_s + QString::fromLatin1(kYear)
                           + u".obrazac5gla where DK is not null"_s)
                  .toInt(),
              2)
        << "the indirect users' statements stay";
}

// `addPlan` is left out on purpose. The run still writes a header and the form's lines, and
// returns the header's key along with `NoPlan`.
TEST_F(WorkingStatement, TheWorkbookWithoutAPlanLeavesTheEmptyFormAndStops)
{
    post(u"411111"_s, 1000000, 0, u"01"_s, u"01"_s);
    exec(u"insert into aproprijacije (Konto, FK, I1TA) values ('411', '160', 5000)"_s);
    const statements::BuildResult result = build(statements::kStatementWorkbook);
    EXPECT_EQ(result.outcome, statements::BuildOutcome::NoPlan);
    EXPECT_EQ(line(u"5010"_s), (Amounts{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(line(u"5009"_s), (Amounts{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(admin.scalar(u"select count(*) from "_s + QString::fromLatin1(kYear)
                           + u".obrazac5stavke where RecGla = "_s + db::sql::integer(result.header))
                  .toInt(),
              15);
    EXPECT_EQ(build(statements::kPrintedStatement).outcome, statements::BuildOutcome::Built)
        << "the printed statement asks for no plan";
    EXPECT_EQ(line(u"5010"_s)[2], 1000.0);
}

TEST_F(WorkingStatement, TheResultLinesAreTheReportsAlwaysAndTheWorkbooksOnlyBefore2007)
{
    addPlan();
    // The template's own amount on the summary line stands in for the revenue total. The 7 is what
    // a run should carry to a result line, so no postings are needed.
    exec(u"update obrazac5stavkeprazan set kolona6 = 7 where OznakaOP = '5001'"_s);
    exec(u"insert into obrazac5stavkeprazan (OznakaOP, Konto, kolona4, kolona5, kolona6, kolona7, kolona8, kolona9, "
         u"kolona10) values ('5403', '', 0, 0, 0, 0, 0, 0, 0), ('5404', '', 0, 0, 0, 0, 0, 0, 0)"_s);
    struct Case {
        const char* what;
        const statements::StatementVariant* variant;
        int year;
        double line5403, line5404; // kolona6
    };
    // The printed statement puts the 7 on 5404 even for 2016. The workbook puts it on 5403 for
    // 2006 and writes neither line from 2007 on, so 2006 and 2007 are the two sides of the limit.
    const Case cases[] = {
        {"printed, revenues on 5404", &statements::kPrintedStatement, 2016, 0, 7},
        {"workbook of 2006, revenues on 5403", &statements::kStatementWorkbook, 2006, 7, 0},
        {"workbook of 2007 leaves them to its template", &statements::kStatementWorkbook, 2007, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The active year alone changes between cases; the closing date stays in 2016, which does
        // no harm because there are no postings to pick out.
        request.activeYear = c.year;
        ASSERT_EQ(build(*c.variant).outcome, statements::BuildOutcome::Built);
        EXPECT_EQ(line(u"5403"_s)[2], c.line5403);
        EXPECT_EQ(line(u"5404"_s)[2], c.line5404);
    }
}

TEST_F(WorkingStatement, TwoWorkstationsBuildingAtOnceLeaveOneWholeStatement)
{
    // Header and rows replaced by each run as one unit: a run written in
    // parts would leave a second header or rows of a lost one.
    post(u"411111"_s, 1000000, 0, u"01"_s, u"01"_s);
    // Both threads may count a failure at the same time, so the counter has to be atomic.
    std::atomic<int> failures = 0;
    auto workstation = [&] {
        try {
            // Each thread opens a connection of its own, as two workstations would, so the two
            // runs are separate sessions on the server.
            db::Connection own;
            testutil::connectAsProgram(own, QString::fromLatin1(kYear));
            // Eight runs in each thread give the two many chances to overlap; a single pair could
            // easily run one after the other.
            for (int run = 0; run < 8; ++run)
                statements::BuildWorkingStatement(own, request, statements::kPrintedStatement);
        } catch (...) {
            // An exception leaving a thread's function would end the whole test program, so it is
            // counted here and checked after the joins.
            ++failures;
        }
    };
    std::thread first(workstation);
    std::thread second(workstation);
    // Both threads have to finish before the counts are read; otherwise a run in progress could
    // still change them.
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
    const QString year = QString::fromLatin1(kYear);
    EXPECT_EQ(admin.scalar(u"select count(*) from "_s + year + u".obrazac5gla where DK is null"_s).toInt(), 1);
    // The count is not limited to one header, so rows of a statement whose header was lost would
    // raise it above 15.
    EXPECT_EQ(admin.scalar(u"select count(*) from "_s + year + u".obrazac5stavke"_s).toInt(), 15);
    EXPECT_EQ(line(u"5010"_s)[2], 1000.0);
}

/// The outputs whose computations differ, in the order of the tables below.
struct NamedVariant {
    const char* name;
    const statements::StatementVariant* variant;
};
// The tables in the tests below are matched to this list by position. A variant inserted or moved
// here needs its value inserted or moved in each of them.
const NamedVariant kVariants[] = {
    {"printed", &statements::kPrintedStatement},
    {"workbook", &statements::kStatementWorkbook},
    {"printed after consolidation", &statements::kPrintedAfterConsolidation},
    {"workbook after consolidation", &statements::kWorkbookAfterConsolidation},
    {"printed from both ledgers", &statements::kPrintedFromBothLedgers},
    {"workbook from both ledgers", &statements::kWorkbookFromBothLedgers},
    {"general ledger", &statements::kPrintedFromGeneralLedger},
    {"json", &statements::kJsonStatement},
    {"standard workbook", &statements::kStandardWorkbook},
    {"standard workbook from both ledgers", &statements::kStandardWorkbookFromBothLedgers},
};
// Sizes the expectation tables. A longer list here still compiles with the old tables, because
// missing array elements are set to zero, so a new variant would be checked against 0 until its
// values are added.
constexpr int kVariantCount = static_cast<int>(std::size(kVariants));

/// A line's amounts when `amount` reached `column` (6 to 11; 0 for none).
Amounts reached(int column, double amount)
{
    Amounts out(8, 0.0);
    if (column == 0)
        return out;
    // Column 4 is index 0, so column 9 is index 5.
    out[static_cast<size_t>(column - 4)] = amount;
    // Column 11 is not part of the total: `reached(9, 1000)` has 1000 in columns 5 and 9, while
    // `reached(11, 1000)` has it in column 11 alone.
    if (column <= 10)
        out[1] = amount;
    return out;
}

// One posting at a time is run through all ten outputs, and the table gives the column it reaches
// in each, with 0 for an output that leaves it out.
TEST_F(WorkingStatement, EachOutputTakesItsLedgersAndSourceColumns)
{
    addPlan();
    struct Case {
        const char* what;
        Posting posting;
        const char* code;
        int columns[kVariantCount]; // in the order of kVariants
    };
    // A subsidiary-ledger posting of 1 000 000, which is 1000 in the statement's thousands;
    // `general`, `transfer` and `withKonto4` start from it and change what sets them apart.
    auto sub = [](const char* account, const char* source, const char* subCode) {
        Posting p;
        p.account = QString::fromLatin1(account);
        p.debit = 1000000;
        p.source = QString::fromLatin1(source);
        p.subCode = QString::fromLatin1(subCode);
        return p;
    };
    auto general = [&](const char* source, const char* subCode) {
        Posting p = sub("411111", source, subCode);
        p.book = u"Glavna"_s;
        return p;
    };
    // 494111 is placed by the digits after 49, so it reaches the same line as 411111. The direct
    // user decides whether the outputs after consolidation count it.
    auto transfer = [&](const char* directUser) {
        Posting p = sub("494111", "01", "01");
        p.directUser = QString::fromLatin1(directUser);
        return p;
    };
    // Turns the transfer into an ordinary posting that names the transfer account in konto4. The
    // expected columns equal those of `transfer`, so either mark is enough for the consolidated
    // outputs to leave out the institution's own line.
    auto withKonto4 = [&](const char* directUser) {
        Posting p = transfer(directUser);
        p.account = u"411111"_s;
        p.konto4 = u"491111"_s;
        return p;
    };
    //                                    prn wb cP cW bP bW gl json std stdB
    const Case cases[] = {
        {"source 15", sub("411111", "15", ""), "5010", {10, 9, 10, 10, 10, 10, 0, 10, 10, 10}},
        {"source 7", sub("411111", "07", ""), "5010", {9, 9, 9, 9, 9, 9, 0, 11, 9, 9}},
        {"source 56", sub("411111", "56", ""), "5010", {10, 10, 10, 10, 10, 10, 0, 10, 10, 10}},
        {"source 1 without sub-code", sub("411111", "01", ""), "5010", {10, 10, 10, 10, 10, 10, 0, 11, 10, 10}},
        {"province", sub("411111", "01", "02"), "5010", {7, 7, 7, 7, 7, 7, 0, 7, 7, 7}},
        {"general ledger, Republic", general("01", "01"), "5010", {0, 0, 0, 0, 10, 10, 6, 0, 0, 10}},
        {"general ledger, source 15", general("15", ""), "5010", {0, 0, 0, 0, 10, 10, 10, 0, 0, 10}},
        {"own transfer to an indirect user", transfer("54321"), "5010", {6, 6, 0, 0, 6, 6, 0, 6, 6, 6}},
        {"transfer posted under another direct user", transfer("11111"), "5010",
         {6, 6, 6, 6, 6, 6, 0, 6, 6, 6}},
        {"own line carrying a transfer account", withKonto4("54321"), "5010", {6, 6, 0, 0, 6, 6, 0, 6, 6, 6}},
        {"another's line carrying a transfer account", withKonto4("11111"), "5010",
         {6, 6, 6, 6, 6, 6, 0, 6, 6, 6}},
    };
    // The ledger is filled once per case and read by all ten builds, which is sound because a
    // build replaces the working statement and leaves the postings alone.
    for (const Case& c : cases) {
        exec(u"delete from finstavke"_s);
        exec(u"delete from finglava"_s);
        post(c.posting);
        for (int v = 0; v < kVariantCount; ++v) {
            SCOPED_TRACE(std::string(c.what) + ", " + kVariants[v].name);
            ASSERT_EQ(build(*kVariants[v].variant).outcome, statements::BuildOutcome::Built);
            EXPECT_EQ(line(QString::fromLatin1(c.code)), reached(c.columns[v], 1000));
        }
    }
}

// Rounding comes after summing within a group of account, source and sub-code, while ordinary
// lines, transfers and the two ledgers form separate groups that are rounded apart.
TEST_F(WorkingStatement, EachOutputSumsTheLedgerPerAccountSourceAndSubCodeBeforeRounding)
{
    addPlan();
    // A second chart row of 4112: its lines count once per chart row, as
    // the chart joined to the lines gave them.
    exec(u"insert into konta (konto, naziv) values ('4112', 'Plate 2, drugi red')"_s);
    auto line411 = [](const char* account, double debit, const char* source, const char* subCode) {
        Posting p;
        p.account = QString::fromLatin1(account);
        p.debit = debit;
        p.source = QString::fromLatin1(source);
        p.subCode = QString::fromLatin1(subCode);
        return p;
    };
    std::vector<Posting> ledger = {
        // 1 500 and 1 000 of one group: 2 500, two thousand (apart: 2 + 1).
        line411("411111", 1500, "01", "01"), line411("411111", 1000, "01", "01"),
        // 2 500 on 4112 from source 7, counted twice: 5 thousand.
        line411("411211", 2500, "07", ""),
        // A transfer of 500 to the same key: its own group, 0 (with the
        // ordinary lines it would make 3).
        line411("494111", 500, "01", "01"),
        // 2 500 in the general ledger: its own group too.
        line411("411111", 2500, "01", "01"),
        // After the closing date: nowhere.
        line411("411111", 9000000, "01", "01"),
    };
    // The three changes go by position in the list above: the transfer, the general-ledger line
    // and the late one. A posting inserted before them shifts these indexes.
    ledger[3].directUser = u"11111"_s;
    ledger[4].book = u"Glavna"_s;
    ledger[5].date = u"2016-10-01"_s;
    for (const Posting& p : ledger)
        post(p);
    const Amounts none(8, 0.0);
    // Column 6 is 2 from the group of 2 500 plus 0 from the transfer of 500. With the general
    // ledger beside it, another 2 500 gives 2 in column 10, so column 5 becomes 4. The output of
    // the general ledger alone gets its 2 in column 6 from that same line.
    const Amounts own = {0, 2, 2, 0, 0, 0, 0, 0}, withGeneral = {0, 4, 2, 0, 0, 0, 2, 0};
    // The chart's two rows make 2 500 into 5 000 before rounding, hence 5; rounded per chart row
    // it would be 2 + 2 = 4. The JSON output puts source 07 in column 11, outside the total of
    // column 5.
    const Amounts doubled = {0, 5, 0, 0, 0, 5, 0, 0}, doubledJson = {0, 0, 0, 0, 0, 0, 0, 5};
    struct Expected {
        Amounts line5010, line5011;
    };
    //                                      prn   wb    cP    cW    bP    bW    gl    json  std   stdB
    const Expected expected[kVariantCount] = {
        {own, doubled},         {own, doubled},         {own, doubled},     {own, doubled},
        {withGeneral, doubled}, {withGeneral, doubled}, {own, none},        {own, doubledJson},
        {own, doubled},         {withGeneral, doubled},
    };
    for (int v = 0; v < kVariantCount; ++v) {
        SCOPED_TRACE(kVariants[v].name);
        ASSERT_EQ(build(*kVariants[v].variant).outcome, statements::BuildOutcome::Built);
        EXPECT_EQ(line(u"5010"_s), expected[v].line5010);
        EXPECT_EQ(line(u"5011"_s), expected[v].line5011);
    }

    // The ledger read once for the program items: the groups of the
    // statements that joined the chart to every line, to the cent.
    exec(u"update finstavke set strProgram_Sifra = if(Dug = 1000, '0602', '0701'), PASifra = '0001', "
         u"Dug = Dug + 0.125"_s);
    // The update has split the two ordinary lines of 4111 between programs 0701 and 0602. With
    // 4112 and the transfer that leaves four groups; the general-ledger and the late line belong
    // to none.
    QStringList read;
    for (const statements::ProgramLedgerGroup& g : statements::ReadProgramLedger(budzet, request.closing))
        read << QStringList{g.transfers ? u"T"_s : u"O"_s, g.account, g.source, g.subCode, g.program, g.activity,
                            g.project, QString::number(g.amount, 'f', 3)}
                    .join(u'|');
    // The reference result, built by joining the chart to every ledger line. Transfers are matched
    // by digits 3 to 6 of the account and the others by digits 1 to 4, in one query each.
    QStringList lineByLine;
    for (const bool transfers : {false, true}) {
        const db::ResultSet rows = admin.query(
            u"select s.IzF, sum(s.Dug - s.Potrazivanje), concat(k.konto, '00'), s.PIF, s.strProgram_Sifra, "
            u"s.PASifra, s.SP from finglava g, finstavke s, konta k where g.Record = s.RecGla and "_s
            + (transfers ? u"s.SifraKonta like '49%' and (k.konto = substring(s.SifraKonta, 3, 4))"_s
                         : u"s.SifraKonta not like '49%' and (k.konto = substring(s.SifraKonta, 1, 4))"_s)
            + u" and g.Datum <= '2016-09-30' and s.VrstaKnjige = 'Pomocna' group by k.konto, s.IzF, s.PIF, "
              u"s.strProgram_Sifra, s.PASifra, s.SP"_s);
        for (const auto& row : rows.rows)
            lineByLine << QStringList{transfers ? u"T"_s : u"O"_s, row[2].toString(), row[0].toString(),
                                      row[3].toString(), row[4].toString(), row[5].toString(), row[6].toString(),
                                      QString::number(row[1].toDouble(), 'f', 3)}
                              .join(u'|');
    }
    // Neither side promises an order of its groups, so both lists are sorted before they are
    // compared.
    read.sort();
    lineByLine.sort();
    // Guards the comparison below, which two empty lists would also pass.
    EXPECT_EQ(read.size(), 4);
    EXPECT_EQ(read, lineByLine);
}

// An output may apply the boxes to ordinary lines, to transfers, to both or to neither, and
// separately for each ledger. The sums show which postings got through.
TEST_F(WorkingStatement, EachOutputNarrowsItsOwnLedgerPasses)
{
    addPlan();
    // Amounts that tell every posting apart in a sum: 1, 2, 4, 8 and 16
    // thousand.
    Posting chosen;
    // The one posting that meets both boxes set below; the other four miss both of them.
    chosen.account = u"411111"_s;
    chosen.debit = 1000000;
    chosen.evidence = u"EV1"_s;
    Posting otherClass = chosen;
    otherClass.debit = 2000000;
    otherClass.fk = u"130"_s;
    // The postings copied from this one inherit the empty evidence account along with class 130.
    otherClass.evidence.clear();
    Posting transfer = otherClass;
    transfer.account = u"494111"_s;
    transfer.debit = 4000000;
    // Another direct user keeps the transfer in the consolidated outputs, so its absence from a
    // sum can only come from the boxes.
    transfer.directUser = u"11111"_s;
    Posting general = otherClass;
    general.book = u"Glavna"_s;
    general.debit = 8000000;
    Posting generalTransfer = transfer;
    // Copied from `transfer`, so it keeps account 494111 and the other direct user and changes
    // ledger and amount.
    generalTransfer.book = u"Glavna"_s;
    generalTransfer.debit = 16000000;
    for (const Posting& p : {chosen, otherClass, transfer, general, generalTransfer})
        post(p);
    request.filters.functionalClass = u"160"_s;
    request.filters.evidenceAccount = u"EV1"_s;

    //                                     prn    wb  cP     cW  bP     bW   gl     json   std  stdB
    const double republic[kVariantCount] = {7000, 1000, 7000, 1000, 7000, 1000, 24000, 7000, 1000, 5000};
    // Column 10 holds the general ledger's share. 24000 is 8 + 16, both postings unfiltered; 16000
    // is the transfer alone, as the boxes removed the ordinary one. In column 6 the standard
    // workbook from both ledgers likewise shows 1 + 4 = 5 thousand: ordinary lines narrowed,
    // transfers not.
    const double others[kVariantCount] = {0, 0, 0, 0, 24000, 16000, 0, 0, 0, 16000};
    for (int v = 0; v < kVariantCount; ++v) {
        SCOPED_TRACE(kVariants[v].name);
        build(*kVariants[v].variant);
        EXPECT_EQ(line(u"5010"_s)[2], republic[v]) << "subsidiary ledger";
        EXPECT_EQ(line(u"5010"_s)[6], others[v]) << "general ledger beside it";
    }
}

// The amounts are chosen so that each way of summing gives a different result. Rounded row by row
// with the unclassified one they make 2 + 2 + 3 = 7, the two classified rows rounded apart make 4,
// and the same two summed first make 3.
TEST_F(WorkingStatement, EachOutputTakesItsAppropriations)
{
    addPlan();
    // Two classified appropriations of 1 500 each (one with 2 000 from
    // source 02) and one without a classification.
    exec(u"insert into aproprijacije (Konto, FK, I1TA, I2TA) values ('411', '160', 1500, 0), "
         u"('411', '160', 1500, 2000), ('411', '', 3000, 0)"_s);
    // A value already in the template shows whether an output writes column 4 at all. An output
    // that rolls up replaces the 5, even with 0.
    exec(u"update obrazac5stavkeprazan set kolona4 = 5 where OznakaOP = '5007'"_s);
    // The program budget's workbook and file take column 4 from the plan
    // alone, which holds nothing here.
    //                                     prn wb cP cW bP bW gl json std stdB
    const double group411[kVariantCount] = {7, 0, 7, 4, 7, 3, 0, 0, 4, 3};
    for (int v = 0; v < kVariantCount; ++v) {
        SCOPED_TRACE(kVariants[v].name);
        build(*kVariants[v].variant);
        EXPECT_EQ(line(u"5009"_s)[0], group411[v]);
        // Variants are told apart by address, so the table has to point at the library's own
        // objects and not at copies of them.
        if (kVariants[v].variant != &statements::kPrintedFromGeneralLedger)
            EXPECT_EQ(line(u"5007"_s)[0], group411[v]) << "rolled up to the class";
        else
            EXPECT_EQ(line(u"5007"_s)[0], 5.0) << "the form's own value stays";
    }
}

// Outputs differ in three ways here: whether they add up the periods so far or take the current
// one, whether they take column 6, and whether they take column 11.
TEST_F(WorkingStatement, EachOutputAddsTheIndirectUsersOfItsPeriods)
{
    addPlan();
    // Period 4 lies after the April closing date, so its amounts must not show in the first case.
    // Only the JSON output finds it in the second.
    for (int period : {1, 2, 4}) {
        exec(u"insert into obrazac5gla (IK, DK, period) values ('00001', '54321', "_s + db::sql::integer(period)
             + u')');
        const QString header = db::sql::integer(static_cast<qint64>(admin.lastInsertId()));
        exec(u"insert into obrazac5stavke (OznakaOP, Konto, kolona4, kolona6, kolona7, kolona8, kolona9, kolona10, "
             u"kolona11, RecGla) values ('5010', '411100', 99, "_s
             + db::sql::integer(100 * period) + u", "_s + db::sql::integer(10 * period) + u", 1, 2, 3, 5, "_s
             + header + u')');
    }
    const Amounts none(8, 0.0);
    struct Case {
        QDate closing;
        Amounts expected[kVariantCount];
    };
    // In April the consolidated outputs add 100 + 200 = 300 in column 6, which with 30, 2, 4 and 6
    // makes 342. Outputs of period 2 alone show 20 + 1 + 2 + 3 = 26. The general-ledger output
    // adds no indirect users. For January 2017 the JSON output takes period 4: 40 + 1 + 2 + 3 =
    // 46.
    const Case cases[] = {
        {QDate(2016, 4, 1),
         {{0, 42, 0, 30, 2, 4, 6, 0},
          {0, 26, 0, 20, 1, 2, 3, 5},
          {0, 342, 300, 30, 2, 4, 6, 0},
          {0, 342, 300, 30, 2, 4, 6, 10},
          {0, 42, 0, 30, 2, 4, 6, 0},
          {0, 42, 0, 30, 2, 4, 6, 10},
          none,
          {0, 26, 0, 20, 1, 2, 3, 5},
          {0, 26, 0, 20, 1, 2, 3, 5},
          {0, 42, 0, 30, 2, 4, 6, 10}}},
        // After the year only the file counts it as the fourth period.
        {QDate(2017, 1, 5), {none, none, none, none, none, none, none, {0, 46, 0, 40, 1, 2, 3, 5}, none, none}},
    };
    for (const Case& c : cases) {
        request.closing = c.closing;
        for (int v = 0; v < kVariantCount; ++v) {
            SCOPED_TRACE(c.closing.toString(Qt::ISODate).toStdString() + ", " + kVariants[v].name);
            build(*kVariants[v].variant);
            EXPECT_EQ(line(u"5010"_s), c.expected[v]);
        }
    }
    EXPECT_EQ(statements::FilePeriod(QDate(2016, 3, 31), 2016), 1);
    EXPECT_EQ(statements::FilePeriod(QDate(2016, 10, 1), 2016), 4);
    // `ReportingPeriod` gives 0 for this same date, so the two functions cannot be exchanged.
    EXPECT_EQ(statements::FilePeriod(QDate(2017, 1, 5), 2016), 4);
}

TEST_F(WorkingStatement, TheStatementScriptsFillTheTemplateTheComputationReads)
{
    const auto layouts =
        statements::ReadStatementLayouts(testutil::testFile(u"../src/statements/data/statement-lines.tsv"_s));
    // Posted once before the loop, since the scripts replace the template and not the ledger; each
    // layout must show the same 4500.
    post(u"711111"_s, 0, 4500000, u"01"_s, u"02"_s);
    for (const auto& [year, count] : {std::pair{u"2006"_s, 413}, {u"2007"_s, 441}, {u"2015"_s, 445}}) {
        SCOPED_TRACE(year.toStdString());
        // The queries that follow name their tables without a database, so the year has to be the
        // current one.
        admin.exec(u"use "_s + QString::fromLatin1(kYear));
        testutil::runScript(admin, core::fromCp1250(statements::StatementScript(layouts.at(year)).mid(3)));
        // The count equals the layout's own number of lines, so the script has to remove what was
        // there: first the fixture's 15 lines, then those of the layout before.
        EXPECT_EQ(admin.scalar(u"select count(*) from obrazac5stavkeprazan"_s).toInt(), count);
        // A run carries the template's amounts into the statement, so a value left in column 4
        // would show up as an amount nobody entered.
        EXPECT_EQ(admin.scalar(u"select count(*) from obrazac5stavkeprazan where kolona4 <> 0 or RecGla is not null"_s)
                      .toInt(),
                  0);
        const qint64 header = build(statements::kPrintedStatement).header;
        EXPECT_EQ(admin.scalar(u"select count(*) from obrazac5stavke where RecGla = "_s + db::sql::integer(header))
                      .toInt(),
                  count);
        EXPECT_EQ(admin.scalar(u"select kolona7 from obrazac5stavke where Konto = '711100' and RecGla = "_s
                               + db::sql::integer(header))
                      .toDouble(),
                  4500.0)
            << "the province's revenue on its synthetic line";
        // A layout may carry an account on more than one line and the rolled-up amount goes to the
        // first, so the lowest line code is taken.
        EXPECT_EQ(admin.scalar(u"select kolona7 from obrazac5stavke where Konto = '700000' and RecGla = "_s
                               + db::sql::integer(header) + u" order by OznakaOP limit 1"_s)
                      .toDouble(),
                  4500.0)
            << "rolled up to the class";
    }
}

TEST_F(WorkingStatement, AProgramItemTakesTheSameShareOfTheLedgerReadOnceForAllItems)
{
    addPlan();
    // Halves that round differently summed than apart, over two programs,
    // an activity and a project, on both kinds of account.
    struct Line {
        const char* account;
        double debit;
        const char* source;
        const char* program;
        const char* activity;
        const char* project;
    };
    const Line ledger[] = {
        {"411111", 1500, "01", "0602", "0001", ""}, {"411111", 1000, "01", "0602", "0002", ""},
        {"411111", 2500, "07", "0602", "", "4001"}, {"411211", 3500, "56", "0701", "0001", ""},
        {"494111", 500, "01", "0602", "0001", ""},  {"494111", 1500, "01", "0602", "0002", ""},
    };
    for (const Line& l : ledger) {
        Posting p;
        p.account = QString::fromLatin1(l.account);
        p.debit = l.debit;
        p.source = QString::fromLatin1(l.source);
        p.program = QString::fromLatin1(l.program);
        p.activity = QString::fromLatin1(l.activity);
        p.project = QString::fromLatin1(l.project);
        post(p);
    }
    // Holds the groups of all programs up to the closing date; the builds below pick their own
    // item's share from it. The request stores just its address, so it has to live until the last
    // build of the test.
    const statements::ProgramLedger once = statements::ReadProgramLedger(budzet, request.closing);
    // The last item has no postings, so the pair of builds has to agree on zeros as well.
    const std::tuple<const char*, const char*, const char*> items[] = {
        {"0602", "0001", ""}, {"0602", "0002", ""}, {"0602", "", "4001"}, {"0701", "0001", ""}, {"0999", "0001", ""}};
    for (const auto& [program, activity, project] : items) {
        SCOPED_TRACE(std::string(program) + "/" + activity + "/" + project);
        request.filters = {};
        request.filters.program = QString::fromLatin1(program);
        request.filters.activity = QString::fromLatin1(activity);
        request.filters.project = QString::fromLatin1(project);
        // A null pointer makes the run read the ledger itself. It has to be reset on each pass
        // because the second build leaves the shared groups set.
        request.programLedger = nullptr;
        build(statements::kJsonStatement);
        // Copied out now, as the next build replaces the working statement these lines come from.
        const Amounts read[] = {line(u"5010"_s), line(u"5011"_s), line(u"5009"_s)};
        request.programLedger = &once;
        build(statements::kJsonStatement);
        EXPECT_EQ(line(u"5010"_s), read[0]);
        EXPECT_EQ(line(u"5011"_s), read[1]);
        EXPECT_EQ(line(u"5009"_s), read[2]);
    }
    // One of them in full: 1 500 and 500 of the activity round apart.
    request.filters = {};
    // `programLedger` still points at the groups read above, so this build uses them as well. The
    // 1 500 gives 2 and the transfer's 500 gives 0. Activity 0002 shows the difference more
    // clearly: 1 000 and 1 500 give 1 + 2 = 3 apart, where 2 500 together would give 2.
    request.filters.program = u"0602"_s;
    request.filters.activity = u"0001"_s;
    build(statements::kJsonStatement);
    EXPECT_EQ(line(u"5010"_s), (Amounts{0, 2, 2, 0, 0, 0, 0, 0}));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
