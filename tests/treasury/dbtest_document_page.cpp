// The document page of the report window as the program opens it after the
// real login, in both editions: the "Obrasci" items and the request lists'
// print commands open it on their kind, the search narrows its list, and
// "Ispis" prints the chosen request on the form the caption, the NIP box and
// the Treasury option choose, or the chosen posting order.

#include "../apps/program_fixture.h"

#include "budget/TabelaF.h"
#include "ledger/IzvestajF.h"
#include "ledger/JournalPrint.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "requests/lists/PregledF.h"
#include "schema/RowRefusals.h"
#include "treasury/DocumentDispatch.h"
#include "treasury/DocumentPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;
using P = treasury::RequestFormPrint;

// Fixture that swaps the request-form printer for a recorder, so a test can check which form was
// chosen without printing. The tests insert rows through admin, commit, log in, and then drive the
// program's own menu items and widgets. Posting orders do not pass through the recorder; they show
// up as the modal window TIzvFinF or through ledger::LayOutPostingOrder.
class DocumentPageProgram : public ProgramWorld {
protected:
    void SetUp() override
    {
        // The base goes first because it builds the world the tests use. A fatal failure inside it
        // returns from the base function alone, so the next line has to stop this one as well.
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The hook captures this and copies each job into printed, so the jobs stay readable after
        // the print call has returned.
        treasury::SetRequestFormPrinter(
            [this](shell::TPodaciF&, QWidget*, const treasury::RequestFormJob& job) { printed.push_back(job); });
    }

    void TearDown() override
    {
        // The recorder points at this fixture, so it is taken out before the object goes away;
        // otherwise a later print would call into a destroyed test.
        treasury::SetRequestFormPrinter({});
        ProgramWorld::TearDown();
    }

    // Takes the value as SQL text, "0" or "1", because it is appended to the statement unquoted.
    // It works before login and also with a page already open.
    void setTreasuryLayouts(const QString& value)
    {
        admin.exec(u"update konfiguracija.opcije set blnObrasciTrezor="_s + value);
        admin.commit();
        // Rereads the options the program holds in memory, after the commit so that the new value
        // is there to be read. Without it an open page would go on with the old setting.
        podaci->RefreshKeepPosition(*podaci->MyOpcije);
    }

    /// The report window in front and its document page.
    treasury::TDocumentPage* activePage() const
    {
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        // Null when no window is active or when the one in front is not a report window. The test
        // below adds that the report must stand on page "2", so callers check for nullptr before
        // using the result.
        auto* report = child ? qobject_cast<ledger::TIzvestajF*>(child->widget()) : nullptr;
        if (!report || report->currentPage() != u"2"_s)
            return nullptr;
        return treasury::DocumentPage(*report);
    }

    // Keeps the index order, so comparing the result with a QStringList checks the texts, their
    // order and their number at once.
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    // Counts the columns the view does not hide, whatever the model holds. The grid needs a model
    // set before the call.
    static int shownColumns(const QTableView* grid)
    {
        int n = 0;
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            n += grid->isColumnHidden(i) ? 0 : 1;
        return n;
    }

    /// A journal of the firm-year with its document code named; its key.
    qint64 addJournal(const QString& book, int number, int documentNumber, const QString& code = u"016X3"_s)
    {
        // The code goes into the code list only when it is not there yet, so several journals of
        // one test can share the default code without a second row for it.
        if (admin.scalar(u"select count(*) from Kor1God2024.sifrarnici where Sifrarnik='Dokument glavna knjige' "
                         "and Sifra="_s
                         + db::sql::text(code))
                .toInt()
            == 0)
            admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Sifra, Naziv) values "
                       "('Dokument glavna knjige', "_s
                       + db::sql::text(code) + u", 'Promena')"_s);
        // The mark lives to the end of the function and so covers the insert below it.
        const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting); // as the posting writes it
        admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis) "
                   "values ("_s
                   + db::sql::text(book) + u',' + QString::number(number) + u',' + QString::number(documentNumber)
                   + u',' + db::sql::text(code) + u", '2024-06-30', 'Nalog')"_s);
        // The key is read before asPosting is destroyed, since a return value is computed before
        // the locals go. No other insert may come between, or the key would be that of another
        // row.
        return static_cast<qint64>(admin.lastInsertId());
    }

    // Adds one booking line to the journal. requestKind fills both st and prilog, and request
    // fills prilogBr; together with account and side these are what the request searches tell
    // lines apart by. Left at their defaults, the line names no request. The caller commits.
    void addLine(qint64 journal, const QString& book, const QString& account, double debit, double credit,
                 int requestKind = 0, const QString& request = {}, const QString& description = u"Zakup"_s)
    {
        admin.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, st, "
                   "prilog, prilogBr, Opis, sifraDir, SifraIndir, FK) values ("_s
                   + QString::number(journal) + u',' + db::sql::text(book) + u',' + db::sql::text(account) + u','
                   + db::sql::number(debit) + u',' + db::sql::number(credit) + u',' + QString::number(requestKind)
                   + u',' + QString::number(requestKind) + u',' + db::sql::text(request) + u','
                   + db::sql::text(description) + u", '12345', '00001', '130')"_s);
    }

    // The recorded jobs in print order, one per call of the printer, so its size also shows that a
    // cancelled print recorded nothing.
    std::vector<treasury::RequestFormJob> printed;
};

