// What the cost-item dialog accepts: the fields an item of the advance or of
// the closing must have, and the categories a kind may use in each.

#include "compensations/CostItemCheck.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using compensations::CostItemEntry;
using compensations::CostItemMode;

// Expected for trips and for foreign per diems alike, and in both editions, when the group is
// right but the item is not a per diem.
const QString kNotPerDiem = u"Vrsta naknade u akontaciji mora biti dnevnica.\r\nOperacija otkazana."_s;

// Both advance marks are set, so a row built from this is refused only for its kind, category or
// group, or for the one mark a test takes away. Departure and return stay unset, which the advance
// accepts.
CostItemEntry advanceItem(const QString& kind, const QString& category, const QString& group)
{
    CostItemEntry e;
    e.kind = kind;
    e.category = category;
    e.categoryGroup = group;
    e.hasAdvanceQuantity = e.hasAdvance = true;
    return e;
}

// Keeps the advance marks and adds what the closing asks for: quantity, day's amount and a trip
// from 10 April 07:00 to 12 April 19:00. A test then spoils one of these at a time.
CostItemEntry closingItem(const QString& kind, const QString& category, const QString& group)
{
    CostItemEntry e = advanceItem(kind, category, group);
    e.hasQuantity = e.hasUnitAmount = true;
    e.departure = QDateTime(QDate(2024, 4, 10), QTime(7, 0));
    e.arrival = QDateTime(QDate(2024, 4, 12), QTime(19, 0));
    return e;
}

TEST(CostItemCheck, TheAdvanceTakesOnlyTheKindsPerDiemOfItsGroup)
{
    const QString trip = u"sl. put u zemlji"_s, car = u"privatni automobil"_s, abroad = u"devizne dnevnice"_s;
    // An item that would pass with its amount, 02NK in the group of trips, so the refusal can come
    // only from the missing amount.
    CostItemEntry noAmount = advanceItem(u"put"_s, u"02NK"_s, trip);
    noAmount.hasAdvance = false;
    CostItemEntry paidToAccount = advanceItem(u"devizne"_s, u"07NK"_s, abroad);
    paidToAccount.otherAdvance = true;
    // Copied after otherAdvance is set, so it differs from paidToAccount in its group alone. The
    // group is therefore still checked for an item paid to the account.
    CostItemEntry paidToAccountElsewhere = paidToAccount;
    paidToAccountElsewhere.categoryGroup = trip;
    struct Case {
        const char* what;
        CostItemEntry item;
        core::Edition edition;
        QString message;
    };
    // A code counts only together with its group: 02NK passes for a trip, but with the car's group
    // it gets the group's refusal, while 03NK in the right group gets the per diem's. The car has
    // no per diem condition, so 05NK passes. 07NK abroad passes only with otherAdvance, and only
    // in the program budget edition.
    const Case cases[] = {
        {"no category", advanceItem(u"put"_s, {}, {}), core::Edition::ProgramBudget,
         u"Nije pravilno popunjeno polje <Vrste naknada>.\r\nOperacija otkazana."_s},
        {"no amount", noAmount, core::Edition::ProgramBudget,
         u"Nije pravilno popunjeno polje <Akontacija -> Iznos po danu>.\r\nOperacija otkazana."_s},
        {"trip per diem", advanceItem(u"put"_s, u"02NK"_s, trip), core::Edition::ProgramBudget, {}},
        {"trip lodging of the trip's own group", advanceItem(u"put"_s, u"03NK"_s, trip), core::Edition::ProgramBudget,
         kNotPerDiem},
        {"trip per diem code of another group", advanceItem(u"put"_s, u"02NK"_s, car), core::Edition::ProgramBudget,
         u"Vrsta naknade mora biti vezana za sluzbeni put.\r\nOperacija otkazana."_s},
        {"car, any item of its group", advanceItem(u"automobil"_s, u"05NK"_s, car), core::Edition::ProgramBudget, {}},
        {"car, an item of the trips", advanceItem(u"automobil"_s, u"02NK"_s, trip), core::Edition::ProgramBudget,
         u"Vrsta naknade mora biti vezana za korišćenje privatnog automobila u sl.svrhe.\r\nOperacija otkazana."_s},
        {"abroad, the per diem", advanceItem(u"devizne"_s, u"06NK"_s, abroad), core::Edition::ProgramBudget, {}},
        {"abroad, another item", advanceItem(u"devizne"_s, u"07NK"_s, abroad), core::Edition::ProgramBudget,
         kNotPerDiem},
        {"abroad, another item paid to the account", paidToAccount, core::Edition::ProgramBudget, {}},
        {"abroad, paid to the account but of another group", paidToAccountElsewhere, core::Edition::ProgramBudget,
         u"Vrsta naknade mora biti vezana za deviznu dnevnicu.\r\nOperacija otkazana."_s},
        {"standard edition, abroad, paid to the account", paidToAccount, core::Edition::Standard, kNotPerDiem},
        {"standard edition, abroad, the per diem", advanceItem(u"devizne"_s, u"06NK"_s, abroad),
         core::Edition::Standard, {}},
    };
    // An empty message means the item is accepted. Rows give it as {}, a null QString, which Qt
    // compares equal to an empty one.
    for (const Case& c : cases)
        EXPECT_EQ(compensations::CheckCostItem(c.item, CostItemMode::Advance, c.edition), c.message) << c.what;
}

