// Record marks between workstations: the lock protocol of a dataset, the
// marking routines and the clean-up at login and exit.

#include "testutil/PodaciWorld.h"

#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/db/NamedLock.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

using podacitest::PodaciWorld;
using podacitest::Workstation;

namespace {

// Marks store the user's full name, and these names hold letters outside ASCII. A comparison of
// marks or box texts therefore also fails if Đ, š or ć is changed on the way through the database.
const QString kOwnerA = QStringLiteral("Đorđe Šćekić");
const QString kOwnerB = QStringLiteral("Mihajlo Mikić");
const QString kCaption = QStringLiteral("Upozorenje (kod: 1020)");

// The expected text of the refusal box. The owner is the full name from the kor column of the
// mark, not the login name: a mark of djole names Đorđe Šćekić. Tests compare the whole text,
// including the \r\n.
QString refusal(const QString& owner)
{
    return QStringLiteral("Trenutno je izabrana stavka zakljucana. (Korisnik: ") + owner
        + QStringLiteral(" vrsi izmene.)\r\nProbajte kasnije!");
}

// Fixture with three partner records and two ways to plant a foreign mark. A mark is a row in
// lockrecord plus a named server lock held by the session that set it: addMark writes the row
// alone, so it counts as left over, while addLiveMark also takes the lock, so it refuses. The
// workstations set both through LockRecordForEdit or through the edit of a guarded list.
class LocksTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // The order fixes the indexes used below: keys[0] is Alfa, keys[1] is Beta and keys[2] is
        // Gama.
        for (const char* naziv : {"Alfa", "Beta", "Gama"})
            keys.append(addPartnerQuietly(QString::fromLatin1(naziv)));
    }

    /// A list whose rows two users must not change at once.
    db::TableDataset& guarded(Workstation& w)
    {
        // The protocol goes on the dataset before it is opened, so the first edit of the list
        // already passes the lock check.
        db::TableDataset& ds = partners(w, QStringLiteral("MyZahtevi"));
        w->InstallRecordLockProtocol(ds);
        w->OpenTableChecked(ds);
        return ds;
    }

    /// The marks as "tabela|record|vrsta|kor", in table order.
    QStringList marks()
    {
        // Reads through admin, which is not a workstation's connection. A mark appears here once
        // its transaction is committed, so an empty list can also mean that a mark was rolled back
        // or is still pending.
        QStringList out;
        for (const auto& r : admin.query(QStringLiteral("select tabela, record, vrsta, kor from Kor1God2024.lockrecord")).rows)
            out << QStringLiteral("%1|%2|%3|%4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
        return out;
    }

    // Builds the entry marks() gives for a record of zaposleni. Key 5 and kOwnerB make
    // "zaposleni|5|edit|Mihajlo Mikić".
    QString mark(qint64 key, const QString& owner)
    {
        return QStringLiteral("zaposleni|%1|edit|%2").arg(key).arg(owner);
    }

    /// A mark written behind the workstations' backs (left over, or of a
    /// table the firm-year database does not hold).
    void addMark(const QString& table, qint64 key, const QString& owner)
    {
        admin.exec(QStringLiteral("insert into Kor1God2024.lockrecord(tabela,record,vrsta,kor) values(")
                   + db::sql::text(table) + u',' + db::sql::integer(key) + QStringLiteral(",'edit',")
                   + db::sql::text(owner) + u')');
    }

    /// A mark of another program that is still running: the row, and the
    /// server lock its session holds while the mark lives (taken as the
    /// program takes it).
    void addLiveMark(const QString& table, qint64 key, const QString& owner)
    {
        // The holder session is opened with the first live mark and shared by later ones. It is
        // separate from both workstations, so its locks look to them like those of another
        // program.
        if (!holder.isConnected()) {
            holder.setParams(testutil::serverParams(podacitest::kFirmYear));
            holder.connect();
        }
        // The lock is taken before the row is written, under the name MarkLockName gives for table
        // and key; under another name the check would take the row for a left-over one. tryAcquire
        // returns null when the lock is taken, and the assertion then leaves this helper before a
        // row is added.
        held.push_back(db::NamedLock::tryAcquire(holder, shell::TPodaciF::MarkLockName(table, key)));
        ASSERT_NE(held.back(), nullptr);
        addMark(table, key, owner);
    }

    // The named locks were taken on holder's session, so they are given back while it is still
    // connected, and the world they ran in is taken down last.
    void TearDown() override
    {
        held.clear();
        holder.disconnect();
        PodaciWorld::TearDown();
    }

    QList<qint64> keys;
    // Declared before held, because members are destroyed in reverse order: the locks then go
    // before the connection they were taken on, even if TearDown did not clear them.
    db::Connection holder;
    // Owns the locks behind the live marks. Dropping an entry releases its lock and turns the
    // mark's row into a left-over one.
    std::vector<std::unique_ptr<db::NamedLock>> held;
    ui::ScriptedPrompter prompter;
};

