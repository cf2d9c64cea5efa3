// The operation guard of a calculation, the marks it honours, and the
// deletion rules of the contract persons, sub-kinds and scholarship headers
// in both editions.

#include "../requests/at_once.h"

#include "contracts/ContractCodeLists.h"
#include "contracts/ContractDatasets.h"
#include "contracts/OperationGuard.h"
#include "contracts/ScholarshipDatasets.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/EditGuards.h"
#include "shell/MessageCatalogue.h"
#include "contracts/ContractPostings.h"
#include "contracts/ContractRequestGeneration.h"
#include "testutil/Meanwhile.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

#include <QThread>

#include <array>
#include <memory>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

using podacitest::Workstation;

// Workstations are logged in through the fixture, while calculations are written straight to the
// tables by admin. A test can thus set any mix of marks without going through the steps that would
// normally produce them.
class ContractGuardTest : public podacitest::PodaciWorld {
protected:
    // The user name comes from the id, so two stations in one test need different ids. The
    // session's kind is autor, the same kind that calculation() writes into its rows.
    Workstation& station(core::Edition edition = core::Edition::ProgramBudget, int id = 7,
                         const QString& name = u"Ana Anic"_s)
    {
        Workstation& w = login(id, u"user"_s + QString::number(id), name);
        w.session.ContractKind = u"autor"_s;
        contracts::CreateContractDatasets(*w, edition);
        return w;
    }

    // The flags are SQL text for RecFin, RecFin2 and RecFin3 in that order. By the refusals
    // expected below they stand for requests made, payment posted and calculation posted, so
    // "1,0,1" is a posted calculation with requests that is not yet paid.
    qint64 calculation(const QString& flags, int lines)
    {
        admin.exec(u"insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, RecFin, RecFin2, RecFin3) "
                   "values (1, 'autor', "_s
                   + flags + u')');
        // Read before the lines are inserted, since those inserts run on the same connection and
        // would replace the last id.
        const qint64 key = static_cast<qint64>(admin.lastInsertId());
        for (int i = 0; i < lines; ++i)
            admin.exec(u"insert into Kor1God2024.ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, "
                       "SifraZaposlenog) values ("_s
                       + QString::number(key) + u", 1, 'autor', '0001')"_s);
        return key;
    }

    /// The texts the guard showed for `operation`, and its answer.
    std::pair<bool, QStringList> ask(Workstation& w, const QString& operation, qint64 key, int expected)
    {
        // As many answers are queued as messages are expected. The texts are gathered from what
        // was really shown, so the caller compares both their number and their order.
        ui::ScriptedPrompter p;
        for (int i = 0; i < expected; ++i)
            p.expectMessage();
        const bool allowed = contracts::CheckContractOperationAllowed(*w, operation, key);
        QStringList texts;
        for (const ui::Prompt& shown : p.prompts)
            texts << shown.text;
        return {allowed, texts};
    }
};

