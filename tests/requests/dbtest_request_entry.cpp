// The request entry form against the server: opened through OpenRequestEntry
// on the data module's datasets of a kind, its layout by kind and edition,
// the header's completeness, the line commands' refusals, the lock (F5),
// the recipient rules and the reference number, the commitment history and
// the refusal to close on an incomplete header.

#include "request_world.h"
#include "table_window_capture.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DbLineEdit.h"
#include "codelists/Univer1F.h"
#include "requests/data/ChangeRequests.h"
#include "requests/entry/CommitmentHistory.h"
#include "requests/entry/EntryHeaderRules.h"
#include "requests/entry/EntryLookupBox.h"
#include "requests/data/RecipientData.h"
#include "requests/entry/RequestEntry.h"
#include "requests/entry/RequestEntryForm.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/Settings.h"
#include "testutil/EntryFormFill.h"
#include "testutil/QtPrinters.h"
#include "testutil/WidgetApp.h"

#include <QAbstractButton>
#include <QDialog>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

/// Saves a picture of the main window when BRENVIK_SCREENSHOT_DIR names a
/// folder (scripts/screenshot-request-entry.sh); nothing otherwise.
void screenshot(QWidget& window, const QString& name)
{
    const QString dir = qEnvironmentVariable("BRENVIK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // Lets pending layout and paint events run first, so that the picture shows the window in its
    // settled state.
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(dir + u'/' + name + u".png"_s)) << name.toStdString();
}

QString captionOf(int code, const QString& title)
{
    // Takes the expected caption from the catalogue itself, so the tests pin the message code and
    // not its wording.
    return shell::CodedMessageCaption(code, title);
}

/// Fills every empty editor of the header that the form shows and lets the
/// user change, as a user would.
void enterRequestAsShown(requests::TfrmBrenvik_Unos& form)
{
    testutil::FillShownHeader(form, QDate(2024, 3, 1));
}

// Builds the main window on top of the request world and opens entry forms in it as MDI children.
// A test usually gets its form from open or openNew, changes the header through the form or its
// dataset, triggers a command under a ScriptedPrompter and then reads the tables with year().
class RequestEntry : public requesttest::RequestWorld {
protected:
    void SetUp() override { setUpFor(core::Edition::ProgramBudget); }

    // Shared by both fixtures, which differ just in the edition. The steps build on each other:
    // the world gives the data module and session, the codes are seeded next, and the window is
    // made last from the session, the policy and the settings.
    void setUpFor(core::Edition edition)
    {
        testutil::widgetApp();
        setUpEdition(edition);
        // A fatal assertion in setUpEdition leaves just that function. Without this check the
        // lines below would go on to use a world that was not set up.
        if (HasFatalFailure())
            return;
        // The catalogue's edition is set through a free function and not on an object of this
        // fixture, so it would outlast the test. TearDown puts the program budget edition back.
        shell::SetMessageCatalogueEdition(edition);
        requests::CreateChangeRequestDatasets(**w);
        seedEntryCodes();
        // The window is given a reference to these settings, so they have to exist before it and
        // stay until it is gone.
        mainSettings = std::make_unique<shell::Settings>(dir.filePath(u"main.ini"_s));
        window = std::make_unique<shell::TGlavnaF>(*policy, w->session, *mainSettings);
        window->setPodaci(&**w);
        // The fixed size makes the layout checks repeatable: with a width of 1280, the entry
        // window may be at most 1230 wide.
        window->resize(1280, 900);
        window->show();
    }

    void TearDown() override
    {
        // The window and the forms in it work on the data module, so they go before the base class
        // takes the world down.
        window.reset();
        shell::SetMessageCatalogueEdition(core::Edition::ProgramBudget);
        RequestWorld::TearDown();
    }

    // Seeds the code lists that the header's boxes offer and three kinds of recipient: partner
    // 0001, author A001 and bank 002. Many expected texts and account numbers in the tests below
    // come straight from these rows.
    void seedEntryCodes()
    {
        const QString y = u"Kor1God2024."_s;
        admin.exec(u"insert into "_s + y
                   + u"sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
                     "('Ovlascena lica', '001', 'Petar Petrović'), ('Ovlascena lica', '002', 'Jovana Jović'), "
                     "('RacDok', '01', 'Račun'), ('RacDok', '99', 'Drugo'), ('Razlozi', '01', 'Preraspodela'), "
                     "('Svrhe placanja', '001', 'Plaćanje robe'), ('Sifre placanja', '221', 'Promet robe')"_s);
        admin.exec(u"insert into "_s + y
                   + u"zaposleni (Status, Sifra, Naziv, ZiroRacun, Racun2, Racun3, Partija) values "
                     "('komitent', '0001', 'Dobavljač d.o.o.', '160-0000000012345-67', '205-0000000000111-22', "
                     "'325-0000000000222-33', '11-22')"_s);
        // The author has a current account but no giro account, which exercises the fallback from
        // one to the other. Naziv has the surname first, so an expected "Marko Marković" can be
        // told from a copy of Naziv.
        admin.exec(u"insert into "_s + y
                   + u"zaposleni (Status, Sifra, Naziv, Ime, Prezime, Tekuciracun, SifraBanke, NazivBanke) values "
                     "('autor', 'A001', 'Marković Marko', 'Marko', 'Marković', '205-0000000009999-11', '002', "
                     "'Komercijalna banka'), ('Banke', '002', 'Komercijalna banka', NULL, NULL, NULL, NULL, NULL)"_s);
        // The bank's own giro account is what the bank picker transfers into the request.
        admin.exec(u"update "_s + y + u"zaposleni set ZiroRacun='205-0000000000001-99' where Sifra='002'"_s);
        // Rows of racuni point to their owner by the Record number in recGla, so it has to be
        // looked up after the insert.
        const qint64 partner = admin.scalar(u"select Record from "_s + y + u"zaposleni where Sifra='0001'"_s)
                                   .toLongLong();
        admin.exec(u"insert into "_s + y + u"racuni (recGla, racun, sifra, Naziv, vrsta) values ("_s
                   + db::sql::integer(partner) + u", '840-0000000000777-77', '01', 'Dobavljač', 'komitenti')"_s);
        // The account is stored here in its short form. The form is expected to write it with the
        // middle part filled up to 13 digits, as 840-0000000001234-56.
        admin.exec(u"update "_s + y + u"myindirkorisnici set Racun='840-1234-56' where Sifra='00001'"_s);
    }

