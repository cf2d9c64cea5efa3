// A Treasury payments export killed at each moment between its file and its
// stamp (a process of its own, ended by SIGKILL), then the next run: every
// request ends up in exactly one file that a user could send, that file is
// the one its stamp names, and no unfinished file is left.

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/ChildProcess.h"
#include "testutil/PodaciWorld.h"
#include "testutil/TestDb.h"
#include "treasury/PaymentExport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdio>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using namespace treasury;

namespace {

// Used for both dates of an export row; it comes back as 20240314 in the file names the test
// expects.
const QDate kDay(2024, 3, 14);

/// The context both processes export with.
ExportContext contextIn(const QString& programFolder)
{
    ExportContext c;
    c.orgCode = u"01234"_s;
    c.userCode = u"01234"_s;
    c.suffix = u"A"_s;
    c.activeYear = 2024;
    c.edition = core::Edition::ProgramBudget;
    c.exportFolder = programFolder;
    return c;
}

// Reverses the comma-joined list that killedRun puts into the environment. Text that is not a
// number becomes 0, and an empty string gives a list holding one 0, so the caller has to pass at
// least one key.
QList<qint64> recordsOf(const QString& text)
{
    QList<qint64> out;
    for (const QString& r : text.split(u','))
        out << r.toLongLong();
    return out;
}

// The child: exports the requests named in its environment and kills itself
// when the run reaches the step named there. Run only by the test below.
TEST(ExportCrashChild, DISABLED_ExportsUntilKilled)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps the test from doing anything when someone runs all disabled tests by hand, where no
    // step and no requests are set.
    if (!env.contains(u"BRENVIK_EXPORT_KILL_AT"_s))
        GTEST_SKIP() << "started by ExportCrashes only";
    const int killAt = env.value(u"BRENVIK_EXPORT_KILL_AT"_s).toInt();
    SetExportStepObserver([killAt](ExportStep step) {
        if (static_cast<int>(step) == killAt) {
            // SIGKILL cannot be handled, so no buffers are flushed and no destructors run. The
            // flush saves the output for the parent's failure message, and everything else stays
            // as a sudden end leaves it.
            std::fflush(stdout);
            ::raise(SIGKILL);
        }
    });
    ui::ScriptedPrompter quiet;
    db::Connection budzet(u"budzet"_s);
    // With autocommit off, the stamp stays in an open transaction until the export commits. A kill
    // at Stamped therefore loses the stamp, because the server rolls back when the connection
    // drops.
    budzet.setAutoCommit(false);
    budzet.setParams(testutil::serverParams(podacitest::kFirmYear));
    budzet.connect();
    // Coming back from this call means that the chosen step was never reached. The child then ends
    // normally, and the parent reports that as a failure.
    ExportBatchPayments(budzet, contextIn(env.value(u"BRENVIK_EXPORT_FOLDER"_s)),
                        env.value(u"BRENVIK_EXPORT_ROW"_s).toLongLong(),
                        recordsOf(env.value(u"BRENVIK_EXPORT_REQUESTS"_s)), ExportOptions{});
}

class ExportCrashes : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        w = &login(1, u"admin"_s, u"Ana Admin"_s);
    }

    // Adds the row that stands for one export file and returns its key. dailyNumber goes into
    // intRBDan, and the test expects it in the file name through DailyNumberText.
    qint64 exportRow(int dailyNumber)
    {
        admin.exec(u"insert into Kor1God2024.export_placanje (dattimCreated, dattimDocument, intRB, intRBDan) "
                   "values ("_s
                   + db::sql::date(kDay) + u", "_s + db::sql::date(kDay) + u", 1, "_s
                   + db::sql::integer(dailyNumber) + u')');
        return static_cast<qint64>(admin.lastInsertId());
    }

    // Adds a payment request with one line of 10. blnTrezor 0 marks it as not yet exported, which
    // is what the query for the next run selects on.
    qint64 payment(const QString& number)
    {
        admin.exec(u"insert into Kor1God2024.priloggla (BrojZahteva, strBrojZahtevaPO, DatumIsplate, SifraPlacanja, "
                   "Modul, GenBroj, strSvrha, blnTrezor) values ("_s
                   + db::sql::text(number) + u", '100001', '2024-03-20', '221', 7, '555', 'Svrha', 0)"_s);
        // Read before the line is inserted, because that insert would replace the last key; RecFin
        // needs the key of the request.
        const qint64 record = static_cast<qint64>(admin.lastInsertId());
        admin.exec(u"insert into Kor1God2024.prilogstavke (RecFin, RedniBroj, EK, PEK, FK, IzF, PIF, SP, Iznos, "
                   "strProgram_Sifra, PASifra) values ("_s
                   + db::sql::integer(record) + u", 1, '423111', '', '760', '01', '', '', 10, '1801', '0002')"_s);
        return record;
    }

    /// The export run in a child process, killed at `step`.
    void killedRun(ExportStep step, qint64 row, const QList<qint64>& requests)
    {
        QStringList keys;
        for (qint64 r : requests)
            keys << QString::number(r);
        // Starts from the parent's environment so that the child keeps all its other settings, and
        // adds the four values the child test reads.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"BRENVIK_EXPORT_KILL_AT"_s, QString::number(static_cast<int>(step)));
        env.insert(u"BRENVIK_EXPORT_FOLDER"_s, dir.path());
        env.insert(u"BRENVIK_EXPORT_ROW"_s, QString::number(row));
        env.insert(u"BRENVIK_EXPORT_REQUESTS"_s, keys.join(u','));
        testutil::ChildProcess child;
        child.process.setProcessEnvironment(env);
        // The link leads to the running test program, so the child is the same binary. The filter
        // picks the one child test, and the second flag is needed because the DISABLED_ prefix
        // would otherwise keep it from running.
        child.start(QFileInfo(u"/proc/self/exe"_s).symLinkTarget(),
                    {u"--gtest_filter=ExportCrashChild.DISABLED_ExportsUntilKilled"_s,
                     u"--gtest_also_run_disabled_tests"_s});
        child.finish();
        // A fatal failure here leaves this helper alone, so the caller has to ask
        // HasFatalFailure() before going on.
        ASSERT_TRUE(child.killed()) << "the child ran to its end: " << child.output().toStdString();
    }

    /// The files below the payments' export folder whose name ends in `suffix`.
    QStringList files(const QString& suffix)
    {
        QStringList out;
        QDirIterator it(QDir(dir.path()).filePath(u"XML izvoz/Placanja"_s), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(suffix))
                out << path;
        }
        return out;
    }

    /// Each request's number against the files that hold it and the file its
    /// stamp names ("000001: COM..xml / COM..xml").
    QStringList whereEachRequestIs(const QStringList& numbers)
    {
        QStringList out;
        const ExportContext c = contextIn(dir.path());
        for (const QString& number : numbers) {
            QStringList holders;
            // Looks inside the files rather than at their names. A request found in two files
            // gives two names joined by a comma and one found nowhere gives an empty text, so
            // neither can equal the expected single name.
            for (const QString& path : files(u".xml"_s)) {
                QFile f(path);
                if (f.open(QIODevice::ReadOnly) && f.readAll().contains(c.externalNumber(number).toUtf8()))
                    holders << QFileInfo(path).fileName();
            }
            // group_concat likewise joins several stamps into one text and yields null, hence an
            // empty text, when there is none. A double stamp thus shows up as clearly as a missing
            // one.
            const QString stamped =
                admin
                    .scalar(u"select group_concat(e.strFileName) from Kor1God2024.export_placanjestavke s "
                            "join Kor1God2024.export_placanje e on e.record=s.intEksport_Placanje_ID "
                            "where s.strSifraZahteva="_s
                            + db::sql::text(number))
                    .toString();
            out << number + u": "_s + holders.join(u',') + u" / "_s + stamped;
        }
        return out;
    }

    // Points at the workstation that login returned by reference; the test exports through its
    // budzet connection.
    podacitest::Workstation* w = nullptr;
};

