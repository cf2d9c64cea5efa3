// The scholarship views through the real program, in both editions: the
// three calculation items of the scholarship menu open the payroll form in
// the kind's view (one kind at a time), and a month is created, copied,
// calculated and its calculation deleted with the form's buttons, and the
// month's requests generated, paid and deleted on the payment page.

#include "program_fixture.h"

#include "codelists/Univer1F.h"
#include "payroll/ZaradeF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DbLineEdit.h"
#include "requests/posting/KonPlF.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using payroll::TZaradeF;

// The amounts and counts expected in the tests rest on the rows SetUp inserts. Adding or changing
// a holder here shifts the calculated totals, the list counts and the result of the month copy
// together.
class ProgramScholarships : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The January totals follow from this row. With 11000 untaxed per pupil, holder 0001 at
        // 15000 has 4000 taxable and holder 0002 at 9000 has nothing. The 4000 is grossed up with
        // the 10 and 20 percent: 4000 / (1 - 0.10 * 0.80) = 4347.83, rounded to 4348.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, StipendijePD, StipendijeNT, "
                   "StipendijeNIUc, StipendijeNISt, StipendijeNISp, Konto1, Konto2, Konto3, Racun9) values "
                   "('Konstante', 'autor', 10, 20, 11000, 9000, 5000, '423711', '423712', '423713', '0001')"_s);
        // Both default rows are keyed to the user who logs in below. Their values '912' and '0001'
        // return as the keys of the quota rows in the payment test, so the two places have to
        // change together.
        admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5) values ("_s
                   + QString::number(boss) + u", 'Zaglavlje St', '00001', '912', 'O1', 'O2', NULL), ("_s
                   + QString::number(boss) + u", 'Stavke St', '00', '01', '00', '0001', '791111')"_s);
        // m1 and m2 are the January and February amounts. The m2 values 1, 2 and 3 differ from m1,
        // so after the month copy they show which holders were overwritten. Two pupils, one
        // student and no athlete give the counts 2, 1 and 0 of the lists test.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Kategorija, Sifra, Ime, Prezime, m1, m2) values "
                   "('stipendista', 'ucenik', '0001', 'Ana', 'Anic', 15000, 1), "
                   "('stipendista', 'ucenik', '0002', 'Bora', 'Boric', 9000, 2), "
                   "('stipendista', 'student', '0003', 'Cana', 'Canic', 20000, 3)"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    TZaradeF* open(const QString& itemName) { return choose<TZaradeF>(u"Stipendije"_s, itemName); }

    // Comparing this whole list with a single title checks two things at once: the wanted window
    // is open, and no other window is.
    QStringList openCaptions() const
    {
        QStringList out;
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            out << sub->widget()->windowTitle();
        return out;
    }

    /// The titles of the holders' grid columns shown, and which are typed.
    static QStringList shownColumns(const TZaradeF& form)
    {
        QStringList out;
        const QAbstractItemModel* model = form.DBGrid2->model();
        const QHeaderView* header = form.DBGrid2->horizontalHeader();
        // Goes through the visual positions and maps each to its logical column, so the titles
        // come out as the user sees them even after columns were moved. The editable flag is read
        // from row 0, so the grid needs at least one holder for " (unos)" to mean something.
        for (int v = 0; v < model->columnCount(); ++v)
            if (const int c = header->logicalIndex(v); !form.DBGrid2->isColumnHidden(c))
                out << model->headerData(c, Qt::Horizontal).toString()
                           + (model->flags(model->index(0, c)) & Qt::ItemIsEditable ? u" (unos)"_s : QString());
        return out;
    }
};

