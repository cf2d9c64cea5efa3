// Change notes and refresh between workstations: two data modules logged in
// as two users on one server, each with its own clock.

#include "testutil/PodaciWorld.h"

#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"

namespace {
namespace BRENVIK_UNITY_ID {

using podacitest::PodaciWorld;
using podacitest::Workstation;

namespace {

// Set-up adds four partners and this filter admits three of them, so a count of 3 or 4 also shows
// whether the filter is in force.
const QString kPartnerFilter = QStringLiteral("Status='komitent'");

// Fixture for two users on one server. Its tests work by difference: a partner added quietly
// leaves no change note, so its appearing in a list proves that the rows were read again, and its
// absence proves that they were not. Time moves only when a test sets a workstation's `now`.
class RefreshTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // These three take the helper's default status, which must be the one kPartnerFilter asks
        // for, since the filtered lists are expected to hold exactly them.
        for (const char* naziv : {"Alfa", "Beta", "Gama"})
            addPartnerQuietly(QString::fromLatin1(naziv));
        // The one partner outside the filter. An unfiltered list counts 4 where a filtered one
        // counts 3.
        addPartnerQuietly(QStringLiteral("Narodna banka"), QStringLiteral("Banke"));
    }

    /// Pera's view of the partners, opened (with its refresh note), and
    /// Mika's list of them, open for notes of his.
    struct TwoStations {
        // The members are references, so the struct owns nothing. A copy, or a structured binding
        // of it, still reaches the same workstations and lists.
        Workstation& pera;
        Workstation& mika;
        db::TableDataset& peraList;
        db::TableDataset& mikaList;
    };
    TwoStations peraViewingMikaWriting()
    {
        Workstation& pera = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
        Workstation& mika = login(2, QStringLiteral("mika"), QStringLiteral("Mihajlo Mikić"));
        // A braced list is evaluated from left to right, so Pera's list is created before Mika's.
        TwoStations t{pera, mika, partners(pera), partners(mika)};
        // Opening through RefreshIfChanged leaves the refresh note of user 1 that later change
        // notes are measured against. With a bare open() the view would have no such note and
        // could not become outdated.
        pera->RefreshIfChanged(t.peraList, kPartnerFilter);
        t.mikaList.open();
        return t;
    }