TEST_P(DocumentPageProgram, TheCommitmentFormsItemFindsARequestByNumberAndPrintsItsForm)
{
    // The numbers are padded to six digits: 000012, 000013 and 000120. The prefix 00001 therefore
    // fits the first two, while partner P1 fits the first and the third, so the two searches
    // cannot pass for each other.
    for (const auto& [number, partner] : {std::pair{12, u"P1"_s}, std::pair{13, u"P2"_s}, std::pair{120, u"P1"_s}})
        admin.exec(u"insert into Kor1God2024.priloggla5 (BrojNaloga, BrojZahteva, SifraPriprema, SifraKomitenta, "
                   "Iznos) values ("_s
                   + QString::number(number) + u", '"_s + QString::number(number).rightJustified(6, u'0') + u"', "_s
                   + QString::number(boss) + u", '"_s + partner + u"', 100)"_s);
    admin.commit();
    // The layouts start switched off, because the NIP box is offered without them; they are
    // switched on further down with the same page open.
    setTreasuryLayouts(u"0"_s);
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);

    window->clickButton(u"BitBtn7"_s);
    ASSERT_TRUE(item(u"MenuItem212"_s)->isVisible());
    item(u"MenuItem212"_s)->trigger();
    treasury::TDocumentPage* page = activePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->window().caption(), u"Zahtev za preuzimanje obaveze"_s);
    EXPECT_EQ(page->Label26->text(), u"Izveštaj: Zahtev za preuzimanje obaveze"_s);
    EXPECT_EQ(page->Edit7->text(), u"Zahtev za preuzimanje obaveze"_s);
    EXPECT_EQ(items(page->ComboBox4), (QStringList{u"Broj zahteva"_s, u"Šifra primaoca"_s}));
    // isVisibleTo asks whether the box would show if the page did, so the answer does not depend
    // on the window really being on the screen.
    EXPECT_TRUE(page->CheckBox14->isVisibleTo(page));
    EXPECT_EQ(page->CheckBox14->text(), u"Projekat NIP-a"_s);
    db::Dataset* list = page->listDataset();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->recordCount(), 3);

    // Typing narrows the list to the numbers beginning with the text.
    page->Edit13->setText(u"00001"_s);
    EXPECT_EQ(list->recordCount(), 2);
    // Moves off the first row, so that the check after the print can tell an untouched position
    // from a list set back to its start.
    ASSERT_TRUE(list->locate(u"BrojZahteva"_s, u"000013"_s));
    page->BitBtn8->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].print, P::Commitment);
    EXPECT_EQ(printed[0].title, u"Zahtev za preuzimanje obaveze"_s);
    EXPECT_EQ(list->field(u"BrojZahteva"_s).asString(), u"000013"_s) << "the print moved the list";
    // The same row is printed again with the box ticked; only the form differs, which ties the
    // choice of form to the box.
    page->CheckBox14->setChecked(true);
    page->BitBtn8->click();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].print, P::CommitmentNip);

    // The second item searches the recipient's code; changing it empties the text.
    page->ComboBox4->setCurrentIndex(1);
    EXPECT_TRUE(page->Edit13->text().isEmpty());
    // Emptying the text also lifts the narrowing, so all three requests are back before the
    // recipient search starts.
    EXPECT_EQ(list->recordCount(), 3);
    page->Edit13->setText(u"P1"_s);
    EXPECT_EQ(list->recordCount(), 2);

    // Choosing the item again configures the same window again.
    item(u"MenuItem212"_s)->trigger();
    // A second window under the same caption would make this 2; the next check confirms that the
    // page object itself is the same one too.
    EXPECT_EQ(window->childCaptions().count(u"Zahtev za preuzimanje obaveze"_s), 1);
    EXPECT_EQ(activePage(), page);
    EXPECT_EQ(items(page->ComboBox4), (QStringList{u"Broj zahteva"_s, u"Šifra primaoca"_s}));

    // The Treasury layouts ask for the Treasury's number first, whatever the box says.
    page->Edit13->clear();
    setTreasuryLayouts(u"1"_s);
    {
        ui::ScriptedPrompter p;
        // The first answer cancels the number dialog and the second, queued below, accepts it. The
        // count of printed stays at 2 after the first and reaches 3 after the second.
        p.expectModal(QDialog::Rejected);
        page->BitBtn8->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"TfrmBrenvik_HelpPregled"_s);
        EXPECT_EQ(printed.size(), 2u) << "a cancelled number printed";
        p.expectModal(QDialog::Accepted);
        page->BitBtn8->click();
        EXPECT_EQ(p.problems(), "");
    }
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[2].print, P::CommitmentTreasury);
    // The dialog was accepted with nothing entered, so the job carries an empty Treasury number
    // and no wish for an own one.
    EXPECT_FALSE(printed[2].ownNumber);
    EXPECT_TRUE(printed[2].treasuryNumber.isEmpty());
    EXPECT_FALSE(requests::TfrmBrenvik_HelpPregled::of(*podaci).Panel8->isVisibleTo(
        &requests::TfrmBrenvik_HelpPregled::of(*podaci)));

    // The headers are the request lists' too: closing the window takes its search off them.
    page->Edit13->setText(u"000012"_s);
    EXPECT_EQ(list->recordCount(), 1);
    window->mdiArea()->activeSubWindow()->close();
    // The dataset is still used here although the window is closed: it belongs to the program's
    // data and not to the page, so a leftover search would also narrow the request lists.
    EXPECT_EQ(list->recordCount(), 3);
}