    /// Clicks `button`, which opens the real code-list picker; `seen` looks
    /// at the picker and chooses a row, which is then transferred.
    void transferFromPicker(QAbstractButton* button, const std::function<void(codelists::TUniver1F*)>& seen)
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        // The click below does not return until the picker closes, so the work on the picker is
        // queued beforehand and runs inside the picker's own event loop. For the same reason the
        // captured reference to seen is still valid then.
        QTimer::singleShot(0, [&seen] {
            auto* f = qobject_cast<codelists::TUniver1F*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            seen(f);
            // BitBtn8 is the picker's transfer button; it hands over the row on which seen left
            // the list.
            QTest::mouseClick(f->BitBtn8, Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(p.problems(), "");
    }

    /// The datasets of `kind` as its entry list hands them over.
    requests::EntrySources sourcesOf(int kind)
    {
        // The sources hold pointers to the data module's own datasets. The form therefore edits
        // the same records that the tests read through ds() or form->sources().
        const requests::RequestKind& k = requests::Kind(kind);
        requests::EntrySources s;
        s.kind = kind;
        s.header = &ds(k.headerDataset);
        s.lines = &ds(k.lineDataset);
        return s;
    }

    /// Opens the form on the request `record` of `kind`.
    requests::TfrmBrenvik_Unos* open(int kind, qint64 record)
    {
        requests::EntrySources s = sourcesOf(kind);
        // Puts the header dataset on the record first, since the form shows whatever record the
        // dataset stands on.
        openHeader(requests::Kind(kind).headerDataset, record);
        return show(s);
    }

    /// Opens the form on a new request of `kind`, as "Ins" of its list does.
    requests::TfrmBrenvik_Unos* openNew(int kind)
    {
        requests::EntrySources s = sourcesOf(kind);
        (*w)->RefreshIfChanged(*s.header);
        (*w)->RefreshIfChanged(*s.lines);
        // Leaves the header in insert state: the form opens on a request that is not in the table
        // yet. It gets there when a line command or closing the window saves it.
        s.header->insert();
        return show(s);
    }

    // Opens the entry window and returns its form, or null with the failure recorded. Callers
    // therefore assert on the result before using it.
    requests::TfrmBrenvik_Unos* show(const requests::EntrySources& s)
    {
        QMdiSubWindow* child = requests::OpenRequestEntry(**w, *window, s);
        EXPECT_NE(child, nullptr);
        auto* form = child ? qobject_cast<requests::TfrmBrenvik_Unos*>(child->widget()) : nullptr;
        EXPECT_NE(form, nullptr);
        // Focus and key presses go to the active window, so the main window is made active before
        // a test types or clicks.
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        return form;
    }

    /// Fills the header of a request of kind 1 so that it is complete.
    static void complete(db::Dataset& h)
    {
        // A new request is already in insert state and must stay in it; just a browsed record has
        // to be put into edit. The changes are left unposted, so the caller decides what saves
        // them.
        if (h.state() == db::Dataset::State::Browse)
            h.edit();
        h.field(u"RacunKomitenta"_s).setValue(u"160-0000000012345-67"_s);
        // Document type 01 needs no subtype. With 99 the header would stay incomplete until
        // strDocSubType is filled too.
        h.field(u"strDocType"_s).setValue(u"01"_s);
        h.field(u"DatumIsplate"_s).setAsDate(QDate(2024, 3, 1));
        h.field(u"Overava"_s).setValue(u"001"_s);
        h.field(u"Odobrava"_s).setValue(u"002"_s);
        h.field(u"Modul"_s).setValue(97); // the table wants a model
    }

    // For each kind, fills just the editors a user can see and change, then closes the window and
    // expects one more row. A field that is required but not shown would make the close ask or
    // refuse, and so fail here.
    void checkEveryKindSavesWithWhatTheFormShows()
    {
        // Kind 2 is made from its commitment, never typed in.
        for (const int kind : {1, 3, 4, 5, 6, 7, 8}) {
            SCOPED_TRACE("kind " + std::to_string(kind));
            requests::TfrmBrenvik_Unos* form = openNew(kind);
            ASSERT_NE(form, nullptr);
            enterRequestAsShown(*form);
            // Kinds 7 and 8 take their table name from the number, as in priloggla7, and not from
            // the kind's description.
            const QString table = kind <= 6 ? requests::Kind(kind).headerTable : u"priloggla"_s + QString::number(kind);
            const int before = year(u"count(*) from Kor1God2024."_s + table);
            // No answer is scripted, so a question or refusal on closing is caught as a problem or
            // a recorded prompt.
            ui::ScriptedPrompter p;
            qobject_cast<QMdiSubWindow*>(form->parentWidget())->close();
            QApplication::processEvents();
            EXPECT_EQ(p.problems(), "");
            EXPECT_TRUE(p.prompts.empty()) << (p.prompts.empty() ? std::string() : p.prompts[0].text.toStdString());
            EXPECT_EQ(year(u"count(*) from Kor1God2024."_s + table), before + 1);
        }
    }

    // Takes a query without its leading "select" and returns the first value as a number, so it
    // serves for counts as well as for single columns such as Zaklj.
    int year(const QString& sql) { return value(u"select "_s + sql).toInt(); }
    bool windowOpen(const QString& caption) { return window->childCaptions().contains(caption); }

    // Declared before the window so that it is destroyed after it, also when TearDown has not
    // reset the window.
    std::unique_ptr<shell::Settings> mainSettings;
    std::unique_ptr<shell::TGlavnaF> window;
};

// The same world and helpers in the standard edition, for the tests whose expectations differ
// there or which must hold in both editions.
class RequestEntryStandard : public RequestEntry {
protected:
    void SetUp() override { setUpFor(core::Edition::Standard); }
};

// --- completeness --------------------------------------------------------------------

TEST_F(RequestEntry, HeaderCompletenessFollowsTheKindsRequiredFields)
{
    struct Case {
        int kind;
        QStringList filled;   // fields given a value
        QString documentType; // what the document-type box shows
        bool complete;
    };
    // The lists build on each other: payment is the signatures plus document type and due date,
    // and the cases add the account or subtype. Each incomplete case lacks something that a
    // complete one of the same kind has.
    const QStringList signatures{u"BrojZahteva"_s, u"Overava"_s, u"Odobrava"_s};
    const QStringList payment = signatures + QStringList{u"strDocType"_s, u"DatumIsplate"_s};
    const Case cases[] = {
        {1, payment + QStringList{u"RacunKomitenta"_s}, u"01 Račun"_s, true},
        {1, payment, u"01 Račun"_s, false},                                     // no account
        {1, payment + QStringList{u"RacunKomitenta"_s}, u"99 Drugo"_s, false},  // other type, no subtype
        {1, payment + QStringList{u"RacunKomitenta"_s, u"strDocSubType"_s}, u"99 Drugo"_s, true},
        {3, payment + QStringList{u"RacunKomitenta"_s}, u"01 Račun"_s, true},
        {2, payment, u"01 Račun"_s, true},                                      // kind 2 needs no account
        {2, signatures + QStringList{u"strDocType"_s}, u"01 Račun"_s, false},   // nor may lack the due date
        {5, signatures + QStringList{u"strDocType"_s}, u"01 Račun"_s, true},
        {5, signatures + QStringList{u"strDocType"_s}, u"99 Drugo"_s, false},
        {4, signatures, u"99 Drugo"_s, true},                                   // kinds 4 and 6 ignore the type
        {6, signatures, QString(), true},
        {6, {u"BrojZahteva"_s, u"Overava"_s}, QString(), false},
        {7, signatures + QStringList{u"Sifrarazloga"_s}, QString(), true},
        {7, signatures, QString(), false},
        {8, signatures + QStringList{u"BrojZahtevaApr"_s, u"razlog"_s}, QString(), true},
        {8, signatures + QStringList{u"BrojZahtevaApr"_s}, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ": " << c.filled.join(u',').toStdString() << " / "
                                        << c.documentType.toStdString());
        db::Dataset& h = ds(requests::Kind(c.kind).headerDataset);
        (*w)->RefreshIfChanged(h);
        h.insert();
        // A new record may come with values already filled in, which would hide a missing field.
        // The required fields and the subtype are therefore emptied first; findField allows for a
        // kind that lacks one of them.
        for (const QString& f : requests::RequiredHeaderFields(c.kind) + QStringList{u"strDocSubType"_s})
            if (db::Field* field = h.findField(f))
                field->clear();
        // The check asks whether a field has a value, not whether the value is a known code, so
        // "1" will do. The due date is the exception, as it needs text that reads as a date.
        for (const QString& f : c.filled)
            h.field(f).setAsString(f == u"DatumIsplate"_s ? u"01.03.2024"_s : u"1"_s);
        EXPECT_EQ(requests::IsHeaderComplete(c.kind, h, c.documentType), c.complete);
        // Blanks alone are no value.
        if (c.complete && !c.filled.isEmpty()) {
            // Overava is among the fields of each complete case, so blanking it alone has to make
            // any of them incomplete.
            h.field(u"Overava"_s).setValue(u"  "_s);
            EXPECT_FALSE(requests::IsHeaderComplete(c.kind, h, c.documentType));
        }
        h.cancel();
    }
}

TEST_F(RequestEntry, TheFormReadsOtherDocumentTypesFromTheListAndShowsTheirSubtype)
{
    requests::TfrmBrenvik_Unos* form = openNew(1);
    ASSERT_NE(form, nullptr);
    db::Dataset& h = *form->sources().header;
    // Sets type 01, with which the header is complete without a subtype, so that the change to 99
    // below is the sole cause of the refusal.
    complete(h);
    EXPECT_TRUE(form->headerComplete());
    form->cxDBLookupComboBox1->choose(u"99"_s);
    EXPECT_FALSE(form->cxDBTextEdit9->isHidden());
    EXPECT_FALSE(form->headerComplete()) << "\"99 Drugo\" wants its subtype";
    h.field(u"strDocSubType"_s).setValue(u"Nalog"_s);
    EXPECT_TRUE(form->headerComplete());
    // Going back to an ordinary type both hides the subtype editor and empties its field, so no
    // subtype the user can no longer see is saved.
    form->cxDBLookupComboBox1->choose(u"01"_s);
    EXPECT_TRUE(form->cxDBTextEdit9->isHidden());
    EXPECT_EQ(h.field(u"strDocSubType"_s).asString(), QString()) << "another type empties the subtype";
    h.cancel();
}

// --- layout ------------------------------------------------------------------------------

TEST_F(RequestEntry, EachKindShowsItsOwnGroupsWithoutATitleBar)
{
    // One flag for each group of the form, in the order of the checks below; amount stands for
    // Panel4.
    struct Case {
        int kind;
        bool recipient, payment, indirect, reason, apr, commitment, amount;
    };
    const Case cases[] = {
        {1, true, true, true, false, false, false, true},   {2, true, true, true, false, false, false, true},
        {3, true, true, true, false, false, false, true},   {4, false, false, false, false, false, false, true},
        {5, true, true, true, false, false, true, true},    {6, true, false, false, false, false, false, true},
        {7, false, false, false, true, false, false, false}, {8, false, false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        requests::TfrmBrenvik_Unos* form = openNew(c.kind);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Label18->text(), requests::EntryCaption(c.kind));
        EXPECT_EQ(form->GroupPrimalac->isVisibleTo(form), c.recipient);
        EXPECT_EQ(form->GroupPlacanje->isVisibleTo(form), c.payment);
        EXPECT_EQ(form->GroupIndirektni->isVisibleTo(form), c.indirect);
        EXPECT_EQ(form->Panel6->isVisibleTo(form), c.reason);
        EXPECT_EQ(form->Panel5->isVisibleTo(form), c.apr);
        EXPECT_EQ(form->Panel7->isVisibleTo(form), c.commitment);
        EXPECT_EQ(form->Panel4->isVisibleTo(form), c.amount);
        // Kind 5 shows the payment group but not the due date in it, which agrees with the
        // completeness rules: its header is complete without DatumIsplate.
        EXPECT_EQ(form->cxDBDateEdit1->isVisibleTo(form), c.payment && c.kind != 5) << "due date";
        EXPECT_FALSE(form->SpeedButton2->isVisibleTo(form)) << "no indirect-user picker in this edition";
        EXPECT_EQ(form->Label26->text(), u"Datum dospeca:"_s);
        auto* child = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The window is 50 narrower than the main window, here 1230, unless the MDI area is
        // narrower still.
        EXPECT_EQ(child->width(), std::min(window->width() - 50, window->mdiArea()->viewport()->width()));
        QWidget* area = window->mdiArea()->viewport();
        // Takes the right edge of the exit button in the coordinates of the MDI area. Less than
        // width plus one means that it may touch the edge but not pass it.
        EXPECT_LT(form->Izlaz->mapTo(area, QPoint(form->Izlaz->width(), 0)).x(), area->width() + 1)
            << "\"| Izlaz\" in sight";
        if (c.kind == 1 || c.kind == 5 || c.kind == 7)
            screenshot(*window, u"request-entry-kind%1-pb"_s.arg(c.kind));
        // One window per kind: opening the kind again brings the same window.
        EXPECT_EQ(requests::OpenRequestEntry(**w, *window, sourcesOf(c.kind)), child);
        // Cancelling gives up the unsaved request and closes the window, so the next kind starts
        // from an empty MDI area.
        form->CancelExecute();
        QApplication::processEvents();
        EXPECT_FALSE(windowOpen(requests::EntryCaption(c.kind)));
    }
}

TEST_F(RequestEntryStandard, TheStandardEditionOffersTheIndirectUserPickerAndItsOwnDueDateLabel)
{
    for (int kind : {1, 5, 7}) {
        SCOPED_TRACE(kind);
        requests::TfrmBrenvik_Unos* form = openNew(kind);
        ASSERT_NE(form, nullptr);
        // Kind 7 does not show the group for the indirect user at all, so there is no picker on it
        // in this edition either.
        EXPECT_EQ(form->SpeedButton2->isVisibleTo(form), kind != 7);
        EXPECT_EQ(form->Label26->text(), u"Datum dospeća:"_s);
        screenshot(*window, u"request-entry-kind%1-standard"_s.arg(kind));
        form->CancelExecute();
        QApplication::processEvents();
    }
}

TEST_F(RequestEntry, TheLinesGridShowsTenColumnsInWords)
{
    const qint64 r = addHeader(1, u"000010"_s);
    addLine(u"prilogstavke1"_s, r, 1, u"Opis, Iznos"_s, u"'Gorivo', 12.5"_s);
    requests::TfrmBrenvik_Unos* form = open(1, r);
    ASSERT_NE(form, nullptr);
    QStringList shown;
    const QHeaderView* header = form->cxGrid1->horizontalHeader();
    // Walks the header by visual position and skips hidden columns, so the expected list is in the
    // order the user sees and not in the order of the dataset's fields.
    for (int v = 0; v < header->count(); ++v)
        if (const int c = header->logicalIndex(v); !form->cxGrid1->isColumnHidden(c))
            shown << form->cxGrid1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(shown, (QStringList{u"Ispravna"_s, u"Redni broj"_s, u"Opis"_s, u"Funkc. klasifikacija"_s,
                                  u"Ekonomska klasifikacija"_s, u"Podšifra ek. klasifikacije"_s,
                                  u"Izvor finansiranja"_s, u"Podizvor"_s, u"Projekat"_s, u"Iznos"_s}));
    EXPECT_EQ(form->cxGrid1->model()->rowCount(), 1);
}

// --- what the form shows is what a request needs ---------------------------------------------

TEST_F(RequestEntry, EveryKindSavesWithWhatTheFormShows)
{
    checkEveryKindSavesWithWhatTheFormShows();
}

TEST_F(RequestEntryStandard, EveryKindSavesWithWhatTheFormShows)
{
    checkEveryKindSavesWithWhatTheFormShows();
}

// --- line commands -----------------------------------------------------------------------

TEST_F(RequestEntry, InsRefusesAnIncompleteHeaderAndALockedRequest)
{
    requests::TfrmBrenvik_Unos* form = openNew(1);
    ASSERT_NE(form, nullptr);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        form->Ins->trigger();
        ASSERT_EQ(p.prompts.size(), 1u);
        // The refusal names the first empty field the form shows.
        EXPECT_EQ(p.prompts[0].text, requests::IncompleteHeaderMessage(u"Broj racuna"_s));
        EXPECT_EQ(form->sources().header->state(), db::Dataset::State::Insert) << "nothing saved";
    }
    db::Dataset& h = *form->sources().header;
    complete(h);
    {
        ui::ScriptedPrompter p;
        // A rejected line dialog stands for a user who cancels the line. The header was saved
        // before the dialog opened and stays saved, while the line does not.
        p.expectModal(QDialog::Rejected); // the line dialog, cancelled
        form->Ins->trigger(); // the header is saved first
        EXPECT_EQ(h.state(), db::Dataset::State::Browse);
        EXPECT_EQ(form->sources().lines->state(), db::Dataset::State::Browse) << "no half-entered line left";
    }
    // The record number is read after the header has been saved, because the row with that number
    // exists from then on.
    const qint64 record = h.field(u"Record"_s).asInteger();
    EXPECT_EQ(year(u"count(*) from Kor1God2024.priloggla1 where Record="_s + db::sql::integer(record)), 1);
    // Another workstation locks it; this window's copy still says unlocked.
    admin.exec(u"update Kor1God2024.priloggla1 set Zaklj=1 where Record="_s + db::sql::integer(record));
    ui::ScriptedPrompter p;
    p.expectMessage();
    // The form's own copy of the header still has the old Zaklj, so a refusal here shows that the
    // command looks at the lock on the server.
    form->Ins->trigger();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].caption, captionOf(2072, u"Greska"_s));
}

