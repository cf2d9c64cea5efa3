// The foreign payment order's configuration saved by two workstations at
// the same moment, each the first to save: the table still holds one row,
// with the values of whichever saved last.

#include "collective/runs/NalZaPlF.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

using podacitest::Workstation;

class PaymentOrderConfigTest : public podacitest::PodaciWorld {};

TEST_F(PaymentOrderConfigTest, TwoWorkstationsSavingTheFirstConfigurationAtOnceLeaveOneRow)
{
    Workstation& a = login(7, u"ana"_s, u"Ana"_s);
    Workstation& b = login(8, u"bora"_s, u"Bora"_s);
    for (int round = 0; round < 5; ++round) {
        admin.exec(u"delete from Kor1God2024.devzar_nalzapl_konf"_s);
        const auto save = [](Workstation& w, const QString& payer) {
            collective::PaymentOrderTexts texts;
            texts.insert(442, payer);
            texts.insert(488, u"70"_s);
            collective::SavePaymentOrderConfig(w->budzet, texts);
        };
        std::thread other([&] { save(b, u"Bora"_s); });
        save(a, u"Ana"_s);
        other.join();
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.devzar_nalzapl_konf"_s), 1) << round;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.devzar_nalzapl_konf where strVrstaBroj1 = '70'"
                        " and strNalogodavac in ('Ana', 'Bora')"_s),
                  1)
            << round;
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
