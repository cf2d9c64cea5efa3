// The PPP menu's imports and export and the award-recipient import, chosen
// from the program's own menus after the real login: a file is read whole
// before anything is stored, a line that cannot be read is named and
// leaves nothing, persons are matched by personal number or created once,
// and the export workbook is read back by an independent reader.

#include "program_fixture.h"

#include "../treasury/WorkbookCells.h"

#include "contracts/PppTransfer.h"
#include "platform/core/Cp1250.h"
#include "platform/office/OpenFile.h"
#include "platform/office/ViewingFolder.h"
#include "platform/office/XlsxWriter.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

// Runs each transfer from its menu item and checks both the prompts shown and the rows or cells
// left behind. A test logs in through logInAs, which first fixes the firm's direct user, then
// builds its input in the temporary folder and hands it to importFrom, which answers the file
// dialog and returns the prompts for checking. `admin` seeds and reads the tables beside the
// program, and its changes are committed before the program is to work on them. Tests of items
// that the standard edition lacks check their absence and stop there.
class ProgramPppTransfer : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Without a usable temporary folder the input files could not be written, and the imports
        // would fail for a reason of no interest here.
        ASSERT_TRUE(files.isValid());
    }

    // The firm's code is stored and committed before the login, so the session starts with it. The
    // award import is allowed or refused by this code; the other tests take the default.
    void logInAs(const QString& directUser = u"12345"_s)
    {
        admin.exec(u"update kor set SifraDir="_s + db::sql::text(directUser) + u" where Broj=1"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. Opening for writing empties an earlier file of the same name, and `f` closes on
        // return, so the import reads the full content.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    /// Chooses the item with `file` as the dialog's answer; the prompts shown.
    std::vector<ui::Prompt> importFrom(const QString& menu, const QString& name, const QString& file)
    {
        // The answers are queued in the order the program asks: first the file, then the closing
        // message. In the returned prompts the message is therefore at index 1, which callers
        // reach only after asserting a size of 2.
        ui::ScriptedPrompter p;
        p.expectFile(file);
        p.expectMessage();
        window->SwitchModule(nullptr, window->menu(menu));
        item(name)->trigger();
        EXPECT_EQ(p.problems(), "");
        return p.prompts;
    }

    int count(const QString& sql) { return admin.scalar(sql).toInt(); }

    QTemporaryDir files;
};

TEST_P(ProgramPppTransfer, ACsvImportStoresItsHeaderLinesAndPersonsWholeOrNotAtAll)
{
    logInAs();
    // Vera is there beforehand with the personal number the cases use, so her lines must find her
    // and not create a second person.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime, JMBG) values "
               "('stalno zaposlen', '0007', 7, 'Vera', 'Stara', '0101990710011')"_s);
    admin.commit();
    const QByteArray header = "Rb;Ime;Prezime;Adresa;JMBG;Osnovica;Porez;PIO;Zdravstvo;Nezaposlenost\r\n";
    // The three numbers are the rows expected after the import; `persons` includes Vera, so 1
    // means that nobody was added.
    struct Case {
        const char* what;
        QByteArray lines;
        QString message;
        int headers, lines_, persons;
    };
    // A file with headings only still stores a batch header. In the second case Đorđe stands on
    // two lines but is added once, giving 2 persons, and the surplus eleventh field is ignored. In
    // the third the heading is row 1, so the bad amount is in row 3, and the good line before it
    // is not stored either.
    const Case cases[] = {
        {"the header line only", {}, u"Uspesno ste uvezli podatke."_s, 1, 0, 1},
        {"a known person, a new one twice, a short line",
         "1;Vera;Stara;Beograd;0101990710011;1.000,50;100,05;250;103,25;7,5\r\n"
         "2;Đorđe;Novi;Niš;0202985710022;2000;200;500;206,50;15;višak\r\n"
         "3;Đorđe;Novi;Niš;0202985710022;300\r\n",
         u"Uspesno ste uvezli podatke."_s, 1, 3, 2},
        {"an amount that is no number",
         "1;Vera;Stara;Beograd;0101990710011;1000;100;250;103;7\r\n"
         "2;Ana;Nova;Beograd;0303980715033;2000;dvesta;500;206;15\r\n",
         u"Red 3: polje <Porez> nije iznos (\"dvesta\").\r\nOperacija otkazana."_s, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        admin.exec(u"delete from Kor1God2024.ppp_gla"_s);
        admin.exec(u"delete from Kor1God2024.ppp_stavke"_s);
        // Vera stays, while persons created by an earlier case go, so that each case counts from
        // one person.
        admin.exec(u"delete from Kor1God2024.zaposleni where JMBG<>'0101990710011'"_s);
        admin.commit();
        const QString path = writeFile(u"isplate.csv"_s, header + core::toCp1250(QString::fromUtf8(c.lines)));
        const auto prompts = importFrom(u"PPP"_s, u"Uvozizcsvfajla1"_s, path);
        ASSERT_EQ(prompts.size(), 2u);
        EXPECT_EQ(prompts[1].text, c.message);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.ppp_gla"_s), c.headers);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.ppp_stavke"_s), c.lines_);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='stalno zaposlen'"_s), c.persons);
    }
    // The last stored batch: header "02" of today, the lines' persons and amounts.
    const QString path = writeFile(u"isplate.csv"_s, header + core::toCp1250(QString::fromUtf8(cases[1].lines)));
    // The last case stored nothing and the tables were emptied before it, so the second case is
    // imported again to have rows to look at.
    importFrom(u"PPP"_s, u"Uvozizcsvfajla1"_s, path);
    const db::ResultSet h = admin.query(
        u"select BrojObracuna, SifraPromene, BrojPromene, DatumIsplate from Kor1God2024.ppp_gla order by Record"_s);
    ASSERT_EQ(h.rows.size(), 1u);
    EXPECT_EQ(h.rows[0][1].toString(), u"02"_s);
    EXPECT_EQ(h.rows[0][3].toDate(), QDate::currentDate());
    // Ordering by Record gives the lines in the order they were stored, and a line without a
    // matching person would drop out of the join and leave fewer than three.
    const db::ResultSet l = admin.query(
        u"select z.Prezime, z.Ime, z.Kucnaadresa, s.OporezivaOsnovica, s.PD, s.PIO, s.Zdravstvo, s.Nezaposlenost "
        "from Kor1God2024.ppp_stavke s join Kor1God2024.zaposleni z on z.Sifra=s.SifraFizLica "
        "and z.Status='stalno zaposlen' order by s.Record"_s);
    ASSERT_EQ(l.rows.size(), 3u);
    EXPECT_EQ(l.rows[0][0].toString(), u"Stara"_s) << "matched by personal number";
    // "1.000,50" is read with the dot as thousands separator and the comma as decimal sign, giving
    // 1000.50.
    EXPECT_DOUBLE_EQ(l.rows[0][3].toDouble(), 1000.50);
    EXPECT_DOUBLE_EQ(l.rows[0][6].toDouble(), 103.25);
    EXPECT_EQ(l.rows[1][1].toString() + u' ' + l.rows[1][0].toString() + u' ' + l.rows[1][2].toString(),
              u"Đorđe Novi Niš"_s);
    EXPECT_DOUBLE_EQ(l.rows[1][7].toDouble(), 15);
    // The third line ends after its basis of 300, so the tax that would follow is missing.
    EXPECT_DOUBLE_EQ(l.rows[2][3].toDouble(), 300);
    EXPECT_DOUBLE_EQ(l.rows[2][4].toDouble(), 0) << "a field the line lacks keeps 0";
}

