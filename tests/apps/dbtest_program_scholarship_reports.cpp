// The scholarship reports of the report selector as the program offers them
// from the scholarship menu after the real login, in both editions: each
// item opens its window on the kind's months and closes the other kinds'
// windows; a month without lines is refused; the OPJ-8 return, its
// specifikacija and the recapitulation by bank print the chosen month; and
// a work-contract sub-kind of OPJ code "08" prints the OPJ-8 return.

#include "program_fixture.h"

#include "apps/common/NotYetBuilt.h"
#include "collective/reports/ReportSelectorWindow.h"
#include "collective/reports/ScholarshipReportEntries.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using collective::TIzvestajMavoF;
using programtest::ProgramWorld;

// Opens report windows from the menus of the built program, prints from them and compares the
// named texts of the preview with rows seeded in the database. SetUp stores two students' months
// with their holders, banks and municipalities and then logs in, so every test starts from the
// same data and a logged-in user. A test opens a window, may move its documents() to a month, and
// calls press(), which answers with the messages shown. After a successful print, named() picks
// single fields out of lastPreview().
class ProgramScholarshipReports : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // The base's fatal assertions do not end this function by themselves; without the check
        // the inserts would run on a world that failed to start.
        ASSERT_FALSE(HasFatalFailure());
        // March's students' month with three holders (two above the
        // non-taxable amount, in two banks), and April's without lines.
        inYear(u"insert into ugovorigl (Record, BrojObracuna, VrstaUgovora, mesec, Iznos, NeoporPrihodNeto, Bruto,"
               " OporeziviPrihod, IznosNormTroskova, PorezDohodak, Neto, ProcNormTroskova, DatumIsplate) values"
               " (7, 1, 'student', 3, 30000.4, 10000, 20000.4, 25000.6, 5000.1, 2000.5, 28000.5, 20, '2024-03-10'),"
               " (8, 2, 'student', 4, 0, 0, 0, 0, 0, 0, 0, 20, '2024-04-10')"_s);
        // One table holds holders, banks and municipalities, told apart by Status. A holder refers
        // to the others by Sifra: S1 has bank B1 and municipality 001, S2 has B2 and 002, and S3
        // has 001 but no bank.
        inYear(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime, Naziv, kategorija, SifraBanke,"
               " SifraOpstine, Tekuciracun, Partija) values"
               " ('stipendista', 'S1', 1, 'Ana', 'Ilić', null, 'student', 'B1', '001', '160-1', 'P1'),"
               " ('stipendista', 'S2', 2, 'Mira', 'Probić', null, 'student', 'B2', '002', '205-2', 'P2'),"
               " ('stipendista', 'S3', 3, 'Petar', 'Jović', null, 'student', null, '001', null, null),"
               " ('Banke', 'B1', 1, null, null, 'Banka A', null, null, null, null, null),"
               " ('Banke', 'B2', 2, null, null, 'Banka B', null, null, null, null, null),"
               " ('Opstine', '001', 1, null, null, 'Beograd', null, null, null, null, null),"
               " ('Opstine', '002', 2, null, null, 'Niš', null, null, null, null, null)"_s);
        // RecGla 7 ties all three lines to March, and month 8 must stay without lines because a
        // test expects its refusal. S3 is the odd one out, with neopor 1 and zero tax and net, so
        // the reports below count or name only S1 and S2.
        inYear(u"insert into ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, SifraZaposlenog, neopor, PorezDohodak,"
               " Neto) values (7, 1, 'student', 'S1', 0, 1000.25, 14000.25), (7, 1, 'student', 'S2', 0, 1000.25,"
               " 14000.25), (7, 1, 'student', 'S3', 1, 0, 0)"_s);
        // The OPJ-8 test expects the Rac9 value in the printed field Racun, so the two must be
        // changed together.
        inYear(u"insert into sifrarnici (Sifrarnik, Konstante, AutoriPD, AutoriPFZ, Rac9) values"
               " ('Konstante', 'autor', 20, 10, '840-711122843-32')"_s);
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    // Fixes the module to the scholarship menu; the work-contract test calls choose itself because
    // it needs another module.
    TIzvestajMavoF* open(const QString& item) { return choose<TIzvestajMavoF>(u"Stipendije"_s, item); }

    static QStringList named(const report::PageDocument& doc, const QString& name)
    {
        // Texts are gathered page by page over the whole document, so comparing with a one-element
        // list also proves that the field is printed just once.
        QStringList out;
        for (int i = 0; i < doc.pageCount(); ++i)
            for (const report::PagePrimitive* t : doc.page(i).named(name))
                out << t->text;
        return out;
    }

    /// Presses "Ispis"; the preview, or the messages when it refuses.
    static QStringList press(TIzvestajMavoF* w, bool preview)
    {
        // The prompter and its expectation must be in place before the click, since the preview or
        // message comes up while click() is still running.
        ui::ScriptedPrompter p;
        if (preview)
            p.expectModal(1);
        else
            p.expectMessage();
        w->BitBtn1->click();
        // Fails here when the prompts that came differ from the one expected, for example a
        // refusal where a preview was due.
        EXPECT_EQ(p.problems(), std::string());
        QStringList texts;
        for (const ui::Prompt& shown : p.prompts)
            if (shown.kind == ui::Prompt::Kind::Message)
                texts << shown.text;
        // Empty after a preview without messages, which is why callers check isEmpty() when they
        // expect a print and compare the text when they expect a refusal.
        return texts;
    }

    QStringList openTitles() const
    {
        QStringList titles;
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            titles << sub->windowTitle();
        return titles;
    }
};