// Prints one request twice through the number dialog, first with typed numbers and then with the
// own-number box ticked, and checks that the values arrive in the recorded jobs.
TEST_P(DocumentPageProgram, TheTreasuryNumbersTypedInTheDialogReachThePrint)
{
    admin.exec(u"insert into Kor1God2024.priloggla (BrojNaloga, BrojZahteva, SifraPriprema) values (1, '000001', "_s
               + QString::number(boss) + u')');
    admin.commit();
    setTreasuryLayouts(u"1"_s);
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    window->clickButton(u"BitBtn1"_s);
    item(u"Prilog14"_s)->trigger();
    treasury::TDocumentPage* page = activePage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->CheckBox14->isVisibleTo(page)) << "no NIP box under the Treasury layouts";
    // The same dialog object serves both rounds, which is why the round's first check is that the
    // number typed last time is gone.
    auto& dialog = requests::TfrmBrenvik_HelpPregled::of(*podaci);
    const struct {
        bool own;
        QString treasury, commitment;
    } cases[] = {{false, u"T-77"_s, u"O-5"_s}, {true, u"T-78"_s, {}}};
    for (const auto& c : cases) {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        // The call is queued before the print is clicked and is handled by the event loop that
        // runs while the dialog is open. Called directly, it would fill in the dialog before the
        // page had opened it. The captured references stay valid because click() below returns
        // only after the dialog has closed.
        QMetaObject::invokeMethod(
            &dialog,
            [&dialog, &c] {
                EXPECT_TRUE(dialog.cxTextEdit4->text().isEmpty()) << "the last number stayed";
                EXPECT_TRUE(dialog.cxTextEdit5->isVisibleTo(&dialog));
                dialog.cxTextEdit4->setText(c.treasury);
                dialog.cxTextEdit5->setText(c.commitment);
                dialog.cxCheckBox4->setChecked(c.own);
                // Ticking the own-number box hides the field for the Treasury's number: with own
                // true the field must be gone, with own false it must stay.
                EXPECT_EQ(dialog.cxTextEdit4->isVisibleTo(&dialog), !c.own);
                // Has to come last, since it ends the dialog and lets the waiting click() go on to
                // the print.
                dialog.Label4->click();
            },
            Qt::QueuedConnection);
        page->BitBtn8->click();
        EXPECT_EQ(p.problems(), "");
    }
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].print, P::PaymentWithCommitmentTreasury);
    EXPECT_FALSE(printed[0].ownNumber);
    EXPECT_EQ(printed[0].treasuryNumber, u"T-77"_s);
    EXPECT_EQ(printed[0].commitmentNumber, u"O-5"_s);
    EXPECT_TRUE(printed[1].ownNumber);
}

