// The journal windows through the real program, in both editions: the
// menu items open the views of both books, a journal is entered with its
// lines on the journal page, the refusals of the form and the page, the
// searches of the views and the workbook of the subsidiary journal.

#include "../apps/program_fixture.h"

#include "budget/TabelaF.h"
#include "contracts/UnosAutoriF.h"
#include "ledger/JournalPage.h"
#include "ledger/IzvestajF.h"
#include "ledger/JournalWorkbook.h"
#include "platform/office/OpenFile.h"
#include "platform/office/Workbook.h"
#include "platform/office/ZipPackage.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DbLineEdit.h"
#include "treasury/DocumentPage.h"
#include "schema/RowRefusals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// Base of all the tests here, run on a program that is already logged in. The helpers use two
// routes: `admin` writes and reads rows directly by SQL, while `open`, `page` and `fillLine` act
// on the program's own windows. A test can therefore prepare rows behind the program's back and
// afterwards compare what the form shows with what is stored.
class JournalWindows : public programtest::ProgramWorld {
protected:
    // Seeds the codes before the login, so whatever the program reads from then on finds them. The
    // accounts and codes that `fillLine` and the tests enter come largely from here: a test that
    // uses a further account or document kind has to add its row first.
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it has to be
        // checked here before the inserts go on in a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta) values "
                   "('121111', 'Ziro racun', 'analiticki'), ('423111', 'Usluge prevodjenja', 'analiticki')"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
                   "('Izvori finansiranja', '01', 'Budzet'), ('Podsifre IF', '00', 'Opsti'), "
                   "('Funkcionalne klasifikacije', '130', 'Opste usluge'), ('Sifre projekta', '0003', 'Projekat 3'), "
                   "('Sifre programa', '0101', 'Program 1'), ('PA', '0001', 'Aktivnost 1')"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Sifra, Naziv) values "
                   "('Dokument glavna knjige', '016X3', 'Ulazni racuni'), "
                   "('Dokument glavna knjige', '017X3', 'Ulazni avansi')"_s);
        // Ends the transaction of `admin` before the program logs in; rows left uncommitted could
        // stay invisible to another connection.
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    /// Opens a view through its menu item; its form.
    contracts::TUnosAutoriF* open(const QString& item)
    {
        // The module is chosen by the item name: "MenuItem59" belongs to the general ledger, and
        // every other name is looked up in the subsidiary module. A new item of the general ledger
        // has to be added to this condition.
        window->SwitchModule(nullptr, window->menu(item == u"MenuItem59"_s ? u"GlavnaKnjiga"_s
                                                                           : u"PomocnaKnjiga"_s));
        // The parameter hides the fixture's `item` function, hence the explicit `this`.
        QAction* a = this->item(item);
        // EXPECT with a return by hand, because the ASSERT macros return nothing and so can't be
        // used in a function with a result. Callers get null and stop with their own ASSERT_NE.
        EXPECT_NE(a, nullptr) << item.toStdString();
        if (!a)
            return nullptr;
        a->trigger();
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        // Null both when no window is active and when the active one holds another kind of form,
        // so a wrong menu target shows up as a null form in the caller.
        return sub ? qobject_cast<contracts::TUnosAutoriF*>(sub->widget()) : nullptr;
    }
    // The cast is unchecked, so `f` must be a form opened as a journal view. `page` goes through
    // this function and has the same precondition.
    static ledger::JournalMode& mode(contracts::TUnosAutoriF& f) { return static_cast<ledger::JournalMode&>(f.mode()); }
    static ledger::TFrame3& page(contracts::TUnosAutoriF& f) { return *mode(f).frame(); }

    // Stores a journal header by SQL, past the form and its checks, and returns its key. `number`
    // goes into both BrojKnjizenja and Broj, so a search by either finds the same journal; the
    // date is always 30 June 2024, inside the active year. The totals are not set here.
    qint64 addJournal(const QString& book, const QString& code, int number, const QString& request = {})
    {
        admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, "
                   "BrZahteva, Opis) values ("_s
                   + db::sql::text(book) + u',' + db::sql::integer(number) + u',' + db::sql::integer(number) + u','
                   + db::sql::text(code) + u", '2024-06-30', "_s + db::sql::text(request) + u", '')"_s);
        // Read directly after the insert, before another statement on this connection can change
        // the last key.
        const qint64 key = static_cast<qint64>(admin.lastInsertId());
        admin.commit();
        return key;
    }
    /// A line of a request's posting (`prilog`), written as the posting writes it.
    void addLine(qint64 key, const QString& book, const QString& account, double debit, int prilog,
                 const QString& request)
    {
        // A named object, so it exists until the function returns and covers both the insert and
        // the commit. An unnamed temporary would already be gone when the insert runs.
        const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting);
        admin.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, "
                   "prilog, prilogBr, Opis) values ("_s
                   + db::sql::integer(key) + u',' + db::sql::text(book) + u',' + db::sql::text(account) + u','
                   + db::sql::number(debit) + u", 0, "_s + db::sql::integer(prilog) + u',' + db::sql::text(request)
                   + u", '')"_s);
        admin.commit();
    }
    /// The line's codes that every line needs, set through the page's edits.
    void fillLine(contracts::TUnosAutoriF& f, const QString& account, const QString& debit, const QString& credit)
    {
        // Puts a value into the edit and then into the dataset field as well. Clearing the focus
        // does nothing when the edit never had it, so the text alone might not reach the field;
        // the second step makes the value certain. An ASSERT in here leaves only the lambda, so
        // the remaining fields are still filled after a failure.
        auto type = [&](const QString& field, const QString& value) {
            ui::DbLineEdit* e = page(f).edit(field);
            ASSERT_NE(e, nullptr) << field.toStdString();
            e->setText(value);
            e->clearFocus();
            QCoreApplication::processEvents();
            f.UniverDS()->field(field).setValue(value);
        };
        // The line must already be open for editing, which callers do by clicking `lineNew`. No
        // program code is set here, and the expected messages of the line-check test depend on
        // that.
        type(u"SifraIndir"_s, u"00001"_s);
        type(u"SifraKonta"_s, account);
        type(u"PEK"_s, u"00"_s);
        type(u"IzF"_s, u"01"_s);
        type(u"PIF"_s, u"00"_s);
        type(u"FK"_s, u"130"_s);
        type(u"SP"_s, u"0003"_s);
        type(u"Dug"_s, debit);
        type(u"Potrazivanje"_s, credit);
    }
    // The numbers of the headers in list order, taken from the rows fetched so far. Walking the
    // rows moves the view's own position and leaves it on the last one, so a test that needs a
    // certain journal has to locate it again afterwards.
    QStringList shownNumbers(contracts::TUnosAutoriF& f)
    {
        QStringList out;
        db::Dataset* h = f.goreS();
        for (int r = 0; r < h->fetchedCount(); ++r) {
            h->setRecNo(r);
            out << h->field(u"BrojKnjizenja"_s).asString();
        }
        return out;
    }
    // Reads through `admin`, not through the form's datasets, so it shows what was really stored.
    QString scalar(const QString& sql) { return admin.scalar(sql).toString(); }
    /// Runs `command`, which shows one message answered with `answer`; that
    /// message (empty when there were others or none).
    ui::Prompt onlyMessage(const std::function<void()>& command, ui::Button answer = ui::Button::Ok)
    {
        // Created before the command runs, so it is in place when the message appears. The prompt
        // is returned by value because this object ends with the function.
        ui::ScriptedPrompter p;
        p.expectMessage(answer);
        command();
        EXPECT_EQ(p.prompts.size(), 1u);
        // With no message or several, an empty prompt is returned, so the caller's comparison of
        // text or caption fails too and there is no access past the end of the list.
        return p.prompts.size() == 1 ? p.prompts[0] : ui::Prompt{};
    }
};