// A calculation without lines whose requests are already made is refused for both reasons at once,
// so the guard does not stop at the first failed check. The expected lists also fix the order of
// the messages.
TEST_F(ContractGuardTest, EveryFailingCheckIsShownAndTheStepRefused)
{
    Workstation& w = station();
    const QString requestsMade = u"Na osnovu ovog ugovora vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s;
    const QString noLines = u"Ugovor nema nijednu stavku.\r\nOperacija otkazana!"_s;
    const QString noRequests = u"Na osnovu ovog ugovora nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s;
    const QString paidRequests =
        u"Izabrani ugovor je proknjizen, nije dozvoljeno generisanje zahteva.\r\nOperacija otkazana!"_s;
    struct Case {
        const char* flags;
        int lines;
        QString operation;
        bool allowed;
        QStringList texts;
    };
    // The same marks give different answers by step: "1,0,1" may have its requests deleted but may
    // not be posted again. Printing passes even with all three marks set and no line. In RecFin, 1
    // means requests made, while 77 leads to the refusal with code 2064.
    const std::vector<Case> cases = {
        {"1,0,0", 0, u"generisanje"_s, false, {requestsMade, noLines}},
        {"0,0,0", 2, u"generisanje"_s, true, {}},
        {"0,1,0", 1, u"brisanje"_s, false,
         {u"Izabrani ugovor je proknjizen, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s, noRequests}},
        {"0,1,0", 1, u"placanje"_s, false, {u"Izabrani ugovor je proknjizen.\r\nOperacija otkazana!"_s, noRequests}},
        {"1,0,1", 1, u"brisanje"_s, true, {}},
        {"1,0,1", 1, u"knjizenje"_s, false, {u"Obracun izabranog ugovora je proknjizen.\r\nOperacija otkazana!"_s}},
        {"1,1,1", 0, u"stampanje"_s, true, {}},
        // A posted calculation takes its requests; one whose flag holds its
        // pre-order's request takes none.
        {"0,0,1", 1, u"generisanje"_s, true, {}},
        {"77,0,0", 1, u"generisanje"_s, false, {shell::CodedMessageText(2064)}},
        // Paid, its requests gone: they were paid once already.
        {"0,1,0", 1, u"generisanje"_s, false, {paidRequests}},
        {"0,1,1", 1, u"generisanje"_s, false, {paidRequests}},
    };
    for (const Case& c : cases) {
        // Each case gets a calculation of its own, so no case depends on the marks of another.
        const qint64 key = calculation(QString::fromLatin1(c.flags), c.lines);
        const auto [allowed, texts] = ask(w, c.operation, key, static_cast<int>(c.texts.size()));
        EXPECT_EQ(allowed, c.allowed) << c.flags << ' ' << c.operation.toStdString();
        EXPECT_EQ(texts, c.texts) << c.flags << ' ' << c.operation.toStdString();
    }
    // No calculation at all: no, silently.
    db::Dataset& h = *w->dataset(u"UgovoriGlTable"_s);
    // No calculation has this kind, so the open dataset is empty and the call below, given no key,
    // finds nothing to judge. Nothing is queued in the prompter either.
    h.setFilter(u"VrstaUgovora='nista'"_s);
    h.open();
    ui::ScriptedPrompter p;
    EXPECT_FALSE(contracts::CheckContractOperationAllowed(*w, u"knjizenje"_s));
}

TEST_F(ContractGuardTest, LiveMarkOfTheCalculationStopsEveryStepADeadOneNone)
{
    // The name is entered in Cyrillic, while the refusal expected below writes it in Latin
    // letters.
    Workstation& petar = station(core::Edition::ProgramBudget, 8, u"Петар"_s);
    Workstation& ana = station(core::Edition::ProgramBudget, 7, u"Ana Anic"_s);
    const qint64 key = calculation(u"0,0,0"_s, 1);
    // Stays unmarked in ugovorigl, to show that a mark stored under another table's name does not
    // count for it.
    const qint64 other = calculation(u"0,0,0"_s, 1);
    ASSERT_TRUE(shell::MarkTableRecord(*petar, u"ugovorigl"_s, key));
    EXPECT_FALSE(shell::MarkTableRecord(*ana, u"ugovorigl"_s, key)) << "one mark per calculation";
    const QString busy = u"U ovom trenutku korisnik <Petar> vrsi promene na ovom ugovoru. Probajte malo kasnije."
                         "\r\nOperacija obustavljena."_s;
    // Both stations get the same single text, since the guard asks whether the calculation is
    // marked and not by whom.
    for (Workstation* w : {&ana, &petar}) {
        const auto [allowed, texts] = ask(*w, u"generisanje"_s, key, 1);
        EXPECT_FALSE(allowed);
        EXPECT_EQ(texts, QStringList{busy}) << "the owner's own mark stops it too";
    }
    // A mark of the same key in another table is another document's.
    admin.exec(u"insert into Kor1God2024.locktable (tablename, record, kor) values ('zaradegla', "_s
               + QString::number(other) + u", 'Marko')"_s);
    EXPECT_TRUE(ask(ana, u"generisanje"_s, other, 0).first);

    // Petar's program dies: his mark no longer stops anybody and goes. The
    // server ends his connection a moment after it is closed; wait for that.
    const qint64 petarsConnection = petar->budzet.scalar(u"select connection_id()"_s).toLongLong();
    petar->budzet.disconnect();
    // Waits at most 100 times 50 ms, about five seconds. A connection that lasts longer does not
    // fail here but in the check that follows.
    for (int i = 0; i < 100 && count(u"select count(*) from information_schema.processlist where id="_s
                                     + QString::number(petarsConnection)) > 0; ++i)
        QThread::msleep(50);
    // The mark's row is still in the table at this point; the guard has to see that its owner's
    // connection is gone, let the step pass and remove the row.
    EXPECT_TRUE(ask(ana, u"generisanje"_s, key, 0).first);
    // Ends the transaction on Ana's connection before the table is counted.
    ana->budzet.commit();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable where tablename='ugovorigl'"_s), 0);
    ASSERT_TRUE(shell::MarkTableRecord(*ana, u"ugovorigl"_s, key));
    shell::UnmarkTableRecord(*ana, u"ugovorigl"_s, key);
    // Payment needs requests and this calculation has none, so one message is right. A mark left
    // behind would have added a second.
    EXPECT_TRUE(ask(ana, u"placanje"_s, key, 1).second.size() == 1) << "only its missing requests";
}

// Which station wins a round is left to chance, so the test states only what holds either way: one
// of them gets the mark and the other is told the winner's name.
TEST_F(ContractGuardTest, TwoWorkstationsMarkingAtOnceNameTheOwnerInTheRefusal)
{
    // The order matters: Ana is station 0 and Petar station 1, and the first outcome of a round is
    // read as Ana's further down.
    std::array<Workstation*, 2> both{&station(core::Edition::ProgramBudget, 7, u"Ana Anic"_s),
                                     &station(core::Edition::ProgramBudget, 8, u"Petar"_s)};
    const qint64 key = calculation(u"0,0,0"_s, 1);
    const QString busy = u"U ovom trenutku korisnik <%1> vrsi promene na ovom ugovoru. Probajte malo kasnije."
                         "\r\nOperacija obustavljena."_s;
    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        attest::CountingPrompter answers;
        // Kept outside the threads' function so that the winner's mark lives until both attempts
        // are over. Were it destroyed inside, the other station could take the calculation after
        // it and both would succeed.
        std::array<std::unique_ptr<contracts::CalculationMark>, 2> marks;
        const auto result = attest::atOnce([&](int s) {
            auto& mark = marks[static_cast<size_t>(s)];
            mark = std::make_unique<contracts::CalculationMark>(**both[static_cast<size_t>(s)], key);
            return mark->held() ? attest::Outcome::Stored : attest::Outcome::Refused;
        });
        // Stops the test when not exactly one station holds the mark, because the owner's name
        // below is worked out from that.
        ASSERT_EQ(attest::stored(result), 1) << "round " << round;
        const bool anaHolds = result.first == attest::Outcome::Stored;
        EXPECT_EQ(answers.texts, QStringList{busy.arg(anaHolds ? u"Ana Anic"_s : u"Petar"_s)}) << "round " << round;
        // Destroys both marks, which gives the calculation back; only then can the table be empty
        // for the count and for the next round.
        marks = {};
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable"_s), 0) << "round " << round;
    }
}

// Petar's station looks at the calculation from inside Ana's posting at two moments: while the
// date is being asked for, and after the posting has begun its work in the database.
TEST_F(ContractGuardTest, PostingAndItsReversalHoldTheCalculationsMarkWhileTheyRun)
{
    Workstation& petar = station(core::Edition::ProgramBudget, 8, u"Petar"_s);
    Workstation& ana = station(core::Edition::ProgramBudget, 7, u"Ana Anic"_s);
    const qint64 key = calculation(u"1,0,0"_s, 1);
    const QString busy = u"U ovom trenutku korisnik <Ana Anic> vrsi promene na ovom ugovoru. Probajte malo kasnije."
                         "\r\nOperacija obustavljena."_s;
    contracts::CalculationRef ref;
    ref.record = key;
    ref.kind = u"autor"_s;
    // While Ana's posting waits for its date, nothing is held: a clerk who
    // leaves the date open keeps no one out of the calculation.
    bool asked = false;
    {
        // Nothing is queued, so a posting given up at the date has to end without a message.
        ui::ScriptedPrompter p;
        EXPECT_FALSE(contracts::PostContractPayment(*ana, ref, [&]() -> std::optional<QDate> {
            asked = true;
            // Runs while Ana's call is waiting for the answer. The calculation has its requests
            // and is not paid, so Petar's payment check passes if no mark is in the way.
            EXPECT_EQ(shell::TableMarkOwner(*petar, u"ugovorigl"_s, key), std::nullopt);
            EXPECT_TRUE(contracts::CheckContractOperationAllowed(*petar, u"placanje"_s, key));
            return std::nullopt;
        }));
        EXPECT_TRUE(p.prompts.empty());
    }
    // Without this the checks inside the callback could be skipped unnoticed, had the posting
    // returned before asking for the date.
    EXPECT_TRUE(asked);
    // Once the date is given, the posting runs under the mark: inside its
    // unit, Petar's generation and posting are refused, Ana named; her
    // refusal (no requests to pay) is said once the mark is given back.
    ui::ScriptedPrompter p;
    // Four messages in all: one for Petar's payment check, two for his generation, which is
    // refused for the existing requests as well as for the mark, and one for Ana's own refusal at
    // the end.
    for (int i = 0; i < 4; ++i)
        p.expectMessage();
    {
        // Tied to "for update" on Ana's connection, so Petar's attempts fall in the middle of her
        // posting. The check of ran() below makes sure that they took place.
        testutil::Meanwhile inside(ana->budzet, {"for update"}, [&] {
            EXPECT_EQ(shell::TableMarkOwner(*petar, u"ugovorigl"_s, key), std::optional<QString>(u"Ana Anic"_s));
            EXPECT_FALSE(contracts::CheckContractOperationAllowed(*petar, u"placanje"_s, key));
            EXPECT_FALSE(contracts::GenerateContractRequests(*petar, ref));
        });
        EXPECT_FALSE(contracts::PostContractPayment(*ana, ref, [] { return std::optional<QDate>(QDate(2024, 3, 20)); }));
        EXPECT_TRUE(inside.ran());
    }
    QStringList texts;
    for (const ui::Prompt& shown : p.prompts)
        texts << shown.text;
    // The order is part of the test: Petar's three messages come while Ana's posting runs, hers
    // comes last.
    EXPECT_EQ(texts, (QStringList{busy, u"Na osnovu ovog ugovora vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s,
                                  busy, u"Za ovaj ugovor nije pronadjen nijedan generisani zahtev.\r\nOperacija otkazana."_s}));
    // The refused posting leaves no mark behind, so Petar's check, refused a moment ago, passes on
    // the next line.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable"_s), 0);
    EXPECT_TRUE(contracts::CheckContractOperationAllowed(*petar, u"placanje"_s, key));
}

/// A scripted prompter that lets another workstation look at the
/// calculation while the program's message of a refusal (a box with OK
/// only) is open.
class RefusalOpenPrompter : public ui::ScriptedPrompter {
public:
    std::function<void()> whileOpen;

    ui::Button message(const QString& text, const QString& caption, ui::Buttons buttons, ui::Icon icon) override
    {
        // A question with Yes and No does not match, so the hook waits for the refusal itself. It
        // is emptied before it is called, so it runs once, and a message raised inside it cannot
        // start it again.
        if (whileOpen && buttons == ui::Buttons::Ok)
            std::exchange(whileOpen, {})();
        return ScriptedPrompter::message(text, caption, buttons, icon);
    }
};

// A step refused under the calculation's mark gives the mark back before it
// says why: a clerk who leaves the refusal open keeps no other workstation
// out of the calculation.
TEST_F(ContractGuardTest, ARefusedStepGivesTheCalculationBackBeforeItsMessage)
{
    Workstation& petar = station(core::Edition::ProgramBudget, 8, u"Petar"_s);
    Workstation& ana = station(core::Edition::ProgramBudget, 7, u"Ana Anic"_s);
    // Answers the question for the posting date at once, so that step goes on to its refusal.
    const auto on = [] { return std::optional<QDate>(QDate(2024, 3, 20)); };
    struct Case {
        const char* name;
        const char* flags;
        std::function<bool(const contracts::CalculationRef&)> step;
        bool asked; ///< question 1006 first
        QString refusal;
    };
    // Both calculations say that their requests are made, but no request exists in the tables. The
    // posting therefore passes the guard and fails only on its search for requests, while the
    // reversal fails because the payment mark is 0.
    const std::vector<Case> cases = {
        {"Otknjizavanje placanja of a payment not posted", "1,0,1",
         [&](const contracts::CalculationRef& r) { return contracts::UnpostContractPayment(*ana, r); }, true,
         u"Ovaj ugovor nije proknjizen.\r\nOperacija otkazana"_s},
        {"Knjizenje placanja without a request to pay", "1,0,1",
         [&](const contracts::CalculationRef& r) { return contracts::PostContractPayment(*ana, r, on); }, false,
         u"Za ovaj ugovor nije pronadjen nijedan generisani zahtev.\r\nOperacija otkazana."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        contracts::CalculationRef ref;
        ref.record = calculation(QString::fromLatin1(c.flags), 1);
        ref.kind = u"autor"_s;
        RefusalOpenPrompter p;
        // Answers are used in the order they are queued, so the Yes to the question has to come
        // before the reply to the refusal.
        if (c.asked)
            p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        bool looked = false;
        // Set before the step starts and called from within it, while the refusal is open.
        // Deleting requests is allowed for "1,0,1", so only a mark still held could stop Petar
        // here.
        p.whileOpen = [&] {
            looked = true;
            EXPECT_EQ(shell::TableMarkOwner(*petar, u"ugovorigl"_s, ref.record), std::nullopt);
            EXPECT_TRUE(contracts::CheckContractOperationAllowed(*petar, u"brisanje"_s, ref.record));
        };
        EXPECT_FALSE(c.step(ref));
        EXPECT_TRUE(looked);
        // An empty list would make back() below undefined, hence the assertion that ends the test.
        ASSERT_FALSE(p.prompts.empty());
        EXPECT_EQ(p.prompts.back().text, c.refusal);
    }
}

TEST_F(ContractGuardTest, PersonsUnderContractAreDeletedOnlyInTheStandardEditionAndOnlyUnused)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf, Ime, Prezime) values "
               "('autor','0001',1,'','Ana','Anic'),('autor','0002',2,'','Bora','Boric')"_s);
    calculation(u"0,0,0"_s, 1); // a line pays 0001
    struct Case {
        core::Edition edition;
        QString code;
        QString refusal; ///< empty: deleted
    };
    // The order of the rows matters: 0002 is refused in the program budget edition although no
    // line uses it, and is really deleted by the last row. Deleted earlier, it could not be found
    // by the first. 0001 is kept in the standard edition because of the line inserted above.
    const std::vector<Case> cases = {
        {core::Edition::ProgramBudget, u"0002"_s,
         u"Nije dozvoljeno brisati iz sifarnika lica angazovanih po ugovoru.\r\nOperacija otkazana."_s},
        {core::Edition::Standard, u"0001"_s,
         u"U ugovoru broj [1], vrsta [autor] se  nalazi sifra koju zelite da obrisete.\r\nOperacija otkazana."_s},
        {core::Edition::Standard, u"0002"_s, {}},
    };
    for (const Case& c : cases) {
        // The edition is given when the datasets are created, so each case needs a new login.
        Workstation& w = station(c.edition);
        db::Dataset& persons = *w->dataset(u"ZaposleniAutori"_s);
        persons.open();
        ASSERT_TRUE(persons.locate(u"Sifra"_s, QVariantList{c.code})) << c.code.toStdString();
        ui::ScriptedPrompter p;
        if (c.refusal.isEmpty()) {
            persons.remove();
        } else {
            p.expectMessage();
            // The dataset reports the refusal twice over: a message for the user and db::Abort for
            // the caller, which leaves the row in place.
            EXPECT_THROW(persons.remove(), db::Abort);
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, c.refusal);
        }
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Sifra="_s + db::sql::text(c.code)),
                  c.refusal.isEmpty() ? 0 : 1);
        // Drops this case's workstation, so that the next one logs in the same user with its own
        // edition.
        stations.clear();
    }
}

