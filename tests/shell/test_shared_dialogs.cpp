// The shared dialogs' rules: the column filter text and caption, the trip
// checks of the date range dialog, the sort dialog's moves and the
// preselection of the module choices.

#include "shell/ColumnFilter.h"
#include "shell/FilterDialogs.h"
#include "shell/ModuleChoice.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// Each row of the table runs one input through BuildColumnFilter and compares both the filter text
// and the window caption. The operator is an index: for text 0 gives like with a trailing *, for
// dates 0 gives =, and 1 to 5 give <>, >, >=, < and <=. Dates typed as 01.03.2024 must come out as
// '2024.03.01' in the filter, while the caption keeps the typed form.
TEST(ColumnFilter, FilterTextAndCaption)
{
    struct Case {
        const char* name;
        shell::ColumnFilterInput in;
        const char* filter;
        const char* caption;
    };
    // The defaults leave the second value empty, so a row with five arguments describes a single
    // condition: operator2 is 0 there too, and it is the empty value2 that drops the second
    // condition.
    auto in = [](QString base, bool date, int op1, QString v1, int op2 = 0, QString v2 = {}, bool orK = false) {
        shell::ColumnFilterInput i;
        i.baseFilter = base;
        i.column = date ? QStringLiteral("Datum") : QStringLiteral("Naziv");
        i.dateColumn = date;
        i.label = date ? QStringLiteral("Datum:") : QStringLiteral("Naziv:");
        i.operator1 = op1;
        i.value1 = v1;
        i.operator2 = op2;
        i.value2 = v2;
        i.orConnective = orK;
        return i;
    };
    const Case cases[] = {
        {"starts with", in({}, false, 0, "12"), "(Naziv like '12*')", "Filter - Naziv: [jednako] 12"},
        {"empty first value keeps the base", in("zaklj=0", false, 2, ""), "zaklj=0", "Filter"},
        {"two conditions joined by i", in("zaklj=0", false, 2, "100", 4, "500"),
         "zaklj=0 and (Naziv > '100') and (Naziv < '500')",
         "Filter - Naziv: [vece od] 100 and Naziv: [manje od] 500"},
        {"ili joins the two conditions within the base", in("zaklj=0", false, 1, "a", 5, "b", true),
         "zaklj=0 and ((Naziv <> 'a') or (Naziv <= 'b'))",
         "Filter - Naziv: [nije jednako] a or Naziv: [manje ili jednako od] b"},
        {"ili without a base", in({}, false, 0, "a", 0, "b", true), "((Naziv like 'a*') or (Naziv like 'b*'))",
         "Filter - Naziv: [jednako] a or Naziv: [jednako] b"},
        {"second alone waits for the first", in({}, false, 0, "", 0, "x"), "", "Filter"},
        {"a quote stays inside the value", in({}, false, 0, "O'Neil"), "(Naziv like 'O''Neil*')",
         "Filter - Naziv: [jednako] O'Neil"},
        {"date not complete", in("a=1", true, 0, "01.03.202"), "a=1", "Filter"},
        {"date complete", in({}, true, 0, "01.03.2024"), "(Datum = '2024.03.01')", "Filter - Datum: [jednako] 01.03.2024"},
        {"date range", in({}, true, 3, "01.03.2024", 5, "31.03.2024"),
         "(Datum >= '2024.03.01') and (Datum <= '2024.03.31')",
         "Filter - Datum: [vece ili jednako od] 01.03.2024 and Datum: [manje ili jednako od] 31.03.2024"},
        {"second date not complete", in({}, true, 2, "01.03.2024", 4, "31.03"), "(Datum > '2024.03.01')",
         "Filter - Datum: [vece od] 01.03.2024"},
    };
    for (const Case& c : cases) {
        // Filter and caption are checked separately because they can part: an incomplete date
        // still returns the base filter a=1, but the caption falls back to plain "Filter".
        const shell::ColumnFilterOutput out = shell::BuildColumnFilter(c.in);
        EXPECT_EQ(out.filter, QString::fromUtf8(c.filter)) << c.name;
        EXPECT_EQ(out.caption, QString::fromUtf8(c.caption)) << c.name;
    }
}

