// The exchange-rate form against the server: its buttons drive the rates of
// the current kind and currency, its controls follow the rate list's state,
// and the picker returns one rate.

#include "codelists/CodeLists.h"
#include "codelists/KursListaF.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/CodeListWorld.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

namespace {

// The fixture seeds two currencies and two kinds of rate, then opens the rate list. A test shows
// the form with open(), chooses a currency and a kind with pick(), and works the buttons. Results
// are read twice: from the datasets and widgets, and by SQL through rateCount(), so a rate that
// shows on screen but was not stored is noticed.
class KursListaForm : public codelisttest::CodeListWorld {
protected:
    void SetUp() override
    {
        // addRow works through w, so the base set-up has to run before the rows are added.
        CodeListWorld::SetUp();
        // Only the names are set here. The tests count on codes given in the order of insertion:
        // Evro gets 001 and Dolar 002, and likewise Srednji 001 and Prodajni 002.
        for (const QString& naziv : {u"Evro"_s, u"Dolar"_s})
            addRow(u"MyValute"_s, naziv);
        for (const QString& naziv : {u"Srednji"_s, u"Prodajni"_s})
            addRow(u"MyVrsKurs"_s, naziv);
        codelists::OpenCodeList(**w, u"MyKursnaLista"_s);
    }

    void TearDown() override
    {
        // The form was built over the workstation's data, so it is destroyed before the base class
        // tears that down.
        form.reset();
        PodaciWorld::TearDown();
    }

    void addRow(const QString& list, const QString& naziv)
    {
        db::Dataset& ds = codelists::OpenCodeList(**w, list);
        ds.insert();
        ds.field(u"Naziv"_s).setValue(naziv);
        ds.post();
    }

    codelists::TKursListaF& open()
    {
        form = std::make_unique<codelists::TKursListaF>(**w);
        form->show();
        return *form;
    }

    db::Dataset& ds(const QString& name) { return *(*w)->dataset(name); }

    /// Selects the row of a code in a grid as a click would.
    static void pick(QTableView* grid, const QString& sifra)
    {
        // The cast is unchecked: pick() may be given only a grid whose model is a
        // ui::DatasetModel.
        auto* model = static_cast<ui::DatasetModel*>(grid->model());
        // The code column is found by its field name, so the order of the grid's columns does not
        // matter; -1 remains when the grid has no such column.
        int column = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->fieldOfColumn(c)->name() == u"Sifra"_s)
                column = c;
        // A fatal failure in a helper returns from the helper alone. The calling test runs on with
        // whatever row was current before.
        ASSERT_GE(column, 0);
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, column).data().toString() == sifra) {
                grid->setCurrentIndex(model->index(r, column));
                return;
            }
        FAIL() << "no row " << sifra.toStdString();
    }

    /// The enabled states that follow the rate list's state.
    static QString enabledStates(codelists::TKursListaF& f)
    {
        // One character per widget in the order of the list, so a mismatch tells which control is
        // wrong: "011111" would mean that BitBtn1 alone is disabled.
        QString s;
        for (QWidget* c : std::initializer_list<QWidget*>{f.BitBtn1, f.DBNavigator1, f.Panel3, f.DBGrid1,
                                                          f.DBGrid2, f.DBGrid3})
            s += c->isEnabled() ? u'1' : u'0';
        return s;
    }

    qint64 rateCount(const QString& where)
    {
        // The condition is pasted after "and". Passing "1", which is true for every row, therefore
        // counts all stored rates.
        return count(u"select count(*) from Kor1God2024.sifrarnicistalni where Sifrarnik='Kursna lista' and "_s
                     + where);
    }

    std::unique_ptr<codelists::TKursListaF> form;
};

TEST_F(KursListaForm, ComponentsAndCaptions)
{
    codelists::TKursListaF& f = open();
    const std::pair<const char*, QString> buttons[] = {
        {"BitBtn1", u"Novi"_s},     {"BitBtn2", u"Izmeni"_s},   {"BitBtn3", u"Prihvati"_s},
        {"BitBtn4", u"Obriši"_s},   {"BitBtn5", u"Odustani"_s}, {"BitBtn6", u"Povratak"_s},
        {"BitBtn8", u"Prenos"_s},
    };
    for (const auto& [name, caption] : buttons) {
        auto* b = f.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), caption);
    }
    // A widget in a hidden window counts as invisible too, so this check has meaning only because
    // open() has shown the form.
    EXPECT_FALSE(f.BitBtn8->isVisible());
    for (const char* name : {"DBGrid1", "DBGrid2", "DBGrid3", "Panel3", "DBNavigator1", "PageControl1",
                             "DBEdit1", "DBEdit2"})
        EXPECT_NE(f.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    ASSERT_EQ(f.PageControl1->count(), 2);
    EXPECT_EQ(f.PageControl1->tabText(0), u"Tabelarni prikaz"_s);
    EXPECT_EQ(f.PageControl1->tabText(1), u"Pojedinacni prikaz"_s);
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(f.DBGrid2->model()->rowCount(), 2);
}

