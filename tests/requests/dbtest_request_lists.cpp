// The request list window against the server: what each list shows (its
// view's condition, the search, the own-documents restriction), the
// refusals of new and delete, the export mark, the sum of selected rows,
// the row colours and which commands each list offers.

#include "request_world.h"

#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/CheckingPrompter.h"
#include "requests/data/ChangeRequests.h"
#include "requests/lists/PregledF.h"
#include "requests/lists/PregledRows.h"
#include "requests/lists/RequestListOpen.h"
#include "requests/lists/RequestListViews.h"
#include "requests/data/ZahteviTempDM.h"
#include "shell/GlavnaF.h"
#include "testutil/QtPrinters.h"
#include "testutil/WidgetApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

#include <set>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// Fixture for tests that work from both ends: rows are written straight into the year's tables
// through admin, then read back through the list windows opened in a real main window. Session
// flags such as OwnDocumentsOnly and IsAdministrator are switched on w->session in the middle of a
// test.
class RequestLists : public requesttest::RequestWorld {
protected:
    // Order matters. The application object must exist before any widget, and the change requests
    // and the draft data module are set up on the base world before the window is built. A fatal
    // failure in the base SetUp only returns from that function, so it is checked here before w is
    // dereferenced.
    void SetUp() override
    {
        testutil::widgetApp();
        RequestWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        requests::InstallChangeRequests(**w, core::Edition::ProgramBudget);
        requests::TZahteviTempDM::create(**w, core::Edition::ProgramBudget);
        window = std::make_unique<shell::TGlavnaF>(*policy, w->session, *settings);
        window->setPodaci(w->podaci.get());
    }
    // The window goes before the base tears down, because it was built on policy, the session and
    // settings and was given a plain pointer to podaci.
    void TearDown() override
    {
        window.reset();
        RequestWorld::TearDown();
    }

    // Names the header table a view reads, so that a test can fill it. A draft view's name is
    // built from its kind, kind 1 giving priloggla1temp; the others take it from the kind's own
    // description.
    static QString tableOf(const requests::RequestListView& v)
    {
        if (v.draft)
            return u"priloggla"_s + QString::number(v.kind) + u"temp"_s;
        return requests::Kind(v.kind).headerTable;
    }

    /// A request header written behind the program's back; its record.
    qint64 add(const QString& table, const QString& number, const QString& more = {})
    {
        // The number must be digits: "000100" is stored as the integer 100 in BrojNaloga and with
        // its zeros as text in BrojZahteva. The extra columns are raw SQL assignments.
        // SifraPriprema defaults to 1, the value the own-documents test expects the session's user
        // to see, and is left out when the extra columns name it, so it is not set twice.
        admin.exec(u"insert into Kor1God2024."_s + table + u" set BrojNaloga="_s
                   + db::sql::integer(number.toLongLong()) + u", BrojZahteva="_s + db::sql::text(number)
                   + u", DatumIsplate='2024-03-01'"_s
                   + (more.contains(u"SifraPriprema"_s) ? QString() : u", SifraPriprema=1"_s)
                   + (more.isEmpty() ? QString() : u", "_s + more));
        // The new row's key, which addLine and the "where Record=" statements need.
        return static_cast<qint64>(admin.lastInsertId());
    }

    // Opens a list the way the program does, by the view's caption. Opening the same caption again
    // returns the window already there.
    requests::TPregledF* open(const QString& caption, bool draftMenu = false)
    {
        return requests::OpenRequestList(**w, *window, caption, draftMenu);
    }

    /// The request numbers the list shows, in its order.
    static QStringList shown(requests::TPregledF* list)
    {
        // Walks the list's own dataset, not the grid, so the result is what the conditions let
        // through. The walk moves the dataset's current record.
        QStringList out;
        db::Dataset* h = list->GoreS();
        for (h->first(); !h->eof(); h->next())
            out << h->field(u"BrojZahteva"_s).asString();
        return out;
    }

