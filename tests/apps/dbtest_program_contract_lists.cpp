// The lists and settings of the contract menus, chosen from the program's
// own menus after the real login: each opens the code-list editor under its
// list title on its page and list, with exactly its search choices however
// often it is chosen; the salary-principle persons show their own group and
// keep it; the payment bases cannot be edited; the work-contract constants
// show their posting scheme.

#include "program_fixture.h"

#include "codelists/KonstanteF.h"
#include "codelists/Univer1F.h"
#include "platform/db/Dataset.h"
#include "shell/ModuleChoice.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using codelists::TUniver1F;
using programtest::ProgramWorld;

// Every test starts with the boss logged in and one person of Status 'autor' in the 2024 company
// database. The test parameter is the edition, so edition-dependent expectations are branched
// inside the tests.
class ProgramContractLists : public ProgramWorld {
protected:
    void SetUp() override
    {
        // A fatal assertion inside the base SetUp only leaves that function, so its failure has to
        // be asked for here before the database is used.
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The setting and the person are written and committed before the login, so the program's
        // session starts with both in place.
        admin.exec(u"update opcije set blnPlate=1"_s);
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime) values "
                   "('autor', '0001', 1, 'Ana', 'Anic')"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    // Returns the entries in display order with repeats kept, so comparing with an expected list
    // catches a wrong order and a doubled entry alike.
    static QStringList searchChoices(const TUniver1F& f)
    {
        QStringList out;
        for (int i = 0; i < f.ComboBox1->count(); ++i)
            out << f.ComboBox1->itemText(i);
        return out;
    }

    // Looks through all descendants of page "4" for an exactly equal title, and gives nullptr if
    // none matches.
    static QGroupBox* group(const TUniver1F& f, const QString& title)
    {
        for (QGroupBox* g : f.notebookPage(u"4"_s)->findChildren<QGroupBox*>())
            if (g->title() == title)
                return g;
        return nullptr;
    }
};

TEST_P(ProgramContractLists, EachListItemOpensItsListOnItsPageWithItsSearchChoices)
{
    // `menu` and `item` say what to choose; the other fields are what the opened window must then
    // show, with `selected` the search choice preset in the combo box.
    struct Case {
        QString menu, item, title, page, dataset;
        QStringList search;
        QString selected;
    };
    const QStringList persons = {u"Sifra"_s, u"Ime"_s, u"Prezime"_s};
    const QStringList codes = {u"Sifra"_s, u"Naziv"_s};
    std::vector<Case> cases = {
        {u"Ugovori"_s, u"Popisautora1"_s, u"Sifrarnik angazovanih lica po ugovoru"_s, u"4"_s, u"ZaposleniAutori"_s,
         persons, u"Prezime"_s},
        {u"UgovorDelo"_s, u"MenuItem7"_s, u"Status osiguranika na PIO"_s, u"2"_s, u"Status"_s, codes, u"Sifra"_s},
        {u"UgovorDelo"_s, u"Popisugovora1"_s, u"Popis vrsta ugovora"_s, u"VrsteUgovora"_s, u"UgVrste"_s, codes,
         u"Sifra"_s},
        {u"UgovorDelo"_s, u"VrsteOPJ1"_s, u"Vrste OPJ obrazaca"_s, u"2"_s, u"tabOPJVrste"_s, codes, u"Sifra"_s},
        {u"Plate"_s, u"MenuItem209"_s, u"Konfiguracije"_s, u"Plate"_s, u"tabPlateKonf"_s, codes, u"Sifra"_s},
        {u"PPP"_s, u"popisosnovaisplata1"_s, u"Popis osnova isplata"_s, u"2"_s, u"OsnoviIsplate"_s, codes,
         u"Sifra"_s},
    };
    // These cases run after the common six, and their order matters. "Konfiguracije" comes up
    // again with another dataset, and "Stalno zaposleni" is opened first with four search choices,
    // then from another menu with three, so a leftover TekuciRacun would fail the last case.
    if (policy.isProgramBudget()) {
        cases.push_back({u"Stimulacija"_s, u"MenuItem271"_s, u"Konfiguracije"_s, u"Plate"_s, u"tabStimulacijaKonf"_s,
                         codes, u"Sifra"_s});
        cases.push_back({u"PPP"_s, u"Popisstalnozaposlenih4"_s, u"Stalno zaposleni"_s, u"5"_s, u"ZaposleniStal"_s,
                         persons + QStringList{u"TekuciRacun"_s}, u"Prezime"_s});
        cases.push_back({u"Stimulacija"_s, u"MenuItem264"_s, u"Stalno zaposleni"_s, u"5"_s, u"ZaposleniStal"_s,
                         persons, u"Prezime"_s});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        // The second round catches choices that are appended instead of rebuilt: Sifra, Naziv
        // would become Sifra, Naziv, Sifra, Naziv.
        for (int time = 0; time < 2; ++time) {
            auto* f = choose<TUniver1F>(c.menu, c.item);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->title(), c.title);
            EXPECT_EQ(f->page(), c.page);
            ASSERT_NE(f->list(), nullptr);
            // Compares pointers: the editor must work on the program's own dataset object, not on
            // another one with equal contents.
            EXPECT_EQ(f->list(), podaci->dataset(c.dataset));
            EXPECT_EQ(searchChoices(*f), c.search) << "no repeated choices";
            EXPECT_EQ(f->ComboBox1->currentText(), c.selected);
        }
    }
}