TEST_F(LocksTest, AMarkedRecordRefusesAnotherUsersEditAndTheMarkStays)
{
    Workstation& a = login(1, QStringLiteral("djole"), kOwnerA);
    Workstation& b = login(2, QStringLiteral("mika"), kOwnerB);
    db::TableDataset& aList = guarded(a);
    db::TableDataset& bList = guarded(b);
    // Both lists must stand on the same record, Beta, or B's edit would meet no mark.
    ASSERT_TRUE(aList.locate(QStringLiteral("Record"), keys[1]));
    ASSERT_TRUE(bList.locate(QStringLiteral("Record"), keys[1]));

    aList.edit();
    EXPECT_EQ(marks(), QStringList{mark(keys[1], kOwnerA)}) << "the mark is committed for all to see";
    EXPECT_TRUE(prompter.prompts.empty());

    // The answer has to be queued before the call that shows the box, since edit() does not return
    // until the box is answered.
    prompter.expectMessage(ui::Button::Ok);
    bList.edit();
    EXPECT_EQ(bList.state(), db::Dataset::State::Browse) << "the refused edit is cancelled";
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].caption, kCaption);
    EXPECT_EQ(prompter.prompts[0].text, refusal(kOwnerA));
    EXPECT_EQ(prompter.prompts[0].buttons, ui::Buttons::Ok);
    EXPECT_EQ(marks(), QStringList{mark(keys[1], kOwnerA)}) << "B's cancel must not delete A's mark";
    EXPECT_TRUE(b->ReleaseLockOnCancel) << "ready for B's next own edit";

    // Deleting is refused silently after the same box.
    prompter.expectMessage(ui::Button::Ok);
    // The busy cursor is switched on by hand so that the check below can tell that the refusal
    // switched it off. Unlike edit(), which returns with the list in Browse, remove() reports the
    // refusal by throwing db::Abort.
    prompter.setBusyCursor(true);
    EXPECT_THROW(bList.remove(), db::Abort);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.zaposleni where Record=") + db::sql::integer(keys[1])), 1);
    EXPECT_EQ(prompter.prompts.back().text, refusal(kOwnerA));
    EXPECT_FALSE(prompter.busyCursor());

    // A's post releases the mark; B may edit then.
    aList.field(QStringLiteral("Naziv")).setValue(QStringLiteral("Beta 2"));
    // A's post does two things that B depends on: it stores the new name and it deletes the mark,
    // so the same edit that was refused above now passes.
    aList.post();
    EXPECT_TRUE(marks().isEmpty());
    EXPECT_EQ(admin.scalar(QStringLiteral("select Naziv from Kor1God2024.zaposleni where Record=") + db::sql::integer(keys[1]))
                  .toString(),
              QStringLiteral("Beta 2"));
    bList.edit();
    EXPECT_EQ(bList.state(), db::Dataset::State::Edit);
    EXPECT_EQ(marks(), QStringList{mark(keys[1], kOwnerB)});
    bList.cancel();
    EXPECT_TRUE(marks().isEmpty()) << "an accepted edit ends without its mark, cancelled too";
    EXPECT_EQ(prompter.problems(), "");
}

