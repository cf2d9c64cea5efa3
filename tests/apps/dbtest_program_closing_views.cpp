// The advance-closing views through the real program, in both editions:
// the "Zatvaranje akontacija" item of each compensation menu opens the
// payroll form in its kind's view (its items only, its pages, buttons and
// search), the item grid marks what is calculated, "Obračunaj" calculates a
// private-car item once, a calculated item's costs open view-only, Ctrl+Del
// deletes nothing and the search lists the employees it finds. In the
// standard edition an item without advance is committed by category, a
// per-diem payment stops on a line needing more than is left, and the
// "Zatvaranje akontacija staro" items open the older view, which requests a
// whole calculation's closing once, the per diems' exchange differences
// with it.

#include "program_fixture.h"

#include "codelists/KonstanteF.h"
#include "compensations/TroskoviF.h"
#include "payroll/ZaradeF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DatasetModel.h"
#include "schema/RowRefusals.h"
#include "testutil/YearTablesEmptied.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using payroll::TZaradeF;

// The shared world of the closing-view tests. Its set-up writes employees, a category and monthly
// constants straight into the year's tables and logs in. A test then adds items for employee Z1,
// optionally adds budget and recipient rows, opens a view from its menu, and checks both the
// widgets and the tables. Rows written this way bypass the form's datasets, so an open view must
// be refreshed before it can find them.
class ProgramClosingViews : public programtest::ProgramWorld {
protected:
    // Seeds the tables first and logs in last, so the program starts with its employees, category
    // and constants in place.
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so its failure has
        // to be checked here. Otherwise the inserts below would run against a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        // Two of the three surnames begin with "Pe" and one first name begins with "Bo", which the
        // search test counts on. Another employee with the status 'stalno zaposlen' would change
        // that test's counts and the one made after Ctrl+Del.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Ime, Prezime) values "
                   "('stalno zaposlen', 'Z1', 'Ana', 'Peric'), ('stalno zaposlen', 'Z2', 'Bora', 'Boric'), "
                   "('stalno zaposlen', 'Z3', 'Cana', 'Petrovic')"_s);
        // The generated key is read back because items refer to the employee through RecGla, not
        // through Sifra.
        ana = admin.scalar(u"select Record from Kor1God2024.zaposleni where Sifra='Z1'"_s).toLongLong();
        // The private car's category. Its m1 of 5000 agrees with the untaxed part the car test
        // expects out of 9000. Konto1 stays unset here and is filled in by budgetLine.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, Kategorija, "
                   "prekidac, m1) values ('NaknadeKategorije', '05NK', 5, 'NK', 'Automobil', 'automobil', 1, 5000)"_s);
        // Every month gets its own row, because a calculation uses the constants of the month
        // chosen in the cost dialog, which need not be the item's April. The three hour rules meet
        // without a gap at 8 and 12, so each trip length falls under exactly one of them.
        for (int month = 1; month <= 12; ++month)
            admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Mesec, StipendijePD, Konto3, konto7, "
                       "konto8) values ('Konstante', 'naknade', "_s
                       + QString::number(month) + u", 20, 'd<8', '8<=d<12', 'd>=12')"_s);
        // Committed before the login, so that the rows are visible to other connections as well.
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    // Adds one April item for Z1 and returns its key. The number serves as both calculation and
    // document number, so a test that adds several items gives each its own. The obr argument is
    // pasted as bare SQL, which is how a caller can pass NULL. The km argument lands in Kolicina
    // whatever the kind, so trips use it for a plain quantity.
    qint64 addItem(const QString& kind, int number, const QString& obr, double km = 0)
    {
        admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojObracuna, "
                   "BrojDokumenta, Brojugovora, Konto, PEK, IzF, PIF, SP, DatumIsplate, mesec, mesecObr, Kolicina, "
                   "obr, KontoPlac) values ("_s
                   + QString::number(ana) + u", 'Z1', '"_s + kind + u"', "_s + QString::number(number) + u", "_s
                   + QString::number(number) + u", '1', '422111', '', '01', '', '', '2024-04-05', 4, 4, "_s
                   + QString::number(km) + u", "_s + obr + u", '121')"_s);
        // The generated key is fetched directly after the insert, before another statement can
        // come between.
        const qint64 key = static_cast<qint64>(admin.lastInsertId());
        admin.commit();
        return key;
    }

    // Callers check the result for null. Choosing an item again gives back the same form, even
    // when the choice switches it between the older view and the item view.
    TZaradeF* open(const QString& menu, const QString& item) { return choose<TZaradeF>(menu, item); }

    /// The closing view of menu item `item` opened on Ana's item `key`;
    /// null (with the failure said) when it is not there.
    TZaradeF* openOnItem(const QString& menu, const QString& item, qint64 key)
    {
        // The order matters: the employee is located first, then the items are reread, and only
        // then is the item located. The item may have been inserted after the dataset was loaded,
        // so without the reread the second locate could miss it.
        TZaradeF* form = open(menu, item);
        if (!form || !form->GoreS()->locate(u"Record"_s, ana)) {
            // A fatal assertion cannot be used in a function that returns a value, so the failure
            // is recorded and null is returned. The caller must assert on the result before using
            // it.
            ADD_FAILURE() << "no view of " << item.toStdString() << " on Ana";
            return nullptr;
        }
        podaci->RefreshKeepPosition(*form->DoleS());
        if (!form->DoleS()->locate(u"Record"_s, key)) {
            ADD_FAILURE() << "no item " << key;
            return nullptr;
        }
        return form;
    }

    /// The income tax's recipient (with its account) in every month's
    /// constants, and Ana's municipality.
    void taxRecipient()
    {
        // There is no month condition, so all twelve rows change. Racun1 holds the Sifra of the
        // recipient inserted next. An empty Racun1 makes the calculation refuse, as the test of
        // the chosen month's constants shows.
        y(u"update sifrarnici set Racun1='PR01' where Konstante='naknade'"_s);
        y(u"insert into zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, Kategorija, prekidac, m1, Konto1, "
          "ZiroRacun) values ('primaoc', 'PR01', 1, '', 'Poreska uprava', '', 0, NULL, '', '840-1-11')"_s);
        y(u"update zaposleni set SifraOpstine='070' where Sifra='Z1'"_s);
    }

    /// The items' budget line 422111 with its quotas; the private car's
    /// category posts its costs to it.
    void budgetLine()
    {
        y(u"insert into konta (Konto, Naziv, SaPO) values ('422111', 'Troskovi', 1)"_s);
        // Builds the 24 column names m1, m1TK to m12, m12TK. The insert below repeats its value 24
        // times after the five fixed ones, so the two counts must change together.
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << u"m%1"_s.arg(m) << u"m%1TK"_s.arg(m);
        // The quota is entered for 422, the first three digits of the items' account 422111. Each
        // of the 24 columns gets 1,000,000, far above the sums the tests spend.
        y(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, "_s + months.join(u", "_s)
          + u") values ('422', '', '', '', ''"_s + QString(u", 1e6"_s).repeated(24) + u")"_s);
        // Gives the car category the account that set-up left out. The row must already exist,
        // since an update of no rows would pass silently.
        y(u"update zaposleni set Konto1='422111' where Sifra='05NK'"_s);
    }

    /// What a business trip's closing needs besides the budget line and the
    /// tax recipient: the per diems' account in every month's constants, and
    /// the trip's categories with their accounts.
    void tripSettings()
    {
        // Both helpers insert rows with fixed codes, so a test calls this or the two helpers, not
        // both.
        budgetLine();
        taxRecipient();
        y(u"update sifrarnici set Konto2='422111' where Konstante='naknade'"_s);
        y(u"insert into zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, Kategorija, prekidac, m1, Konto1) values "
          "('NaknadeKategorije', '02NK', 2, 'NK', 'Dnevnica', 'sl. put u zemlji', 1, 100000, '422111'), "
          "('NaknadeKategorije', '03NK', 3, 'NK', 'Smestaj', 'sl. put u zemlji', 1, 100000, '422111'), "
          "('NaknadeKategorije', '04NK', 4, 'NK', 'Prevoz', 'sl. put u zemlji', 1, 100000, '422111')"_s);
    }

    // Goes by index and so includes hidden tabs. It proves the titles and their order but not what
    // the user sees, which other tests check with isTabVisible.
    static QStringList tabs(const TZaradeF& f)
    {
        QStringList out;
        for (int i = 0; i < f.PageControl1->count(); ++i)
            out << f.PageControl1->tabText(i);
        return out;
    }

    // Keeps order and repeats, so a list that is filled twice by a second opening fails the
    // comparison.
    static QStringList choices(const QComboBox& c)
    {
        QStringList out;
        for (int i = 0; i < c.count(); ++i)
            out << c.itemText(i);
        return out;
    }

    /// What the mark cell of column `field` in row `row` shows: "tick"
    /// (green), "cross" (red) or the text of a plain cell.
    static QString markOf(TZaradeF& f, int row, const QString& field)
    {
        // Reads the mark from painted pixels, because a mark drawn by the grid need not appear in
        // the cell's text. The form must therefore be shown and large enough for the row to be
        // painted.
        auto* model = qobject_cast<ui::DatasetModel*>(f.DBGrid2->model());
        int column = -1;
        // Field names are compared without regard to case. A missing model leaves the column at -1
        // just as an unknown field does, and both come back as "no column" instead of crashing.
        for (int c = 0; model && c < model->columnCount(); ++c)
            if (const db::Field* named = model->fieldOfColumn(c);
                named && named->name().compare(field, Qt::CaseInsensitive) == 0)
                column = c;
        if (column < 0)
            return u"no column"_s;
        // The one column shown, at the left.
        for (int c = 0; c < model->columnCount(); ++c)
            f.DBGrid2->setColumnHidden(c, c != column);
        // With every other column hidden, the fixed width keeps the cell inside the viewport. Each
        // call sets the hidden state of all columns anew, so calls for different fields can follow
        // one another.
        f.DBGrid2->setColumnWidth(column, 40);
        f.DBGrid2->scrollTo(model->index(row, column));
        // Lets the pending layout, scroll and paint work finish before the cell's position is
        // measured and its picture taken.
        QApplication::processEvents();
        // The rectangle is in viewport coordinates, which is why the viewport is grabbed below and
        // not the whole grid with its headers.
        const QRect cell(f.DBGrid2->columnViewportPosition(column), f.DBGrid2->rowViewportPosition(row),
                         f.DBGrid2->columnWidth(column), f.DBGrid2->rowHeight(row));
        const QImage image = f.DBGrid2->viewport()->grab().toImage().copy(cell);
        // A pixel counts only when one channel is strong and the other two are weak: (0, 128, 0)
        // is green, (255, 0, 0) is red, and black text or a white ground is neither.
        int green = 0, red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.green() > 100 && c.red() < 80 && c.blue() < 80)
                    ++green;
                if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                    ++red;
            }
        // More than three pixels of one colour and none of the other are needed, so a stray pixel
        // is no mark. A cell holding both colours is reported by its text.
        if (green > 3 && red == 0)
            return u"tick"_s;
        if (red > 3 && green == 0)
            return u"cross"_s;
        return model->index(row, column).data().toString();
    }

    // The Record of employee Z1, filled by set-up. The tests use it as the items' RecGla and to
    // locate the employee in the upper dataset.
    qint64 ana = 0;
};