TEST_F(KursListaForm, NewRateIsTypedPostedAndStoredForTheChosenKindAndCurrency)
{
    codelists::TKursListaF& f = open();
    pick(f.DBGrid1, u"002"_s); // Dolar
    pick(f.DBGrid2, u"001"_s); // Srednji
    // The new rate takes its currency from this dataset, so the test stops here if the click in
    // the grid did not move it.
    ASSERT_EQ(ds(u"MyValute"_s).field(u"Sifra"_s).asString(), u"002"_s);
    EXPECT_EQ(enabledStates(f), u"111111"_s);

    // "Novi" turns to the single-record page and starts an insert. The grids, the navigator and
    // the panel are disabled meanwhile, so the currency and kind cannot change under a half-typed
    // rate.
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(f.PageControl1->currentIndex(), 1);
    EXPECT_EQ(ds(u"MyKursnaLista"_s).state(), db::Dataset::State::Insert);
    EXPECT_EQ(enabledStates(f), u"000000"_s);

    // Closing with an unposted rate is refused.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.logic().captionsRed);

    f.DBEdit2->setFocus();
    // The amount is typed with a decimal comma; the query below looks for the stored number
    // 117.25.
    QTest::keyClicks(f.DBEdit2, u"117,25"_s);
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(ds(u"MyKursnaLista"_s).state(), db::Dataset::State::Browse);
    EXPECT_EQ(enabledStates(f), u"111111"_s);
    EXPECT_FALSE(f.logic().captionsRed);

    EXPECT_EQ(rateCount(u"SifraValute='002' and SifraKursa='001' and kurs=117.25"_s), 1);
    // The count without a condition rules out a second rate stored under other codes.
    EXPECT_EQ(rateCount(u"1"_s), 1);
    EXPECT_EQ(f.DBGrid3->model()->rowCount(), 1);

    // Another kind shows none of it; "Odustani" leaves nothing behind.
    pick(f.DBGrid2, u"002"_s);
    EXPECT_EQ(f.DBGrid3->model()->rowCount(), 0);
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QTest::keyClicks(f.DBEdit2, u"1"_s);
    QTest::mouseClick(f.BitBtn5, Qt::LeftButton);
    EXPECT_EQ(enabledStates(f), u"111111"_s);
    EXPECT_EQ(rateCount(u"1"_s), 1);
    EXPECT_TRUE(f.close());
}

TEST_F(KursListaForm, DeleteAsksAndRefusesOnAnEmptyList)
{
    codelists::TKursListaF& f = open();
    pick(f.DBGrid1, u"001"_s);
    pick(f.DBGrid2, u"001"_s);
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
        // The prompter lives in its own block, so its list holds the message of this one click.
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, u"greska (kod: 2011)"_s);
        EXPECT_EQ(p.problems(), "");
    }
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QTest::keyClicks(f.DBEdit2, u"99,5"_s);
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    // Without a stored rate the loop below would meet the empty-list message instead of the
    // question.
    ASSERT_EQ(rateCount(u"1"_s), 1);

    // "No" has to come first: it leaves the rate in place for "Yes" to delete. In the other order
    // the second pass would find an empty list.
    for (const ui::Button answer : {ui::Button::No, ui::Button::Yes}) {
        ui::ScriptedPrompter p;
        p.expectMessage(answer);
        QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, u"Upozorenje (kod: 1011)"_s);
        EXPECT_EQ(rateCount(u"1"_s), answer == ui::Button::Yes ? 0 : 1);
    }
}

TEST_F(KursListaForm, PickerReturnsTheRateAndCurrencyOnDoubleClick)
{
    codelists::TKursListaF& f = open();
    pick(f.DBGrid1, u"002"_s);
    pick(f.DBGrid2, u"001"_s);
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QTest::keyClicks(f.DBEdit2, u"108,5"_s);
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);

    // Not a picker: a double click edits the rate.
    f.PageControl1->setCurrentIndex(0);
    // The form's logic keeps a page number of its own beside the tab's index, so both are set back
    // to the table page.
    f.logic().page = 0;
    // The signal is emitted directly for the first row, which needs no mouse position inside the
    // grid.
    Q_EMIT f.DBGrid3->doubleClicked(f.DBGrid3->model()->index(0, 0));
    EXPECT_EQ(ds(u"MyKursnaLista"_s).state(), db::Dataset::State::Edit);
    EXPECT_EQ(f.PageControl1->currentIndex(), 1);
    // The edit is cancelled so that the list is out of its edit state before the form becomes a
    // picker.
    QTest::mouseClick(f.BitBtn5, Qt::LeftButton);

    // The transfer mode shows "Prenos" and changes what a double click does: it now accepts the
    // dialog instead of opening the rate for editing.
    f.setTransferMode(codelists::kRateIntoCompensation);
    EXPECT_TRUE(f.BitBtn8->isVisible());
    Q_EMIT f.DBGrid3->doubleClicked(f.DBGrid3->model()->index(0, 0));
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Currency 002 and kind 001 were picked with different codes, so this also shows that the key
    // is the currency's and not the kind's.
    EXPECT_EQ(f.ChosenKey(), u"002"_s);
    EXPECT_DOUBLE_EQ(f.ChosenAmount1(), 108.5);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
