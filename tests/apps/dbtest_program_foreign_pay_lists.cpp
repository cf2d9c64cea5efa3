// The code lists of the foreign-currency pay menu, chosen from the program's
// own "Sifarnici" submenu of ZarDev after the real login, in both editions:
// each item opens its window under its caption on its list, from an empty
// year; a new cost kind, mission kind, job position and tax constant is
// coded within its own suffix; a deduction's monthly instalment follows its
// debt and instalments and a new one has all of them still to take; family
// members and deductions belong to the chosen employee.

#include "program_fixture.h"

#include "codelists/KonstanteF.h"
#include "codelists/Univer1F.h"
#include "codelists/Univer2F.h"
#include "collective/runs/NalZaPlF.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbLineEdit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using codelists::TUniver1F;
using codelists::TUniver2F;
using programtest::ProgramWorld;

// Fixture shared by the tests below, run once for each edition named at the end. A test may first
// seed rows and commit them, then opens a list by its menu item, works on the dataset behind the
// window and reads the stored result back with yearText.
class ProgramForeignPayLists : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // An ASSERT that fails inside the base SetUp leaves just that function, so the failure has
        // to be looked for here; otherwise the login would run on a world that was only half
        // built.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    // Returns the window as a plain QWidget, so that a test casts it to the class it expects and a
    // wrong class shows up as a failed assertion on a null pointer.
    QWidget* chooseItem(const QString& name) { return choose<QWidget>(u"ZarDev"_s, name); }

    // Gives an empty string when no subwindow is active, so a comparison with a caption fails
    // normally instead of following a null pointer.
    QString activeCaption() const
    {
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        return sub ? sub->windowTitle() : QString();
    }

    // Keeps the order of the box, so comparing the result also checks the order in which the
    // search fields are offered.
    static QStringList searchChoices(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    /// Adds a row to `list` through its own handlers with `name` in `nameField`; the code it got.
    static QString addRow(db::Dataset& list, const QString& nameField, const QString& name)
    {
        // The code is never set here: it is read after the post from the row the list still stands
        // on, so whatever comes back was given by the list's own handlers.
        list.insert();
        list.field(nameField).setValue(name);
        list.post();
        return list.field(u"Sifra"_s).asString();
    }
};

