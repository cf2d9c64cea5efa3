// Two workstations storing payout batches at the same moment, round after
// round (each on its own thread and connection): every batch gets a
// calculation number and a number within its basis of its own. A batch whose
// unit another workstation's unit meets is stored again whole, once.

#include "../requests/at_once.h"

#include "contracts/ContractDatasets.h"
#include "contracts/PppTransfer.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

#include <array>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

class PayoutBatchesAtOnce : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into kor (Broj, SifraDir) values (1, '12345')"_s);
    }

    Workstation& station(int id)
    {
        Workstation& w = login(id, u"user"_s + QString::number(id), u"Ana Anic"_s);
        contracts::CreateContractDatasets(*w, core::Edition::ProgramBudget);
        return w;
    }

    qint64 number(const QString& sql) { return admin.scalar(sql).toLongLong(); }
};

TEST_F(PayoutBatchesAtOnce, TwoWorkstationsNeverShareABatchNumber)
{
    std::array<Workstation*, 2> both{&station(7), &station(8)};
    attest::CountingPrompter answers;
    contracts::PayoutBatch batch;
    batch.basis = u"03"_s;
    batch.employed = false;
    batch.description = u"Lica van radnog odnosa - uvoz"_s;
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        const auto result = attest::atOnce([&](int s) {
            return contracts::StorePayoutBatch(**both[static_cast<size_t>(s)], batch) != 0 ? attest::Outcome::Stored
                                                                                          : attest::Outcome::Failed;
        });
        EXPECT_EQ(attest::stored(result), 2) << "round " << round << ": " << answers.texts.join(u"; "_s).toStdString();
    }
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.ppp_gla"_s), 2 * kRounds);
    EXPECT_EQ(number(u"select count(distinct BrojObracuna) from Kor1God2024.ppp_gla"_s), 2 * kRounds);
    EXPECT_EQ(number(u"select count(distinct BrojPromene) from Kor1God2024.ppp_gla where SifraPromene='03'"_s),
              2 * kRounds);
    EXPECT_EQ(number(u"select max(BrojObracuna) from Kor1God2024.ppp_gla"_s), 2 * kRounds) << "no gaps";
}

TEST_F(PayoutBatchesAtOnce, ABatchWhoseUnitIsMetIsStoredAgainWholeWithoutAWord)
{
    Workstation& w = station(7);
    attest::CountingPrompter answers;
    contracts::PayoutBatch batch;
    batch.basis = u"03"_s;
    batch.employed = false;
    contracts::PayoutLine line;
    line.firstName = u"Vera"_s;
    line.surname = u"Veric"_s;
    line.jmbg = u"0303990710003"_s;
    line.gross = core::Money::fromCents(1000000);
    batch.lines.push_back(line);
    // The server breaks a cycle by rolling back this unit as it stores the
    // lines, after the new person was posted through the persons' list.
    bool met = false;
    w->budzet.setStatementObserver([&met](const QByteArray& statement) {
        if (!met && statement.toLower().startsWith("insert into ppp_stavke")) {
            met = true;
            throw db::LockConflict(u"Deadlock found when trying to get lock; try restarting transaction"_s, 1213);
        }
    });
    const qint64 header = contracts::StorePayoutBatch(*w, batch);
    w->budzet.setStatementObserver({});
    EXPECT_TRUE(met);
    EXPECT_NE(header, 0);
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(u"; "_s).toStdString();
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.ppp_gla"_s), 1);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.ppp_stavke where Bruto=10000"_s), 1);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.zaposleni where JMBG='0303990710003'"_s), 1);
    // The list shows the person once, as stored.
    db::Dataset& persons = *w->dataset(u"ZaposleniAutori"_s);
    int shown = 0;
    for (persons.first(); !persons.eof(); persons.next())
        shown += persons.field(u"JMBG"_s).asString() == line.jmbg ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