    // Closed windows may wait for a deferred delete, and no event loop runs between the steps of a
    // test, so those deletes are sent here. Pointers got from open() must not be used afterwards.
    void closeAll()
    {
        window->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// The captions of the windows still open.
    QStringList captions()
    {
        // Without this a window that was just closed, but not yet deleted, could still be counted
        // as open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->childCaptions();
    }

    // For comparisons where the list's order is not the point. Expected lists compared with the
    // result must themselves be in ascending order.
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }

    // Owns the main window in whose MDI area the lists open; made in SetUp and released first in
    // TearDown.
    std::unique_ptr<shell::TGlavnaF> window;
};

// These captions select the view, so they must match the registered ones letter for letter. The
// digit in the constant's name is mostly the table's too: kEntry1 reads priloggla1 and kEntry5
// priloggla5, but kEntry2 reads plain priloggla.
const QString kEntry1 = u"Tabelarni pregled - zahtev za placanje bez preuzete obaveze"_s;
const QString kAssign1 = u"Kontiranje - zahtev za placanje bez preuzete obaveze (tabelarni prikaz)"_s;
const QString kPost1 = u"Knjizenje - zahtev za placanje bez preuzete obaveze (tabelarni prikaz)"_s;
const QString kEntry2 = u"Tabelarni pregled - zahtev za placanje sa preuzetom obavezom"_s;
const QString kDraft2 = u"Tabelarni pregled - zahtev za placanje sa preuzetom obavezom - temp"_s;
const QString kEntry5 = u"Tabelarni pregled - zahtev za preuzimanje obaveze"_s;

// Puts two requests that differ only in number and SifraPriprema into each table, then asks each
// view three ways: without a search, by the start of the number and by a lower bound.
TEST_F(RequestLists, AUserOfOwnDocumentsSeesOnlyHisRequestsInEveryListAlsoWhenSearching)
{
    // Several views can share one table. Each table is filled once, as a second pass would make
    // 120001 appear twice in the lists.
    std::set<QString> tables;
    for (const requests::RequestListView& v : requests::RequestListViews()) {
        const QString table = tableOf(v);
        if (!tables.insert(table).second)
            continue;
        // Both locked and assigned, so that every view's own condition keeps them.
        add(table, u"120001"_s, u"Zaklj=1, Sravnjen=1, Placen=0"_s);
        // The row that must stay hidden. Its number also starts with 12 and is above 100000, so
        // neither search can be what removes it; only the restriction can.
        add(table, u"120002"_s, u"Zaklj=1, Sravnjen=1, Placen=0, SifraPriprema=2"_s);
    }
    // The headers were opened before without the restriction.
    (*w)->RefreshIfChanged(ds(u"MyPrilogGla"_s));
    (*w)->RefreshIfChanged(ds(u"MyPrilogGla4"_s));
    // Proves that both rows were already loaded before the flag is set below, so a list that
    // merely reused the loaded rows would show 120002 and fail.
    ASSERT_EQ(ds(u"MyPrilogGla"_s).recordCount(), 2);
    w->session.OwnDocumentsOnly = true;

    // Pins the number of views, so that the loop cannot pass by running over too few and a new
    // view is noticed here.
    ASSERT_EQ(requests::RequestListViews().size(), 21u);
    for (const requests::RequestListView& v : requests::RequestListViews()) {
        SCOPED_TRACE(v.caption.toStdString());
        requests::TPregledF* list = open(v.caption);
        EXPECT_EQ(shown(list), QStringList{u"120001"_s});
        // Setting the text is enough to run the search; the edit's change signal drives it and no
        // command follows.
        list->Edit1->setText(u"12"_s);
        EXPECT_EQ(shown(list), QStringList{u"120001"_s});
        list->ComboBox1->setCurrentIndex(1); // "Broj zahteva >"
        list->Edit1->setText(u"100000"_s);
        EXPECT_EQ(shown(list), QStringList{u"120001"_s});
        closeAll();
    }
}