TEST_F(ExportCrashes, AfterAKillAtAnyStepTheNextRunLeavesEachRequestInOneStampedFile)
{
    const struct {
        ExportStep step;
        const char* name;
    } steps[] = {
        {ExportStep::FileWritten, "file written"},
        {ExportStep::Stamped, "stamped, not committed"},
        {ExportStep::Committed, "committed, not renamed"},
        {ExportStep::Renamed, "renamed"},
    };
    int round = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // Each round takes three fresh numbers, 000001 to 000003 and then 000004 to 000006, so
        // files left by earlier rounds cannot answer for this one.
        const QString a = QString::number(round * 3 + 1).rightJustified(6, u'0');
        const QString b = QString::number(round * 3 + 2).rightJustified(6, u'0');
        const QString next = QString::number(round * 3 + 3).rightJustified(6, u'0');
        const QList<qint64> first{payment(a), payment(b)};
        const qint64 later = payment(next);
        // Daily numbers go up by two per round: 1 for the killed run and 2 for the next one, then
        // 3 and 4.
        const qint64 killedRow = exportRow(round * 2 + 1);
        const qint64 nextRow = exportRow(round * 2 + 2);
        ++round;

        killedRun(s.step, killedRow, first);
        if (HasFatalFailure())
            return;

        // The next run exports what is still unexported, and the new request.
        QList<qint64> unexported;
        const db::ResultSet open =
            admin.query(u"select Record from Kor1God2024.priloggla where blnTrezor=0 order by Record"_s);
        for (const auto& r : open.rows)
            unexported << r[0].toLongLong();
        EXPECT_TRUE(unexported.contains(later));
        // After the commit the stamps survive the kill, so only the new request is still open (1).
        // Before it they are rolled back, and both requests of the killed run are open again
        // beside it (3).
        const bool stampedBefore = s.step == ExportStep::Committed || s.step == ExportStep::Renamed;
        EXPECT_EQ(unexported.size(), stampedBefore ? 1 : 3);
        ui::ScriptedPrompter p;
        const ExportOutcome out =
            ExportBatchPayments((*w)->budzet, contextIn(dir.path()), nextRow, unexported, ExportOptions{});
        EXPECT_EQ(out.status, ExportStatus::Written);
        EXPECT_EQ(p.problems(), "");

        EXPECT_TRUE(files(kUnfinishedExportSuffix).isEmpty()) << files(kUnfinishedExportSuffix).join(u' ').toStdString();
        // round has already been raised, so the killed run's number is now round * 2 - 1: in the
        // first round 1, and 2 for the run after it.
        const QString killedFile = u"PSO20240314_01234_%1_A.xml"_s.arg(DailyNumberText(round * 2 - 1));
        const QString nextFile = u"PSO20240314_01234_%1_A.xml"_s.arg(DailyNumberText(round * 2));
        // A committed export keeps its own file, even when the kill came before the rename and the
        // next run still had to finish that. An uncommitted one leaves nothing to send, and its
        // requests move to the next file.
        const QString firstHome = stampedBefore ? killedFile : nextFile;
        EXPECT_EQ(whereEachRequestIs({a, b, next}),
                  QStringList({a + u": "_s + firstHome + u" / "_s + firstHome,
                               b + u": "_s + firstHome + u" / "_s + firstHome,
                               next + u": "_s + nextFile + u" / "_s + nextFile}));
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