TEST_F(RequestEntry, TheRefusalOfAFieldChosenFromAnEmptyCodeListNamesTheListToFill)
{
    // A new firm's lists are empty: the field alone would not tell the user
    // where its entries come from. A commitment's header wants a document
    // type, then the signers.
    const auto refusal = [](const QString& field, const QString& emptyMenu) {
        // Builds the expected text. An empty menu name gives the message for the field alone;
        // otherwise a second line names the code list that has to be filled.
        return requests::IncompleteHeaderMessage(
            emptyMenu.isEmpty() ? field
                                : field + u"\r\nŠifarnik „"_s + emptyMenu
                    + u"” je prazan: popunite ga u meniju šifarnika, pa pokušajte ponovo."_s);
    };
    // Returns the text of the one refusal. If there were none or several, it returns a marker that
    // matches no expected message, so the comparison fails with a readable reason.
    const auto refused = [this](requests::TfrmBrenvik_Unos& form) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        form.Ins->trigger();
        return p.prompts.size() == 1 ? p.prompts[0].text : u"<no single refusal>"_s;
    };
    // The header is cancelled before the window closes, because closing on an incomplete new
    // request is refused with a message.
    const auto close = [](requests::TfrmBrenvik_Unos* form) {
        form->sources().header->cancel();
        qobject_cast<QMdiSubWindow*>(form->parentWidget())->close();
        QApplication::processEvents();
    };
    // Done before the form is opened, so that it finds both lists empty.
    admin.exec(u"delete from Kor1God2024.sifrarnicistalni where Sifrarnik in ('Ovlascena lica', 'RacDok')"_s);
    requests::TfrmBrenvik_Unos* form = openNew(5);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(refused(*form), refusal(u"Vrsta rač. fin. dok."_s, u"Vrste racunovodstvenih finansijskih dokumenata"_s));
    db::Dataset& h = *form->sources().header;
    // With the document type given, the check moves on to the next empty field. The code need not
    // be in the list, which is empty at this point.
    h.field(u"strDocType"_s).setValue(u"01"_s);
    // The number is checked before the signers, so it must be filled for the refusal to name
    // Overava. It is set here just if the new request did not come with one.
    if (h.field(u"BrojZahteva"_s).asString().isEmpty())
        h.field(u"BrojZahteva"_s).setValue(u"000001"_s);
    EXPECT_EQ(refused(*form), refusal(u"Overava"_s, u"Popis ovlascenih lica"_s));

    // Once the list holds someone, the field alone is named.
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
               "('Ovlascena lica', '001', 'Petar Petrović')"_s);
    // The row was inserted behind the dataset's back; until it is read again, the list would still
    // count as empty.
    ds(u"OvlLica"_s).refresh();
    EXPECT_EQ(refused(*form), refusal(u"Overava"_s, {}));
    close(form);
}