    ui::ScriptedPrompter prompter; // any box in these tests is a failure
};

// Positions are compared by key and not by row number, because a row that appears on rereading may
// shift the numbers. The value is returned as a copy and so outlives the reread.
QVariant currentKey(db::Dataset& ds)
{
    return ds.field(QStringLiteral("Record")).value();
}

// The whole round trip through real data entry: Mika's post writes the change note by itself, and
// Pera's next check compares that note with her own refresh note, reads the rows again and returns
// to the record she was on.
TEST_F(RefreshTest, AnotherUsersInsertRefreshesTheViewAndKeepsItsRecord)
{
    Workstation& pera = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    Workstation& mika = login(2, QStringLiteral("mika"), QStringLiteral("Mihajlo Mikić"));
    db::TableDataset& peraList = partners(pera);
    db::TableDataset& mikaList = partners(mika);

    pera->RefreshIfChanged(peraList, kPartnerFilter);
    ASSERT_TRUE(peraList.active());
    ASSERT_EQ(peraList.recordCount(), 3);
    peraList.setRecNo(1);
    const QVariant peraOn = currentKey(peraList);

    // The change has to fall in a later second than Pera's refresh note; one in the same second
    // would not count as newer.
    mika.now = pera.now.addSecs(5);
    // The filter given here is the one that the change note must carry in its filter column below.
    mika->RefreshIfChanged(mikaList, kPartnerFilter);
    mikaList.append();
    // The new row has to match the filter, or Pera's count would stay at 3 even after a refresh.
    mikaList.field(QStringLiteral("Status")).setValue(QStringLiteral("komitent"));
    mikaList.field(QStringLiteral("Naziv")).setValue(QStringLiteral("Delta"));
    mikaList.post();

    // Exactly one change note, written before the row had its key.
    const db::ResultSet change = admin.query(QStringLiteral(
        "select tableName, tableOpis, filter, userSifra, user, vreme, tip, sifra, rec, opis, curUser"
        " from refreshTable where vrsta=1"));
    // An assertion and not an expectation, because front() on an empty result would be undefined.
    ASSERT_EQ(change.rows.size(), 1u);
    const auto& n = change.rows.front();
    // The indexes follow the column order of the select. The first column holds the database
    // table, the second the name of the dataset that wrote the note.
    EXPECT_EQ(n[0].toString(), QStringLiteral("zaposleni"));
    EXPECT_EQ(n[1].toString(), QStringLiteral("MyImeFirme"));
    EXPECT_EQ(n[2].toString(), kPartnerFilter);
    EXPECT_EQ(n[3].toString(), QStringLiteral("2"));
    EXPECT_EQ(n[4].toString(), QStringLiteral("mika"));
    // The time comes from the writer's own workstation clock, so a test decides the order of notes
    // by setting `now`.
    EXPECT_EQ(n[5].toDateTime(), mika.now);
    EXPECT_EQ(n[6].toString(), QStringLiteral("insert"));
    EXPECT_EQ(n[7].toString(), QString());
    EXPECT_EQ(n[8].toLongLong(), 0);
    EXPECT_EQ(n[9].toString(), QString());
    // Zero marks a change made through the dataset itself; batch work writes 1, and that
    // difference decides whether the writer's own view is refreshed.
    EXPECT_EQ(n[10].toLongLong(), 0);
    // The insert was committed by the dataset's own AfterPost.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.zaposleni where Naziv='Delta'")), 1);

    // The check runs at ten seconds and the change was noted at five. The refresh note left by
    // this check is therefore the later of the two, and the view counts as current from then on.
    pera.now = pera.now.addSecs(10);
    pera->RefreshIfChanged(peraList);
    EXPECT_EQ(peraList.recordCount(), 4);
    EXPECT_EQ(currentKey(peraList), peraOn);
    // One note comes from opening the list and one from the refresh just made.
    EXPECT_EQ(count(QStringLiteral("select count(*) from refreshTable where vrsta=2 and userSifra='1'")), 2)
        << "the refresh leaves a refresh note";

    // Current now: nothing more to do, even when rows change unannounced.
    addPartnerQuietly(QStringLiteral("Epsilon"));
    pera.now = pera.now.addSecs(1);
    pera->RefreshIfChanged(peraList);
    // Five partners match the filter by now; the count of 4 shows that the rows were not read a
    // second time.
    EXPECT_EQ(peraList.recordCount(), 4);
    EXPECT_EQ(prompter.problems(), "");
}

// Whether the newest change note refreshes a view opened at T. The change is
// a note written by `writer` at T + `seconds` through the list `through`; a
// row added unannounced shows whether the view was read again.
enum class Through {
    TheView,     // the viewed list itself (on the writer's workstation)
    AnotherList, // another list over the same table (the employees beside the partners)
    OtherTable,  // a list of another table
};
// One row of the decision table. The initialisers below rely on this order of fields.
struct NoteCase {
    const char* name;
    int writer;    // 1 = the viewing user, 2 = another
    int curUser;   // 1 for batch work
    // May be negative, which puts the change before the view's refresh note.
    int seconds;   // after the view's refresh note
    bool refreshes;
    // The default lets the cases that write through the viewed list leave this out.
    Through through = Through::TheView;
};

class RefreshDecision : public RefreshTest, public ::testing::WithParamInterface<NoteCase> {};

// The rule behind the cases: the newest change note for the view's table refreshes it when it is
// strictly later than the user's refresh note, unless that user wrote it through this very dataset
// with curUser 0. At five seconds, an own note with curUser 0 leaves 3 rows, and the same note
// with curUser 1 gives 4.
TEST_P(RefreshDecision, NewestChangeNoteAgainstTheUsersRefreshNote)
{
    const NoteCase c = GetParam();
    Workstation& pera = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    Workstation& mika = login(2, QStringLiteral("mika"), QStringLiteral("Mihajlo Mikić"));
    db::TableDataset& peraList = partners(pera);
    db::TableDataset& mikaList = partners(mika);
    pera->RefreshIfChanged(peraList, kPartnerFilter);
    // Away from the first record, so a reread that merely started at the top again would be
    // noticed.
    peraList.last();
    const QVariant peraOn = currentKey(peraList);
    mikaList.open();

    // The probe row: it belongs to the filter but is announced by no note, so only a reread can
    // bring the count from 3 to 4.
    addPartnerQuietly(QStringLiteral("Tiho"));
    Workstation& writer = c.writer == 1 ? pera : mika;
    // `writer` refers to one of the two workstations, so in the cases of user 1 this moves Pera's
    // own clock. For a change at five seconds her check then runs at 35 and otherwise at 30, in
    // either case after the note.
    writer.now = pera.now.addSecs(c.seconds);
    db::Dataset* through = c.writer == 1 ? &peraList : &mikaList;
    // Same table, other dataset name. This separates the test for the table from the test for the
    // user's own dataset: user 1 writing through this list does refresh the view.
    if (c.through == Through::AnotherList)
        through = &partners(writer, QStringLiteral("ZaposleniStal"));
    else if (c.through == Through::OtherTable)
        through = &writer->createDataset<db::TableDataset>(writer->budzet, QStringLiteral("MyValute"),
                                                           QStringLiteral("sifrarnicistalni"));
    // The note is written directly, with no row changed, so the case depends on nothing but the
    // note's own values.
    writer->WriteRefreshNote(*through, shell::ChangeNote, QStringLiteral("insert"),
                             c.curUser ? QStringLiteral("ugovor") : QString(), c.curUser);

    pera.now = pera.now.addSecs(30);
    pera->RefreshIfChanged(peraList);
    EXPECT_EQ(peraList.recordCount(), c.refreshes ? 4 : 3);
    // The record is kept in both outcomes, whether or not the rows were read again.
    EXPECT_EQ(currentKey(peraList), peraOn);
}

// GoogleTest builds the test names from these strings, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshDecision,
    ::testing::Values(NoteCase{"another_users_later_change", 2, 0, 5, true},
                      NoteCase{"own_change_through_the_dataset", 1, 0, 5, false},
                      NoteCase{"own_batch_change", 1, 1, 5, true},
                      NoteCase{"change_in_the_same_second", 2, 0, 0, false},
                      NoteCase{"change_before_the_refresh", 2, 0, -5, false},
                      NoteCase{"another_users_batch_change", 2, 1, 1, true},
                      NoteCase{"own_change_through_another_list_of_the_table", 1, 0, 5, true, Through::AnotherList},
                      NoteCase{"another_users_change_through_another_list", 2, 0, 5, true, Through::AnotherList},
                      NoteCase{"change_of_another_table", 2, 0, 5, false, Through::OtherTable}),
    [](const ::testing::TestParamInfo<NoteCase>& i) { return std::string(i.param.name); });