TEST_P(ProgramClosingViews, EachItemOpensItsKindsViewWithItsItemsPagesButtonsAndSearch)
{
    // One item of each kind for the same employee. A view that did not filter by kind would show
    // three items where one is expected.
    addItem(u"put"_s, 1, u"0"_s);
    addItem(u"automobil"_s, 2, u"0"_s);
    addItem(u"devizne"_s, 3, u"0"_s);
    struct Case {
        QString menu, item, caption, kind;
        bool opjDate;
    };
    const Case cases[] = {
        {u"Put"_s, u"Zatvaranjeakontacija21"_s, u"Zatvaranje akontacija (sluzbeni put)"_s, u"put"_s, true},
        {u"Automobil"_s, u"Zatvaranjeakontacija5"_s, u"Zatvaranje akontacija (priv. automobil u sl.svrhe)"_s,
         u"automobil"_s, false},
        {u"Devizne"_s, u"Zatvaranjeakontacija4"_s, u"Zatvaranje akontacija (devizne dnevnice)"_s, u"devizne"_s, true},
    };
    // The three views share the named datasets, so the filter and the count are checked after each
    // opening. A filter left over from the previous kind would show up here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        ASSERT_NE(item(c.item), nullptr);
        EXPECT_TRUE(item(c.item)->isEnabled()) << "not on the list of what is not built";
        TZaradeF* form = open(c.menu, c.item);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), c.caption);
        // Opened twice: one window, the search choices not doubled.
        EXPECT_EQ(open(c.menu, c.item), form);
        // An exact list in order, so choices appended again by the second opening would fail.
        EXPECT_EQ(choices(*form->comboFilter), (QStringList{u"Sifra"_s, u"Ime"_s, u"Prezime"_s}));
        EXPECT_EQ(form->comboFilter->currentText(), u"Prezime"_s);
        EXPECT_FALSE(form->Panel7->isHidden());
        EXPECT_EQ(form->GoreS(), podaci->dataset(u"Zap"_s));
        ASSERT_EQ(form->DoleS(), podaci->dataset(u"NaknTrZatv"_s));
        EXPECT_EQ(form->DoleS()->filter(), u"vrstaNaknade='"_s + c.kind + u"'"_s);
        EXPECT_EQ(form->DoleS()->recordCount(), 1) << "its own kind's item only";
        EXPECT_EQ(form->DoleS()->field(u"vrstaNaknade"_s).asString(), c.kind);
        EXPECT_EQ(tabs(*form), (QStringList{u"Iznosi naknade"_s, u"Zahtevi"_s, u"Knjiženje obračuna"_s,
                                            u"Knjiženje plaćanja"_s}));
        EXPECT_EQ((QStringList{form->BitBtn1->text(), form->BitBtn2->text(), form->buttonNovi->text(),
                               form->buttonObrisi->text()}),
                  (QStringList{u"Obračunaj"_s, u"Briši obračun"_s, u"Plaćanje"_s, u"Briši plaćanje"_s}));
        for (QWidget* w : {form->BitBtn2, form->buttonNovi, form->buttonObrisi})
            EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
        EXPECT_TRUE(form->Panel2->isHidden());
        EXPECT_TRUE(form->BitBtn3->isHidden());
        for (QWidget* w : {static_cast<QWidget*>(form->Frame71BitBtn5), static_cast<QWidget*>(form->Frame71BitBtn6),
                           static_cast<QWidget*>(form->Frame71BitBtn7), static_cast<QWidget*>(form->BitBtn7)})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        // Changing the OPJ date is offered for business trips and foreign per diems but not for
        // the private car.
        EXPECT_EQ(form->PromenidatumOPJ1->isVisible(), c.opjDate);
        // Shown again: the program's watch over what is not built sees it.
        window->show();
        // The main window has to be visible first, since a child of a hidden window gets no show
        // event. Hiding and showing the form then delivers a fresh one, after which the report
        // action must still be enabled.
        form->hide();
        form->show();
        auto* report = form->findChild<QAction*>(u"Izvestajtroskovivezanizanaknadu1"_s);
        ASSERT_NE(report, nullptr);
        EXPECT_TRUE(report->isEnabled()) << "the cost report is offered";
    }
}

TEST_P(ProgramClosingViews, TheItemGridMarksCalculatedItemsAndCtrlDelDeletesNothing)
{
    // The four values show that the mark means exactly 1: zero, NULL and even 2 must all be drawn
    // as crosses. NULL works because addItem pastes the value unquoted.
    for (const auto& [number, obr] : {std::pair{1, "1"}, std::pair{2, "0"}, std::pair{3, "NULL"}, std::pair{4, "2"}})
        addItem(u"automobil"_s, number, QString::fromLatin1(obr));
    TZaradeF* form = open(u"Automobil"_s, u"Zatvaranjeakontacija5"_s);
    ASSERT_NE(form, nullptr);
    // markOf reads painted pixels, so the form is made large enough for all four rows and shown
    // before any mark is read.
    form->resize(1200, 800);
    form->show();
    ASSERT_EQ(form->DoleS()->recordCount(), 4);
    QStringList marks;
    for (int row = 0; row < 4; ++row)
        marks << markOf(*form, row, u"obr"_s);
    // The comparison goes by row, so it also relies on the grid listing the items in the order
    // they were added.
    EXPECT_EQ(marks, (QStringList{u"tick"_s, u"cross"_s, u"cross"_s, u"cross"_s}));
    EXPECT_EQ(markOf(*form, 0, u"RecFinObrPl"_s), u"cross"_s);

    // The key goes to the grid that has the focus. Items and employees are both counted
    // afterwards, so a deletion from either dataset would be noticed.
    form->DBGrid2->setFocus();
    QTest::keyClick(form->DBGrid2, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.naknadestavke"_s), 4);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='stalno zaposlen'"_s), 3);
}

