// The exchange form's exports against the database: the files they write
// (name, folder, bytes), the export log and the marks set only when a file
// is complete, the daily numbers, the overwrite question, the refusals that
// write nothing, and emptying an export.

#include "platform/core/Cp1250.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/ExportLog.h"
#include "testutil/PodaciWorld.h"
#include "testutil/UserHome.h"
#include "TreasuryFileChecks.h"
#include "treasury/CommitmentExport.h"
#include "treasury/PaymentExport.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <functional>
#include <stdexcept>
#include <utility>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using namespace treasury;
using treasurytest::elementTexts;
using treasurytest::readFile;

namespace {

// The tests' folders and file names spell this day out as 20240314, and the rows go into the 2024
// year tables, so changing it means changing those literals too. Tests that need separate
// numbering step away from it with addDays.
const QDate kDay(2024, 3, 14);

// Test data goes in through the admin connection, while the exports run on a logged-in
// workstation's own connection. What an export leaves behind is then read back through admin,
// independently of the session that wrote it.
class TreasuryExportRuns : public podacitest::PodaciWorld {
protected:
    // The order matters: the kor row holds the SifraDir that ReadExportContext takes in, so it has
    // to be inserted before the context is read. The administrator flag is set because emptying an
    // export is refused to other users.
    void SetUp() override
    {
        PodaciWorld::SetUp();
        admin.exec(u"insert into konfiguracija.kor (Broj, SifraDir, strProgram, strSufiksEksport) "
                   "values (1, '01234', '', 'A')"_s);
        w = &login(1, u"admin"_s, u"Ana Admin"_s);
        w->session.IsAdministrator = true;
        context = ReadExportContext(**w, core::Edition::ProgramBudget);
    }

    // The connection of the workstation set up as Ana. A test with a second workstation passes
    // that one's budzet instead, which makes the two exports separate database sessions.
    db::Connection& budzet() { return (*w)->budzet; }

    /// Empties a commitments export as "| Obrisite zahteve" does: the row stays.
    bool emptyCommitments(const shell::Session& session, qint64 row, bool ask)
    {
        // With ask false the export is emptied without a question, so a test needs no scripted
        // answer; with ask true the administrator check and the confirmation both show up as
        // messages. Kept clears the row's folder and file name but leaves its daily number, so a
        // later export builds the same file name again.
        return requests::EmptyExportFile(budzet(), session, requests::ExportLogKind::Commitments, row, ask,
                                         requests::EmptiedFileRow::Kept);
    }

    // Adds an export log row as it stands before its export has run, with no folder or file name,
    // and returns its record number. A dailyNumber of 0 means the row has no number yet: the
    // export then gives it the next free one of its day.
    qint64 exportRow(const QString& table, const QDate& day, int dailyNumber)
    {
        admin.exec(u"insert into Kor1God2024."_s + table + u" (dattimCreated, dattimDocument, intRB, intRBDan) values ("_s
                   + db::sql::date(day) + u", "_s + db::sql::date(day) + u", 1, "_s + db::sql::integer(dailyNumber)
                   + u')');
        return static_cast<qint64>(admin.lastInsertId());
    }

    // A partner with both pib and jmbg empty makes any commitment that names it unfit for export,
    // which the refusal test relies on. The town is fixed, so a test that needs another one
    // updates the row afterwards.
    void partner(const QString& sifra, const QString& pib, const QString& jmbg, const QString& naziv)
    {
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, PIB, JMBG, Naziv, Grad) values "
                   "('komitent', "_s
                   + db::sql::text(sifra) + u", 0, "_s + db::sql::text(pib) + u", "_s + db::sql::text(jmbg) + u", "_s
                   + db::sql::text(naziv) + u", 'Niš')"_s);
    }

    /// A commitment request with one line per amount.
    qint64 commitment(const QString& number, const QString& partnerCode, std::initializer_list<double> amounts)
    {
        // The header's Iznos is fixed at 30.009 whatever amounts the lines get. A test can thereby
        // tell the document amount (30.01 in the file) from the amounts of the lines.
        admin.exec(u"insert into Kor1God2024.priloggla5 (BrojZahteva, BrojDok, strDocType, dattimCreated, "
                   "dattimDokument, Iznos, RacunKomitenta, SifraKomitenta, strOpis, blnTrezor) values ("_s
                   + db::sql::text(number) + u", 'F-1', '05', '2024-03-01', '2024-03-31', 30.009, '160-12345-67', "_s
                   + db::sql::text(partnerCode) + u", 'Opis & <test>', 0)"_s);
        // Read before the lines are inserted, because those inserts go through the same connection
        // and would replace the last insert id.
        const qint64 record = static_cast<qint64>(admin.lastInsertId());
        int ordinal = 0;
        // DatumPlacanja is a day and month without a year, so '05.04' has to come out as
        // 2024-04-05. PEK '00', the codes 1801 and 0002 and hitno 0 are likewise starting values
        // that the tests expect to see translated, left out or changed.
        for (double amount : amounts)
            admin.exec(u"insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, DatumPlacanja, EK, PEK, FK, IzF, "
                       "PIF, SP, Iznos, strProgram_Sifra, PASifra, EK2, hitno) values ("_s
                       + db::sql::integer(record) + u", "_s + db::sql::integer(++ordinal)
                       + u", '05.04', '423111', '00', '760', '04', '0', '', "_s + db::sql::number(amount)
                       + u", '1801', '0002', '252111', 0)"_s);
        return record;
    }

    // A payment request points to its commitment by number, not by record, so the commitment need
    // not exist as a row. Modul 7, GenBroj and strSvrha are filled in to make the payment data
    // complete for the SPIRI export.
    qint64 payment(const QString& number, const QString& commitmentNumber, std::initializer_list<double> amounts)
    {
        admin.exec(u"insert into Kor1God2024.priloggla (BrojZahteva, strBrojZahtevaPO, DatumIsplate, SifraPlacanja, "
                   "Modul, GenBroj, strSvrha, blnTrezor) values ("_s
                   + db::sql::text(number) + u", "_s + db::sql::text(commitmentNumber)
                   + u", '2024-03-20', '221', 7, '555', 'Svrha', 0)"_s);
        const qint64 record = static_cast<qint64>(admin.lastInsertId());
        int ordinal = 0;
        // Numbered from 1 like the commitment's lines. IzF is '01' here against '04' there, and
        // the difference shows in the register unit and recording account that the tests expect.
        for (double amount : amounts)
            admin.exec(u"insert into Kor1God2024.prilogstavke (RecFin, RedniBroj, EK, PEK, FK, IzF, PIF, SP, Iznos, "
                       "strProgram_Sifra, PASifra) values ("_s
                       + db::sql::integer(record) + u", "_s + db::sql::integer(++ordinal)
                       + u", '423111', '', '760', '01', '', '', "_s + db::sql::number(amount) + u", '1801', '0002')"_s);
        return record;
    }

    // Joins number and mark into one string such as "100001=1 100002=0", so a single comparison
    // covers the whole table, including requests that should have stayed untouched. The order is
    // that of insertion, not of the request numbers.
    QString exportedFlags(const QString& table)
    {
        QStringList out;
        for (const auto& r : admin.query(u"select BrojZahteva, blnTrezor from Kor1God2024."_s + table
                                         + u" order by Record"_s)
                                 .rows)
            out << r[0].toString() + u'=' + r[1].toString();
        return out.join(u' ');
    }

    // Fits batch commitments dated kDay while the settings still name the fixture's own directory.
    // SPIRI files, payments and other days land in other folders, and their tests build those
    // paths themselves.
    QString commitmentsFolder() const
    {
        return QDir(dir.path()).filePath(u"XML izvoz/Obaveze/20240314"_s);
    }

    // Set in SetUp from the reference login() returns; the fixture does not delete it.
    podacitest::Workstation* w = nullptr;
    // A snapshot: a later change to the settings, to kor or to opcije reaches an export only
    // through another ReadExportContext, which is why several tests read it again.
    ExportContext context;
};