TEST_P(ProgramPppTransfer, ACsvSavedAsUtf8IsReadAsUtf8AndItsLettersStoredAsTyped)
{
    logInAs();
    // The comma inside the address must survive, as fields are parted by semicolons only.
    const QByteArray lines = "Rb;Ime;Prezime;Adresa;JMBG;Osnovica;Porez;PIO;Zdravstvo;Nezaposlenost\r\n"
                             "1;Đorđe;Čačić;Šabac, Žička 1;0202985710022;2000;200;500;206,50;15\r\n";
    // As a spreadsheet program saves "CSV UTF-8" (with its byte order mark),
    // as plain UTF-8, and as the code page the file is specified in.
    for (const QByteArray& bytes : {QByteArray("\xEF\xBB\xBF") + lines, lines,
                                    core::toCp1250(QString::fromUtf8(lines))}) {
        admin.exec(u"delete from Kor1God2024.ppp_gla"_s);
        admin.exec(u"delete from Kor1God2024.ppp_stavke"_s);
        // Here everyone is deleted, not just the added persons: a person left from the previous
        // round would be matched by personal number, and the check would see that round's letters
        // instead of those read from these bytes.
        admin.exec(u"delete from Kor1God2024.zaposleni"_s);
        admin.commit();
        const auto prompts = importFrom(u"PPP"_s, u"Uvozizcsvfajla1"_s, writeFile(u"isplate.csv"_s, bytes));
        ASSERT_EQ(prompts.size(), 2u);
        EXPECT_EQ(prompts[1].text, u"Uspesno ste uvezli podatke."_s);
        const db::ResultSet l = admin.query(u"select concat(z.Ime, ' ', z.Prezime, ', ', z.Kucnaadresa) from "
                                            "Kor1God2024.ppp_stavke s join Kor1God2024.zaposleni z on "
                                            "z.Sifra=s.SifraFizLica"_s);
        ASSERT_EQ(l.rows.size(), 1u);
        // Name, surname and address are compared as one string, so a wrongly decoded letter in any
        // of the three shows.
        EXPECT_EQ(l.rows[0][0].toString(), u"Đorđe Čačić, Šabac, Žička 1"_s);
    }
}

