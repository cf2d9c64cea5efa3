// Two workstations generating payment requests from invoice payments that
// draw on the same commitment line at the same moment, round after round
// (each on its own thread and connection, with payments of different
// program activities, so that no budget line is shared): a linked line lets
// through only what it holds, and a grown line ends holding exactly what
// the requests drawn on it need. The test counts what was stored.

#include "../requests/at_once.h"
#include "../requests/request_world.h"

#include "invoices/PaymentRequests.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/CommitmentChecks.h"
#include "testutil/Meanwhile.h"

#include <mutex>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using attest::atOnce;
using attest::CountingPrompter;
using attest::Outcome;
using attest::stored;

class PaymentRequestsAtOnce : public requesttest::RequestWorld {
protected:
    void SetUp() override
    {
        RequestWorld::SetUp();
        if (HasFatalFailure())
            return;
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('PA', '0002', "
                   "'Aktivnost')"_s);
        const qint64 commitment = addHeader(5, u"500001"_s);
        addLine(u"prilogstavke5"_s, commitment, 1, u"IK, FK, EK, PEK, IzF, PIF, SP, Iznos, DatPl, DatumPlacanja"_s,
                u"'00001', '760', '463111', '00', '13', '00', '', 100, '2024-03-01', '01.03'"_s);
        stations = {w, &workstation(2, u"ivan"_s, u"Ivan Ivic"_s)};
        // The invoice both payments pay, with its supplier and his account.
        admin.exec(u"insert into Kor1God2024.ulracuni (BrojRacuna, vrsta, SifraPartnera, RacunDob) values (1, "
                   "'Novi racun', '00042', '160-1-11')"_s);
        const qint64 invoice = static_cast<qint64>(admin.lastInsertId());
        for (size_t i = 0; i < stations.size(); ++i) {
            const QString number = QString::number(1 + i).rightJustified(6, u'0');
            choices.push_back({true, number, addHeader(2, number), {}, {}});
            // The same commitment line, another program activity.
            admin.exec(u"insert into Kor1God2024.ulplacanja (vrsta, Datum, IznosSaPDV, IK, FK, EK, PEK, IzF, PIF, SP, "
                       "strProgram_Sifra, strPASifra, RecGla) values ('racun', '2024-03-15', 0, '00001', '760', '463111', '00', '13', '00', '', '0701', "_s
                       + db::sql::text(i == 0 ? u"0001"_s : u"0002"_s) + u", "_s + db::sql::integer(invoice) + u')');
            payments.push_back(static_cast<qint64>(admin.lastInsertId()));
            requests::SetBudgetEdition(**stations[i], policy->edition());
        }
    }

    /// Both payments as they were before the round, with `amounts`, and the
    /// commitment line at 100,00.
    void reset(double first, double second)
    {
        admin.exec(u"delete from Kor1God2024.prilogstavke"_s);
        admin.exec(u"update Kor1God2024.prilogstavke5 set Iznos=100"_s);
        for (size_t i = 0; i < payments.size(); ++i)
            admin.exec(u"update Kor1God2024.ulplacanja set ObavezaBroj='', ObBrojStavka='', ZahtevBroj='', "
                       "IznosSaPDV="_s
                       + db::sql::number(i == 0 ? first : second) + u" where Record="_s
                       + db::sql::integer(payments[i]));
    }

    /// "Generisanje zahteva" of workstation `index`'s payment (or of the
    /// payment of workstation `payer`) into its own request, on commitment
    /// 500001.
    Outcome generate(int index, bool singleCommitment, int payer = -1)
    {
        const auto i = static_cast<size_t>(index);
        const auto paid = static_cast<size_t>(payer < 0 ? index : payer);
        shell::TPodaciF& p = **stations[i];
        try {
            invoices::CommitmentChoice commitment;
            commitment.date = QDate(2024, 3, 1);
            commitment.newCommitment = false;
            commitment.number = u"500001"_s;
            return invoices::WritePaymentRequest(p, payments[paid], commitment, choices[i], false, singleCommitment)
                ? Outcome::Stored
                : Outcome::Refused;
        } catch (const db::DbError& e) {
            const std::lock_guard<std::mutex> hold(errorsMutex);
            errors << e.message();
            return Outcome::Failed;
        }
    }

    double sum(const QString& sql) { return value(sql).toDouble(); }

    std::vector<podacitest::Workstation*> stations;
    std::vector<invoices::RequestChoice> choices;
    std::vector<qint64> payments;
    CountingPrompter answers;
    std::mutex errorsMutex;
    QStringList errors;
};