TEST_F(ContractGuardTest, NewPersonIsNumberedAcrossEveryStatusOfItsSuffix)
{
    // 41 has an empty suffix and another status, 7 has the suffix A and the status autor. A new
    // person without a suffix must follow the 41, so the suffix separates the numbers and the
    // status does not.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf) values "
               "('komitent','0041',41,''),('autor','0007A',7,'A')"_s);
    Workstation& w = station();
    db::Dataset& persons = *w->dataset(u"ZaposleniAutori"_s);
    persons.open();
    persons.insert();
    persons.field(u"Ime"_s).setValue(u"Vera"_s);
    persons.field(u"Prezime"_s).setValue(u"Vukic"_s);
    // Typed on purpose: the code is given at the post, so this value must be replaced by 0042.
    persons.field(u"Sifra"_s).setValue(u"typed"_s);
    persons.field(u"Tekuciracun"_s).setValue(u"160-123-45"_s);
    persons.post();
    EXPECT_EQ(persons.field(u"Sifra"_s).asString(), u"0042"_s);
    // The middle part of the account is filled with zeros to 13 digits, so 123 becomes
    // 0000000000123; the bank's part and the last two digits stay as typed.
    EXPECT_EQ(persons.field(u"Tekuciracun"_s).asString(), u"160-0000000000123-45"_s);
    EXPECT_EQ(persons.field(u"KomNaz"_s).asString(), u"Vera Vukic"_s) << "no empty brackets of a father's name";
    EXPECT_EQ(persons.field(u"Status"_s).asString(), u"autor"_s);
}