TEST_P(JournalWindows, BothMenusOpenTheirViewOnceEach)
{
    contracts::TUnosAutoriF* sub = open(u"Pomocnaknjiga4"_s);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->caption(), ledger::kSubsidiaryCaption);
    EXPECT_EQ(sub->goreS()->componentName(), u"MyFinDokum"_s);
    EXPECT_EQ(sub->UniverDS()->componentName(), u"MyFinStavke"_s);
    EXPECT_EQ(sub->comboFilter->count(), 10);
    EXPECT_EQ(sub->comboFilter->itemText(9), u"Vrsta promene"_s);
    // Chosen again: the same window, its lists filled once.
    EXPECT_EQ(open(u"Pomocnaknjiga4"_s), sub);
    EXPECT_EQ(sub->comboFilter->count(), 10);
    // Two entries are the document kinds seeded in SetUp. The one left over stands first and means
    // no restriction, as the filter test shows with index 0. A list filled twice would exceed
    // three.
    EXPECT_EQ(sub->ComboBox2->count(), 3);

    contracts::TUnosAutoriF* general = open(u"MenuItem59"_s);
    ASSERT_NE(general, nullptr);
    EXPECT_NE(general, sub);
    EXPECT_EQ(general->caption(), ledger::kGeneralCaption);
    EXPECT_EQ(general->goreS()->componentName(), u"MyFinDokumGlavna"_s);
    EXPECT_EQ(general->comboFilter->count(), 3);
    // `open` was called three times but there are two windows: choosing the subsidiary view again
    // added none.
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 2);

    // The picture shows the card of the keyboard shortcuts.
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Accepted);
    // Only a release is sent, without a press before it. `sendEvent` delivers it before returning,
    // so the event may live on the stack and the prompt is already recorded at the next check.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(general->Image, &release);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"TSkraceniceF"_s);
}