// Nothing is closed by the test between the steps, so the single caption expected after each one
// proves that opening a kind closed the one before. One form class serves the three kinds: caption
// and holders differ, while panels, button texts and pages stay the same.
TEST_P(ProgramScholarships, EachItemOpensItsKindsViewAndClosesTheOtherKinds)
{
    struct Case {
        const char* item;
        const char* caption;
        const char* itemCaption;
        const char* submenu;
    };
    const Case items[] = {
        {"Ucenici1", "Stipendije (ucenici)", "Obracun ucenickih stipendija", "Ucenici"},
        {"Studenti1", "Stipendije (studenti)", "Obracun studentskih stipendija", "Studenti"},
        {"Sportisti1", "Stipendije (sportisti)", "Obracun sportskih stipendija", "Sportisti"}};
    for (const auto& [item, caption, itemCaption, submenu] : items) {
        // `this->` is needed because the structured binding `item` hides the fixture's function of
        // that name inside the loop.
        QAction* action = this->item(QString::fromLatin1(item));
        ASSERT_TRUE(action) << item;
        EXPECT_TRUE(action->isEnabled()) << item;
        // The kind's calculation, first in the kind's submenu of the menu bar.
        EXPECT_EQ(action->text(), QString::fromLatin1(itemCaption));
        auto* menu = qobject_cast<QMenu*>(action->parent());
        ASSERT_NE(menu, nullptr) << item;
        EXPECT_EQ(menu->title(), QString::fromLatin1(submenu));
        EXPECT_EQ(menu->actions().value(0), action);
        EXPECT_EQ(menu->parent(), window->menu(u"Stipendije"_s));
        TZaradeF* form = open(QString::fromLatin1(item));
        ASSERT_NE(form, nullptr) << item;
        EXPECT_EQ(form->windowTitle(), QString::fromLatin1(caption));
        EXPECT_EQ(openCaptions(), QStringList{QString::fromLatin1(caption)}) << "one kind at a time";
        EXPECT_TRUE(form->Panel2->isHidden());
        EXPECT_FALSE(form->Panel3->isHidden());
        EXPECT_FALSE(form->Panel4->isHidden());
        EXPECT_EQ(form->BitBtn1->text(), u"Obračunaj"_s);
        EXPECT_EQ(form->BitBtn2->text(), u"Briši obračun"_s);
        EXPECT_EQ(form->PageControl1->count(), 3);
        EXPECT_EQ(form->PageControl1->tabText(0), u"Iznosi stipendista za izabrani mesec"_s);
    }
    // The students' view lists the students only.
    TZaradeF* students = open(u"Studenti1"_s);
    ASSERT_NE(students, nullptr);
    EXPECT_EQ(students->DoleS()->recordCount(), 1);
}

// First the rule, then its exception: opening a kind closes the other kinds' lists, but a list in
// edit mode stays, and the call hands back that old window instead of a new one.
TEST_P(ProgramScholarships, TheHoldersListsShowOneKindAtATimeAndAnEditedListStaysOpen)
{
    using codelists::TUniver1F;
    const auto openList = [this](const QString& item) { return choose<TUniver1F>(u"Stipendije"_s, item); };
    struct Case {
        const char* item;
        const char* caption;
        int holders;
    };
    for (const Case& c : {Case{"Popisstipendistaucenici1", "Popis stipendista (ucenici)", 2},
                          Case{"Popisstipendistastudenti1", "Popis stipendista (studenti)", 1},
                          Case{"Popisstipendistasportisti1", "Popis stipendista (sportisti)", 0}}) {
        TUniver1F* list = openList(QString::fromLatin1(c.item));
        ASSERT_NE(list, nullptr) << c.item;
        EXPECT_EQ(list->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(openCaptions(), QStringList{QString::fromLatin1(c.caption)}) << "the other kinds' lists closed";
        ASSERT_NE(list->list(), nullptr);
        EXPECT_EQ(list->list()->recordCount(), c.holders) << c.item;
    }
    EXPECT_EQ(item(u"Popisstipendistastudenti1"_s)->text(), u"Popis stipendista  (studenti)"_s);

    // The pupils' list being edited: opening the students' list says so once
    // and leaves the pupils' window as it was; no students' list opens.
    TUniver1F* pupils = openList(u"Popisstipendistaucenici1"_s);
    ASSERT_NE(pupils, nullptr);
    // edit() alone, without a changed field, is enough for the refusal. The message has to be
    // queued before openList, because the prompt comes up inside that call.
    pupils->list()->edit();
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_EQ(openList(u"Popisstipendistastudenti1"_s), pupils);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Popis stipendista se nalazi u edit modu, molimo Vas prvo izvrsite prihvatanje "
                                 "promena, pa onda otvorite zaljeni prozor."_s);
    EXPECT_EQ(openCaptions(), QStringList{u"Popis stipendista (ucenici)"_s});
    pupils->list()->cancel();

    TUniver1F* categories = openList(u"Kategorijestipendija1"_s);
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->windowTitle(), u"Kategorije"_s);
}