TEST_P(ProgramPppTransfer, TheTreasuryWorkbookGivesAHeaderOfItsBasisAndPersonsOutsideEmployment)
{
    logInAs();
    if (GetParam() == core::Edition::Standard) {
        EXPECT_EQ(item(u"UvozizcsvfajlalicavanradnogodnosaNOVOZA2014GODINU1"_s), nullptr)
            << "the standard edition has no newer workbook import";
        return;
    }
    const QString path = files.filePath(u"trezor.xlsx"_s);
    {
        // The block ends the writer's life before the import opens the file; `s` refers to a sheet
        // of `book` and must not be used after it.
        office::XlsxWriter book(path);
        office::XlsxSheet& s = book.addSheet(u"podaci"_s);
        const QStringList heads = {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"JMBG"_s, u"Ime"_s, u"Adresa"_s, u"SVP"_s,
                                   u"Bruto"_s, u"Troskovi"_s, u"Osnovica"_s, u"Porez"_s, u"PIO"_s, u"PIOPosl"_s};
        for (int c = 0; c < heads.size(); ++c)
            s.write(0, c, heads[c]);
        // The amounts all differ, so a value taken from a neighbouring column would be noticed:
        // PIO is 134.46 and PIOPosl, the last column, is 110.45.
        const QVariantList row = {1, u"x"_s, u"y"_s, u"z"_s, u"0404975710044"_s, u"Milan Mitić"_s, u"Kraljevo"_s,
                                  u"101"_s, 1200.5, 240.1, 960.4, 96.04, 134.46, 110.45};
        for (int c = 0; c < row.size(); ++c)
            s.write(1, c, row[c]);
        book.save();
    }
    const auto prompts = importFrom(u"PPP"_s, u"UvozizcsvfajlalicavanradnogodnosaNOVOZA2014GODINU1"_s, path);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1].text, u"Operacija uspešno okončana"_s);
    const db::ResultSet h = admin.query(u"select SifraPromene, Opis from Kor1God2024.ppp_gla"_s);
    ASSERT_EQ(h.rows.size(), 1u);
    // This import marks its header "03", where the CSV import writes "02".
    EXPECT_EQ(h.rows[0][0].toString(), u"03"_s);
    EXPECT_EQ(h.rows[0][1].toString(), u"Lica van radnog odnosa - uvoz"_s);
    const db::ResultSet l = admin.query(
        u"select z.Ime, z.Prezime, s.SVP, s.Bruto, s.PriznatiTroskovi, s.PIOPosl from Kor1God2024.ppp_stavke s "
        "join Kor1God2024.zaposleni z on z.Sifra=s.SifraFizLica and z.Status='autor'"_s);
    ASSERT_EQ(l.rows.size(), 1u);
    // The whole name from the one cell goes into Ime; it is not split at the blank as the award
    // import does.
    EXPECT_EQ(l.rows[0][0].toString(), u"Milan Mitić"_s);
    EXPECT_EQ(l.rows[0][1].toString(), QString()) << "a new person's surname stays empty";
    EXPECT_EQ(l.rows[0][2].toString(), u"101"_s);
    EXPECT_DOUBLE_EQ(l.rows[0][3].toDouble(), 1200.5);
    EXPECT_DOUBLE_EQ(l.rows[0][5].toDouble(), 110.45);
}