// Five rows lie on and around the bounds that are searched for, so that an inclusive bound, or a
// match in the middle of a text, would change the result.
TEST_F(RequestLists, TheSearchMatchesFromTheStartKeepsBoundsExclusiveAndDropsWhatIsNoAmount)
{
    const QString t = u"priloggla1"_s;
    add(t, u"000100"_s, u"Iznos=100, SifraKomitenta='0042'"_s);
    add(t, u"000150"_s, u"Iznos=250.5, SifraKomitenta='0043'"_s);
    add(t, u"000200"_s, u"Iznos=300, SifraKomitenta='1042'"_s);
    add(t, u"120001"_s, u"Iznos=1200, Zaklj=1"_s);
    add(t, u"121000"_s, u"Iznos=99.99, Zaklj=1"_s);
    requests::TPregledF* list = open(kEntry1);
    ASSERT_EQ(shown(list).size(), 5);

    // One search: the index in ComboBox1, the texts for Edit1 and Edit2, and the numbers expected
    // in ascending order. Items 1 and 3 are the ranges, over the number and the amount, where
    // Edit2 is the upper bound.
    struct Case {
        int item;
        QString text1, text2;
        QStringList expected;
    };
    // Between 100 and 200 only 000150 remains, since both ends drop out; with no lower bound
    // 000100 returns. The amount 250,5 is typed with a decimal comma and finds 250.5. Below 100
    // only 99.99 is left. "004" finds 0042 and 0043 but not 1042, which has it only in part and
    // not at the start.
    const Case cases[] = {
        {0, u"12"_s, {}, {u"120001"_s, u"121000"_s}},
        {0, u"0001"_s, {}, {u"000100"_s, u"000150"_s}},
        {1, u"100"_s, u"200"_s, {u"000150"_s}},
        {1, {}, u"200"_s, {u"000100"_s, u"000150"_s}},
        {1, u"150"_s, {}, {u"000200"_s, u"120001"_s, u"121000"_s}},
        {2, u"250,5"_s, {}, {u"000150"_s}},
        {3, u"100"_s, u"300"_s, {u"000150"_s}},
        {3, {}, u"100"_s, {u"121000"_s}},
        {4, u"004"_s, {}, {u"000100"_s, u"000150"_s}},
        // A quote typed into the search stays part of the text searched for.
        {0, u"1' or '1'='1"_s, {}, {}},
        {4, u"0'*"_s, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.text1 + u" / "_s + c.text2).toStdString() + " item " + std::to_string(c.item));
        // The item is chosen before the texts are typed, because choosing one clears the upper
        // bound.
        list->ComboBox1->setCurrentIndex(c.item);
        EXPECT_EQ(list->Edit2->text(), QString()); // a new item clears the upper bound
        list->Edit1->setText(c.text1);
        list->Edit2->setText(c.text2);
        // The panel with the upper bound is offered for the two range items only.
        EXPECT_EQ(list->Panel1->isHidden(), c.item != 1 && c.item != 3);
        EXPECT_EQ(sorted(shown(list)), c.expected);
        // Both boxes are emptied so that the next case does not begin with this one's texts.
        list->Edit1->clear();
        list->Edit2->clear();
    }

    // Letters for an amount: the search boxes are emptied and the list shows
    // what its own condition keeps, here the unlocked requests only.
    list->CheckBox1->click();
    // The click took the check mark away, which leaves out the locked 120001 and 121000.
    EXPECT_EQ(sorted(shown(list)), (QStringList{u"000100"_s, u"000150"_s, u"000200"_s}));
    list->ComboBox1->setCurrentIndex(3);
    list->Edit1->setText(u"100"_s);
    list->Edit2->setText(u"abc"_s);
    // The valid lower bound 100 is dropped together with the bad upper one. Had it stayed, 000100
    // with its amount of exactly 100 would be missing from the list below.
    EXPECT_EQ(list->Edit1->text(), QString());
    EXPECT_EQ(list->Edit2->text(), QString());
    EXPECT_EQ(sorted(shown(list)), (QStringList{u"000100"_s, u"000150"_s, u"000200"_s}));
}