// Ticks two of three requests, the later one first, so that the order in the file and in the log
// can be told apart from the order in the tables. The third request shows that nothing beyond the
// ticked ones is marked.
TEST_F(TreasuryExportRuns, BatchCommitmentsWriteTheFileThenRecordTheRequests)
{
    partner(u"0001"_s, u"101234567"_s, QString(), u"Dobavljač"_s);
    const qint64 a = commitment(u"100001"_s, u"0001"_s, {10.005, 20.004});
    const qint64 b = commitment(u"100002"_s, QString(), {5.0});
    commitment(u"100003"_s, QString(), {1.0}); // not ticked
    const qint64 row = exportRow(u"export_obaveza"_s, kDay, 1);

    ExportOptions options;
    options.urgent = true;
    const ExportOutcome out = ExportBatchCommitments(budzet(), context, row, {b, a}, options);
    ASSERT_EQ(out.status, ExportStatus::Written);
    EXPECT_EQ(out.exported, 2);
    const QString path = QDir(commitmentsFolder()).filePath(u"COM20240314_01234_0001_A.xml"_s);
    // The outcome carries the path with the platform's separators, so it is turned back to forward
    // slashes before comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(out.path), path);

    const QByteArray bytes = readFile(path);
    EXPECT_TRUE(bytes.endsWith("</BATCH>\r\n"));
    EXPECT_EQ(elementTexts(bytes, u"COUNT_COM"_s), QStringList({u"2"_s}));
    EXPECT_EQ(elementTexts(bytes, u"COM_EXTERNAL_ID"_s), QStringList({u"910000224A"_s, u"910000124A"_s}))
        << "in the order ticked";
    // One amount per line, following the ticked order: 5.00 belongs to 100002, then 10.00 and
    // 20.00 to 100001, from 10.005 and 20.004.
    EXPECT_EQ(elementTexts(bytes, u"AMOUNT"_s), QStringList({u"5.00"_s, u"10.00"_s, u"20.00"_s}));
    // Taken from the headers' 30.009 and not from the lines: request 100002 has a single line of
    // 5.0 and still shows 30.01.
    EXPECT_EQ(elementTexts(bytes, u"DOC_AMOUNT"_s), QStringList({u"30.01"_s, u"30.01"_s}));
    // One element for two requests: 100002 has no partner code, so it contributes none.
    EXPECT_EQ(elementTexts(bytes, u"TAX_IDENTIFICATION_NUMBER"_s), QStringList({u"101234567"_s}));
    // Compared after parsing, so the ampersand and the angle brackets must have been escaped in
    // the file for the text to come back whole.
    EXPECT_EQ(elementTexts(bytes, u"DOC_DESCRIPTION"_s).value(0), u"Opis & <test>"_s);
    EXPECT_EQ(elementTexts(bytes, u"EXPECTED_DATE"_s).value(0), u"2024-04-05"_s);
    EXPECT_EQ(elementTexts(bytes, u"SUB_ECONOMIC_CODE"_s).value(0), QString()) << "\"00\" is no sub-code";
    EXPECT_EQ(elementTexts(bytes, u"PROJECT_CODE"_s).value(0), u"0002"_s) << "the program activity stands in";
    EXPECT_EQ(elementTexts(bytes, u"URGENT"_s).value(0), u"1"_s);

    EXPECT_EQ(exportedFlags(u"priloggla5"_s), u"100001=1 100002=1 100003=0"_s);
    // The urgent option is written back to the lines of the exported requests: two lines of 100001
    // and one of 100002 make 3, while the line of 100003 keeps 0.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke5 where hitno=1"_s), 3);
    const auto items = admin.query(u"select strSifraZahteva, intRB, blnHitno, dattimCreated from "
                                   "Kor1God2024.export_obavezastavke order by intRB"_s);
    // The log numbers its items in the ticked order, so 100002 comes first with 1 and 100001
    // second with 2. The date of an item is the request's own creation date, 1 March, not the day
    // of the export.
    ASSERT_EQ(items.rows.size(), 2u);
    EXPECT_EQ(items.rows[0][0].toString(), u"100002"_s);
    EXPECT_EQ(items.rows[1][1].toInt(), 2);
    EXPECT_EQ(items.rows[0][2].toInt(), 1);
    EXPECT_EQ(items.rows[0][3].toDate(), QDate(2024, 3, 1));
    const auto file = admin.query(u"select strDir, strFileName from Kor1God2024.export_obaveza"_s);
    // strDir is stored with a closing slash and strFileName without any folder, so the two joined
    // give the full path.
    EXPECT_EQ(QDir::fromNativeSeparators(file.rows[0][0].toString()), commitmentsFolder() + u'/');
    EXPECT_EQ(file.rows[0][1].toString(), u"COM20240314_01234_0001_A.xml"_s);
}