TEST_F(ContractGuardTest, SubKindUsedByACalculationIsKept)
{
    // The partner shares the code 001 with the first sub-kind. The refusal has to take its name
    // from the UgVrste row and not from this one.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv) values "
               "('UgVrste','001',1,'Ugovor o delu - predavaci'),('UgVrste','002',2,'Slobodna'),"
               "('komitent','001',1,'Partner istog koda')"_s);
    admin.exec(u"insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora) values "
               "(3,'delo','001')"_s);
    Workstation& w = station();
    db::Dataset& kinds = *w->dataset(u"UgVrste"_s);
    kinds.open();
    ASSERT_TRUE(kinds.locate(u"Sifra"_s, QVariantList{u"001"_s}));
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_THROW(kinds.remove(), db::Abort);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"U ugovoru [Ugovor o delu - predavaci] - broj [3] se nalazi [Vrsta ugovora] koju "
                                 "zelite da obrišete.\r\nOperacija otkazana."_s);
    // The refused removal leaves the dataset usable, so the unused 002 can be found and removed
    // through it right away.
    ASSERT_TRUE(kinds.locate(u"Sifra"_s, QVariantList{u"002"_s}));
    kinds.remove();
    // Only 001 is left; the partner with the same code is outside the count because of his status.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='UgVrste'"_s), 1);
}

