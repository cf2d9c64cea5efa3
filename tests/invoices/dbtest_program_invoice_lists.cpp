// The invoice menu's code-list items through the real program: its own
// start-up hooks, the real login and the menu items.

#include "../apps/program_fixture.h"

#include "apps/common/NotYetBuilt.h"
#include "codelists/Univer1F.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

class ProgramInvoiceLists : public programtest::ProgramWorld {
protected:
    // Triggers the action and at once reads the MDI area's active subwindow, so the item has to
    // open and activate its window before trigger() returns. Null means no subwindow is active or
    // its widget is of another type. An item that opened nothing could hand back the list that was
    // already active, so only the caller's title and dataset checks tell the lists apart.
    codelists::TUniver1F* open(const QString& menuItem)
    {
        item(menuItem)->trigger();
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        return child ? qobject_cast<codelists::TUniver1F*>(child->widget()) : nullptr;
    }

    // Texts come back in label number order, so expected lists must keep that order. isHidden()
    // reads the label's own flag and ignores a hidden parent, so the result means something only
    // while the account panel itself is shown.
    static QStringList shownAccountLabels(codelists::TUniver1F& f)
    {
        QStringList out;
        for (const QString& name : {u"LabelKonto1"_s, u"LabelKonto2"_s, u"LabelKonto3"_s})
            if (!f.pageLabel(name)->isHidden())
                out << f.pageLabel(name)->text();
        return out;
    }
};

TEST_P(ProgramInvoiceLists, EachItemOpensItsListInTheCodeListEditor)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    const struct {
        QString item, title, dataset, page;
        QStringList accounts; ///< empty: the account panel is hidden
    } cases[] = {
        {u"Vrsteulaznogprometa1"_s, u"Vrste ulaznog prometa"_s, u"UlPromet"_s, u"2"_s,
         {u"Konto PDV (opšta stopa):"_s, u"Konto PDV (posebna stopa):"_s, u"Konto PDV (nadoknade):"_s}},
        {u"Popisnamena1"_s, u"Popis namena"_s, u"Namene"_s, u"2"_s,
         {u"Konto avansa [klasa 1]"_s, u"Konto avansa [klasa 2]"_s}},
        {u"Mestatroskova1"_s, u"Mesta troskova"_s, u"MestoTroska"_s, u"2"_s, {}},
        {u"Popisavansaosnovnihsredstava1"_s, u"Avansi osnovnih sredstava"_s, u"AvansOS"_s, u"2"_s,
         {u"Konto osnovnih sredst. [klasa 0]:"_s}},
        {u"Popisvrstanepokretnosti1"_s, u"Popis vrsta nepokretnosti"_s, u"tabNepokr_Vrste"_s, u"2"_s, {}},
        {u"Popisnepokretnosti1"_s, u"Popis nepokretnosti"_s, u"tabNepokr"_s, u"Nepokretnosti"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        EXPECT_FALSE(app::IsNotYetBuilt(c.item, GetParam()));
        codelists::TUniver1F* f = open(c.item);
        // Ends the whole test, not just this case, because f is dereferenced from here on.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->title(), c.title);
        EXPECT_EQ(f->page(), c.page);
        ASSERT_NE(f->list(), nullptr);
        EXPECT_EQ(f->list()->componentName(), c.dataset);
        EXPECT_TRUE(f->list()->active());
        QStringList search;
        for (int i = 0; i < f->ComboBox1->count(); ++i)
            search << f->ComboBox1->itemText(i);
        // Comparing the whole list also catches a repeated or reordered column.
        EXPECT_EQ(search, QStringList({u"Sifra"_s, u"Naziv"_s}));
        EXPECT_EQ(f->property("helpContext").toInt(), 90);
        // The controls checked below are looked up on page "2"; the Nepokretnosti row has its own
        // page and ends with the common checks.
        if (c.page != u"2"_s)
            continue;
        EXPECT_TRUE(f->pageLabel(u"Label11"_s)->isHidden()) << "no short name";
        const bool panel = !f->control(u"2"_s, u"Panel4"_s)->isHidden();
        EXPECT_EQ(panel, !c.accounts.isEmpty());
        if (!c.accounts.isEmpty()) {
            EXPECT_EQ(shownAccountLabels(*f), c.accounts);
        }
        // The check box may not be hidden itself while its panel is, hence the panel term: for
        // Mestatroskova1 panel is false, so both sides are false.
        EXPECT_EQ(panel && !f->control(u"2"_s, u"JRDBCheckBoxMySQL2"_s)->isHidden(), c.item == u"Popisnamena1"_s);
    }
    // Chosen again, a list comes forward with its search columns once each.
    codelists::TUniver1F* again = open(u"Vrsteulaznogprometa1"_s);
    ASSERT_NE(again, nullptr);
    // Sifra and Naziv; filling the box again without clearing it would give 4.
    EXPECT_EQ(again->ComboBox1->count(), 2);
}

// The edition reaches the test through GetParam(), which only the IsNotYetBuilt check uses; the
// other expectations are the same for both editions.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramInvoiceLists,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
