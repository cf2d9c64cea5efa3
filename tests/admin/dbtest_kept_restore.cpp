// A restore puts a year from a backup in place of the one on the server, and
// the year keeps what its request lines draw on each commitment line, and
// its frame's current quotas, by its triggers and a mark of each. Whatever
// stops the swap (the program killed before any of its statements, another
// workstation writing a request line and a quota change between any two of
// them, or holding its unit open across one), a year that carries a mark
// has every amount it keeps equal to what its lines sum, and the next start
// makes it exact again. A year the kept amounts cannot be trusted over
// (a table without transactions, a key column of another width) is refused
// or left to be summed, and what the restore makes runs under the program's
// own strict mode, not the file's.

#include "testutil/PodaciWorld.h"
#include "testutil/ForkedWork.h"
#include "testutil/StatementKinds.h"

#include "platform/core/Money.h"
#include "platform/db/DbError.h"
#include "platform/db/SessionSetting.h"
#include "admin/Backup.h"
#include "admin/Restore.h"
#include "schema/CurrentFrame.h"
#include "schema/DrawnAmounts.h"
#include "schema/KeptTable.h"
#include "schema/YearTableEngines.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using podacitest::PodaciWorld;

const QString kYear = QStringLiteral("Kor1God2024");
/// The statement of a backup file that makes the request lines' table.
const QByteArray kLinesTable = "CREATE TABLE kor1god2024.`prilogstavke` (";

/// Another workstation: its own session outside the year (so that the
/// restore does not take it for one working in the year). Where the restore
/// is stopped between two statements, what it holds stays held however long
/// the workstation waited: there it gives up at once (`waitSeconds` 0), as a
/// user who gives up.
struct Station {
    db::Connection c;
    explicit Station(int waitSeconds = 1)
    {
        c.setParams(testutil::serverParams());
        c.setAutoCommit(true);
        c.connect();
        c.exec(QStringLiteral("set session lock_wait_timeout=%1, innodb_lock_wait_timeout=%1").arg(waitSeconds));
    }
    /// A payment line of `cents` drawing on line `line` of commitment
    /// `number`, as the line's entry writes it; false when a lock held by
    /// the restore made it give up.
    bool draw(const QString& number, const QString& line, qint64 cents)
    {
        try {
            c.exec(QStringLiteral("insert into Kor1God2024.prilogstavke (RecFin, BrojZahteva, PodRB, EK, Iznos) "
                                  "values (1, ")
                   + db::sql::text(number) + u',' + db::sql::text(line) + QStringLiteral(", '423211', ")
                   + core::Money::fromCents(cents).plainText() + u')');
            return true;
        } catch (const db::LockConflict&) {
            return false;
        }
    }
    /// A change of `cents` to the March quota of 423/130, as the change
    /// line's entry writes it; false when it gave up on a lock.
    bool changeQuota(qint64 cents)
    {
        try {
            c.exec(QStringLiteral("insert into Kor1God2024.prilogstavke8 (RecFin, EK, Mesec, FK, plus) values "
                                  "(1, '4230', '03', '130', ")
                   + core::Money::fromCents(cents).plainText() + u')');
            return true;
        } catch (const db::LockConflict&) {
            return false;
        }
    }
};

/// The kept tables a swap here moves: the drawn amounts and the frame's
/// current values.
const std::vector<const schema::KeptTable*>& swapped()
{
    static const std::vector<const schema::KeptTable*> tables = {&schema::DrawnAmountsTable(),
                                                                 &schema::CurrentFrameTable()};
    return tables;
}