TEST_P(DocumentPageProgram, EveryFormsItemOpensThePageOfItsKind)
{
    // One request in each of the six tables, so a page opened on any of the six kinds must list
    // exactly one row.
    for (const char16_t* table : {u"priloggla", u"priloggla4", u"priloggla5", u"priloggla6", u"priloggla7",
                                  u"priloggla8"})
        admin.exec(u"insert into Kor1God2024."_s + QString::fromUtf16(table)
                   + u" (BrojNaloga, BrojZahteva, SifraPriprema) values (1, '000001', "_s + QString::number(boss)
                   + u')');
    admin.commit();
    setTreasuryLayouts(u"1"_s);
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    // button brings up the panel that holds item. An empty second means that the page offers the
    // request number as its single search item.
    const struct {
        QString button, item, caption, second;
        P print;
    } cases[] = {
        {u"BitBtn1"_s, u"Prilog14"_s, u"Zahtev za placanje sa preuzetom obavezom"_s, u"Šifra primaoca"_s,
         P::PaymentWithCommitmentTreasury},
        {u"BitBtn1"_s, u"Prilog42"_s, u"Otkazivanje zahteva za placanje i transfer sredstava"_s, {},
         P::Cancellation},
        {u"BitBtn7"_s, u"MenuItem212"_s, u"Zahtev za preuzimanje obaveze"_s, u"Šifra primaoca"_s,
         P::CommitmentTreasury},
        {u"BitBtn7"_s, u"Zahtevzapromenupreuzeteobaveze2"_s, u"Zahtev za promenu preuzete obaveze"_s,
         u"Broj naloga"_s, P::CommitmentChange},
        {u"BitBtn9"_s, u"MenuItem277"_s, u"Zahtev za promenu u aproprijaciji"_s, u"Opis razloga"_s,
         P::AppropriationChange},
        {u"BitBtn11"_s, u"MenuItem343"_s, u"Zahtev za promenu kvote"_s, u"Opis razloga"_s, P::QuotaChange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        window->clickButton(c.button);
        QAction* a = item(c.item);
        ASSERT_NE(a, nullptr);
        // A disabled action ignores trigger(), which would leave the page of an earlier case in
        // front and blur the failure, so the state is checked first.
        ASSERT_TRUE(a->isVisible() && a->isEnabled());
        a->trigger();
        treasury::TDocumentPage* page = activePage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->window().caption(), c.caption);
        QStringList expected{u"Broj zahteva"_s};
        if (!c.second.isEmpty())
            expected << c.second;
        EXPECT_EQ(items(page->ComboBox4), expected);
        EXPECT_FALSE(page->CheckBox14->isVisibleTo(page));
        ASSERT_NE(page->listDataset(), nullptr);
        EXPECT_EQ(page->listDataset()->recordCount(), 1);
        {
            ui::ScriptedPrompter p;
            // The number dialog belongs to the Treasury layouts alone. The other kinds get no
            // scripted answer although the option is on, so a dialog for them would be unexpected.
            if (treasury::IsTreasuryLayout(c.print))
                p.expectModal(QDialog::Accepted);
            page->BitBtn8->click();
            EXPECT_EQ(p.problems(), "");
        }
        ASSERT_FALSE(printed.empty());
        // printed keeps growing over the loop, so just the last entry belongs to this case.
        EXPECT_EQ(printed.back().print, c.print);
        // Goes back to the main panel, from which the next case clicks its button.
        window->ShowMainPanel();
    }
    // The cancellation page lists the number and the amount.
    item(u"Prilog42"_s)->trigger();
    EXPECT_EQ(shownColumns(activePage()->DBGrid3), 2);
    for (const QString& hidden : {u"Prilog15"_s, u"Prilog34"_s}) {
        // The item must exist and be hidden; without this check a missing item would be a null
        // pointer on the next line.
        ASSERT_NE(item(hidden), nullptr) << hidden.toStdString();
        EXPECT_FALSE(item(hidden)->isVisible()) << hidden.toStdString();
    }
}

