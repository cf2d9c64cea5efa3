// The OPJ-1 windows through the program's own menus in both editions: each
// item opens the report selector on the day of its kind's calculated lines,
// "OPJ-1 obrazac na mesečnom nivou" switches to the month, "OPJ ručno" to
// the OPJ dates set by hand, the popup menu marks and unmarks lines, and
// "Ispis" previews the return or its specifikacija; the public-transport
// return prints the chosen calculation.

#include "../apps/program_fixture.h"

#include "apps/common/NotYetBuilt.h"
#include "collective/reports/PayoutReportEntries.h"
#include "collective/reports/ReportSelectorWindow.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/PageTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

// Drives the report selector through the menus and checks which lines it lists, what marking does
// to them and what the preview prints. `SetUp` gives each of three kinds one line calculated on
// the clock's day, one earlier in March and one not calculated. The tests switch the selector
// between day and month and between calculation and OPJ dates, comparing the listed keys with
// those kept in `lines`. Marks are written to the tables and outlive a window, so they have to be
// cleared before another one is examined.
class ProgramOpj1Windows : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        y(u"insert into zaposleni (Status, Sifra, Ime, Prezime) values ('stalno zaposlen', 'Z1', 'Ana', 'Peric'), "
          "('stalno zaposlen', 'Z2', 'Bora', 'Boric')"_s);
        ana = yearText(u"select Record from zaposleni where Sifra='Z1'"_s).toLongLong();
        bora = yearText(u"select Record from zaposleni where Sifra='Z2'"_s).toLongLong();
        // The account number here is the one the printed return has to show under `Rac1`.
        y(u"insert into sifrarnici (Sifrarnik, Konstante, Mesec, Rac1) values ('Konstante', 'naknade', 3, "
          "'840-4848-37')"_s);
        // Per kind: Ana calculated today, Bora calculated earlier in March
        // (a line the day leaves out), an advance of today not calculated.
        for (const auto& [kind, code] : {std::pair{"put", "02NK"}, std::pair{"automobil", "05NK"},
                                         std::pair{"devizne", "06NK"}}) {
            const QString k = QString::fromLatin1(kind);
            // Index 0 is the line of the day and index 1 the earlier one, an order the tests rely
            // on. The day's line is inserted first and so has the lower key.
            lines[k] = {line(ana, k, 1, u"2024-03-10"_s), line(bora, k, 1, u"2024-03-04"_s)};
            // Its key is not kept in `lines`: it has the right date but `obr` 0, so it has to stay
            // out of each listing.
            line(bora, k, 0, u"2024-03-10"_s);
            for (const qint64 l : lines[k])
                y(u"insert into naknadetroskovi (RecGla, SifraNaknade, NeoporPrihodNeto, OporPrihodNeto, "
                  "OporeziviPrihod, pd) values ("_s
                  + QString::number(l) + u", '"_s + QString::fromLatin1(code) + u"', 1000, 100, 125, 25)"_s);
        }
        // Committed before the login so that the program's own connection sees the rows.
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        // The clock has to agree with the date of the lines at index 0, since the selector opens
        // on the clock's day.
        podaci->clock = [] { return QDateTime(QDate(2024, 3, 10), QTime(9, 30)); };
    }

    // `obr` is 1 for a calculated line and 0 for an advance. `RecGla` takes the employee's key
    // here, and the month is 3 whatever the date, so a date outside March would contradict it.
    qint64 line(qint64 employee, const QString& kind, int obr, const QString& calculated)
    {
        y(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, RecGla, vrstaNaknade, obr, "
          "DatumObracuna, mesecObr) values ('', 1, '', "_s
          + QString::number(employee) + u", '"_s + kind + u"', "_s + QString::number(obr) + u", '"_s + calculated
          + u"', 3)"_s);
        // The highest key is that of the row just inserted, as long as nothing else adds lines at
        // the same time.
        return yearText(u"select max(Record) from naknadestavke"_s).toLongLong();
    }

    /// `OPJ` and `DatumOPJ` of a line: "1 2024-03-10", "0 " when unmarked.
    QString mark(qint64 line)
    {
        // `DatumOPJ` is NULL on an unmarked line, and `concat` with a NULL gives NULL, hence the
        // `coalesce`.
        return yearText(u"select concat(OPJ, ' ', coalesce(DatumOPJ, '')) from naknadestavke where Record="_s
                        + QString::number(line));
    }

    // Walks the dataset behind the list, so it moves the current row and puts it back on the
    // first. The order of the keys is part of what callers compare.
    static QStringList listed(db::Dataset& list)
    {
        QStringList keys;
        for (list.first(); !list.eof(); list.next())
            keys << list.field(u"Record"_s).asString();
        list.first();
        return keys;
    }

    static QStringList named(const collective::TIzvestajMavoF& w, const QString& name)
    {
        return testutil::namedTexts(w.lastPreview(), name);
    }

    qint64 ana = 0, bora = 0;
    // For each kind, the keys of the day's line and the earlier line, in that order.
    std::map<QString, QList<qint64>> lines;
};