TEST_P(ProgramForeignPayLists, EachItemOpensItsListUnderItsCaptionInMenuOrder)
{
    // Picks the branch of checks further down. The page, list and search values are read for List
    // and TwoLevel alone, which is why the constants and payment order rows leave them empty.
    enum class Form { List, TwoLevel, Constants, PaymentOrder };
    struct Case {
        QString item, caption;
        Form form;
        QString page, list;
        QStringList search;
        QString searchSelected;
    };
    const QStringList codeName = {u"Sifra"_s, u"Naziv"_s};
    // The order of the rows is itself an expectation, because the menu order is built from it. A
    // new menu item needs a row at its own position, not just at the end.
    const Case cases[] = {
        {u"Popiszaposlenih1"_s, u"Stalno zaposleni"_s, Form::List, u"5"_s, u"ZaposleniStal"_s,
         {u"Sifra"_s, u"Ime"_s, u"Prezime"_s, u"TekuciRacun"_s}, u"Prezime"_s},
        {u"Popisclanovaporodicezaposlenih1"_s, u"Popis clanova porodice zaposlenih"_s, Form::TwoLevel, u"1"_s,
         u"tabZap_Porodica"_s, {u"Prezime"_s, u"Ime"_s}, u"Prezime"_s},
        {u"Obustave1"_s, u"Obustave"_s, Form::TwoLevel, u"Obustave"_s, u"tabDevZar_Obustave"_s, {}, {}},
        {u"Popisvrstatroskova1"_s, u"Popis vrsta troskova"_s, Form::List, u"2"_s, u"tabDevZar_VrsteTr"_s, codeName,
         u"Sifra"_s},
        {u"PopisvrstaDKP1"_s, u"Popis vrsta DKP"_s, Form::List, u"2"_s, u"tabPlate_Dev_VrsteDKP"_s, codeName,
         u"Sifra"_s},
        {u"Popisradnihmesta1"_s, u"Popis radnih mesta"_s, Form::List, u"2"_s, u"tabRadnaMesta"_s, codeName,
         u"Sifra"_s},
        {u"Popisdrzava2"_s, u"Popis drzava"_s, Form::List, u"2"_s, u"Drzave"_s, codeName, u"Sifra"_s},
        {u"Popisopstina1"_s, u"Popis opstina"_s, Form::List, u"2"_s, u"MyOpstina"_s, codeName, u"Sifra"_s},
        {u"Konstanteporeziidoprinosi1"_s, u"Konstante (porezi i doprinosi)"_s, Form::List, u"DevZarKonst"_s,
         u"tabPlate_KonstPorIDopr"_s, codeName, u"Sifra"_s},
        {u"Konstanteopste1"_s, u"Konstante (devizne zarade)"_s, Form::Constants, {}, {}, {}, {}},
        {u"Nalogzaplacanjekonfiguracija1"_s, u"Nalog za placanje (konfiguracija)"_s, Form::PaymentOrder, {}, {}, {},
         {}},
    };

    // The submenu holds exactly these items, in this order.
    QStringList expectedOrder, order;
    for (const Case& c : cases)
        expectedOrder << c.item;
    // Both the menu and the parent have to match, so items of other ZarDev submenus stay out of
    // the comparison. The lists are compared as sequences: a missing, an extra or a swapped item
    // fails.
    for (const edition::MenuItem& m : policy.menuItems())
        if (m.menu == u"ZarDev"_s && m.parent == u"Sifarnici6"_s)
            order << m.name;
    EXPECT_EQ(order, expectedOrder);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        // A null item would be dereferenced on the next line. Being an ASSERT, this ends the whole
        // test, so the cases after a missing item are not tried.
        ASSERT_NE(item(c.item), nullptr);
        EXPECT_TRUE(item(c.item)->isEnabled());
        QWidget* w = chooseItem(c.item);
        ASSERT_NE(w, nullptr) << "no window";
        // Read straight after the choice, while the new window should be the active one. A window
        // that opened without being activated would show up here as the previous caption.
        EXPECT_EQ(activeCaption(), c.caption);
        switch (c.form) {
        case Form::List: {
            // Several items share this window class, so the cast alone cannot tell them apart; the
            // title, page and dataset compared below do.
            auto* f = qobject_cast<TUniver1F*>(w);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->title(), c.caption);
            EXPECT_EQ(f->page(), c.page);
            // Checked before the comparison, because a misspelt list name would give null, and
            // null on both sides would pass as equal.
            ASSERT_NE(podaci->dataset(c.list), nullptr);
            EXPECT_EQ(f->list(), podaci->dataset(c.list));
            EXPECT_TRUE(f->list()->active());
            EXPECT_EQ(f->list()->recordCount(), 0) << "an empty year";
            EXPECT_EQ(searchChoices(f->ComboBox1), c.search);
            EXPECT_EQ(f->ComboBox1->currentText(), c.searchSelected);
            break;
        }
        case Form::TwoLevel: {
            auto* f = qobject_cast<TUniver2F*>(w);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->page(), c.page);
            // Both two-level items have the permanent employees as their upper list; what differs
            // is the lower one, taken from the case.
            EXPECT_EQ(f->GoreS(), podaci->dataset(u"ZaposleniStal"_s));
            ASSERT_NE(podaci->dataset(c.list), nullptr);
            EXPECT_EQ(f->UniverSource(), podaci->dataset(c.list));
            EXPECT_EQ(f->DBGrid2->width(), 332);
            // The deductions case gives no search fields, so its two boxes are left uncompared
            // rather than expected to be empty.
            if (!c.search.isEmpty()) {
                EXPECT_EQ(searchChoices(f->ComboBox1), c.search);
                EXPECT_EQ(searchChoices(f->ComboBox2), c.search);
            }
            break;
        }
        case Form::Constants:
            EXPECT_NE(qobject_cast<codelists::TKonstanteF*>(w), nullptr);
            break;
        case Form::PaymentOrder: {
            auto* f = qobject_cast<collective::TNalZaPlF*>(w);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->Button1->text(), u"Snimi"_s);
            break;
        }
        }
    }
}