TEST_P(ProgramClosingViews, APrivateCarItemIsCalculatedOnceAndItsCostsThenOnlyShown)
{
    budgetLine();
    taxRecipient();
    // Both items have 300 kilometres, but only the second gets a cost row. The first shows that
    // the kilometres on the item alone are not enough to calculate it.
    const qint64 empty = addItem(u"automobil"_s, 1, u"0"_s, 300);
    const qint64 car = addItem(u"automobil"_s, 2, u"0"_s, 300);
    admin.exec(u"insert into Kor1God2024.naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Akont, "
               "KolicinaAkont, Kurs1Zatv, Kurs1Akont) values ("_s
               + QString::number(car) + u", '05NK', 30, 300, 30, 300, 1, 1)"_s);
    admin.commit();
    TZaradeF* form = open(u"Automobil"_s, u"Zatvaranjeakontacija5"_s);
    ASSERT_NE(form, nullptr);
    ui::ScriptedPrompter p;

    ASSERT_TRUE(form->DoleS()->locate(u"Record"_s, empty));
    // Answers are scripted before the click, because the whole command with its messages and
    // dialogs runs inside click().
    p.expectMessage();
    form->BitBtn1->click();
    // Calling back() on an empty list is undefined, so the test stops here if no message came.
    ASSERT_FALSE(p.prompts.empty());
    EXPECT_EQ(p.prompts.back().text, u"U izabranoj naknadi ne postoji nijedan trošak.\r\nOperacija otkazana."_s);

    ASSERT_TRUE(form->DoleS()->locate(u"Record"_s, car));
    p.expectModal(QDialog::Accepted); // the trip
    p.expectModal(QDialog::Accepted); // the costs and the calculation date
    p.expectModal(QDialog::Accepted); // the journal of its posting
    form->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    // The figures follow from 30 a kilometre for 300 kilometres, 9000 in all. Of that 5000 is
    // untaxed and 4000 taxable. At 20 percent the 4000 net grosses up to 4000 / 0.8 = 5000, with
    // 1000 of tax. The gross total is 5000 + 5000 = 10000, and the net stays 9000.
    EXPECT_EQ(admin.scalar(u"select concat_ws(' ', obr, Iznos, OporPrihodNeto, NeoporPrihodNeto, Bruto, "
                           "PorezDohodak, BrutoUk, Neto) from Kor1God2024.naknadestavke where Record="_s
                           + QString::number(car))
                  .toString(),
              u"1 9000.000 4000.000 5000.000 5000.000 1000.000 10000.000 9000.000"_s);

    // Only a message is scripted this time: the refusal must come before the trip, cost and
    // journal dialogs of the first run.
    p.expectMessage();
    form->BitBtn1->click();
    EXPECT_EQ(p.prompts.back().text, u"Ovaj obračun je već generisan.\r\nOperacija otkazana."_s);

    // The costs of the calculated item: the message, then the dialog view-only.
    p.expectMessage();
    // This dialog is to run for real, unlike the ones above that are simply answered, so that its
    // contents can be inspected while it is open.
    p.expectModalRun();
    QStringList seen;
    // A zero timer fires only when an event loop runs, and DBGrid2DblClick blocks inside the
    // dialog's own loop. That is why the inspection must be queued before the call. The result is
    // collected in seen, and compared once the dialog has closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<compensations::TTroskoviF*>(QApplication::activeModalWidget());
        if (!dialog) {
            seen << u"no dialog"_s;
            return;
        }
        seen << dialog->buttonObracunaj->text() << dialog->LabelKolicina->text()
             << (dialog->PanelObracunata->isHidden() ? u"editable"_s : u"calculated"_s)
             << (dialog->buttonNovi->isEnabled() || dialog->buttonIzmeni->isEnabled() || dialog->buttonObrisi->isEnabled()
                     ? u"changes offered"_s
                     : u"no changes"_s)
             << (dialog->PanelKurs->isHidden() ? u"no rates"_s : u"rates"_s);
        // The button reads "Povratak" here and closes the dialog. Without this click the dialog's
        // loop would not end and DBGrid2DblClick would not return.
        dialog->buttonObracunaj->click();
    });
    form->DBGrid2DblClick();
    EXPECT_EQ(p.problems(), "");
    // The dialog is the last recorded prompt, so the message that came before it is the second
    // from the end.
    EXPECT_EQ(p.prompts.at(p.prompts.size() - 2).text,
              u"Naknada je obračunata, tako da izmene nisu dozvoljene.\r\nMožete samo pogledati troškove, ali ih ne "
              "možete menjati."_s);
    EXPECT_EQ(seen, (QStringList{u"Povratak"_s, u"Broj kilom.:"_s, u"calculated"_s, u"no changes"_s, u"no rates"_s}));
}

TEST_P(ProgramClosingViews, AnItemIsClosedPaidAndTakenBackFromTheViewsButtons)
{
    // The options are set explicitly, so the expected postings and requests do not depend on the
    // values the database came with.
    admin.exec(u"update opcije set GranicaObaveza=0, POJedinstven=0, AprKvZabrana=1"_s);
    admin.commit();
    // An options dataset that is already open still holds the old values and must be reread. One
    // that is not open yet will read the new values when it opens.
    if (podaci->MyOpcije && podaci->MyOpcije->active())
        podaci->MyOpcije->refresh();
    budgetLine();
    y(u"update sifrarnici set Racun1='PR01', Konto2='422111' where Konstante='naknade'"_s);
    y(u"insert into zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, Kategorija, prekidac, m1, Konto1) values "
      "('NaknadeKategorije', '02NK', 2, 'NK', 'Dnevnica', 'sl. put u zemlji', 1, 100000, '422111'), "
      "('NaknadeKategorije', '03NK', 3, 'NK', 'Smestaj', 'sl. put u zemlji', 1, 100000, '422111'), "
      "('NaknadeKategorije', '04NK', 4, 'NK', 'Prevoz', 'sl. put u zemlji', 1, 100000, '422111')"_s);
    taxRecipient();
    y(u"update zaposleni set Tekuciracun='160-11' where Sifra='Z1'"_s); // the net is paid on it
    struct Case {
        QString kind, menu, menuItem, category;
        double amount, quantity, advance;
        QString calculation, payment;   ///< the accounts of each posting, in order
        qint64 paid;                    ///< the requests paid
    };
    // The trip costs 5500 against an advance of 4000. The car costs 30 x 300 = 9000 with no
    // advance. The account lists are compared as text, so the order of the posting lines counts as
    // well as their accounts.
    const Case cases[] = {
        // The payment: the program-budget edition takes the advance back and
        // pays the cost; the standard edition pays the lodging its cost out
        // of the net budget.
        {u"put"_s, u"Put"_s, u"Zatvaranjeakontacija21"_s, u"03NK"_s, 5500, 1, 4000,
         u"291221,122141,131211,237111"_s,
         GetParam() == core::Edition::Standard ? u"237111,131211,422111,121"_s
                                               : u"237111,131211,422111,121,422111,121"_s,
         2},
        // 4 000 of it taxable: the tax alone is posted, and paid in both
        // editions.
        {u"automobil"_s, u"Automobil"_s, u"Zatvaranjeakontacija5"_s, u"05NK"_s, 30, 300, 0, u"131211,237211"_s,
         u"422111,131211,237211,121"_s, 4},
    };
    // Incremented before use, so the items get the numbers 11 and 12 and do not collide.
    int number = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        const qint64 key = addItem(c.kind, ++number, u"0"_s, c.quantity);
        y(u"insert into naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Akont, KolicinaAkont, Kurs1Zatv, "
          "Kurs2Zatv, Kurs1Akont, Kurs2Akont) values ("_s
          + QString::number(key) + u", '"_s + c.category + u"', "_s + QString::number(c.amount) + u", "_s
          + QString::number(c.quantity) + u", "_s + QString::number(c.advance) + u", 1, 1, 1, 1, 1)"_s);
        // The item's total is written by hand to match its cost row, 5500 for the trip and 9000
        // for the car, since the rows are inserted without the program's cost dialog.
        y(u"update naknadestavke set IznosUk="_s + QString::number(c.amount * c.quantity) + u" where Record="_s
          + QString::number(key));
        TZaradeF* form = open(c.menu, c.menuItem);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, ana));
        podaci->RefreshKeepPosition(*form->DoleS());
        ASSERT_TRUE(form->DoleS()->locate(u"Record"_s, key));
        // Collects every posting line of the kind and link, for example 'putObr', with no
        // condition on the item. That is enough because each round takes back all it posted before
        // the next begins. No lines give an empty string, not NULL.
        const auto accounts = [&](const QString& link) {
            return yearText(u"select coalesce(group_concat(SifraKonta order by Record), '') from finstavke where "
                            "VrstaDod='"_s
                            + c.kind + link + u"'"_s);
        };
        // Counts the journals whose debit and credit differ after rounding to two decimals. It
        // also holds when there are no journals at all, so it is used after the accounts
        // themselves have been compared.
        const auto balanced = [&] {
            return yearText(u"select count(*) from finglava where round(dug, 2)<>round(potrazuje, 2)"_s) == u"0"_s;
        };
        ui::ScriptedPrompter p;

        // "Obračunaj": the trip, the costs with the date, the journal.
        p.expectModal(QDialog::Accepted);
        p.expectModal(QDialog::Accepted);
        p.expectModal(QDialog::Accepted);
        form->BitBtn1->click();
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(yearText(u"select obr from naknadestavke where Record="_s + QString::number(key)), u"1"_s);
        EXPECT_EQ(yearText(u"select SifraDokumenta from finglava where VrstaDod='"_s + c.kind + u"Obr'"_s),
                  c.kind == u"put"_s ? u"042X3"_s : u"043X3"_s);
        // The expected row count is the number of accounts in the list, four for the trip and two
        // for the car.
        EXPECT_EQ(form->DBGrid3->model()->rowCount(), c.calculation.split(u',').size()) << "the posting listed";
        EXPECT_EQ(accounts(u"Obr"_s), c.calculation);
        EXPECT_GT(yearText(u"select count(*) from priloggla where vrstaDod='"_s + c.kind + u"Zatv'"_s).toInt(), 0);
        EXPECT_TRUE(balanced());
        {
            // The requests page lists them; a double click prints one.
            const QAbstractItemModel* requests = form->Frame71DBGrid1->model();
            ASSERT_NE(requests, nullptr);
            ASSERT_GT(requests->rowCount(), 0);
            // The signal is emitted directly, so the test does not depend on where the row is
            // painted.
            Q_EMIT form->Frame71DBGrid1->doubleClicked(requests->index(0, 0));
            QMdiSubWindow* print = window->mdiArea()->activeSubWindow();
            ASSERT_NE(print, nullptr);
            EXPECT_TRUE(print->widget()->windowTitle().startsWith(u"Zahtev za"_s))
                << print->widget()->windowTitle().toStdString();
            print->close();
            // The print opened as its own subwindow and became the active one. The form's
            // subwindow is made active again so that the later steps start from the view.
            window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
        }

        // "Plaćanje": the requests paid, the payment posted and listed.
        p.expectModal(QDialog::Accepted);
        form->buttonNovi->click();
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(yearText(u"select RecFinObrPl from naknadestavke where Record="_s + QString::number(key)), u"1"_s);
        EXPECT_EQ(accounts(u"Zatv"_s), c.payment);
        // Requests are marked as paid in two tables, priloggla and priloggla5, so both counts are
        // added: two for the trip and four for the car.
        EXPECT_EQ(yearText(u"select (select count(*) from priloggla where Placen=1) + (select count(*) from "
                           "priloggla5 where Placen=1)"_s)
                      .toLongLong(),
                  c.paid);
        EXPECT_TRUE(balanced());
        if (!c.payment.isEmpty()) {
            // A double click on the payment posting prints its journal.
            ASSERT_GT(form->Frame121DBGrid3->model()->rowCount(), 0);
            Q_EMIT form->Frame121DBGrid3->doubleClicked(form->Frame121DBGrid3->model()->index(0, 0));
            QMdiSubWindow* print = window->mdiArea()->activeSubWindow();
            ASSERT_NE(print, nullptr);
            EXPECT_EQ(print->widget()->windowTitle(), u"Nalog za knjizenje pomocne knjige"_s);
            print->close();
            window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
        }

        // A paid calculation stays.
        p.expectMessage();
        // The payment builds on the calculation, so taking back the calculation is refused while
        // the payment posting exists. The order below, payment first and calculation second, is
        // the one the program enforces.
        form->BitBtn2->click();
        EXPECT_EQ(p.prompts.back().text,
                  u"Ovaj obračun je plaćen, prvo obrišite nalog za knjiženje plaćanja.\r\nOperacija otkazana."_s);

        // "Briši plaćanje", then "Briši obračun", each after question 1006.
        p.expectMessage(ui::Button::Yes);
        form->buttonObrisi->click();
        EXPECT_EQ(yearText(u"select RecFinObrPl from naknadestavke where Record="_s + QString::number(key)), u"0"_s);
        EXPECT_EQ(accounts(u"Zatv"_s), QString());
        p.expectMessage(ui::Button::Yes);
        form->BitBtn2->click();
        EXPECT_EQ(p.problems(), "");
        // The item returns to its state before the calculation: the flag is 0 and the calculated
        // amount is cleared, while the item itself remains.
        EXPECT_EQ(yearText(u"select concat_ws('|', obr, Iznos) from naknadestavke where Record="_s
                           + QString::number(key)),
                  u"0|0.000"_s);
        // The sum over journals and the three request tables is zero only if each is empty. The
        // next round depends on it, because its counts and account lists are not limited to one
        // item.
        EXPECT_EQ(yearText(u"select (select count(*) from finglava) + (select count(*) from priloggla) + (select "
                           "count(*) from priloggla1) + (select count(*) from priloggla5)"_s),
                  u"0"_s);
        // Taken back: the calculation's own refusal.
        p.expectMessage();
        form->BitBtn2->click();
        EXPECT_EQ(p.prompts.back().text, u"Ovaj obračun nije generisan.\r\nOperacija otkazana."_s);
    }
}