TEST_P(ProgramOpj1Windows, EachItemOpensItsKindsLinesByDayOrMonthMarksThemAndPrints)
{
    struct Case {
        QString menu, item, title, kind;
        bool manual;       // "OPJ ručno" offered
        bool returnForm;   // the return, else its specifikacija
    };
    // Three kinds, each with its return and its specifikacija. The private car is the kind that
    // does not offer the dates set by hand.
    const Case cases[] = {
        {u"Put"_s, u"OPJ1ObrazacIspis1"_s, u"OPJ-1 obrazac (sluzbeni put) - ispis"_s, u"put"_s, true, true},
        {u"Put"_s, u"SpecifikacijaOPJ1obrasca2"_s, u"Specifikacija OPJ-1 obrasca (sluzbeni put)"_s, u"put"_s, true,
         false},
        {u"Automobil"_s, u"OPJ1Obrazac4"_s, u"OPJ-1 obrazac (priv. automobil u sl.svrhe) - ispis"_s, u"automobil"_s,
         false, true},
        {u"Automobil"_s, u"SpecifikacijaOPJ1obrasca3"_s, u"Specifikacija OPJ-1 obrasca (privatni automobil)"_s,
         u"automobil"_s, false, false},
        {u"Devizne"_s, u"OPJ1Obrazac5"_s, u"OPJ-1 obrazac (devizne dnevnice) - ispis"_s, u"devizne"_s, true, true},
        {u"Devizne"_s, u"MenuItem178"_s, u"Specifikacija OPJ-1 obrasca (devizne dnevnice)"_s, u"devizne"_s, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        // Each window starts from lines not marked.
        y(u"update naknadestavke set OPJ=0, DatumOPJ=NULL, MescOPJ=NULL"_s);
        admin.commit();
        EXPECT_FALSE(app::IsNotYetBuilt(c.item, GetParam()));
        ASSERT_NE(item(c.item), nullptr);
        EXPECT_TRUE(item(c.item)->isEnabled());
        auto* w = choose<collective::TIzvestajMavoF>(c.menu, c.item);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->title(), c.title);
        EXPECT_EQ(w->currentPage(), u"1"_s);
        EXPECT_EQ(w->Edit3->text(), c.title);
        db::Dataset& list = *w->periodList();
        // Picked from the window's kind, so lines of the other two kinds would show up as extra
        // keys in the listings.
        const qint64 today = lines[c.kind][0], earlier = lines[c.kind][1];

        // It opens on the day: today's calculated line only.
        EXPECT_TRUE(w->ComboBox1->isHidden());
        EXPECT_FALSE(w->DateTimePicker2->isHidden());
        EXPECT_TRUE(w->DateTimePicker1->isHidden());
        EXPECT_EQ(w->Label5->text(), u"datum obračuna:"_s);
        EXPECT_EQ(w->CheckBox4->text(), u"OPJ-1 obrazac na mesečnom nivou"_s);
        EXPECT_FALSE(w->CheckBox4->isChecked());
        EXPECT_EQ(!w->CheckBox6->isHidden(), c.manual);
        EXPECT_EQ(w->DBGrid3->contextMenuPolicy(), Qt::CustomContextMenu);
        EXPECT_EQ(listed(list), QStringList{QString::number(today)});

        // By month: both calculated lines of March, the month list on March.
        w->CheckBox4->setChecked(true);
        EXPECT_FALSE(w->ComboBox1->isHidden());
        EXPECT_TRUE(w->DateTimePicker2->isHidden());
        EXPECT_EQ(w->ComboBox1->currentText(), u"Mart"_s);
        // The earlier line comes first although its key is the higher one, so the list does not
        // follow the order of insertion.
        EXPECT_EQ(listed(list), (QStringList{QString::number(earlier), QString::number(today)}));
        // The index counts from 0, so 3 is April and 2 is March again. The month has to be set
        // back for the steps that follow.
        w->ComboBox1->setCurrentIndex(3);
        EXPECT_TRUE(listed(list).isEmpty()) << "April";
        w->ComboBox1->setCurrentIndex(2);

        // F2 on the selected line asks the date (today) and marks it; F3
        // takes the mark off; F11 marks every line listed.
        ui::ScriptedPrompter p;
        w->DBGrid3->clearSelection();
        w->OPJ->trigger();
        EXPECT_EQ(p.prompts.size(), 0u) << "nothing selected: no question";
        // Row 1 is the second line of the month's list, which is the day's line; the other one has
        // to stay unmarked.
        w->DBGrid3->selectRow(1);
        p.expectModal(1);
        w->OPJ->trigger();
        EXPECT_EQ(mark(today), u"1 2024-03-10"_s);
        EXPECT_EQ(mark(earlier), u"0 "_s);
        // Taking the mark off asks nothing, so no dialog is scripted for it.
        w->OPJBrisi->trigger();
        EXPECT_EQ(mark(today), u"0 "_s);
        // A result of 0 cancels the date dialog, which has to leave both lines as they were.
        p.expectModal(0);
        w->OPJSvi->trigger();
        EXPECT_EQ(mark(earlier), u"0 "_s) << "cancelled: nothing";
        p.expectModal(1);
        w->OPJSvi->trigger();
        // The earlier line, calculated on 4 March, gets the date chosen in the dialog and not its
        // own. This is what the checks by OPJ date rely on.
        EXPECT_EQ(mark(earlier), u"1 2024-03-10"_s);
        EXPECT_EQ(mark(today), u"1 2024-03-10"_s);
        if (c.manual) {
            // By the OPJ month and date: the earlier line now belongs to today.
            const QStringList both = {QString::number(earlier), QString::number(today)};
            w->CheckBox6->setChecked(true);
            EXPECT_EQ(listed(list), both) << "the OPJ month";
            w->CheckBox4->setChecked(false);
            // Both lines carry the OPJ date of 10 March, so the day lists two. By the date of
            // calculation the same day lists one, as the next step shows.
            EXPECT_EQ(listed(list), both) << "the OPJ date";
            w->CheckBox6->setChecked(false);
            EXPECT_EQ(listed(list), QStringList{QString::number(today)});
            // Back to the month, because the print below has to cover both employees.
            w->CheckBox4->setChecked(true);
        }

        // "Ispis" of the month.
        p.expectModal(1);
        w->Button1->click();
        EXPECT_EQ(p.problems(), "");
        // An ASSERT, since calling `back` on an empty list is undefined.
        ASSERT_FALSE(p.prompts.empty());
        EXPECT_EQ(p.prompts.back().text, u"TIzvZaradeF"_s);
        if (c.returnForm) {
            EXPECT_EQ(named(*w, u"Period"_s), QStringList{u"Za mesec Mart 2024. godine"_s});
            // The cell with the number of persons stands at index 8 on the private car's form and
            // at 1 on the others. `value` gives an empty string for an index out of range, so a
            // missing cell fails the check without a crash.
            EXPECT_EQ(named(*w, u"broj"_s).value(c.kind == u"automobil"_s ? 8 : 1), u"2"_s) << "persons of the month";
            EXPECT_EQ(named(*w, u"Rac1"_s), QStringList{u"840-4848-37"_s});
        } else {
            EXPECT_EQ(named(*w, u"Obrazac"_s), QStringList{u"PP OPJ-1"_s});
        }

        // Opened again: the same window, back on the day.
        EXPECT_EQ(choose<collective::TIzvestajMavoF>(c.menu, c.item), w);
        EXPECT_FALSE(w->CheckBox4->isChecked());
        EXPECT_TRUE(w->ComboBox1->isHidden());
        EXPECT_EQ(listed(list), QStringList{QString::number(today)});
    }
}

