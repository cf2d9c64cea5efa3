// The budget lines' balances the year's triggers keep, against what the
// budget checks sum without them: the same texts under two workstations'
// units of every kind of write, committed and rolled back; a header's date
// and a line written by two workstations at the same moment; a count, a
// removal or a bulk writer (one that adds its requests' balances itself
// among them) stopped after any of its statements, or with a workstation
// writing between two of them; years of an earlier version, counted at the
// start; years on tables the balances cannot follow, which are summed; and
// requests entered, changed and deleted through the request datasets.

#include "BudgetWorld.h"
#include "request_world.h"

#include "platform/db/BulkColumn.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/SqlLiteral.h"
#include "requests/lists/CommandRows.h"
#include "platform/db/Transaction.h"
#include "schema/BudgetBalances.h"
#include "schema/CommitmentLines.h"
#include "schema/CurrentFrame.h"
#include "schema/DrawnAmounts.h"
#include "schema/KeptLater.h"
#include "schema/RowRefusals.h"
#include "testutil/StatementKinds.h"
#include "testutil/TestDb.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <string_view>
#include <thread>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace budgettest;
using core::Money;
using requests::BudgetCodes;

const QString kYear = u"Kor1God2024"_s;
const BudgetCodes kOtherLine{u"160"_s, u"0702"_s, u"0002"_s, u""_s};
const Money kTooMuch = Money::fromCents(Q_INT64_C(100000000000000));

using Check = std::function<bool(shell::TPodaciF&)>;

/// A kind of line the balances count, with its header.
struct Kind {
    int kind;
    QString header, lines, link;
    bool headerDated;
    QStringList accounts; ///< what its lines are booked on
};
const Kind kKinds[] = {
    {1, u"priloggla1"_s, u"prilogstavke1"_s, u"RecFin"_s, true, {u"423111"_s, u"423211"_s, u"424111"_s, u"4231"_s}},
    {3, u"priloggla3"_s, u"prilogstavke3"_s, u"RecFin"_s, true, {u"49423100"_s, u"49424100"_s, u"4942310"_s}},
    {5, u"priloggla5"_s, u"prilogstavke5"_s, u"RecFin"_s, false, {u"423211"_s, u"49423100"_s, u"424211"_s}},
    {6, u"priloggla6"_s, u"prilogstavke6"_s, u"RecFin"_s, false, {u"423211"_s, u"49423100"_s, u"424111"_s}},
    {0, u"finglava"_s, u"finstavke"_s, u"RecGla"_s, true, {u"423111"_s, u"49423111"_s, u"424111"_s}},
};
const QStringList kDates = {u"'2024-01-15'"_s, u"'2024-02-29'"_s, u"'2024-03-00'"_s, u"'2023-12-31'"_s,
                            u"'2025-01-02'"_s, u"NULL"_s,         u"'2024-06-30'"_s, u"'2024-07-01'"_s,
                            u"'2024-12-31'"_s};
const QStringList kAmounts = {u"1250.5"_s, u"0.01"_s,  u"-300"_s,   u"NULL"_s,
                              u"99999.99"_s, u"17.004"_s, u"140625"_s, u"0.005"_s};

/// The text of `check` of an amount no budget line holds, which names every
/// part of the line: read from the kept balances, or with the mark taken
/// away in the reader's own open unit (so that the check sums).
QString checkText(shell::TPodaciF& reader, const Check& check, bool fromKept)
{
    if (!fromKept)
        reader.budzet.exec(u"delete from "_s + schema::kBudgetBalancesTable + u" where Vrsta=-1"_s);
    ui::ScriptedPrompter p;
    p.expectMessage();
    bool passed = true;
    {
        // As a command runs it: the message waits for the budget line's
        // lock, and the mark's removal is given back before it.
        const requests::BudgetLineHold hold(reader);
        passed = check(reader);
        reader.budzet.rollback();
    }
    EXPECT_FALSE(passed);
    return p.prompts.empty() ? QString() : p.prompts.back().text;
}

/// The same check read both ways; the difference as text, empty when they
/// agree.
QString checkDisagreement(shell::TPodaciF& reader, const Check& check)
{
    const QString kept = checkText(reader, check, true);
    const QString summed = checkText(reader, check, false);
    return kept == summed ? QString() : u"kept:\n"_s + kept + u"\nsummed:\n"_s + summed;
}