TEST_P(JournalWindows, TheJournalPageFitsTheSmallestScreenWithBoxesTallEnoughToRead)
{
    // The smallest screen the program is made for, less its task bar.
    window->resize(1366, 728);
    // The window has to be shown, as the layouts give their widgets real sizes only then; the
    // heights compared below would otherwise mean nothing.
    window->show();
    contracts::TUnosAutoriF* f = open(u"Pomocnaknjiga4"_s);
    ASSERT_NE(f, nullptr);
    f->buttonNovi->click();
    ASSERT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
    // Lets the pending layout work finish before anything is measured.
    QCoreApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(sub, nullptr);
    // The viewport is the space left for subwindows once the main window's bars are taken off, so
    // it is smaller than the 1366 by 728 set above.
    const QSize room = window->mdiArea()->viewport()->size();
    EXPECT_LE(sub->minimumSizeHint().height(), room.height()) << "the page is cut off at the bottom";
    EXPECT_LE(sub->minimumSizeHint().width(), room.width());
    // Hidden edits are skipped because a layout doesn't size them. Each visible one must be at
    // least as high as its own minimum hint, otherwise its text is clipped.
    for (QLineEdit* e : f->TabSheet2->findChildren<QLineEdit*>()) {
        if (!e->isVisibleTo(f))
            continue;
        EXPECT_GE(e->height(), e->minimumSizeHint().height())
            << e->objectName().toStdString() << " is " << e->height() << " px high";
    }
    // Drops the header begun with `buttonNovi`, so that no open entry is left when the window is
    // taken down.
    f->goreS()->cancel();
}

TEST_P(JournalWindows, AJournalIsEnteredWithItsLinesAndItsTotalsFollow)
{
    contracts::TUnosAutoriF* f = open(u"Pomocnaknjiga4"_s);
    ASSERT_NE(f, nullptr);
    f->buttonNovi->click();
    db::Dataset& header = *f->goreS();
    ASSERT_EQ(header.state(), db::Dataset::State::Insert);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
    EXPECT_FALSE(f->Panel1->isEnabled());
    // The journal table is empty at this point, so the proposed numbers start at 1.
    EXPECT_EQ(header.field(u"BrojKnjizenja"_s).asInteger(), 1);
    EXPECT_EQ(header.field(u"Broj"_s).asInteger(), 1);
    header.field(u"SifraDokumenta"_s).setValue(u"016X3"_s);
    // A date outside the active year.
    header.field(u"Datum"_s).setValue(QDate(2023, 2, 1));
    EXPECT_EQ(onlyMessage([&] { page(*f).headerAccept->click(); }).text, u"Nije ispravna godina u datumu."_s);
    // The refusal keeps the header in Insert, so the user can correct the date and accept again,
    // as is done a few steps below.
    EXPECT_EQ(header.state(), db::Dataset::State::Insert);
    // Insert while the header is edited.
    EXPECT_EQ(onlyMessage([&] { f->InsGlavaExecute(); }).text,
              u"Glava dokumenta je trenutno u edit modu, tako da ne mozete da insertujete novu glavu dokumenta."_s);
    header.field(u"Datum"_s).setValue(QDate(2024, 6, 30));
    page(*f).headerAccept->click();
    ASSERT_EQ(header.state(), db::Dataset::State::Browse);
    EXPECT_TRUE(page(*f).lineNew->isEnabled());
    // The key is taken after the header was stored; the later SQL checks use it to find the same
    // row.
    const qint64 key = header.field(u"Record"_s).asInteger();
    EXPECT_EQ(scalar(u"select BrojKnjizenja from Kor1God2024.finglava where Record="_s + QString::number(key)),
              u"1"_s);

    // Debit 100 on a balance-sheet account, credit 60.
    page(*f).lineNew->click();
    ASSERT_EQ(f->UniverDS()->state(), db::Dataset::State::Insert);
    EXPECT_EQ(onlyMessage([&] { f->InsGlavaExecute(); }).text,
              u"Stavka dokumenta je trenutno u edit modu, tako da ne mozete da insertujete novu glavu dokumenta."_s);
    fillLine(*f, u"121111"_s, u"100"_s, u"0"_s);
    page(*f).lineAccept->click();
    ASSERT_EQ(f->UniverDS()->state(), db::Dataset::State::Browse);
    page(*f).lineNew->click();
    fillLine(*f, u"121111"_s, u"0"_s, u"60"_s);
    page(*f).lineAccept->click();
    ASSERT_EQ(f->UniverDS()->state(), db::Dataset::State::Browse);
    EXPECT_EQ(header.field(u"dug"_s).asMoney(), core::Money::fromAmount(100));
    EXPECT_EQ(header.field(u"potrazuje"_s).asMoney(), core::Money::fromAmount(60));
    // The difference is credit less debit: 60 - 100 = -40. Once the debit line is deleted it is 60
    // - 0 = 60, so a surplus of credit is positive.
    EXPECT_EQ(header.field(u"razlika"_s).asMoney(), core::Money::fromAmount(-40));
    EXPECT_EQ(page(*f).edit(u"razlika"_s)->text(), u"-40,00"_s);
    EXPECT_TRUE(ledger::JournalOutOfBalance(header, header.recNo()));

    // While the lines are being worked on, the form's button panel stays locked; `lineBack`
    // releases it at the end of the test.
    EXPECT_FALSE(f->Panel2->isEnabled());

    // The debit line deleted: 0 / 60.
    f->UniverDS()->locate(u"Dug"_s, 100);
    EXPECT_EQ(onlyMessage([&] { page(*f).lineDelete->click(); }, ui::Button::Yes).caption,
              u"Upozorenje (kod: 1006)"_s);
    // Checks that the deletion also changed the totals stored in the header row. The next check
    // shows that the open header dataset took over the new sum without being reopened.
    EXPECT_EQ(scalar(u"select concat(dug, '/', potrazuje) from Kor1God2024.finglava where Record="_s
                     + QString::number(key)),
              u"0.000/60.000"_s);
    EXPECT_EQ(header.field(u"razlika"_s).asMoney(), core::Money::fromAmount(60));

    // Leaving the lines opens the search and the form's buttons again.
    page(*f).lineBack->click();
    EXPECT_TRUE(f->Panel1->isEnabled());
    EXPECT_TRUE(f->Panel2->isEnabled());
    EXPECT_FALSE(page(*f).lineNew->isEnabled());
}