TEST_P(ProgramForeignPayLists, TheEmployeesShowTheirForeignPayFieldsAndTheConstantsKeepTheirRows)
{
    auto* e = qobject_cast<TUniver1F*>(chooseItem(u"Popiszaposlenih1"_s));
    ASSERT_NE(e, nullptr);
    // Starts as false, so a page without a group of this title fails just as a hidden group does.
    // The loop asks isHidden, which tells whether the group itself was hidden, even if its page is
    // not on screen.
    bool foreignPay = false;
    for (QGroupBox* g : e->notebookPage(u"5"_s)->findChildren<QGroupBox*>())
        if (g->title() == u"Devizne zarade:"_s)
            foreignPay = !g->isHidden();
    EXPECT_TRUE(foreignPay) << "the foreign-pay group shown";
    // These lookup lists have to be open once the employees' window has been chosen; the test
    // itself opens none of them.
    for (const char* lookup : {"tabPlate_Dev_VrsteDKP", "tabRadnaMesta", "Drzave", "banke", "MyOpstina"})
        EXPECT_TRUE(podaci->dataset(QString::fromLatin1(lookup))->active()) << lookup;

    auto* k = qobject_cast<TUniver1F*>(chooseItem(u"Konstanteporeziidoprinosi1"_s));
    ASSERT_NE(k, nullptr);
    EXPECT_FALSE(k->BitBtn1->isEnabled()) << "no new constant";
    EXPECT_FALSE(k->BitBtn4->isEnabled()) << "none deleted";
}