TEST_F(RequestEntry, CancellationLinesSkipTheCompletenessButNotTheLock)
{
    const qint64 r = addHeader(4, u"000020"_s);
    addLine(u"prilogstavke4"_s, r, 1);
    requests::TfrmBrenvik_Unos* form = open(4, r);
    ASSERT_NE(form, nullptr);
    {
        ui::ScriptedPrompter p; // no signatures, yet no refusal: the dialog opens
        p.expectModal(QDialog::Rejected);
        // Two dialogs are expected, one for the new line and one for the existing line.
        p.expectModal(QDialog::Rejected);
        form->Ins->trigger();
        form->EditLine();
    }
    // The lock is set directly on the server after the form was opened, so the form has to find it
    // out for itself.
    admin.exec(u"update Kor1God2024.priloggla4 set Zaklj=1 where Record="_s + db::sql::integer(r));
    // Being an administrator opens a locked line of kind 5, as the next test shows. Here it is set
    // to prove that it does not help for kind 4.
    w->session.IsAdministrator = true;
    ui::ScriptedPrompter p;
    p.expectMessage();
    p.expectMessage();
    form->Ins->trigger();
    form->EditLine(); // not even for an administrator
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.prompts[0].caption, captionOf(2072, u"Greska"_s));
    EXPECT_EQ(p.prompts[1].caption, captionOf(2072, u"Greska"_s));
}

TEST_F(RequestEntry, ALockedCommitmentLineOpensOnlyForAnAdministrator)
{
    const qint64 r = addHeader(5, u"000030"_s);
    // The header is made complete as well as locked, so that the refusal below comes from the lock
    // and not from a missing field.
    admin.exec(u"update Kor1God2024.priloggla5 set Zaklj=1, strDocType='01', Overava='001', Odobrava='002' "
               "where Record="_s
               + db::sql::integer(r));
    addLine(u"prilogstavke5"_s, r, 1);
    requests::TfrmBrenvik_Unos* form = open(5, r);
    ASSERT_NE(form, nullptr);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        QTableView* grid = form->cxGrid1;
        const QRect cell = grid->visualRect(grid->model()->index(0, 2));
        // A table view receives mouse events through its viewport, and the cell's rectangle is in
        // viewport coordinates. The double click takes the user's way to EditLine, which the
        // second half calls directly.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, captionOf(2072, u"Greska"_s));
    }
    // The request is still locked; the user's right is all that changes between the refusal and
    // the dialog.
    w->session.IsAdministrator = true;
    ui::ScriptedPrompter p; // the dialog opens: no refusal
    p.expectModal(QDialog::Rejected);
    form->EditLine();
}