// A mark lives as long as the session that set it: one left by a program
// that is gone (killed, crashed) refuses nobody and is replaced; a mark of
// the user's own running session refuses the user too.
TEST_F(LocksTest, ALeftOverMarkRefusesNobodyButALiveOneRefusesItsOwnerToo)
{
    Workstation& a = login(1, QStringLiteral("djole"), kOwnerA);
    db::TableDataset& list = guarded(a);
    // B is not logged in here; the name stands in the row alone. No session holds the lock for
    // this record, and that makes the mark a left-over one.
    addMark(QStringLiteral("zaposleni"), keys[0], kOwnerB);
    ASSERT_TRUE(list.locate(QStringLiteral("Record"), keys[0]));
    list.edit();
    EXPECT_EQ(list.state(), db::Dataset::State::Edit);
    EXPECT_TRUE(prompter.prompts.empty());
    EXPECT_EQ(marks(), QStringList{mark(keys[0], kOwnerA)}) << "the left-over mark went, A's own came";
    list.cancel();
    EXPECT_TRUE(marks().isEmpty());

    // The same user's mark, set by this running session.
    a->LockRecordForEdit(QStringLiteral("zaposleni"), QString(), keys[1]);
    // The mark was set by a direct call and not by this list's edit. The check asks whether the
    // lock is held, not by whom, so a lock of the workstation's own session refuses as well.
    ASSERT_TRUE(list.locate(QStringLiteral("Record"), keys[1]));
    prompter.expectMessage(ui::Button::Ok);
    list.edit();
    EXPECT_EQ(list.state(), db::Dataset::State::Browse);
    EXPECT_EQ(prompter.prompts.at(0).text, refusal(kOwnerA));
    EXPECT_EQ(marks(), QStringList{mark(keys[1], kOwnerA)});

    // The next login clears it.
    a->ReleaseUserLocks();
    EXPECT_TRUE(marks().isEmpty());
    // No answer is queued for this edit, so a box raised by a mark that ReleaseUserLocks left
    // behind would show up in problems().
    list.edit();
    EXPECT_EQ(list.state(), db::Dataset::State::Edit);
    EXPECT_EQ(prompter.problems(), "");
}

