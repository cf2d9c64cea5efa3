// The foreign-pay reports of the report selector as the program offers them
// from the ZarDev menu after the real login, in both editions: every item
// opens its window under its title, and each print reads the chosen
// calculation: the ministry's transfer list only the salary's taxes and
// contributions, the posting list's total with three decimals, the returns'
// whole dinars after summing, the specifikacija adding up to the return,
// the letter's four family members, and "Kreiraj" of the Treasury files.

#include "program_fixture.h"

#include "apps/common/NotYetBuilt.h"
#include "collective/reports/ForeignPayReportEntries.h"
#include "collective/reports/ReportSelectorWindow.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using collective::TIzvestajMavoF;
using programtest::ProgramWorld;

class ProgramForeignPayReports : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // A calculation of March (month 2) of three employees in three
        // municipalities; each pays 20,30 of pension on their side.
        inYear(u"insert into devzar_zagl (Record, intBrojObracuna, datDatum, intMesec, strPriprema) values"
               " (5, 2, '2024-03-31', 2, 'Mira Probić')"_s);
        for (int i = 1; i <= 3; ++i) {
            const QString n = QString::number(i);
            inYear(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime, Naziv, SifraOpstine) values"
                   " ('stalno zaposlen', 'Z"_s + n + u"', "_s + n + u", 'Ime', 'Prezime"_s + n + u"', 'Prezime"_s + n
                   + u" Ime', '00"_s + n + u"'), ('Opstine', '00"_s + n + u"', "_s + n + u", null, null, 'Opština "_s
                   + n + u"', null)"_s);
            inYear(u"insert into devzar_stavke (RecGla, strZap_Sifra, dblBrutoDin, dblDoprinosOsnDin, dblPIODin_Z,"
                   " dblZODin_Z, dblNezDin_Z, dblPIODin_P, dblZODin_P, dblNezDin_P, dblPorezOsnDin, dblPorezOslob,"
                   " dblPorezDin, dblBolovanjeBrSati, dblPlataDev, dblBolovanjeDev) values (5, 'Z"_s
                   + n + u"', 1000, 1000, 20.30, 10.30, 1.50, 20.30, 10.30, 1.50, 900, 100, 100.2"_s + n
                   + u", 0.5, 2000, 0)"_s);
        }
        // Five family members of the first employee.
        const QString first =
            admin.scalar(u"select Record from Kor1God2024.zaposleni where Sifra='Z1' and Status='stalno zaposlen'"_s)
                .toString();
        for (int i = 1; i <= 5; ++i)
            inYear(u"insert into zap_porodica (RecGla, strPrezimeIIme, strOdnos) values ("_s + first + u", 'Član "_s
                   + QString::number(i) + u"', 'dete')"_s);
        // The pension account is known, the health account is not.
        inYear(u"insert into devplate_konst (strVrsta, Sifra, strJR_Sifra) values ('DevZarPorIDopr', '002KDZ', 'JR2'),"
               " ('DevZarPorIDopr', '003KDZ', 'JR3')"_s);
        inYear(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun) values"
               " ('primaoc', 'JR2', 1, 'PIO', '840-721313843-26')"_s);
        // Orders: the net pay and a tax of the salary, and a cost of another kind.
        inYear(u"insert into devzar_izv_virmani (RecGla, strVrsteTr_Sifra, blnPorIDopr, curIznos, strEK4, strRacun)"
               " values (5, '001TDZ', 0, 1000, '411115', 'NBS'), (5, '001TDZ', 1, 120.5, '411111', 'JR2'),"
               " (5, '250TDZ', 1, 300, '422111', 'NBS')"_s);
        inYear(u"insert into devzar_izv_nalozi (RecGla, strVrsteTr_Sifra, blnPorIDopr, strEK, curDug, curPotr) values"
               " (5, '001TDZ', 1, '411111', 1000.25, 0), (5, '001TDZ', 1, '411111', 234.25, 0),"
               " (5, '001TDZ', 1, '237111', 0, 1234.5), (5, '250TDZ', 1, '422111', 99, 0)"_s);
        inYear(u"insert into devzar_izv_70 (RecGla, strNalogodavac, strValutaOznaka, curIznosUk) values"
               " (5, 'Ministarstvo X', 'EUR', 1500.5), (5, 'Ministarstvo X', 'USD', 99)"_s);
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    TIzvestajMavoF* open(const QString& item) { return choose<TIzvestajMavoF>(u"ZarDev"_s, item); }

    /// Presses "Ispis" and expects the preview.
    static const report::PageDocument& print(TIzvestajMavoF* w)
    {
        ui::ScriptedPrompter p;
        p.expectModal(1);
        w->BitBtn1->click();
        EXPECT_EQ(p.problems(), std::string());
        return w->lastPreview();
    }

    static QStringList named(const report::PageDocument& doc, const QString& name)
    {
        QStringList out;
        for (int i = 0; i < doc.pageCount(); ++i)
            for (const report::PagePrimitive* t : doc.page(i).named(name))
                out << t->text;
        return out;
    }
};