// A user's own insert is already in the list that made it, so its change note must not cost that
// list a reread, though the note is still written for the others.
TEST_F(RefreshTest, OwnInsertThroughTheDatasetDoesNotRefreshTheOwnView)
{
    Workstation& pera = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    db::TableDataset& list = partners(pera);
    pera->RefreshIfChanged(list, kPartnerFilter);
    addPartnerQuietly(QStringLiteral("Tiho"));

    pera.now = pera.now.addSecs(5);
    list.append();
    list.field(QStringLiteral("Status")).setValue(QStringLiteral("komitent"));
    list.field(QStringLiteral("Naziv")).setValue(QStringLiteral("Svoj"));
    list.post();
    // Each line of notes() starts with the kind of note, 1 for a change and 2 for a refresh,
    // followed by the operation, the dataset name and the user's number.
    EXPECT_EQ(notes().filter(QStringLiteral("1|insert|MyImeFirme|1|0")).size(), 1);

    pera.now = pera.now.addSecs(5);
    pera->RefreshIfChanged(list);
    // Three partners from set-up and the user's own new one make 4; a reread would have brought
    // the quiet one in as a fifth.
    EXPECT_EQ(list.recordCount(), 4) << "the unannounced row must not appear";

    // Edits of existing rows write no change note.
    list.first();
    list.edit();
    list.field(QStringLiteral("Naziv")).setValue(QStringLiteral("Alfa 2"));
    list.post();
    // Still the single note of the insert above, although the edit was posted and committed.
    EXPECT_EQ(count(QStringLiteral("select count(*) from refreshTable where vrsta=1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.zaposleni where Naziv='Alfa 2'")), 1) << "committed";
}