TEST_F(RequestEntry, DeletingALineAsksFirstAndAnEmptyRequestHasNoneToDelete)
{
    const qint64 r = addHeader(1, u"000040"_s);
    requests::TfrmBrenvik_Unos* form = open(1, r);
    ASSERT_NE(form, nullptr);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        form->Del->trigger();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, captionOf(2011, u"greska"_s));
    }
    addLine(u"prilogstavke1"_s, r, 1);
    // The line was inserted by SQL, so the form has to read its lines again before there is one to
    // delete.
    form->RefreshExecute();
    {
        ui::ScriptedPrompter p;
        // Answering No must leave the row in place; the same question answered with Yes then
        // removes it.
        p.expectMessage(ui::Button::No);
        form->Del->trigger();
        EXPECT_EQ(year(u"count(*) from Kor1God2024.prilogstavke1"_s), 1);
    }
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    form->Del->trigger();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].caption, captionOf(1006, u"Upozorenje"_s));
    EXPECT_EQ(year(u"count(*) from Kor1God2024.prilogstavke1"_s), 0);
}

// --- lock ------------------------------------------------------------------------------------

TEST_F(RequestEntry, LockRefusals)
{
    // A kind-1 request without lines, then with a line the dataset finds invalid.
    const qint64 r = addHeader(1, u"000050"_s);
    requests::TfrmBrenvik_Unos* form = open(1, r);
    ASSERT_NE(form, nullptr);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        form->cxGrid1->setFocus();
        // F5 is pressed in the grid, which is why it gets the focus first. The later steps trigger
        // the same command through its action.
        QTest::keyClick(form->cxGrid1, Qt::Key_F5);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Ne mozete zakljucati zahtev koji nema nijednu stavku"_s);
    }
    db::Dataset& lines = *form->sources().lines;
    // The line goes in through the dataset and not by SQL, so that the dataset's own rules judge
    // it on posting. It lacks several codes, among them the indirect user.
    lines.insert();
    lines.field(u"Opis"_s).setValue(u"Bez klasifikacije"_s);
    lines.field(u"IzF"_s).setValue(u"13"_s);
    lines.field(u"Iznos"_s).setValue(10);
    lines.post();
    // The steps below need a request that counts as invalid, so the test stops here if it does
    // not.
    ASSERT_EQ(year(u"Validate from Kor1God2024.priloggla1 where Record="_s + db::sql::integer(r)), 0);
    {
        ui::ScriptedPrompter p;
        // The command asks before it locks. After No there is just this one prompt, and the lines
        // are not checked.
        p.expectMessage(ui::Button::No);
        form->Act->trigger();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, captionOf(1016, u"Obavestenje"_s));
    }
    {
        ui::ScriptedPrompter p;
        // After Yes a second message follows, the refusal for the incomplete line.
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        form->Act->trigger();
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_EQ(p.prompts[1].caption, captionOf(2071, u"Greska"_s));
        // The refusal says which line is incomplete and where its code is entered.
        EXPECT_TRUE(p.prompts[1].text.startsWith(shell::CodedMessageText(2071))) << p.prompts[1].text.toStdString();
        EXPECT_TRUE(p.prompts[1].text.contains(u"Indirektni korisnik \"\" nije u šifarniku \"Popis indirektnih korisnika\""_s))
            << p.prompts[1].text.toStdString();
        EXPECT_TRUE(p.prompts[1].text.contains(u"Šifarnici → Sifarnici → Popis indirektnih korisnika"_s));
    }
    // The line is still invalid, yet the refusal is now 2072 and not 2071, so the lock at the
    // server is looked at before the lines.
    admin.exec(u"update Kor1God2024.priloggla1 set Zaklj=1 where Record="_s + db::sql::integer(r));
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        form->Act->trigger();
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_EQ(p.prompts[1].caption, captionOf(2072, u"Greska"_s)) << "locked at another workstation";
    }
    // After all the refusals no line may be locked, as a half-done lock would leave lines closed
    // under an open header.
    EXPECT_EQ(year(u"count(*) from Kor1God2024.prilogstavke1 where Zaklj=1"_s), 0);
    EXPECT_TRUE(windowOpen(requests::EntryCaption(1)));
}

TEST_F(RequestEntry, AChangeRequestLocksOnlyWithBalancedColumnsAndThenWhole)
{
    // The columns stand at 100 plus against 90 minus, so the request is out of balance by 10 and
    // must be refused.
    const qint64 r = addHeader(7, u"000060"_s);
    addLine(u"prilogstavke7"_s, r, 1, u"plus, minus"_s, u"100, 0"_s);
    const qint64 second = addLine(u"prilogstavke7"_s, r, 2, u"plus, minus"_s, u"0, 90"_s);
    requests::TfrmBrenvik_Unos* form = open(7, r);
    ASSERT_NE(form, nullptr);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        form->Act->trigger();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, captionOf(2089, u"Greska"_s));
        // Both flags are read as one sum: 0 means that neither the lock nor the balanced mark was
        // set by the refused attempt.
        EXPECT_EQ(year(u"Zaklj + Sravnjen from Kor1God2024.priloggla7 where Record="_s + db::sql::integer(r)), 0);
    }
    // Brings the minus column to 100 as well. The form is not refreshed, so the lock has to work
    // with the amounts on the server.
    admin.exec(u"update Kor1God2024.prilogstavke7 set minus=100 where Record="_s + db::sql::integer(second));
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    form->Act->trigger();
    // Lets the closing of the window take effect before the test asks whether it is still open.
    QApplication::processEvents();
    EXPECT_EQ(year(u"Zaklj from Kor1God2024.priloggla7 where Record="_s + db::sql::integer(r)), 1);
    EXPECT_EQ(year(u"Sravnjen from Kor1God2024.priloggla7 where Record="_s + db::sql::integer(r)), 1);
    // The header and both of its lines are locked together.
    EXPECT_EQ(year(u"count(*) from Kor1God2024.prilogstavke7 where Zaklj=1"_s), 2);
    EXPECT_FALSE(windowOpen(requests::EntryCaption(7))) << "a locked request closes its window";
    EXPECT_EQ(ds(u"MyPrilogGla7"_s).field(u"Zaklj"_s).asInteger(), 1) << "the list shows the lock";
}

// --- recipient --------------------------------------------------------------------------------

TEST_F(RequestEntry, TheReferenceButtonMakesAModel97Reference)
{
    requests::TfrmBrenvik_Unos* form = openNew(1);
    ASSERT_NE(form, nullptr);
    form->cxDBTextEdit8->setFocus();
    QTest::keyClicks(form->cxDBTextEdit8, u"123"_s);
    QTest::mouseClick(form->GenBrojButton, Qt::LeftButton);
    db::Dataset& h = *form->sources().header;
    EXPECT_EQ(h.field(u"BrojDok"_s).asString(), u"123"_s);
    EXPECT_EQ(h.field(u"Modul"_s).asString(), u"97"_s);
    // 20 is the model 97 control number for 123: 12300 divided by 97 leaves 78, and 98 minus 78 is
    // 20. It goes in front of the number with a dash.
    EXPECT_EQ(h.field(u"GenBroj"_s).asString(), u"20-123"_s);
    EXPECT_EQ(form->cxDBButtonEdit3->text(), u"20-123"_s);
    h.cancel();
}