TEST_P(ProgramForeignPayReports, EveryReportItemOpensTheSelectorOnTheCalculations)
{
    struct Case {
        QString item, title, reportTitle;
        bool allCostsBox;
    };
    const std::vector<Case> cases = {
        {u"Rekapitulacijaobracuna1"_s, u"Rekapitulacija zaposlenih"_s, u"Rekapitulacija zaposlenih"_s, false},
        {u"Rekapitulacijapozaposlenom1"_s, u"Devizne zarade - Rekapitulacija zaposleni"_s,
         u"Devizne zarade - Rekapitulacija zaposleni"_s, false},
        {u"Rekapitulacijavirmana1"_s, u"Devizne zarade - Rekapitulacija virmana"_s,
         u"Devizne zarade - Rekapitulacija virmana"_s, true},
        {u"Rekapitulacijaknjizenje1"_s, u"Devizne zarade - Rekapitulacija knjizenja"_s,
         u"Devizne zarade - Rekapitulacija knjiženja"_s, true},
        {u"Nalozizaplacanjedevizni1"_s, u"Nalozi za placanje (devizni)"_s, u"Nalozi za placanje (devizni)"_s, false},
        {u"ObrazacOD1"_s, u"Obrazac OD"_s, u"Obrazac OD"_s, false},
        {u"ObrazacOPJsaspecifikacijom1"_s, u"Obrazac OPJ"_s, u"Obrazac OPJ"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        EXPECT_FALSE(app::IsNotYetBuilt(c.item, policy.edition()));
        QAction* a = item(c.item);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
        auto* w = open(c.item);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(open(c.item), w) << "one title is one window";
        EXPECT_EQ(w->title(), c.title);
        EXPECT_EQ(w->Edit1->text(), c.reportTitle);
        EXPECT_EQ(window->Label1->text(), u"Izveštaj: "_s + c.reportTitle);
        EXPECT_EQ(w->CheckBox1->isVisibleTo(w), c.allCostsBox);
        EXPECT_FALSE(w->Button3->isVisibleTo(w));
        ASSERT_NE(w->documents(), nullptr);
        EXPECT_EQ(w->documents()->recordCount(), 1);
        // The search takes the calculation's number.
        w->Edit4->setText(u"3"_s);
        EXPECT_EQ(w->documents()->recordCount(), 0);
        {
            // Nothing listed: the print is refused.
            ui::ScriptedPrompter p;
            p.expectMessage();
            w->BitBtn1->click();
            EXPECT_EQ(p.problems(), std::string());
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts.front().text, u"Ne postoji nijedan obračun.\r\nOperacija otkazana."_s);
        }
        w->Edit4->setText(QString());
        w->BitBtn6->click();
    }
    EXPECT_FALSE(app::IsNotYetBuilt(u"Izvestaji9"_s, policy.edition()));
    EXPECT_EQ(collective::ForeignPayReportItems().size(), cases.size());
}

