// The first submenu of the four compensation menus, chosen from the
// program's own menus after the real login: the employee list and the cost
// categories open the code-list editor under their captions, one window per
// caption whichever menu chose it, with exactly their search choices; the
// categories show their own fields and the non-taxable amount only of a
// taxed category; the monthly constants open on the current month's row.

#include "program_fixture.h"

#include "codelists/KonstanteF.h"
#include "codelists/Univer1F.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbLineEdit.h"

#include <QPushButton>
#include <QLineEdit>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using codelists::TUniver1F;
using programtest::ProgramWorld;

// Logs in over two seeded cost categories, then opens the list windows through the menus and
// inspects their widgets. The tests change the current row through the window's own dataset and
// expect the page to follow by itself.
class ProgramCompensationLists : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The two categories differ in prekidac: 01NK has 1 and an M1 of 2500, 02NK has 0 and 0.
        // The tests take the first as taxed and the second as untaxed. No employee is added here.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, Kategorija, "
                   "prekidac, M1) values "
                   "('NaknadeKategorije', '01NK', 1, 'NK', 'Dnevnica', 'sl. put u zemlji', 1, 2500), "
                   "('NaknadeKategorije', '02NK', 2, 'NK', 'Smestaj', 'sl. put u zemlji', 0, 0)"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    // Keeps the order of the combo box, so the comparisons fix the sequence of the choices as well
    // as their texts.
    static QStringList searchChoices(const TUniver1F& f)
    {
        QStringList out;
        for (int i = 0; i < f.ComboBox1->count(); ++i)
            out << f.ComboBox1->itemText(i);
        return out;
    }
};

TEST_P(ProgramCompensationLists, EachMenuOpensTheSameListWindowsWithTheirSearchChoices)
{
    struct Case {
        QString menu, employees, categories;
    };
    // The item names do not tell what they open: Prevozujavnomsaobracaju1 under Put leads to the
    // category list. Each row therefore pairs a menu with its employee item and its category item.
    const Case cases[] = {
        {u"Prevoz"_s, u"Popisstalnozaposlenih1"_s, u"popiskategorijanaknadatroskova1"_s},
        {u"Put"_s, u"Popisstalnozaposlenih2"_s, u"Prevozujavnomsaobracaju1"_s},
        {u"Automobil"_s, u"Popisstalnozaposlenih3"_s, u"Prevozujavnomsaobracaju2"_s},
        {u"Devizne"_s, u"MenuItem35"_s, u"MenuItem171"_s},
    };
    // Both stay null through the first menu, so the comparison of windows starts with the second
    // one and then runs against the window of the menu before.
    TUniver1F* employeesWindow = nullptr;
    TUniver1F* categoriesWindow = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu.toStdString());
        auto* e = choose<TUniver1F>(c.menu, c.employees);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->title(), u"Stalno zaposleni"_s);
        EXPECT_EQ(e->page(), u"5"_s);
        EXPECT_EQ(e->list(), podaci->dataset(u"ZaposleniStal"_s));
        EXPECT_EQ(searchChoices(*e), (QStringList{u"Sifra"_s, u"Ime"_s, u"Prezime"_s}));
        // The preselected choice is the last of the three, not the first, so it has to be set by
        // whatever opens the window.
        EXPECT_EQ(e->ComboBox1->currentText(), u"Prezime"_s);
        // isHidden reads the box's own state, whether or not the page around it is on display. A
        // page without a box of this title passes too.
        for (QGroupBox* g : e->notebookPage(u"5"_s)->findChildren<QGroupBox*>()) {
            if (g->title() == u"Devizne zarade:"_s) {
                EXPECT_TRUE(g->isHidden()) << "no fields of staff paid abroad";
            }
        }
        if (employeesWindow) {
            EXPECT_EQ(e, employeesWindow) << "one window whichever menu chose it";
        }
        employeesWindow = e;

        auto* k = choose<TUniver1F>(c.menu, c.categories);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->title(), u"Popis kategorija naknada troskova"_s);
        EXPECT_EQ(k->list(), podaci->dataset(u"NaknadeKategorije"_s));
        EXPECT_EQ(searchChoices(*k), (QStringList{u"Sifra"_s, u"Naziv"_s}));
        // Here the first choice is preselected, unlike the employee list, which starts on the
        // surname.
        EXPECT_EQ(k->ComboBox1->currentText(), u"Sifra"_s);
        if (categoriesWindow) {
            EXPECT_EQ(k, categoriesWindow);
        }
        categoriesWindow = k;
    }
}