// The check looks at one change note only. The user's own note, written last through the viewed
// list, decides for no refresh even though two notes of another user are also later than the
// refresh note.
TEST_F(RefreshTest, OnlyTheNewestChangeNoteDecides)
{
    auto [pera, mika, peraList, mikaList] = peraViewingMikaWriting();
    addPartnerQuietly(QStringLiteral("Tiho"));

    mika.now = pera.now.addSecs(3);
    mika->WriteRefreshNote(mikaList, shell::ChangeNote, QStringLiteral("insert"), QString(), 0);
    // In one second another user's note and then the user's own: the one
    // written last is the newest.
    mika.now = pera.now.addSecs(5);
    mika->WriteRefreshNote(mikaList, shell::ChangeNote, QStringLiteral("delete"), QString(), 0);
    // Both clocks now show the same second, so the time alone cannot order the two notes and the
    // order of writing has to.
    pera.now = mika.now;
    pera->WriteRefreshNote(peraList, shell::ChangeNote, QStringLiteral("delete"), QString(), 0);

    pera.now = pera.now.addSecs(5);
    pera->RefreshIfChanged(peraList);
    EXPECT_EQ(peraList.recordCount(), 3);
}

// Rereading would throw away a row that is still being entered, so a check during an insert leaves
// the list alone. It must not record a refresh either, or the change would be taken as seen.
TEST_F(RefreshTest, AViewBeingEditedKeepsTheRowItHoldsAndIsReadAgainAfterwards)
{
    auto [pera, mika, peraList, mikaList] = peraViewingMikaWriting();
    peraList.append();
    peraList.field(QStringLiteral("Status")).setValue(QStringLiteral("komitent"));
    peraList.field(QStringLiteral("Naziv")).setValue(QStringLiteral("Upisuje se"));

    addPartnerQuietly(QStringLiteral("Tiho"));
    // Later than the refresh note of the opening, so this change is due for a refresh as soon as
    // the list is free.
    mika.now = pera.now.addSecs(5);
    mika->WriteRefreshNote(mikaList, shell::ChangeNote, QStringLiteral("insert"), QString(), 0);
    pera.now = pera.now.addSecs(10);
    pera->RefreshIfChanged(peraList); // a picker's list made current while the row is entered
    EXPECT_EQ(peraList.state(), db::Dataset::State::Insert);
    EXPECT_EQ(peraList.field(QStringLiteral("Naziv")).asString(), QStringLiteral("Upisuje se"));
    peraList.cancel();

    pera.now = pera.now.addSecs(1);
    pera->RefreshIfChanged(peraList);
    // Three partners and the quiet one; the cancelled entry was never stored. The reread also
    // shows that the check at ten seconds left no refresh note, since the change at five would
    // have been older than that.
    EXPECT_EQ(peraList.recordCount(), 4) << "read again once the row is given up";
}

// The comparison needs a refresh note of the user as its starting point. Once that is cleared,
// even a later change by another user does not cause a reread.
TEST_F(RefreshTest, AViewWithoutARefreshNoteOfTheUserIsNeverRefreshed)
{
    auto [pera, mika, peraList, mikaList] = peraViewingMikaWriting();
    pera->ClearRefreshNotes(); // as on the way back to the login

    addPartnerQuietly(QStringLiteral("Tiho"));
    mika.now = pera.now.addSecs(5);
    mika->WriteRefreshNote(mikaList, shell::ChangeNote, QStringLiteral("insert"), QString(), 0);
    pera.now = pera.now.addSecs(10);
    pera->RefreshIfChanged(peraList);
    EXPECT_EQ(peraList.recordCount(), 3);
}