TEST_F(RequestEntry, DatesShowWholeAndWithoutAMidnightTime)
{
    requests::TfrmBrenvik_Unos* form = openNew(5);
    ASSERT_NE(form, nullptr);
    db::Dataset& h = *form->sources().header;
    // The creation field holds a date and a time. At midnight just the date is to be shown, so
    // that it reads like the plain date field next to it.
    h.field(u"dattimCreated"_s).setAsDateTime(QDateTime(QDate(2024, 12, 20), QTime(0, 0)));
    h.field(u"pripremaDatum"_s).setAsDate(QDate(2024, 12, 20));
    form->resize(1300, 700);
    QApplication::processEvents();
    for (ui::DbLineEdit* e : {form->cxDBDateEdit5, form->pripremaDatum}) {
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_EQ(e->text(), u"20.12.2024"_s);
        // Measures the text in the editor's own font, so a date that would be cut off fails even
        // though text() returns it whole.
        EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()), e->width());
    }
    h.cancel();
}

TEST_F(RequestEntry, TheRecipientBoxOffersPartnersOnly)
{
    requests::TfrmBrenvik_Unos* form = openNew(1);
    ASSERT_NE(form, nullptr);
    // Collects the codes the box offers. Entries without a code are left out, such as an empty
    // choice, so the list can be compared with the partners alone.
    const auto offered = [form] {
        QStringList codes;
        for (int i = 0; i < form->cxDBLookupComboBox6->count(); ++i)
            if (const QString code = form->cxDBLookupComboBox6->itemData(i).toString(); !code.isEmpty())
                codes << code;
        return codes;
    };
    EXPECT_EQ(offered(), QStringList{u"0001"_s}) << "no author, no bank";
    // A person the analytics button put on the request is still shown.
    form->cxDBLookupComboBox6->choose(u"A001"_s);
    EXPECT_EQ(form->cxDBLookupComboBox6->code(), u"A001"_s);
    EXPECT_TRUE(offered().contains(u"A001"_s));
    form->sources().header->cancel();
}

TEST_F(RequestEntry, RecipientAndIndirectUserEmptyEachOther)
{
    requests::TfrmBrenvik_Unos* form = openNew(3);
    ASSERT_NE(form, nullptr);
    db::Dataset& h = *form->sources().header;
    // Choosing the partner fills three fields from its row: the giro account, Partija as the
    // reference number, and the name.
    form->cxDBLookupComboBox6->choose(u"0001"_s);
    EXPECT_EQ(h.field(u"RacunKomitenta"_s).asString(), u"160-0000000012345-67"_s);
    EXPECT_EQ(h.field(u"GenBroj"_s).asString(), u"11-22"_s);
    EXPECT_EQ(h.field(u"NazivPrimaoca"_s).asString(), u"Dobavljač d.o.o."_s);

    // Choosing an indirect user drops the partner with its reference and name, and puts the user's
    // own account in place of the partner's. A request has one or the other, not both.
    form->cxDBLookupComboBox8->choose(u"00001"_s);
    EXPECT_EQ(h.field(u"IK"_s).asString(), u"00001"_s);
    EXPECT_EQ(h.field(u"SifraKomitenta"_s).asString(), QString());
    EXPECT_EQ(h.field(u"GenBroj"_s).asString(), QString());
    EXPECT_EQ(h.field(u"NazivPrimaoca"_s).asString(), QString());
    EXPECT_EQ(h.field(u"RacunKomitenta"_s).asString(), u"840-0000000001234-56"_s);

    form->cxDBLookupComboBox8->choose(QString());
    EXPECT_EQ(h.field(u"RacunKomitenta"_s).asString(), QString()) << "kinds 3 and 5 empty the account";

    // The indirect user is set again so that the opposite direction is tested from a filled state.
    form->cxDBLookupComboBox8->choose(u"00001"_s);
    form->cxDBLookupComboBox6->choose(u"A001"_s);
    EXPECT_EQ(h.field(u"IK"_s).asString(), QString());
    EXPECT_EQ(h.field(u"RacunKomitenta"_s).asString(), u"205-0000000009999-11"_s) << "no giro: the current account";
    // For a person the name of the payee is put together from the bank's name, then first name and
    // surname.
    EXPECT_EQ(h.field(u"NazivPrimaoca"_s).asString(), u"Komercijalna banka - Marko Marković"_s);
    h.cancel();
}

TEST_F(RequestEntry, APartnersFurtherAccountStaysWhenThePartnerIsChosenAgain)
{
    requests::TfrmBrenvik_Unos* form = openNew(1);
    ASSERT_NE(form, nullptr);
    db::Dataset& h = *form->sources().header;
    // This account belongs to partner 0001 through racuni but is not the giro account, so choosing
    // the partner must not replace it.
    h.field(u"RacunKomitenta"_s).setValue(u"840-0000000000777-77"_s);
    form->cxDBLookupComboBox6->choose(u"0001"_s);
    EXPECT_EQ(h.field(u"RacunKomitenta"_s).asString(), u"840-0000000000777-77"_s);
    // This account is not one of the partner's, so choosing the partner again replaces it with the
    // giro account.
    h.field(u"RacunKomitenta"_s).setValue(u"111-0000000000000-11"_s);
    form->cxDBLookupComboBox6->choose(u"0001"_s);
    EXPECT_EQ(h.field(u"RacunKomitenta"_s).asString(), u"160-0000000012345-67"_s);
    form->cxDBLookupComboBox6->choose(QString());
    EXPECT_EQ(h.field(u"RacunKomitenta"_s).asString(), QString());
    EXPECT_EQ(h.field(u"NazivPrimaoca"_s).asString(), QString());
    h.cancel();
}

TEST_F(RequestEntry, RecipientButtonsRefuseRecipientsTheyDoNotServe)
{
    requests::TfrmBrenvik_Unos* form = openNew(1);
    ASSERT_NE(form, nullptr);
    db::Dataset& h = *form->sources().header;
    struct Case {
        QString recipient;
        QToolButton* button;
        QString message;
    } cases[] = {
        {QString(), form->NazivPrimaocaButton, requests::kNoRecipient},
        {QString(), form->RacunKomitentaButton, requests::kNoRecipient},
        {u"0001"_s, form->NazivPrimaocaButton, requests::kBanksOnlyForPersons},
        {u"A001"_s, form->RacunKomitentaButton, requests::kAccountsOnlyForPartners},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Set on the field directly and not through the box, so the buttons are judged by the
        // recipient code that the request holds.
        h.field(u"SifraKomitenta"_s).setValue(c.recipient);
        ui::ScriptedPrompter p;
        p.expectMessage();
        QTest::mouseClick(c.button, Qt::LeftButton);
        ASSERT_EQ(p.prompts.size(), 1u);
        // The name button serves persons and the account button serves partners; an empty
        // recipient is refused by both with the same message.
        EXPECT_EQ(p.prompts[0].text, c.message);
    }
    h.cancel();
}