// The files go into the user's own export folder when the settings name
// none, into the one they name otherwise, never beside the program; the
// export's row keeps that folder, which the exchange window shows. A folder
// that cannot take files is refused before anything is claimed or written.
TEST_F(TreasuryExportRuns, TheFilesGoIntoTheExportFolderTheSettingsGiveOrTheUsersOwn)
{
    const testutil::UserHome home;
    const QString other = QDir(dir.path()).filePath(u"za trezor"_s);
    const struct {
        const char* name;
        QString setting;
        QString folder;
    } cases[] = {
        {"no setting", QString(), home.exportFolder()},
        {"another folder named", other, other},
    };
    // Both cases use kDay, so the second row needs 2. The same digit ends the request number and
    // the file name, which works while there are fewer than ten cases.
    int daily = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings->setExportFolder(c.setting);
        // Read again in each round because the export folder is resolved when the context is read,
        // not when the export runs.
        const ExportContext here = ReadExportContext(**w, core::Edition::ProgramBudget);
        ++daily;
        const qint64 request = commitment(u"10000"_s + QString::number(daily), QString(), {1.0});
        const qint64 row = exportRow(u"export_obaveza"_s, kDay, daily);
        const ExportOutcome out = ExportBatchCommitments(budzet(), here, row, {request}, {});
        ASSERT_EQ(out.status, ExportStatus::Written);
        const QString folder = QDir(c.folder).filePath(u"XML izvoz/Obaveze/20240314"_s);
        EXPECT_EQ(QDir::fromNativeSeparators(out.path),
                  QDir(folder).filePath(u"COM20240314_01234_000"_s + QString::number(daily) + u"_A.xml"_s));
        EXPECT_TRUE(QFile::exists(out.path));
        EXPECT_EQ(QDir::fromNativeSeparators(
                      admin.scalar(u"select strDir from Kor1God2024.export_obaveza where record="_s
                                   + db::sql::integer(row))
                          .toString()),
                  folder + u'/');
    }
    // The second case's folder lies inside this directory as "za trezor", so its files sit one
    // level deeper and do not trip this check.
    EXPECT_FALSE(QDir(QDir(dir.path()).filePath(u"XML izvoz"_s)).exists()) << "nothing beside the program";

    // An ordinary file stands where a parent folder would have to be, so "fajl/izvoz" cannot be
    // created.
    QFile file(QDir(dir.path()).filePath(u"fajl"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    settings->setExportFolder(file.fileName() + u"/izvoz"_s);
    try {
        // The refusal comes from reading the context itself; no export row or request is needed to
        // reach it.
        ReadExportContext(**w, core::Edition::ProgramBudget);
        ADD_FAILURE() << "no refusal";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(u"U folder za izvoz "_s
                                                           + QDir::toNativeSeparators(file.fileName() + u"/izvoz"_s)))
            << e.what();
    }
}

