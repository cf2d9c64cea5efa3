// The constants window and the copy of a month's compensation constants
// against the server.

#include "codelists/KonstanteF.h"

#include "codelists/CodeLists.h"
#include "edition/EditionPolicy.h"
#include "shell/GlavnaF.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/CodeListWorld.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using codelists::ConstantsMode;

namespace {

// The fixture covers both ways to a month's constants: the copy called directly and the window
// with its buttons. Rows are put in and read back by SQL through addMonth() and months(), so the
// checks see what was stored and not what a dataset still holds.
class MonthlyConstants : public codelisttest::CodeListWorld {
protected:
    void TearDown() override
    {
        // The window works on the workstation's datasets, so it is destroyed before the base class
        // removes them.
        form.reset();
        PodaciWorld::TearDown();
    }

    /// A month's compensation row with a few of its columns.
    void addMonth(int month, const QString& konto6, const QString& naziv)
    {
        // Only the month, Konto6 and Naziv vary; the other columns are the same for all months.
        // Konto6 therefore tells which month a copied row came from.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, Mesec, Konto6, StipendijePD, "
                   "curKRDod, strOVPPrevoz, Naziv, Konto4) values ('Konstante', 'naknade', "_s
                   + QString::number(month) + u", '"_s + konto6 + u"', 10, 2.5, 'OVP', '"_s + naziv
                   + u"', '4111')"_s);
    }

    /// The months' rows as "Mesec|Konto6|StipendijePD|curKRDod|strOVPPrevoz|Naziv|Konto4", by month.
    QStringList months()
    {
        QStringList out;
        // A NULL Naziv is read as "-", so a column that was not copied differs from one that holds
        // an empty text. Sorting by Record within the month would also show a second row of the
        // same month.
        const db::ResultSet rs = admin.query(
            u"select Mesec, Konto6, StipendijePD, curKRDod, strOVPPrevoz, ifnull(Naziv, '-'), Konto4 "
            "from Kor1God2024.sifrarnici where Sifrarnik='Konstante' and konstante='naknade' order by Mesec, Record"_s);
        for (const auto& r : rs.rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            out << cells.join(u'|');
        }
        return out;
    }

    codelists::TKonstanteF& open(ConstantsMode mode)
    {
        // The new window is built before the former one is destroyed, so references from an
        // earlier call are invalid once this one returns.
        form = std::make_unique<codelists::TKonstanteF>(**w);
        form->Configure(mode);
        form->show();
        return *form;
    }

    std::unique_ptr<codelists::TKonstanteF> form;
};

TEST_F(MonthlyConstants, CopyOfTheMonthBefore)
{
    // The copy is called without a window here, so the constants' datasets are prepared first.
    codelists::EnsureConstantsDatasets(**w);
    addMonth(2, u"4221"_s, u"februar"_s);
    addMonth(3, u"4333"_s, u"mart"_s);
    const QStringList before = months();

    // January: there is no month before it; nothing changes.
    {
        ui::ScriptedPrompter prompter;
        prompter.expectMessage();
        EXPECT_FALSE(codelists::CopyPreviousMonth(**w, 1));
        EXPECT_EQ(prompter.problems(), "");
        ASSERT_EQ(prompter.prompts.size(), 1u);
        EXPECT_EQ(prompter.prompts[0].text, u"Ne postoji prethodni mesec u ovoj godini.\r\nOperacija otkazana."_s);
        EXPECT_EQ(months(), before);
    }
    // A month before without a row leaves the chosen month as it is.
    {
        ui::ScriptedPrompter prompter;
        prompter.expectMessage();
        // The chosen month is February and January has no row. The copy refuses before it touches
        // February, which would otherwise be lost with nothing to replace it.
        EXPECT_FALSE(codelists::CopyPreviousMonth(**w, 2));
        EXPECT_EQ(prompter.problems(), "");
        EXPECT_EQ(months(), before);
    }
    // March is replaced by a copy of February: the copied columns only.
    {
        ui::ScriptedPrompter prompter;
        EXPECT_TRUE(codelists::CopyPreviousMonth(**w, 3));
        EXPECT_EQ(prompter.problems(), "");
        // March's own 4333 gives way to February's 4221. Its name "mart" is gone as well, though
        // Naziv is not among the copied columns: nothing of the old row stays behind.
        EXPECT_EQ(months(), (QStringList{u"2|4221|10|2.5|OVP|februar|4111"_s, u"3|4221|10|2.5|OVP|-|4111"_s}));
    }
    // A month without a row of its own gets one.
    {
        ui::ScriptedPrompter prompter;
        // The source is March, itself a copy made above, so April ends up with February's values
        // too.
        EXPECT_TRUE(codelists::CopyPreviousMonth(**w, 4));
        EXPECT_EQ(months().size(), 3);
        EXPECT_EQ(months().last(), u"4|4221|10|2.5|OVP|-|4111"_s);
    }
}