// The two journals have one and two lines, so the number of lines shown is enough to tell which
// journal they belong to.
TEST_P(JournalWindows, TheLinesOnlyLayoutShowsOneJournalChosenFromAllJournals)
{
    const qint64 first = addJournal(u"Pomocna"_s, u"016X3"_s, 1);
    addLine(first, u"Pomocna"_s, u"121111"_s, 10, 1, u"000001"_s);
    const qint64 second = addJournal(u"Pomocna"_s, u"016X3"_s, 2);
    addLine(second, u"Pomocna"_s, u"121111"_s, 20, 1, u"000002"_s);
    addLine(second, u"Pomocna"_s, u"423111"_s, 30, 1, u"000002"_s);
    admin.exec(u"update konfiguracija.opcije set SamoStavke=1"_s);
    admin.commit();
    // The option was changed by SQL behind the program, which still holds the row it read before.
    // It has to be read again before the view is opened, or the view would be built in the usual
    // layout.
    podaci->RefreshKeepPosition(*podaci->MyOpcije);

    contracts::TUnosAutoriF* f = open(u"Pomocnaknjiga4"_s);
    ASSERT_NE(f, nullptr);
    ledger::JournalMode& m = mode(*f);
    ASSERT_TRUE(m.linesOnly());
    EXPECT_EQ(f->goreS()->componentName(), u"QFinGla"_s);
    EXPECT_EQ(f->UniverDS()->componentName(), u"QFinStavke"_s);
    // Only the single-record page, no search row, no navigator; the number panel instead.
    EXPECT_FALSE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->TabSheet1)));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
    EXPECT_TRUE(f->Panel2->isHidden());
    EXPECT_TRUE(f->navigator->isHidden());
    EXPECT_TRUE(f->buttonIzmeni->isHidden());
    EXPECT_FALSE(f->Panel9->isHidden());
    ASSERT_NE(m.DBEdit4, nullptr);
    EXPECT_FALSE(page(*f).linesGrid->isHidden());
    EXPECT_TRUE(page(*f).edit(u"DatumValute"_s)->isHidden());
    EXPECT_EQ(f->comboFilter->count(), 10) << "the search kinds are filled all the same";

    // The lines shown are the current journal's.
    const qint64 shown = f->goreS()->field(u"Record"_s).asInteger();
    // Which journal the view opens on is not assumed: the expected count follows the one shown,
    // and `wanted` then takes the other, so the choice below is a real change.
    EXPECT_EQ(f->UniverDS()->recordCount(), shown == second ? 2 : 1);
    EXPECT_EQ(m.DBEdit4->text(), f->goreS()->field(u"BrojKnjizenja"_s).asString());

    // The chooser lists every journal; the one chosen brings its lines.
    const qint64 wanted = shown == second ? first : second;
    ui::ScriptedPrompter p;
    // The chooser is really run here and not just answered, because the test has to work with its
    // grid.
    p.expectModalRun();
    QString chooserCaption;
    int listed = -1;
    // Queued before the click, because the click returns only after the chooser is closed; the
    // timer fires inside the chooser's own event loop. A failed ASSERT in here ends only the
    // lambda, and `listed` then keeps its -1 and fails the check below.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<budget::TTabelaF*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooserCaption = chooser->windowTitle();
        listed = chooser->DBGrid1->model()->rowCount();
        // The user double-clicks the other journal's row.
        chooser->DBGrid1->selectRow(wanted == second ? 1 : 0);
        chooser->DBGrid1DblClick();
    });
    m.SpeedButton1->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(chooserCaption, u"& Pomocna knjiga"_s);
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(f->goreS()->field(u"Record"_s).asInteger(), wanted);
    EXPECT_EQ(f->UniverDS()->recordCount(), wanted == second ? 2 : 1);

    // A new journal: the lines wait until its header is stored, then show its (no) lines.
    f->buttonNovi->click();
    db::Dataset& header = *f->goreS();
    ASSERT_EQ(header.state(), db::Dataset::State::Insert);
    EXPECT_TRUE(page(*f).linesGrid->isHidden());
    header.field(u"SifraDokumenta"_s).setValue(u"016X3"_s);
    header.field(u"Datum"_s).setValue(QDate(2024, 6, 30));
    page(*f).headerAccept->click();
    ASSERT_EQ(header.state(), db::Dataset::State::Browse);
    EXPECT_FALSE(page(*f).linesGrid->isHidden());
    // The count falls to 0 because the lines now follow the new header; rows of the journal chosen
    // before would show up here.
    EXPECT_EQ(f->UniverDS()->recordCount(), 0);
    EXPECT_TRUE(page(*f).lineNew->isEnabled());
    EXPECT_FALSE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->TabSheet1)))
        << "the single page stays single while the header is stored";
}