TEST(CostItemCheck, TheClosingTakesAnyItemOfTheGroupWithItsTripInOrder)
{
    const QString trip = u"sl. put u zemlji"_s;
    CostItemEntry backFirst = closingItem(u"put"_s, u"03NK"_s, trip);
    // One minute before the departure, 06:59 against 07:00 on the same day, is enough to be
    // refused.
    backFirst.arrival = backFirst.departure.addSecs(-60);
    CostItemEntry sameMinute = closingItem(u"put"_s, u"02NK"_s, trip);
    // Equal moments pass, so only a return strictly before the departure is refused.
    sameMinute.arrival = sameMinute.departure;
    CostItemEntry noDays = closingItem(u"put"_s, u"02NK"_s, trip);
    noDays.hasQuantity = false;
    CostItemEntry noDayAmount = closingItem(u"put"_s, u"02NK"_s, trip);
    noDayAmount.hasUnitAmount = false;
    CostItemEntry lodgingWithoutAmount = closingItem(u"put"_s, u"03NK"_s, trip);
    // The same mark is cleared as in noDayAmount, but for 03NK the refusal names the total amount,
    // since only the per diem 02NK is entered by the day.
    lodgingWithoutAmount.hasUnitAmount = false;
    struct Case {
        const char* what;
        CostItemEntry item;
        QString message;
    };
    // 03NK, refused as an advance for a trip, is accepted here: the closing checks the group but
    // does not insist on a per diem.
    const Case cases[] = {
        {"lodging at the closing", closingItem(u"put"_s, u"03NK"_s, trip), {}},
        {"return before departure", backFirst,
         u"Ne može biti [Odlazak] novijeg datuma od [Dolaska].\r\nOperacija otkazana."_s},
        {"return at the departure", sameMinute, {}},
        {"another group", closingItem(u"devizne"_s, u"03NK"_s, trip),
         u"Vrsta naknade mora biti vezana za deviznu dnevnicu.\r\nOperacija otkazana."_s},
        {"per diem without days", noDays,
         u"Nije pravilno popunjeno polje <Ostvareno -> Broj dana>.\r\nMoguće da niste uneli parametre vezane za datum i "
         "vreme.\r\nOperacija otkazana."_s},
        {"per diem without its day's amount", noDayAmount,
         u"Nije pravilno popunjeno polje <Ostvareno -> Iznos po danu>.\r\nOperacija otkazana."_s},
        {"another item without its total", lodgingWithoutAmount,
         u"Nije pravilno popunjeno polje <Ostvareno -> Ukupan iznos>.\r\nOperacija otkazana."_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compensations::CheckCostItem(c.item, CostItemMode::Closing, core::Edition::ProgramBudget), c.message)
            << c.what;
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