TEST_P(DocumentPageProgram, TheListsPrintCommandsOpenThePageInsteadOfAMessage)
{
    // finbroj names two journals, 12 and 15. Journal 12 has a line that books request 000004 and
    // journal 15 has no lines, so opening on 12 shows that the right one was picked.
    admin.exec(u"insert into Kor1God2024.priloggla1 (BrojNaloga, BrojZahteva, SifraPriprema, finbroj) values "
               "(4, '000004', "_s
               + QString::number(boss) + u", '12,15')"_s);
    const qint64 twelve = addJournal(u"Pomocna"_s, 12, 1);
    addLine(twelve, u"Pomocna"_s, u"121111"_s, 40, 0, 1, u"000004"_s);
    addJournal(u"Pomocna"_s, 15, 2);
    admin.commit();
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    window->clickButton(u"BitBtn1"_s);
    item(u"Prilog11"_s)->trigger();
    auto* list = qobject_cast<requests::TPregledF*>(window->mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(list, nullptr);

    // One prompter covers the whole test. The single prompt counted at the end therefore also
    // shows that the form print in the middle asked nothing.
    ui::ScriptedPrompter p;
    list->Stampa->trigger();
    treasury::TDocumentPage* page = activePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->window().caption(), u"Zahtev za placanje bez preuzete obaveze"_s);
    page->BitBtn8->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].print, P::PaymentWithoutCommitment);

    // Ctrl+P: the commitment's posting order of the subsidiary ledger.
    window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
    list->IspisKnjObaveza->trigger();
    page = activePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->window().caption(), u"Nalog za knjizenje pomocne knjige"_s);
    EXPECT_EQ(page->karGlKnj->field(u"brojknjizenja"_s).asInteger(), 12);
    EXPECT_TRUE(page->CheckBox14->isVisibleTo(page));
    EXPECT_TRUE(page->CheckBox17->isVisibleTo(page));
    // A posting order opens a modal window instead of reaching the form printer; 1 is the value of
    // QDialog::Accepted.
    p.expectModal(1);
    page->BitBtn8->click();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"TIzvFinF"_s);
    EXPECT_EQ(p.problems(), "");
}

TEST_P(DocumentPageProgram, ADraftCommitmentPrintsFromTheDraftModuleAsADraftUnderTheTreasuryLayoutsToo)
{
    // The drafts option sits in the same options row as the layouts option, so the refresh inside
    // setTreasuryLayouts picks up both.
    admin.exec(u"update konfiguracija.opcije set privremeniZahtevi=1"_s);
    admin.exec(u"insert into Kor1God2024.priloggla5temp (BrojNaloga, BrojZahteva, SifraPriprema) values "
               "(3, '000003', "_s
               + QString::number(boss) + u')');
    admin.commit();
    setTreasuryLayouts(u"1"_s);
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    window->clickButton(u"BitBtn15"_s);
    item(u"Zahtevzapreuzimanjeobavezeprivremenizahtevi1"_s)->trigger();
    auto* list = qobject_cast<requests::TPregledF*>(window->mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(list, nullptr);
    ui::ScriptedPrompter p;
    list->Stampa->trigger();
    treasury::TDocumentPage* page = activePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->window().caption(), u"Zahtev za preuzimanje obaveze (privremeni)"_s);
    ASSERT_NE(page->listDataset(), nullptr);
    // Lowercased because the case of a table name can differ between servers. The check makes sure
    // that the page reads the draft table and not priloggla5.
    EXPECT_EQ(page->listDataset()->tableName().toLower(), u"priloggla5temp"_s);
    EXPECT_EQ(page->listDataset()->recordCount(), 1);
    page->BitBtn8->click();
    EXPECT_EQ(p.problems(), "") << "no Treasury number is asked for a draft";
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].print, P::CommitmentDraft);
    // The printed title is longer than the window caption checked above: "(privremeni zahtevi)"
    // against "(privremeni)".
    EXPECT_EQ(printed[0].title, u"Zahtev za preuzimanje obaveze (privremeni zahtevi)"_s);
}