class BudgetBalances : public BudgetWorld {
protected:
    void SetUp() override
    {
        BudgetWorld::SetUp();
        if (HasFatalFailure())
            return;
        setRefuse(1);
        exec(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m1TK, m12TK) values "
             "('423', '130', '0701', '0001', '', 100, 50), ('423', '160', '0702', '0002', '', 70, 20)"_s);
    }

    QString shown(const Check& check, bool fromKept) { return checkText(**station, check, fromKept); }
    QString disagreement(const Check& check) { return checkDisagreement(**station, check); }

    static Check quotaOf(const QString& account, int month, const BudgetCodes& codes, qint64 ledgerRecord = 0)
    {
        return [=](shell::TPodaciF& p) {
            return requests::CheckQuotaAvailable(p, 1, account, QDate(2024, month, 28), kTooMuch, codes, ledgerRecord);
        };
    }

    /// The standard edition's quota check: its budget line is the account
    /// and the FK alone, whatever program and activity the lines carry.
    static Check standardQuotaOf(const QString& account, int month, const QString& fk = u"130"_s)
    {
        return [=](shell::TPodaciF& p) {
            requests::SetBudgetEdition(p, core::Edition::Standard);
            const bool fits = requests::CheckQuotaAvailable(p, 1, account, QDate(2024, month, 28), kTooMuch,
                                                            BudgetCodes{fk, {}, {}, {}});
            requests::SetBudgetEdition(p, core::Edition::ProgramBudget);
            return fits;
        };
    }

    /// Whether the year carries the mark (a year without the kept table does not).
    bool marked()
    {
        if (admin.scalar(u"select count(*) from information_schema.tables where table_schema='kor1god2024' and "
                         "table_name='budzetstanje'"_s)
                .toInt()
            == 0)
            return false;
        return admin.scalar(u"select count(*) from Kor1God2024.budzetstanje where Vrsta=-1"_s).toInt() == 1;
    }

    int triggers()
    {
        return admin
            .scalar(u"select count(*) from information_schema.triggers where trigger_schema='kor1god2024' and "
                    "trigger_name like '%\\_stanje\\_a_'"_s)
            .toInt();
    }

    /// Every kept row that holds an amount.
    QStringList keptRows()
    {
        QStringList out;
        for (const auto& r : admin.query(u"select concat_ws('|', Vrsta, Mesec, hex(Kljuc), Iznos) from "
                                         "Kor1God2024.budzetstanje where Vrsta>=0 and Iznos<>0 order by 1"_s)
                                 .rows)
            out << r[0].toString();
        return out;
    }

    /// The kept rows against those a count from the lines gives; the
    /// differences as text. Needs every unit ended.
    QString unlikeRecount()
    {
        const QStringList kept = keptRows();
        schema::KeepTable(admin, kYear, schema::BudgetBalancesTable(), 10);
        const QStringList counted = keptRows();
        QStringList diff;
        for (const QString& r : kept)
            if (!counted.contains(r))
                diff << u"kept only "_s + r;
        for (const QString& r : counted)
            if (!kept.contains(r))
                diff << u"counted only "_s + r;
        return diff.join(u"; "_s);
    }

    /// Two workstations, each on one of the year's two budget lines (programs
    /// 0701 and 0702), connected as the program.
    template <class D>
    static void seat(D& a, D& b)
    {
        a.program = u"0701"_s;
        a.activity = u"0001"_s;
        b.program = u"0702"_s;
        b.activity = u"0002"_s;
        for (D* d : {&a, &b})
            testutil::connectAsProgram(d->c, kYear);
    }

    /// Every current quota of the months a test's changes name that is not
    /// its initial quota plus the quota changes naming its row (account
    /// followed by "0", FK, program, activity, project), summed by hand.
    QString frameUnlikeItsLines()
    {
        QStringList out;
        for (const QString& m : {u"1"_s, u"2"_s, u"3"_s, u"12"_s}) {
            const QString mm = m.rightJustified(2, u'0');
            for (const auto& r : admin.query(u"select k.Record, k.m"_s + m + u"TK, cast(ifnull(k.m"_s + m
                                             + u", 0) as decimal(20,3)) + ifnull((select sum(cast(ifnull(s.plus, 0) "
                                               "as decimal(20,3)) - cast(ifnull(s.minus, 0) as decimal(20,3))) from "
                                               "Kor1God2024.prilogstavke8 s where s.Mesec='"_s
                                             + mm + u"' and s.EK=concat(k.Konto, '0') and ifnull(s.FK, '')=ifnull(k.FK, "
                                                    "'') and ifnull(s.strProgram_Sifra, '')=ifnull(k.strProgram, '') and "
                                                    "ifnull(s.PASifra, '')=ifnull(k.strPA, '') and ifnull(s.SP, '')="
                                                    "ifnull(k.strSP, '')), 0) from Kor1God2024.kvote k"_s)
                                     .rows)
                if (core::Money::fromAmount(r[1].toDouble()) != core::Money::fromAmount(r[2].toDouble()))
                    out << u"row "_s + r[0].toString() + u" month "_s + m + u": kept "_s + r[1].toString()
                            + u", lines "_s + r[2].toString();
        }
        return out.join(u"; "_s);
    }

    /// A bulk writer's unit: whole requests of `priloggla<kind>` whose lines
    /// are `lineRows` of `lineColumns` ("%1" their header's key) written,
    /// then deleted, each in a unit of its own, with the row triggers
    /// stepped aside for its session and their parts added and taken away
    /// once per kept row. With `ownBalances` (the lines as written, in
    /// form, dated by their header's 2024-03-04), the writer adds their
    /// balances itself.
    static std::function<void(db::Connection&)> bulkWriter(const QString& kind, const QString& lineColumns,
                                                           const QString& lineRows,
                                                           const std::vector<schema::BalanceLine>& ownBalances = {})
    {
        return [=](db::Connection& c) {
            const QString header = u"priloggla"_s + kind, lines = u"prilogstavke"_s + kind;
            std::vector<schema::KeptDocuments> requests{{header, lines, u"RecFin"_s, u"g.BrojZahteva='BULK'"_s}};
            if (!ownBalances.empty()) {
                requests.front().codesInForm = true;
                requests.front().keptByWriter = {schema::kBudgetBalancesTable};
            }
            c.exec(u"use Kor1God2024"_s);
            {
                db::Transaction unit(c);
                schema::WriteKeptLater(c, requests, [&] {
                    c.exec(u"insert into "_s + header + u" (DatumIsplate, BrojZahteva) values ('2024-03-04', 'BULK')"_s);
                    const QString key = c.scalar(u"select last_insert_id()"_s).toString();
                    c.exec(u"insert into "_s + lines + u" (RecFin, "_s + lineColumns + u") values "_s
                           + QString(lineRows).replace(u"%1"_s, key));
                    if (schema::KeptByWriter(c, schema::kBudgetBalancesTable, lines))
                        schema::AddBalanceLines(c, lines, ownBalances);
                });
                unit.commit();
            }
            db::Transaction unit(c);
            schema::DeleteKeptLater(c, requests, [&] {
                c.exec(u"delete s from "_s + lines + u" s join "_s + header
                       + u" g on g.Record=s.RecFin where g.BrojZahteva='BULK'"_s);
                c.exec(u"delete g from "_s + header + u" g where g.BrojZahteva='BULK'"_s);
            });
            unit.commit();
        };
    }

    /// Every kind of statement of `kept`'s count and of its removal (and
    /// of `bulk`), with the session ending before it (as a killed
    /// program's does) or with another workstation's `request` written
    /// before it is sent: `exact` is asked after each (it looks only at a
    /// year `isMarked` says is kept). `only` names the one routine to take
    /// ("count", "removal", "bulk writing"), for a test of its own.
    void stoppedOrInterrupted(const schema::KeptTable& kept, const std::function<void(db::Connection&)>& request,
                              const std::function<void(const std::string&)>& exact,
                              std::function<bool()> isMarked = {},
                              const std::function<void(db::Connection&)>& bulk = {}, const char* only = nullptr)
    {
        if (!isMarked)
            isMarked = [this] { return marked(); };
        using Routine = std::function<void(db::Connection&)>;
        const Routine keep = [&](db::Connection& c) { schema::KeepTable(c, kYear, kept, 10); };
        const Routine forget = [&](db::Connection& c) { schema::ForgetTable(c, kYear, kept); };
        // The statements a routine sends when nothing stops it.
        const auto statementsOf = [&](const Routine& routine) {
            db::Connection c;
            testutil::connectAdmin(c);
            QList<QByteArray> sent;
            c.setStatementObserver([&](const QByteArray& statement) { sent << statement; });
            routine(c);
            return sent;
        };
        db::Connection writer;
        testutil::connectAdmin(writer);

        // The removal meets a year with its kept table; the count any year,
        // the one a stopped count left too.
        struct Run {
            const char* name;
            Routine routine;
            bool fromKept;
        };
        std::vector<Run> runs{Run{"count", keep, false}, Run{"removal", forget, true}};
        if (bulk)
            runs.push_back(Run{"bulk writing", bulk, true});
        if (only) {
            std::erase_if(runs, [&](const Run& r) { return std::string_view(r.name) != only; });
            ASSERT_EQ(runs.size(), 1u) << only;
        }
        for (const auto& [name, routine, fromKept] : runs) {
            if (!isMarked())
                keep(admin);
            const QList<QByteArray> unstopped = statementsOf(routine);
            const qsizetype statements = unstopped.size();
            ASSERT_GT(statements, 3);
            // Before each kind of statement (the first of thirty triggers
            // dropped, not each), and after the last.
            QList<int> points = testutil::PointsByKind(unstopped);
            points << static_cast<int>(statements);
            for (const qsizetype n : points) {
                const std::string when = std::string(name) + ", before statement " + std::to_string(n) + " of "
                    + std::to_string(statements);
                SCOPED_TRACE(when);
                // The session ended before statement n (none of the rest
                // sent), then a request written; from a year with the mark.
                if (!isMarked())
                    keep(admin);
                {
                    db::Connection stopped;
                    testutil::connectAdmin(stopped);
                    qsizetype sent = 0;
                    stopped.setStatementObserver([&](const QByteArray&) {
                        if (sent++ >= n)
                            throw db::DbError(u"stopped"_s);
                    });
                    try {
                        routine(stopped);
                    } catch (const db::DbError&) {
                    }
                }
                request(writer);
                exact("stopped " + when);

                // A request written before statement n is sent, the rest run.
                if (fromKept && !isMarked())
                    keep(admin);
                db::Connection running;
                testutil::connectAdmin(running);
                const qint64 runner = running.scalar(u"select connection_id()"_s).toLongLong();
                std::atomic<bool> written{false};
                std::optional<std::thread> between;
                qsizetype sent = 0;
                db::Connection watch;
                testutil::connectAdmin(watch);
                running.setStatementObserver([&](const QByteArray&) {
                    if (sent++ != n)
                        return;
                    between.emplace([&] {
                        try {
                            db::Connection theirs;
                            testutil::connectAdmin(theirs);
                            request(theirs);
                        } catch (const std::exception& e) {
                            ADD_FAILURE() << "the request between failed: " << e.what();
                        }
                        written = true;
                    });
                    // It writes, or waits for the tables the statements hold.
                    while (!written
                           && watch.scalar(u"select count(*) from information_schema.processlist where id<>"_s
                                           + QString::number(runner)
                                           + u" and (state like 'Waiting for table%' or state like '%lock%') and info "
                                             "like 'insert into Kor1God2024.%'"_s)
                                      .toInt()
                               == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                });
                routine(running);
                running.setStatementObserver({});
                if (between)
                    between->join();
                exact("interrupted " + when);
            }
        }
        keep(admin);
        EXPECT_TRUE(isMarked());
    }

    /// The budget lines' balances, stopped or interrupted before every kind
    /// of statement of `routine` (their count, their removal, or two bulk
    /// writers' units: "bulk writing"), with another workstation writing a
    /// request between two statements: a year that carries the mark has
    /// every trigger and balances that are what the lines sum.
    void yearStoppedOrInterrupted(const char* routine)
    {
        int amount = 10;
        // A workstation's request: a header and its line, committed.
        const auto request = [&](db::Connection& c) {
            c.exec(u"insert into Kor1God2024.priloggla1 (DatumIsplate) values ('2024-02-02')"_s);
            c.exec(u"insert into Kor1God2024.prilogstavke1 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
                   "Iznos) values (last_insert_id(), '423111', '01', '130', '0701', '0001', '', "_s
                   + QString::number(++amount) + u')');
            c.exec(u"commit"_s);
        };
        const auto exact = [&](const std::string& when) {
            if (!marked())
                return;
            EXPECT_EQ(triggers(), 30) << when;
            EXPECT_EQ(disagreement(quotaOf(u"423111"_s, 12, kLine)), QString()) << when;
            EXPECT_EQ(disagreement(standardQuotaOf(u"423111"_s, 12)), QString()) << when;
            EXPECT_EQ(disagreement(quotaOf(u"423111"_s, 12, kOtherLine)), QString()) << when;
        };
        // Two bulk writers' units on a budget line of their own, so that the
        // request written between their statements waits for nothing of them:
        // one whose parts are grouped, one that adds its balances itself.
        const auto grouped = bulkWriter(u"1"_s, u"EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos"_s,
                                        u"(%1, '423111', '01', '160', '0702', '0002', '', 5.5), "
                                        "(%1, '423111', '01', '160', '0702', '0002', NULL, 7.255), "
                                        "(%1, '423211', '04', '160', '0702', '0002', '', -1)"_s);
        const auto own = bulkWriter(u"1"_s, u"EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos"_s,
                                    u"(%1, '423111', '01', '160', '0702', '0002', '', 5.5), "
                                    "(%1, '423211', '04', '160', '0702', '0002', '', -1)"_s,
                                    {{u"423111"_s, u"01"_s, u"160"_s, u"0702"_s, u"0002"_s, u""_s, {2024, 3, 4},
                                      Money::fromCents(550)},
                                     {u"423211"_s, u"04"_s, u"160"_s, u"0702"_s, u"0002"_s, u""_s, {2024, 3, 4},
                                      Money::fromCents(-100)}});
        const auto bulk = [&](db::Connection& c) {
            grouped(c);
            own(c);
        };
        stoppedOrInterrupted(schema::BudgetBalancesTable(), request, exact, {}, bulk, routine);
        EXPECT_EQ(unlikeRecount(), QString());
    }
};

/// One workstation writing the year's lines by its own statements, in
/// units it commits or rolls back; what it owns, so that it never waits for
/// the other's open unit (its lines are kept in rows of their own, by its
/// budget line and by its account and FK).
struct Desk {
    db::Connection c;
    QString fk, program, activity; ///< its budget line's codes
    struct Row {
        int kind;
        bool header;
        qint64 record;
    };
    std::vector<Row> rows, committed;
    bool open = false;

    std::vector<qint64> owned(int kind, bool header) const
    {
        std::vector<qint64> out;
        for (const Row& r : rows)
            if (r.kind == kind && r.header == header)
                out.push_back(r.record);
        return out;
    }
    void forget(int kind, bool header, qint64 record)
    {
        std::erase_if(rows, [&](const Row& r) { return r.kind == kind && r.header == header && r.record == record; });
    }
};

const Kind& kindOf(int kind)
{
    for (const Kind& k : kKinds)
        if (k.kind == kind)
            return k;
    throw std::logic_error("no such kind");
}