// The account matters: 423111 needs the program and project codes, while the entry test stores
// lines on 121111 without a program code in both editions. `GetParam` gives the edition, which
// decides which refusals are expected.
TEST_P(JournalWindows, TheLineChecksOfThePageRefuseBeforeAnythingIsStored)
{
    const qint64 key = addJournal(u"Pomocna"_s, u"016X3"_s, 1);
    contracts::TUnosAutoriF* f = open(u"Pomocnaknjiga4"_s);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->goreS()->locate(u"Record"_s, key));
    // Into the lines of the journal (through "Izmeni" and the header's "Prihvati").
    f->buttonIzmeni->click();
    page(*f).headerAccept->click();
    page(*f).lineNew->click();
    fillLine(*f, u"423111"_s, u"10"_s, u"0"_s);
    // Emptied after `fillLine`, which sets a project. With no program activity entered either,
    // both are now empty, which the second message of the program-budget edition refuses.
    f->UniverDS()->field(u"SP"_s).setValue(u""_s);
    ui::ScriptedPrompter p;
    p.expectMessage();
    // The script has to hold as many answers as there are messages: two in the program-budget
    // edition, one in the standard one. That is why `onlyMessage` is not used here.
    if (GetParam() == core::Edition::ProgramBudget)
        p.expectMessage();
    page(*f).lineAccept->click();
    QStringList texts;
    for (const auto& x : p.prompts)
        texts << x.text;
    if (GetParam() == core::Edition::ProgramBudget)
        EXPECT_EQ(texts, QStringList({u"Nije pravilno popunjeno polje <Sifra programa>.\r\nOperacija otkazana."_s,
                                      u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba "
                                      "polja popunjena ili oba polja prazna).\r\nOperacija otkazana."_s}));
    else
        EXPECT_EQ(texts, QStringList{u"Nije pravilno popunjeno polje <Sifra projekta>.\r\nOperacija otkazana."_s});
    EXPECT_EQ(f->UniverDS()->state(), db::Dataset::State::Insert);
    EXPECT_EQ(scalar(u"select count(*) from Kor1God2024.finstavke"_s), u"0"_s);

    // The window does not close while the line is open; its buttons turn red.
    window->mdiArea()->activeSubWindow()->close();
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(page(*f).lineAccept->property("marked").toBool());
    // The way out goes level by level: drop the open line, leave the lines, then close the form.
    // While the line is open the window refuses to close, as just shown.
    page(*f).lineCancel->click();
    page(*f).lineBack->click();
    f->buttonPovratak->click();
    // The closed window is deleted through a deferred event, which `processEvents` would not carry
    // out here. Sending it explicitly empties the window list before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
}