TEST_P(ProgramClosingViews, TheConstantsOfTheMonthTheCostDialogChoseAreCheckedAndARefusalKeepsTheDates)
{
    tripSettings();
    // April's constants are whole, May's have no tax recipient; the cost
    // dialog offers today, 3 May.
    y(u"update sifrarnici set Racun1='' where Konstante='naknade' and Mesec=5"_s);
    // The clock is replaced by a function with a fixed time, so the dialog proposes a May date for
    // an item whose own month is April. Only then do the two months' constants lead to different
    // results.
    podaci->clock = [] { return QDateTime(QDate(2024, 5, 3), QTime(9, 0)); };
    const qint64 key = addItem(u"put"_s, 31, u"0"_s, 1);
    y(u"insert into naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Akont, KolicinaAkont, Kurs1Zatv, "
      "Kurs2Zatv, Kurs1Akont, Kurs2Akont) values ("_s
      + QString::number(key) + u", '03NK', 5500, 1, 4000, 1, 1, 1, 1, 1)"_s);
    TZaradeF* form = openOnItem(u"Put"_s, u"Zatvaranjeakontacija21"_s, key);
    ASSERT_NE(form, nullptr);
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Accepted); // the trip
    p.expectModal(QDialog::Accepted); // the costs and the calculation date
    p.expectMessage();
    // Both dialogs are answered before the refusal, since the month to check is known only once
    // the cost dialog has been accepted. No journal dialog is scripted, because nothing may be
    // posted.
    form->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    ASSERT_FALSE(p.prompts.empty());
    EXPECT_EQ(p.prompts.back().text, u"U \"Naknade troškova\" → \"Naknada troskova sluzbenog putovanja\" → "
                                     "\"Sluzbeni put\" → \"Konstante potrebne za naknade troskova\" (za mesec "
                                     "obračuna):\r\n- nije popunjeno polje \"Porez i dopr.(Racun)\".\r\nOperacija "
                                     "otkazana."_s);
    // A NULL date is read as "-". Both dates must still be missing and the month still 4, although
    // the dialog had already been accepted with a date in May.
    EXPECT_EQ(yearText(u"select concat_ws('|', obr, coalesce(DatumObracuna, '-'), mesecObr, coalesce(DatumOPJ, '-')) "
                       "from naknadestavke where Record="_s
                       + QString::number(key)),
              u"0|-|4|-"_s);
    EXPECT_EQ(yearText(u"select (select count(*) from finglava) + (select count(*) from priloggla) + (select "
                       "count(*) from priloggla1) + (select count(*) from priloggla5)"_s),
              u"0"_s);

    // May's constants mended: calculated with the chosen date and its month.
    y(u"update sifrarnici set Racun1='PR01' where Konstante='naknade'"_s);
    p.expectModal(QDialog::Accepted);
    p.expectModal(QDialog::Accepted);
    p.expectModal(QDialog::Accepted); // the journal of its posting
    form->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    // The same item now takes the chosen date, and its month moves from 4 to 5 for the calculation
    // and for OPJ alike.
    EXPECT_EQ(yearText(u"select concat_ws('|', obr, DatumObracuna, mesecObr, DatumOPJ, MescOPJ) from naknadestavke "
                       "where Record="_s
                       + QString::number(key)),
              u"1|2024-05-03|5|2024-05-03|5"_s);
}