TEST_P(ProgramForeignPayReports, EachPrintReadsTheChosenCalculation)
{
    // The ministry's transfer list: the salary's taxes and contributions only.
    TIzvestajMavoF* w = open(u"Rekapitulacijavirmana1"_s);
    ASSERT_NE(w, nullptr);
    const report::PageDocument& ministry = print(w);
    EXPECT_EQ(named(ministry, u"Naslov"_s), QStringList{u"IZVEŠTAJ ZA MINISTARSTVO - VIRMANI"_s});
    EXPECT_EQ(named(ministry, u"curIznos"_s), QStringList{u"120,50"_s});
    EXPECT_EQ(named(ministry, u"Period"_s), QStringList{u"Obračun poreza i doprinosa za mart 2024. godine"_s});
    EXPECT_EQ(named(ministry, u"Priprema"_s), QStringList{u"Mira Probić"_s});
    w->CheckBox1->setChecked(true);
    const report::PageDocument& all = print(w);
    EXPECT_EQ(named(all, u"Naslov"_s), QStringList{u"Rekapitulacija virmana - obr. 2"_s});
    EXPECT_EQ(named(all, u"curIznos"_s).size(), 3);
    EXPECT_TRUE(named(all, u"Period"_s).isEmpty());

    // The posting list: the salary's lines grouped, "Ukupno:" with three decimals.
    w = open(u"Rekapitulacijaknjizenje1"_s);
    const report::PageDocument& postings = print(w);
    EXPECT_EQ(named(postings, u"Naslov"_s), QStringList{u"IZVEŠTAJ ZA MINISTARSTVO - NALOG"_s});
    EXPECT_EQ(named(postings, u"UkupnoDug"_s), QStringList{u"1.234,500"_s});
    EXPECT_EQ(named(postings, u"UkupnoPotr"_s), QStringList{u"1.234,500"_s});
    EXPECT_EQ(named(postings, u"Dug"_s), (QStringList{u"0,00"_s, u"1.234,50"_s}));

    // The contribution return: three shares of 20,30 give 61; no health account.
    w = open(u"ObrazacOD1"_s);
    const report::PageDocument& od = print(w);
    EXPECT_EQ(od.pageCount(), 3);
    EXPECT_EQ(named(od, u"AOP13_4"_s), QStringList{u"61"_s});
    EXPECT_EQ(named(od, u"AOP13_8"_s), QStringList{u"840-721313843-26"_s});
    EXPECT_EQ(named(od, u"AOP14_8"_s), QStringList{QString()});
    EXPECT_EQ(named(od, u"AOP02_4"_s), QStringList{u"3"_s});
    EXPECT_EQ(named(od, u"Mesec"_s), QStringList{u"ZA MESEC mart (konačna isplata/deo* 1.) 2024 GODINE"_s});

    // The income-tax return: the specifikacija of three municipalities adds up to row 15.
    w = open(u"ObrazacOPJsaspecifikacijom1"_s);
    const report::PageDocument& opj = print(w);
    EXPECT_EQ(named(opj, u"sifra"_s), (QStringList{u"001"_s, u"002"_s, u"003"_s}));
    EXPECT_EQ(named(opj, u"Ukupno"_s), QStringList{u"300,66"_s});
    EXPECT_EQ(named(opj, u"Red15_4"_s), QStringList{u"301"_s});
    EXPECT_EQ(named(opj, u"Racun"_s), QStringList{QString()});

    // The letters: one page per employee, four of five members, no sick leave under an hour.
    w = open(u"Rekapitulacijapozaposlenom1"_s);
    const report::PageDocument& letters = print(w);
    EXPECT_EQ(letters.pageCount(), 3);
    EXPECT_EQ(named(letters, u"strClan4"_s).first(), u"Član 4 (dete)"_s);
    EXPECT_TRUE(named(letters, u"Bolovanje"_s).isEmpty());

    // The recapitulation of the employees, the foreign payment orders.
    w = open(u"Rekapitulacijaobracuna1"_s);
    EXPECT_EQ(named(print(w), u"strZap_Displ"_s),
              (QStringList{u"Prezime1 Ime"_s, u"Prezime2 Ime"_s, u"Prezime3 Ime"_s}));
    w = open(u"Nalozizaplacanjedevizni1"_s);
    EXPECT_EQ(named(print(w), u"strValutaOznaka"_s), (QStringList{u"EUR"_s, u"USD"_s}));

    // "Kreiraj" of the program-budget edition's files window asks the payment
    // reference first; cancelled, it writes nothing.
    if (policy.isProgramBudget()) {
        auto* files = choose<TIzvestajMavoF>(u"ZarDev"_s, u"Kreirajaccessfajlobracuna1"_s);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->title(), u"Kreiranje XML fajlova obracuna"_s);
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Rejected);
        files->BitBtn1->click();
        EXPECT_EQ(p.problems(), std::string());
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramForeignPayReports,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