// A general-ledger journal that carries a request number is refused with error 2086, while one
// without it is deleted after a confirmation.
TEST_P(JournalWindows, DeletingAJournalFollowsItsBooksRules)
{
    const qint64 fromRequest = addJournal(u"Glavna"_s, u"016X3"_s, 1, u"120007"_s);
    const qint64 plain = addJournal(u"Glavna"_s, u"016X3"_s, 2);
    contracts::TUnosAutoriF* f = open(u"MenuItem59"_s);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->goreS()->locate(u"Record"_s, fromRequest));
    EXPECT_EQ(onlyMessage([&] { f->buttonObrisi->click(); }).caption, u"Greska (kod: 2086)"_s);
    ASSERT_TRUE(f->goreS()->locate(u"Record"_s, plain));
    EXPECT_EQ(onlyMessage([&] { f->buttonObrisi->click(); }, ui::Button::Yes).caption,
              u"Upozorenje (kod: 1006)"_s);
    // One query checks both outcomes: the list of remaining keys is exactly the refused journal,
    // so the plain one is gone and nothing else was touched.
    EXPECT_EQ(scalar(u"select group_concat(Record) from Kor1God2024.finglava"_s), QString::number(fromRequest));
}

TEST_P(JournalWindows, TheSearchKindsAndTheJournalKindFilterTheList)
{
    const qint64 first = addJournal(u"Pomocna"_s, u"016X3"_s, 1);
    const qint64 second = addJournal(u"Pomocna"_s, u"017X3"_s, 2);
    // A journal of the other book, which must not appear in any list of the subsidiary view.
    addJournal(u"Glavna"_s, u"016X3"_s, 3);
    addLine(second, u"Pomocna"_s, u"423111"_s, 500, 2, u"120007"_s);
    addLine(first, u"Pomocna"_s, u"121111"_s, 500, 2, u"120008"_s);
    contracts::TUnosAutoriF* f = open(u"Pomocnaknjiga4"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(shownNumbers(*f), QStringList({u"1"_s, u"2"_s}));

    // Each case is a kind of search, its text and the numbers left in the list. For "Pl SPO" with
    // 120007, the line on 423111 belongs to the second journal, so only "2" remains. The text with
    // quotes must be compared as plain text and finds nothing; read as SQL, its 1=1 would bring
    // journals into the list.
    struct Case {
        QString kind, text;
        QStringList shown;
    } cases[] = {
        {u"Broj knji."_s, u"2"_s, {u"2"_s}},
        {u"Broj dok."_s, u"1"_s, {u"1"_s}},
        {u"Broj knji."_s, u"x' or 1=1 or '"_s, {}},
        {u"Broj zahteva - Pl SPO"_s, u"120007"_s, {u"2"_s}},
        // The payment of 120008 is on a balance-sheet account.
        {u"Broj zahteva - Pl SPO"_s, u"120008"_s, {}},
        {u"Broj zahteva - OB SPO"_s, u"120008"_s, {u"1"_s}},
        {u"Broj zahteva - Pl SPO"_s, u"999999"_s, {}},
        {u"Broj knji."_s, u""_s, {u"1"_s, u"2"_s}},
    };
    for (const Case& c : cases) {
        const int kind = f->comboFilter->findText(c.kind);
        // `findText` gives -1 for a kind that isn't in the list; stopping here keeps a renamed
        // entry from being tested as an empty selection.
        ASSERT_GE(kind, 0) << c.kind.toStdString();
        f->comboFilter->setCurrentIndex(kind);
        f->editFilter->setText(c.text);
        // Setting the index from code doesn't emit `activated`, which Qt keeps for choices by the
        // user, so it is emitted by hand to start the search.
        Q_EMIT f->comboFilter->activated(kind);
        EXPECT_EQ(shownNumbers(*f), c.shown) << c.kind.toStdString() << " " << c.text.toStdString();
    }

    // "Vrsta promene": the journal-kind list takes the search text's place.
    f->comboFilter->setCurrentIndex(9);
    Q_EMIT f->comboFilter->activated(9);
    EXPECT_TRUE(f->ComboBox2->isVisibleTo(f));
    EXPECT_FALSE(f->editFilter->isVisibleTo(f));
    const int kind017 = f->ComboBox2->findText(u"017X3 Ulazni avansi"_s);
    // Greater than 0, not just found: index 0 is the entry that doesn't restrict the list.
    ASSERT_GT(kind017, 0);
    f->ComboBox2->setCurrentIndex(kind017);
    Q_EMIT f->ComboBox2->activated(kind017);
    EXPECT_EQ(shownNumbers(*f), QStringList{u"2"_s});
    // After the choice the search kind goes back to the first entry, and the chosen journal kind
    // is shown in `ElEdit1` instead.
    EXPECT_EQ(f->comboFilter->currentIndex(), 0);
    EXPECT_EQ(f->ElEdit1->text(), u"017X3 Ulazni avansi"_s);

    // The kind is kept per book: the subsidiary view opens with it again,
    // the general view with its own.
    f->buttonPovratak->click();
    // The old form must really be gone before the view is opened again. Otherwise `open` could
    // return the same window, and its kept selection would prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    contracts::TUnosAutoriF* again = open(u"Pomocnaknjiga4"_s);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ComboBox2->currentIndex(), kind017);
    EXPECT_EQ(shownNumbers(*again), QStringList{u"2"_s});
    contracts::TUnosAutoriF* general = open(u"MenuItem59"_s);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->ComboBox2->currentIndex(), 0);
    EXPECT_EQ(shownNumbers(*general), QStringList{u"3"_s});
}