// A new firm-year session starts without the old one's locks: a mark set
// after connecting again is backed by a lock of the new session.
TEST_F(LocksTest, AMarkSetAfterConnectingAgainIsAlive)
{
    Workstation& a = login(1, QStringLiteral("djole"), kOwnerA);
    Workstation& b = login(2, QStringLiteral("mika"), kOwnerB);
    const QString table = QStringLiteral("zaposleni");
    a->LockRecordForEdit(table, QString(), keys[0]);
    ASSERT_TRUE(a->ConnectFirmYear(QStringLiteral("gost"), settings->serverName(), podacitest::kFirmYear));
    // Connecting again ended the server lock of the first call. If the workstation still counted
    // that lock as held, this mark would have no lock behind it, and B's check would treat it as
    // left over and return true.
    a->LockRecordForEdit(table, QString(), keys[0]);
    prompter.expectMessage(ui::Button::Ok);
    EXPECT_FALSE(b->CheckRecordLock(table, QString(), keys[0], std::nullopt));
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(LocksTest, CheckRecordLockLooksOnlyWithAKeyAndChecksBothRecords)
{
    Workstation& a = login(1, QStringLiteral("djole"), kOwnerA);
    Workstation& b = login(2, QStringLiteral("mika"), kOwnerB);
    const QString table = QStringLiteral("zaposleni");
    a->LockRecordForEdit(table, QString(), keys[0]);
    // This mark carries B's own name, but its lock belongs to the holder session, so B is refused
    // by it too.
    addLiveMark(QStringLiteral("korisnici1"), keys[0], kOwnerB);

    // keys[0] of this table is marked, yet without keys there is no record to look up and the
    // check passes. The next call has keys, but both records are free.
    EXPECT_TRUE(b->CheckRecordLock(table, QString(), std::nullopt, std::nullopt));
    EXPECT_TRUE(b->CheckRecordLock(table, table, keys[1], keys[2]));
    EXPECT_TRUE(prompter.prompts.empty());

    prompter.expectMessage(ui::Button::Ok);
    prompter.expectMessage(ui::Button::Ok);
    // The first refusal does not end the check: the second record is looked at too, so two boxes
    // appear, in the order of the arguments.
    EXPECT_FALSE(b->CheckRecordLock(table, QStringLiteral("korisnici1"), keys[0], keys[0]));
    ASSERT_EQ(prompter.prompts.size(), 2u);
    EXPECT_EQ(prompter.prompts[0].text, refusal(kOwnerA));
    EXPECT_EQ(prompter.prompts[1].text, refusal(kOwnerB));

    prompter.expectMessage(ui::Button::Ok);
    EXPECT_FALSE(b->CheckRecordLock(table, table, keys[1], keys[0])) << "a mark on the second record alone refuses";
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(LocksTest, WhereTextsSelectTheRecordsToMarkAndUnmark)
{
    Workstation& a = login(1, QStringLiteral("djole"), kOwnerA);
    Workstation& b = login(2, QStringLiteral("mika"), kOwnerB);
    const QString table = QStringLiteral("zaposleni");
    const QString firstTwo = QStringLiteral("Record in (") + db::sql::integer(keys[0]) + u',' + db::sql::integer(keys[1]) + u')';

    // With a where text the records come from the text, and the key argument 0 plays no part: two
    // rows match and two marks are set.
    a->LockRecordForEdit(table, firstTwo, 0);
    EXPECT_EQ(marks(), (QStringList{mark(keys[0], kOwnerA), mark(keys[1], kOwnerA)}));

    b->UnlockRecord(table, QString(), std::nullopt);
    EXPECT_EQ(marks().size(), 2) << "neither where text nor key: nothing is deleted";
    b->UnlockRecord(table, QStringLiteral("Record=") + db::sql::integer(keys[0]), std::nullopt);
    EXPECT_EQ(marks(), QStringList{mark(keys[1], kOwnerA)}) << "another user's mark goes too";
    b->UnlockRecord(table, QString(), keys[1]);
    EXPECT_TRUE(marks().isEmpty());

    // The table name becomes part of the statement itself and cannot be passed as a value, so a
    // name with anything more than the plain table name is refused with an exception, for marking
    // and unmarking alike.
    EXPECT_THROW(a->LockRecordForEdit(QStringLiteral("zaposleni where 1=1 --"), QString(), 1), std::invalid_argument);
    EXPECT_THROW(a->UnlockRecord(QStringLiteral("zaposleni;"), QString(), 1), std::invalid_argument);
}

TEST_F(LocksTest, UnlockRecordCrossSelectsInTheCatalogueAndDeletesInTheYear)
{
    Workstation& a = login(1, QStringLiteral("djole"), kOwnerA);
    // Two rows share RecGla 7 and one has 8. The condition used below is on a column of
    // korisnici1, which lives in the catalogue, while the marks lie in the firm-year database.
    admin.exec(QStringLiteral("insert into korisnici1 (RecGla, Name) values (7,'Unos1'),(7,'Placanje1'),(8,'Unos1')"));
    const db::ResultSet rows = admin.query(QStringLiteral("select Record, RecGla from korisnici1 order by Record"));
    for (const auto& r : rows.rows)
        addMark(QStringLiteral("korisnici1"), r[0].toLongLong(), kOwnerA);
    ASSERT_EQ(marks().size(), 3);

    a->UnlockRecordCross(QStringLiteral("korisnici1"), QStringLiteral("recgla=") + db::sql::integer(7), std::nullopt);
    // The rows were read in Record order, so index 2 is the one with RecGla 8. The marks of the
    // two rows with RecGla 7 are gone.
    EXPECT_EQ(marks(), QStringList{QStringLiteral("korisnici1|%1|edit|%2").arg(rows.rows[2][0].toLongLong()).arg(kOwnerA)});
}

TEST_F(LocksTest, MarkingWaitsForTheRowsAndAGiveUpReachesTheCaller)
{
    Workstation& a = login(1, QStringLiteral("djole"), kOwnerA);
    Workstation& b = login(2, QStringLiteral("mika"), kOwnerB);
    // B changes the row in an open transaction; A's locking read waits for it.
    b->budzet.exec(QStringLiteral("update zaposleni set Naziv='B' where Record=") + db::sql::integer(keys[0]));
    // Shortens the wait for a row lock to one second for A's session alone; the call then gives up
    // quickly and the server's error arrives as db::LockConflict.
    a->budzet.exec(QStringLiteral("set session innodb_lock_wait_timeout=1"));
    EXPECT_THROW(a->LockRecordForEdit(QStringLiteral("zaposleni"), QString(), keys[0]), db::LockConflict);
    EXPECT_TRUE(marks().isEmpty()) << "the mark stays uncommitted";
    // Both transactions must end before the retry: A's still stands after the failed call, and B's
    // holds the row, so that a new attempt would wait and give up again.
    a->budzet.rollback();
    b->budzet.rollback();

    a->LockRecordForEdit(QStringLiteral("zaposleni"), QString(), keys[0]);
    EXPECT_EQ(marks(), QStringList{mark(keys[0], kOwnerA)});
}

TEST_F(LocksTest, ReleaseUserLocksRemovesTheUsersMarksAndLoginRows)
{
    Workstation& a = login(1, QStringLiteral("djole"), kOwnerA);
    Workstation& b = login(2, QStringLiteral("mika"), kOwnerB);
    Workstation& twin = login(3, QStringLiteral("djole2"), kOwnerA); // same full name, another user
    // A marks keys[0] and B keys[1], and both also get a row in locktable and one in log. The twin
    // stays out of the loop, which is why two login rows are expected and not three.
    for (Workstation* w : {&a, &b}) {
        (*w)->LockRecordForEdit(QStringLiteral("zaposleni"), QString(), keys[w == &a ? 0 : 1]);
        // One mark per document: each marks a calculation of its own.
        (*w)->budzet.exec(QStringLiteral("insert into locktable(tablename,record, kor) values('ugovori',")
                          + (w == &a ? QStringLiteral("5,") : QStringLiteral("6,")) + db::sql::text(w->session.UserFullName)
                          + u')');
        (*w)->budzet.commit();
        ASSERT_TRUE((*w)->OpenSessionTables());
        (*w)->Log->append();
        (*w)->Log->field(QStringLiteral("RecGla")).setValue(w->session.UserId);
        (*w)->Log->field(QStringLiteral("VremeLog")).setValue(w->now);
        (*w)->Log->post();
    }
    ASSERT_EQ(count(QStringLiteral("select count(*) from log")), 2);

    a->ReleaseUserLocks(); // exit of A
    EXPECT_EQ(marks(), QStringList{mark(keys[1], kOwnerB)});
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.locktable")), 1);
    // The login row that is left has RecGla 2, the user id of B, so A's exit took A's row alone.
    EXPECT_EQ(admin.scalar(QStringLiteral("select RecGla from log")).toInt(), 2);

    // Marks go by full name: a namesake's login releases them as well.
    a->LockRecordForEdit(QStringLiteral("zaposleni"), QString(), keys[2]);
    // The twin is user 3 but bears A's full name, so A's new mark on keys[2] goes, while B's
    // stays.
    twin->ReleaseUserLocks();
    EXPECT_EQ(marks(), QStringList{mark(keys[1], kOwnerB)});
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(LocksTest, ALostConnectionEndsReleaseWithTheMessage)
{
    Workstation& a = login(1, QStringLiteral("djole"), kOwnerA);
    a->LockRecordForEdit(QStringLiteral("zaposleni"), QString(), keys[0]);
    admin.exec(QStringLiteral("insert into log (RecGla) values (1)"));
    // The connection id is asked on A's own firm-year connection, so the kill ends just that
    // session. A learns of it with its next statement, inside ReleaseUserLocks.
    admin.exec(QStringLiteral("kill ") + a->budzet.scalar(QStringLiteral("select connection_id()")).toString());

    prompter.expectMessage(ui::Button::Ok);
    a->ReleaseUserLocks();
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].text, QStringLiteral("Konekcija sa bazom podataka je neocekivano prekinuta"));
    EXPECT_EQ(prompter.prompts[0].caption, ui::kApplicationTitle);
    // The row outlives the killed session, but the lock behind it ended with that session, so the
    // mark is now a left-over one.
    EXPECT_EQ(marks().size(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from log")), 1) << "a failed first step skips the second";
    EXPECT_EQ(prompter.problems(), "");
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