// Follows the daily number through a clash, a fresh day and a repeated export. The steps build on
// each other: the last two reuse the row and the file that the first left behind.
TEST_F(TreasuryExportRuns, DailyNumbersAreUniqueAndNamesAreNeverReusedSilently)
{
    const qint64 a = commitment(u"100001"_s, QString(), {1.0});
    const qint64 b = commitment(u"100002"_s, QString(), {1.0});
    // Two rows of one day that took the same number at the same moment.
    const qint64 first = exportRow(u"export_obaveza"_s, kDay, 11);
    // Whichever of the two is exported first finds 11 held by the other row and moves to 12. When
    // the second one runs, 11 is its own alone and it keeps it.
    const qint64 second = exportRow(u"export_obaveza"_s, kDay, 11);
    exportRow(u"export_obaveza"_s, kDay.addDays(1), 1); // another day counts on its own

    // The prompter is not handed to the exports; that it exists is enough for their questions to
    // reach it. It is created before the first export, so the later count of one prompt also shows
    // that the first two files and the one for the new day were written without a question.
    ui::ScriptedPrompter prompter;
    ASSERT_EQ(ExportBatchCommitments(budzet(), context, first, {a}, {}).status, ExportStatus::Written);
    ASSERT_EQ(ExportBatchCommitments(budzet(), context, second, {b}, {}).status, ExportStatus::Written);
    EXPECT_TRUE(QFile::exists(QDir(commitmentsFolder()).filePath(u"COM20240314_01234_0012_A.xml"_s)));
    EXPECT_TRUE(QFile::exists(QDir(commitmentsFolder()).filePath(u"COM20240314_01234_0011_A.xml"_s)));
    EXPECT_EQ(count(u"select intRBDan from Kor1God2024.export_obaveza where record="_s + db::sql::integer(first)), 12);
    EXPECT_EQ(count(u"select intRBDan from Kor1God2024.export_obaveza where record="_s + db::sql::integer(second)), 11);

    // A row without a number takes the next one of its own day: a new day starts at 1.
    const qint64 c = commitment(u"100003"_s, QString(), {1.0});
    // The day two days after kDay has no other row, so 0 becomes 1 although kDay itself has
    // already reached 12.
    const qint64 later = exportRow(u"export_obaveza"_s, kDay.addDays(2), 0);
    const ExportOutcome out = ExportBatchCommitments(budzet(), context, later, {c}, {});
    EXPECT_TRUE(out.path.endsWith(u"COM20240316_01234_0001_A.xml"_s));

    // Emptied and exported again: the name exists, and No keeps the file and marks nothing.
    ASSERT_TRUE(emptyCommitments(w->session, second, false));
    // Emptying cleared the mark of 100002 but left both the file on disk and the number 11 in the
    // row. The next export therefore arrives at the same name and has to ask.
    const QString path = QDir(commitmentsFolder()).filePath(u"COM20240314_01234_0011_A.xml"_s);
    const QByteArray before = readFile(path);
    prompter.expectMessage(ui::Button::No);
    EXPECT_EQ(ExportBatchCommitments(budzet(), context, second, {b}, {}).status, ExportStatus::Cancelled);
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_TRUE(prompter.prompts[0].text.contains(u"već postoji"_s));
    EXPECT_EQ(readFile(path), before);
    // 100002 is 0 because it was emptied and the cancelled export did not mark it again; the other
    // two keep the marks of their own exports.
    EXPECT_EQ(exportedFlags(u"priloggla5"_s), u"100001=1 100002=0 100003=1"_s);
    prompter.reset();

    // The earlier prompt was cleared by reset(), so this answer applies to the same question asked
    // a second time. Yes replaces the file and marks the request.
    prompter.expectMessage(ui::Button::Yes);
    EXPECT_EQ(ExportBatchCommitments(budzet(), context, second, {b}, {}).status, ExportStatus::Written);
    EXPECT_EQ(exportedFlags(u"priloggla5"_s), u"100001=1 100002=1 100003=1"_s);
}

// Five attempts share one export row, and each must leave it fit for the next. The checks at the
// end cover all of them at once: no marks, no log items, no file name. Faults in the request data
// that the user can correct come back as Refused with a message, while an unreadable date or a
// failed write throws.
TEST_F(TreasuryExportRuns, RequestsThatCannotGoOutWriteNothing)
{
    partner(u"0009"_s, QString(), QString(), u"Bez PIB-a"_s);
    const qint64 good = commitment(u"100001"_s, QString(), {1.0});
    // Its partner has neither PIB nor JMBG. The good request is ticked along with it and must stay
    // behind too, since one faulty request holds back the whole file.
    const qint64 bad = commitment(u"100002"_s, u"0009"_s, {1.0});
    const qint64 row = exportRow(u"export_obaveza"_s, kDay, 1);

    {
        ui::ScriptedPrompter prompter;
        prompter.expectMessage();
        EXPECT_EQ(ExportBatchCommitments(budzet(), context, row, {good, bad}, {}).status, ExportStatus::Refused);
        ASSERT_EQ(prompter.prompts.size(), 1u);
        // The message names the request by its external id: 910000224A holds the number 100002, so
        // the faulty request is the one reported.
        EXPECT_TRUE(prompter.prompts[0].text.startsWith(u"Zahtev pod šifrom 910000224A\r\nSledeće greške:"_s));
    }
    // Under PO07 a commitment without its payment request stops the run.
    ExportContext spiri = context;
    // Set on a copy, because the later attempts in this test go back to the batch export with the
    // unchanged context.
    spiri.spiri = true;
    {
        ui::ScriptedPrompter prompter;
        prompter.expectMessage();
        EXPECT_EQ(ExportSpiriCommitments(budzet(), spiri, row, {good}, {}).status, ExportStatus::Refused);
        ASSERT_EQ(prompter.prompts.size(), 1u);
        EXPECT_EQ(prompter.prompts[0].text,
                  u"Zahtev za preuzetu obavezu 100001 nema kreiran zahtev za placanje preuzete obaveze.\r\n"
                  "Ukoliko koristite PO07 obavezan je zahtev za placanje.\r\nOperacija otkazana."_s);
    }
    // Incomplete payment data of the payment request are listed, each on its line.
    admin.exec(u"insert into Kor1God2024.priloggla (BrojZahteva, strBrojZahtevaPO, SifraPlacanja, Modul, GenBroj, "
               "strSvrha, blnTrezor) values ('200001', '100001', '240', 0, '', '', 0)"_s);
    {
        // The request was inserted by hand because payment() would fill in these fields. Code 240
        // with Modul 0, an empty GenBroj and an empty purpose gives three faults: each line
        // repeats the head with the request's number, and the closing sentence comes once.
        ui::ScriptedPrompter prompter;
        prompter.expectMessage();
        EXPECT_EQ(ExportSpiriCommitments(budzet(), spiri, row, {good}, {}).status, ExportStatus::Refused);
        const QString head = u"Zahtev za placanje preuzete obaveze 200001 sadrzi sledece greske: "_s;
        EXPECT_EQ(prompter.prompts.at(0).text,
                  head + u"Zahtev nema unesenu svrhu placanja.\r\n"_s + head
                      + u"Za sifre placanja 240,242,244,247,248,249,254 obavezan je model poziva na broj.\r\n"_s
                      + head + u"Za sifre placanja 240,242,244,247,248,249,254 obavezan je BOP (poziv na broj).\r\n"
                               "Operacija otkazana."_s);
    }
    // A line whose payment day is no date stops it as well, with nothing marked.
    admin.exec(u"update Kor1God2024.prilogstavke5 set DatumPlacanja='31.02'"_s);
    // '31.02' has the right shape but names no day of the calendar. The export is batch again, so
    // the payment request's faults play no part in it.
    EXPECT_THROW(ExportBatchCommitments(budzet(), context, row, {good}, {}), std::runtime_error);
    // So does a file that cannot be written.
    admin.exec(u"update Kor1God2024.prilogstavke5 set DatumPlacanja='01.02'"_s);
    // The date had to be made valid first, or the run would stop there and never reach the file. A
    // folder that bears the target file's name, with another folder inside it, then makes the
    // write fail even after the user agrees to overwrite.
    ASSERT_TRUE(QDir().mkpath(QDir(commitmentsFolder()).filePath(u"COM20240314_01234_0001_A.xml/x"_s)));
    {
        ui::ScriptedPrompter prompter;
        prompter.expectMessage(ui::Button::Yes); // the name is taken by a folder
        EXPECT_THROW(ExportBatchCommitments(budzet(), context, row, {good}, {}), std::runtime_error);
    }

    EXPECT_EQ(exportedFlags(u"priloggla5"_s), u"100001=0 100002=0"_s);
    // Items and file name belong to a completed export, so a run that fails while writing must not
    // leave them behind either.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.export_obavezastavke"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.export_obaveza where strFileName<>''"_s), 0);
    // The refused SPIRI runs do not even create their folder.
    EXPECT_FALSE(QDir(QDir(dir.path()).filePath(u"XML izvoz/Spiri"_s)).exists());
}