TEST_P(DocumentPageProgram, ThePostingOrderSearchFindsTheOrderThatBookedARequest)
{
    // One order per request-number item, each booking request 000777 the item's way.
    const struct {
        // item is the index in the search box, and kind and account are what its search has to
        // match. Kinds repeat in pairs: items 3 and 4 are both kind 2 and differ in the account,
        // 121111 against 421111.
        int item, order, kind;
        QString account;
    } cases[] = {
        {2, 2, 5, u"021111"_s}, {3, 3, 2, u"121111"_s}, {4, 4, 2, u"421111"_s}, {5, 5, 1, u"121111"_s},
        {6, 6, 1, u"421111"_s}, {7, 7, 3, u"121111"_s}, {8, 8, 3, u"421111"_s},
    };
    for (const auto& c : cases) {
        const qint64 key = addJournal(u"Pomocna"_s, c.order, 100 + c.order);
        // Item 2 is booked on the credit side and the others on the debit side, each with 25. All
        // seven lines name request 000777, so kind, account and side alone must single out one
        // order.
        addLine(key, u"Pomocna"_s, c.account, c.item == 2 ? 0 : 25, c.item == 2 ? 25 : 0, c.kind, u"000777"_s);
    }
    // A payment booked only on the credit side, and an order of the other book.
    addLine(addJournal(u"Pomocna"_s, 9, 109), u"Pomocna"_s, u"421111"_s, 0, 30, 1, u"000888"_s);
    addJournal(u"Glavna"_s, 10, 110);
    addJournal(u"Pomocna"_s, 21, 221);
    admin.commit();
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    treasury::PostingOrderList orders;
    orders.book = u"Pomocna"_s;
    treasury::TDocumentPage* page = treasury::OpenPostingOrders(*window, orders);
    ASSERT_NE(page, nullptr);
    db::Dataset& list = *page->karGlKnj;
    // Seven orders from the cases plus 9 and 21; order 10 belongs to the other book and stays out.
    EXPECT_EQ(list.recordCount(), 9) << "the subsidiary ledger's orders";
    // Two items search the order and document numbers (0 and 1) and seven search request numbers
    // (2 to 8).
    EXPECT_EQ(items(page->ComboBox4).size(), 9);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        page->ComboBox4->setCurrentIndex(c.item);
        // Changing the item has emptied the box, so the same text counts as a change again and
        // starts a new search in each round.
        page->Edit13->setText(u"000777"_s);
        ASSERT_EQ(list.recordCount(), 1);
        EXPECT_EQ(list.field(u"brojknjizenja"_s).asInteger(), c.order);
    }
    page->ComboBox4->setCurrentIndex(6);
    page->Edit13->setText(u"000888"_s);
    EXPECT_EQ(list.recordCount(), 0) << "a credit booking is no payment";
    // Changing the item shows the whole book again.
    page->ComboBox4->setCurrentIndex(0);
    EXPECT_EQ(list.recordCount(), 9);
    page->Edit13->setText(u"2"_s);
    EXPECT_EQ(list.recordCount(), 2) << "orders 2 and 21";
    page->ComboBox4->setCurrentIndex(1);
    page->Edit13->setText(u"10"_s);
    EXPECT_EQ(list.recordCount(), 8) << "document numbers 102 to 109";
    // The quote is part of the searched text and must not end the condition. No document number
    // begins with this text, so the list is empty; read as a condition, 1=1 would let orders
    // through.
    page->Edit13->setText(u"1') or (1=1"_s);
    EXPECT_EQ(list.recordCount(), 0);
}