TEST_P(ProgramScholarshipReports, EveryItemOpensItsKindsMonthsAndClosesTheOtherKinds)
{
    struct Case {
        QString item, title, reportTitle;
    };
    // The order matters: the items come in blocks of three per kind, and the check after the loop
    // expects the windows of the last block, "(sportisti)", to be the ones left.
    const std::vector<Case> cases = {
        {u"ObrazacOPJ11"_s, u"OPJ-8 obrazac (ucenici)"_s, u"OPJ-8 Obrazac"_s},
        {u"SpecifikacijaOPJ8obrsca1"_s, u"Specifikacija OPJ-8 obrasca (ucenici)"_s, u"Specifikacija OPJ-8 Obrasca"_s},
        {u"Rekapitulacijapobankama1"_s, u"Rekapitulacija stipendija po bankama (ucenici)"_s,
         u"Rekapitulacija stipendija po bankama (učenici)"_s},
        {u"OPJ8Obrazac1"_s, u"OPJ-8 obrazac (studenti)"_s, u"OPJ-8 Obrazac"_s},
        {u"SpecifikacijaOPJ8obrasca1"_s, u"Specifikacija OPJ-8 obrasca (studenti)"_s, u"Specifikacija OPJ-8 Obrasca"_s},
        {u"Rekapitulacijapobankama2"_s, u"Rekapitulacija stipendija po bankama (studenti)"_s,
         u"Rekapitulacija stipendija po bankama (učenici)"_s},
        {u"OPJ8Obrazac2"_s, u"OPJ-8 obrazac (sportisti)"_s, u"OPJ-8 Obrazac"_s},
        {u"SpecifikacijaOPJ8obrasca2"_s, u"Specifikacija OPJ-8 obrasca (sportisti)"_s, u"Specifikacija OPJ-8 Obrasca"_s},
        {u"Rekapitulacijapobankamasportisti1"_s, u"Rekapitulacija stipendija po bankama (sportisti)"_s,
         u"Rekapitulacija stipendija po bankama (učenici)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        // Asked with the edition under test, because an item could be ready in one edition and
        // still be listed as not yet built in the other.
        EXPECT_FALSE(app::IsNotYetBuilt(c.item, policy.edition()));
        QAction* a = item(c.item);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
        auto* w = open(c.item);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->title(), c.title);
        EXPECT_EQ(w->Edit1->text(), c.reportTitle);
        EXPECT_EQ(window->Label1->text(), u"Izveštaj: "_s + c.reportTitle);
        EXPECT_FALSE(w->Panel6->isVisibleTo(w)) << "no search";
        ASSERT_NE(w->documents(), nullptr);
        // SetUp seeds months 7 and 8 for students and none for the other two kinds, hence 2 rows
        // for "(studenti)" titles and 0 for the rest.
        EXPECT_EQ(w->documents()->recordCount(), c.title.endsWith(u"(studenti)"_s) ? 2 : 0);
    }
    // The pupils' windows closed when the students' opened, and so on.
    const QStringList titles = openTitles();
    // Nine windows were opened and three remain, so windows of the same kind stay open side by
    // side while a change of kind closes the others.
    EXPECT_EQ(titles.size(), 3);
    for (const QString& t : titles)
        EXPECT_TRUE(t.endsWith(u"(sportisti)"_s)) << t.toStdString();
    // Ties the table above to the program's own list of items: an item added there without a case
    // here makes the test fail.
    EXPECT_EQ(collective::ScholarshipReportItems().size(), cases.size());
}

