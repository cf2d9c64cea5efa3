// Marking compensation lines into the OPJ-1 form: a new mark takes the
// chosen date, a line already marked keeps its date, unmarking touches only
// marked lines; the date dialog is given back as it was.

#include "collective_world.h"

#include "collective/reports/OpjMarking.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/FilterDialogs.h"
#include "testutil/WidgetApp.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

class OpjMarkingDb : public collectivetest::CollectiveWorld {
protected:
    // Inserts one compensation line and returns its Record. An empty date is stored as NULL and
    // not as an empty text.
    qint64 line(int opj, const QString& date)
    {
        inYear(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, vrstaNaknade, obr, OPJ, "
               "DatumOPJ) values ('', 1, '', 'put', 1, "_s
               + QString::number(opj) + u',' + (date.isEmpty() ? u"NULL"_s : db::sql::text(date)) + u')');
        // The highest Record is the new line as long as numbers grow and nothing else inserts in
        // between.
        return admin.scalar(u"select max(Record) from Kor1God2024.naknadestavke"_s).toLongLong();
    }
};

TEST_F(OpjMarkingDb, ANewMarkTakesTheDateAndOldMarksKeepTheirs)
{
    const qint64 a = line(0, {});
    const qint64 b = line(1, u"2024-02-01"_s);
    // Unmarked but with a date left on it, to show that unmarking passes over such a line.
    const qint64 c = line(0, u"2024-01-05"_s);
    podacitest::Workstation& w = station();
    // The result counts changed lines, not chosen ones: b is already marked, so two chosen give 1.
    EXPECT_EQ(collective::MarkOpjLines(w->budzet, {a, b}, QDate(2024, 3, 15)), 1);
    EXPECT_EQ(yearRows(u"select OPJ, DatumOPJ from naknadestavke order by Record"_s),
              (QStringList{u"1|2024-03-15"_s, u"1|2024-02-01"_s, u"0|2024-01-05"_s}));
    // Only a is marked, so only its date is cleared; c keeps 2024-01-05.
    EXPECT_EQ(collective::UnmarkOpjLines(w->budzet, {a, c}), 1);
    EXPECT_EQ(yearRows(u"select OPJ, DatumOPJ from naknadestavke order by Record"_s),
              (QStringList{u"0|"_s, u"1|2024-02-01"_s, u"0|2024-01-05"_s}));
    EXPECT_EQ(collective::MarkOpjLines(w->budzet, {}, QDate(2024, 3, 15)), 0) << "no row chosen: nothing";
    // The OPJ month follows the OPJ date.
    EXPECT_EQ(collective::MarkOpjLines(w->budzet, {a}, QDate(2024, 4, 2)), 1);
    // coalesce is needed because concat with a NULL is NULL. Line b shows '-' since it was
    // inserted as marked without a month and marking skipped it.
    EXPECT_EQ(yearRows(u"select concat(OPJ, ' ', coalesce(MescOPJ, '-')) from naknadestavke order by Record"_s),
              (QStringList{u"1 4"_s, u"1 -"_s, u"0 -"_s}));
    EXPECT_EQ(collective::UnmarkOpjLines(w->budzet, {a}), 1);
    EXPECT_EQ(yearRows(u"select concat(OPJ, ' ', coalesce(MescOPJ, '-')) from naknadestavke order by Record"_s),
              (QStringList{u"0 -"_s, u"1 -"_s, u"0 -"_s}));
}

TEST(OpjDateDialog, TheDialogAsksForOneDateAndIsGivenBack)
{
    // Qt needs its application object before the first widget is constructed.
    testutil::widgetApp();
    // One dialog serves both rounds, so changes left behind by the accepted round would carry into
    // the cancelled one.
    shell::TOdDoF dialog;
    for (const int answer : {1, 0}) {
        ui::ScriptedPrompter p;
        p.expectModal(answer);
        const std::optional<QDate> date = collective::AskOpjDate(dialog, QDate(2024, 5, 6));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(date, answer ? std::optional<QDate>(QDate(2024, 5, 6)) : std::nullopt);
        EXPECT_EQ(dialog.windowTitle(), u"Izaberite opseg"_s);
        EXPECT_EQ(dialog.Label32->text(), u"...od:"_s);
        // isHidden() tells whether the control itself was hidden; isVisible() would be false
        // anyway while the dialog is closed.
        EXPECT_FALSE(dialog.DateTimePicker2->isHidden());
        EXPECT_FALSE(dialog.Label33->isHidden());
        EXPECT_FALSE(dialog.CheckBox1->isHidden());
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