TEST_F(MonthlyConstants, CompensationWindowShowsAndSavesTheChosenMonth)
{
    addMonth(1, u"4111"_s, u"januar"_s);
    ui::ScriptedPrompter prompter;
    auto& f = open(ConstantsMode::Compensations);
    EXPECT_TRUE(f.Panel2->isVisible());
    EXPECT_TRUE(f.Panel3->isVisible());
    EXPECT_EQ(f.Notebook1->currentWidget()->objectName(), u"2"_s);

    // Choosing a month takes two steps in these tests: the index is set and the change handler is
    // called by hand. Indexes count from zero, so 0 is January and 4 is month 5.
    f.ComboBox1->setCurrentIndex(0);
    f.ComboBox1Change();
    ASSERT_NE(f.edit(u"Konto6"_s), nullptr);
    EXPECT_EQ(f.edit(u"Konto6"_s)->text(), u"4111"_s);

    // A month without a row shows an empty page; typing creates its row.
    f.ComboBox1->setCurrentIndex(4);
    f.ComboBox1Change();
    ui::DbLineEdit* konto6 = f.edit(u"Konto6"_s);
    EXPECT_EQ(konto6->text(), QString());
    konto6->setFocus();
    // The account is added while the window is already open, so its name has to be found for a row
    // newer than the window.
    admin.exec(u"insert into Kor1God2024.konta (konto, naziv) values ('4555', 'Dnevnice')"_s);
    QTest::keyClicks(konto6, u"4555"_s);
    // The first key typed on the empty page has started a new row; nothing is stored until it is
    // saved.
    EXPECT_EQ(f.UniverSource()->state(), db::Dataset::State::Insert);
    EXPECT_EQ(f.lookupLabel(u"Konto6"_s)->text(), u"Dnevnice"_s) << "the name follows the typed account";

    // Closing with the change unsaved is refused, both buttons red.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.buttonsRed());
    // Saving clears the red of the buttons along with the pending change. The stored row has month
    // 5, and the amount nobody typed is 0.
    f.BitBtn7->click();
    EXPECT_FALSE(f.buttonsRed());
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.sifrarnici where konstante='naknade' and Mesec=5 "
                    "and Konto6='4555' and StipendijePD=0 and Sifrarnik='Konstante'"_s),
              1);

    // A row typed for one month and left by choosing another is saved
    // with the month it was typed for.
    f.ComboBox1->setCurrentIndex(7);
    f.ComboBox1Change();
    konto6 = f.edit(u"Konto6"_s);
    konto6->setFocus();
    QTest::keyClicks(konto6, u"4888"_s);
    // The handler has to save the pending row before it moves to the chosen month. Done the other
    // way round, 4888 would be stored under month 5 instead of month 8.
    f.ComboBox1->setCurrentIndex(4);
    f.ComboBox1Change();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.sifrarnici where konstante='naknade' and Mesec=8 "
                    "and Konto6='4888'"_s),
              1);
    EXPECT_EQ(konto6->text(), u"4555"_s);

    // "Odustani" drops a change; the window closes then.
    konto6->setFocus();
    // The digit changes the text of a stored row, so cancelling has to bring back 4555 and not an
    // empty field.
    QTest::keyClicks(konto6, u"9"_s);
    f.BitBtn9->click();
    EXPECT_EQ(konto6->text(), u"4555"_s);
    EXPECT_TRUE(f.close());
}