// The four rows stand one step further each, every step keeping the marks of the one before. A
// view shows what has reached its step, and with CheckBox1 cleared only what still waits there.
TEST_F(RequestLists, EachViewShowsWhatItsCaptionAndSviNaloziAskFor)
{
    const QString t = u"priloggla1"_s;
    add(t, u"000001"_s);                                         // open
    add(t, u"000002"_s, u"Zaklj=1"_s);                           // locked
    add(t, u"000003"_s, u"Zaklj=1, Sravnjen=1"_s);               // assigned
    add(t, u"000004"_s, u"Zaklj=1, Sravnjen=1, Placen=1"_s);     // paid
    // The numbers shown with CheckBox1 checked, which is how a list opens, and after one click has
    // cleared it.
    struct Case {
        QString caption;
        QStringList all, narrowed;
    };
    const Case cases[] = {
        {kEntry1, {u"000001"_s, u"000002"_s, u"000003"_s, u"000004"_s}, {u"000001"_s}},
        {kAssign1, {u"000002"_s, u"000003"_s, u"000004"_s}, {u"000002"_s}},
        {kPost1, {u"000003"_s, u"000004"_s}, {u"000003"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        requests::TPregledF* list = open(c.caption);
        EXPECT_TRUE(list->CheckBox1->isChecked());
        EXPECT_EQ(sorted(shown(list)), c.all);
        list->CheckBox1->click();
        EXPECT_EQ(sorted(shown(list)), c.narrowed);
    }
}

// Follows one kind through entry, assignment and posting while a window of another kind stays open
// beside it.
TEST_F(RequestLists, OpeningAViewClosesOnlyTheOtherViewsOfItsKindAndReusesItsWindow)
{
    open(kEntry1);
    open(kEntry2);
    requests::TPregledF* assign = open(kAssign1);
    // kEntry1 was closed by the assignment view of the same kind; kEntry2 is of another kind and
    // stays.
    EXPECT_EQ(sorted(captions()), sorted({kEntry2, kAssign1}));
    EXPECT_EQ(open(kAssign1), assign);
    EXPECT_EQ(captions().count(kAssign1), 1);
    // The lines are current for the list's commands once the headers are in.
    EXPECT_TRUE(assign->context().lines->active());
    // isVisibleTo asks whether the label would show within its list, whether or not the window
    // itself is on screen.
    EXPECT_TRUE(assign->Label8->isVisibleTo(assign));
    EXPECT_FALSE(assign->Label9->isVisibleTo(assign));
    // The assignment list shows the assignment state instead of the lock.
    EXPECT_TRUE(ds(u"MyPrilogGla1"_s).field(u"SravnjenNaziv"_s).visible);
    EXPECT_FALSE(ds(u"MyPrilogGla1"_s).field(u"ZakljNaziv"_s).visible);
    EXPECT_FALSE(ds(u"MyPrilogStavke1"_s).field(u"Validate"_s).visible);
    // The posting list leaves the line columns as the assignment list set them.
    requests::TPregledF* post = open(kPost1);
    EXPECT_EQ(sorted(captions()), sorted({kPost1, kEntry2}));
    // Column visibility is kept on the fields of the shared dataset, not in the window, so it
    // outlives the assignment list that set it.
    EXPECT_FALSE(ds(u"MyPrilogStavke1"_s).field(u"Validate"_s).visible);
    EXPECT_TRUE(ds(u"MyPrilogGla1"_s).field(u"PlacenNaziv"_s).visible);
    EXPECT_TRUE(post->Label9->isVisibleTo(post));
}

// Two ways of not making a request: the lists of payments with commitment answer with a message,
// the assignment and posting lists do nothing at all.
TEST_F(RequestLists, NewRequestsOfPaymentsWithCommitmentAreRefusedAndOtherViewsMakeNone)
{
    add(u"priloggla"_s, u"000001"_s);
    for (const QString& caption : {kEntry2, kDraft2}) {
        SCOPED_TRACE(caption.toStdString());
        requests::TPregledF* list = open(caption, true);
        // Compared with itself later, since the two views read different tables and only one of
        // them was given a row.
        const int before = list->GoreS()->recordCount();
        // The prompter is not passed to the list: while it lives, it receives the prompts, answers
        // them as scripted and records them.
        ui::ScriptedPrompter p;
        p.expectMessage();
        list->Ins->trigger();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text,
                  u"Kreiranje zahteva za plaćanje sa preuzetom obavezom se obavlja iz menija preuzetih obaveza."_s);
        // Browse state shows that the refusal came without leaving a half-made record in the
        // dataset.
        EXPECT_EQ(list->GoreS()->state(), db::Dataset::State::Browse);
        EXPECT_EQ(list->GoreS()->recordCount(), before);
        list->Refresh->trigger(); // the list keeps working
    }
    for (const QString& caption : {kAssign1, kPost1}) {
        requests::TPregledF* list = open(caption);
        ui::ScriptedPrompter p;
        // The handler is called directly because trigger() does nothing on a disabled action. This
        // way the handler's own check is tested, not just the greyed-out command.
        list->InsExecute();
        EXPECT_TRUE(p.prompts.empty());
        EXPECT_EQ(list->GoreS()->state(), db::Dataset::State::Browse);
    }
}

TEST_F(RequestLists, DeleteIsRefusedByTheRequestAsTheDatabaseHoldsIt)
{
    // The columns are SQL assignments made after the list has read the row. An empty text means
    // that the box is recognised by caption2 instead.
    struct Case {
        QString caption;
        QString table;
        QString columns;
        bool administrator;
        QString text;    ///< the refusal's text, or
        QString caption2; ///< the catalogue box's caption
    };
    // The first case runs as administrator, so the refusal cannot come from the missing role. The
    // third is the same kind of list without that role, where the lock alone brings the refusal.
    const Case cases[] = {
        {kEntry5, u"priloggla5"_s, u"blnPlacanje=1"_s, true,
         u"Na osnovu ove obaveze je kreiran zahtev za plaćanje. Prvo obrišite zahtev za plaćanje pa tek onda "
         u"obavezu."_s, {}},
        {kEntry2, u"priloggla"_s, {}, false, u"Zahtevi za plaćanje se brišu iz preuzetih obaveza."_s, {}},
        {kEntry1, u"priloggla1"_s, u"Zaklj=1"_s, false,
         u"Samo korisnik sa rolom <administrator> moze da pristupi ovom meniju"_s, {}},
        {kEntry1, u"priloggla1"_s, u"RecFinDod=7, vrstaDod='ugovori'"_s, false, {}, u"Upozorenje (kod: 2084)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString() + " " + c.columns.toStdString());
        // Two cases share priloggla1, so the table is emptied to leave exactly one row for each.
        admin.exec(u"delete from Kor1God2024."_s + c.table);
        const qint64 record = add(c.table, u"000001"_s);
        w->session.IsAdministrator = c.administrator;
        requests::TPregledF* list = open(c.caption);
        // The header dataset may still hold rows read for an earlier case; the refresh brings in
        // the row just written.
        list->Refresh->trigger();
        ASSERT_EQ(shown(list), QStringList{u"000001"_s});
        // The list read the request before it changed.
        if (!c.columns.isEmpty())
            admin.exec(u"update Kor1God2024."_s + c.table + u" set "_s + c.columns + u" where Record="_s
                       + QString::number(record));
        ui::ScriptedPrompter p;
        p.expectMessage();
        list->Del->trigger();
        ASSERT_EQ(p.prompts.size(), 1u);
        if (c.text.isEmpty())
            EXPECT_EQ(p.prompts[0].caption, c.caption2);
        else
            EXPECT_EQ(p.prompts[0].text, c.text);
        // Counted in the database, so a row that is missing only from the window would not be
        // mistaken for a deleted one.
        EXPECT_EQ(count(u"select count(*) from Kor1God2024."_s + c.table), 1);
        closeAll();
    }

    // An empty list, then an administrator's delete of a locked request:
    // asked first, kept on No, deleted with its lines on Yes.
    admin.exec(u"delete from Kor1God2024.priloggla1"_s);
    w->session.IsAdministrator = true;
    requests::TPregledF* list = open(kEntry1);
    list->RefreshExecute();
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // With no row to delete, the answer is a message and not the usual question.
        list->DelExecute();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, u"greska (kod: 2011)"_s);
    }
    const qint64 record = add(u"priloggla1"_s, u"000009"_s, u"Zaklj=1"_s);
    addLine(u"prilogstavke1"_s, record, 1);
    list->RefreshExecute();
    list->GoreS()->refresh();
    ASSERT_EQ(shown(list), QStringList{u"000009"_s});
    // No comes first so that the same request can serve for both answers: one row is left after
    // No, none after Yes.
    for (ui::Button answer : {ui::Button::No, ui::Button::Yes}) {
        ui::ScriptedPrompter p;
        p.expectMessage(answer);
        list->DelExecute();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, u"Upozorenje (kod: 1006)"_s);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), answer == ui::Button::Yes ? 0 : 1);
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke1"_s), 0);
}