TEST_P(ProgramOpj1Windows, ThePublicTransportReturnPrintsTheChosenCalculation)
{
    y(u"insert into naknadegla (BrojObracuna, Vrsta, obr, mesec, DatumIsplate) values (5, 'prevoz', 1, 3, "
      "'2024-03-06')"_s);
    // In this kind `RecGla` points to the calculation's header, found as the highest key, and the
    // employee is named by code. The amounts fit together: 2000 + 800 = 2800 paid out, and 800 +
    // 200 = 1000 taxable.
    y(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, RecGla, vrstaNaknade, Akontacija, "
      "NeoporPrihodNeto, OporPrihodNeto, OporeziviPrihod, PorezDohodak) select '', 1, 'Z1', max(Record), 'prevoz', "
      "2800, 2000, 800, 1000, 200 from naknadegla"_s);
    admin.commit();
    EXPECT_FALSE(app::IsNotYetBuilt(u"OPJ1Obraazac1"_s, GetParam()));
    auto* w = choose<collective::TIzvestajMavoF>(u"Prevoz"_s, u"OPJ1Obraazac1"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title(), u"OPJ-1 obrazac (javni prevoz)"_s);
    // This return is chosen from the list of calculations, which is another page than the one the
    // day and month lists use.
    EXPECT_EQ(w->currentPage(), u"0"_s);
    EXPECT_EQ(w->Edit1->text(), u"OPJ-1 Obrazac"_s);
    ASSERT_NE(window->Label1, nullptr);
    EXPECT_EQ(window->Label1->text(), u"Izveštaj: OPJ-1 Obrazac"_s);
    // The button prints the calculation the list stands on, so it has to be placed before the
    // click.
    ASSERT_TRUE(w->documents()->locate(u"BrojObracuna"_s, 5));
    ui::ScriptedPrompter p;
    p.expectModal(1);
    w->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(named(*w, u"broj"_s).value(0), u"1"_s);
    // 2800 is the line's `Akontacija`, and the 200 checked next is its `PorezDohodak`.
    EXPECT_EQ(named(*w, u"isplata"_s).value(0), u"2800"_s);
    EXPECT_EQ(named(*w, u"pd"_s).value(0), u"200"_s);
    // This form writes the month in lower case after two spaces, unlike the monthly returns, and
    // the text is compared exactly.
    EXPECT_EQ(named(*w, u"Period"_s), QStringList{u"Za mesec  mart 2024. godine"_s});
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramOpj1Windows,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

}  // namespace BRENVIK_UNITY_ID
}  // namespace