TEST_P(ProgramPppTransfer, AwardRecipientsBecomePersonsUnderContractOnlyForTheMinistrysFirms)
{
    const QString path = files.filePath(u"nagrade.xlsx"_s);
    {
        office::XlsxWriter book(path);
        office::XlsxSheet& s = book.addSheet(u"TRZ_ZARADE_MFIN"_s);
        for (int c = 0; c < 16; ++c)
            s.write(0, c, u"K"_s + QString::number(c + 1));
        // Column numbers count from 0, so 8, 12, 13 and 15 are the columns headed K9, K13, K14 and
        // K16; the rest of the row stays empty. The account is written as text because a number
        // cell could not hold its 18 digits exactly.
        const auto recipient = [&s](int row, const QString& account, const QString& name, const QString& jmbg) {
            s.write(row, 8, account);
            s.write(row, 12, name);
            s.write(row, 13, jmbg);
            s.write(row, 15, u"70092"_s);
        };
        recipient(1, u"987654321098765432"_s, u"Petrović Jana"_s, u"0505970715055"_s);
        recipient(2, u"160000000012345678"_s, u"Mara"_s, u"0606970715066"_s);
        book.save();
    }
    // This direct user is one that the award import lets through.
    logInAs(u"01027"_s);
    const auto prompts = importFrom(u"UgovorDelo"_s, u"Uvozlicanacionalnapriznanja1"_s, path);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1].text, u"Operacija uspešno okončana."_s);
    const db::ResultSet r = admin.query(
        u"select Tekuciracun, Prezime, Ime, SifraOpstine, strUgVrste_Sifra, curUgVrste_Iznos, SifraStatusPIO "
        "from Kor1God2024.zaposleni where Status='autor' order by JMBG"_s);
    ASSERT_EQ(r.rows.size(), 2u);
    // The 18 digits are stored in groups of 3, 13 and 2: 987654321098765432 becomes
    // 987-6543210987654-32. Sorting by personal number puts Jana in row 0.
    EXPECT_EQ(r.rows[0][0].toString(), u"987-6543210987654-32"_s);
    // The part before the blank is the surname, the part after it the first name.
    EXPECT_EQ(r.rows[0][1].toString() + u'/' + r.rows[0][2].toString(), u"Petrović/Jana"_s);
    EXPECT_EQ(r.rows[1][1].toString() + u'/' + r.rows[1][2].toString(), u"/Mara"_s)
        << "a name without a blank is the first name";
    EXPECT_EQ(r.rows[0][3].toString(), u"70092"_s);
    // This code, the amount of 50000 and the PIO status below are in no cell of the workbook; the
    // import itself supplies them.
    EXPECT_EQ(r.rows[0][4].toString(), u"002VU"_s);
    EXPECT_DOUBLE_EQ(r.rows[0][5].toDouble(), 50000);
    EXPECT_EQ(r.rows[0][6].toString(), u"002X3"_s);
}

TEST_P(ProgramPppTransfer, AnotherFirmIsRefusedTheAwardImportBeforeAnyFileIsAsked)
{
    logInAs(u"12345"_s);
    // importFrom is not used because it would expect a file dialog. With only a message expected
    // and one prompt counted, a dialog shown before the refusal would fail the test.
    ui::ScriptedPrompter p;
    p.expectMessage();
    window->SwitchModule(nullptr, window->menu(u"UgovorDelo"_s));
    item(u"Uvozlicanacionalnapriznanja1"_s)->trigger();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Uvoz je dozvoljen samo Sevrinja ili ustanovama kulture."_s);
}