TEST_F(MonthlyConstants, CopyButtonShowsTheCopiedRow)
{
    addMonth(6, u"4666"_s, u"jun"_s);
    ui::ScriptedPrompter prompter;
    auto& f = open(ConstantsMode::Compensations);
    // Index 6 is July, which has no row, while June before it has one to copy.
    f.ComboBox1->setCurrentIndex(6);
    f.ComboBox1Change();
    EXPECT_EQ(f.edit(u"Konto6"_s)->text(), QString());
    f.BitBtn1->click();
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(f.edit(u"Konto6"_s)->text(), u"4666"_s);
    // The window now stands on the new row, which carries the chosen month 7 and not the 6 of its
    // source.
    EXPECT_EQ(f.UniverSource()->field(u"Mesec"_s).asInteger(), 7);

    // The change handler is left out on purpose of this step: the button goes by the month shown
    // in the box, and for January it refuses.
    f.ComboBox1->setCurrentIndex(0);
    prompter.expectMessage();
    f.BitBtn1->click();
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(prompter.prompts.back().text, u"Ne postoji prethodni mesec u ovoj godini.\r\nOperacija otkazana."_s);
}

TEST_F(MonthlyConstants, ModesChooseTheirPageRowAndPanels)
{
    // Racun1 and Racun9 hold the same code 0007 but are shown differently in the cases below: one
    // by the account number 840-1-11, the other by the name Poreska uprava.
    admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, AutoriPD, StipendijePD, blnMV, Racun1, "
               "Racun9, Konto1) values ('Konstante', 'autor', 10, 12, 0, '0007', '0007', '4231')"_s);
    admin.exec(u"insert into Kor1God2024.devplate_konst (strVrsta, dblNetoCenaRada, strNBS_Sifra, strKonto1) "
               "values ('DevZarKonst', 321.5, '908', '1211')"_s);
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, ZiroRacun) values "
               "('primaoc', '0007', 'Poreska uprava', '840-1-11'), ('Banke', '908', 'Narodna banka', '908-1-1')"_s);
    admin.exec(u"insert into Kor1God2024.konta (konto, naziv) values ('4231', 'Usluge'), ('1211', 'Blagajna')"_s);
    // Code 003X3 is stored twice and its neighbours once, so a record count of 2 further down can
    // come from that template's rows alone.
    for (const char* code : {"001X3", "003X3", "003X3", "004X3"})
        admin.exec(u"insert into Kor1God2024.knjizenja (SifVrsteKnji, KontoDug, KontoPotr) values ('"_s
                   + QString::fromLatin1(code) + u"', '4631', '2371')"_s);
    (*w).session.ContractKind = u"delo"_s;

    struct Case {
        ConstantsMode mode;
        QString page, column, value, heading;
        std::vector<std::pair<QString, QString>> names; // column, the text beside it
    };
    const QString heading = u"Konstante neophodne za obračun ličnih dohodaka i poreza na dohodak građana:"_s;
    // Konto2 is left unset in the stored row. Its label must still exist but show nothing.
    const Case cases[] = {
        {ConstantsMode::Contracts, u"0"_s, u"AutoriPD"_s, u"10"_s, heading, {{u"Racun1"_s, u"840-1-11"_s}}},
        {ConstantsMode::Scholarships, u"1"_s, u"StipendijePD"_s, u"12"_s, heading,
         {{u"Racun9"_s, u"Poreska uprava"_s}, {u"Konto1"_s, u"Usluge"_s}, {u"Konto2"_s, QString()}}},
        {ConstantsMode::ForeignPay, u"DevZarKonstOpste"_s, u"dblNetoCenaRada"_s, u"321,50"_s,
         u"Konstante potrebne za obračun deviznih zarada"_s,
         {{u"strNBS_Sifra"_s, u"Narodna banka  908-1-1"_s}, {u"strKonto1"_s, u"Blagajna"_s}}},
    };
    ui::ScriptedPrompter prompter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        // The window is replaced in every pass, so no mode inherits the page or panels of the one
        // before.
        auto& f = open(c.mode);
        EXPECT_EQ(f.windowTitle(), codelists::ConstantsCaption(c.mode));
        EXPECT_EQ(f.Notebook1->currentWidget()->objectName(), c.page);
        // These two panels were visible for the compensations; the modes tried here have to hide
        // them.
        EXPECT_FALSE(f.Panel2->isVisible());
        EXPECT_FALSE(f.Panel3->isVisible());
        ASSERT_NE(f.edit(c.column), nullptr);
        EXPECT_EQ(f.edit(c.column)->text(), c.value);
        EXPECT_EQ(f.Label1->text(), c.heading);
        // Constants rows are not deleted from this window: "Obriši" is not offered.
        EXPECT_FALSE(f.BitBtn8->isEnabled());
        for (const auto& [column, name] : c.names) {
            ASSERT_NE(f.lookupLabel(column), nullptr) << column.toStdString();
            EXPECT_EQ(f.lookupLabel(column)->text(), name) << column.toStdString();
        }
    }
    EXPECT_EQ(prompter.problems(), "");

    // The contract kind "delo": its scheme title and its template's rows.
    auto& f = open(ConstantsMode::Contracts);
    EXPECT_EQ(f.SchemeTitle->text(), u"Shema knjizenja - ug. o delu"_s);
    EXPECT_EQ((*w)->dataset(u"Knjizenja"_s)->recordCount(), 2);

    // Leaving a changed account of the scheme saves its row.
    auto* debit = f.findChild<ui::DbLineEdit*>(u"Frame211DBEdit18"_s);
    ASSERT_NE(debit, nullptr);
    debit->setFocus();
    // Selecting the old account first makes the typed one replace it; otherwise the digits would
    // be added to 4631.
    debit->selectAll();
    QTest::keyClicks(debit, u"4632"_s);
    // Focus does not really leave the field in the test, so the signal that saves the row is
    // emitted by hand.
    Q_EMIT debit->editingFinished();
    // Two rows share the code 003X3, so a count of exactly one shows that the change reached a
    // single row.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.knjizenja where SifVrsteKnji='003X3' and KontoDug='4632'"_s),
              1);
    EXPECT_EQ(prompter.problems(), "");

    // "Mere Vlade RS" shows and hides its fields; the values stay.
    EXPECT_FALSE(f.MereVladeFields->isVisible());
    f.MereVlade->click();
    EXPECT_TRUE(f.MereVladeFields->isVisible());
    f.MereVlade->click();
    EXPECT_FALSE(f.MereVladeFields->isVisible());
}

