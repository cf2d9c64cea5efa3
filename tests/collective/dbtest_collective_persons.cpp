// The persons of the collective calculations in their four kinds: what the
// selection offers, what saving it links, removal one by one and all at once,
// and two workstations saving one bonus or cost kind at once.

#include "collective/runs/CollectivePersons.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using collective::PersonConfigKind;

namespace {

using podacitest::Workstation;

// Runs the selection, saving and removal of persons against real tables, where each kind stores
// its links differently. Contract kinds and salary configurations use a column of zaposleni each,
// the net salary cost uses the blnDevZar flag, the other cost kind has rows in devzar_obr_vrstetr,
// and bonuses have rows in stimulacija_zap. A test finds its configuration row, reads the
// candidates, ticks some by code and saves the whole list. It then checks the links with the read
// functions and with counts made over another connection, which sees committed data only.
class CollectivePersonsTest : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // The first six rows are configurations, the rest are persons, told apart by Status. Names
        // sort against the codes (Anic 0003 and 0002 before Zoric 0001, Lazic 1002 before Peric
        // 1001), so a list ordered by code fails. The partner 0004 carries A1 like a contract
        // person does, which exposes a query that looks at the column but not at the status.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, Prezime, Ime, strUgVrste_Sifra, "
                   "strPlate_Sifra, blnDevZar) values "
                   "('UgVrste','A1','Predavaci',null,null,null,null,null),"
                   "('UgVrste','A2','Recenzenti',null,null,null,null,null),"
                   "('PlateKonf','P1','Plate 1',null,null,null,null,null),"
                   "('StimulacijaKonf','S1','Bonus 1',null,null,null,null,null),"
                   "('devzar vrste','001TDZ','Devizne zarade',null,null,null,null,null),"
                   "('devzar vrste','002TDZ','Stanarina',null,null,null,null,null),"
                   "('autor','0001',null,'Zoric','Ana','A1','P1',null),"
                   "('autor','0002',null,'Anic','Bora','A2',null,null),"
                   "('autor','0003',null,'Anic','Ana',null,null,null),"
                   "('stalno zaposlen','1001',null,'Peric','Pera',null,null,1),"
                   "('stalno zaposlen','1002',null,'Lazic','Laza',null,null,0),"
                   "('komitent','0004',null,'Firma','Doo','A1',null,null)"_s);
    }

    db::Connection& conn() { return login(7, u"ana"_s, u"Ana Anic"_s)->budzet; }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A
    // configuration not found is reported and an empty row returned, so the test goes on.
    collective::ConfigurationRow config(db::Connection& c, PersonConfigKind kind, const QString& name)
    {
        const std::optional<collective::ConfigurationRow> row = collective::FindConfigurationRow(c, kind, name);
        EXPECT_TRUE(row) << name.toStdString();
        return row.value_or(collective::ConfigurationRow{});
    }

    // Keeps the order of the list, so comparing the codes also checks the sorting.
    static QStringList codes(const std::vector<collective::SelectablePerson>& persons, bool markedOnly = false)
    {
        QStringList out;
        for (const auto& p : persons)
            if (!markedOnly || p.marked)
                out << p.code;
        return out;
    }
    static QStringList codes(const std::vector<collective::LinkedPerson>& persons)
    {
        QStringList out;
        for (const auto& p : persons)
            out << p.code;
        return out;
    }
    // Works on a copy and sets every mark anew: a person missing from `on` is unticked even if the
    // database had it ticked. An empty `on` therefore clears the whole list.
    static std::vector<collective::SelectablePerson> ticked(std::vector<collective::SelectablePerson> persons,
                                                            const QStringList& on)
    {
        for (auto& p : persons)
            p.marked = on.contains(p.code);
        return persons;
    }
};

