// Two workstations saving the same thing at once: the first one's work is
// held half-way by a third session that has locked a table it reads, the
// second one starts meanwhile and acts while the first waits; then the
// table is let go. Whatever the second did, the stored result is that of one
// save, and the second is told so or does nothing. A second whose wait for
// the first runs out is told who holds what and what to do, and keeps what
// it typed.

#include "../requests/at_once.h"

#include "budget/Reposting.h"
#include "codelists/PersonChecks.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/PersonJmbg.h"
#include "shell/PostWithRecovery.h"
#include "testutil/PodaciWorld.h"
#include "testutil/TestDb.h"

#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

/// Sets how long a workstation waits for another's lock, for as long as it
/// lives.
struct UserWait {
    const int before = db::NamedLock::userWaitSeconds();
    explicit UserWait(int seconds) { db::NamedLock::setUserWaitSeconds(seconds); }
    ~UserWait() { db::NamedLock::setUserWaitSeconds(before); }
};

class SavesAtOnce : public podacitest::PodaciWorld {
protected:
    /// Until `done` or session `id` waits: for a table another session has
    /// locked, or for a named lock. The server lists a session's state as
    /// it changes, so a short pause between looks only spares it.
    void untilWaiting(qint64 id, const std::atomic<bool>& done)
    {
        while (!done && !testutil::WaitsForALock(admin, id))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    /// The workstation's own list of scholarship holders, which its editor
    /// posts a holder through.
    static db::TableDataset& holder(Workstation& w)
    {
        return *static_cast<db::TableDataset*>(w->dataset(u"StipendistiUnos"_s));
    }

    /// "Prihvati" of the holder being entered on `w`, as the editor's
    /// scholarship page does it, with the JMBG typed into it.
    static bool saveHolder(Workstation& w)
    {
        const auto text = [](const QString& box) {
            return box == u"JMBG"_s ? u"0101990710001"_s : u"popunjeno"_s;
        };
        db::TableDataset& list = holder(w);
        bool refused = false;
        const bool saved = codelists::SaveCheckedPerson(
            w->budzet,
            [&] { return codelists::PersonRecordRefusal(w->budzet, u"Popis stipendista (ucenici)"_s, text, list); },
            [&] { return shell::PostWithRecovery(list); }, refused);
        if (refused)
            list.cancel();
        return saved;
    }
};

/// One save of one workstation, run on a thread of its own.
using Save = std::function<void(Workstation&)>;

struct Case {
    const char* what;
    const char* lockedTable; ///< the table the first save reads, held by a third session
    std::function<void()> prepare;
    Save save;
    std::function<void()> check;
};

TEST_F(SavesAtOnce, TheSecondWorkstationActsOnWhatTheFirstSavedNotOnWhatItReadBefore)
{
    requestingFirm();
    Workstation& first = login(7, u"ana"_s, u"Ana Anic"_s);
    Workstation& second = login(8, u"petar"_s, u"Petar Petrovic"_s);
    const QString taken = u"Već postoji stipendista sa izabranim JMBG.\r\nOperacija otkazana."_s;
    // The second waits for the first however slow the server is: the test
    // waits for states, never for a time.
    const UserWait forever(365 * 24 * 3600);

    const Case cases[] = {
        {"Preknjiži twice",
         "finstavke",
         [this] {
             inYear(u"insert into preknjizavanja (strKontoStari, strKontoNovi) values ('411111', '411112'), "
                      "('411112', '411113')"_s);
             inYear(u"insert into finstavke (RecGla, SifraKonta, Dug) values (1, '411111', 10), "
                      "(1, '411112', 20)"_s);
         },
         [](Workstation& w) { budget::Repost(*w); },
         [&] {
             // Each line moved once, and keeps the account it had.
             EXPECT_EQ(yearRows(u"select concat_ws('|', SifraKonta, strKontoStari) from finstavke order by Dug"_s),
                       (QStringList{u"411112|411111"_s, u"411113|411112"_s}));
             ui::ScriptedPrompter p;
             p.expectMessage();
             EXPECT_TRUE(budget::UndoRepost(*first));
             EXPECT_EQ(yearRows(u"select SifraKonta from finstavke order by Dug"_s),
                       (QStringList{u"411111"_s, u"411112"_s}));
         }},
        {"the same JMBG saved twice",
         "zaposleni",
         [&] {
             for (Workstation* w : {&first, &second}) {
                 db::TableDataset& list = holder(*w);
                 list.insert();
                 list.field(u"Status"_s).setValue(u"stipendista"_s);
                 list.field(u"Sifra"_s).setValue(w == &first ? u"0001"_s : u"0002"_s);
                 list.field(u"JMBG"_s).setValue(u"0101990710001"_s);
             }
         },
         [&](Workstation& w) { saveHolder(w); },
         [&] {
             EXPECT_EQ(yearRows(u"select Sifra from zaposleni where JMBG='0101990710001'"_s),
                       QStringList{u"0001"_s});
         }},
    };
    for (Workstation* w : {&first, &second}) {
        db::TableDataset& list = partners(*w, u"StipendistiUnos"_s);
        list.setFilter(u"Status='stipendista'"_s);
        list.open();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        attest::CountingPrompter shown;
        db::Connection third;
        third.setParams(testutil::serverParams(podacitest::kFirmYear));
        third.connect();
        // What the workstations read before is no longer held by them.
        for (Workstation* w : {&first, &second})
            (*w)->budzet.commit();
        third.exec(u"lock tables "_s + QString::fromLatin1(c.lockedTable) + u" write"_s);

        std::atomic<bool> firstDone{false}, secondDone{false};
        std::mutex failed;
        QString failures;
        const auto run = [&](Workstation& w, std::atomic<bool>& done) {
            try {
                c.save(w);
            } catch (const std::exception& e) {
                const std::lock_guard<std::mutex> hold(failed);
                failures += QString::fromUtf8(e.what());
            }
            done = true;
        };
        const qint64 firstId = first->budzet.scalar(u"select connection_id()"_s).toLongLong();
        const qint64 secondId = second->budzet.scalar(u"select connection_id()"_s).toLongLong();
        std::thread a(run, std::ref(first), std::ref(firstDone));
        untilWaiting(firstId, firstDone);
        std::thread b(run, std::ref(second), std::ref(secondDone));
        untilWaiting(secondId, secondDone);
        third.exec(u"unlock tables"_s);
        a.join();
        b.join();
        EXPECT_EQ(failures, QString());
        c.check();
        if (std::string(c.what).starts_with("the same JMBG"))
            EXPECT_EQ(shown.texts, QStringList{taken});
        else
            EXPECT_EQ(QSet<QString>(shown.texts.begin(), shown.texts.end()),
                      (QSet<QString>{u"Preknjiženje uspešno obavljeno"_s, u"Preknjižavanje obavljeno.\r\nOperacija otkazana."_s}))
                << "the second ran nothing and said so";
    }
}

// The first workstation's save holds the persons' JMBGs for longer than the
// second's user waits: the second is told, in the program's words, which
// user at which workstation holds what and what to do; nothing of its
// record is stored or lost, and it saves once the first is done.
TEST_F(SavesAtOnce, ASaveWhoseWaitRunsOutSaysWhoHoldsWhatAndKeepsWhatWasTyped)
{
    requestingFirm();
    admin.exec(u"insert into konfiguracija.korisnici (Record, KorisnickoIme, ImeIPrezimeKorisnika) values "
               "(7, 'ana', 'Ana Anić'), (8, 'petar', 'Petar Petrović')"_s);
    Workstation& first = login(7, u"ana"_s, u"Ana Anić"_s);
    Workstation& second = login(8, u"petar"_s, u"Petar Petrović"_s);
    for (Workstation* w : {&first, &second})
        (*w)->HoldLogin();
    db::TableDataset& list = partners(second, u"StipendistiUnos"_s);
    list.setFilter(u"Status='stipendista'"_s);
    list.open();
    list.insert();
    list.field(u"Status"_s).setValue(u"stipendista"_s);
    list.field(u"Sifra"_s).setValue(u"0002"_s);
    list.field(u"JMBG"_s).setValue(u"0101990710001"_s);

    {
        // The first one's save under way (its workstation is another
        // program: the lock is taken by a statement this process does not
        // note as its own): it holds the JMBGs, and keeps them past the
        // second's wait (a second; the holder never lets go meanwhile, so
        // the wait runs out however fast the machine is).
        const QString jmbgs = db::sql::text(db::NamedLock::serverName(first->budzet, shell::kJmbgLock));
        ASSERT_EQ(first->budzet.scalar(u"select get_lock("_s + jmbgs + u", 0)"_s).toInt(), 1);
        const auto letGo = qScopeGuard([&] { first->budzet.scalar(u"select release_lock("_s + jmbgs + u')'); });
        const UserWait short_(1);
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(saveHolder(second));
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text,
                  u"Podatke „zaposleni.jmbg“ (baza kor1god2024) upravo menja korisnik ana (Ana Anić) na radnoj "
                  "stanici 127.0.0.1, pa ova radnja nije mogla da ih preuzme ni posle 1 s čekanja. Ništa nije "
                  "sačuvano ni izgubljeno: ono što ste uneli ostalo je kako je bilo. Sačekajte da ta radna stanica "
                  "završi započeti posao, pa pokušajte ponovo; ako ga ne završava, neka korisnik na njoj zatvori "
                  "otvoreni prozor ili program."_s);
        EXPECT_EQ(list.state(), db::Dataset::State::Insert) << "the record stays as typed";
        EXPECT_EQ(list.field(u"JMBG"_s).asString(), u"0101990710001"_s);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where JMBG='0101990710001'"_s), 0);
    }
    // The first is done: the same record is saved as it was typed.
    ui::ScriptedPrompter p;
    EXPECT_TRUE(saveHolder(second));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(yearRows(u"select Sifra from zaposleni where JMBG='0101990710001'"_s), QStringList{u"0002"_s});
}

} // namespace BRENVIK_UNITY_ID
} // namespace