TEST_P(ProgramForeignPayLists, NewRowsAreCodedWithinTheirOwnSuffixAndShownByCodeAndName)
{
    // Two lists on the same table must not share a series: each counts its own suffix.
    struct Case {
        QString item, nameField, first, second;
    };
    // The three lists store into the same table. With 001TDZ and 002TDZ seeded, the next cost kind
    // is 003TDZ, while the DKP and RM series, having no rows yet, still begin at 001.
    const Case cases[] = {
        {u"PopisvrstaDKP1"_s, u"Naziv"_s, u"001DKP"_s, u"002DKP"_s},
        {u"Popisradnihmesta1"_s, u"Naziv"_s, u"001RM"_s, u"002RM"_s},
        {u"Popisvrstatroskova1"_s, u"Naziv"_s, u"003TDZ"_s, u"004TDZ"_s}, // after the two a year starts with
    };
    // The cost kinds and constants a year starts with.
    y(u"insert into zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv) values "
      "('devzar vrste', '001TDZ', 1, 'TDZ', 'Devizne zarade'), ('devzar vrste', '002TDZ', 2, 'TDZ', 'Stanarina')"_s);
    // The two constants share the code 001KDZ and differ in strVrsta. That makes the pair a test
    // of the list's filter: by code alone they could not be told apart.
    y(u"insert into devplate_konst (strNaziv, dblProcenat, Sifra, SifraGla, SifraSuf, strVrsta) values "
      "('Porez', 12, '001KDZ', 1, 'KDZ', 'DevZarPorIDopr'), ('Opste', 0, '001KDZ', 1, 'KDZ', 'DevZarKonst')"_s);
    // Ties the tax constant to a payee by code and to two accounts by number. The rows they point
    // to are inserted next, and their names are what the list has to show.
    y(u"update devplate_konst set strJR_Sifra = 'PR01', strKonto4 = '411111', strKonto2 = '231211'"
      " where strNaziv = 'Porez'"_s);
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun, strSifraPlac_Sifra) values "
      "('primaoc', 'PR01', 1, 'Poreska uprava', '840-1-11', '254')"_s);
    y(u"insert into konta (Konto, Naziv, TipKonta) values ('411111', 'Plate', 'analiticki'),"
      " ('231211', 'Obaveze za porez', 'analiticki')"_s);
    // The seeded rows are committed before the first list is opened, so the program's windows can
    // count on finding them.
    admin.commit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        auto* f = qobject_cast<TUniver1F*>(chooseItem(c.item));
        ASSERT_NE(f, nullptr);
        db::Dataset& list = *f->list();
        EXPECT_EQ(addRow(list, c.nameField, u"Prvi"_s), c.first);
        EXPECT_EQ(addRow(list, c.nameField, u"Drugi"_s), c.second);
    }
    // Read from the table in order of insertion, with the status beside the code, so a row coded
    // correctly but stored under another list's status fails too. The name filter leaves out the
    // seeded rows.
    EXPECT_EQ(yearText(u"select group_concat(Sifra, '/', Status order by Record) from zaposleni"
                       " where Naziv in ('Prvi', 'Drugi')"_s),
              u"001DKP/Vrste DKP,002DKP/Vrste DKP,001RM/radna mesta,002RM/radna mesta,"
              "003TDZ/devzar vrste,004TDZ/devzar vrste"_s);

    // The tax constants are shown by code and name.
    auto* k = qobject_cast<TUniver1F*>(chooseItem(u"Konstanteporeziidoprinosi1"_s));
    ASSERT_NE(k, nullptr);
    // Of the two seeded constants just the one with strVrsta 'DevZarPorIDopr' may appear. This
    // also makes the search for 001KDZ below unambiguous.
    EXPECT_EQ(k->list()->recordCount(), 1) << "not the general constants";
    ASSERT_TRUE(k->list()->locate(u"Sifra"_s, u"001KDZ"_s));
    EXPECT_EQ(k->list()->field(u"strDispl"_s).asString(), u"001KDZ Porez"_s);
    // The first three values come from the payee PR01 (name, account, payment code), the last two
    // from the chart of accounts: 411111 shows as Plate and 231211 as Obaveze za porez.
    QStringList shown;
    for (const char* f : {"strJR_Displ", "strJR_Racun", "strJR_SifraPlac", "strKonto4_Displ", "strKonto2_Displ"})
        shown << k->list()->field(QString::fromLatin1(f)).asString();
    EXPECT_EQ(shown, (QStringList{u"Poreska uprava"_s, u"840-1-11"_s, u"254"_s, u"Plate"_s, u"Obaveze za porez"_s}));

    // A cost kind shows its two accounts.
    auto* t = qobject_cast<TUniver1F*>(chooseItem(u"Popisvrstatroskova1"_s));
    ASSERT_NE(t, nullptr);
    // Each caption is checked together with the field of its edit box, since the numbers do not
    // match: the class 2 account is kept in konto1 and the class 4 account in konto2. Swapping the
    // bindings would store accounts in the wrong columns.
    EXPECT_EQ(t->pageLabel(u"Label11"_s)->text(), u"Konto klase 2:"_s);
    EXPECT_EQ(t->control<ui::DbLineEdit>(u"2"_s, u"DBEdit5"_s)->dataField(), u"konto1"_s);
    EXPECT_EQ(t->pageLabel(u"Label12"_s)->text(), u"Konto klase 4:"_s);
    EXPECT_EQ(t->control<ui::DbLineEdit>(u"2"_s, u"DBEdit10"_s)->dataField(), u"konto2"_s);
}