TEST_P(ProgramCompensationLists, ACategoryShowsItsFieldsAndItsNonTaxableAmountOnlyWhenTaxed)
{
    auto* f = choose<TUniver1F>(u"Put"_s, u"Prevozujavnomsaobracaju1"_s);
    ASSERT_NE(f, nullptr);
    db::Dataset* list = f->list();
    ASSERT_TRUE(list && list->active());
    // Categories share their table with employees and other code lists and are told apart by
    // Status, so the count shows that the list is narrowed to its own rows.
    EXPECT_EQ(list->recordCount(), 2) << "the categories only";
    EXPECT_EQ(f->pageLabel(u"LabelKonto1"_s)->text(), u"Konto (klasa 4):"_s);
    EXPECT_EQ(f->control<ui::DbLineEdit>(u"2"_s, u"Konto1"_s)->dataField(), u"konto1"_s);
    EXPECT_EQ(f->pageLabel(u"LabelKonto3"_s)->text(), u"Šifra osnova primanja"_s);
    EXPECT_EQ(f->pageLabel(u"LabelKategorija"_s)->text(), u"Vrsta naknade:"_s);
    EXPECT_EQ(f->pageLabel(u"Label11"_s)->text(), u"Skraceni naziv:"_s);
    // Moving the dataset is the only action; the label and the edit must be shown or hidden by the
    // row change itself.
    ASSERT_TRUE(list->locate(u"Sifra"_s, u"01NK"_s));
    EXPECT_FALSE(f->pageLabel(u"LabelKonto2"_s)->isHidden()) << "taxed: its non-taxable amount";
    // The edit is named Konto2 but bound to M1, so on 01NK it stands for the amount 2500 and not
    // for an account.
    EXPECT_EQ(f->control<ui::DbLineEdit>(u"2"_s, u"Konto2"_s)->dataField(), u"M1"_s);
    ASSERT_TRUE(list->locate(u"Sifra"_s, u"02NK"_s));
    EXPECT_TRUE(f->pageLabel(u"LabelKonto2"_s)->isHidden()) << "untaxed: none";
    EXPECT_TRUE(f->control(u"2"_s, u"Konto2"_s)->isHidden());
    // Beside the box, what it means for the calculation.
    auto* hint = qobject_cast<QLabel*>(f->control(u"2"_s, u"LabelPorezHint"_s));
    ASSERT_NE(hint, nullptr);
    // The current row is still 02NK, the untaxed one, so the hint must speak of the whole amount
    // being taxed. Only the beginning of the text is fixed.
    EXPECT_TRUE(hint->text().startsWith(u"Bez oznake \"Porez\" oporezuje se ceo iznos troška"_s))
        << hint->text().toStdString();
    // Back on the taxed row the same label must change its text to the part above the non-taxable
    // amount.
    ASSERT_TRUE(list->locate(u"Sifra"_s, u"01NK"_s));
    EXPECT_TRUE(hint->text().contains(u"iznad neoporezivog iznosa"_s)) << hint->text().toStdString();
}