// A firm without its direct budget user code has nothing to name its files
// and register units by: every export refuses, says where the code is
// entered, and writes and marks nothing.
TEST_F(TreasuryExportRuns, AFirmWithoutItsDirectUserCodeExportsNothing)
{
    const qint64 c = commitment(u"100001"_s, QString(), {1.0});
    const qint64 p = payment(u"200001"_s, u"100001"_s, {1.0});
    const qint64 commitments = exportRow(u"export_obaveza"_s, kDay, 1);
    const qint64 payments = exportRow(u"export_placanje"_s, kDay, 1);
    // Each entry takes the context as a parameter, so the same three exports can run with whatever
    // code was just read. The lambdas hold the requests and rows by reference and must not outlive
    // this test.
    const struct {
        const char* name;
        std::function<ExportOutcome(const ExportContext&)> run;
    } exports[] = {
        {"commitments", [&](const ExportContext& x) { return ExportBatchCommitments(budzet(), x, commitments, {c}, {}); }},
        {"SPIRI commitments",
         [&](const ExportContext& x) {
             ExportContext spiri = x;
             spiri.spiri = true;
             return ExportSpiriCommitments(budzet(), spiri, commitments, {c}, {});
         }},
        {"payments", [&](const ExportContext& x) { return ExportBatchPayments(budzet(), x, payments, {p}, {}); }},
    };
    // A code of blanks counts as missing, just like an empty one. Two codes and three exports make
    // six refusals.
    for (const char* code : {"", "   "}) {
        admin.exec(u"update konfiguracija.kor set SifraDir="_s + db::sql::text(QLatin1String(code)));
        const ExportContext firm = ReadExportContext(**w, core::Edition::ProgramBudget);
        for (const auto& e : exports) {
            SCOPED_TRACE(std::string(e.name) + " with the code '" + code + "'");
            // A new prompter for each run, so the count of one message is not mixed with those of
            // the earlier runs.
            ui::ScriptedPrompter prompter;
            prompter.expectMessage();
            EXPECT_EQ(e.run(firm).status, ExportStatus::Refused);
            EXPECT_EQ(prompter.problems(), "");
            ASSERT_EQ(prompter.prompts.size(), 1u);
            EXPECT_EQ(prompter.prompts[0].text, kMissingDirectUserCode);
        }
    }
    EXPECT_EQ(exportedFlags(u"priloggla5"_s), u"100001=0"_s);
    EXPECT_EQ(exportedFlags(u"priloggla"_s), u"200001=0"_s);
    // Neither count can be negative, so a sum of 0 means both logs are empty.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.export_obavezastavke"_s)
                  + count(u"select count(*) from Kor1God2024.export_placanjestavke"_s),
              0);
    EXPECT_FALSE(QDir(QDir(dir.path()).filePath(u"XML izvoz"_s)).exists());

    // With its code the same firm exports.
    admin.exec(u"update konfiguracija.kor set SifraDir='01234'"_s);
    // The same request and row go through once the code is back, which shows that the code alone
    // caused the refusals above.
    EXPECT_EQ(ExportBatchPayments(budzet(), ReadExportContext(**w, core::Edition::ProgramBudget), payments, {p}, {})
                  .status,
              ExportStatus::Written);
}