TEST_F(BudgetBalances, TwoWorkstationsWritingEveryKindOfChangeLeaveTheChecksWhatTheLinesSum)
{
    Desk a, b;
    // Different FKs: each desk owns its rows at the account-and-FK level too.
    a.fk = u"130"_s;
    b.fk = u"160"_s;
    seat(a, b);
    ASSERT_TRUE(marked());
    // Their ledger lines of requests and postings are written as the
    // postings write them.
    const schema::RowWriterMark postingA(a.c, schema::RowWriter::Posting), postingB(b.c, schema::RowWriter::Posting);

    std::mt19937 random(20240615);
    const auto pick = [&](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    const auto any = [&](const QStringList& l) { return l.at(pick(static_cast<int>(l.size()))); };
    const auto anyOf = [&](const std::vector<qint64>& v) { return v.at(static_cast<size_t>(pick(static_cast<int>(v.size())))); };
    const auto insert = [](db::Connection& c, const QString& sql) {
        c.exec(sql);
        return c.scalar(u"select last_insert_id()"_s).toLongLong();
    };
    const auto codes = [&](Desk& d) {
        // The same budget line as the check names it: a program typed with a
        // trailing space, a project empty or NULL.
        return db::sql::text(d.fk) + u", "_s + db::sql::text(pick(3) == 0 ? d.program + u' ' : d.program) + u", "_s
            + db::sql::text(d.activity) + u", "_s + (pick(2) == 0 ? u"''"_s : u"NULL"_s);
    };
    // A commitment is numbered with its workstation's letter, so that a
    // workstation's change names its own commitments' lines only (another
    // one's line being written would be waited for).
    const auto letter = [](const Desk& d) { return d.program == u"0701"_s ? u"A"_s : u"B"_s; };
    const auto commitmentNumber = [&](Desk& d) {
        const std::vector<qint64> own = d.owned(5, true);
        return u"'"_s + letter(d) + (own.empty() || pick(5) == 0 ? u"X"_s : QString::number(anyOf(own))) + u'\'';
    };
    const auto commitmentLine = [&] { return any({u"'01'"_s, u"'02'"_s, u"'1'"_s, u"NULL"_s}); };
    const auto addLine = [&](Desk& d, const Kind& k, qint64 header) {
        QString sql;
        if (k.kind == 0)
            sql = u"insert into finstavke (RecGla, SifraKonta, IzF, FK, strProgram_Sifra, PASifra, SP, Dug, "
                  "Potrazivanje, VrstaKnjige, prilog) values ("_s
                + QString::number(header) + u", '"_s + any(k.accounts) + u"', '"_s + any({u"01"_s, u"04"_s}) + u"', "_s
                + codes(d) + u", "_s + any(kAmounts) + u", "_s + any(kAmounts) + u", "_s
                + (pick(5) == 0 ? u"'Glavna'"_s : u"'Pomocna'"_s) + u", "_s + (pick(4) == 0 ? u"1"_s : u"NULL"_s) + u')';
        else
            sql = u"insert into "_s + k.lines + u" (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos"_s
                + (k.headerDated ? QString() : u", DatPl"_s) + (k.kind == 5 ? u", promena, RedniBroj"_s : QString())
                + (k.kind == 6 ? u", BrojZahteva, PodRB"_s : QString()) + u") values ("_s
                + QString::number(header) + u", '"_s + any(k.accounts) + u"', '"_s + any({u"01"_s, u"04"_s}) + u"', "_s
                + codes(d) + u", "_s + any(kAmounts) + (k.headerDated ? QString() : u", "_s + any(kDates))
                + (k.kind == 5 ? (pick(4) == 0 ? u", 1"_s : u", 0"_s) + u", "_s + QString::number(1 + pick(2)) : QString())
                + (k.kind == 6 ? u", "_s + commitmentNumber(d) + u", "_s + commitmentLine() : QString()) + u')';
        d.rows.push_back({k.kind, false, insert(d.c, sql)});
    };
    const auto addHeader = [&](Desk& d, const Kind& k) {
        const qint64 record = insert(d.c, k.kind == 0 ? u"insert into finglava (VrstaKnjige, Opis, Datum) values "
                                                        "('Pomocna', '', "_s + any(kDates) + u')'
                                                      : u"insert into "_s + k.header + u" (DatumIsplate) values ("_s
                                                            + (k.headerDated ? any(kDates) : u"NULL"_s) + u')');
        d.rows.push_back({k.kind, true, record});
        if (k.kind == 5)
            d.c.exec(u"update priloggla5 set BrojZahteva=concat("_s + db::sql::text(letter(d)) + u", Record) where Record="_s
                     + QString::number(record));
        return record;
    };

    // The questions the reader asks after each step: every check of either
    // line, with the standard edition's line of account and FK.
    const auto ask = [&](Desk& d) -> std::pair<std::string, Check> {
        const BudgetCodes line{d.fk, d.program, d.activity, u""_s};
        const int month = 1 + pick(12);
        const int what = pick(5);
        if (what == 0) {
            const std::vector<qint64> ledger = d.owned(0, false);
            const qint64 own = ledger.empty() || pick(2) == 0 ? 0 : anyOf(ledger);
            return {"quota", quotaOf(any({u"423111"_s, u"424111"_s}), month, line, own)};
        }
        if (what == 1)
            return {"appropriation", [=](shell::TPodaciF& p) {
                        return requests::CheckAppropriationAvailable(p, 1, u"423111"_s, QDate(2024, month, 1), kTooMuch,
                                                                     u"04"_s, line);
                    }};
        if (what == 4)
            return {"standard edition", standardQuotaOf(any({u"423111"_s, u"424111"_s}), month, d.fk)};
        // A line being edited, its stored part left out.
        const int kind = std::array{1, 3, 5}[static_cast<size_t>(pick(3))];
        const std::vector<qint64> lines = d.owned(kind, false);
        const requests::LineValues values{any(kindOf(kind).accounts), what == 2 ? u"01"_s : u"04"_s, line, kTooMuch,
                                          QDate(2024, month, 10), lines.empty() ? 0 : anyOf(lines)};
        if (what == 2)
            return {"line quota", [=](shell::TPodaciF& p) { return requests::CheckLineQuotaValues(p, kind, values); }};
        return {"line appropriation",
                [=](shell::TPodaciF& p) { return requests::CheckLineAppropriationValues(p, kind, values); }};
    };

    int ran[13] = {};
    for (int step = 0; step < 320; ++step) {
        Desk& d = pick(2) == 0 ? a : b;
        const Kind& k = kKinds[pick(5)];
        if (!d.open) {
            d.c.exec(u"start transaction"_s);
            d.open = true;
        }
        const std::vector<qint64> headers = d.owned(k.kind, true), lines = d.owned(k.kind, false);
        const QString where = u" where Record="_s;
        int op = pick(13);
        // A change that needs a row of the kind the workstation lacks makes
        // one instead.
        const bool needsLine = op == 2 || op == 3 || op == 4 || op == 6 || op == 7 || op == 9 || op == 10;
        const bool needsHeader = op == 5 || op == 6 || op == 8 || op == 11;
        if ((needsLine && lines.empty()) || (needsHeader && headers.empty()) || (op == 7 && headers.size() < 2))
            op = 0;
        ++ran[op];
        // The workstation writes on a thread of its own, as another
        // workstation would: what its open unit holds is not the reading
        // workstation's when the check speaks.
        std::thread([&] {
          try {
            switch (op) {
            case 0: { // a new request or journal with its lines
                const qint64 header = addHeader(d, k);
                for (int n = 1 + pick(3); n > 0; --n)
                    addLine(d, k, header);
                break;
            }
            case 1: // lines of kind 1 in one round trip, as generated requests are written
            {
                const Kind& payments = kindOf(1);
                const std::vector<qint64> own = d.owned(1, true);
                const qint64 header = own.empty() ? addHeader(d, payments) : anyOf(own);
                std::vector<db::BulkColumn> columns(8);
                const int rows = 2 + pick(3);
                for (int r = 0; r < rows; ++r) {
                    const QStringList values = {QString::number(header), db::sql::text(any(payments.accounts)),
                                                db::sql::text(any({u"01"_s, u"04"_s})), db::sql::text(d.fk),
                                                db::sql::text(d.program), db::sql::text(d.activity), db::sql::text(u""_s),
                                                any({u"12.5"_s, u"300"_s, u"0.004"_s})};
                    for (size_t c = 0; c < columns.size(); ++c)
                        ASSERT_TRUE(columns[c].add(values[static_cast<qsizetype>(c)]));
                }
                const qint64 first = d.c.insertBulk(u"insert into prilogstavke1 (RecFin, EK, IzF, FK, strProgram_Sifra, "
                                                    "PASifra, SP, Iznos) values (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                                                    columns);
                for (const auto& r : d.c.query(u"select Record from prilogstavke1 where RecFin="_s + QString::number(header)
                                               + u" and Record>="_s + QString::number(first))
                                         .rows)
                    d.rows.push_back({1, false, r[0].toLongLong()});
                break;
            }
            case 2: // an amount typed again
                d.c.exec(u"update "_s + k.lines
                         + (k.kind == 0 ? u" set Dug="_s + any(kAmounts) + u", Potrazivanje="_s + any(kAmounts)
                                        : u" set Iznos="_s + any(kAmounts))
                         + where + QString::number(anyOf(lines)));
                break;
            case 3: // booked on another account, source or spelling of the codes
                d.c.exec(u"update "_s + k.lines + u" set "_s + (k.kind == 0 ? u"SifraKonta"_s : u"EK"_s) + u"='"_s
                         + any(k.accounts) + u"', IzF='"_s + any({u"01"_s, u"04"_s}) + u"', strProgram_Sifra="_s
                         + db::sql::text(pick(2) == 0 ? d.program + u' ' : d.program) + u", SP="_s
                         + (pick(2) == 0 ? u"''"_s : u"NULL"_s)
                         + (k.kind == 5 ? u", RedniBroj="_s + QString::number(1 + pick(2)) : QString())
                         + (k.kind == 6 ? u", BrojZahteva="_s + commitmentNumber(d) + u", PodRB="_s + commitmentLine()
                                        : QString())
                         + where + QString::number(anyOf(lines)));
                break;
            case 4: // what decides whether and when a line counts
                if (k.kind == 0)
                    d.c.exec(u"update finstavke set prilog="_s + any({u"NULL"_s, u"2"_s}) + u", VrstaKnjige="_s
                             + any({u"'Pomocna'"_s, u"'pomocna '"_s, u"'Glavna'"_s}) + where + QString::number(anyOf(lines)));
                else if (k.headerDated)
                    d.c.exec(u"update "_s + k.lines + u" set Iznos=Iznos+1"_s + where + QString::number(anyOf(lines)));
                else
                    d.c.exec(u"update "_s + k.lines + u" set DatPl="_s + any(kDates)
                             + (k.kind == 5 ? u", promena=1-coalesce(promena, 0)"_s : QString()) + where
                             + QString::number(anyOf(lines)));
                break;
            case 5: // the header's date (a payment date, a journal's date), a commitment's number
                d.c.exec(u"update "_s + k.header + u" set "_s + (k.kind == 0 ? u"Datum="_s : u"DatumIsplate="_s)
                         + any(kDates)
                         + (k.kind == 5 ? u", BrojZahteva="_s + commitmentNumber(d) : QString())
                         + where + QString::number(anyOf(headers)));
                break;
            case 6: // a posting's marks, which count nothing
                d.c.exec(u"update "_s + k.lines + (k.kind == 0 ? u" set Opis='knjizeno'"_s : u" set PEK='01'"_s) + where
                         + QString::number(anyOf(lines)));
                d.c.exec(u"update "_s + k.header + (k.kind == 0 ? u" set Opis='knjizeno'"_s : u" set Placen=1-Placen"_s)
                         + where + QString::number(anyOf(headers)));
                break;
            case 7: { // a line moved to another of the workstation's headers
                d.c.exec(u"update "_s + k.lines + u" set "_s + k.link + u'=' + QString::number(anyOf(headers)) + where
                         + QString::number(anyOf(lines)));
                break;
            }
            case 9: { // a line deleted
                const qint64 line = anyOf(lines);
                d.c.exec(u"delete from "_s + k.lines + where + QString::number(line));
                d.forget(k.kind, false, line);
                break;
            }
            case 8: // the header deleted, its lines left behind (counted no more)
            case 11: { // or deleted with it in one statement
                const qint64 header = anyOf(headers);
                if (op == 8) {
                    d.c.exec(u"delete from "_s + k.header + where + QString::number(header));
                } else {
                    for (const auto& r : d.c.query(u"select Record from "_s + k.lines + u" where "_s + k.link + u'='
                                                   + QString::number(header))
                                             .rows)
                        d.forget(k.kind, false, r[0].toLongLong());
                    d.c.exec(u"delete g, s from "_s + k.header + u" g left join "_s + k.lines + u" s on s."_s + k.link
                             + u"=g.Record where g.Record="_s + QString::number(header));
                }
                d.forget(k.kind, true, header);
                break;
            }
            case 10: // a line changed by a statement that also changes its header
                d.c.exec(u"update "_s + k.lines + u" s join "_s + k.header + u" g on g.Record=s."_s + k.link + u" set "_s
                         + (k.kind == 0 ? u"s.Dug=s.Dug+2, g.Datum="_s : u"s.Iznos=s.Iznos+2, g.DatumIsplate="_s)
                         + any(kDates) + u" where s.Record="_s + QString::number(anyOf(lines)));
                break;
            case 12: // the unit ends
                if (pick(3) == 0) {
                    d.c.exec(u"rollback"_s);
                    d.rows = d.committed;
                } else {
                    d.c.exec(u"commit"_s);
                    d.committed = d.rows;
                }
                d.open = false;
                break;
            }
          } catch (const db::DbError& e) {
            ADD_FAILURE() << "step " << step << ", change " << op << ", kind " << k.kind << ": " << e.what();
          }
        }).join();
        if (HasFatalFailure())
            return;
        for (int q = 0; q < 3; ++q) {
            const auto [what, check] = ask(pick(2) == 0 ? a : b);
            const QString differs = disagreement(check);
            ASSERT_TRUE(differs.isEmpty()) << "step " << step << ", change " << op << ", kind " << k.kind << ", "
                                           << what << ":\n"
                                           << differs.toStdString();
        }
    }
    for (Desk* d : {&a, &b})
        d->c.exec(u"commit"_s);
    EXPECT_EQ(unlikeRecount(), QString());
    EXPECT_TRUE(marked());
    for (int op = 0; op < 13; ++op)
        EXPECT_GT(ran[op], 8) << "change " << op << " hardly ran";
    // The walk left real amounts on both lines, not only zeros.
    for (const BudgetCodes& line : {kLine, kOtherLine}) {
        const QString text = shown(quotaOf(u"423111"_s, 12, line), true);
        EXPECT_LT(text.count(u"[0,00] do ove stavke"_s), 4) << text.toStdString();
    }
}

// Two workstations writing quota changes on their own budget lines, by their
// own statements, in units they commit or roll back: whatever the lines are
// retyped to (another month, account, program spelling, amount) or however
// they are deleted, every current quota is its initial quota plus the
// committed changes that name its row.
TEST_F(BudgetBalances, TwoWorkstationsRetypingQuotaChangesLeaveEveryCurrentQuotaWhatItsLinesSum)
{
    exec(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m2, m2TK) values "
         "('424', '130', '0701', '0001', '', 5, 5), ('424', '130', '0702', '0002', '', 5, 5)"_s);
    schema::KeepTable(admin, kYear, schema::CurrentFrameTable(), 10);
    ASSERT_EQ(frameUnlikeItsLines(), QString());

    struct FrameDesk {
        db::Connection c;
        QString program, activity;
        std::vector<qint64> headers, lines, committedHeaders, committedLines;
        bool open = false;
    };
    FrameDesk a, b;
    seat(a, b);
    std::mt19937 random(20240704);
    const auto pick = [&](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    const auto any = [&](const QStringList& l) { return l.at(pick(static_cast<int>(l.size()))); };
    const auto anyOf = [&](const std::vector<qint64>& v) { return v.at(static_cast<size_t>(pick(static_cast<int>(v.size())))); };
    const QStringList months = {u"'01'"_s, u"'02'"_s, u"'03'"_s, u"'12'"_s, u"'3'"_s, u"NULL"_s};
    const QStringList accounts = {u"'4230'"_s, u"'4240'"_s, u"'4231'"_s, u"'423'"_s};
    const QStringList amounts = {u"12.5"_s, u"0"_s, u"NULL"_s, u"1000.005"_s, u"-40"_s};
    const auto spelled = [&](FrameDesk& d) { return db::sql::text(pick(3) == 0 ? d.program + u' ' : d.program); };
    int ran[8] = {};
    for (int step = 0; step < 240; ++step) {
        FrameDesk& d = pick(2) == 0 ? a : b;
        if (!d.open) {
            d.c.exec(u"start transaction"_s);
            d.open = true;
        }
        int op = pick(8);
        if ((op >= 1 && op <= 4 && d.lines.empty()) || (op == 5 && d.headers.empty()))
            op = 0;
        ++ran[op];
        std::thread([&] {
          try {
            const auto where = [&] { return u" where Record="_s + QString::number(anyOf(d.lines)); };
            switch (op) {
            case 0: { // a new request with a line
                d.c.exec(u"insert into priloggla8 (Iznos) values (0)"_s);
                d.headers.push_back(d.c.scalar(u"select last_insert_id()"_s).toLongLong());
                d.c.exec(u"insert into prilogstavke8 (RecFin, EK, Mesec, FK, strProgram_Sifra, PASifra, SP, plus, minus) "
                         "values ("_s
                         + QString::number(d.headers.back()) + u", "_s + any(accounts) + u", "_s + any(months)
                         + u", '130', "_s + spelled(d) + u", "_s + db::sql::text(d.activity) + u", "_s
                         + any({u"''"_s, u"NULL"_s}) + u", "_s + any(amounts) + u", "_s + any(amounts) + u')');
                d.lines.push_back(d.c.scalar(u"select last_insert_id()"_s).toLongLong());
                break;
            }
            case 1: // retyped to another month
                d.c.exec(u"update prilogstavke8 set Mesec="_s + any(months) + where());
                break;
            case 2: // to another account or spelling of the program
                d.c.exec(u"update prilogstavke8 set EK="_s + any(accounts) + u", strProgram_Sifra="_s + spelled(d)
                         + where());
                break;
            case 3: // another amount
                d.c.exec(u"update prilogstavke8 set plus="_s + any(amounts) + u", minus="_s + any(amounts) + where());
                break;
            case 4: { // a line deleted
                const qint64 line = anyOf(d.lines);
                d.c.exec(u"delete from prilogstavke8 where Record="_s + QString::number(line));
                std::erase(d.lines, line);
                break;
            }
            case 5: { // a request deleted with its lines
                const qint64 header = anyOf(d.headers);
                for (const auto& r : d.c.query(u"select Record from prilogstavke8 where RecFin="_s
                                               + QString::number(header))
                                         .rows)
                    std::erase(d.lines, r[0].toLongLong());
                d.c.exec(u"delete g, s from priloggla8 g left join prilogstavke8 s on s.RecFin=g.Record where "
                         "g.Record="_s
                         + QString::number(header));
                std::erase(d.headers, header);
                break;
            }
            default: // the unit ends
                if (pick(3) == 0) {
                    d.c.exec(u"rollback"_s);
                    d.headers = d.committedHeaders;
                    d.lines = d.committedLines;
                } else {
                    d.c.exec(u"commit"_s);
                    d.committedHeaders = d.headers;
                    d.committedLines = d.lines;
                }
                d.open = false;
            }
          } catch (const db::DbError& e) {
            ADD_FAILURE() << "step " << step << ", change " << op << ": " << e.what();
          }
        }).join();
        // A step that waited out the lock timeout stops the walk: the next
        // ones would each wait as long.
        ASSERT_FALSE(HasFailure()) << "step " << step << ", change " << op;
        ASSERT_EQ(frameUnlikeItsLines(), QString()) << "step " << step << ", change " << op;
    }
    for (FrameDesk* d : {&a, &b})
        d->c.exec(u"commit"_s);
    EXPECT_EQ(frameUnlikeItsLines(), QString());
    for (int op = 0; op < 6; ++op)
        EXPECT_GT(ran[op], 8) << "change " << op << " hardly ran";
    EXPECT_GT(admin.scalar(u"select count(*) from Kor1God2024.kvote where m1TK<>m1 or m2TK<>m2 or m3TK<>m3 or "
                           "m12TK<>m12"_s)
                  .toInt(),
              0)
        << "the walk left changes standing";
}

// A line written by one workstation while another changes or removes its
// header (or moves a line under a header whose date changes, or writes on
// the same budget line's month): the second waits for the first's commit,
// and the balances hold both.
TEST_F(BudgetBalances, AHeaderAndALineWrittenAtTheSameMomentWaitForEachOtherAndBothCount)
{
    const auto record = [&](const QString& sql) {
        exec(sql);
        return admin.scalar(u"select last_insert_id()"_s).toLongLong();
    };
    const QString line = u" (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos) values (%1, '423111', '01', "
                         "'130', '0701', '0001', '', %2)"_s;
    const QString direct = u"insert into Kor1God2024.finstavke (RecGla, SifraKonta, IzF, FK, strProgram_Sifra, PASifra, "
                           "SP, Dug, VrstaKnjige) values (%1, '423111', '01', '130', '0701', '0001', '', %2, 'Pomocna')"_s;
    struct Case {
        const char* name;
        std::function<std::pair<QString, QString>()> statements; // the held unit's, then the waiting one's
    };
    const Case cases[] = {
        {"a payment date changed, then a line written under it",
         [&] {
             const qint64 h = record(u"insert into priloggla1 (DatumIsplate) values ('2024-03-10')"_s);
             return std::pair{u"update Kor1God2024.priloggla1 set DatumIsplate='2024-08-10' where Record=%1"_s.arg(h),
                              u"insert into Kor1God2024.prilogstavke1"_s + line.arg(h).arg(40)};
         }},
        {"a line written, then its header's payment date changed",
         [&] {
             const qint64 h = record(u"insert into priloggla1 (DatumIsplate) values ('2024-03-10')"_s);
             return std::pair{u"insert into Kor1God2024.prilogstavke1"_s + line.arg(h).arg(41),
                              u"update Kor1God2024.priloggla1 set DatumIsplate='2024-09-10' where Record=%1"_s.arg(h)};
         }},
        {"a transfer removed, then a line written under it",
         [&] {
             const qint64 h = record(u"insert into priloggla3 (DatumIsplate) values ('2024-03-10')"_s);
             return std::pair{u"delete from Kor1God2024.priloggla3 where Record=%1"_s.arg(h),
                              u"insert into Kor1God2024.prilogstavke3"_s
                                  + QString(line).replace(u"'423111'"_s, u"'49423100'"_s).arg(h).arg(42)};
         }},
        {"a journal's date changed, then a direct line posted in it",
         [&] {
             const qint64 j = record(u"insert into finglava (VrstaKnjige, Opis, Datum) values ('Pomocna', '', "
                                     "'2024-03-10')"_s);
             return std::pair{u"update Kor1God2024.finglava set Datum='2024-11-10' where Record=%1"_s.arg(j),
                              direct.arg(j).arg(43)};
         }},
        {"a line moved under a header whose date changes",
         [&] {
             const qint64 from = record(u"insert into priloggla1 (DatumIsplate) values ('2024-02-10')"_s);
             const qint64 to = record(u"insert into priloggla1 (DatumIsplate) values ('2024-04-10')"_s);
             const qint64 l = record(u"insert into prilogstavke1"_s + line.arg(from).arg(44));
             return std::pair{u"update Kor1God2024.priloggla1 set DatumIsplate='2024-10-10' where Record=%1"_s.arg(to),
                              u"update Kor1God2024.prilogstavke1 set RecFin=%1 where Record=%2"_s.arg(to).arg(l)};
         }},
        {"two commitments on the same budget line's month",
         [&] {
             const qint64 h1 = record(u"insert into priloggla5 (Iznos) values (0)"_s);
             const qint64 h2 = record(u"insert into priloggla5 (Iznos) values (0)"_s);
             const QString commitment = u"insert into Kor1God2024.prilogstavke5 (RecFin, EK, IzF, FK, strProgram_Sifra, "
                                        "PASifra, SP, Iznos, DatPl, promena) values (%1, '423211', '01', '130', '0701', "
                                        "'0001', '', %2, '2024-05-05', 0)"_s;
             return std::pair{commitment.arg(h1).arg(45), commitment.arg(h2).arg(46)};
         }},
    };
    db::Connection second;
    testutil::connectAsProgram(second, kYear);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [held, waiting] = c.statements();
        {
            testutil::HeldUnit first(second, [&](db::Connection& theirs) { theirs.exec(held); });
            second.exec(waiting); // waits for the first unit's commit
            second.commit();
        }
        for (const int month : {3, 8, 12})
            EXPECT_EQ(disagreement(quotaOf(u"423111"_s, month, kLine)), QString()) << "month " << month;
    }
    EXPECT_EQ(unlikeRecount(), QString());
}

// Every kind of statement of the count and of the removal of the frame's
// current values, with the session ending before it (as a killed program's
// does) or with a quota change line written before it is sent: a year with
// the mark has every current quota its initial one plus its change lines.
TEST_F(BudgetBalances, StoppedOrInterruptedAfterAnyStatementAFrameWithTheMarkIsExact)
{
    const schema::KeptTable& frame = schema::CurrentFrameTable();
    schema::KeepTable(admin, kYear, frame, 10); // the rows the fixture wrote, counted
    int amount = 10;
    const auto request = [&](db::Connection& c) {
        c.exec(u"insert into Kor1God2024.priloggla8 (Iznos) values (0)"_s);
        c.exec(u"insert into Kor1God2024.prilogstavke8 (RecFin, EK, Mesec, FK, strProgram_Sifra, PASifra, SP, plus) "
               "values (last_insert_id(), '4230', '02', '130', '0701', '0001', '', "_s
               + QString::number(++amount) + u')');
        c.exec(u"commit"_s);
    };
    const auto frameMarked = [&] {
        return admin.scalar(u"select count(*) from information_schema.tables where table_schema='kor1god2024' and "
                            "table_name='okvirtekuci'"_s)
                   .toInt()
            == 1
            && admin.scalar(u"select count(*) from Kor1God2024.okvirtekuci"_s).toInt() == 1;
    };
    const auto exact = [&](const std::string& when) {
        if (!frameMarked())
            return;
        EXPECT_EQ(frameUnlikeItsLines(), QString()) << when;
    };
    stoppedOrInterrupted(frame, request, exact, frameMarked);
    EXPECT_TRUE(frameMarked());
    EXPECT_EQ(frameUnlikeItsLines(), QString());
}

// The same for the budget lines' balances, with another workstation writing
// a request between two statements: a year that carries the mark has every
// trigger and balances that are what the lines sum. The count here, the
// bulk writers and the removal in the next tests: each is as long as
// several others, and the file's shards take every fourth test.
TEST_F(BudgetBalances, StoppedOrInterruptedAfterAnyStatementAYearWithTheMarkIsExact)
{
    yearStoppedOrInterrupted("count");
}

TEST_F(BudgetBalances, StoppedOrInterruptedAfterAnyStatementOfABulkWriterAYearWithTheMarkIsExact)
{
    yearStoppedOrInterrupted("bulk writing");
}

TEST_F(BudgetBalances, StoppedOrInterruptedAfterAnyStatementOfTheRemovalAYearWithTheMarkIsExact)
{
    yearStoppedOrInterrupted("removal");
}

// The same for the commitment lines' drawn amounts, with a bulk writer of
// payments against a commitment among the writers: its lines, one of them
// on a line number typed without its zero, added to their kept rows once
// per commitment line, and taken away again when it deletes them.
TEST_F(BudgetBalances, StoppedOrInterruptedAfterAnyStatementDrawnAmountsWithTheMarkAreExact)
{
    const schema::KeptTable& drawn = schema::DrawnAmountsTable();
    int amount = 10;
    // A workstation's payment on line 01 of commitment C1, committed.
    const auto request = [&](db::Connection& c) {
        c.exec(u"insert into Kor1God2024.priloggla (DatumIsplate) values ('2024-02-02')"_s);
        c.exec(u"insert into Kor1God2024.prilogstavke (RecFin, BrojZahteva, PodRB, EK, IzF, FK, strProgram_Sifra, "
               "PASifra, SP, Iznos) values (last_insert_id(), 'C1', '01', '423111', '01', '130', '0701', '0001', '', "_s
               + QString::number(++amount) + u')');
        c.exec(u"commit"_s);
    };
    const auto drawnMarked = [&] {
        return admin.scalar(u"select count(*) from information_schema.tables where table_schema='kor1god2024' and "
                            "table_name="_s + db::sql::text(schema::kDrawnAmountsTable))
                   .toInt()
            == 1
            && admin.scalar(u"select count(*) from Kor1God2024."_s + schema::kDrawnAmountsTable + u" where "_s
                            + drawn.markWhere)
                       .toInt()
                   == 1;
    };
    const auto exact = [&](const std::string& when) {
        if (!drawnMarked())
            return;
        for (const QString& number : {u"C1"_s, u"C2"_s})
            for (const QString& line : {u"01"_s, u"02"_s}) {
                qint64 summed = 0;
                for (const auto& r : admin.query(u"select Iznos from Kor1God2024.prilogstavke where BrojZahteva="_s
                                                 + db::sql::text(number) + u" and PodRB="_s + db::sql::text(line))
                                         .rows)
                    summed += Money::fromAmount(r[0].toDouble()).cents();
                EXPECT_EQ(schema::KeptDrawnOnLine(admin, kYear, number, line).value_or(-1), summed)
                    << when << ", " << number.toStdString() << '/' << line.toStdString();
            }
    };
    const auto bulk = bulkWriter({}, u"BrojZahteva, PodRB, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos"_s,
                                 u"(%1, 'C2', '01', '423111', '01', '160', '0702', '0002', '', 5.5), "
                                 "(%1, 'C2', '1', '423111', '01', '160', '0702', '0002', '', 7.254), "
                                 "(%1, 'C2', '02', '423211', '04', '160', '0702', '0002', '', -1)"_s);
    stoppedOrInterrupted(drawn, request, exact, drawnMarked, bulk);
    EXPECT_TRUE(drawnMarked());
    exact("at the end");
}

TEST_F(BudgetBalances, ABulkWriteThatFailsRollsBackWholeAndItsSessionKeepsRowsAgain)
{
    db::Connection c;
    testutil::connectAsProgram(c, kYear);
    const std::vector<schema::KeptDocuments> documents{
        {u"priloggla5"_s, u"prilogstavke5"_s, u"RecFin"_s, u"g.BrojZahteva='BULK'"_s}};
    const auto line = [&](const QString& number, const QString& amount) {
        c.exec(u"insert into priloggla5 (BrojZahteva) values ("_s + db::sql::text(number) + u')');
        c.exec(u"insert into prilogstavke5 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos, DatPl) values "
               "(last_insert_id(), '423211', '01', '130', '0701', '0001', '', "_s
               + amount + u", '2024-01-20')"_s);
    };
    for (const bool failsInWrite : {true, false}) {
        SCOPED_TRACE(failsInWrite ? "the write fails" : "the unit fails after the parts are added");
        try {
            db::Transaction unit(c);
            schema::WriteKeptLater(c, documents, [&] {
                line(u"BULK"_s, u"40"_s);
                if (failsInWrite)
                    throw db::DbError(u"stopped"_s);
            });
            throw db::DbError(u"stopped"_s);
        } catch (const db::DbError&) {
        }
        EXPECT_TRUE(c.scalar(u"select concat("_s + schema::KeptLaterVariable(u"priloggla5"_s) + u", "_s
                             + schema::KeptLaterVariable(u"prilogstavke5"_s) + u')')
                        .isNull());
        EXPECT_EQ(value(u"select count(*) from Kor1God2024.priloggla5 where BrojZahteva='BULK'"_s), 0);
        // The session's next line is kept by the triggers again.
        line(u"HAND"_s, u"2.5"_s);
        c.commit();
        EXPECT_EQ(unlikeRecount(), QString());
        EXPECT_EQ(disagreement(quotaOf(u"423111"_s, 1, kLine)), QString());
    }
}

// A year whose triggers this program's start has not made anew still asks
// the earlier programs' list of tables: a bulk writer's documents are counted
// once there too, not by the triggers and again by the writer.
TEST_F(BudgetBalances, ABulkWriteOnTriggersOfTheEarlierFormCountsItsDocumentsOnce)
{
    for (const schema::KeptTrigger& t : schema::BudgetBalancesTable().triggers) {
        if (t.table != u"prilogstavke5"_s && t.table != u"priloggla5"_s)
            continue;
        admin.exec(u"drop trigger "_s + kYear + u'.' + t.name);
        admin.exec(u"create trigger "_s + kYear + u'.' + t.name + u' ' + t.timing + u' ' + t.event + u" on "_s + kYear
                   + u'.' + t.table + u" for each row if @brenvik_kept_later is null or find_in_set("_s
                   + db::sql::text(t.table) + u", @brenvik_kept_later) = 0 then "_s + t.body + u"; end if"_s);
    }
    db::Connection c;
    testutil::connectAsProgram(c, kYear);
    {
        db::Transaction unit(c);
        schema::WriteKeptLater(c, {{u"priloggla5"_s, u"prilogstavke5"_s, u"RecFin"_s, u"g.BrojZahteva='BULK'"_s}}, [&] {
            c.exec(u"insert into priloggla5 (BrojZahteva) values ('BULK')"_s);
            c.exec(u"insert into prilogstavke5 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos, DatPl) "
                   "values (last_insert_id(), '423211', '01', '130', '0701', '0001', '', 40, '2024-01-20')"_s);
        });
        unit.commit();
    }
    EXPECT_EQ(unlikeRecount(), QString());
    EXPECT_EQ(disagreement(quotaOf(u"423111"_s, 1, kLine)), QString());
}

// A writer that adds its requests' balances itself adds what the triggers
// would: codes that differ only in case, a trailing blank or a letter of
// the code page are kept apart, dates of one month together, a header
// without a date after every month, a commitment line a change names left
// out. It keeps so only requests and commitments, and only all its
// documents of one table, written in form.
TEST_F(BudgetBalances, AWriterAddingItsOwnBalancesAddsWhatTheTriggersWould)
{
    db::Connection c;
    testutil::connectAsProgram(c, kYear);
    const auto line = [](const QString& program, const QString& activity, const QString& project, const QDate& paid,
                         qint64 cents) {
        return schema::BalanceLine{u"423211"_s, u"01"_s, u"130"_s, program, activity, project, paid,
                                   Money::fromCents(cents)};
    };
    const std::vector<schema::BalanceLine> lines = {
        line(u"0701"_s, u"0001"_s, u""_s, {2024, 3, 4}, 400000),
        line(u"0701"_s, u"0001"_s, u""_s, {2024, 3, 28}, 1),
        line(u"0701 "_s, u"0001"_s, u""_s, {2024, 3, 4}, 2500),
        line(u"0701"_s, u"a1"_s, u"\u01601"_s, {2024, 4, 1}, 700),
        line(u"0701"_s, u"A1"_s, u"\u01601"_s, {2024, 4, 1}, 800),
        line(u"0701"_s, u"0001"_s, u""_s, {}, -1550),
    };
    const schema::KeptDocuments requests{u"priloggla1"_s, u"prilogstavke1"_s, u"RecFin"_s, u"g.BrojZahteva='BULK'"_s,
                                         true, {schema::kBudgetBalancesTable}};
    {
        db::Transaction unit(c);
        schema::WriteKeptLater(c, {requests}, [&] {
            EXPECT_TRUE(schema::KeptByWriter(c, schema::kBudgetBalancesTable, u"prilogstavke1"_s));
            for (const schema::BalanceLine& l : lines) {
                c.exec(u"insert into priloggla1 (DatumIsplate, BrojZahteva) values ("_s + db::sql::date(l.date)
                       + u", 'BULK')"_s);
                QString codes;
                for (const QString& code : {l.account, l.izf, l.fk, l.program, l.activity, l.project})
                    codes += db::sql::text(code) + u", "_s;
                c.exec(u"insert into prilogstavke1 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos) values "
                       "(last_insert_id(), "_s
                       + codes + l.amount.plainText() + u')');
            }
            schema::AddBalanceLines(c, u"prilogstavke1"_s, lines);
        });
        unit.commit();
    }
    EXPECT_EQ(unlikeRecount(), QString());
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.budzetstanje where Vrsta=1"_s), 5);

    // A commitment's line counts only while no change names it, and a
    // change may name a number before its commitment is written: of numbers
    // of any form, and of a series' numbers, which are looked for as a range.
    c.exec(u"insert into priloggla6 (BrojZahteva) values ('CH1')"_s);
    for (const auto& [number, named] : {std::pair{u"K1"_s, 2}, std::pair{u"700002"_s, 1}})
        c.exec(u"insert into prilogstavke6 (RecFin, BrojZahteva, PodRB, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
               "Iznos, DatPl) values (last_insert_id(), "_s
               + db::sql::text(number) + u", "_s + db::sql::text(schema::CommitmentLineKey(QString::number(named)))
               + u", '423211', '01', '130', '0701', '0001', '', 90, '2024-05-05')"_s);
    c.commit();
    const auto commitmentLines = [&](const QString& number, int count) {
        std::vector<schema::BalanceLine> out;
        for (int n = 1; n <= count; ++n) {
            schema::BalanceLine l = line(u"0701"_s, u"0001"_s, u""_s, {2024, 5, 5}, 10000 * n);
            l.number = number;
            l.line = n;
            out.push_back(l);
        }
        return out;
    };
    {
        db::Transaction unit(c);
        schema::KeptDocuments commitments = requests;
        commitments.header = u"priloggla5"_s;
        commitments.lines = u"prilogstavke5"_s;
        commitments.where = u"g.BrojZahteva in ('K1', '700001', '700002')"_s;
        schema::WriteKeptLater(c, {commitments}, [&] {
            const auto write = [&](const std::vector<schema::BalanceLine>& ofWriter) {
                QString header, key;
                for (const schema::BalanceLine& l : ofWriter) {
                    if (l.number != header) {
                        c.exec(u"insert into priloggla5 (BrojZahteva) values ("_s + db::sql::text(l.number) + u')');
                        key = c.scalar(u"select last_insert_id()"_s).toString();
                        header = l.number;
                    }
                    c.exec(u"insert into prilogstavke5 (RecFin, RedniBroj, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
                           "Iznos, DatPl) values ("_s
                           + key + u", "_s + QString::number(l.line) + u", '423211', '01', '130', '0701', '0001', '', "_s
                           + l.amount.plainText() + u", '2024-05-05')"_s);
                }
                schema::AddBalanceLines(c, u"prilogstavke5"_s, ofWriter);
            };
            write(commitmentLines(u"K1"_s, 3));
            std::vector<schema::BalanceLine> series = commitmentLines(u"700001"_s, 2);
            for (const schema::BalanceLine& l : commitmentLines(u"700002"_s, 2))
                series.push_back(l);
            write(series);
        });
        unit.commit();
    }
    EXPECT_EQ(unlikeRecount(), QString());
    EXPECT_EQ(value(u"select Iznos from Kor1God2024.budzetstanje where Vrsta=5 and Mesec="_s
                    + QString::number(schema::BudgetBalanceMonth({2024, 5, 1}))),
              900.0)
        << "K1's lines 1 and 3, 700001's both, 700002's line 2";

    EXPECT_THROW(schema::AddBalanceLines(c, u"prilogstavke6"_s, lines), std::logic_error) << "commitment changes";
    EXPECT_THROW(schema::AddBalanceLines(c, u"finstavke"_s, lines), std::logic_error) << "the ledger";
    schema::KeptDocuments unlike = requests, unformed = requests;
    unlike.where = u"g.BrojZahteva='OTHER'"_s;
    unlike.keptByWriter.clear();
    unformed.codesInForm = false;
    for (const auto& documents : {std::vector{requests, unlike}, std::vector{unformed}}) {
        db::Transaction unit(c);
        EXPECT_THROW(schema::WriteKeptLater(c, documents, [] {}), std::logic_error);
    }
    EXPECT_EQ(unlikeRecount(), QString());
}

TEST_F(BudgetBalances, AYearOfAnEarlierVersionIsSummedUntilTheStartCountsItThenReadFromItsBalances)
{
    const auto triggerTexts = [&] {
        QStringList out;
        for (const auto& r : admin.query(u"select trigger_name, event_manipulation, event_object_table, "
                                         "action_statement, sql_mode from information_schema.triggers where "
                                         "trigger_schema='kor1god2024' and trigger_name like '%\\_stanje\\_a_' "
                                         "order by trigger_name"_s)
                                 .rows)
            out << r[0].toString() + u' ' + r[1].toString() + u' ' + r[2].toString() + u' ' + r[3].toString() + u' '
                    + r[4].toString();
        return out;
    };
    const QStringList fresh = triggerTexts();
    ASSERT_EQ(fresh.size(), 30);

    // A year of an earlier version: no balances, no triggers.
    schema::ForgetTable(admin, kYear, schema::BudgetBalancesTable());
    EXPECT_EQ(triggers(), 0);
    requestLine(1, u"423111"_s, 400, QDate(2024, 2, 10));
    requestLine(5, u"49423100"_s, 200, QDate(2024, 3, 31));
    requestLine(5, u"423211"_s, 999, QDate(2024, 3, 1), u"01"_s, kLine, true); // changed since: not counted
    requestLine(3, u"49423100"_s, 100, QDate(2024, 1, 5));
    requestLine(6, u"423211"_s, 50, QDate(2024, 12, 1));
    ledgerLine(u"423111"_s, 0, 30, QDate(2024, 2, 1));
    ledgerLine(u"423111"_s, 500, 0, QDate(2024, 2, 1), 1); // posted from a request: not counted
    const QString december = u"Iznos na osnovu transfera sredstava [100,00] do ove stavke.\r\n"
                             "Iznos na osnovu preuzetih obaveza [200,00] do ove stavke.\r\n"
                             "Iznos na osnovu promena preuzetih obaveza [50,00] do ove stavke.\r\n"
                             "Iznos na osnovu placanja bez preuzete obaveze [400,00] do ove stavke.\r\n"
                             "Iznos iskljucivo iz pomocne knjige [30,00] do ove stavke."_s;
    EXPECT_TRUE(shown(quotaOf(u"423111"_s, 12, kLine), true).contains(december));

    // A workstation holding the year open: the start leaves it for later.
    {
        db::Connection program;
        testutil::connectAsProgram(program, kYear);
        testutil::HeldUnit held(program, [&](db::Connection& theirs) {
            theirs.exec(u"select count(*) from Kor1God2024.prilogstavke1"_s);
        });
        EXPECT_FALSE(schema::KeepTablesEverywhere(admin, 1).contains(kYear, Qt::CaseInsensitive));
    }
    EXPECT_FALSE(marked());

    EXPECT_TRUE(schema::KeepTablesEverywhere(admin, 1).contains(kYear, Qt::CaseInsensitive));
    EXPECT_TRUE(marked());
    EXPECT_EQ(triggerTexts(), fresh);
    EXPECT_TRUE(schema::KeepTablesEverywhere(admin, 1).isEmpty()) << "nothing is missing any more";

    // The checks read the balances now: a kept row changed behind the
    // triggers' back shows, and the same check summing does not.
    exec(u"update budzetstanje set Iznos=Iznos+1000 where Vrsta=3"_s);
    EXPECT_TRUE(shown(quotaOf(u"423111"_s, 12, kLine), true).contains(u"transfera sredstava [1.100,00]"_s));
    EXPECT_TRUE(shown(quotaOf(u"423111"_s, 12, kLine), false).contains(december));
    // Without the mark the start counts the year again.
    exec(u"delete from budzetstanje where Vrsta=-1"_s);
    EXPECT_TRUE(schema::KeepTablesEverywhere(admin, 1).contains(kYear, Qt::CaseInsensitive));
    EXPECT_TRUE(shown(quotaOf(u"423111"_s, 12, kLine), true).contains(december));
    // November leaves December's change out.
    EXPECT_TRUE(shown(quotaOf(u"423111"_s, 11, kLine), true)
                    .contains(u"Iznos na osnovu promena preuzetih obaveza [0,00] do ove stavke."_s));
}

// The standard edition's budget line is an account and an FK: its check
// reads the rows kept at that level, so it reads as many rows for an
// account booked under sixty programs and activities as under one, and
// what it reads is what the lines of all of them sum.
TEST_F(BudgetBalances, TheStandardEditionsCheckReadsItsAccountAndFkAloneHoweverManyProgramsItsLinesCarry)
{
    shell::TPodaciF& reader = **station;
    const Check check = standardQuotaOf(u"423111"_s, 12);
    const auto rowsRead = [&] {
        const auto reads = [&] {
            qint64 sum = 0;
            for (const auto& r : reader.budzet.query(u"show session status like 'Handler_read%'"_s).rows)
                if (r[0].toString() != u"Handler_read_key"_s)
                    sum += r[1].toLongLong();
            return sum;
        };
        const qint64 before = reads();
        checkText(reader, check, true);
        return reads() - before;
    };
    // Every program's lines in the same months, so that only the number
    // of programs grows.
    const auto bookEveryKind = [&](const BudgetCodes& codes, int n) {
        requestLine(1, u"423111"_s, 10 + n, QDate(2024, 3, 5), u"01"_s, codes);
        requestLine(5, u"423211"_s, 20 + n, QDate(2024, 4, 6), u"01"_s, codes);
        requestLine(5, u"49423100"_s, 3, QDate(2024, 4, 6), u"01"_s, codes);
        requestLine(3, u"49423100"_s, 1, QDate(2024, 5, 7), u"01"_s, codes);
        requestLine(6, u"423211"_s, 2, QDate(2024, 6, 8), u"01"_s, codes);
        ledgerLine(u"423111"_s, 0, 5, QDate(2024, 7, 9), 0, u"01"_s, codes);
    };
    bookEveryKind(kLine, 0);
    const qint64 one = rowsRead();
    EXPECT_EQ(disagreement(check), QString());
    for (int n = 1; n <= 60; ++n)
        bookEveryKind(BudgetCodes{u"130"_s, u"07%1"_s.arg(n % 20, 2, 10, QLatin1Char('0')),
                                  u"%1"_s.arg(n, 4, 10, QLatin1Char('0')), n % 3 == 0 ? u"0042"_s : u""_s},
                      n);
    EXPECT_EQ(rowsRead(), one);
    EXPECT_EQ(disagreement(check), QString());
    // Sixty-one programs' payments of 10,00 to 70,00, read by the check.
    EXPECT_TRUE(checkText(reader, check, true).contains(u"placanja bez preuzete obaveze [2.440,00]"_s));
    EXPECT_EQ(unlikeRecount(), QString());
}

// Tables the balances cannot follow: on an engine without transactions a
// rolled-back line stays while its trigger's change goes (or a restart
// empties the table and keeps the balance); a wider or otherwise compared
// column holds lines the kept copy cannot. Such a year keeps no balances
// (no mark, no triggers) and is summed, at the count and at the start.
// Without the index the header's triggers read its lines by, every write
// of a header would fail: the start adds it back and counts the year.
TEST_F(BudgetBalances, AYearOnTablesTheBalancesCannotFollowIsSummed)
{
    struct Case {
        const char* table;
        const char* change;
        const char* back;
    };
    const Case cases[] = {
        {"prilogstavke5", "engine=MyISAM", "engine=InnoDB"},
        {"finglava", "engine=Aria", "engine=InnoDB"},
        {"prilogstavke6", "engine=MEMORY", "engine=InnoDB"},
        {"budzetstanje", "engine=MyISAM", "engine=InnoDB"},
        {"prilogstavke1", "modify EK varchar(40) NOT NULL DEFAULT ''", "modify EK varchar(30) NOT NULL DEFAULT ''"},
        {"finstavke", "modify FK varchar(20) COLLATE latin1_bin NOT NULL DEFAULT ''",
         "modify FK varchar(20) NOT NULL DEFAULT ''"},
        {"prilogstavke1", "drop index recFin", "add index if not exists recFin (RecFin)"},
    };
    requestLine(5, u"423211"_s, 200, QDate(2024, 3, 31));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.change);
        const bool wider = QLatin1String(c.change).contains(QLatin1String("varchar(40)"));
        exec(u"alter table "_s + QLatin1String(c.table) + u' ' + QLatin1String(c.change));
        // The start finds it (counted before the change) and leaves it
        // summed, without its mark and its triggers, and the count says why;
        // a kept table turned MyISAM is made anew and counted, and so is a
        // year whose missing index the start adds.
        const bool madeAnew = QLatin1String(c.table) == schema::kBudgetBalancesTable
            || QLatin1String(c.change).startsWith(QLatin1String("drop index"));
        EXPECT_EQ(schema::KeepTablesEverywhere(admin, 1).contains(kYear, Qt::CaseInsensitive), madeAnew);
        EXPECT_EQ(marked(), madeAnew);
        EXPECT_EQ(triggers(), madeAnew ? 30 : 0);
        if (QLatin1String(c.change).startsWith(QLatin1String("drop index"))) {
            EXPECT_EQ(admin.scalar(u"select count(*) from information_schema.statistics where table_schema="
                                   "'kor1god2024' and table_name='prilogstavke1' and index_name='recFin'"_s)
                          .toInt(),
                      1);
        }
        if (!madeAnew) {
            try {
                schema::KeepTable(admin, kYear, schema::BudgetBalancesTable(), 10);
                ADD_FAILURE() << "counted";
            } catch (const db::DbError& e) {
                EXPECT_TRUE(e.message().contains(QLatin1String(c.table), Qt::CaseInsensitive))
                    << e.message().toStdString();
            }
            EXPECT_FALSE(marked());
        }
        // What the balances could not have held is summed: a commitment
        // rolled back on MyISAM stays, an account longer than the kept one
        // counts.
        db::Connection w;
        testutil::connectAsProgram(w, kYear);
        w.exec(u"insert into prilogstavke5 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos, DatPl, promena) "
               "select RecFin, '423211', '01', '130', '0701', '0001', '', 7, '2024-03-01', 0 from prilogstavke5 "
               "limit 1"_s);
        w.rollback();
        if (wider)
            requestLine(1, u"42311100000000000000000000000000001"_s, 3, QDate(2024, 3, 1));
        const QString text = shown(quotaOf(u"423111"_s, 12, kLine), true);
        const qint64 stayed = admin.scalar(u"select count(*) from Kor1God2024.prilogstavke5 where Iznos=7"_s).toLongLong();
        EXPECT_EQ(stayed, QLatin1String(c.change) == QLatin1String("engine=MyISAM")
                                  && QLatin1String(c.table) == QLatin1String("prilogstavke5")
                              ? 1
                              : 0);
        EXPECT_TRUE(text.contains(u"preuzetih obaveza [%1,00]"_s.arg(200 + 7 * stayed))) << text.toStdString();
        EXPECT_TRUE(text.contains(u"bez preuzete obaveze [%1,00]"_s.arg(wider ? 3 : 0))) << text.toStdString();

        exec(u"delete from prilogstavke5 where Iznos=7"_s);
        exec(u"delete from prilogstavke1 where length(EK)>30"_s);
        exec(u"alter table if exists "_s + QLatin1String(c.table) + u' ' + QLatin1String(c.back));
        EXPECT_EQ(schema::KeepTablesEverywhere(admin, 1).contains(kYear, Qt::CaseInsensitive), !madeAnew);
        EXPECT_TRUE(marked());
        EXPECT_EQ(disagreement(quotaOf(u"423111"_s, 12, kLine)), QString());
    }
}