TEST_P(ProgramCompensationLists, NoviAndIzmeniPutTheFocusOnTheFirstFieldNotOnAButton)
{
    // One item opens the employee list and the other the category list, so the focus rule is
    // checked on two different pages of the editor.
    for (const QString& item : {u"Popisstalnozaposlenih2"_s, u"Prevozujavnomsaobracaju1"_s}) {
        SCOPED_TRACE(item.toStdString());
        auto* f = choose<TUniver1F>(u"Put"_s, item);
        ASSERT_NE(f, nullptr);
        f->BitBtn1->click(); // "Novi"
        // focusWidget gives the child that last received setFocus within the window, so the check
        // does not need the window to be the active one.
        QWidget* focused = f->focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_NE(qobject_cast<QLineEdit*>(focused), nullptr) << focused->objectName().toStdString();
        // Measured relative to the window: a field on a page that is not the current one would
        // fail here even though it holds the focus.
        EXPECT_TRUE(focused->isVisibleTo(f));
        // Leaves the insert before "Izmeni" is tried or the next window is opened.
        f->BitBtn5->click(); // "Odustani"
        // Editing needs a row. The fixture seeds categories but no employees, so the employee list
        // may have none and this part is then passed over.
        if (!f->list()->isEmpty()) {
            f->BitBtn2->click(); // "Izmeni"
            // Weaker than the check after "Novi": the focus may be on any widget that is not a
            // push button, or on none.
            EXPECT_EQ(qobject_cast<QPushButton*>(f->focusWidget()), nullptr);
            f->BitBtn5->click();
        }
    }
}

TEST_P(ProgramCompensationLists, ACategorysAccountIsShownWithItsName)
{
    // The account and its link are committed before the window is opened, and only 01NK gets the
    // link, so the other category serves as the case without an account.
    admin.exec(u"insert into Kor1God2024.konta (Konto, Naziv, TipKonta) values ('422111', 'Dnevnice za sluzbeni "
               "put u zemlji', 'analiticki')"_s);
    admin.exec(u"update Kor1God2024.zaposleni set konto1='422111' where Sifra='01NK'"_s);
    admin.commit();
    auto* f = choose<TUniver1F>(u"Put"_s, u"Prevozujavnomsaobracaju1"_s);
    ASSERT_NE(f, nullptr);
    auto* name = f->control<ui::DbLineEdit>(u"2"_s, u"Konto1Naziv"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->isHidden());
    EXPECT_TRUE(name->isReadOnly());
    ASSERT_TRUE(f->list()->locate(u"Sifra"_s, u"01NK"_s));
    // The name is checked first in the dataset and then in the edit, so a failure tells whether
    // the lookup or the binding is at fault.
    EXPECT_EQ(f->list()->field(u"konto1Naziv"_s).asString(), u"Dnevnice za sluzbeni put u zemlji"_s) << "the list's name field";
    EXPECT_EQ(name->text(), u"Dnevnice za sluzbeni put u zemlji"_s);
    ASSERT_TRUE(f->list()->locate(u"Sifra"_s, u"02NK"_s));
    // The edit must be emptied on the row change; otherwise it would go on showing the name of
    // 01NK's account.
    EXPECT_EQ(name->text(), QString()) << "no account, no name";
}

TEST_P(ProgramCompensationLists, TheConstantsOpenOnTheCurrentMonthsRow)
{
    // The account ends in the month's number, so each row is recognisable: April gives 42214 and
    // December 422112. A window resting on another month's row would show another text.
    for (int month = 1; month <= 12; ++month)
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, Mesec, Konto1) values "
                   "('Konstante', 'naknade', "_s
                   + QString::number(month) + u", '4221"_s + QString::number(month) + u"')"_s);
    admin.commit();
    auto* f = choose<codelists::TKonstanteF>(u"Devizne"_s, u"MenuItem170"_s);
    ASSERT_NE(f, nullptr);
    const int month = QDate::currentDate().month();
    // The combo box counts from zero, so April is index 3.
    EXPECT_EQ(f->ComboBox1->currentIndex(), month - 1);
    EXPECT_EQ(f->edit(u"Konto1"_s)->text(), u"4221"_s + QString::number(month)) << "this month's row";
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramCompensationLists,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