// The filter argument matters only when RefreshIfChanged has to open the dataset. A list that is
// already open keeps its filter, which lets callers check it without knowing what it shows.
TEST_F(RefreshTest, AClosedDatasetOpensWithTheFilterAnOpenOneKeepsItsOwn)
{
    Workstation& pera = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    db::TableDataset& list = partners(pera);

    pera->RefreshIfChanged(list, kPartnerFilter);
    EXPECT_TRUE(list.active());
    EXPECT_EQ(list.filter(), kPartnerFilter);
    EXPECT_EQ(notes(), QStringList{QStringLiteral("2||MyImeFirme|1|0")});

    pera->RefreshIfChanged(list, QStringLiteral("Status='Banke'"));
    // The other filter would leave only the bank, a count of 1, so the 3 below confirms that it
    // was not applied.
    EXPECT_EQ(list.filter(), kPartnerFilter);
    EXPECT_EQ(list.recordCount(), 3);
    EXPECT_EQ(notes().size(), 1) << "an open, current dataset writes no note";
}

// OpenTableChecked reports through its result instead of throwing, and sets the filter on an open
// dataset too, unlike RefreshIfChanged.
TEST_F(RefreshTest, OpenTableCheckedAnswersWhetherTheDatasetIsOpen)
{
    Workstation& pera = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));

    db::TableDataset& list = partners(pera);
    EXPECT_TRUE(pera->OpenTableChecked(list, kPartnerFilter));
    EXPECT_EQ(list.recordCount(), 3);
    // On an open dataset the filter still changes (and no note is written).
    EXPECT_TRUE(pera->OpenTableChecked(list));
    // Leaving the filter out clears it, so the bank joins the three partners.
    EXPECT_EQ(list.recordCount(), 4);
    EXPECT_EQ(notes().size(), 1);

    auto* missing = &pera->createDataset<db::TableDataset>(pera->budzet, QStringLiteral("Nema"), QStringLiteral("nepostojeca"));
    // A table that does not exist gives a plain false with no box; the prompt count further down
    // covers this call as well.
    EXPECT_FALSE(pera->OpenTableChecked(*missing));
    EXPECT_FALSE(missing->active());

    // A failure of the old network file layer: the message, and the truth.
    auto* network = &pera->createDataset<db::TableDataset>(pera->budzet, QStringLiteral("Mreza"), QStringLiteral("zaposleni"));
    // The table itself exists, so the error thrown from this hook is the only reason for the open
    // to fail.
    network->beforeOpen = [](db::Dataset&) {
        throw db::DbError(QStringLiteral("Directory is controlled by other .NET file."));
    };
    // The box has to be announced before the call that shows it, because the prompter treats an
    // unexpected one as a problem.
    prompter.expectMessage(ui::Button::Ok);
    EXPECT_FALSE(pera->OpenTableChecked(*network));
    ASSERT_EQ(prompter.prompts.size(), 1u);
    // The message names the database table and not the dataset, which is called Mreza here.
    EXPECT_EQ(prompter.prompts[0].text,
              QStringLiteral("Greska pri ucitavanju mreznih datoteka. Tabela zaposleni nije otvorena\r\n"
                             "Ukoliko se ovaj problem javi ponovo, pozovite sluzbu odrzavanja."));
    EXPECT_EQ(prompter.prompts[0].caption, ui::kApplicationTitle);
    EXPECT_FALSE(network->active());
    EXPECT_EQ(prompter.problems(), "");
}

// Three users leave two notes each, one from opening and one change note. Clearing as user 1
// removes the refresh notes of users 1 and 0 and nothing else, so four of the six remain, in the
// order they were written.
TEST_F(RefreshTest, ClearRefreshNotesLeavesChangeNotesAndOtherUsersNotes)
{
    Workstation& before = login(0, QString(), QString()); // notes written before a login
    Workstation& pera = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    Workstation& mika = login(2, QStringLiteral("mika"), QStringLiteral("Mihajlo Mikić"));
    for (Workstation* w : {&before, &pera, &mika}) {
        db::TableDataset& list = partners(*w);
        (*w)->RefreshIfChanged(list, kPartnerFilter);
        (*w)->WriteRefreshNote(list, shell::ChangeNote, QStringLiteral("insert"), QString(), 0);
    }
    pera->ClearRefreshNotes();
    EXPECT_EQ(notes(), (QStringList{QStringLiteral("1|insert|MyImeFirme|0|0"), QStringLiteral("1|insert|MyImeFirme|1|0"),
                                    QStringLiteral("2||MyImeFirme|2|0"), QStringLiteral("1|insert|MyImeFirme|2|0")}));
}