// The marks are checked in the database when an export runs, not taken from the list the user
// ticked. A request that another workstation has exported in the meantime is skipped and not
// reported as a fault.
TEST_F(TreasuryExportRuns, ASecondWorkstationDoesNotExportTheSameRequestsAgain)
{
    const qint64 a = commitment(u"100001"_s, QString(), {1.0});
    const qint64 first = exportRow(u"export_obaveza"_s, kDay, 1);
    // Has a number of its own, so the second export's file does not meet the first one's name and
    // no overwrite question comes up.
    const qint64 second = exportRow(u"export_obaveza"_s, kDay, 2);
    podacitest::Workstation& other = login(2, u"admin2"_s, u"Bora Admin"_s);

    // Both ticked the request in lists read before either export ran.
    ASSERT_EQ(ExportBatchCommitments(budzet(), context, first, {a}, {}).status, ExportStatus::Written);
    // The other workstation's connection, with the context reused, since both work for the same
    // firm and year.
    const ExportOutcome again = ExportBatchCommitments(other->budzet, context, second, {a}, {});
    ASSERT_EQ(again.status, ExportStatus::Written);
    // Written with nothing exported: the file exists with a count of 0, but its log row gets no
    // items and no file name. Code that reads the outcome has to look at exported and not at the
    // status alone.
    EXPECT_EQ(again.exported, 0);
    EXPECT_EQ(elementTexts(readFile(again.path), u"COUNT_COM"_s), QStringList({u"0"_s}));
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.export_obavezastavke"_s), 1);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.export_obaveza where strFileName<>''"_s), 1)
        << "an export without requests keeps empty file columns";
}

/// A scripted prompter whose first save dialog lets another workstation act
/// while it is open, before it is answered.
class SaveDialogWaits : public ui::ScriptedPrompter {
public:
    // Runs at most once; empty means the dialog is answered straight away.
    std::function<void()> whileOpen;

    QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter) override
    {
        // The member is emptied before the action is called, so the second dialog of the same
        // export does not run it again, nor would a dialog opened by the action itself.
        if (whileOpen)
            std::exchange(whileOpen, {})();
        return ScriptedPrompter::saveFile(caption, suggestedPath, filter);
    }
};

// Ana chooses where her file goes while she holds nothing: Bora's export of
// the same log, run while her save dialog is open, goes through at once and
// takes the day's first number. Hers, claimed again under the log's lock,
// then names another file, so she is asked again, and each row keeps a
// number and a file of its own.
TEST_F(TreasuryExportRuns, AnotherWorkstationExportsWhileTheSaveDialogWaits)
{
    const qint64 c1 = commitment(u"100001"_s, QString(), {1.0});
    const qint64 c2 = commitment(u"100002"_s, QString(), {2.0});
    const qint64 c3 = commitment(u"100003"_s, QString(), {3.0});
    const qint64 c4 = commitment(u"100004"_s, QString(), {4.0});
    // The SPIRI export stops at a commitment without a payment request, so 100003 and 100004 need
    // theirs. They are inserted before the other two payments, which puts them first in the flags
    // compared at the end.
    payment(u"200003"_s, u"100003"_s, {3.0});
    payment(u"200004"_s, u"100004"_s, {4.0});
    const qint64 p1 = payment(u"200001"_s, u"100001"_s, {1.0});
    const qint64 p2 = payment(u"200002"_s, u"100002"_s, {2.0});
    podacitest::Workstation& bora = login(2, u"admin2"_s, u"Bora Admin"_s);

    using Run = std::function<ExportOutcome(db::Connection&, const ExportContext&, qint64 row, qint64 request)>;
    const Run batch = [](db::Connection& c, const ExportContext& x, qint64 row, qint64 r) {
        return ExportBatchCommitments(c, x, row, {r}, {});
    };
    const Run spiri = [](db::Connection& c, const ExportContext& x, qint64 row, qint64 r) {
        // The context arrives as const and is shared by both workstations, so the SPIRI flag is
        // set on a copy.
        ExportContext s = x;
        s.spiri = true;
        return ExportSpiriCommitments(c, s, row, {r}, {});
    };
    const Run payments = [](db::Connection& c, const ExportContext& x, qint64 row, qint64 r) {
        return ExportBatchPayments(c, x, row, {r}, {});
    };
    const struct {
        const char* name;
        QString table;
        Run run;
        qint64 hers, his;
    } cases[] = {
        {"commitments", u"export_obaveza"_s, batch, c1, c2},
        {"SPIRI commitments", u"export_obaveza"_s, spiri, c3, c4},
        {"payments", u"export_placanje"_s, payments, p1, p2},
    };
    // Ana alone uses this copy. Bora's export runs with the plain context and opens no dialog, so
    // the two scripted answers are left for her.
    ExportContext asking = context;
    asking.askForFileName = true;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases share export_obaveza. On one common day the SPIRI rows would be
        // numbered after 1 and 2 and the expected names would no longer hold.
        const QDate day = kDay.addDays(++n); // each case numbers a day of its own
        // Both rows start without a number. At her first dialog Ana is offered 0001, but Bora's
        // finished export holds it by the time she answers, so hers becomes 0002.
        const qint64 anaRow = exportRow(c.table, day, 0);
        const qint64 boraRow = exportRow(c.table, day, 0);
        const QString first = QDir(dir.path()).filePath(u"ana-%1-first.xml"_s.arg(n));
        const QString second = QDir(dir.path()).filePath(u"ana-%1.xml"_s.arg(n));

        SaveDialogWaits p;
        ExportOutcome his;
        // Runs on the same thread, inside Ana's open dialog. If her export held the log's lock at
        // that point, Bora's could not finish until the dialog closed, and the dialog could not
        // close until his finished.
        p.whileOpen = [&] { his = c.run(bora->budzet, context, boraRow, c.his); };
        // The answer to the first dialog is dropped along with the number it was given for; the
        // file goes to the path chosen in the second.
        p.expectFile(first);
        p.expectFile(second);
        const ExportOutcome hers = c.run(budzet(), asking, anaRow, c.hers);
        EXPECT_EQ(p.problems(), "");

        ASSERT_EQ(his.status, ExportStatus::Written) << "the second workstation waited for the first one's dialog";
        EXPECT_EQ(his.exported, 1);
        EXPECT_TRUE(his.path.endsWith(u"_0001_A.xml"_s)) << his.path.toStdString();
        EXPECT_TRUE(QFile::exists(his.path));
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_TRUE(p.prompts[0].value.endsWith(u"_0001_A.xml"_s)) << p.prompts[0].value.toStdString();
        EXPECT_TRUE(p.prompts[1].value.endsWith(u"_0002_A.xml"_s)) << "asked again for the number taken under the lock: "
                                                                  << p.prompts[1].value.toStdString();
        ASSERT_EQ(hers.status, ExportStatus::Written);
        EXPECT_EQ(hers.exported, 1);
        EXPECT_EQ(QDir::fromNativeSeparators(hers.path), second);
        EXPECT_TRUE(QFile::exists(second));
        // Nothing may be created under the first choice, since no row in the log would refer to
        // it.
        EXPECT_FALSE(QFile::exists(first));
        EXPECT_EQ(count(u"select intRBDan from Kor1God2024."_s + c.table + u" where record="_s
                        + db::sql::integer(anaRow)),
                  2);
        EXPECT_EQ(count(u"select intRBDan from Kor1God2024."_s + c.table + u" where record="_s
                        + db::sql::integer(boraRow)),
                  1);
    }
    EXPECT_EQ(exportedFlags(u"priloggla5"_s), u"100001=1 100002=1 100003=1 100004=1"_s);
    // The SPIRI export marks the commitment and leaves the payment request it took the payment
    // data from at 0, so 200003 and 200004 can still be exported as payments.
    EXPECT_EQ(exportedFlags(u"priloggla"_s), u"200003=0 200004=0 200001=1 200002=1"_s);
}