TEST_F(CollectivePersonsTest, EachKindOffersItsPersonsAndSavingLinksTheTickedOnes)
{
    db::Connection& c = conn();
    struct Case {
        PersonConfigKind kind;
        QString name;
        QStringList offered, markedAtStart, tick, linkedAfter;
    };
    // The cases run in order on one database, so each sees what the earlier ones saved. In the
    // first, 0001 is already linked and so is not offered, yet stays linked after 0002 is ticked.
    // In the net salary case 1001 is offered with its tick, and leaving it out removes it.
    const std::vector<Case> cases = {
        // Persons "autor" not in the kind, by surname then name; Bora moves from A2.
        {PersonConfigKind::ContractKinds, u"Predavaci"_s, {u"0003"_s, u"0002"_s}, {}, {u"0002"_s},
         {u"0002"_s, u"0001"_s}},
        {PersonConfigKind::SalaryConfigs, u"Plate 1"_s, {u"0003"_s, u"0002"_s}, {}, {u"0003"_s},
         {u"0003"_s, u"0001"_s}},
        // The net salary kind: every employee, the members ticked; the ticks are the membership.
        {PersonConfigKind::ForeignPayCosts, u"Devizne zarade"_s, {u"1002"_s, u"1001"_s}, {u"1001"_s}, {u"1002"_s},
         {u"1002"_s}},
        {PersonConfigKind::ForeignPayCosts, u"Stanarina"_s, {u"1002"_s, u"1001"_s}, {}, {u"1001"_s}, {u"1001"_s}},
        // Bonuses: employees without a link, by name then surname.
        {PersonConfigKind::Bonuses, u"Bonus 1"_s, {u"1002"_s, u"1001"_s}, {}, {u"1002"_s, u"1001"_s},
         {u"1002"_s, u"1001"_s}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name.toStdString());
        const collective::ConfigurationRow row = config(c, k.kind, k.name);
        const auto offered = collective::ReadSelectablePersons(c, k.kind, row);
        EXPECT_EQ(codes(offered), k.offered);
        EXPECT_EQ(codes(offered, true), k.markedAtStart);
        // The full list is passed, unticked persons included, because for cost kinds a missing
        // tick is what removes a link.
        collective::SavePersonSelection(c, k.kind, row, ticked(offered, k.tick));
        EXPECT_EQ(codes(collective::ReadLinkedPersons(c, k.kind, row)), k.linkedAfter);
    }
    // Moving Bora to A1 took him out of A2, and nobody else was touched.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where strUgVrste_Sifra='A2'"_s), 0);
    // The partner still has its A1: saving contract persons must not touch rows of another status.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Sifra='0004' and strUgVrste_Sifra='A1'"_s), 1);
    // A new bonus link carries the defaults of a new row.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.stimulacija_zap where ugovor='' and iznos=0 and konto=''"
                    " and pek='' and odbitak=0"_s),
              2);
    // Saved is committed: another connection sees it at once.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.devzar_obr_vrstetr where strVrstaTr_Sifra='002TDZ'"_s), 1);
}

TEST_F(CollectivePersonsTest, SavingAgainNeverLinksTwiceAndClearingAMarkRemovesACostLink)
{
    db::Connection& c = conn();
    const auto cost = config(c, PersonConfigKind::ForeignPayCosts, u"Stanarina"_s);
    const auto bonus = config(c, PersonConfigKind::Bonuses, u"Bonus 1"_s);
    // The second round starts with the links of the first in place, so both ways of saving again
    // are covered.
    for (int round = 0; round < 2; ++round) {
        auto offered = collective::ReadSelectablePersons(c, PersonConfigKind::ForeignPayCosts, cost);
        collective::SavePersonSelection(c, PersonConfigKind::ForeignPayCosts, cost, ticked(offered, {u"1001"_s}));
        // A stale dialog (read before the first save) ticks Pera again.
        auto stale = collective::ReadSelectablePersons(c, PersonConfigKind::Bonuses, bonus);
        for (auto& p : stale)
            p.marked = true;
        // Links both employees in the first round. In the second the list just read is empty,
        // since bonuses offer only employees without a link, and saving it must leave the two
        // links alone.
        collective::SavePersonSelection(c, PersonConfigKind::Bonuses, bonus, stale);
        // Saves the same list once more, with ticks read before the links existed. The save itself
        // has to skip links already there, or the count below would be 4 instead of 2.
        if (round == 0)
            collective::SavePersonSelection(c, PersonConfigKind::Bonuses, bonus, stale);
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.devzar_obr_vrstetr"_s), 1);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.stimulacija_zap"_s), 2);
    auto offered = collective::ReadSelectablePersons(c, PersonConfigKind::ForeignPayCosts, cost);
    // Read again after the saves, so the tick comes from the stored link and not from the test's
    // own list.
    EXPECT_EQ(codes(offered, true), QStringList{u"1001"_s});
    collective::SavePersonSelection(c, PersonConfigKind::ForeignPayCosts, cost, ticked(offered, {}));
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.devzar_obr_vrstetr"_s), 0);
}