// F10 in either book's view opens the posting-order page of the report
// window on the journal shown, its print options ticked, instead of a
// preview of its own.
TEST_P(JournalWindows, F10OpensThePostingOrderPageOnTheCurrentJournal)
{
    // Two journals in each book, and the cases locate 8 and 4. The other journal of the book makes
    // a report that ignores the current one noticeable.
    addJournal(u"Pomocna"_s, u"016X3"_s, 7);
    addJournal(u"Pomocna"_s, u"017X3"_s, 8);
    addJournal(u"Glavna"_s, u"016X3"_s, 3);
    addJournal(u"Glavna"_s, u"017X3"_s, 4);
    window->show();
    struct Case {
        QString item;
        QString caption;
        qint64 number;
        bool transactionCodes;
    };
    const Case cases[] = {
        {u"Pomocnaknjiga4"_s, u"Nalog za knjizenje pomocne knjige"_s, 8, true},
        {u"MenuItem59"_s, u"Nalog za knjizenje glavne knjige"_s, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        contracts::TUnosAutoriF* f = open(c.item);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->goreS()->locate(u"BrojKnjizenja"_s, c.number));
        // Qt reports a focus widget only for an active window, so the main window is activated
        // before the focus is set and the events are processed.
        QApplication::setActiveWindow(window.get());
        f->editFilter->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // The key must go to a widget inside the journal view; pressed elsewhere, F10 would not be
        // testing this form.
        ASSERT_TRUE(f->isAncestorOf(focused) || focused == f);
        // No answer is prepared, so any dialog or message would be reported by `problems()`.
        ui::ScriptedPrompter p; // no preview, no message
        QTest::keyClick(focused, Qt::Key_F10);
        EXPECT_EQ(p.problems(), "");
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        auto* report = sub ? qobject_cast<ledger::TIzvestajF*>(sub->widget()) : nullptr;
        ASSERT_NE(report, nullptr) << "F10 opened no report window";
        EXPECT_EQ(report->caption(), c.caption);
        EXPECT_EQ(report->currentPage(), u"2"_s);
        // From here on, this variable hides the fixture's `page` function in the loop body.
        treasury::TDocumentPage* page = treasury::DocumentPage(*report);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->listDataset(), page->karGlKnj);
        EXPECT_EQ(page->karGlKnj->field(u"brojknjizenja"_s).asInteger(), c.number);
        EXPECT_TRUE(page->CheckBox14->isVisibleTo(page));
        EXPECT_TRUE(page->CheckBox14->isChecked()) << "Ispis sa rednim brojem";
        EXPECT_EQ(page->CheckBox14->text(), u"Ispis sa rednim brojem"_s);
        EXPECT_EQ(page->CheckBox17->isVisibleTo(page), c.transactionCodes);
        EXPECT_EQ(page->CheckBox17->isChecked(), c.transactionCodes) << "Šifra transakcije";
        EXPECT_EQ(page->ComboBox4->itemText(0), u"Broj knjizenja"_s);
        // The search kinds on the report page match those of the book's view in size order, but
        // not in number: 9 for the subsidiary book and 3 for the general one.
        EXPECT_EQ(page->ComboBox4->count(), c.transactionCodes ? 9 : 3);
        // Closes the report so that the next case has to open its own and can't pass on the one
        // left here.
        sub->close();
    }
}