class KeptRestore : public PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_TRUE(folder.isValid());
        admin.exec(QStringLiteral("insert into kor (Record, Broj, NazivFirme) values (5, 1, 'Dom zdravlja')"));
        admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2024, 5)"));
        // The year's request lines (payments and changes), what they draw,
        // its frame and its frame's changes are all a swap here needs; its
        // other tables would only make each restore slower.
        // The other kept tables go first, with their triggers on these.
        QStringList kept;
        for (const schema::KeptTable* table : schema::KeptTables())
            if (std::find(swapped().begin(), swapped().end(), table) == swapped().end())
                schema::ForgetTable(admin, kYear, *table);
            else
                kept << table->name << table->sources;
        for (const auto& r : admin.query(QStringLiteral("show tables from Kor1God2024")).rows)
            if (!kept.contains(r[0].toString(), Qt::CaseInsensitive))
                admin.exec(QStringLiteral("drop table Kor1God2024.`") + r[0].toString() + u'`');
        // What the backup holds: 650,00 drawn on 000007/01, 40,00 on
        // 000008/02; a March quota of 3 000,00 on 423/130, raised by 500,00.
        Station s;
        for (const auto& [number, line, cents] : {std::tuple{"000007", "01", 50000}, {"000007", "01", 15000},
                                                   {"000008", "02", 4000}})
            ASSERT_TRUE(s.draw(QString::fromLatin1(number), QString::fromLatin1(line), cents));
        s.c.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, FK, strProgram, m3, m3TK) values ('423', "
                                "'130', '', 3000, 3000)"));
        ASSERT_TRUE(s.changeQuota(50000));
        ASSERT_EQ(marchQuota(admin), 350000);
        file = admin::BackupSqlDump(testutil::serverParams())
                   .backup(folder.path(), QDate(2024, 3, 15), 1, 2024, false);
        // Since the backup: 1 000,00 more on 000007/01, and the quota 100,00 more.
        ASSERT_TRUE(s.draw(QStringLiteral("000007"), QStringLiteral("01"), 100000));
        ASSERT_TRUE(s.changeQuota(10000));
    }

    void TearDown() override
    {
        for (const auto& r : admin.query(QStringLiteral("show databases")).rows)
            if (admin::IsRestoreLeftover(r[0].toString()))
                admin.exec(QStringLiteral("drop database `") + r[0].toString() + u'`');
        PodaciWorld::TearDown();
    }

    /// Whether the year carries the mark of `table` (by default: of its
    /// drawn amounts).
    bool marked(const schema::KeptTable& table = schema::DrawnAmountsTable())
    {
        try {
            return count(QStringLiteral("select count(*) from Kor1God2024.`") + table.name
                         + QStringLiteral("` where ") + table.markWhere)
                > 0;
        } catch (const db::DbError& e) {
            if (e.serverErrno() == 1146)
                return false;
            throw;
        }
    }

    /// The year's triggers, against all that keep its kept tables.
    int triggers()
    {
        return static_cast<int>(count(
            QStringLiteral("select count(*) from information_schema.triggers where trigger_schema='kor1god2024'")));
    }
    const int allTriggers = static_cast<int>(schema::DrawnAmountsTable().triggers.size()
                                             + schema::CurrentFrameTable().triggers.size());

    /// The year's triggers that keep `table`.
    qint64 triggersOf(const schema::KeptTable& table)
    {
        QStringList names;
        for (const schema::KeptTrigger& t : table.triggers)
            names << db::sql::text(t.name);
        return count(QStringLiteral("select count(*) from information_schema.triggers where "
                                    "trigger_schema='kor1god2024' and trigger_name in (")
                     + names.join(u',') + u')');
    }

    /// Every kept table whose mark stands has all its triggers.
    void noMarkWithoutItsTriggers(const std::string& what)
    {
        for (const schema::KeptTable* table : swapped()) {
            if (marked(*table)) {
                EXPECT_EQ(triggersOf(*table), static_cast<qint64>(table->triggers.size()))
                    << what << ": the mark of " << table->name.toStdString() << " without its triggers";
            }
        }
    }

    /// The March quota of 423/130 in cents: its initial quota and the
    /// quota changes naming it, summed by hand.
    static qint64 marchQuota(db::Connection& c)
    {
        qint64 cents = core::Money::fromAmount(
                           c.scalar(QStringLiteral("select m3 from Kor1God2024.kvote where Konto='423' and FK='130'"))
                               .toDouble())
                           .cents();
        for (const auto& r : c.query(QStringLiteral("select plus, minus from Kor1God2024.prilogstavke8 where "
                                                    "Mesec='03' and EK='4230' and FK='130'"))
                                 .rows)
            cents += core::Money::fromAmount(r[0].toDouble()).cents() - core::Money::fromAmount(r[1].toDouble()).cents();
        return cents;
    }

    /// What the program reads of each commitment line against what the
    /// year's lines sum: a text per line whose kept amount is trusted and
    /// wrong, empty when there is none. Read on `c`; a lock the restore
    /// holds is given up on (nullopt).
    std::optional<std::string> untrusted(db::Connection& c)
    {
        try {
            std::map<std::pair<QString, QString>, qint64> sums;
            for (const auto& r : c.query(QStringLiteral("select BrojZahteva, PodRB, Iznos from "
                                                        "Kor1God2024.prilogstavke where BrojZahteva<>'' and PodRB "
                                                        "is not null"))
                                     .rows)
                sums[{r[0].toString(), r[1].toString()}] += core::Money::fromAmount(r[2].toDouble()).cents();
            sums.insert({{QStringLiteral("000009"), QStringLiteral("01")}, 0}); // a line nothing draws on
            QStringList out;
            for (const auto& [key, sum] : sums) {
                const std::optional<qint64> kept = schema::KeptDrawnOnLine(c, kYear, key.first, key.second);
                if (kept && *kept != sum)
                    out << QStringLiteral("%1/%2 kept %3, summed %4").arg(key.first, key.second).arg(*kept).arg(sum);
            }
            c.exec(QStringLiteral("commit"));
            // The current quota and its mark, read in one unit with the
            // lines it is compared with.
            c.exec(QStringLiteral("start transaction with consistent snapshot"));
            try {
                const bool frameKept =
                    c.scalar(QStringLiteral("select count(*) from Kor1God2024.") + schema::kCurrentFrameTable)
                        .toLongLong()
                    == 1;
                const qint64 current = core::Money::fromAmount(
                                           c.scalar(QStringLiteral("select m3TK from Kor1God2024.kvote where "
                                                                   "Konto='423' and FK='130'"))
                                               .toDouble())
                                           .cents();
                if (frameKept && current != marchQuota(c))
                    out << QStringLiteral("March quota kept %1, summed %2").arg(current).arg(marchQuota(c));
            } catch (const db::DbError& e) {
                if (e.serverErrno() != 1146) // the frame not there: nothing trusted
                    throw;
            }
            c.exec(QStringLiteral("commit"));
            return out.join(QStringLiteral("; ")).toStdString();
        } catch (const db::LockConflict&) {
            c.exec(QStringLiteral("rollback"));
            return std::nullopt;
        }
    }

    /// The checks after anything stopped: no trusted amount is wrong, a
    /// mark never stands without its triggers, a line written now is kept
    /// or summed right, and the next start makes the year exact.
    void holdsAndRecovers(const std::string& what)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(untrusted(admin), "");
        noMarkWithoutItsTriggers(what);
        Station s;
        ASSERT_TRUE(s.draw(QStringLiteral("000007"), QStringLiteral("01"), 12345));
        ASSERT_TRUE(s.changeQuota(2345));
        EXPECT_EQ(untrusted(admin), "") << "after lines written by another workstation";
        schema::KeepTablesEverywhere(admin, 1);
        for (const schema::KeptTable* table : swapped())
            EXPECT_TRUE(marked(*table)) << table->name.toStdString() << ": the start counts the year again";
        EXPECT_EQ(triggers(), allTriggers);
        EXPECT_EQ(untrusted(admin), "");
    }

    /// The server's sessions (their ids).
    QList<qint64> sessions()
    {
        QList<qint64> ids;
        for (const auto& r : admin.query(QStringLiteral("select id from information_schema.processlist where "
                                                        "command<>'Daemon'"))
                                 .rows)
            ids << r[0].toLongLong();
        return ids;
    }

    /// The statements of the swap of the year, as an uninterrupted restore
    /// over it sends them.
    QList<QByteArray> swapStatements()
    {
        QList<QByteArray> out;
        restore([&](const QByteArray& s, int) { out << s; });
        return out;
    }

    /// A restore of the file over the year; `atSwap` is called before each
    /// statement of the swap with the statement and its number (from 0).
    void restore(const std::function<void(const QByteArray&, int)>& atSwap = {}, int swapWait = 1)
    {
        admin::BackupRestore r(testutil::serverParams());
        r.replaceExisting = [](const QString&) { return true; };
        r.swapWaitSeconds = swapWait;
        int swap = -1;
        r.onProgress = [&](const admin::RestoreProgress& p) {
            if (p.stage == admin::RestoreProgress::Stage::Swapping)
                swap = 0;
        };
        r.beforeStatement = [&](const QByteArray& statement) {
            if (swap >= 0 && atSwap)
                atSwap(statement, swap++);
        };
        r.restore(file);
    }

    /// The file with `from` replaced by `to` in its first statement that
    /// begins `head`, written beside it under a year's backup name.
    QString editedFile(const QByteArray& head, const QByteArray& from, const QByteArray& to)
    {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        const qsizetype begin = text.indexOf(head);
        const qsizetype end = text.indexOf(";\r\n", begin);
        const qsizetype at = text.indexOf(from, begin);
        EXPECT_TRUE(begin >= 0 && at > begin && at < end) << head.toStdString() << " / " << from.toStdString();
        text.replace(at, from.size(), to);
        const QString path = folder.filePath(QStringLiteral("bck160324_9Kor1God2024.sql"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
        return path;
    }

    QTemporaryDir folder;
    QString file;
};

TEST_F(KeptRestore, AProgramKilledBeforeAnyStatementOfTheSwapLeavesNoTrustedAmountWrong)
{
    const QList<QByteArray> swap = swapStatements();
    ASSERT_GT(swap.size(), 20);
    EXPECT_EQ(untrusted(admin), "");
    EXPECT_TRUE(marked());
    for (const int k : testutil::PointsByKind(swap)) {
        const std::string what = "killed before " + std::to_string(k) + ": " + swap[k].left(100).toStdString();
        schema::KeepTablesEverywhere(admin, 1);
        const QList<qint64> before = sessions();
        const int status = testutil::InChildProcess([&] {
            restore([&](const QByteArray&, int n) {
                if (n == k)
                    ::raise(SIGKILL);
            });
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << what << " status " << status;
        // The server ends the killed program's session, and gives back
        // what it held, once it sees the connection closed.
        const auto killedGone = [&] {
            for (const qint64 id : sessions())
                if (!before.contains(id))
                    return false;
            return true;
        };
        while (!killedGone())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        holdsAndRecovers(what);
    }
    // The year comes back whole from the file afterwards.
    restore();
    EXPECT_TRUE(marked());
    EXPECT_EQ(schema::KeptDrawnOnLine(admin, kYear, QStringLiteral("000007"), QStringLiteral("01")), 65000);
    EXPECT_TRUE(marked(schema::CurrentFrameTable()));
    EXPECT_EQ(marchQuota(admin), 350000);
    EXPECT_EQ(untrusted(admin), "");
}

TEST_F(KeptRestore, AWorkstationWritingBetweenAnyTwoStatementsOfTheSwapNeverReadsAWrongTrustedAmount)
{
    for (const int k : testutil::PointsByKind(swapStatements())) {
        QByteArray at;
        bool written = false;
        bool changed = false;
        std::optional<std::string> during;
        restore([&](const QByteArray& statement, int n) {
            if (n != k)
                return;
            at = statement.left(100);
            // The workstation writes and reads at once; while the restore
            // holds the tables it gives up.
            Station s(0);
            written = s.draw(QStringLiteral("000008"), QStringLiteral("02"), 2500);
            changed = s.changeQuota(2500);
            if (written || changed)
                during = untrusted(s.c);
        });
        const std::string what = "written before " + std::to_string(k) + ": " + at.toStdString();
        EXPECT_EQ(during.value_or(""), "") << what;
        EXPECT_TRUE(marked()) << what << ": the restore counts the year";
        EXPECT_EQ(untrusted(admin), "") << what;
        // The file's 650,00, and the line when it landed in the restored year.
        const std::optional<qint64> drawn = schema::KeptDrawnOnLine(admin, kYear, QStringLiteral("000008"),
                                                                    QStringLiteral("02"));
        EXPECT_TRUE(drawn == 4000 || (written && drawn == 6500)) << what << ": " << drawn.value_or(-1);
        EXPECT_EQ(schema::KeptDrawnOnLine(admin, kYear, QStringLiteral("000007"), QStringLiteral("01")), 65000)
            << what;
        // The file's 3 500,00, and the change when it landed.
        EXPECT_TRUE(marked(schema::CurrentFrameTable())) << what;
        const qint64 quota = marchQuota(admin);
        EXPECT_TRUE(quota == 350000 || (changed && quota == 352500)) << what << ": " << quota;
    }
}

TEST_F(KeptRestore, AWorkstationHoldingItsUnitOpenStopsTheSwapAndTheMessageSaysWhatIsLeft)
{
    // A unit opened up to the statement that moves the tables in; once they
    // are in, the year is the restored one whatever follows.
    const QList<QByteArray> swap = swapStatements();
    const int statements = static_cast<int>(
        std::find_if(swap.begin(), swap.end(), [](const QByteArray& s) { return s.startsWith("RENAME TABLE"); })
        - swap.begin() + 1);
    ASSERT_LT(statements, swap.size());
    // The year as the file has it, plus what was written since.
    ASSERT_TRUE(Station().draw(QStringLiteral("000007"), QStringLiteral("01"), 100000));
    ASSERT_TRUE(Station().changeQuota(10000));
    const qint64 before = count(QStringLiteral("select count(*) from Kor1God2024.prilogstavke"));
    ASSERT_EQ(marchQuota(admin), 360000);
    // Until the swap locks the year's tables it does nothing to the year
    // (it makes the databases beside it and names the year in the
    // catalogue): a unit opened before any of those statements meets the
    // same swap, which waits its seconds for the first lock and stops there.
    // The first and the last of them stand for the others.
    const int firstLock = static_cast<int>(
        std::find_if(swap.begin(), swap.end(), [](const QByteArray& s) { return s.startsWith("lock tables"); })
        - swap.begin());
    ASSERT_LT(firstLock, statements);
    QList<int> points = testutil::PointsByKind(swap.mid(0, statements));
    const auto beforeTheYear = std::partition_point(points.begin(), points.end(), [&](int k) { return k < firstLock; });
    ASSERT_GE(beforeTheYear - points.begin(), 2);
    points.erase(points.begin() + 1, beforeTheYear - 1);
    int stopped = 0;
    for (const int k : points) {
        Station s(0);
        QByteArray at;
        bool holding = false;
        std::optional<QString> failure;
        try {
            restore([&](const QByteArray& statement, int n) {
                if (n != k)
                    return;
                at = statement.left(100);
                s.c.exec(QStringLiteral("start transaction"));
                holding = s.draw(QStringLiteral("000008"), QStringLiteral("02"), 2500);
            });
        } catch (const admin::RestoreFailed& e) {
            failure = e.message();
        }
        const std::string what = "held from " + std::to_string(k) + ": " + at.toStdString();
        EXPECT_EQ(untrusted(admin), "") << what << ", the unit still open";
        noMarkWithoutItsTriggers(what);
        if (failure) {
            ++stopped;
            EXPECT_TRUE(holding) << what << ": " << failure->toStdString();
            // The year is the one the restore found, lines and all.
            EXPECT_TRUE(failure->contains(QStringLiteral("Baza Kor1God2024 je ostala kakva je bila."),
                                          Qt::CaseInsensitive))
                << failure->toStdString();
            EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.prilogstavke")), before) << what;
            // Its amounts are kept as before, or the message says they are not yet.
            EXPECT_EQ(marked(), !failure->contains(QStringLiteral("ponovo prebrojati pri sledećem pokretanju")))
                << what << ": " << failure->toStdString();
        }
        s.c.exec(QStringLiteral("commit"));
        holdsAndRecovers(what);
        if (!failure) {
            // Restored: put back the year the next case starts from.
            ASSERT_TRUE(Station().draw(QStringLiteral("000007"), QStringLiteral("01"), 100000));
            ASSERT_TRUE(Station().changeQuota(10000));
        }
        admin.exec(QStringLiteral("delete from Kor1God2024.prilogstavke where Iznos in (123.45, 25)"));
        admin.exec(QStringLiteral("delete from Kor1God2024.prilogstavke8 where plus=23.45"));
        ASSERT_EQ(marchQuota(admin), 360000) << what;
        ASSERT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.prilogstavke")), before) << what;
    }
    EXPECT_GT(stopped, 2) << "the unit held open stopped the swap before its tables moved";
}

TEST_F(KeptRestore, TablesWithoutTransactionsAreRefusedConvertedAtTheStartAndNeverMarked)
{
    for (const char* engine : {"MyISAM", "MEMORY", "Aria"}) {
        SCOPED_TRACE(engine);
        const QString e = QString::fromLatin1(engine);

        // A year file whose request lines are of that engine is refused
        // before anything runs.
        const QString edited = editedFile(kLinesTable, "ENGINE=InnoDB", "ENGINE=" + QByteArray(engine));
        admin::BackupRestore r(testutil::serverParams());
        r.replaceExisting = [](const QString&) { return true; };
        try {
            r.restore(edited);
            ADD_FAILURE() << "restored";
        } catch (const admin::RestoreFailed& failure) {
            EXPECT_TRUE(failure.message().contains(QStringLiteral("tabela godine je tipa ") + e.toUpper()))
                << failure.what();
            EXPECT_TRUE(failure.message().contains(QStringLiteral("Ništa nije raspakovano."))) << failure.what();
        }
        EXPECT_EQ(schema::KeptDrawnOnLine(admin, kYear, QStringLiteral("000007"), QStringLiteral("01")), 165000);

        // A year whose request lines the administrator moved to that engine
        // (the mark of before still there): the count refuses it, and the
        // start leaves it summed.
        admin.exec(QStringLiteral("alter table Kor1God2024.prilogstavke engine=") + e);
        try {
            schema::KeepTable(admin, kYear, schema::DrawnAmountsTable(), 1);
            ADD_FAILURE() << "kept over " << engine;
        } catch (const db::DbError& refusal) {
            EXPECT_TRUE(refusal.message().contains(QStringLiteral("prilogstavke je tipa ") + e, Qt::CaseInsensitive))
                << refusal.what();
        }
        EXPECT_FALSE(marked());
        EXPECT_EQ(triggersOf(schema::DrawnAmountsTable()), 0);
        admin.exec(QStringLiteral("alter table Kor1God2024.prilogstavke engine=InnoDB"));
        schema::KeepTablesEverywhere(admin, 1);
        ASSERT_TRUE(marked());
        admin.exec(QStringLiteral("alter table Kor1God2024.prilogstavke engine=") + e);
        EXPECT_TRUE(schema::KeepTablesEverywhere(admin, 1).isEmpty());
        EXPECT_FALSE(marked()) << "the start keeps no mark over a table without transactions";

        // A line rolled back stays in such a table; summed, it is read as it stands.
        Station s;
        s.c.exec(QStringLiteral("start transaction"));
        ASSERT_TRUE(s.draw(QStringLiteral("000007"), QStringLiteral("01"), 7000));
        s.c.exec(QStringLiteral("rollback"));
        EXPECT_EQ(untrusted(admin), "");

        // The start converts the table and counts the year again.
        const schema::YearEngineConversion converted = schema::MakeYearTablesTransactional(admin, 1);
        EXPECT_EQ(converted.converted.join(u';').toStdString(), "kor1god2024.prilogstavke");
        EXPECT_EQ(converted.refused.join(u';').toStdString(), "");
        schema::KeepTablesEverywhere(admin, 1);
        EXPECT_TRUE(marked());
        EXPECT_EQ(untrusted(admin), "");
        EXPECT_EQ(count(QStringLiteral("select count(*) from information_schema.tables where "
                                       "table_schema='kor1god2024' and engine<>'InnoDB'")),
                  0);
        admin.exec(QStringLiteral("delete from Kor1God2024.prilogstavke where Iznos=70"));
    }
}

TEST_F(KeptRestore, AMarkedYearTurnedToAnEngineWithoutTransactionsIsCountedAgainOnceConverted)
{
    // The mark stood over a table whose rolled-back line stayed: what was
    // kept is not to be trusted, and the conversion takes the mark away
    // before the start counts the year again.
    admin.exec(QStringLiteral("alter table Kor1God2024.prilogstavke engine=MyISAM"));
    Station s;
    s.c.exec(QStringLiteral("start transaction"));
    ASSERT_TRUE(s.draw(QStringLiteral("000007"), QStringLiteral("01"), 7000));
    s.c.exec(QStringLiteral("rollback"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.prilogstavke where Iznos=70")), 1);
    schema::MakeYearTablesTransactional(admin, 1);
    EXPECT_FALSE(marked()) << "the conversion takes the mark away";
    schema::KeepTablesEverywhere(admin, 1);
    EXPECT_TRUE(marked());
    EXPECT_EQ(schema::KeptDrawnOnLine(admin, kYear, QStringLiteral("000007"), QStringLiteral("01")), 172000);
    EXPECT_EQ(untrusted(admin), "");
}

TEST_F(KeptRestore, AWidenedKeyColumnIsRefusedAndTheTriggersTakeTheProgramsMode)
{
    // A year file whose commitment numbers are 20 characters, with a line
    // on a 16-character number: refused at the swap, the year as it was.
    const QString widened = editedFile(kLinesTable, "`BrojZahteva` varchar(15)", "`BrojZahteva` varchar(20)");
    QFile wide(widened);
    ASSERT_TRUE(wide.open(QIODevice::ReadWrite));
    QByteArray text = wide.readAll();
    const qsizetype rows = text.indexOf("INSERT INTO kor1god2024.`prilogstavke`");
    ASSERT_GT(rows, 0);
    text.replace(text.indexOf("'000008'", rows), 8, "'0000000000000008'");
    wide.resize(0);
    wide.write(text);
    wide.close();
    admin::BackupRestore r(testutil::serverParams());
    r.replaceExisting = [](const QString&) { return true; };
    try {
        r.restore(widened);
        ADD_FAILURE() << "restored";
    } catch (const admin::RestoreFailed& failure) {
        EXPECT_TRUE(failure.message().contains(
            QStringLiteral("kolona prilogstavke.BrojZahteva je varchar(20) latin1_swedish_ci, a program je vodi kao "
                           "varchar(15) latin1_swedish_ci")))
            << failure.what();
        EXPECT_TRUE(failure.message().contains(QStringLiteral("Baza Kor1God2024 je ostala kakva je bila."),
                                               Qt::CaseInsensitive))
            << failure.what();
    }
    EXPECT_TRUE(marked());
    EXPECT_EQ(schema::KeptDrawnOnLine(admin, kYear, QStringLiteral("000007"), QStringLiteral("01")), 165000);
    EXPECT_EQ(count(QStringLiteral("select count(*) from information_schema.schemata where schema_name like "
                                   "'kor1god2024%'")),
              1);

    // The same column widened on the server: the year is summed, and its
    // long number is read whole.
    admin.exec(QStringLiteral("alter table Kor1God2024.prilogstavke modify BrojZahteva varchar(20) DEFAULT NULL"));
    EXPECT_TRUE(schema::KeepTablesEverywhere(admin, 1).isEmpty());
    EXPECT_FALSE(marked());
    ASSERT_TRUE(Station().draw(QStringLiteral("0000000000000017"), QStringLiteral("01"), 10000));
    EXPECT_EQ(untrusted(admin), "");
    admin.exec(QStringLiteral("delete from Kor1God2024.prilogstavke where BrojZahteva='0000000000000017'"));
    admin.exec(QStringLiteral("alter table Kor1God2024.prilogstavke modify BrojZahteva varchar(15) DEFAULT NULL"));

    // The file's non-strict settings run its rows, not what the restore
    // makes: the restored year's triggers take the program's mode, as a
    // fresh year's do.
    restore();
    EXPECT_TRUE(marked());
    EXPECT_EQ(admin.query(QStringLiteral("select distinct sql_mode from information_schema.triggers where "
                                         "trigger_schema='kor1god2024'"))
                  .rows.size(),
              1u);
    EXPECT_EQ(admin.scalar(QStringLiteral("select sql_mode from information_schema.triggers where "
                                          "trigger_schema='kor1god2024' limit 1"))
                  .toString()
                  .toStdString(),
              db::kProgramSqlMode.toStdString());
    EXPECT_EQ(schema::KeptDrawnOnLine(admin, kYear, QStringLiteral("000007"), QStringLiteral("01")), 65000);
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