TEST_F(PaymentRequestsAtOnce, TwoWorkstationsNeverDrawMoreThanACommitmentLineHolds)
{
    constexpr int kRounds = 20;
    const QString drawn = u"select coalesce(sum(Iznos), 0) from Kor1God2024.prilogstavke where BrojZahteva='500001' "
                          "and PodRB='01'"_s;
    const QString line = u"select s.Iznos from Kor1God2024.prilogstavke5 s join Kor1God2024.priloggla5 g on "
                         "g.Record=s.RecFin where g.BrojZahteva='500001'"_s;
    const struct {
        const char* name;
        bool singleCommitment; // one commitment shared by the payments: link to its line
        double first, second;
        int stored;            // payments stored per round
    } cases[] = {
        // 70 + 70 on a line of 100: one is refused, in every round.
        {"linked line", true, 70, 70, 1},
        // 30 + 40: the line grows to what both requests draw.
        {"grown line", false, 30, 40, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int wrong = 0;
        for (int round = 0; round < kRounds; ++round) {
            reset(c.first, c.second);
            const auto outcome = atOnce([&](int s) { return generate(s, c.singleCommitment); });
            EXPECT_EQ(stored(outcome), c.stored) << "round " << round << ", errors: "
                                                 << errors.join(u"; "_s).toStdString();
            const double onLine = sum(line), drawnOn = sum(drawn);
            if (c.singleCommitment)
                wrong += drawnOn > 100 || onLine != 100 ? 1 : 0;
            else
                wrong += onLine != drawnOn || drawnOn != c.first + c.second ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0) << "rounds where the commitment line and the requests drawn on it disagree";
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u"; "_s).toStdString();
        for (podacitest::Workstation* s : stations)
            EXPECT_EQ(requests::HeldBudgetLines(**s), 0) << "every lock is given back after the commit";
    }
    EXPECT_EQ(answers.texts.count(requests::kCommitmentExceeded), kRounds) << "one refusal per round of the linked line";
}

// The first workstation's generation holds the payment and the commitment
// line it draws on inside its unit; the second's, of the same payment or of
// another drawing on the same line, waits for them and then acts on what the
// first wrote: a payment has one request, and a linked line lets through
// only what it holds.
TEST_F(PaymentRequestsAtOnce, AWorkstationWaitingForTheOthersUnitActsOnWhatItWrote)
{
    const struct {
        const char* name;
        int secondPays; // whose payment the second workstation requests
        bool singleCommitment;
        double first, second;
        QString told; // the second workstation's refusal
        double line;  // the commitment line at the end
    } cases[] = {
        // The line follows what the one request draws.
        {"the same payment", 0, false, 30, 40, u"Zahtev za placanje je vec generisan.\r\nOperacija otkazana."_s, 30},
        {"another payment on a linked line", 1, true, 70, 70, requests::kCommitmentExceeded, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset(c.first, c.second);
        answers.texts.clear();
        Outcome second = Outcome::Failed;
        {
            testutil::Meanwhile inside((**stations[0]).budzet, {"insert into", "prilogstavke"}, (**stations[1]).budzet,
                                       [&] { second = generate(1, c.singleCommitment, c.secondPays); });
            EXPECT_EQ(generate(0, c.singleCommitment), Outcome::Stored);
            inside.finish();
            EXPECT_TRUE(inside.ran());
        }
        EXPECT_EQ(second, Outcome::Refused);
        // Besides the budget line's warnings (no appropriation here).
        EXPECT_EQ(answers.texts.count(c.told), 1) << answers.texts.join(u"\n"_s).toStdString();
        // The first's request alone, on a line of the commitment that holds it.
        EXPECT_EQ(value(u"select group_concat(concat(g.BrojZahteva, ':', s.Iznos, ':', s.PodRB)) from "
                        "Kor1God2024.prilogstavke s join Kor1God2024.priloggla g on g.Record=s.RecFin"_s)
                      .toString(),
                  u"000001:"_s + QString::number(c.first, 'f', 3) + u":01"_s);
        EXPECT_EQ(value(u"select group_concat(concat(Record, ':', ZahtevBroj) order by Record) from "
                        "Kor1God2024.ulplacanja"_s)
                      .toString(),
                  QString::number(payments[0]) + u":000001,"_s + QString::number(payments[1]) + u':');
        EXPECT_EQ(sum(u"select s.Iznos from Kor1God2024.prilogstavke5 s"_s), c.line);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u"; "_s).toStdString();
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