TEST_P(ProgramClosingViews, ATripWhosePerDiemsTheHourRulesCannotCountIsRefusedOnceAndNotCalculated)
{
    tripSettings();
    // Clears the hour rules that set-up wrote, in every month, so no choice of month can find
    // usable ones.
    y(u"update sifrarnici set Konto3='', konto7='', konto8='' where Konstante='naknade'"_s);
    // The calculation date falls after the trip and in the same month, so April's constants are
    // the ones used in both attempts.
    podaci->clock = [] { return QDateTime(QDate(2024, 4, 20), QTime(9, 0)); };
    // A trip of 48 hours with an advance of 6 000,00 for one per diem.
    const qint64 key = addItem(u"put"_s, 32, u"0"_s);
    y(u"update naknadestavke set datumOdl='2024-04-10 07:00', datumDol='2024-04-12 07:00', MestoOdl='Novi Sad', "
      "MestoDol='Beograd' where Record="_s
      + QString::number(key));
    y(u"insert into naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Akont, KolicinaAkont, Kurs1Zatv, "
      "Kurs2Zatv, Kurs1Akont, Kurs2Akont) values ("_s
      + QString::number(key) + u", '02NK', 0, 1, 6000, 1, 1, 1, 1, 1)"_s);
    TZaradeF* form = openOnItem(u"Put"_s, u"Zatvaranjeakontacija21"_s, key);
    ASSERT_NE(form, nullptr);
    // Reads the item's flag together with the quantity and price of its cost row, so one
    // comparison shows whether the refused attempt changed either table.
    const QString state = u"select concat_ws('|', s.obr, t.KolicinaIznos, t.Iznos) from naknadestavke s join "
                          "naknadetroskovi t on t.RecGla=s.Record where s.Record="_s
                          + QString::number(key);
    ui::ScriptedPrompter p;
    // No rules: one refusal that names them, before the trip is asked.
    p.expectMessage();
    form->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    // Exactly one prompt is allowed, so neither a second refusal nor the trip dialog may have
    // appeared.
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"U \"Naknade troškova\" → \"Naknada troskova sluzbenog putovanja\" → \"Sluzbeni "
                                 "put\" → \"Konstante potrebne za naknade troskova\" (za mesec obračuna):\r\n"
                                 "- nije popunjeno polje \"'0' dnevnica\".\r\n"
                                 "- nije popunjeno polje \"'1/2' dnevnice\".\r\n"
                                 "- nije popunjeno polje \"'1' dnevnica\".\r\nOperacija otkazana."_s);
    EXPECT_EQ(yearText(state), u"0|1.000|0.000"_s) << "nothing counted, settled or calculated";
    EXPECT_EQ(yearText(u"select (select count(*) from finglava) + (select count(*) from priloggla1)"_s), u"0"_s);

    // The rules entered in April's constants: two per diems of 3 000,00.
    db::Dataset& april = codelists::CompensationConstants(*podaci);
    // The rules are entered through the program's own dataset and not by SQL. It is closed,
    // narrowed to April and reopened so that edit() works on April's row. The other months keep
    // their empty rules.
    april.close();
    april.setFilter(codelists::MonthFilter(4));
    april.open();
    april.edit();
    april.field(u"Konto3"_s).setValue(u"d<8"_s);
    april.field(u"konto7"_s).setValue(u"8<=d<12"_s);
    april.field(u"konto8"_s).setValue(u"d>=12"_s);
    april.post();
    p.expectModal(QDialog::Accepted); // the trip
    p.expectModal(QDialog::Accepted); // the costs and the calculation date
    p.expectModal(QDialog::Accepted); // the journal of its posting
    form->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    // From 10 April 07:00 to 12 April 07:00 is 48 hours, which makes two per diems in place of the
    // one entered. At 3000 each they come to 6000, the same as the advance.
    EXPECT_EQ(yearText(state), u"1|2.000|3000.000"_s);
}

TEST_P(ProgramClosingViews, TheSearchListsTheEmployeesWhoseChosenFieldBeginsWithTheText)
{
    TZaradeF* form = open(u"Put"_s, u"Zatvaranjeakontacija21"_s);
    ASSERT_NE(form, nullptr);
    db::Dataset& employees = *form->GoreS();
    // Walks the form's own dataset and leaves its cursor at the end, so nothing after it may rely
    // on a current employee. The names are sorted to keep the dataset's order out of the
    // comparison.
    const auto names = [&] {
        QStringList out;
        for (employees.first(); !employees.eof(); employees.next())
            out << employees.field(u"Prezime"_s).asString();
        out.sort();
        return out;
    };
    EXPECT_EQ(names().size(), 3);
    // Setting the text is enough to apply the search; no button is pressed.
    form->editFilter->setText(u"Pe"_s);
    EXPECT_EQ(names(), (QStringList{u"Peric"_s, u"Petrovic"_s}));
    // A quote or a wildcard typed is text, not syntax.
    form->editFilter->setText(u"Pe'r"_s);
    EXPECT_TRUE(names().isEmpty());
    form->editFilter->setText(u"%"_s);
    // As a wildcard, "%" would match all three employees. As plain text it matches none, since no
    // surname begins with it.
    EXPECT_TRUE(names().isEmpty());
    form->editFilter->setText(u"Pe"_s);
    // Changing the field clears the typed text, and the full list returns. Otherwise "Pe" would go
    // on being applied, now to first names.
    form->comboFilter->setCurrentText(u"Ime"_s);
    EXPECT_EQ(form->editFilter->text(), QString());
    EXPECT_EQ(names().size(), 3);
    form->editFilter->setText(u"Bo"_s);
    EXPECT_EQ(names(), QStringList{u"Boric"_s});
}

TEST_P(ProgramClosingViews, TheOpjDateIsChangedWhenAcceptedAndTheRecipientCorrectedFromTheButton)
{
    TZaradeF* form = open(u"Put"_s, u"Zatvaranjeakontacija21"_s);
    ASSERT_NE(form, nullptr);
    ui::ScriptedPrompter p;
    p.expectMessage();
    // No item exists yet, so the command has nothing to act on and must say so without opening its
    // date dialog.
    form->PromenidatumOPJ1->trigger();
    ASSERT_FALSE(p.prompts.empty());
    EXPECT_EQ(p.prompts.back().text, u"Morate izabrati neki sluzbeni put."_s);

    const qint64 trip = addItem(u"put"_s, 7, u"0"_s);
    // The request is tied to the trip by RecFinDod 7, the number given to the item above, and
    // starts with a recipient other than the employee's code Z1.
    admin.exec(u"insert into Kor1God2024.priloggla (vrstaDod, RecFinDod, SifraKomitenta, Iznos) values "
               "('putZatv', 7, 'OLD', 0)"_s);
    admin.commit();
    form = open(u"Put"_s, u"Zatvaranjeakontacija21"_s);
    ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, ana));
    podaci->RefreshKeepPosition(*form->DoleS());
    ASSERT_TRUE(form->DoleS()->locate(u"Record"_s, trip));
    const auto opj = [&] {
        return admin
            .scalar(u"select concat_ws(' ', DatumOPJ, MescOPJ) from Kor1God2024.naknadestavke where Record="_s
                    + QString::number(trip))
            .toString();
    };
    // The value is remembered so that the rejected dialog can be shown to change nothing. The
    // accepted one is then compared with today's date.
    const QString before = opj();
    p.expectModal(QDialog::Rejected);
    form->PromenidatumOPJ1->trigger();
    EXPECT_EQ(opj(), before);
    p.expectModal(QDialog::Accepted);
    form->PromenidatumOPJ1->trigger();
    const QDate today = QDate::currentDate();
    // The month is stored as a plain number beside the date, so 5 April reads as "2024-04-05 4".
    EXPECT_EQ(opj(), today.toString(u"yyyy-MM-dd"_s) + u' ' + QString::number(today.month()));

    ASSERT_FALSE(form->BitBtn4->isHidden());
    // "Ispravka" says what it corrected, and the second time that nothing was left.
    p.expectMessage();
    form->BitBtn4->click();
    EXPECT_EQ(admin.scalar(u"select SifraKomitenta from Kor1God2024.priloggla where vrstaDod='putZatv'"_s).toString(),
              u"Z1"_s);
    EXPECT_EQ(p.prompts.back().text, u"Ispravljeno je 1 zahteva i stavki naloga: primalac i analitika naknada "
                                     "zaposlenog [Z1 Ana Peric] sada nose njegovu šifru."_s);
    // The second run must find nothing left to change, which shows that the correction can be
    // repeated without harm.
    p.expectMessage();
    form->BitBtn4->click();
    EXPECT_EQ(p.prompts.back().text,
              u"Zahtevi i nalozi naknada zaposlenog [Z1 Ana Peric] već nose njegovu šifru; nije bilo šta da se ispravi."_s);
    EXPECT_EQ(p.problems(), "");
}