TEST_P(ProgramScholarshipReports, TheChosenMonthPrintsItsReturnSpecificationAndBanks)
{
    // A kind without months is refused.
    TIzvestajMavoF* w = open(u"ObrazacOPJ11"_s);
    ASSERT_NE(w, nullptr);
    // Pupils have no calculation in the seeded data, so the refusal comes before any month could
    // be chosen.
    EXPECT_EQ(press(w, false), QStringList{u"Ne postoji nijedan obračun.\r\nOperacija otkazana."_s});

    // The OPJ-8 return: whole dinars, halves to even; two holders above the amount.
    w = open(u"OPJ8Obrazac1"_s);
    ASSERT_NE(w, nullptr);
    // locate moves the window's current row, and that row is the month that press() prints. Record
    // 8 is April, which has no lines; record 7 below is March.
    ASSERT_TRUE(w->documents()->locate(u"Record"_s, 8));
    EXPECT_EQ(press(w, false), QStringList{u"Stipendija nije obračunata.\r\nOperacija otkazana."_s});
    ASSERT_TRUE(w->documents()->locate(u"Record"_s, 7));
    EXPECT_TRUE(press(w, true).isEmpty());
    const report::PageDocument& opj = w->lastPreview();
    // Two of March's three lines count, S1 and S2; S3 has neopor 1 and is left out.
    EXPECT_EQ(named(opj, u"Red1"_s), QStringList{u"2"_s});
    // The seeded 30000.4 simply rounds down.
    EXPECT_EQ(named(opj, u"Red2"_s), QStringList{u"30000"_s});
    EXPECT_EQ(named(opj, u"Red7"_s), QStringList{u"20000"_s}) << "25 000,60 - 5 000,10 = 20 000,50, to the even dinar";
    // The seeded 28000.5 is a half and goes to the even 28000, where ordinary rounding up would
    // give 28001.
    EXPECT_EQ(named(opj, u"Red9"_s), QStringList{u"28000"_s});
    EXPECT_EQ(named(opj, u"Racun"_s), QStringList{u"840-711122843-32"_s});

    // Its specifikacija: the holders' municipalities.
    w = open(u"SpecifikacijaOPJ8obrasca1"_s);
    // No month is located again from here on, yet March's data is still expected, so this window
    // and the next one must stand on month 7 without help from the test.
    EXPECT_TRUE(press(w, true).isEmpty());
    // S1 and S3 share municipality 001, but Beograd is expected once.
    EXPECT_EQ(named(w->lastPreview(), u"naziv"_s), (QStringList{u"Beograd"_s, u"Niš"_s}));
    EXPECT_EQ(named(w->lastPreview(), u"Obrazac"_s), QStringList{u"PP OPJ-8"_s});

    // By bank, titled by the kind and the month of the calculation.
    w = open(u"Rekapitulacijapobankama2"_s);
    EXPECT_TRUE(press(w, true).isEmpty());
    const report::PageDocument& banks = w->lastPreview();
    // Both variable parts of the title come from the month's row: "studentskih" from the kind
    // 'student' and "mart" from mesec 3.
    EXPECT_EQ(named(banks, u"Naslov"_s),
              QStringList{u"Rekapitulacija studentskih stipendija po bankama za mesec mart"_s});
    EXPECT_EQ(named(banks, u"banka"_s), (QStringList{u"Banka A"_s, u"Banka B"_s}));
    // Only holders with a bank and a net amount appear, one under each bank; S3 has neither.
    EXPECT_EQ(named(banks, u"KomNaz"_s), (QStringList{u"Ana Ilić"_s, u"Mira Probić"_s}));
    EXPECT_EQ(named(banks, u"neto"_s), (QStringList{u"14.000,25"_s, u"14.000,25"_s}));
}

TEST_P(ProgramScholarshipReports, AWorkContractSubKindOfCodeEightFilesTheOpjEightReturn)
{
    // The code '08' sits on the sub-kind, not on the contract. Sifra '001' is also used by a
    // municipality, so Status is what keeps the two rows apart.
    inYear(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, konto1, strUgVrste_OPJSifra) values"
           " ('UgVrste', '001', 1, 'Pomoć', '07', '08')"_s);
    // SifraVrstaUgovora '001' leads from the contract to the sub-kind above and so to its code
    // '08'.
    inYear(u"insert into ugovorigl (Record, BrojObracuna, VrstaUgovora, SifraVrstaUgovora, DatumIsplate,"
           " ProcNormTroskova) values (20, 1, 'delo', '001', '2024-03-05', 20)"_s);
    inYear(u"insert into ugovoristavke (RecGla, BrojObracuna, SifraZaposlenog, Bruto, IznosNormTroskova,"
           " OporeziviPrihod, PorezDohodak, Neto) values (20, 1, 'S1', 1000.5, 200.1, 800.4, 80.04, 920.46)"_s);
    // A different module and item, but the same window class as the scholarship reports, so
    // press() and named() work here unchanged.
    auto* w = choose<TIzvestajMavoF>(u"UgovorDelo"_s, u"MenuItem34"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Edit1->text(), u"OPJ-8 Obrazac"_s);
    EXPECT_TRUE(press(w, true).isEmpty());
    const report::PageDocument& doc = w->lastPreview();
    // One seeded line, RecGla 20 for S1, gives one recipient.
    EXPECT_EQ(named(doc, u"Red1"_s), QStringList{u"1"_s});
    EXPECT_EQ(named(doc, u"Red2"_s), QStringList{QString()}) << "rows 2 to 4 stay empty";
    EXPECT_EQ(named(doc, u"Red5"_s), QStringList{u"1000"_s}) << "1 000,50 to the even dinar";
    // 80.04 and, below, 920.46 round down to whole dinars; only the 1000.5 above is a half that
    // needs the even rule.
    EXPECT_EQ(named(doc, u"Red8"_s), QStringList{u"80"_s});
    EXPECT_EQ(named(doc, u"Red9"_s), QStringList{u"920"_s});
}

// Each test runs once per edition, with SetUp seeding and logging in anew each time, so the
// expected values must hold in both editions.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramScholarshipReports,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