TEST_F(BudgetBalances, TheCountAndItsTriggersRunUnderTheProgramsModeWhateverTheSessionRan)
{
    // A restore's session runs the backup's own settings.
    db::Connection restoring;
    testutil::connectAdmin(restoring);
    restoring.exec(u"SET sql_mode='NO_AUTO_VALUE_ON_ZERO,NO_ENGINE_SUBSTITUTION'"_s);
    schema::ForgetTable(restoring, kYear, schema::BudgetBalancesTable());
    schema::KeepTable(restoring, kYear, schema::BudgetBalancesTable(), 10);
    EXPECT_EQ(restoring.scalar(u"select @@session.sql_mode"_s).toString(),
              u"NO_AUTO_VALUE_ON_ZERO,NO_ENGINE_SUBSTITUTION"_s);
    EXPECT_TRUE(marked());
    EXPECT_EQ(admin
                  .query(u"select distinct sql_mode from information_schema.triggers where trigger_schema='kor1god2024' "
                         "and trigger_name like '%\\_stanje\\_a_'"_s)
                  .rows.size(),
              1u);
    EXPECT_EQ(admin
                  .scalar(u"select max(sql_mode) from information_schema.triggers where trigger_schema='kor1god2024' "
                          "and trigger_name like '%\\_stanje\\_a_'"_s)
                  .toString(),
              db::kProgramSqlMode);
}

