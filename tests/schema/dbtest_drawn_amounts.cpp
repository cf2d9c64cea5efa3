// What the requests draw on each commitment line is kept beside the request
// lines by the year's own triggers, so that a payment drawing on a line reads
// one row however many requests came before it. These tests hold the kept
// amounts to what summing the lines gives: under two workstations' writes of
// every kind, a bulk writer's whole requests among them, committed and rolled
// back; in a year of an earlier version,
// counted once at the start; and in a year whose triggers are missing or that
// a workstation holds, which is summed instead of trusted. The same holds for
// every other table a year keeps: the frame's current values are counted
// from their change lines at the start, whatever an earlier version left in
// them, and no kept table keeps its mark without its triggers.

#include "schema/CurrentFrame.h"
#include "schema/DrawnAmounts.h"
#include "schema/KeptLater.h"
#include "schema/KeptTable.h"
#include "schema/FreshSchema.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const QString kYear = QStringLiteral("kor92god2031");
const QString kOld = QStringLiteral("kor92god2030"); // a year of an earlier version

/// The commitment lines the tests draw on; "x7 " is the first one as a user
/// may type it, which the server's comparison takes for the same line.
struct Line {
    QString number;
    QString line;
};
const Line kLines[] = {{QStringLiteral("X7"), QStringLiteral("01")}, {QStringLiteral("X7"), QStringLiteral("02")},
                       {QStringLiteral("000019"), QStringLiteral("01")}, {QStringLiteral("x7 "), QStringLiteral("01")},
                       {QStringLiteral("000020"), QStringLiteral("03")}};

class DrawnAmounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::connectAdmin(admin);
        drop();
        for (const QString& d : {kYear, kOld})
            schema::LoadFreshSchema(admin, d, schema::DatabaseKind::Year, false);
        // The earlier version's year: no kept amounts, no triggers.
        schema::ForgetTable(admin, kOld, schema::DrawnAmountsTable());
    }

    void TearDown() override { drop(); }

    void drop()
    {
        for (const QString& d : {kYear, kOld})
            admin.exec(QStringLiteral("drop database if exists ") + db::sql::identifier(d));
    }

    /// What the lines of `database` draw on `l`, summed as the program sums
    /// them: each line's amount in cents.
    qint64 summed(db::Connection& c, const QString& database, const Line& l)
    {
        qint64 cents = 0;
        for (const auto& r : c.query(QStringLiteral("select Iznos from ") + database
                                     + QStringLiteral(".prilogstavke where BrojZahteva=") + db::sql::text(l.number)
                                     + QStringLiteral(" and PodRB=") + db::sql::text(l.line))
                                 .rows)
            cents += core::Money::fromAmount(r[0].toDouble()).cents();
        return cents;
    }

    /// Every line's kept amount against its sum, one text per difference.
    QStringList differences(db::Connection& c, const QString& database)
    {
        QStringList out;
        for (const Line& l : kLines) {
            const std::optional<qint64> kept = schema::KeptDrawnOnLine(c, database, l.number, l.line);
            const qint64 sum = summed(c, database, l);
            if (!kept)
                out << QStringLiteral("%1/%2 not kept").arg(l.number, l.line);
            else if (*kept != sum)
                out << QStringLiteral("%1/%2 kept %3, summed %4").arg(l.number, l.line).arg(*kept).arg(sum);
        }
        return out;
    }

    qint64 insertLine(db::Connection& c, const QString& database, const std::optional<Line>& l,
                      const QString& amount)
    {
        c.exec(QStringLiteral("insert into ") + database
               + QStringLiteral(".prilogstavke (RecFin, BrojZahteva, PodRB, EK, Iznos) values (1, ")
               + (l ? db::sql::text(l->number) + u',' + db::sql::text(l->line) : QStringLiteral("NULL, NULL"))
               + QStringLiteral(", '423211', ") + amount + u')');
        return c.scalar(QStringLiteral("select last_insert_id()")).toLongLong();
    }

    db::Connection admin;
};