// A commitment goes only after every payment line that draws on it,
// whichever command wrote the payment (no generator marks the commitment
// itself): an administrator's delete is refused while one names it, also
// one written while the question waits, and goes once it is gone.
TEST_F(RequestLists, ACommitmentIsNotDeletedWhileAPaymentLineNamesIt)
{
    // The same text as for a request marked with blnPlacanje, but here no row carries that mark:
    // the payment line alone must bring it about.
    const QString refusal = u"Na osnovu ove obaveze je kreiran zahtev za plaćanje. Prvo obrišite zahtev za plaćanje "
                            u"pa tek onda obavezu."_s;
    w->session.IsAdministrator = true;
    const qint64 commitment = add(u"priloggla5"_s, u"000001"_s);
    addLine(u"prilogstavke5"_s, commitment, 1, u"EK, IzF, Iznos, DatPl"_s, u"'423111', '01', 60000, '2024-03-01'"_s);
    const qint64 payment = add(u"priloggla"_s, u"000001"_s);
    // The line's BrojZahteva is the commitment's number, not that of its own header. Here the two
    // happen to be equal; further down header 000002 has a line naming 000001.
    addLine(u"prilogstavke"_s, payment, 1, u"EK, IzF, Iznos, BrojZahteva, PodRB"_s,
            u"'423111', '01', 60000, '000001', '01'"_s);
    const auto commitments = [&] { return count(u"select count(*) from Kor1God2024.priloggla5"_s); };
    {
        requests::TPregledF* list = open(kEntry5);
        list->Refresh->trigger();
        ui::ScriptedPrompter p;
        p.expectMessage();
        list->Del->trigger();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, refusal);
        EXPECT_EQ(commitments(), 1);
        closeAll();
    }
    // The payment request deleted from its own list, the commitment goes.
    {
        requests::TPregledF* list = open(kEntry2);
        list->Refresh->trigger();
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        list->Del->trigger();
        // The line must be gone with its request, because it is the line that holds the commitment
        // back.
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke"_s), 0) << p.problems();
        closeAll();
    }
    // Another workstation draws on it while the question waits: Yes keeps it.
    {
        requests::TPregledF* list = open(kEntry5);
        list->Refresh->trigger();
        // The callback runs while a prompt is up and plays the other workstation. It writes only
        // if no payment line exists, so a run at the second prompt adds nothing more.
        testutil::CheckingPrompter p([&] {
            if (count(u"select count(*) from Kor1God2024.prilogstavke"_s) == 0)
                addLine(u"prilogstavke"_s, add(u"priloggla"_s, u"000002"_s), 1, u"EK, IzF, Iznos, BrojZahteva, PodRB"_s,
                        u"'423111', '01', 100, '000001', '01'"_s);
        });
        // First Yes to the question, then the refusal is acknowledged. The order proves that the
        // lines are checked again after the answer, not only before asking.
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        list->Del->trigger();
        ASSERT_EQ(p.prompts.size(), 2u) << p.problems();
        EXPECT_EQ(p.prompts[0].caption, u"Upozorenje (kod: 1006)"_s);
        EXPECT_EQ(p.prompts[1].text, refusal);
        EXPECT_EQ(commitments(), 1);
        closeAll();
    }
    // Only the lines are deleted; header 000002 stays in priloggla and does not keep the
    // commitment from going.
    admin.exec(u"delete from Kor1God2024.prilogstavke"_s);
    requests::TPregledF* list = open(kEntry5);
    list->Refresh->trigger();
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    list->Del->trigger();
    EXPECT_EQ(commitments(), 0) << p.problems();
}