// One pass through the life of a month in which the steps build on each other, so they cannot be
// reordered. The prompter must know of a dialog before the click that raises it, since click()
// returns after the dialog is done.
TEST_P(ProgramScholarships, AMonthIsCreatedCopiedCalculatedAndItsCalculationDeleted)
{
    TZaradeF* form = open(u"Ucenici1"_s);
    ASSERT_NE(form, nullptr);
    ui::ScriptedPrompter p;

    // A cancelled date dialog creates nothing; the first month is January.
    p.expectModal(QDialog::Rejected);
    form->buttonNovi->click();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovorigl"_s), 0);
    p.expectModal(QDialog::Accepted);
    form->buttonNovi->click();
    ASSERT_EQ(form->GoreS()->recordCount(), 1) << p.problems();
    EXPECT_EQ(form->GoreS()->field(u"mesec"_s).asInteger(), 1);
    EXPECT_EQ(form->GoreS()->field(u"BrojObracuna"_s).asInteger(), 1);
    EXPECT_EQ(shownColumns(*form), QStringList({u"Ime i prezime"_s, u"Januar (unos)"_s}));

    // Nothing to copy into January.
    p.expectMessage();
    form->BitBtn3->click();
    EXPECT_EQ(p.prompts.back().text, u"Ne postoji prethodni mesec u ovoj godini.\r\noperacija otkazana"_s);

    // "Obračunaj": one line per pupil, the totals shown, January no longer typed.
    form->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke"_s), 2);
    EXPECT_EQ(form->GoreS()->field(u"Bruto"_s).asInteger(), 4348);
    // The fields fit together: 15000 + 9000 = 24000, of which 11000 + 9000 = 20000 is untaxed and
    // 4000 taxed. From the gross 4348, 20 percent is 869.6, rounded to 870; 4348 - 870 = 3478 is
    // the base, and 10 percent of it is 347.8, rounded to 348. Since 4348 - 348 = 4000, the
    // holders' net stays 24000.
    QStringList totals;
    for (ui::DbLineEdit* edit : form->scholarshipEdits)
        totals << edit->objectName() + u'=' + edit->text();
    EXPECT_EQ(totals, QStringList({u"DBEdit13=1"_s, u"DBEdit15=24.000,00"_s, u"DBEdit16=20.000,00"_s,
                                   u"DBEdit17=4.000,00"_s, u"DBEdit18=4.348,00"_s, u"DBEdit19=870,00"_s,
                                   u"DBEdit20=3.478,00"_s, u"DBEdit21=348,00"_s, u"DBEdit22=24.000,00"_s}))
        << "the totals read as amounts";
    EXPECT_EQ(shownColumns(*form), QStringList({u"Ime i prezime"_s, u"Januar"_s}));
    p.expectMessage();
    form->BitBtn1->click();
    EXPECT_EQ(p.prompts.back().text, u"Ovaj obračun je već generisan.\r\nOperacija otkazana."_s);

    // "Briši obračun" after question 1006: the lines go, January is typed again.
    p.expectMessage(ui::Button::Yes);
    form->BitBtn2->click();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke"_s), 0);
    // Deleting the calculation clears the header's amounts but keeps the month itself, which is
    // why the record can still be read here and February is the next month.
    EXPECT_EQ(form->GoreS()->field(u"Iznos"_s).asInteger(), 0);
    EXPECT_EQ(shownColumns(*form), QStringList({u"Ime i prezime"_s, u"Januar (unos)"_s}));

    // February comes next; the copy takes January's amounts of the pupils.
    p.expectModal(QDialog::Accepted);
    form->buttonNovi->click();
    ASSERT_EQ(form->GoreS()->field(u"mesec"_s).asInteger(), 2) << p.problems();
    form->BitBtn3->click();
    EXPECT_EQ(p.problems(), "");
    // The copy puts m1 of the two pupils, 15000 and 9000, over their m2 values 1 and 2. The
    // student's 3 stays, since the form works on one kind.
    EXPECT_EQ(admin.scalar(u"select group_concat(m2 order by Sifra) from Kor1God2024.zaposleni"_s).toString(),
              u"15000,9000,3"_s);
    // January chosen again is refused.
    p.expectModalRun();
    p.expectMessage();
    // The dialog blocks inside click(), so the code that drives it is queued first; the zero timer
    // fires once the dialog's event loop runs. A failing ASSERT in the lambda leaves the lambda
    // alone, not the test.
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<requests::TKonPlF*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        EXPECT_FALSE(chooser->ComboBox3->isHidden());
        EXPECT_EQ(chooser->ComboBox3->currentText(), u"mart"_s) << "the month after the last one";
        // Index 0 is January, whose calculation was deleted above while its header stayed. The
        // refusal therefore rests on the month's existence, not on its lines.
        chooser->ComboBox3->setCurrentIndex(0);
        chooser->accept();
    });
    form->buttonNovi->click();
    EXPECT_EQ(p.prompts.back().text, u"Za izabrani mesec već postoji obračunata stipendija.\r\nOperacija otkazana."_s);
    EXPECT_EQ(p.problems(), "");
}