// Runs every test of the suite once per edition, with the edition's name in the test name.
INSTANTIATE_TEST_SUITE_P(BothEditions, JournalWindows,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

// The workbook of the subsidiary journal, through the program-budget
// edition's menu item.
class JournalWorkbook : public JournalWindows {};

TEST_P(JournalWorkbook, AnEmptyJournalGivesTheTitlesTheHeadingsAndTheFilter)
{
    QString written;
    // Takes the place of the opener, so the workbook is not started in an outside program and its
    // path is caught. The lambda refers to the local `written`, so it must not stay installed
    // after this test.
    const office::FileOpener previous = office::setFileOpener([&](const QString& p) {
        written = p;
        return true;
    });
    window->SwitchModule(nullptr, window->menu(u"PomocnaKnjiga"_s));
    item(u"Dnevnikpomocneknjigeeksel1"_s)->trigger();
    // Restored before the first ASSERT, since a failed one leaves the test at once and would leave
    // the opener pointing to a dead variable.
    office::setFileOpener(previous);
    ASSERT_FALSE(written.isEmpty());

    const QList<QVariantList> cells = office::Workbook::open(written).cells(0);
    // Rows count from 0 here and from 1 in the sheet: `cells[3]` is sheet row 4 with the headings,
    // and its 14 columns are A to N, as in the filter range below.
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0].value(0).toString(), u"Ministarstvo X"_s);
    EXPECT_EQ(cells[1].value(0).toString(), u"Dnevnik pomocne knjige"_s);
    ASSERT_EQ(cells[3].size(), 14);
    EXPECT_EQ(cells[3].first().toString(), u"Direktni korisnik"_s);
    EXPECT_EQ(cells[3].at(5).toString(), u"Duguje"_s);
    EXPECT_EQ(cells[3].at(13).toString(), u"Opis"_s);

    const QString xml = QString::fromUtf8(office::ZipPackage::read(written).part(u"xl/worksheets/sheet1.xml"_s));
    EXPECT_TRUE(xml.contains(u"topLeftCell=\"A5\""_s)) << xml.toStdString();
    // Without lines the filter ends at row 6; with one line, in the next test, it ends at row 7.
    EXPECT_TRUE(xml.contains(u"<autoFilter ref=\"A4:N6\""_s)) << xml.toStdString();
    // The program chose the place of this file, so the test has to remove it itself.
    QFile::remove(written);
}

TEST_P(JournalWorkbook, LinesAreWrittenWithTheirCodesAsTextsAndAmountsAsNumbers)
{
    const qint64 key = addJournal(u"Pomocna"_s, u"016X3"_s, 7);
    // Written out here because `addLine` doesn't set the classification codes that this test looks
    // for in the sheet.
    admin.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, sifraDir, SifraKonta, Dug, Potrazivanje, "
               "FK, IzF, PIF, strProgram_Sifra, PASifra, SP, Opis) values ("_s
               + QString::number(key)
               + u", 'Pomocna', '01234', '423111', 1200.5, 0, '130', '01', '00', '0101', '0001', '', 'Zakup')"_s);
    admin.commit();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"dnevnik.xlsx"_s);
    // The result is the number of lines written, here the single one.
    EXPECT_EQ(ledger::WriteSubsidiaryJournalWorkbook(*podaci, path), 1);
    const QList<QVariantList> cells = office::Workbook::open(path).cells(0);
    ASSERT_EQ(cells.size(), 6);
    // The one line stands in `cells[5]`, which is sheet row 6, two rows below the headings.
    const QVariantList& line = cells[5];
    // Compared as a text, because a number would lose the leading zero of 01234. The amount
    // further down is compared as a number, so that the sheet can calculate with it.
    EXPECT_EQ(line.value(0), QVariant(u"01234"_s));
    EXPECT_EQ(line.value(1), QVariant(u"7"_s));
    EXPECT_EQ(line.value(2), QVariant(u"30.06.2024"_s));
    EXPECT_EQ(line.value(5), QVariant(1200.5));
    EXPECT_EQ(line.value(9), QVariant(u"00"_s));
    EXPECT_EQ(line.value(13), QVariant(u"Zakup"_s));
    EXPECT_TRUE(QString::fromUtf8(office::ZipPackage::read(path).part(u"xl/worksheets/sheet1.xml"_s))
                    .contains(u"<autoFilter ref=\"A4:N7\""_s));
}

// A derived suite doesn't take over the instantiation of its base, so it needs its own; it runs in
// one edition only.
INSTANTIATE_TEST_SUITE_P(ProgramBudget, JournalWorkbook, ::testing::Values(core::Edition::ProgramBudget),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