/// A payment request and a commitment entered, changed and deleted as a
/// user does, through the request datasets.
class EnteredBudgetBalances : public requesttest::RequestWorld {
protected:
    void SetUp() override
    {
        RequestWorld::SetUp();
        if (HasFatalFailure())
            return;
        admin.exec(u"update konfiguracija.opcije set AprKvZabrana=1"_s);
        (*w)->MyOpcije->refresh();
        admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m3, m3TK) "
                   "values ('425', '760', '', '', '', 500, 500, 400, 400)"_s);
    }

    /// A new line of the open request, booked on the budget line.
    static void newLine(db::Dataset& lines, qint64 cents)
    {
        lines.append();
        lines.field(u"EK"_s).setValue(u"425111"_s);
        lines.field(u"IzF"_s).setValue(u"01"_s);
        lines.field(u"FK"_s).setValue(u"760"_s);
        lines.field(u"Iznos"_s).setValue(static_cast<double>(cents) / 100);
    }

    /// The kept cents of a kind, and those its lines under an existing
    /// header sum to, read directly.
    std::pair<qint64, qint64> keptAndSummed(int kind)
    {
        const QString k = QString::number(kind);
        return {value(u"select ifnull(round(sum(Iznos)*100), 0) from Kor1God2024.budzetstanje where Vrsta="_s + k)
                    .toLongLong(),
                value(u"select ifnull(round(sum(s.Iznos)*100), 0) from Kor1God2024.prilogstavke"_s + k
                      + u" s join Kor1God2024.priloggla"_s + k + u" g on g.Record=s.RecFin"_s
                      + (kind == 5 ? u" where not exists (select 1 from Kor1God2024.prilogstavke6 c where "
                                     "c.BrojZahteva=g.BrojZahteva and c.PodRB=lpad(s.RedniBroj, 2, '0'))"_s
                                   : QString()))
                    .toLongLong()};
    }
};