TEST_F(RequestLists, TheExportMarkIsTheAdministratorsAndAsksFirst)
{
    const qint64 record = add(u"priloggla"_s, u"000001"_s, u"PratecaDokumentacija='Racun'"_s);
    // Reads the mark from the database at each call; a NULL that was never set counts as 0.
    const auto mark = [&] {
        return value(u"select ifnull(blnTrezor, 0) from Kor1God2024.priloggla where Record="_s
                     + QString::number(record)).toInt();
    };
    requests::TPregledF* list = open(kEntry2);
    // The command is enabled for a user who is no administrator; he is turned away by a message
    // when he uses it.
    ASSERT_TRUE(list->Trezor->isEnabled());
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        list->Trezor->trigger();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Samo korisnik sa rolom <administrator> moze da pristupi ovom meniju"_s);
    }
    w->session.IsAdministrator = true;
    // After No the mark is still 0, so the 1 after Yes can only come from that answer.
    for (ui::Button answer : {ui::Button::No, ui::Button::Yes}) {
        ui::ScriptedPrompter p;
        p.expectMessage(answer);
        list->TrezorExecute();
        EXPECT_EQ(p.prompts.at(0).buttons, ui::Buttons::YesNo);
        EXPECT_EQ(mark(), answer == ui::Button::Yes ? 1 : 0);
    }
    // Draft lists have no Treasury export: the mark is not offered there.
    requests::TPregledF* drafts = open(kDraft2, true);
    EXPECT_FALSE(drafts->Trezor->isEnabled());
    ui::ScriptedPrompter p;
    // Called past the disabled action: the handler itself must stay silent on a draft list, and
    // the mark set above must remain.
    drafts->TrezorExecute();
    EXPECT_TRUE(p.prompts.empty());
    EXPECT_EQ(mark(), 1);
}

