// A commitment line checked against its budget line holds that line only
// until it is saved or refused: another workstation checks the same line at
// once afterwards, and counts what the first one saved.

#include "request_world.h"

#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using requesttest::RequestWorld;

class RequestBudgetLock : public RequestWorld {
protected:
    void commitment(db::Dataset& lines, double amount)
    {
        lines.append();
        lines.field(u"EK"_s).setValue(u"425111"_s);
        lines.field(u"IzF"_s).setValue(u"01"_s);
        lines.field(u"FK"_s).setValue(u"760"_s);
        lines.field(u"DatumPlacanja"_s).setValue(u"15.03"_s);
        lines.field(u"Iznos"_s).setValue(amount);
    }
};

TEST_F(RequestBudgetLock, ACheckedLineGivesItsBudgetLineBackWhenSavedOrRefused)
{
    admin.exec(u"update konfiguracija.opcije set AprKvZabrana=1"_s);
    (*w)->MyOpcije->refresh();
    admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m3, m3TK) "
               "values ('425', '760', '', '', '', 60, 60, 40, 40)"_s);
    const qint64 header = addHeader(5, u"500001"_s);
    openHeader(u"MyPrilogGla5"_s, header);
    db::Dataset& lines = ds(u"MyPrilogStavke5"_s);

    commitment(lines, 70);
    lines.post();
    EXPECT_EQ(requests::HeldBudgetLines(**w), 0) << "saved and committed: the budget line is free again";

    // A second workstation checks the same budget line without waiting and
    // sees the 70,00 saved: 30,00 fits to the cent, 30,01 does not.
    podacitest::Workstation& other = workstation(2, u"bora"_s, u"Bora Boric"_s);
    db::Dataset& theirHeader = *other->dataset(u"MyPrilogGla5"_s);
    other->RefreshIfChanged(theirHeader);
    ASSERT_TRUE(theirHeader.locate(u"Record"_s, header));
    db::Dataset& theirLines = *other->dataset(u"MyPrilogStavke5"_s);
    other->RefreshIfChanged(theirLines);
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        commitment(theirLines, 30.01);
        EXPECT_THROW(theirLines.post(), db::Abort);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_TRUE(p.prompts[0].text.startsWith(u"Iznos je prekoracio dozvoljenu kvotu"_s)) << p.prompts[0].text.toStdString();
        EXPECT_EQ(requests::HeldBudgetLines(*other), 0) << "a refused line gives the budget line back at once";
        theirLines.field(u"Iznos"_s).setValue(30.00);
        theirLines.post();
        EXPECT_EQ(requests::HeldBudgetLines(*other), 0);
    }

    // A cancelled edit after a refusal leaves nothing held either.
    {

        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        commitment(lines, 0.01);
        EXPECT_THROW(lines.post(), db::Abort);
        lines.cancel();
        EXPECT_EQ(requests::HeldBudgetLines(**w), 0);
    }
    EXPECT_EQ(value(u"select sum(Iznos) from Kor1God2024.prilogstavke5"_s).toDouble(), 100.0);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