// RecFin3 in the month's header follows the journal: 1 once it is posted, 0 again after it is
// taken back. The second posting is tried in between, while the journal still exists, because that
// is the state in which it must be refused.
TEST_P(ProgramScholarships, KnjizenjeStipendijaPostsTheCalculationAndOtknjizavanjeTakesItBack)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) values ('Opstine', '070', 'Zvezdara')"_s);
    admin.exec(u"update Kor1God2024.zaposleni set SifraOpstine='070' where Status='stipendista'"_s);
    admin.commit();
    TZaradeF* form = open(u"Ucenici1"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->BitBtn7->isEnabled()) << "no month yet";
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Accepted);
    form->buttonNovi->click();
    form->BitBtn1->click();
    ASSERT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke"_s), 2) << p.problems();

    // The posting date accepted: one journal of 030X3, the month marked posted.
    p.expectModal(QDialog::Accepted);
    form->BitBtn7->click();
    EXPECT_EQ(p.problems(), "");
    // The holders' 24000 plus the tax of 348 make 24348, and the equal amounts on both sides show
    // that the journal balances.
    EXPECT_EQ(admin.scalar(u"select concat(SifraDokumenta, '/', dug, '/', potrazuje) from Kor1God2024.finglava"_s)
                  .toString(),
              u"030X3/24348.000/24348.000"_s);
    EXPECT_EQ(count(u"select RecFin3 from Kor1God2024.ugovorigl"_s), 1);
    // The "Knjizenje" page lists the journal's lines; a double click prints it.
    ASSERT_EQ(form->DBGrid3->model()->rowCount(), 4);
    EXPECT_EQ(form->DBGrid3->model()->headerData(0, Qt::Horizontal).toString(), u"Konto"_s);
    EXPECT_EQ(form->DBGrid3->model()->data(form->DBGrid3->model()->index(0, 0)).toString(), u"131211"_s);
    // Emitting the view's signal stands in for the mouse and runs the connected slots before the
    // next line, so the print window is expected to be active at once.
    Q_EMIT form->DBGrid3->doubleClicked(form->DBGrid3->model()->index(0, 0));
    QMdiSubWindow* print = window->mdiArea()->activeSubWindow();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->widget()->windowTitle(), u"Nalog za knjizenje pomocne knjige"_s);
    // The first print is closed so that the popup command has to open one of its own; otherwise
    // the title check below would also pass on the window left over.
    print->close();
    // The grid's popup command prints it as well.
    const QList<QAction*> popup = form->DBGrid3->actions();
    ASSERT_EQ(popup.size(), 1);
    EXPECT_EQ(popup.front()->text(), u"Ispis naloga za knjizenje"_s);
    popup.front()->trigger();
    print = window->mdiArea()->activeSubWindow();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->widget()->windowTitle(), u"Nalog za knjizenje pomocne knjige"_s);
    // The second print stays open, so the form is brought forward by hand. A widget in an MDI area
    // has its QMdiSubWindow as parent, which the cast relies on.
    window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    // Again: the guard refuses before any dialog.
    p.expectMessage();
    form->BitBtn7->click();
    EXPECT_EQ(p.prompts.back().text, u"Obracun izabrane stipendije je proknjizen.\r\nOperacija otkazana!"_s);

    // Back out after question 1006.
    p.expectMessage(ui::Button::Yes);
    form->BitBtn8->click();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
    EXPECT_EQ(count(u"select RecFin3 from Kor1God2024.ugovorigl"_s), 0);
    EXPECT_EQ(form->DBGrid3->model()->rowCount(), 0);
    EXPECT_EQ(p.problems(), "");
}