TEST_F(RequestEntry, PickersWriteWhatTheUserTransfersAndNothingOnCancel)
{
    requests::TfrmBrenvik_Unos* form = openNew(1);
    ASSERT_NE(form, nullptr);
    db::Dataset& h = *form->sources().header;
    std::optional<codelists::Univer1Pick> answer;
    QList<codelists::Univer1PickRequest> asked;
    // Replaces the picker window by a function that records each request and returns the prepared
    // answer. As long as answer is empty, it acts like a user who cancels.
    form->univer1 = [&](const codelists::Univer1PickRequest& r) {
        asked << r;
        return answer;
    };
    form->cxDBLookupComboBox6->choose(u"A001"_s);
    form->NazivPrimaocaButtonClick(); // cancelled
    EXPECT_EQ(h.field(u"NazivPrimaoca"_s).asString(), u"Komercijalna banka - Marko Marković"_s);
    // Just the account and the bank's name are given. The bank's name replaces the one in front of
    // the payee, while the person's name after the dash stays.
    answer = codelists::Univer1Pick{u"310-0000000000001-11"_s, {}, {}, {}, u"NLB banka"_s};
    form->NazivPrimaocaButtonClick();
    // The cancelled call was recorded too, so the one with an answer is the second.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].caption, u"Popis banaka"_s);
    EXPECT_EQ(asked[1].pickMode, u"banka u zahtev"_s);
    EXPECT_EQ(h.field(u"RacunKomitenta"_s).asString(), u"310-0000000000001-11"_s);
    EXPECT_EQ(h.field(u"NazivPrimaoca"_s).asString(), u"NLB banka - Marko Marković"_s);

    // The second value, the giro account, is empty here, so the request must take the third one.
    // The fourth becomes the reference number.
    answer = codelists::Univer1Pick{u"0001"_s, QString(), u"205-1"_s, u"99-1"_s, u"Dobavljač d.o.o."_s};
    form->SpeedButton1Click();
    EXPECT_EQ(asked.last().caption, u"Popis analitika"_s);
    EXPECT_EQ(asked.last().pickMode, u"primaoci u zahtev"_s);
    EXPECT_EQ(h.field(u"SifraKomitenta"_s).asString(), u"0001"_s);
    EXPECT_EQ(h.field(u"RacunKomitenta"_s).asString(), u"205-1"_s) << "no giro account: the current one";
    EXPECT_EQ(h.field(u"GenBroj"_s).asString(), u"99-1"_s);

    answer = codelists::Univer1Pick{u"840-0000000000777-77"_s, {}, {}, {}, {}};
    form->RacunKomitentaButtonClick();
    EXPECT_EQ(asked.last().caption, u"Racuni komitenata"_s);
    EXPECT_EQ(h.field(u"RacunKomitenta"_s).asString(), u"840-0000000000777-77"_s);

    // Ctrl+I offers giro, second and third account in this order.
    ui::ScriptedPrompter p;
    // The choice counts from zero: 2 is the third account, the one ending in 222-33.
    p.expectChoice(2);
    form->cxDBButtonEdit2->setFocus();
    QTest::keyClick(form->cxDBButtonEdit2, Qt::Key_I, Qt::ControlModifier); // not the main window's Ctrl+I
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].items, (QStringList{u"160-0000000012345-67"_s, u"205-0000000000111-22"_s,
                                              u"325-0000000000222-33"_s}));
    EXPECT_EQ(h.field(u"RacunKomitenta"_s).asString(), u"325-0000000000222-33"_s);
    h.cancel();
}

TEST_F(RequestEntry, AnEmployeesFurtherAccountIsChosenAmongHisOwnAccountsWithItsBankName)
{
    const QString y = u"Kor1God2024."_s;
    admin.exec(u"insert into "_s + y
               + u"zaposleni (Status, Sifra, Ime, Prezime, Tekuciracun) values "
                 "('stalno zaposlen', 'Z001', 'Zoran', 'Zorić', '160-0000000000100-10'), "
                 "('stalno zaposlen', 'Z002', 'Vera', 'Verić', '160-0000000000200-20')"_s);
    // Looks up an employee's Record and returns it as SQL text, ready to be put into recGla below.
    const auto employee = [&](const QString& code) {
        return db::sql::integer(
            admin.scalar(u"select Record from "_s + y + u"zaposleni where Sifra="_s + db::sql::text(code)).toLongLong());
    };
    // Two accounts belong to Z001 and one to Z002. The third is there to show that the picker
    // leaves out accounts of other employees.
    admin.exec(u"insert into "_s + y + u"racuni (recGla, racun, SifraGla, sifra, Naziv, vrsta, SifraBanke) values ("_s
               + employee(u"Z001"_s) + u", '205-0000000000011-11', 1, '01', 'Plata', 'stalno zaposlen', '002'), ("_s
               + employee(u"Z001"_s) + u", '205-0000000000022-22', 2, '02', 'Štednja', 'stalno zaposlen', '002'), ("_s
               + employee(u"Z002"_s) + u", '205-0000000000033-33', 3, '03', 'Plata', 'stalno zaposlen', '002')"_s);

    requests::TfrmBrenvik_Unos* form = openNew(1);
    ASSERT_NE(form, nullptr);
    db::Dataset& h = *form->sources().header;
    form->cxDBLookupComboBox6->choose(u"Z001"_s);

    QStringList offered, bankNames;
    QString bankLabel;
    transferFromPicker(form->RacunKomitentaButton, [&](codelists::TUniver1F* f) {
        EXPECT_EQ(f->windowTitle(), u"Racuni stalno zaposlenih"_s);
        db::Dataset& accounts = *f->list();
        // Reads the whole list by stepping through the picker's own dataset, which leaves it past
        // the last row. The locate below therefore decides which account is transferred.
        for (accounts.first(); !accounts.eof(); accounts.next()) {
            offered << accounts.field(u"racun"_s).asString();
            bankNames << accounts.field(u"NazivBanka"_s).asString();
        }
        // A hidden label is not read, so bankLabel stays empty and the check below fails if the
        // picker does not show the bank's name.
        if (!f->pageLabel(u"Label13"_s)->isHidden())
            bankLabel = f->pageLabel(u"Label13"_s)->text();
        accounts.locate(u"racun"_s, u"205-0000000000022-22"_s);
    });
    EXPECT_EQ(offered, (QStringList{u"205-0000000000011-11"_s, u"205-0000000000022-22"_s}))
        << "only the chosen employee's accounts";
    EXPECT_EQ(bankNames, (QStringList{u"Komercijalna banka"_s, u"Komercijalna banka"_s}));
    EXPECT_EQ(bankLabel, u"Naziv banke:"_s);
    EXPECT_EQ(h.field(u"RacunKomitenta"_s).asString(), u"205-0000000000022-22"_s);
    EXPECT_EQ(h.field(u"NazivPrimaoca"_s).asString(),
              u"Komercijalna banka - "_s + h.field(u"NazivKomitenta"_s).asString());
    // Without this the comparison above would also pass with an empty name on both sides of it.
    EXPECT_FALSE(h.field(u"NazivKomitenta"_s).asString().isEmpty());
    h.cancel();
}