// Follows single values from the tables into the SPIRI file, where several change form on the way:
// the town, the name, the account, the document type and the credit model.
TEST_F(TreasuryExportRuns, SpiriCommitmentsCarryThePaymentData)
{
    partner(u"01JS"_s, u"101234567"_s, QString(), u"Đurđevak"_s);
    // An empty town is written as Beograd in recipient_place.
    admin.exec(u"update Kor1God2024.zaposleni set Grad=''"_s);
    const qint64 c = commitment(u"100001"_s, u"01JS"_s, {2.005});
    payment(u"200001"_s, u"100001"_s, {2.005});
    const qint64 row = exportRow(u"export_obaveza"_s, kDay, 1);
    context.spiri = true;

    const ExportOutcome out = ExportSpiriCommitments(budzet(), context, row, {c}, {});
    ASSERT_EQ(out.status, ExportStatus::Written);
    EXPECT_EQ(QDir::fromNativeSeparators(out.path),
              QDir(dir.path()).filePath(u"XML izvoz/Spiri/Obaveze/20240314/COM20240314_01234_0001_A.xml"_s));
    // The file is encoded in CP1250, so it is decoded before being compared with Unicode text.
    const QString text = core::fromCp1250(readFile(out.path));
    // Đurđevak loses its strokes and becomes Durdevak, 160-12345-67 loses its dashes, type '05'
    // becomes 5 and Modul 7 becomes 07. The external id here is the number with the year, unlike
    // the batch export's 910000124A.
    EXPECT_TRUE(text.contains(u"   <commitment reason_code='PO01' external_id='100001-2024' recipient='Durdevak' "
                              "recipient_place='Beograd' account_number='1601234567' invoice_number='F-1' "
                              "invoice_type='5' invoice_date='2024-03-01' due_date='2024-03-31' contract_number='' "
                              "payment_code='221' credit_model='07' credit_reference_number='555' "
                              "payment_basis='Svrha'>\r\n"_s));
    EXPECT_TRUE(text.contains(u"<amount>2.00</amount>"_s));
    // Starts with the firm's code 01234, followed by the line's IzF 04.
    EXPECT_TRUE(text.contains(u"<recording_account>012340401</recording_account>"_s));
    EXPECT_EQ(exportedFlags(u"priloggla5"_s), u"100001=1"_s);
}

// The batch total has to add up from the amounts as they are printed: 10.005 and 20.004 appear as
// 10.00 and 20.00, giving 30.00, while the unrounded sum of 30.009 would print as 30.01.
TEST_F(TreasuryExportRuns, PaymentsTotalWhatTheFileHolds)
{
    const qint64 p = payment(u"200001"_s, u"100001"_s, {10.005, 20.004});
    const qint64 row = exportRow(u"export_placanje"_s, kDay, 1);
    admin.exec(u"update konfiguracija.opcije set blnEksportPB=1"_s);
    // The option was changed after SetUp had read the context, so without this the export would
    // run on the old value.
    context = ReadExportContext(**w, core::Edition::ProgramBudget);
    ExportOptions options;
    options.reference = u"97-123"_s;

    const ExportOutcome out = ExportBatchPayments(budzet(), context, row, {p}, options);
    ASSERT_EQ(out.status, ExportStatus::Written);
    EXPECT_EQ(QDir::fromNativeSeparators(out.path),
              QDir(dir.path()).filePath(u"XML izvoz/Placanja/20240314/PSO20240314_01234_0001_A.xml"_s));
    const QByteArray bytes = readFile(out.path);
    EXPECT_EQ(elementTexts(bytes, u"AMOUNT"_s), QStringList({u"10.00"_s, u"20.00"_s}));
    EXPECT_EQ(elementTexts(bytes, u"BATCH_AMOUNT"_s), QStringList({u"30.00"_s}));
    // The file carries the model the request had before the export, 7 written as 07, although a
    // reference was given in the options.
    EXPECT_EQ(elementTexts(bytes, u"MOD_REF_CREDIT_NUMBER"_s), QStringList({u"07"_s}));
    // Built from the commitment number stored in the payment request; this test has no commitment
    // row at all.
    EXPECT_EQ(elementTexts(bytes, u"COM_EXTERNAL_ID"_s), QStringList({u"910000124A"_s}));
    EXPECT_EQ(elementTexts(bytes, u"BEN_REGISTER_UNIT"_s).value(0), u"012340101"_s);
    const auto req = admin.query(u"select blnTrezor, GenBroj, Modul from Kor1God2024.priloggla"_s);
    EXPECT_EQ(req.rows[0][0].toInt(), 1);
    // The reference from the options is stored in the request: GenBroj keeps the full text 97-123,
    // and Modul takes the part before the dash as a number.
    EXPECT_EQ(req.rows[0][1].toString(), u"97-123"_s);
    EXPECT_EQ(req.rows[0][2].toInt(), 97);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.export_placanjestavke"_s), 1);
}