/// The standard edition's closing: an item's commitment by category, its
/// per-diem payment, and the older closing view behind the hidden
/// "Zatvaranje akontacija staro" items with the requests of a whole
/// calculation.
class ProgramStandardClosing : public ProgramClosingViews {
protected:
    // Adds what a whole calculation's closing needs to the base world. It inserts recipient PR01
    // itself, with payment code 253, so tests of this class must not call taxRecipient or
    // tripSettings, which would insert PR01 again.
    void SetUp() override
    {
        ProgramClosingViews::SetUp();
        // The base set-up may have stopped at a fatal assertion, and returning from it does not
        // stop this one.
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"update opcije set GranicaObaveza=0, POJedinstven=0, AprKvZabrana=1"_s);
        admin.commit();
        if (podaci->MyOpcije && podaci->MyOpcije->active())
            podaci->MyOpcije->refresh();
        budgetLine();
        y(u"update sifrarnici set Racun1='PR01', Konto6='422111', Racun8='B8', "
          "Racun4='REF4' where Konstante='naknade'"_s);
        y(u"insert into zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, Kategorija, prekidac, ZiroRacun, "
          "strSifraPlac_Sifra) values ('primaoc', 'PR01', 1, '', 'Poreska uprava', '', 0, '840-1', '253'), "
          "('Banke', 'B8', 8, '', 'Devizna', '', 0, '160-8', NULL)"_s);
        y(u"update zaposleni set Tekuciracun='160-11' where Sifra='Z1'"_s);
        // A whole calculation's tax names the firm's municipality.
        admin.exec(u"update kor set SifraOpstine='070' where Broj=1"_s);
        admin.commit();
        // The firm's row may already be loaded since the login, so it is reread here to pick up
        // the municipality just written.
        if (podaci->MyAktFirma && podaci->MyAktFirma->active())
            podaci->MyAktFirma->refresh();
    }

    /// A calculated closing calculation of `kind` number `number` with
    /// `lines` ("Sifra, Neto, NetoAkont, PorezDohodak, DnevnicaUk,
    /// DnevnicaAkont, PrevozUk, pdDnevnica").
    qint64 calculation(const QString& kind, int number, int forced, const QStringList& lines, int calculated = 1)
    {
        // The header goes in first because its key is needed by the lines. The flags for
        // calculated and forced are parameters, so a test can also build a calculation the closing
        // must refuse.
        y(u"insert into naknadegla (Vrsta, BrojObracuna, mesec, DatumIsplate, FK, IK, obr, forsOb) values ('"_s + kind
          + u"', "_s + QString::number(number) + u", 4, '2024-04-05', '', '00001', "_s + QString::number(calculated)
          + u", "_s + QString::number(forced) + u")"_s);
        // The highest key is the header just inserted. This holds as long as nothing else adds
        // headers at the same time.
        const qint64 header = yearText(u"select max(Record) from naknadegla"_s).toLongLong();
        // Each string is pasted as eight SQL values, so text must bring its own quotes. For
        // example "'Z1', 3000, 1000, 100, 0, 0, 0, 0" is a net of 3000 against an advance of 1000
        // with 100 of tax, which leaves 2100 to request.
        for (const QString& l : lines)
            y(u"insert into naknadestavke (RecGla, vrstaNaknade, SifraZaposlenog, Neto, NetoAkont, PorezDohodak, "
              "DnevnicaUk, DnevnicaAkont, PrevozUk, pdDnevnica, Konto, PEK, IzF, PIF, SP, KontoPlac, BrojObracuna, "
              "BrojDokumenta, Brojugovora) "
              "values ("_s
              + QString::number(header) + u", '"_s + kind + u"', "_s + l + u", '422111', '', '01', '', '', '121', "_s
              + QString::number(number) + u", "_s + QString::number(number) + u", 'U-1')"_s);
        admin.commit();
        return header;
    }

    /// Per request, the table, its payment code, payee, its lines'
    /// accounts and amounts and their commitment line.
    QString requests(const QString& link)
    {
        // Unites three request tables under the tags g, g1 and g5 and folds each request into one
        // text. The texts are sorted by content and not by key, so the result does not depend on
        // the order of creation. Columns a table is not asked for are filled with '-' or nothing.
        // No requests give an empty string.
        return yearText(
            u"select coalesce(group_concat(x order by x separator ' / '), '') from (select concat_ws('|', t, "
            "coalesce(SifraPlacanja, ''), SifraKomitenta, group_concat(concat(EK, ' ', Iznos, ' ', PodRB) order by "
            "RedniBroj)) x from (select 'g' t, g.Record, g.SifraPlacanja, g.SifraKomitenta, s.EK, s.Iznos, s.PodRB, "
            "s.RedniBroj from priloggla g join prilogstavke s on s.RecFin=g.Record where g.vrstaDod='%1' union all "
            "select 'g1', g.Record, g.SifraPlacanja, g.SifraKomitenta, s.EK, s.Iznos, '-', s.RedniBroj from priloggla1 "
            "g join prilogstavke1 s on s.RecFin=g.Record where g.vrstaDod='%1' union all select 'g5', g.Record, '', '', "
            "s.EK, s.Iznos, '', s.RedniBroj from priloggla5 g join prilogstavke5 s on s.RecFin=g.Record where "
            "g.vrstaDod='%1') r group by t, Record) q"_s.arg(link));
    }
};

TEST_P(ProgramStandardClosing, AnItemWithoutAdvanceIsCommittedByCategoryAndAPerDiemPaymentStopsOnAnError)
{
    y(u"update sifrarnici set Konto2='422111' where Konstante='naknade'"_s);
    // Lodging and transport get accounts of their own, 422131 and 422121, so the commitment lines
    // show which category each came from.
    y(u"insert into zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, WebPrezentacija, Kategorija, prekidac, m1, "
      "Konto1) values "
      "('NaknadeKategorije', '02NK', 2, 'NK', 'Dnevnica', 'Dnevnica', 'sl. put u zemlji', 1, 100000, '422111'), "
      "('NaknadeKategorije', '03NK', 3, 'NK', 'Smestaj', 'Smestaj', 'sl. put u zemlji', 1, 100000, '422131'), "
      "('NaknadeKategorije', '04NK', 4, 'NK', 'Prevoz', 'Prevoz', 'sl. put u zemlji', 1, 100000, '422121'), "
      "('NaknadeKategorije', '06NK', 6, 'NK', 'Dnevnica', 'Dnevnica', 'devizne dnevnice', 1, 1e6, '422111'), "
      "('NaknadeKategorije', '07NK', 7, 'NK', 'Prevoz', 'Prevoz', 'devizne dnevnice', 1, 1e6, '422121')"_s);
    // Writes one cost row. The first rate of each pair is fixed at 1 and only the second differs
    // between the cost and the advance, which is where the foreign per diems' 118 and 117 go.
    const auto cost = [&](qint64 item, const QString& category, double amount, double quantity, double advance,
                          double advanceQuantity, double selling, double advanceSelling) {
        y(u"insert into naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Akont, KolicinaAkont, Kurs1Zatv, "
          "Kurs2Zatv, Kurs1Akont, Kurs2Akont) values (%1, '%2', %3, %4, %5, %6, 1, %7, 1, %8)"_s.arg(item)
              .arg(category)
              .arg(amount)
              .arg(quantity)
              .arg(advance)
              .arg(advanceQuantity)
              .arg(selling)
              .arg(advanceSelling));
    };
    ui::ScriptedPrompter p;

    // A business trip without advance: "Obračunaj" commits a line per
    // category on its account, the request drawing on them line by line.
    const qint64 trip = addItem(u"put"_s, 31, u"0"_s, 1);
    cost(trip, u"03NK"_s, 1000, 1, 0, 1, 1, 1);
    cost(trip, u"04NK"_s, 500, 1, 0, 1, 1, 1);
    y(u"update naknadestavke set IznosUk=1500 where Record="_s + QString::number(trip));
    TZaradeF* form = openOnItem(u"Put"_s, u"Zatvaranjeakontacija21"_s, trip);
    ASSERT_NE(form, nullptr);
    for (int i = 0; i < 3; ++i)
        p.expectModal(QDialog::Accepted); // the trip, the costs, the journal
    form->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(yearText(u"select group_concat(concat_ws('|', s.RedniBroj, s.EK, s.Iznos) order by s.RedniBroj "
                       "separator ' / ') from prilogstavke5 s"_s),
              u"1|422131|1000.000 / 2|422121|500.000"_s);
    // PodRB of each request line, 01 and 02, matches the number of the commitment line with the
    // same account and amount.
    EXPECT_EQ(yearText(u"select group_concat(concat_ws('|', s.EK, s.Iznos, s.PodRB, s.Opis) order by s.RedniBroj "
                       "separator ' / ') from prilogstavke s"_s),
              u"422131|1000.000|01|Smestaj / 422121|500.000|02|Prevoz"_s);

    // Foreign per diems calculated: 200 EUR spent against 100 advanced, the
    // transport's advance entered below zero. "Plaćanje" says "Greska" and
    // writes nothing; mended, it pays.
    const qint64 perDiem = addItem(u"devizne"_s, 32, u"1"_s);
    // Four per diems of 50 are spent and two were advanced, 200 EUR against 100. The item was
    // added as already calculated, so only its payment is under test.
    cost(perDiem, u"06NK"_s, 50, 4, 50, 2, 118, 117);
    cost(perDiem, u"07NK"_s, 150, 1, -100, 1, 118, 117);
    form = open(u"Devizne"_s, u"Zatvaranjeakontacija4"_s);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, ana));
    podaci->RefreshKeepPosition(*form->DoleS());
    ASSERT_TRUE(form->DoleS()->locate(u"Record"_s, perDiem));
    p.expectModal(QDialog::Accepted);
    p.expectMessage();
    form->buttonNovi->click();
    EXPECT_EQ(p.problems(), "");
    ASSERT_FALSE(p.prompts.empty());
    EXPECT_EQ(p.prompts.back().text, u"Greska"_s);
    // Neither a journal nor the paid flag may remain after the error, even though the dialog had
    // been accepted.
    EXPECT_EQ(yearText(u"select concat_ws('|', (select count(*) from finglava where VrstaDod='devizneZatv'), "
                       "RecFinObrPl) from naknadestavke where Record="_s
                       + QString::number(perDiem)),
              u"0|0"_s);
    // After the change the per diems' advance is 6 x 50 = 300 EUR and the transport's is zero, so
    // no advance is negative any more.
    y(u"update naknadetroskovi set KolicinaAkont=if(SifraNaknade='06NK', 6, KolicinaAkont), "
      "Akont=if(SifraNaknade='07NK', 0, Akont) where RecGla="_s
      + QString::number(perDiem));
    p.expectModal(QDialog::Accepted);
    form->buttonNovi->click();
    EXPECT_EQ(p.problems(), "");
    // Spent are 200 + 150 = 350 EUR against 300 advanced. The 50 left at 118 give 5900. The per
    // diems alone are 100 EUR over-advanced, which at 117 is -11700. Transport carries 17600, so
    // that -11700 + 17600 again makes 5900.
    EXPECT_EQ(yearText(u"select group_concat(concat_ws('|', SifraKonta, Dug, Potrazivanje) order by Record separator "
                       "' / ') from finstavke where VrstaDod='devizneZatv'"_s),
              u"237112|5900.000|0.000 / 131211|0.000|5900.000 / 422111|-11700.000|0.000 / 121|0.000|-11700.000 / "
              "422121|17600.000|0.000 / 121|0.000|17600.000"_s);
    EXPECT_EQ(yearText(u"select RecFinObrPl from naknadestavke where Record="_s + QString::number(perDiem)), u"1"_s);
}