TEST_F(RequestLists, TheSumOfSelectedRowsAddsTheirAmounts)
{
    add(u"priloggla1"_s, u"000001"_s, u"Iznos=1234.56"_s);
    add(u"priloggla1"_s, u"000002"_s, u"Iznos=0.44"_s);
    requests::TPregledF* list = open(kEntry1);
    // Opening the list may leave a row selected; the refusal is about having none.
    list->DBGrid1->clearSelection();
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        list->Suma->trigger();
        EXPECT_EQ(p.prompts.at(0).text, u"Morate selektovati zahteve da bi program prikazao sumu."_s);
    }
    // Runs the command under a prompter of its own and returns the message, so that each selection
    // can be checked in one line.
    const auto sum = [&] {
        ui::ScriptedPrompter p;
        p.expectMessage();
        list->SumExecute();
        return p.prompts.at(0).text;
    };
    list->DBGrid1->selectRow(0);
    EXPECT_EQ(sum(), u"Suma selektovanih zahteva iznosi: 1.234,56"_s);
    // Adds the second row to the selection, where selectRow would replace it. 1234.56 + 0.44 makes
    // 1235, printed with both decimals as 1.235,00.
    list->DBGrid1->selectionModel()->select(list->DBGrid1->model()->index(1, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(sum(), u"Suma selektovanih zahteva iznosi: 1.235,00"_s);
    // The context must hold the same two records, as other commands can read the selection there.
    EXPECT_EQ(list->context().selectedRecords.size(), 2);
}

// One row is invalid, one has an origin in RecFinDod, one has both and one neither. All are
// locked, so that the assignment list shows them as well as the entry list.
TEST_F(RequestLists, RowsAreColouredByOriginAndValidityAndCommandsBelongToTheirLists)
{
    add(u"priloggla1"_s, u"000001"_s, u"Validate=0, Zaklj=1"_s);
    add(u"priloggla1"_s, u"000002"_s, u"RecFinDod=3, Zaklj=1"_s);
    add(u"priloggla1"_s, u"000003"_s, u"RecFinDod=3, Validate=0, Zaklj=1"_s);
    add(u"priloggla1"_s, u"000004"_s, u"Zaklj=1"_s);
    for (const QString& caption : {kEntry1, kAssign1}) {
        SCOPED_TRACE(caption.toStdString());
        requests::TPregledF* list = open(caption);
        // Compared unsorted on purpose: the colours below are asked for by row number, so the
        // order has to be certain.
        ASSERT_EQ(shown(list), (QStringList{u"000001"_s, u"000002"_s, u"000003"_s, u"000004"_s}));
        // A delegate made directly over the list can be asked for its colours without painting
        // anything.
        requests::RequestRowDelegate rows(*list, nullptr);
        const bool entry = caption == kEntry1;
        // Only the entry list marks invalid rows red, and there red wins over the blue of the
        // origin, as row 2 shows. An invalid QColor means that the row has no colour of its own.
        EXPECT_EQ(rows.rowColour(0, false), entry ? QColor(Qt::red) : QColor());
        EXPECT_EQ(rows.rowColour(1, false), QColor(166, 202, 240));
        EXPECT_EQ(rows.rowColour(2, false), entry ? QColor(Qt::red) : QColor(166, 202, 240));
        // A selected row shows as selected whatever it is.
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(rows.rowColour(row, true), QColor(234, 234, 234)) << row;
        EXPECT_EQ(list->Ins->isEnabled(), entry);
        EXPECT_EQ(list->Klon->isEnabled(), entry);
        EXPECT_FALSE(list->Kreiraj->isEnabled());
        EXPECT_FALSE(list->Trezor->isEnabled());
        EXPECT_FALSE(list->EksportSel->isEnabled());
    }
    // The commands refused above are tied to the kind of list: Kreiraj is offered for commitments
    // but not for their drafts, which have EksportSel instead.
    requests::TPregledF* commitments = open(kEntry5);
    EXPECT_TRUE(commitments->Kreiraj->isEnabled());
    EXPECT_TRUE(commitments->Obrisi->isEnabled());
    EXPECT_TRUE(commitments->Klon->isVisible());
    EXPECT_FALSE(commitments->KlonSeparator->isVisible());
    requests::TPregledF* drafts = open(u"Tabelarni pregled - zahtev za preuzimanje obaveze - temp"_s, true);
    EXPECT_TRUE(drafts->EksportSel->isEnabled());
    EXPECT_TRUE(drafts->EksportSel->isVisible());
    EXPECT_FALSE(drafts->Kreiraj->isEnabled());
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