TEST_P(DocumentPageProgram, ThePostingOrderPrintsLineNumbersAndTransactionCodesWhenAsked)
{
    const qint64 key = addJournal(u"Pomocna"_s, 31, 3);
    // The request number stands in prilogBr and not in the description, so finding 000777 in the
    // printed text proves that the transaction code was printed.
    addLine(key, u"Pomocna"_s, u"423111"_s, 100.10, 0, 1, u"000777"_s, u"Zakup sale"_s);
    addLine(key, u"Pomocna"_s, u"252111"_s, 0, 100.10, 0, {}, u"Obaveza"_s);
    admin.commit();
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    const struct {
        bool numbers, codes;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.numbers ? "numbers " : "") + (c.codes ? "codes" : ""));
        // Lays the order out without a window or a print. The three values are the title, the line
        // numbers and the transaction codes.
        const report::PageDocument doc =
            ledger::LayOutPostingOrder(*podaci, u"Pomocna"_s, key, {u"Moj nalog"_s, c.numbers, c.codes});
        ASSERT_EQ(doc.pageCount(), 1);
        const QString text = doc.page(0).lines().join(u'\n');
        EXPECT_TRUE(text.contains(u"Moj nalog"_s));
        EXPECT_TRUE(text.contains(u"Broj knjiženja: 31"_s)) << text.toStdString();
        EXPECT_EQ(text.contains(u"R.br:"_s), c.numbers) << text.toStdString();
        // The transaction code names the request; the description alone does not.
        EXPECT_EQ(text.contains(u"000777"_s), c.codes) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Zakup sale"_s));
        // Numbered lines leave an amount of 0 blank.
        EXPECT_EQ(text.contains(u"0,00"_s), !c.numbers) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Ukupno:\t100,10\t100,10"_s)) << text.toStdString();
    }
}

TEST_P(DocumentPageProgram, TheYearClosingListsIspisOpensItsJournalOnTheDocumentPage)
{
    addJournal(u"Pomocna"_s, 40, 1);
    // Journal 40 has the default code and 41 has 101X3, so landing on 41 below is a choice between
    // two journals and not the only possible outcome.
    addJournal(u"Pomocna"_s, 41, 2, u"101X3"_s);
    admin.commit();
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    window->SwitchModule(nullptr, window->menu(u"PomocnaKnjiga"_s));
    {
        ui::ScriptedPrompter p;
        p.expectModal(1);
        item(u"Zatvaranjeklasa4i71"_s)->trigger();
        EXPECT_EQ(p.problems(), "");
    }
    const QList<budget::TTabelaF*> lists = window->findChildren<budget::TTabelaF*>();
    ASSERT_FALSE(lists.isEmpty());
    // A QPointer turns null when its object is deleted, so the last check can accept a list that
    // was destroyed as well as one that was merely hidden.
    QPointer<budget::TTabelaF> closing = lists.last();
    closing->Button3->click();
    treasury::TDocumentPage* page = activePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->window().caption(), u"Nalog za knjizenje pomocne knjige"_s);
    EXPECT_EQ(page->karGlKnj->field(u"brojknjizenja"_s).asInteger(), 41);
    EXPECT_TRUE(page->CheckBox14->isChecked());
    EXPECT_TRUE(page->CheckBox17->isChecked());
    EXPECT_TRUE(!closing || !closing->isVisible());
}

TEST_P(DocumentPageProgram, TheLedgerMenusOpenThePostingOrdersOfTheirBook)
{
    // One order in each book under different numbers: a count of 1 shows that the other book is
    // left out, and the number shows which book was read.
    addJournal(u"Pomocna"_s, 7, 1);
    addJournal(u"Glavna"_s, 9, 1);
    admin.commit();
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    const struct {
        QString menu, item, caption;
        qint64 order;
        bool transactionCodes;
    } cases[] = {
        {u"PomocnaKnjiga"_s, u"NalogzaknjizenjepomocnaknjigaII1"_s, u"Nalog za knjizenje pomocne knjige"_s, 7, true},
        {u"GlavnaKnjiga"_s, u"MenuItem162"_s, u"Nalog za knjizenje glavne knjige"_s, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        window->SwitchModule(nullptr, window->menu(c.menu));
        QAction* a = item(c.item);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isVisible() && a->isEnabled());
        a->trigger();
        treasury::TDocumentPage* page = activePage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->window().caption(), c.caption);
        EXPECT_EQ(page->karGlKnj->recordCount(), 1);
        EXPECT_EQ(page->karGlKnj->field(u"brojknjizenja"_s).asInteger(), c.order);
        EXPECT_TRUE(page->CheckBox14->isVisibleTo(page));
        // The transaction-code box is offered, and ticked from the start, for the subsidiary
        // ledger alone; the line-number box is there for both books.
        EXPECT_EQ(page->CheckBox17->isVisibleTo(page), c.transactionCodes);
        EXPECT_EQ(page->CheckBox17->isChecked(), c.transactionCodes);
        window->ShowMainPanel();
    }
}

// Runs every TEST_P of this fixture once per edition, so a new test here has to hold in both.
INSTANTIATE_TEST_SUITE_P(BothEditions, DocumentPageProgram,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