/// One workstation's open unit: the lines it wrote, and which it may change.
struct Workstation {
    db::Connection c;
    std::vector<qint64> lines;     // committed or written in the open unit
    std::vector<qint64> committed; // those that stay after a rollback
    bool open = false;
    std::vector<int> mine; // the indexes into kLines this one draws on
    QStringList bulk;      // the numbers of its committed bulk-written requests
};

TEST_F(DrawnAmounts, TwoWorkstationsWritingEveryKindOfChangeKeepTheAmountsTheLinesSum)
{
    // Each workstation draws on lines of its own (on a line of the other's
    // open unit it would wait for its kept row, as for any row); between
    // the units the administrator's single statements move a line to the
    // other's commitment and back, and write one on "X7/01" typed
    // differently.
    Workstation a, b;
    testutil::connectAsProgram(a.c, kYear);
    testutil::connectAsProgram(b.c, kYear);
    a.mine = {0, 1};
    b.mine = {2, 4};
    db::Connection reader;
    testutil::connectAsProgram(reader, kYear);
    // The workstations' lines are those of one request, which no bulk
    // writer's header can take the key of.
    admin.exec(QStringLiteral("insert into ") + kYear + QStringLiteral(".priloggla (Record) values (1)"));

    std::mt19937 random(20261216);
    const auto pick = [&](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    const QStringList amounts = {QStringLiteral("1250.5"),   QStringLiteral("0.01"),  QStringLiteral("-300"),
                                 QStringLiteral("NULL"),     QStringLiteral("99999.99"), QStringLiteral("17.004"),
                                 QStringLiteral("140625")};
    int kinds[8] = {};
    int bulkRequests = 0;
    for (int step = 0; step < 400; ++step) {
        Workstation& w = pick(2) == 0 ? a : b;
        const int kind = pick(8);
        ++kinds[kind];
        const auto drawnLine = [&]() -> std::optional<Line> {
            if (pick(5) == 0)
                return std::nullopt; // a request without a commitment
            return kLines[w.mine[static_cast<size_t>(pick(static_cast<int>(w.mine.size())))]];
        };
        const auto anyOwn = [&]() { return w.lines[static_cast<size_t>(pick(static_cast<int>(w.lines.size())))]; };
        const auto where = [&](qint64 record) {
            return QStringLiteral(" where Record=") + QString::number(record);
        };
        if (!w.open) {
            w.c.exec(QStringLiteral("start transaction"));
            w.open = true;
        }
        const QString lines = kYear + QStringLiteral(".prilogstavke");
        switch (kind) {
        case 0: // a new request line
        case 1:
            w.lines.push_back(insertLine(w.c, kYear, drawnLine(), amounts[pick(static_cast<int>(amounts.size()))]));
            break;
        case 2: // its amount typed again
            if (!w.lines.empty())
                w.c.exec(QStringLiteral("update ") + lines + QStringLiteral(" set Iznos=")
                         + amounts[pick(static_cast<int>(amounts.size()))] + where(anyOwn()));
            break;
        case 3: // drawn on another line, or on none
            if (!w.lines.empty()) {
                const std::optional<Line> l = drawnLine();
                w.c.exec(QStringLiteral("update ") + lines + QStringLiteral(" set BrojZahteva=")
                         + (l ? db::sql::text(l->number) + QStringLiteral(", PodRB=") + db::sql::text(l->line)
                              : QStringLiteral("NULL, PodRB=NULL"))
                         + where(anyOwn()));
            }
            break;
        case 4: // a posting's marks, which change nothing drawn
            if (!w.lines.empty())
                w.c.exec(QStringLiteral("update ") + lines + QStringLiteral(" set Sravnjeno=1, Validate=1")
                         + where(anyOwn()));
            break;
        case 5: // the request deleted
            if (!w.lines.empty()) {
                const qint64 record = anyOwn();
                w.c.exec(QStringLiteral("delete from ") + lines + where(record));
                std::erase(w.lines, record);
            }
            break;
        case 6: // the unit ends
            if (pick(3) == 0) {
                w.c.exec(QStringLiteral("rollback"));
                w.lines = w.committed;
            } else {
                w.c.exec(QStringLiteral("commit"));
                w.committed = w.lines;
            }
            w.open = false;
            break;
        case 7: { // a bulk writer's whole request in a unit of its own, or one it wrote deleted whole
            // Both workstations' units end first: on a year this small the
            // bulk writer's grouped statements scan every line, and would
            // wait for those the other's open unit holds, as any unit waits
            // for another's rows, while this one thread holds both.
            for (Workstation* open : {&a, &b}) {
                open->c.exec(QStringLiteral("commit"));
                open->committed = open->lines;
                open->open = false;
            }
            const bool remove = !w.bulk.isEmpty() && pick(2) == 0;
            const QString number = remove ? w.bulk.at(pick(static_cast<int>(w.bulk.size())))
                                          : QStringLiteral("B%1").arg(++bulkRequests);
            const std::vector<schema::KeptDocuments> request{
                {QStringLiteral("priloggla"), QStringLiteral("prilogstavke"), QStringLiteral("RecFin"),
                 QStringLiteral("g.BrojZahteva=") + db::sql::text(number)}};
            const bool commits = pick(3) != 0;
            {
                db::Transaction unit(w.c);
                if (remove)
                    schema::DeleteKeptLater(w.c, request, [&] {
                        w.c.exec(QStringLiteral("delete s from prilogstavke s join priloggla g on g.Record=s.RecFin "
                                                "where ") + request.front().where);
                        w.c.exec(QStringLiteral("delete g from priloggla g where ") + request.front().where);
                    });
                else
                    schema::WriteKeptLater(w.c, request, [&] {
                        w.c.exec(QStringLiteral("insert into priloggla (BrojZahteva) values (") + db::sql::text(number)
                                 + u')');
                        const QString header = w.c.scalar(QStringLiteral("select last_insert_id()")).toString();
                        QStringList rows;
                        for (int n = 1 + pick(3); n > 0; --n) {
                            std::optional<Line> l = drawnLine();
                            // A line number typed without its zero is drawn on as the line.
                            if (l && pick(3) == 0)
                                l->line = l->line.mid(1);
                            rows << u'(' + header + u','
                                    + (l ? db::sql::text(l->number) + u',' + db::sql::text(l->line)
                                         : QStringLiteral("NULL, NULL"))
                                    + QStringLiteral(", '423211', ") + amounts[pick(static_cast<int>(amounts.size()))]
                                    + u')';
                        }
                        w.c.exec(QStringLiteral("insert into prilogstavke (RecFin, BrojZahteva, PodRB, EK, Iznos) "
                                                "values ")
                                 + rows.join(u','));
                    });
                if (commits)
                    unit.commit();
            }
            if (commits && remove)
                w.bulk.removeOne(number);
            else if (commits)
                w.bulk << number;
            break;
        }
        }
        // The administrator's SQL between the units: a line moved from one
        // workstation's commitment to the other's and back.
        if (!a.open && !b.open && pick(6) == 0 && !a.committed.empty()) {
            admin.exec(QStringLiteral("update ") + lines + QStringLiteral(" set BrojZahteva='000020', PodRB='03' ")
                       + where(a.committed.front()));
            admin.exec(QStringLiteral("update ") + lines + QStringLiteral(" set BrojZahteva='X7', PodRB='02' ")
                       + where(a.committed.front()));
            a.committed.push_back(insertLine(admin, kYear, kLines[3], QStringLiteral("12.34")));
            a.lines = a.committed;
        }
        reader.exec(QStringLiteral("commit"));
        const QStringList diffs = differences(reader, kYear);
        ASSERT_TRUE(diffs.isEmpty()) << "step " << step << ", kind " << kind << ": "
                                     << diffs.join(QStringLiteral("; ")).toStdString();
    }
    for (Workstation* w : {&a, &b})
        if (w->open)
            w->c.exec(QStringLiteral("commit"));
    reader.exec(QStringLiteral("commit"));
    EXPECT_TRUE(differences(reader, kYear).isEmpty());
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_GT(kinds[kind], 10) << "kind " << kind << " hardly ran";
    // The walk drew real amounts on the lines, not only zeros.
    EXPECT_NE(summed(reader, kYear, kLines[0]), 0);
    EXPECT_NE(summed(reader, kYear, kLines[2]), 0);
}

TEST_F(DrawnAmounts, AYearOfAnEarlierVersionIsSummedUntilTheStartCountsItAndThenKeepsItsLines)
{
    const QString table = kOld + QStringLiteral(".prilogstavke");
    insertLine(admin, kOld, kLines[0], QStringLiteral("1000"));
    insertLine(admin, kOld, kLines[0], QStringLiteral("234.56"));
    insertLine(admin, kOld, kLines[3], QStringLiteral("0.44"));
    insertLine(admin, kOld, kLines[2], QStringLiteral("77"));
    insertLine(admin, kOld, std::nullopt, QStringLiteral("5"));
    admin.exec(QStringLiteral("commit"));

    db::Connection program;
    testutil::connectAsProgram(program);
    // Without its kept amounts the year is read as before: summed.
    EXPECT_FALSE(schema::KeptDrawnOnLine(program, kOld, kLines[0].number, kLines[0].line));

    // A workstation holding the year open: the start leaves it for later
    // rather than wait, and it is still summed.
    {
        testutil::HeldUnit held(program, [&](db::Connection& theirs) {
            theirs.exec(QStringLiteral("select count(*) from ") + table);
        });
        const QStringList made = schema::KeepTablesEverywhere(program, 0);
        EXPECT_FALSE(made.contains(kOld)) << made.join(u' ').toStdString();
    }
    EXPECT_FALSE(schema::KeptDrawnOnLine(program, kOld, kLines[0].number, kLines[0].line));

    const QStringList made = schema::KeepTablesEverywhere(program, 1);
    EXPECT_TRUE(made.contains(kOld)) << made.join(u' ').toStdString();
    EXPECT_FALSE(made.contains(kYear)) << "a fresh year is kept from the start";
    EXPECT_EQ(schema::KeptDrawnOnLine(program, kOld, kLines[0].number, kLines[0].line), 123500);
    EXPECT_TRUE(differences(program, kOld).isEmpty()) << differences(program, kOld).join(u';').toStdString();

    // Its triggers are the fresh schema's, and keep what is written later.
    QStringList names;
    for (const schema::KeptTrigger& t : schema::DrawnAmountsTable().triggers)
        names << db::sql::text(t.name);
    const auto triggers = [&](const QString& database) {
        QStringList out;
        for (const auto& r : admin.query(QStringLiteral("select trigger_name, event_manipulation, action_timing, "
                                                        "action_statement from information_schema.triggers where "
                                                        "trigger_name in (")
                                         + names.join(u',') + QStringLiteral(") and trigger_schema=")
                                         + db::sql::text(database) + QStringLiteral(" order by trigger_name"))
                                 .rows)
            out << r[0].toString() + u' ' + r[1].toString() + u' ' + r[2].toString() + u' ' + r[3].toString();
        return out;
    };
    EXPECT_EQ(triggers(kOld), triggers(kYear));
    EXPECT_EQ(triggers(kOld).size(), schema::DrawnAmountsTable().triggers.size());
    const auto columns = [&](const QString& database) {
        return admin
            .scalar(QStringLiteral("select group_concat(column_name, ' ', column_type, ' ', collation_name order by "
                                   "ordinal_position) from information_schema.columns where table_schema=")
                    + db::sql::text(database) + QStringLiteral(" and table_name='prilogpovuceno'"))
            .toString();
    };
    EXPECT_EQ(columns(kOld), columns(kYear));
    admin.exec(QStringLiteral("delete from ") + table + QStringLiteral(" where Iznos=1000"));
    admin.exec(QStringLiteral("commit"));
    EXPECT_EQ(schema::KeptDrawnOnLine(program, kOld, kLines[0].number, kLines[0].line), 23500);

    // Nothing is missing any more: the next start counts nothing again.
    EXPECT_TRUE(schema::KeepTablesEverywhere(program, 1).isEmpty());

    // A count stopped half-way (the mark gone) is made again at the next start.
    admin.exec(QStringLiteral("delete from ") + kOld + QStringLiteral(".prilogpovuceno where BrojZahteva=''"));
    admin.exec(QStringLiteral("commit"));
    EXPECT_FALSE(schema::KeptDrawnOnLine(program, kOld, kLines[0].number, kLines[0].line));
    EXPECT_EQ(schema::KeepTablesEverywhere(program, 1), QStringList{kOld});
    EXPECT_TRUE(differences(program, kOld).isEmpty());
}

TEST_F(DrawnAmounts, LinesAnEarlierVersionStoredInOtherSpellingsAreStoredInOneFormWhenTheStartCountsTheYear)
{
    // An earlier version stored line 1 of X7 as the clerk typed it, on
    // payments and on a change; summed by "01" it drew 234,56 of 1 470,06.
    const QString table = kOld + QStringLiteral(".prilogstavke");
    const struct {
        const char* typed;
        const char* amount;
    } lines[] = {{"1", "1000"}, {" 1", "200"}, {"001", "35"}, {"01", "234.56"}, {"1 ", "0.5"}, {"A", "9"}};
    for (const auto& l : lines)
        insertLine(admin, kOld, Line{QStringLiteral("X7"), QString::fromLatin1(l.typed)},
                   QString::fromLatin1(l.amount));
    admin.exec(QStringLiteral("insert into ") + kOld
               + QStringLiteral(".prilogstavke6 (RecFin, BrojZahteva, PodRB, Iznos) values (1, 'X7', '2', 50)"));
    admin.exec(QStringLiteral("commit"));

    db::Connection program;
    testutil::connectAsProgram(program);
    EXPECT_TRUE(schema::KeepTablesEverywhere(program, 1).contains(kOld));
    EXPECT_EQ(admin.scalar(QStringLiteral("select group_concat(PodRB order by Record separator '|') from ") + table)
                  .toString(),
              QStringLiteral("01|01|01|01|01|A"))
        << "digits in one form; a text that names no line as it was";
    EXPECT_EQ(admin.scalar(QStringLiteral("select PodRB from ") + kOld + QStringLiteral(".prilogstavke6")).toString(),
              QStringLiteral("02"));
    EXPECT_EQ(schema::KeptDrawnOnLine(program, kOld, QStringLiteral("X7"), QStringLiteral("01")), 147006);
    EXPECT_EQ(schema::KeptDrawnOnLine(program, kOld, QStringLiteral("X7"), QStringLiteral("1")), 147006);
    EXPECT_EQ(schema::KeptDrawnOnLine(program, kOld, QStringLiteral("X7"), QStringLiteral("A")), 900);
    EXPECT_EQ(schema::KeptDrawnOnLine(program, kOld, QStringLiteral("X7"), QStringLiteral("02")), 0);
}

TEST_F(DrawnAmounts, AYearMissingATriggerLosesItsMarkEvenWhenTheStartCannotCountIt)
{
    // A year that lost a trigger but kept its mark (dropped by hand, or by
    // a program of an earlier version stopped half-way) while a workstation
    // holds it open: the start cannot count it, and must not leave it trusted.
    insertLine(admin, kYear, kLines[0], QStringLiteral("150"));
    admin.exec(QStringLiteral("drop trigger ") + kYear + QStringLiteral(".prilogstavke_povuceno_ai"));
    admin.exec(QStringLiteral("commit"));
    db::Connection program;
    testutil::connectAsProgram(program);
    {
        testutil::HeldUnit held(program, [&](db::Connection& theirs) {
            theirs.exec(QStringLiteral("select count(*) from ") + kYear + QStringLiteral(".prilogstavke"));
        });
        EXPECT_FALSE(schema::KeepTablesEverywhere(program, 0).contains(kYear));
    }
    insertLine(admin, kYear, kLines[0], QStringLiteral("500"));
    admin.exec(QStringLiteral("commit"));
    EXPECT_FALSE(schema::KeptDrawnOnLine(program, kYear, kLines[0].number, kLines[0].line))
        << "trusted without its insert trigger";
    EXPECT_TRUE(schema::KeepTablesEverywhere(program, 1).contains(kYear));
    EXPECT_EQ(schema::KeptDrawnOnLine(program, kYear, kLines[0].number, kLines[0].line), 65000);
}

TEST_F(DrawnAmounts, EveryKeptTableMissingATriggerLosesItsMarkUntilTheStartCountsItAgain)
{
    db::Connection program;
    testutil::connectAsProgram(program);
    const auto markOf = [&](const schema::KeptTable& kept) {
        return admin
                   .scalar(QStringLiteral("select count(*) from ") + kYear + QStringLiteral(".`") + kept.name
                           + QStringLiteral("` where ") + kept.markWhere)
                   .toLongLong()
            > 0;
    };
    for (const schema::KeptTable* kept : schema::KeptTables()) {
        SCOPED_TRACE(kept->name.toStdString());
        for (const schema::KeptTrigger& lost : {kept->triggers.front(), kept->triggers.back()}) {
            SCOPED_TRACE(lost.name.toStdString());
            ASSERT_TRUE(markOf(*kept));
            admin.exec(QStringLiteral("drop trigger ") + kYear + u'.' + lost.name);
            admin.exec(QStringLiteral("commit"));
            {
                // The table the lost trigger sat on, held open.
                testutil::HeldUnit held(program, [&](db::Connection& theirs) {
                    theirs.exec(QStringLiteral("select count(*) from ") + kYear + u'.' + lost.table);
                });
                EXPECT_FALSE(schema::KeepTablesEverywhere(program, 0).contains(kYear));
            }
            EXPECT_FALSE(markOf(*kept)) << "trusted without " << lost.name.toStdString();
            EXPECT_TRUE(schema::KeepTablesEverywhere(program, 1).contains(kYear));
            EXPECT_TRUE(markOf(*kept));
        }
    }
}

TEST_F(DrawnAmounts, AFrameAnEarlierVersionLeftRaisedIsComputedUntilTheStartCountsItFromItsChangeLines)
{
    // An earlier version left March at 350 000,00 after its change of
    // 50 000,00 was retyped to April, and never raised April; the year has
    // no current values kept.
    schema::ForgetTable(admin, kOld, schema::CurrentFrameTable());
    admin.exec(QStringLiteral("insert into ") + kOld
               + QStringLiteral(".kvote (Konto, FK, strProgram, m3, m4, m3TK, m4TK) values ('423', '130', '', "
                                "300000, 100000, 350000, 100000)"));
    admin.exec(QStringLiteral("insert into ") + kOld
               + QStringLiteral(".prilogstavke8 (RecFin, EK, Mesec, FK, plus) values (1, '4230', '04', '130', 50000)"));
    admin.exec(QStringLiteral("commit"));
    const auto current = [&] {
        const auto r = admin.query(QStringLiteral("select m3TK, m4TK from ") + kOld + QStringLiteral(".kvote")).rows.front();
        return std::pair<qint64, qint64>{core::Money::fromAmount(r[0].toDouble()).cents(),
                                        core::Money::fromAmount(r[1].toDouble()).cents()};
    };
    db::Connection program;
    testutil::connectAsProgram(program, kOld);
    EXPECT_FALSE(schema::CurrentFrameKept(program)) << "a year without the mark is computed, not read";

    EXPECT_TRUE(schema::KeepTablesEverywhere(program, 1).contains(kOld));
    EXPECT_TRUE(schema::CurrentFrameKept(program));
    EXPECT_EQ(current(), (std::pair<qint64, qint64>{30000000, 15000000}));
    // And its triggers keep what is written afterwards.
    admin.exec(QStringLiteral("update ") + kOld + QStringLiteral(".prilogstavke8 set Mesec='03'"));
    admin.exec(QStringLiteral("commit"));
    EXPECT_EQ(current(), (std::pair<qint64, qint64>{35000000, 10000000}));
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