// The unconditional reread: it consults no notes and writes none, and it leaves a closed dataset
// closed.
TEST_F(RefreshTest, RefreshKeepPositionReturnsToTheRecordAndWritesNoNote)
{
    Workstation& pera = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    db::TableDataset& list = partners(pera);
    pera->RefreshKeepPosition(list); // closed: nothing
    EXPECT_FALSE(list.active());

    pera->OpenTableChecked(list, kPartnerFilter);
    list.last();
    const QVariant on = currentKey(list);
    int resets = 0;
    // Connected after the list was opened and positioned, so the counter sees only what
    // RefreshKeepPosition itself sends.
    QObject::connect(&list, &db::Dataset::rowsReset, [&] { ++resets; });
    addPartnerQuietly(QStringLiteral("Aaa"));
    pera->RefreshKeepPosition(list);
    EXPECT_EQ(list.recordCount(), 4);
    EXPECT_EQ(currentKey(list), on);
    EXPECT_FALSE(list.controlsDisabled());
    EXPECT_EQ(resets, 1) << "the controls see one reset, when they are enabled again";
    // The one note is from OpenTableChecked above.
    EXPECT_EQ(notes().size(), 1);
}

// Awkward text must reach the table unchanged, and both writing and looking up notes must touch
// only the rows that are meant. The first half compares all rows before and after, the second half
// checks the look-up by dataset name.
TEST_F(RefreshTest, QuotesSemicolonsAndBackslashesAreStoredExactlyAndTouchNoOtherRow)
{
    // A workstation with a user name, a dataset name and a typed search text
    // that would each have broken (or rewritten) the old concatenated
    // statements.
    const QString nasty = QStringLiteral("O'Hara \"x\"; \\ -- ");
    Workstation& other = login(2, QStringLiteral("mika"), QStringLiteral("Mihajlo Mikić"));
    auto& otherList = other->createDataset<db::TableDataset>(other->budzet, QStringLiteral("MyValute"),
                                                              QStringLiteral("sifrarnicistalni"));
    other->RefreshIfChanged(otherList, QStringLiteral("Sifrarnik='Valute'"));
    other->WriteRefreshNote(otherList, shell::ChangeNote, QStringLiteral("insert"), QString(), 0);
    // Ordering by key puts the old rows first in both snapshots, so they can be compared index by
    // index and the new ones found behind them.
    const db::ResultSet before = admin.query(QStringLiteral("select * from refreshTable order by Record"));

    Workstation& pera = login(1, nasty, QStringLiteral("Petar Perić"));
    const QString name = QStringLiteral("MyImeFirme\" or \"1\"=\"1");
    db::TableDataset& list = partners(pera, name);
    // The search filter of a code list: the list's condition and the typed
    // text, a quote doubled as the filter syntax wants it.
    const QString typed = QStringLiteral("O''Hara \"x\"; \\");
    const QString filter = kPartnerFilter + QStringLiteral(" and (Naziv like '") + typed + QStringLiteral("*')");
    pera.now = pera.now.addSecs(-60);
    ASSERT_TRUE(pera->OpenTableChecked(list, filter));
    pera->WriteRefreshNote(list, shell::ChangeNote, QStringLiteral("edit"), nasty, 1);

    const db::ResultSet after = admin.query(QStringLiteral("select * from refreshTable order by Record"));
    // One refresh note from the opening and one change note written directly.
    ASSERT_EQ(after.rows.size(), before.rows.size() + 2);
    for (size_t i = 0; i < before.rows.size(); ++i)
        EXPECT_EQ(after.rows[i], before.rows[i]) << "row " << i << " changed";
    for (size_t i = before.rows.size(); i < after.rows.size(); ++i) {
        const auto& r = after.rows[i];
        EXPECT_EQ(r[after.columnIndex(QStringLiteral("tableOpis"))].toString(), name);
        EXPECT_EQ(r[after.columnIndex(QStringLiteral("filter"))].toString(), filter);
        EXPECT_EQ(r[after.columnIndex(QStringLiteral("user"))].toString(), nasty);
    }
    EXPECT_EQ(after.rows.back()[after.columnIndex(QStringLiteral("opis"))].toString(), nasty);

    // The look-ups match the name exactly: another table's change note,
    // later than this view's refresh note, is not this view's. (Pasted into
    // the statement, this name would have made every note its own.)
    pera.now = pera.now.addSecs(120);
    // Gives the view a fresh starting point without rereading it, so the foreign note below is the
    // only later one.
    pera->WriteRefreshNote(list, shell::RefreshNote, QString(), QString(), 0);
    other.now = pera.now.addSecs(5);
    other->WriteRefreshNote(otherList, shell::ChangeNote, QStringLiteral("delete"), QString(), 0);
    const QString refreshNotesOfView = QStringLiteral("select count(*) from refreshTable where vrsta=2 and tableOpis=")
        + db::sql::text(name);
    // A refresh would leave another refresh note under this name, so an unchanged count means that
    // none took place.
    const qint64 refreshNotes = count(refreshNotesOfView);
    pera.now = pera.now.addSecs(10);
    pera->RefreshIfChanged(list);
    EXPECT_EQ(count(refreshNotesOfView), refreshNotes) << "refreshed on another table's note";
    EXPECT_EQ(prompter.problems(), "");
}