TEST_F(EnteredBudgetBalances, LinesEnteredChangedAndDeletedThroughTheDatasetsLeaveTheChecksWhatTheLinesSum)
{
    const qint64 payment = addHeader(1, u"000001"_s, u"2024-03-01"_s);
    const qint64 commitment = addHeader(5, u"500001"_s);
    db::Dataset& payments = ds(u"MyPrilogStavke1"_s);
    db::Dataset& commitments = ds(u"MyPrilogStavke5"_s);
    const auto onPayment = [&] { openHeader(u"MyPrilogGla1"_s, payment); };
    const auto onCommitment = [&] { openHeader(u"MyPrilogGla5"_s, commitment); };
    const auto atLine = [](db::Dataset& lines, int number) {
        ASSERT_TRUE(lines.locate(u"RedniBroj"_s, number));
    };

    const struct {
        const char* step;
        std::function<void()> entry;
        qint64 payments, commitments; ///< cents, kinds 1 and 5
    } steps[] = {
        {"a commitment line due in March",
         [&] {
             onCommitment();
             newLine(commitments, 7000);
             commitments.field(u"DatumPlacanja"_s).setValue(u"15.03"_s);
             commitments.post();
         },
         0, 7000},
        {"a second commitment line due in January",
         [&] {
             onCommitment();
             newLine(commitments, 1001);
             commitments.field(u"DatumPlacanja"_s).setValue(u"10.01"_s);
             commitments.post();
         },
         0, 8001},
        {"two payment lines",
         [&] {
             onPayment();
             newLine(payments, 1234);
             payments.post();
             newLine(payments, 5);
             payments.post();
         },
         1239, 8001},
        {"the first commitment line's amount typed again",
         [&] {
             onCommitment();
             atLine(commitments, 1);
             commitments.edit();
             commitments.field(u"Iznos"_s).setValue(55.55);
             commitments.post();
         },
         1239, 6556},
        {"the second commitment line moved to February",
         [&] {
             onCommitment();
             atLine(commitments, 2);
             commitments.edit();
             commitments.field(u"DatumPlacanja"_s).setValue(u"20.02"_s);
             commitments.post();
         },
         1239, 6556},
        {"the first payment line's amount typed again",
         [&] {
             onPayment();
             atLine(payments, 1);
             payments.edit();
             payments.field(u"Iznos"_s).setValue(0.99);
             payments.post();
         },
         104, 6556},
        {"the first payment line deleted",
         [&] {
             onPayment();
             atLine(payments, 1);
             payments.remove();
         },
         5, 6556},
        {"the first commitment line deleted",
         [&] {
             onCommitment();
             atLine(commitments, 1);
             commitments.remove();
         },
         5, 1001},
    };
    const requests::BudgetCodes line{u"760"_s, u""_s, u""_s, u""_s};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.entry();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(keptAndSummed(1), std::pair(s.payments, s.payments));
        EXPECT_EQ(keptAndSummed(5), std::pair(s.commitments, s.commitments));
        ASSERT_EQ(value(u"select count(*) from Kor1God2024.budzetstanje where Vrsta=-1"_s).toInt(), 1);
        // What the checks read of the budget line, January to each month,
        // from the kept balances and from the lines.
        for (int month : {1, 2, 3, 12}) {
            const QString differs = checkDisagreement(**w, [&](shell::TPodaciF& p) {
                return requests::CheckQuotaAvailable(p, 1, u"425111"_s, QDate(2024, month, 28), kTooMuch, line);
            });
            EXPECT_TRUE(differs.isEmpty()) << "month " << month << ":\n" << differs.toStdString();
        }
        // and what they read is what the step left, to the cent.
        const QString text = checkText(**w, [&](shell::TPodaciF& p) {
            return requests::CheckQuotaAvailable(p, 1, u"425111"_s, QDate(2024, 12, 28), kTooMuch, line);
        }, true);
        for (const QString& part :
             {u"preuzetih obaveza ["_s + Money::fromCents(s.commitments).text() + u"] do ove stavke."_s,
              u"bez preuzete obaveze ["_s + Money::fromCents(s.payments).text() + u"] do ove stavke."_s})
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in\n" << text.toStdString();
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