// Windows are kept by their caption: asking twice for one mode gives the same window, another mode
// gives a second. Closing goes through the main window, which must respect a window's refusal.
TEST_F(MonthlyConstants, OneWindowPerCaptionThatRefusesToCloseWithUnsavedChanges)
{
    edition::Policy policy(core::Edition::ProgramBudget);
    shell::TGlavnaF window(policy, (*w).session, *settings);
    window.setPodaci(w->podaci.get());
    ui::ScriptedPrompter prompter;

    codelists::TKonstanteF* first = codelists::OpenConstantsWindow(**w, window, ConstantsMode::Compensations);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(codelists::OpenConstantsWindow(**w, window, ConstantsMode::Compensations), first);
    ASSERT_NE(codelists::OpenConstantsWindow(**w, window, ConstantsMode::Scholarships), nullptr);
    EXPECT_EQ(window.childCaptions().size(), 2);
    EXPECT_TRUE(window.childCaptions().contains(u"Konstante za naknade troskova"_s));

    // Typing into the compensation window, then closing its frame: refused.
    codelists::TKonstanteF* f = codelists::OpenConstantsWindow(**w, window, ConstantsMode::Compensations);
    ui::DbLineEdit* konto1 = f->edit(u"Konto1"_s);
    ASSERT_NE(konto1, nullptr);
    konto1->setFocus();
    QTest::keyClicks(konto1, u"4123"_s);
    // The refusal is read from its effects: both windows are still listed and the buttons have
    // turned red.
    window.CloseMdiChild(u"Konstante za naknade troskova"_s);
    EXPECT_EQ(window.childCaptions().size(), 2);
    EXPECT_TRUE(f->buttonsRed());
    // Cancelling removes the unsaved change, the one thing that held the window open.
    f->BitBtn9->click();
    window.CloseMdiChild(u"Konstante za naknade troskova"_s);
    // Deferred deletions wait for the event loop, which does not run here, so they are carried out
    // now before the captions are read. After this, first and f must not be used.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.childCaptions(), QStringList{u"Konstante potrebne za obracun stipendija"_s});
    EXPECT_EQ(prompter.problems(), "");
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