// WriteRefreshNotes must store the same rows, in the same order, as one WriteRefreshNote call for
// each dataset.
TEST_F(RefreshTest, NotesOfSeveralDatasetsAtOnceAreTheNotesWrittenOneByOne)
{
    // Names, filters and texts with quotes, semicolons and backslashes: the
    // notes of one call go by one statement of several rows.
    const QString nasty = QStringLiteral("O'Hara \"x\"; \\ -- ");
    Workstation& pera = login(1, nasty, QStringLiteral("Petar Perić"));
    db::TableDataset& first = partners(pera, QStringLiteral("MyImeFirme"));
    db::TableDataset& second = partners(pera, QStringLiteral("MyPrimaoci; \"x\""));
    ASSERT_TRUE(pera->OpenTableChecked(first, kPartnerFilter));
    ASSERT_TRUE(pera->OpenTableChecked(second, kPartnerFilter + QStringLiteral(" and (Naziv like 'O''H;*')")));
    // The key is used for ordering but not selected, because it differs between the two rounds.
    // The time can be compared, since the clock does not move between them.
    const QString notes = QStringLiteral("select tableName, tableOpis, filter, userSifra, user, vreme, vrsta, tip, sifra, "
                                         "rec, opis, curUser from refreshTable where vrsta=1 order by Record");

    // The casts give the braced list one element type, without which the loop could not deduce it.
    for (db::Dataset* d : {static_cast<db::Dataset*>(&first), static_cast<db::Dataset*>(&second)})
        pera->WriteRefreshNote(*d, shell::ChangeNote, QStringLiteral("insert"), nasty, 1);
    const db::ResultSet oneByOne = admin.query(notes);
    ASSERT_EQ(oneByOne.rows.size(), 2u);
    // Clears the first round, so the same query then returns only what the combined call wrote.
    admin.exec(QStringLiteral("delete from konfiguracija.refreshTable where vrsta=1"));

    pera->WriteRefreshNotes({&first, &second}, shell::ChangeNote, QStringLiteral("insert"), nasty, 1);
    EXPECT_EQ(admin.query(notes).rows, oneByOne.rows);
    // With no datasets there are no rows to put in a statement, and the call must leave the table
    // as it is.
    pera->WriteRefreshNotes({}, shell::ChangeNote, QStringLiteral("insert"), nasty, 1); // writes nothing
    EXPECT_EQ(admin.query(notes).rows.size(), 2u);
    EXPECT_EQ(prompter.problems(), "");
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