TEST_F(CollectivePersonsTest, TwoWorkstationsSavingOneBonusKindAtOnceLinkEachEmployeeOnce)
{
    // Two logins give each thread a connection of its own.
    Workstation& a = login(7, u"ana"_s, u"Ana"_s);
    Workstation& b = login(8, u"bora"_s, u"Bora"_s);
    const auto bonus = config(a->budzet, PersonConfigKind::Bonuses, u"Bonus 1"_s);
    const auto cost = config(a->budzet, PersonConfigKind::ForeignPayCosts, u"Stanarina"_s);
    // Whether the two saves really overlap depends on thread timing, so the race is tried several
    // times.
    for (int round = 0; round < 5; ++round) {
        // Each round must start without links, otherwise the bonus list would offer nobody and the
        // round would test nothing.
        admin.exec(u"delete from Kor1God2024.stimulacija_zap"_s);
        admin.exec(u"delete from Kor1God2024.devzar_obr_vrstetr"_s);
        // Reads both lists before saving either, so that a station can hold ticks that the other
        // station's save has made out of date. The configuration rows are shared by both threads
        // but only read.
        auto both = [&](Workstation& w) {
            auto persons = collective::ReadSelectablePersons(w->budzet, PersonConfigKind::Bonuses, bonus);
            for (auto& p : persons)
                p.marked = true;
            auto costs = collective::ReadSelectablePersons(w->budzet, PersonConfigKind::ForeignPayCosts, cost);
            for (auto& p : costs)
                p.marked = true;
            // Ends the transaction of the two reads, so the saves do not run inside it.
            w->budzet.commit();
            collective::SavePersonSelection(w->budzet, PersonConfigKind::Bonuses, bonus, persons);
            collective::SavePersonSelection(w->budzet, PersonConfigKind::ForeignPayCosts, cost, costs);
        };
        std::thread other([&] { both(b); });
        both(a);
        // The counts need both saves finished, and the thread uses this function's locals by
        // reference.
        other.join();
        // Two employees and one bonus kind make 2 links; an employee linked by both stations would
        // make it 3 or 4.
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.stimulacija_zap"_s), 2) << round;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.devzar_obr_vrstetr"_s), 2) << round;
    }
}

TEST_F(CollectivePersonsTest, RemovalOneByOneAndAllAtOnceTouchesOnlyItsKind)
{
    db::Connection& c = conn();
    // Puts 0003 into a contract kind and a salary configuration at once, so that removing one link
    // shows whether the other column of the same row is left alone.
    admin.exec(u"update Kor1God2024.zaposleni set strUgVrste_Sifra='A1', strPlate_Sifra='P1' where Sifra='0003'"_s);
    const auto a1 = config(c, PersonConfigKind::ContractKinds, u"Predavaci"_s);
    const auto p1 = config(c, PersonConfigKind::SalaryConfigs, u"Plate 1"_s);
    const auto net = config(c, PersonConfigKind::ForeignPayCosts, u"Devizne zarade"_s);
    const auto bonus = config(c, PersonConfigKind::Bonuses, u"Bonus 1"_s);

    const auto linked = collective::ReadLinkedPersons(c, PersonConfigKind::ContractKinds, a1);
    // Stops the test if the order is wrong, because the next line takes the last entry to be 0001.
    ASSERT_EQ(codes(linked), (QStringList{u"0003"_s, u"0001"_s})) << "by surname, then name";
    const qint64 ana = linked.back().record;
    // For contract kinds the key is the record of the person; bonuses are removed further down by
    // the key of the link row instead.
    collective::UnlinkPerson(c, PersonConfigKind::ContractKinds, a1, ana);
    EXPECT_EQ(codes(collective::ReadLinkedPersons(c, PersonConfigKind::ContractKinds, a1)), QStringList{u"0003"_s});

    // All of the salary configuration: contract kinds stay as they are.
    collective::UnlinkAllPersons(c, PersonConfigKind::SalaryConfigs, p1);
    EXPECT_TRUE(collective::ReadLinkedPersons(c, PersonConfigKind::SalaryConfigs, p1).empty());
    // 0003 was in both and has lost only its salary configuration.
    EXPECT_EQ(codes(collective::ReadLinkedPersons(c, PersonConfigKind::ContractKinds, a1)), QStringList{u"0003"_s});
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Sifra='0004' and strUgVrste_Sifra='A1'"_s), 1)
        << "a partner with the same column is not a person under contract";

    collective::UnlinkAllPersons(c, PersonConfigKind::ForeignPayCosts, net);
    // Counts over the whole table: 1001, the one employee seeded with the flag, must have lost it.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where blnDevZar=1"_s), 0);

    auto offered = collective::ReadSelectablePersons(c, PersonConfigKind::Bonuses, bonus);
    // Ticks one of the two employees offered, so exactly one link row exists for the removals
    // below.
    collective::SavePersonSelection(c, PersonConfigKind::Bonuses, bonus, ticked(offered, {u"1001"_s}));
    const auto links = collective::ReadLinkedPersons(c, PersonConfigKind::Bonuses, bonus);
    ASSERT_EQ(links.size(), 1u);
    collective::UnlinkAllPersons(c, PersonConfigKind::Bonuses, bonus); // bonus kinds have no such command
    // The link has survived the call above, which shows that removing all does nothing for
    // bonuses.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.stimulacija_zap"_s), 1);
    // Removing a single person does work for bonuses, given the link's own key.
    collective::UnlinkPerson(c, PersonConfigKind::Bonuses, bonus, links.front().link);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.stimulacija_zap"_s), 0);
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