// CheckTrip answers with the message of the first check that fails, and with an empty text when
// the trip passes. The first row has all four fields empty and still expects the Odlazak message
// alone, which pins the order of the checks.
TEST(DateRangeDialog, TripChecksInOrder)
{
    const QDateTime d1(QDate(2024, 3, 1), QTime(8, 0));
    const QDateTime d2(QDate(2024, 3, 3), QTime(18, 0));
    struct Case {
        shell::TOdDoF::Trip trip;
        const char* message;
    };
    // Each incomplete row leaves the earlier fields filled, so that the check meant is the one
    // reached. The row with d2 before d1 has both places filled, because the date order is
    // compared after them.
    const Case cases[] = {
        {{{}, {}, {}, {}}, "Niste popunili polje <Odlazak>.\r\nOperacija otkazana."},
        {{d1, {}, "Beograd", "Nis"}, "Niste popunili polje <Dolazak>.\r\nOperacija otkazana."},
        {{d1, d2, "", "Nis"}, "Niste popunili polje <Mesto odlaska>.\r\nOperacija otkazana."},
        {{d1, d2, "Beograd", ""}, "Niste popunili polje <Mesto dolaska>.\r\nOperacija otkazana."},
        {{d2, d1, "Beograd", "Nis"}, "Ne može biti [Odlazak] novijeg datuma od [Dolaska].\r\nOperacija otkazana."},
        {{d1, d2, "Beograd", "Nis"}, ""},
        {{d1, QDateTime(QDate(2024, 3, 1), QTime(6, 0)), "Beograd", "Nis"}, ""}, // same day counts by date
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::TOdDoF::CheckTrip(c.trip), QString::fromUtf8(c.message));
}

// The dialog is driven through its own lists: rows are selected, a move is called, and chosen()
// and available() are read back. The order of the results matters, since the chosen columns make
// up a sort order.
TEST(SortDialog, MovesBetweenTheLists)
{
    testutil::widgetApp();
    shell::TOrderF dialog;
    dialog.setLists({QStringLiteral("Sifra"), QStringLiteral(" x"), QStringLiteral("Naziv"), QStringLiteral("Grad")},
                    {QStringLiteral("         ")});
    // Row 2, Naziv, stays unselected, so the move has something to leave behind. Of the three
    // selected rows, " x" must show up in neither result.
    for (int row : {0, 1, 3})
        dialog.ListView1->item(row)->setSelected(true);
    dialog.moveToChosen();
    // The designed blank item goes; an item beginning with a blank is not taken.
    EXPECT_EQ(dialog.chosen(), (QStringList{"Sifra", "Grad"}));
    EXPECT_EQ(dialog.available(), QStringList{"Naziv"});
    // Row 0 is Sifra by now, because the blank placeholder has gone. Moving it back appends it
    // after Naziv instead of returning it to its old first place.
    dialog.ListView2->item(0)->setSelected(true);
    dialog.moveBack();
    EXPECT_EQ(dialog.chosen(), QStringList{"Grad"});
    EXPECT_EQ(dialog.available(), (QStringList{"Naziv", "Sifra"}));
}

// A preselection is an index into the entries offered, so it depends on which list is passed. The
// longer list has one more entry at index 3, which pushes stipendije from 3 to 4 and ppp from 4 to
// 5.
TEST(ModuleChoices, Preselection)
{
    const QStringList five = shell::ModuleChoice::ContractEntries(false);
    const QStringList six = shell::ModuleChoice::ContractEntries(true);
    EXPECT_EQ(five.size(), 5);
    EXPECT_EQ(six.size(), 6);
    struct Case {
        const char* kind;
        int inFive;
        int inSix;
    };
    // A kind without an entry falls back to 0, the first entry: "plate" gives 3 in the longer list
    // but 0 in the shorter one, and "stimulacije" gives 0 in both.
    const Case cases[] = {{"", 0, 0},       {"autor", 0, 0},      {"delo", 1, 1},       {"angazovanje", 2, 2},
                          {"plate", 0, 3},  {"stipendije", 3, 4}, {"ppp", 4, 5},        {"stimulacije", 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(shell::ModuleChoice::ContractPreselection(QString::fromLatin1(c.kind), five), c.inFive) << c.kind;
        EXPECT_EQ(shell::ModuleChoice::ContractPreselection(QString::fromLatin1(c.kind), six), c.inSix) << c.kind;
    }
    EXPECT_EQ(shell::ModuleChoice::CompensationPreselection(QStringLiteral("put")), 1);
    EXPECT_EQ(shell::ModuleChoice::CompensationPreselection(QStringLiteral("devizne")), 2);
    // "automobil" has index 0, so this line alone would not tell a match from a fallback.
    EXPECT_EQ(shell::ModuleChoice::CompensationPreselection(QStringLiteral("automobil")), 0);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