TEST_P(ProgramContractLists, TheSalaryPrinciplePersonsShowTheirGroupAndTheWindowKeepsIt)
{
    const QString contract = u"Potrebne informacije za zbirni obračun"_s;
    const QString salary = u"Potrebne informacije za obračune po principu plata"_s;
    auto* f = choose<TUniver1F>(u"Ugovori"_s, u"Popisautora1"_s);
    ASSERT_NE(f, nullptr);
    // isHidden() reports only whether the group itself was hidden, so the result does not depend
    // on which tab is in front, as isVisible() would.
    EXPECT_TRUE(!group(*f, contract)->isHidden());
    EXPECT_FALSE(!group(*f, salary)->isHidden());
    EXPECT_EQ(podaci->dataset(u"UgVrste_LookUp"_s)->active(), true) << "the sub-kinds offered";

    f = choose<TUniver1F>(u"Plate"_s, u"MenuItem181"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(!group(*f, contract)->isHidden());
    EXPECT_TRUE(!group(*f, salary)->isHidden());
    EXPECT_TRUE(podaci->dataset(u"tabPlateKonf_LookUp"_s)->active()) << "the configurations offered";

    // The same window from the author menu shows and hides nothing anew.
    auto* again = choose<TUniver1F>(u"Ugovori"_s, u"Popisautora1"_s);
    // `f` was reassigned above, so this compares with the window opened from the salary menu; its
    // groups must stay as that menu set them.
    EXPECT_EQ(again, f) << "one window per title";
    EXPECT_TRUE(!group(*f, salary)->isHidden());
    EXPECT_FALSE(!group(*f, contract)->isHidden());
}

TEST_P(ProgramContractLists, ThePaymentBasesCanOnlyBeLookedAt)
{
    auto* f = choose<TUniver1F>(u"PPP"_s, u"popisosnovaisplata1"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->TabSheet2)))
        << "no single-record page";
    // isVisibleTo(f) tells whether the panel would show if the window did, so the check holds even
    // when the window is not on screen.
    EXPECT_FALSE(f->Panel1->isVisibleTo(f)) << "no buttons";
    EXPECT_FALSE(f->BitBtn2->isEnabled());
    db::Dataset* bases = f->list();
    ASSERT_TRUE(bases->active());
    // Payment bases share the table zaposleni with the persons and differ by Status, so the
    // 'autor' row from SetUp must not be counted.
    EXPECT_EQ(bases->recordCount(),
              admin.scalar(u"select count(*) from Kor1God2024.zaposleni where Status='OsnoviIsplate'"_s).toInt());
    // The handler is called directly, without a mouse event; Browse afterwards means that no edit
    // or insert was begun.
    f->DBGrid1DblClick();
    EXPECT_EQ(bases->state(), db::Dataset::State::Browse) << "a double click edits nothing";
}

TEST_P(ProgramContractLists, TheWorkContractConstantsShowTheirPostingScheme)
{
    // The contract kind is applied before the window is opened, since the expected scheme title
    // names that kind.
    window->moduleChoice().applyContractText(u"Ugovor o delu"_s);
    auto* f = choose<codelists::TKonstanteF>(u"UgovorDelo"_s, u"MenuItem8"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u"Konstante za obracun autorskih honorara"_s);
    EXPECT_EQ(f->SchemeTitle->text(), u"Shema knjizenja - ug. o delu"_s);
}

// Each of the four tests runs once per edition, eight runs in all, named by editionName.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramContractLists,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