TEST_F(ContractGuardTest, ScholarshipHeaderWithLinesIsNotDeleted)
{
    // The defaults belong to user 7, the id station() logs in by default, and all four values are
    // filled. Without them a new header gets a message instead of its values, as the next test
    // shows.
    admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4) values "
               "(7, 'Zaglavlje St', 'IK1', 'FK1', 'O1', 'O2')"_s);
    // A pupils' calculation numbered 4. If both kinds shared one numbering, the students' header
    // below would get 5 instead of 1.
    admin.exec(u"insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora) values (4,'ucenik')"_s);
    Workstation& w = station();
    contracts::SetScholarshipKind(*w, u"student"_s);
    db::Dataset& h = *w->dataset(u"StipendijeGla"_s);
    h.open();
    h.insert();
    h.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 3, 5), QTime()));
    h.field(u"mesec"_s).setValue(3);
    h.post();
    EXPECT_EQ(h.field(u"BrojObracuna"_s).asInteger(), 1) << "students are numbered apart from pupils";
    // The month's name comes with a leading space, which is part of the expected value.
    EXPECT_EQ(h.field(u"mesNaziv"_s).asString(), u" mart"_s);
    const qint64 key = h.field(u"Record"_s).asInteger();
    admin.exec(u"insert into Kor1God2024.ugovoristavke (RecGla, VrstaUgovora) values ("_s + QString::number(key)
               + u",'student')"_s);
    // The line was added on another connection, so the header is read again and found by its key
    // before its mark of being calculated, Obr, can show Da.
    h.refresh();
    ASSERT_TRUE(h.locate(u"Record"_s, QVariantList{key}));
    EXPECT_EQ(h.field(u"Obr"_s).asString(), u"Da"_s);
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_THROW(h.remove(), db::Abort);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, contracts::GeneratedScholarshipRefusal());
    // The message alone would not prove the refusal; the row itself has to be there still.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovorigl where record="_s + QString::number(key)), 1);
}

} // namespace