TEST_P(ProgramStandardClosing, TheOlderItemOpensTheOlderViewWhichRequestsAWholeCalculationOnce)
{
    for (const QString& name : {u"Zatvaranjeakontacijastaro1"_s, u"Zatvaranjeakontacijastaro2"_s,
                                u"Zatvaranjeakontacijastaro3"_s}) {
        ASSERT_NE(item(name), nullptr) << name.toStdString();
        EXPECT_TRUE(item(name)->isVisible()) << "within reach";
        EXPECT_EQ(item(name)->text(), u"Zatvaranje akontacija staro"_s);
    }
    // Two calculations that must be refused: the first is not marked as calculated, and the second
    // has a net equal to its advance and no tax, so nothing is left to request.
    const qint64 notCalculated = calculation(u"put"_s, 4, 0, {u"'Z1', 3000, 1000, 100, 0, 0, 0, 0"_s}, 0);
    const qint64 nothing = calculation(u"put"_s, 5, 0, {u"'Z1', 1000, 1000, 0, 0, 0, 0, 0"_s});
    // Ana is owed 2 000 and 100 of tax, Bora nothing: one commitment of
    // the group's 2 100, her request and the tax under it.
    const qint64 trip =
        calculation(u"put"_s, 6, 0, {u"'Z1', 3000, 1000, 100, 0, 0, 0, 0"_s, u"'Z2', 500, 500, 0, 0, 0, 0, 0"_s});
    TZaradeF* form = open(u"Put"_s, u"Zatvaranjeakontacijastaro1"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), u"Zatvaranje akontacija (sluzbeni put)"_s);
    EXPECT_EQ(form->closing(), nullptr) << "no item's commands here";
    ASSERT_EQ(form->GoreS(), podaci->dataset(u"NaknadeGla"_s));
    EXPECT_EQ(form->GoreS()->recordCount(), 3) << "the kind's calculations";
    EXPECT_FALSE(form->Frame71BitBtn5->isHidden());
    EXPECT_FALSE(form->Frame71BitBtn6->isHidden());
    EXPECT_TRUE(form->BitBtn1->isHidden());
    EXPECT_EQ((QList<bool>{form->PageControl1->isTabVisible(2), form->PageControl1->isTabVisible(3)}),
              (QList<bool>{true, true}))
        << "the calculation's postings and those of its closing's payment";
    ui::ScriptedPrompter p;
    const struct {
        qint64 header;
        QString refusal;
    } refused[] = {
        {notCalculated, u"Ova naknada nije obračunata.\r\nOperacija otkazana!"_s},
        {nothing, u"Izabrana naknada nema oporezivi prihod i nema razlike izmedju akontacija i utrošenih "
                  "sredstava.\r\noperacija otkazna."_s},
    };
    for (const auto& r : refused) {
        ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, r.header));
        p.expectMessage();
        form->Frame71BitBtn5->click();
        ASSERT_FALSE(p.prompts.empty());
        EXPECT_EQ(p.prompts.back().text, r.refusal);
    }
    // Checked before the successful run, so that any request found later comes from that run
    // alone.
    EXPECT_EQ(requests(u"putZatv"_s), QString());

    ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, trip));
    form->Frame71BitBtn5->click();
    EXPECT_EQ(p.problems(), "");
    // The commitment of 2100 is 3000 - 1000 = 2000 for Z1 plus 100 of tax, and the two requests
    // under it add up to the same sum. Z2 has 500 against 500 and gets no request.
    EXPECT_EQ(requests(u"putZatv"_s),
              u"g5|||422111 2100.000  / g|240|Z1|422111 2000.000 01 / g|253|PR01|422111 100.000 01"_s);
    EXPECT_EQ(yearText(u"select concat_ws('|', RecFinZatv, (select count(distinct RecFinDod) from priloggla where "
                       "vrstaDod='putZatv')) from naknadegla where Record="_s
                       + QString::number(trip)),
              u"1|1"_s);
    // One commitment and two requests under it make the three rows.
    EXPECT_EQ(form->Frame71DBGrid1->model()->rowCount(), 3) << "the requests listed";
    p.expectMessage();
    form->Frame71BitBtn5->click();
    EXPECT_EQ(p.prompts.back().text, u"Na osnovu ove naknade već su napravljeni zahtevi.\r\nOperacija otkazana!"_s);

    // Deleted after question 1006: generated again afterwards.
    p.expectMessage(ui::Button::Yes);
    form->Frame71BitBtn6->click();
    EXPECT_EQ(requests(u"putZatv"_s), QString());
    // The flag must go back to 0 along with the requests. It is what marks the calculation as
    // already requested.
    EXPECT_EQ(yearText(u"select RecFinZatv from naknadegla where Record="_s + QString::number(trip)), u"0"_s);
    EXPECT_EQ(p.problems(), "");

    // The kind's own closing item opens the item view in the same window.
    EXPECT_EQ(open(u"Put"_s, u"Zatvaranjeakontacija21"_s), form);
    // One form serves both views, so what the older view hid or replaced has to be put back: the
    // item commands, the upper dataset and the buttons are each checked after the switch.
    EXPECT_NE(form->closing(), nullptr);
    EXPECT_EQ(form->GoreS(), podaci->dataset(u"Zap"_s));
    EXPECT_FALSE(form->BitBtn1->isHidden());
    EXPECT_TRUE(form->Frame71BitBtn5->isHidden());
    EXPECT_TRUE(form->PageControl1->isTabVisible(3));
}

