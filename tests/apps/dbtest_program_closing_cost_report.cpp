// "Izvestaj - troskovi vezani za naknadu" of the closing views through the
// real program in both editions: the popup command previews the current
// item's costs with advance, calculation and their difference; without an
// item it prints nothing.

#include "program_fixture.h"

#include "payroll/IzvZaradeF.h"
#include "payroll/ZaradeF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/PageTexts.h"

#include <QAction>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using payroll::TZaradeF;

// Closing items are written straight into the database, and the report is then started from the
// form's own action. SetUp stores one employee and the cost kinds, commits and logs in; addItem
// later adds an item with one cost line and returns its key. The test refreshes the form, makes
// that item current and triggers the action. ScriptedPrompter answers the modal preview, whose
// texts are read afterwards through LastLayoutPreview.
class ProgramClosingCostReport : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        y(u"insert into zaposleni (Status, Sifra, Ime, Prezime) values ('stalno zaposlen', 'Z1', 'Ana', 'Peric')"_s);
        // Items refer to their employee by this key in RecGla, so it is read back once the row
        // exists.
        ana = yearText(u"select Record from zaposleni where Sifra='Z1'"_s).toLongLong();
        y(u"insert into zaposleni (Status, Sifra, Naziv) values ('NaknadeKategorije', '02NK', 'Dnevnica'), "
          "('NaknadeKategorije', '05NK', 'Automobil'), ('NaknadeKategorije', '06NK', 'Dnevnica ino')"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    /// A closing item of Ana with one cost line: advance and spent.
    qint64 addItem(const QString& kind, const QString& code, int number, double advance, double spent)
    {
        y(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojObracuna, BrojDokumenta, "
          "Brojugovora, DatumIsplate, mesecObr, obr) values ("_s
          + QString::number(ana) + u", 'Z1', '"_s + kind + u"', "_s + QString::number(number) + u", 1, 'PN-"_s
          + QString::number(number) + u"', '2024-04-05', 4, 0)"_s);
        // The largest Record is taken as the new row's key, which holds while keys grow and
        // nothing else inserts in between.
        const qint64 key = yearText(u"select max(Record) from naknadestavke"_s).toLongLong();
        // Both quantities are 1, so the amounts are also the totals. QString::number keeps six
        // significant digits by default, so test amounts should stay within that.
        y(u"insert into naknadetroskovi (RecGla, SifraNaknade, Akont, KolicinaAkont, Iznos, KolicinaIznos) values ("_s
          + QString::number(key) + u", '"_s + code + u"', "_s + QString::number(advance) + u", 1, "_s
          + QString::number(spent) + u", 1)"_s);
        admin.commit();
        return key;
    }

    // Reads the latest preview, so it is meaningful only after the action has run.
    static QStringList named(const QString& name) { return testutil::namedTexts(payroll::LastLayoutPreview(), name); }

    qint64 ana = 0;
};

TEST_P(ProgramClosingCostReport, ThePopupCommandPreviewsTheCurrentItemsCosts)
{
    struct Case {
        QString menu, item, kind, code;
        double advance, spent;
        QString cost, difference;
    };
    // The difference is advance minus spent: 3000 - 2500 gives 500,00, 1000 - 1200 gives -200,00,
    // and equal amounts give 0,00 and not an empty text.
    const Case cases[] = {
        {u"Put"_s, u"Zatvaranjeakontacija21"_s, u"put"_s, u"02NK"_s, 3000, 2500, u"02NK Dnevnica"_s,
         u"500,00 din."_s},
        {u"Automobil"_s, u"Zatvaranjeakontacija5"_s, u"automobil"_s, u"05NK"_s, 1000, 1200, u"05NK Automobil"_s,
         u"-200,00 din."_s},
        {u"Devizne"_s, u"Zatvaranjeakontacija4"_s, u"devizne"_s, u"06NK"_s, 100, 100, u"06NK Dnevnica ino"_s,
         u"0,00 din."_s},
    };
    // Counts on across the cases, so the documents are PN-1, PN-2 and PN-3.
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        TZaradeF* form = choose<TZaradeF>(c.menu, c.item);
        ASSERT_NE(form, nullptr);
        auto* report = form->findChild<QAction*>(u"Izvestajtroskovivezanizanaknadu1"_s);
        ASSERT_NE(report, nullptr);
        EXPECT_TRUE(report->isEnabled());
        ui::ScriptedPrompter p;
        // No item of the employee: nothing to print.
        ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, ana));
        podaci->RefreshKeepPosition(*form->DoleS());
        // From the second case on Ana already has an item of another kind, so zero rows also means
        // that the form leaves other kinds out.
        ASSERT_EQ(form->DoleS()->recordCount(), 0);
        report->trigger();
        EXPECT_TRUE(p.prompts.empty());

        const qint64 key = addItem(c.kind, c.code, ++number, c.advance, c.spent);
        // The item was inserted behind the form's back, so the rows are read again before locate
        // can make it current.
        podaci->RefreshKeepPosition(*form->DoleS());
        ASSERT_TRUE(form->DoleS()->locate(u"Record"_s, key));
        // The modal answer must be scripted before the trigger, which opens the preview.
        p.expectModal(1);
        report->trigger();
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"TIzvZaradeF"_s);
        // Comparing with a one-element list also fails when the text is printed twice.
        EXPECT_EQ(named(u"naknada_displ"_s), QStringList{c.cost});
        EXPECT_EQ(named(u"Razlika"_s), QStringList{c.difference});
        EXPECT_EQ(named(u"Broj putnog naloga:"_s), QStringList{u"PN-"_s + QString::number(number)});
    }
}

// Runs the test once for each edition.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramClosingCostReport,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

}  // namespace BRENVIK_UNITY_ID
}  // namespace