namespace {

// The first half covers a new header with incomplete defaults. The second covers saved headers
// whose marks forbid both change and deletion, and the single pass around that guard.
TEST_F(ContractGuardTest, ScholarshipHeaderNeedsTheUsersDefaultsAndKeepsItsFlags)
{
    // The approving person is missing: a message, and no defaults at all.
    admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3) values "
               "(7, 'Zaglavlje St', 'IK1', 'FK1', 'O1')"_s);
    Workstation& w = station();
    contracts::SetScholarshipKind(*w, u"ucenik"_s);
    db::Dataset& h = *w->dataset(u"StipendijeGla"_s);
    h.open();
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // The insert does not throw: the new row stays open after the message. IK is empty
        // although f1 holds a value, so defaults that are not complete are not taken in part.
        h.insert();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, contracts::MissingScholarshipDefaultsMessage());
        EXPECT_EQ(h.field(u"IK"_s).asString(), QString());
        EXPECT_TRUE(h.field(u"BrojObracuna"_s).isNull());
        // Gives up the row under insertion, so that the dataset can be refreshed and moved to
        // other rows below.
        h.cancel();
    }
    // A refusal is told by its caption when one is given, otherwise by its text. The coded one is
    // recognised by its caption, the one for a posted calculation by its words.
    struct Flagged {
        const char* flags;
        QString caption;
        QString text;
    };
    // Two marks here, not three: RecFin and RecFin3. The first row has its requests made, the
    // second is posted.
    for (const Flagged& f : {Flagged{"1,0", u"Greska (kod: 2064)"_s, {}},
                             Flagged{"0,1", {}, contracts::PostedScholarshipRefusal()}}) {
        admin.exec(u"insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, RecFin, RecFin3) values "
                   "(9, 'ucenik', "_s
                   + QString::fromLatin1(f.flags) + u')');
        const qint64 key = static_cast<qint64>(admin.lastInsertId());
        h.refresh();
        ASSERT_TRUE(h.locate(u"Record"_s, QVariantList{key}));
        ui::ScriptedPrompter p;
        // One message for the change and one for the deletion, as each of the two is refused on
        // its own.
        p.expectMessage();
        p.expectMessage();
        EXPECT_THROW(h.edit(), db::Abort) << f.flags;
        EXPECT_THROW(h.remove(), db::Abort) << f.flags;
        ASSERT_EQ(p.prompts.size(), 2u);
        for (const ui::Prompt& shown : p.prompts)
            EXPECT_EQ(f.caption.isEmpty() ? shown.text : shown.caption, f.caption.isEmpty() ? f.text : f.caption)
                << f.flags;
        // The calculation's own change of the flags passes, once.
        shell::SkipEditGuardsOnce(*w, h);
        h.edit();
        h.field(u"RecFin"_s).setValue(0);
        h.field(u"RecFin3"_s).setValue(0);
        h.post();
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