// Requests and payment are two layers, undone in reverse: generate, pay, take the payment back,
// delete the requests. Deleting while the payment is posted is refused, and so is generating
// twice. RecFin in the header is 1 while the requests exist and 0 after their deletion.
TEST_P(ProgramScholarships, ThePaymentPageGeneratesTheMonthsRequestsPaysThemAndTakesBothBack)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, ZiroRacun) values ('Opstine', '070', "
               "'Zvezdara', NULL), ('banke', '160ST', 'Banka', '160-1-60')"_s);
    admin.exec(u"update Kor1God2024.zaposleni set SifraOpstine='070', SifraBanke='160ST' where Status='stipendista'"_s);
    // The holders' tax goes to a recipient with an account: none is written without one.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, ZiroRacun) values "
               "('primaoc', 'PR09', 'Poreska uprava', '840-9-99')"_s);
    admin.exec(u"update Kor1God2024.sifrarnici set Racun9='PR09' where Konstante='autor'"_s);
    admin.exec(u"insert into Kor1God2024.konta (Konto, SaPO) values ('423711', 0)"_s);
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << u"m%1TK"_s.arg(m);
    // The quota of the lines' project (the program budget's key) and of the header's FK (the standard one's).
    for (const char* key : {"'', '0001'", "'912', ''"})
        admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strSP, strProgram, strPA, "_s + months.join(u", "_s)
                   + u") values ('423', "_s + QString::fromLatin1(key) + u", '', ''"_s
                   + QString(u", 1e6"_s).repeated(12) + u')');
    admin.commit();
    TZaradeF* form = open(u"Ucenici1"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->PageControl1->tabText(1), u"Placanja"_s);
    EXPECT_EQ(form->Frame71BitBtn5->text(), u"Generisanje zahteva na osnovu stipendije"_s);
    EXPECT_FALSE(form->Frame71BitBtn5->isEnabled()) << "no month yet";
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Accepted);
    form->buttonNovi->click();
    form->BitBtn1->click();
    ASSERT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke"_s), 2) << p.problems();

    // The nets to the bank and the tax to its recipient, listed on the page.
    form->Frame71BitBtn5->click();
    EXPECT_EQ(p.problems(), "");
    // The two pupils share the bank 160ST, so their 15000 and 9000 become one request of 24000,
    // while the tax of 348 goes to PR09. Ordering by Record keeps the joined string stable.
    EXPECT_EQ(admin.scalar(u"select group_concat(concat(SifraKomitenta, '/', Iznos, '/', RecFinDod) order by Record) "
                           "from Kor1God2024.priloggla1"_s)
                  .toString(),
              u"160ST/24000.000/1,PR09/348.000/1"_s);
    EXPECT_EQ(count(u"select RecFin from Kor1God2024.ugovorigl"_s), 1);
    const QAbstractItemModel* list = form->Frame71DBGrid1->model();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->headerData(0, Qt::Horizontal).toString(), u"Broj zahteva"_s);
    EXPECT_EQ(list->data(list->index(0, 3)).toString(), u"bez preuzete obaveze"_s);
    p.expectMessage();
    form->Frame71BitBtn5->click();
    EXPECT_EQ(p.prompts.back().text, u"Na osnovu ove stipendije vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s);
    // A double click on a request opens its print.
    Q_EMIT form->Frame71DBGrid1->doubleClicked(list->index(0, 0));
    QMdiSubWindow* print = window->mdiArea()->activeSubWindow();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->widget()->windowTitle(), u"Zahtev za placanje bez preuzete obaveze"_s);
    window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    EXPECT_EQ(p.problems(), "");

    // The payment posted on its date, listed on the page, and taken back after question 1006.
    p.expectModal(QDialog::Accepted);
    form->Frame71BitBtn7->click();
    EXPECT_EQ(p.problems(), "");
    // Twice the sum of the requests on both sides: 2 * (24000 + 348) = 48696. The code 033X3 tells
    // this journal from the 030X3 of the posted calculation.
    EXPECT_EQ(admin.scalar(u"select concat(SifraDokumenta, '/', dug, '/', potrazuje) from Kor1God2024.finglava"_s)
                  .toString(),
              u"033X3/48696.000/48696.000"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1 where Placen=1"_s), 2);
    // Four lines a request line, the bank's net debited on each of its two pupils' cards.
    EXPECT_EQ(form->Frame71DBGrid2->model()->rowCount(), 9);
    p.expectMessage();
    form->Frame71BitBtn6->click();
    EXPECT_EQ(p.prompts.back().text,
              u"Izabrana stipendija je proknjizen, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s);
    p.expectMessage(ui::Button::Yes);
    form->Frame71BitBtn8->click();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1 where Placen=1"_s), 0);
    EXPECT_EQ(form->Frame71DBGrid2->model()->rowCount(), 0);

    // "Brisanje zahteva" after question 1006.
    p.expectMessage(ui::Button::Yes);
    form->Frame71BitBtn6->click();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke1"_s), 0);
    EXPECT_EQ(count(u"select RecFin from Kor1God2024.ugovorigl"_s), 0);
    EXPECT_EQ(form->Frame71DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(p.problems(), "");
}

} // namespace

// The tests above do not ask which edition they run in, so amounts, texts and window behaviour are
// held to be the same in both.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramScholarships,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

}  // namespace BRENVIK_UNITY_ID
}  // namespace