TEST_F(RequestEntry, TheBankPickerShowsTheBanksAccountRegistrationAndTaxNumbers)
{
    admin.exec(u"update Kor1God2024.zaposleni set MaticniBroj='07654321', PIB='100200300' where Sifra='002'"_s);
    requests::TfrmBrenvik_Unos* form = openNew(1);
    ASSERT_NE(form, nullptr);
    db::Dataset& h = *form->sources().header;
    form->cxDBLookupComboBox6->choose(u"A001"_s);

    QStringList shown;
    transferFromPicker(form->NazivPrimaocaButton, [&](codelists::TUniver1F* f) {
        f->list()->locate(u"Sifra"_s, u"002"_s);
        // Gives the page's editors time to take over the row just located before their texts are
        // read.
        QApplication::processEvents();
        // Pairs each label with its editor, so a number shown under the wrong label would be
        // noticed.
        for (const auto& [label, edit] : {std::pair{u"Label11"_s, u"DBEdit5"_s}, {u"Label12"_s, u"DBEdit10"_s},
                                          {u"Label13"_s, u"DBEdit11"_s}}) {
            auto* e = f->control<QLineEdit>(u"2"_s, edit);
            // A pair counts when label and editor are both visible; a missing or hidden one leaves
            // the list short and fails the comparison.
            if (!f->pageLabel(label)->isHidden() && e && !e->isHidden())
                shown << f->pageLabel(label)->text() + u' ' + e->text();
        }
    });
    EXPECT_EQ(shown, (QStringList{u"Račun: 205-0000000000001-99"_s, u"Matični broj: 07654321"_s,
                                  u"PIB 100200300"_s}));
    EXPECT_EQ(h.field(u"RacunKomitenta"_s).asString(), u"205-0000000000001-99"_s);
    h.cancel();
}

// --- commitment history ------------------------------------------------------------------------

TEST_F(RequestEntry, TheCommitmentHistoryListsTheCommitmentItsChangesAndPaymentsByDate)
{
    const qint64 commitment = addHeader(5, u"000070"_s);
    // The line number is the integer 7 here, while changes and payments refer to it as '07'. The
    // match therefore depends on the number being written with two digits.
    admin.exec(u"insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, EK, Iznos, DatPl, Validate) values ("_s
               + db::sql::integer(commitment) + u", 7, '425111', 500, '2024-02-01', 1)"_s);
    const qint64 payment = addHeader(2, u"000071"_s, u"2024-03-01"_s);
    addLine(u"prilogstavke"_s, payment, 1, u"BrojZahteva, PodRB, EK, Iznos"_s, u"'000070', '07', '425111', 200"_s);
    const qint64 change = addHeader(6, u"000072"_s);
    // The change is dated between the commitment and the payment. It is inserted last, so the
    // expected order can come just from sorting by date.
    addLine(u"prilogstavke6"_s, change, 1, u"BrojZahteva, PodRB, EK, Iznos, DatPl"_s,
            u"'000070', '07', '425111', 450, '2024-02-15'"_s);
    // Another commitment's line 7 and a payment of line 70 stay out.
    addLine(u"prilogstavke"_s, payment, 2, u"BrojZahteva, PodRB, EK, Iznos"_s, u"'000070', '70', '425111', 9"_s);

    db::Dataset& h5 = openHeader(u"MyPrilogGla5"_s, commitment);
    db::Dataset& l5 = ds(u"MyPrilogStavke5"_s);
    const std::optional<requests::CommitmentLineRef> ref = requests::CommitmentOfLine(5, h5, l5);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->number, u"000070"_s);
    EXPECT_EQ(ref->line, u"07"_s);
    const db::ResultSet rs = (*w)->budzet.query(requests::CommitmentHistorySql(*ref));
    // Three rows: the commitment of 1 February, the change of 15 February and the payment dated 1
    // March in its header. The payment line for '70' is left out, so '07' is not matched loosely.
    ASSERT_EQ(rs.rows.size(), 3u);
    EXPECT_EQ(rs.rows[0][0].toString(), u"zahtev za preuzimanje obaveze"_s);
    EXPECT_EQ(rs.rows[1][0].toString(), u"zahtev za promenu preuzete obaveze"_s);
    EXPECT_EQ(rs.rows[2][0].toString(), u"zahtev za placanje sa preuzetom obavezom"_s);
    EXPECT_EQ(rs.rows[0][2].toString(), u"01.02.2024"_s);

    // A quote in a number stays a value.
    EXPECT_NO_THROW((*w)->budzet.query(requests::CommitmentHistorySql({u"00\"07'0"_s, u"07"_s})));

    // Ctrl+H shows it in the table window: commitment and change as plus,
    // the payment as minus; the commitment line, changed since, as cancelled.
    requests::TfrmBrenvik_Unos* form = open(5, commitment);
    ASSERT_NE(form, nullptr);
    QStringList shown;
    // The capture has to exist before the command is triggered, because it takes the place of the
    // table window and reads the dataset while the request is being handled.
    requesttest::TableWindowCapture table([&shown](const requests::TableWindowRequest& r) {
        for (r.dataset->first(); !r.dataset->eof(); r.dataset->next())
            shown << r.dataset->field(u"vrsta2"_s).asString() + u'|'
                    + QString::number(r.dataset->field(u"iznosPlus"_s).asFloat()) + u'|'
                    + QString::number(r.dataset->field(u"iznosMinus"_s).asFloat());
    });
    form->IstorijaObaveze->trigger();
    ASSERT_EQ(table.shown.size(), 1u);
    EXPECT_EQ(table.shown[0].caption, u"Obaveza - za zahtev [000070] redni broj [07]"_s);
    // The changed amount of 450 replaces the first 500, whose row is marked STORNO but keeps its
    // amount. The payment of 200 is in the minus column.
    EXPECT_EQ(shown, (QStringList{u"zahtev za preuzimanje obaveze STORNO|500|0"_s,
                                  u"zahtev za promenu preuzete obaveze|450|0"_s,
                                  u"zahtev za placanje sa preuzetom obavezom|0|200"_s}));
}

TEST_F(RequestEntry, TheHistoryOfAnInvalidLineIsRefused)
{
    const qint64 r = addHeader(5, u"000080"_s);
    // The line is stored with Validate 0 and is otherwise there, so the refusal is about its
    // validity and not about an empty list.
    addLine(u"prilogstavke5"_s, r, 1, u"Validate"_s, u"0"_s);
    requests::TfrmBrenvik_Unos* form = open(5, r);
    ASSERT_NE(form, nullptr);
    ui::ScriptedPrompter p;
    p.expectMessage();
    form->IstorijaObaveze->trigger();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, requests::kHistoryNeedsValidLine);
}

// --- closing -------------------------------------------------------------------------------------

TEST_F(RequestEntry, AnIncompleteNewRequestKeepsTheWindowOpenAndACompleteOneIsSaved)
{
    requests::TfrmBrenvik_Unos* form = openNew(1);
    ASSERT_NE(form, nullptr);
    auto* child = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // Closing is refused: the window stays open with its unsaved request, and the message
        // names the first empty field that the form shows.
        child->close();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, captionOf(2015, u"Greska"_s));
        EXPECT_EQ(p.prompts[0].text, shell::CodedMessageText(2015, u"Broj racuna"_s));
        EXPECT_TRUE(windowOpen(requests::EntryCaption(1)));
    }
    complete(*form->sources().header);
    ui::ScriptedPrompter p;
    // Now the same close saves the header without a line having been entered. The count of 1 below
    // also shows that the refused attempt saved nothing.
    child->close();
    QApplication::processEvents();
    EXPECT_FALSE(windowOpen(requests::EntryCaption(1)));
    EXPECT_EQ(year(u"count(*) from Kor1God2024.priloggla1"_s), 1);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