TEST_P(ProgramForeignPayLists, FamilyMembersAndDeductionsBelongToTheChosenEmployee)
{
    // Two employees are needed, and the second is chosen below: with one, or with the first, a new
    // row tied to whichever employee comes first would pass unnoticed.
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime) values "
      "('stalno zaposlen', '0001', 1, 'Ana', 'Anic'), ('stalno zaposlen', '0002', 2, 'Bora', 'Boric')"_s);
    admin.commit();
    // Family members and deductions refer to the employee's Record, not to the code 0002, so the
    // key is read from the table and not assumed.
    const QString bora = yearText(u"select Record from zaposleni where Sifra = '0002'"_s);

    auto* family = qobject_cast<TUniver2F*>(chooseItem(u"Popisclanovaporodicezaposlenih1"_s));
    ASSERT_NE(family, nullptr);
    // The upper list must stand on the employee before the insert. The test never sets RecGla, so
    // the value read back shows that the lower list took it from there.
    ASSERT_TRUE(family->GoreS()->locate(u"Sifra"_s, u"0002"_s));
    db::Dataset& members = *family->UniverSource();
    members.insert();
    members.field(u"strPrezimeIIme"_s).setValue(u"Borić Vesna"_s);
    members.field(u"strOdnos"_s).setValue(u"suprug/a"_s);
    members.post();
    EXPECT_EQ(yearText(u"select concat(RecGla, '/', strPrezimeIIme, '/', strOdnos) from zap_porodica"_s),
              bora + u"/Borić Vesna/suprug/a"_s);

    auto* deductions = qobject_cast<TUniver2F*>(chooseItem(u"Obustave1"_s));
    ASSERT_NE(deductions, nullptr);
    QStringList labels;
    for (const QLabel* l : deductions->findChildren<QLabel*>())
        labels << l->text();
    for (const QString& caption : {u"Preostalo rata:"_s, u"Mesecna rata:"_s, u"Pocetak obustave:"_s})
        EXPECT_TRUE(labels.contains(caption)) << caption.toStdString();
    // The deductions window is a new choice, so the employee is located again instead of relying
    // on where the family window left the list.
    ASSERT_TRUE(deductions->GoreS()->locate(u"Sifra"_s, u"0002"_s));
    db::Dataset& d = *deductions->UniverSource();
    struct Case {
        double debt;
        int count;
        double instalment; // 0: not computed
    };
    // The instalment is the debt shared out in cents, halves to even; none
    // while either value is missing or zero.
    const Case cases[] = {{1000, 3, 333.33}, {100.05, 2, 50.02}, {100.15, 2, 50.08}, {500, 0, 0}, {0, 4, 0}};
    // 1000 / 3 gives 333.33. 100.05 / 2 is 50.025 and goes down to the even cent 50.02, while
    // 100.15 / 2 is 50.075 and goes up to 50.08. With a count or a debt of zero the field must be
    // null, which is not the same as 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debt);
        // The instalment is checked before any post, so it has to be worked out as the values are
        // set. Every case begins on a fresh row, and the cancel at its end keeps the table empty
        // for the query further down.
        d.insert();
        d.field(u"strVrstaDuga"_s).setValue(u"Kredit"_s);
        d.field(u"dblUkupanDug"_s).setValue(c.debt);
        d.field(u"inBrojRata"_s).setValue(c.count);
        if (c.instalment > 0)
            EXPECT_DOUBLE_EQ(d.field(u"dblMesecnaRata"_s).asFloat(), c.instalment);
        else
            EXPECT_TRUE(d.field(u"dblMesecnaRata"_s).isNull());
        d.cancel();
    }
    // The one deduction that is really stored. Its count of 4 is also the number of instalments
    // still to take at this moment, which the later edit must not change.
    d.insert();
    d.field(u"strVrstaDuga"_s).setValue(u"Kredit"_s);
    d.field(u"dblUkupanDug"_s).setValue(1000.0);
    d.field(u"inBrojRata"_s).setValue(4);
    d.post();
    // Changed later, the remaining count stays what the calculations left.
    d.edit();
    d.field(u"inBrojRata"_s).setValue(5);
    d.post();
    // After the edit the instalment is 1000 / 5 = 200.000 and the count 5, but the remaining count
    // is still the 4 of the first post. A null in any part would make the whole concat null and
    // fail the comparison.
    EXPECT_EQ(yearText(u"select concat(RecGla, '/', dblMesecnaRata, '/', inBrojRata, '/', inBrojRataOstalo)"
                       " from zap_devzar_obustave"_s),
              bora + u"/200.000/5/4"_s);
    // The same three captions as in the window, here as the fields' own display labels and without
    // the colon.
    QStringList captions;
    for (const char* f : {"inBrojRataOstalo", "dblMesecnaRata", "datPocetakObustave"})
        captions << d.field(QString::fromLatin1(f)).displayLabel();
    EXPECT_EQ(captions, (QStringList{u"Preostalo rata"_s, u"Mesecna rata"_s, u"Pocetak obustave"_s}));
}

// The tests are parameterised and run just for the values listed here, so every expectation above
// has to hold in both editions.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramForeignPayLists,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