TEST_P(ProgramPppTransfer, TheExportWorkbookHasSixteenHeadedColumnsAndDataFromRowThree)
{
    logInAs();
    if (GetParam() == core::Edition::Standard) {
        EXPECT_EQ(item(u"Izvozuexcel1"_s), nullptr) << "the standard edition has no workbook export";
        return;
    }
    // Vera has two lines of kind 101 and one of 201, Ana a single one. The 101 lines must merge
    // into one row: gross 100.10 + 0.20 = 100.3, tax 8 + 0.02 = 8.02.
    admin.exec(u"insert into Kor1God2024.ppp_pd (StrIdentifikacijaLica, StrIme, StrPrezime, StrPrebivaliste, "
               "StrSifraVrstaPrimanja, DblBruto, DblPorOlaksice, DblOsnPorez, DblPorez, DblPIO, DblZdr, DblZapo, "
               "DblPIOPosl, DblZdrPosl, DblZapoPosl, IntVrsta) values "
               "('0101990710011', 'Vera', 'Stara', '70092', '101', 100.10, 0, 80, 8, 14, 5.15, 0.75, 11, 5.15, 0.75, 6),"
               "('0101990710011', 'Vera', 'Stara', '70092', '101', 0.20, 0, 0.2, 0.02, 0, 0, 0, 0, 0, 0, 1),"
               "('0101990710011', 'Vera', 'Stara', '70092', '201', 50, 0, 50, 5, 7, 2, 0, 0, 0, 0, 5),"
               "('0202985710022', 'Ana', 'Bela', '70092', '101', 10, 0, 10, 1, 1, 1, 1, 1, 1, 1, 3)"_s);
    admin.commit();
    QTemporaryDir viewing;
    office::setViewingFolderForTests(viewing.path());
    QStringList opened;
    // Stands in for opening the workbook on the desktop: the path is recorded and success
    // reported.
    const office::FileOpener previous = office::setFileOpener([&opened](const QString& path) {
        opened << path;
        return true;
    });
    window->SwitchModule(nullptr, window->menu(u"PPP"_s));
    item(u"Izvozuexcel1"_s)->trigger();
    // Opener and folder are put back before the first assertion that can leave the test; otherwise
    // later code could call a lambda that refers to the destroyed `opened`.
    office::setFileOpener(previous);
    office::setViewingFolderForTests({});
    ASSERT_EQ(opened.size(), 1);
    // Cells come as text in the form "F4=100.3", so the checks below can address a cell and its
    // value together.
    const QStringList cells = treasurytest::ReadWorkbookCells(opened[0]);
    QStringList headings, vrsta;
    for (const QString& c : cells) {
        // The "=" in the pattern keeps row 1 apart from rows such as 10, and section takes
        // everything after the first "=".
        if (c.contains(QRegularExpression(u"^[A-P]1="_s)))
            headings << c.section(u'=', 1);
        if (c.startsWith(u'P') && !c.startsWith(u"P1="_s))
            vrsta << c;
    }
    EXPECT_EQ(headings, (QStringList{u"JMBG"_s, u"Ime"_s, u"Prezime"_s, u"Adresa"_s, u"SVP"_s, u"Bruto prihod"_s,
                                     u"Poreska olaksica"_s, u"Poreska osnovica"_s, u"Porez"_s, u"PIO Zap"_s,
                                     u"Zdr Zap"_s, u"Nezap Zap"_s, u"PIO Posl"_s, u"Zdr Posl"_s, u"Nezap Posl"_s,
                                     u"Vrsta"_s}));
    for (const QString& c : cells)
        EXPECT_FALSE(c.contains(QRegularExpression(u"^[A-P]2="_s))) << "row 2 stays empty: " << c.toStdString();
    // By surname: Bela first; Stara's two income kinds are two rows, the
    // first summed over its two lines.
    EXPECT_TRUE(cells.contains(u"C3=Bela"_s));
    // The leading zero would be lost if the personal number were written as a number.
    EXPECT_TRUE(cells.contains(u"A4=0101990710011"_s)) << "text kept whole";
    EXPECT_TRUE(cells.contains(u"E4=101"_s));
    EXPECT_TRUE(cells.contains(u"F4=100.3"_s));
    EXPECT_TRUE(cells.contains(u"I4=8.02"_s));
    EXPECT_TRUE(cells.contains(u"E5=201"_s));
    // Vera's 101 row merges a line of kind 6 with one of kind 1 and shows 1; her 201 row has 5,
    // which is not above 5, and shows 2, as does Ana's with 3.
    EXPECT_EQ(vrsta, (QStringList{u"P3=2"_s, u"P4=1"_s, u"P5=2"_s})) << "1 when intVrsta is above 5";
}

// Every test runs once for each edition, with a fresh fixture each time.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramPppTransfer,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