TEST_P(ProgramStandardClosing, TheOlderViewPostsAWholeCalculationsAdvanceOnceAndTakesItAndAnEarlierRefundBack)
{
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv) values ('Opstine', '070', 70, 'Novi Sad')"_s);
    y(u"update zaposleni set SifraOpstine='070' where Sifra in ('Z1', 'Z2')"_s);
    struct Case {
        QString kind, menu, item, code;
        QString posted; ///< the calculation's journal: account, debit, credit, card
    };
    // Ana's advance: a per diem of 3 000,00 net and 150,00 of its tax, and
    // travel of 1 000,00 net; Bora's 500,00 net. Her tax is posted less the
    // 50,00 paid before. What the closing's requests pay is owed: Ana's
    // 200,00 above her per diem's advance and the tax of 150,00.
    const QString trip = u"122141|0.000|3000.000|Z1 / 122141|0.000|1000.000|Z1 / 122141|0.000|500.000|Z2 / "
                         "291221|4500.000|0.000| / 237211|0.000|100.000| / 131211|100.000|0.000|02NK / "
                         "131211|350.000|0.000| / 237111|0.000|200.000|Z1 / 237211|0.000|150.000|"_s;
    const Case cases[] = {
        {u"put"_s, u"Put"_s, u"Zatvaranjeakontacijastaro1"_s, u"037X3"_s, trip},
        {u"automobil"_s, u"Automobil"_s, u"Zatvaranjeakontacijastaro2"_s, u"038X3"_s, trip},
    };
    int number = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        const qint64 header = calculation(c.kind, ++number, 0,
                                          {u"'Z1', 3200, 3000, 150, 0, 0, 0, 0"_s, u"'Z1', 1000, 1000, 0, 0, 0, 0, 0"_s,
                                           u"'Z2', 500, 500, 0, 0, 0, 0, 0"_s});
        // The line with a net of 1000 becomes the travel and the others per diems. Only the line
        // with tax gets an earlier payment of 50, so its tax of 150 is posted as 100.
        y(u"update naknadestavke set Vrsta=if(Neto=1000, 'troskovi prevoza na sluzbenom putu', "
          "'dnevnice za sluzbeno putovanje u zemlji'), PorezDohodakAkont=PorezDohodak, "
          "PrethodniIznosPD=if(PorezDohodak>0, 50, 0) where RecGla="_s
          + QString::number(header));
        // The query also demands a matching document code and equal debit and credit on the
        // journal. A wrong or unbalanced journal therefore comes back as an empty string and fails
        // the comparison.
        const QString journal = u"select coalesce(group_concat(concat_ws('|', s.SifraKonta, s.Dug, s.Potrazivanje, "
                                "s.SifProj) order by s.Record separator ' / '), '') from finstavke s join finglava g "
                                "on g.Record=s.RecGla where s.VrstaDod='"_s
                                + c.kind + u"Obr' and s.RecFinDod="_s + QString::number(number) + u" and g.SifraDokumenta='"_s
                                + c.code + u"' and round(g.dug, 2)=round(g.potrazuje, 2)"_s;
        const QString flags = u"select concat_ws('|', RecFin3, RecFin3Zatv) from naknadegla where Record="_s
                              + QString::number(header);
        TZaradeF* form = open(c.menu, c.item);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, header));
        EXPECT_FALSE(form->Frame71BitBtn7->isHidden());
        EXPECT_FALSE(form->Frame71BitBtn8->isHidden());
        EXPECT_FALSE(form->BitBtn8->isHidden());
        EXPECT_FALSE(form->BitBtn7->isHidden()) << "the closing's requests are paid from here";
        ui::ScriptedPrompter p;

        // "Knjiženje obračuna": the advance off the employees' advance
        // account, its tax owed; once.
        p.expectModal(QDialog::Accepted); // the journal
        form->Frame71BitBtn7->click();
        EXPECT_EQ(p.problems(), "");
        // The debits are 4500 + 100 + 350 = 4950 and the credits are 3000 + 1000 + 500 + 100 + 200
        // + 150 = 4950. The 350 is the 200 and the 150 that the closing's requests pay.
        EXPECT_EQ(yearText(journal), c.posted);
        EXPECT_EQ(yearText(flags), u"1|0"_s);
        // The nine rows are the nine lines of the expected journal. A missing model gives -1 and
        // fails instead of crashing.
        EXPECT_EQ(form->DBGrid3->model() ? form->DBGrid3->model()->rowCount() : -1, 9) << "the posting listed";
        p.expectMessage();
        form->Frame71BitBtn7->click();
        EXPECT_EQ(p.prompts.back().text, u"Obracun izabrane naknade je proknjižen.\r\nOperacija otkazana!"_s);

        // "Otknjižavanje obračuna" after question 1006.
        p.expectMessage(ui::Button::Yes);
        form->Frame71BitBtn8->click();
        EXPECT_EQ(yearText(journal), QString());
        EXPECT_EQ(yearText(flags), u"0|0"_s);
        // The question comes before the check here, so a second unposting is first confirmed and
        // only then refused. Both answers have to be scripted, in this order.
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        form->Frame71BitBtn8->click();
        EXPECT_EQ(p.prompts.back().text, u"Obračun ove naknade nije proknjizen.\r\nOperacija otkazana"_s);

        // A refund posting the earlier program made is taken back, its
        // journal with it.
        const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting); // as the posting writes it
        // The header and its two lines balance at 700. The lines find the header as the one with
        // the highest key, so they must be inserted directly after it.
        y(u"insert into finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis, dug, potrazuje) "
          "values ('Pomocna', 90, 1, '044X3', '2024-04-25', 'Povracaj', 700, 700)"_s);
        y(u"insert into finstavke (RecGla, SifraKonta, Dug, Potrazivanje, VrstaKnjige, VrstaDod, RecFinDod) select "
          "max(Record), '121', 700, 0, 'Pomocna', '"_s
          + c.kind + u"ZatvPovr', "_s + QString::number(number) + u" from finglava union all select max(Record), "
          "'122141', 0, 700, 'Pomocna', '"_s + c.kind + u"ZatvPovr', "_s + QString::number(number) + u" from finglava"_s);
        // The flag has to agree with the rows just inserted. While it is 0 the command answers
        // that no refund is posted, as the second attempt below shows.
        y(u"update naknadegla set RecFin3Zatv=1 where Record="_s + QString::number(header));
        p.expectMessage(ui::Button::Yes);
        form->BitBtn8->click();
        EXPECT_EQ(yearText(u"select (select count(*) from finglava where Opis='Povracaj') + (select count(*) from "
                           "finstavke where VrstaDod like '%ZatvPovr')"_s),
                  u"0"_s);
        EXPECT_EQ(yearText(flags), u"0|0"_s);
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        form->BitBtn8->click();
        EXPECT_EQ(p.prompts.back().text, u"Obracun povraćaja ove naknade nije proknjižen.\r\nOperacija otkazana"_s);
        EXPECT_EQ(p.problems(), "");
    }

    // The foreign per diems' older view posts its calculation and the
    // payment of its requests too.
    TZaradeF* form = open(u"Devizne"_s, u"Zatvaranjeakontacijastaro3"_s);
    ASSERT_NE(form, nullptr);
    for (QPushButton* b : {form->Frame71BitBtn7, form->Frame71BitBtn8, form->BitBtn7, form->BitBtn8})
        EXPECT_FALSE(b->isHidden()) << b->text().toStdString();
    EXPECT_TRUE(form->PageControl1->isTabVisible(2));
}

TEST_P(ProgramStandardClosing, PerDiemsAreCommittedExactlyWhenTheCalculationForcesIt)
{
    // 200 of per diem and 50 of transport owed, 20 of tax; the limit is far
    // above them.
    admin.exec(u"update opcije set GranicaObaveza=1000000"_s);
    admin.commit();
    if (podaci->MyOpcije && podaci->MyOpcije->active())
        podaci->MyOpcije->refresh();
    // Per diems of 300 less 100 advanced leave 200, and 50 of transport makes 250. The last value
    // is the tax of 20, requested separately.
    const QString line = u"'Z1', 0, 0, 0, 300, 100, 50, 20"_s;
    const struct {
        int forced;
        QString requests;
    } cases[] = {
        {1, u"g1||PR01|422111 20.000 - / g5|||422111 250.000  / g|240|Z1|422111 250.000 01"_s},
        {0, u"g1||PR01|422111 20.000 - / g1||Z1|422111 250.000 -"_s},
    };
    int number = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forced);
        // The requests are compared by kind only, not by calculation, so those of the previous
        // round must be gone before the next one runs.
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s, {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s});
        const qint64 header = calculation(u"devizne"_s, ++number, c.forced, {line});
        TZaradeF* form = open(u"Devizne"_s, u"Zatvaranjeakontacijastaro3"_s);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, header));
        ui::ScriptedPrompter p;
        form->Frame71BitBtn5->click();
        EXPECT_EQ(p.problems(), "");
        // With the flag set, the 250 is committed in g5 and requested under it in g. Without it
        // the same 250 is a single g1 request. The tax of 20 goes to g1 in both cases.
        EXPECT_EQ(requests(u"devizneZatv"_s).toStdString(), c.requests.toStdString());
        EXPECT_EQ(yearText(u"select count(*) from finglava"_s), u"0"_s);
    }
}

TEST_P(ProgramStandardClosing, EachEmployeesExchangeDifferenceOfPerDiemsIsRequestedOnItsOwn)
{
    admin.exec(u"update opcije set GranicaObaveza=1000000"_s);
    admin.commit();
    if (podaci->MyOpcije && podaci->MyOpcije->active())
        podaci->MyOpcije->refresh();
    // Ana owes 250 and 20 of tax; her 100 EUR of per diem and 20 of
    // transport valued at 118,25 against 117,00 give 150,00 more. Bora's
    // rate fell: nothing is requested for him.
    const qint64 header = calculation(u"devizne"_s, 31, 0,
                                      {u"'Z1', 0, 0, 0, 300, 100, 50, 20"_s, u"'Z2', 0, 0, 0, 100, 100, 0, 0"_s});
    // The difference is (100 + 20) EUR x (118.25 - 117) = 120 x 1.25 = 150.
    y(u"update naknadestavke set DnevnicaUkDev=100, PrevozUkDev=20, kurs3=117, kurs4=118.25 where SifraZaposlenog='Z1' "
      "and RecGla="_s
      + QString::number(header));
    // Here 50 EUR x (117 - 118) gives -50, and the per diem equals its advance, so neither part
    // leads to a request.
    y(u"update naknadestavke set DnevnicaUkDev=50, kurs3=118, kurs4=117 where SifraZaposlenog='Z2' and RecGla="_s
      + QString::number(header));
    TZaradeF* form = open(u"Devizne"_s, u"Zatvaranjeakontacijastaro3"_s);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, header));
    ui::ScriptedPrompter p;
    form->Frame71BitBtn5->click();
    EXPECT_EQ(p.problems(), "");
    // Z1 gets two separate requests, 150 for the exchange difference and 250 for the amount owed,
    // and not one of 400.
    EXPECT_EQ(requests(u"devizneZatv"_s).toStdString(),
              "g1||PR01|422111 20.000 - / g1||Z1|422111 150.000 - / g1||Z1|422111 250.000 -");
}

} // namespace

// Each test of the base class runs once per edition. Where the editions differ, the test itself
// asks GetParam which result to expect.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramClosingViews,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);
// Tests belong to the class they are declared with, so deriving from the base class does not run
// its tests again. Only the tests declared for the standard closing run here, in the one edition
// they describe.
INSTANTIATE_TEST_SUITE_P(StandardEdition, ProgramStandardClosing, ::testing::Values(core::Edition::Standard),
                         programtest::editionName);

}  // namespace BRENVIK_UNITY_ID
}  // namespace