// The Standard edition shares the export functions but not the format; even the extension differs,
// .XML against .xml. The edition is taken in with the context, so it is read anew here.
TEST_F(TreasuryExportRuns, StandardEditionWritesItsOwnBatch)
{
    const qint64 c = commitment(u"100001"_s, QString(), {1.0});
    const qint64 p = payment(u"200001"_s, u"100001"_s, {1.0});
    context = ReadExportContext(**w, core::Edition::Standard);
    ExportOptions options;
    options.withoutSubCodes = true;

    const ExportOutcome com = ExportBatchCommitments(budzet(), context, exportRow(u"export_obaveza"_s, kDay, 1), {c}, options);
    ASSERT_EQ(com.status, ExportStatus::Written);
    EXPECT_TRUE(com.path.endsWith(u"COM20240314_01234_0001_A.XML"_s));
    const QByteArray bytes = readFile(com.path);
    // This element is missing altogether, although the line has a value in EK2. The program and
    // project codes, by contrast, stay in the file as empty elements.
    EXPECT_FALSE(bytes.contains("PAYABLE_ECONOMIC_CODE"));
    EXPECT_EQ(elementTexts(bytes, u"PROGRAM_CODE"_s), QStringList({QString()}));
    EXPECT_EQ(elementTexts(bytes, u"PROJECT_CODE"_s), QStringList({QString()}));
    EXPECT_EQ(elementTexts(bytes, u"ECONOMIC_CODE"_s), QStringList({u"423111"_s}));

    // Starts from defaults again, so that withoutSubCodes does not carry over into the payments.
    options = {};
    options.evidenceAccount = u"840-1"_s;
    const ExportOutcome pay = ExportBatchPayments(budzet(), context, exportRow(u"export_placanje"_s, kDay, 1), {p}, options);
    ASSERT_EQ(pay.status, ExportStatus::Written);
    EXPECT_TRUE(pay.path.endsWith(u"PSO20240314_01234_0001_A.XML"_s));
    const QByteArray payBytes = readFile(pay.path);
    // The evidence account closes the unit as typed, dash included: 01234, then 01, then 840-1. In
    // the payments test, without such an account, the unit ends in 01.
    EXPECT_EQ(elementTexts(payBytes, u"BEN_REGISTER_UNIT"_s), QStringList({u"0123401840-1"_s}));
    EXPECT_EQ(elementTexts(payBytes, u"PROJECT_CODE"_s), QStringList({QString()})) << "no program activity";
}

// Goes through the three answers to emptying in turn: not allowed, declined and confirmed. Only
// the last may change anything, so the marks are compared between the steps.
TEST_F(TreasuryExportRuns, EmptyingReturnsTheRequestsAndKeepsTheRow)
{
    const QList<qint64> requests = {commitment(u"100001"_s, QString(), {1.0}), commitment(u"100002"_s, QString(), {1.0}),
                                    commitment(u"100003"_s, QString(), {1.0})};
    const qint64 row = exportRow(u"export_obaveza"_s, kDay, 4);
    ASSERT_EQ(ExportBatchCommitments(budzet(), context, row, requests, {}).status, ExportStatus::Written);
    EXPECT_EQ(exportedFlags(u"priloggla5"_s), u"100001=1 100002=1 100003=1"_s);

    // A copy that differs in the administrator flag alone, so the refusal can come from nothing
    // else.
    shell::Session clerk = w->session;
    clerk.IsAdministrator = false;
    {
        ui::ScriptedPrompter prompter;
        prompter.expectMessage();
        EXPECT_FALSE(emptyCommitments(clerk, row, true));
        EXPECT_EQ(prompter.prompts.at(0).text, requests::kAdministratorOnlyOperation);
        prompter.reset();
        prompter.expectMessage(ui::Button::No);
        // Declining returns false just as the missing right does; the two cases differ in the
        // message shown.
        EXPECT_FALSE(emptyCommitments(w->session, row, true));
        EXPECT_EQ(prompter.prompts.at(0).text,
                  u"Brisanjem trajno gubite podatke koje ste oznacili. Da li zelite da nastavite?"_s);
    }
    EXPECT_EQ(exportedFlags(u"priloggla5"_s), u"100001=1 100002=1 100003=1"_s);

    {
        ui::ScriptedPrompter prompter;
        prompter.expectMessage(ui::Button::Yes);
        EXPECT_TRUE(emptyCommitments(w->session, row, true));
    }
    EXPECT_EQ(exportedFlags(u"priloggla5"_s), u"100001=0 100002=0 100003=0"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.export_obavezastavke"_s), 0);
    const auto kept = admin.query(u"select intRB, intRBDan, dattimCreated, strDir, strFileName from "
                                  "Kor1God2024.export_obaveza"_s);
    // The row survives with its number 4 and its day, so the same export can be run again under
    // the same name, while the folder and file name are blank as they were before it first ran.
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(kept.rows[0][1].toInt(), 4);
    EXPECT_EQ(kept.rows[0][2].toDate(), kDay);
    EXPECT_EQ(kept.rows[0][3].toString(), QString());
    EXPECT_EQ(kept.rows[0][4].toString(), QString());
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
