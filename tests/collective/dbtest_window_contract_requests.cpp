// The contract request window's requests of calculations entered as the
// calculation window enters them, in both editions: every amount of the
// gross is requested (the recipient's health contribution and the
// deductions too), each group's requests add up to its gross, and the
// payment clears every liability the calculation's journal credited.

#include "../contracts/contract_world.h"

#include "collective/runs/WindowRequestGeneration.h"
#include "contracts/ContractDatasets.h"
#include "contracts/ContractPostings.h"
#include "contracts/ContractRequestGeneration.h"
#include "contracts/LineCalculation.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "testutil/ClosedBooks.h"
#include "testutil/PodaciWorld.h"
#include "testutil/QtPrinters.h"
#include "testutil/TestDb.h"
#include "testutil/YearTablesEmptied.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

using podacitest::Workstation;

class WindowContractRequestTest : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        contracttest::InsertContractSetting(admin);
        // Both accounts kept under commitments; the rates: income tax 10,
        // pension 25, health 10, services tax 20; the window's recipients of
        // each kind's taxes.
        inYear(u"update konta set SaPO=1"_s);
        inYear(u"update sifrarnici set AutoriPD=10, AutoriPIO=25, Porodiljsko=10, KorektivniFaktor=20, "
               "Racun3='PR03', Racun4='PR04', Racun5='PR05', Racun6='PR06', Racun8='PR08' where "
               "Sifrarnik='Konstante'"_s);
        QStringList recipients;
        for (const char* code : {"PR03", "PR04", "PR05", "PR06", "PR08"})
            recipients << u"('primaoc', '%1', 'Primalac %1', '840-%1', '254')"_s.arg(QString::fromLatin1(code));
        inYear(u"insert into zaposleni (Status, Sifra, Naziv, ZiroRacun, strSifraPlac_Sifra) values "_s
               + recipients.join(u", "_s));
    }

    /// Person 0001 with a net of 70 000 without pension on 423591 (and
    /// `further` as the further deduction), person 0002 with the gross
    /// `otherGross` on 423599: a group each.
    qint64 entered(Workstation& w, const QString& kind, double further, double otherGross)
    {
        return contracttest::EnterCalculation(
            w, kind,
            {{u"0001"_s, 70000, contracts::kNetWithoutPension, further},
             {u"0002"_s, otherGross, contracts::kGross, 0, u"423599"_s}});
    }

    contracts::CalculationRef posted(Workstation*& w, core::Edition edition, int n, const QString& kind, double further,
                                     double otherGross);

    /// The year without requests and postings, for the next case.
    void emptyRequestsAndPostings()
    {
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s,
                                  {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s, u"prilogstavke"_s, u"prilogstavke1"_s,
                                   u"prilogstavke5"_s, u"prilogveza"_s, u"prilogveza1"_s, u"finglava"_s, u"finstavke"_s});
    }

    /// User `n` of `edition` logged in with the contract datasets, numbering
    /// requests under prefix 7.
    Workstation& user(int n, core::Edition edition)
    {
        Workstation& w = login(n, u"user"_s + QString::number(n), u"Ana Anic"_s);
        w.session.RequestPrefix = u"7"_s;
        contracts::CreateContractDatasets(*w, edition);
        requests::SetBudgetEdition(*w, edition);
        return w;
    }
};

contracts::PostingDateChooser on(const QDate& d)
{
    return [d] { return std::optional<QDate>(d); };
}

/// User `n` of `edition` logged in, a calculation of `kind` entered (as
/// `entered` does) and its journal posted: the calculation's reference.
contracts::CalculationRef WindowContractRequestTest::posted(Workstation*& w, core::Edition edition, int n,
                                                           const QString& kind, double further, double otherGross)
{
    w = &user(n, edition);
    const qint64 calc = entered(*w, kind, further, otherGross);
    const contracts::CalculationRef r{calc, kind, contracttest::SubKindOf(kind), u"E1"_s, edition};
    ui::ScriptedPrompter p;
    EXPECT_TRUE(contracts::PostContractCalculation(**w, r, on(QDate(2024, 3, 7))));
    return r;
}

TEST_F(WindowContractRequestTest, EveryAmountOfTheGrossIsRequestedAndPaidOff)
{
    struct Case {
        QString kind;
        bool deductions;   ///< the measures (`blnMV`) and, but for author fees, a further deduction of 500
        QStringList paid;  ///< recipient and the sum of its requests
    };
    // Person 0001: net 70 000 grossed up by 1 / 0,64 (and by 1,2 for the
    // services tax of a work contract): gross 109 375 (131 250), income tax
    // and health 8 750 each, pension 21 875, services tax 21 875; the
    // measure takes 2 000 of the net. Person 0002: gross 10 000 (a work
    // contract 12 000 with its services tax of 2 000): 800, 2 000, 800 and a
    // net of 6 400.
    const std::vector<Case> cases = {
        {u"autor"_s, true,
         {u"0001|68000.00"_s, u"0002|6400.00"_s, u"MV01|2000.00"_s, u"PIO1|21875.00"_s, u"PIO2|2000.00"_s,
          u"PR01|9550.00"_s, u"PR08|9550.00"_s}},
        {u"autor"_s, false,
         {u"0001|70000.00"_s, u"0002|6400.00"_s, u"PIO1|21875.00"_s, u"PIO2|2000.00"_s, u"PR01|9550.00"_s,
          u"PR08|9550.00"_s}},
        {u"delo"_s, true,
         {u"0001|67500.00"_s, u"0002|6400.00"_s, u"MV01|2000.00"_s, u"MV02|500.00"_s, u"PIO1|21875.00"_s,
          u"PIO2|2000.00"_s, u"PR03|9550.00"_s, u"PR04|23875.00"_s, u"PR05|9550.00"_s}},
        {u"delo"_s, false,
         {u"0001|70000.00"_s, u"0002|6400.00"_s, u"PIO1|21875.00"_s, u"PIO2|2000.00"_s, u"PR03|9550.00"_s,
          u"PR04|23875.00"_s, u"PR05|9550.00"_s}},
        {u"angazovanje"_s, true,
         {u"0001|67500.00"_s, u"0002|6400.00"_s, u"MV01|2000.00"_s, u"MV02|500.00"_s, u"PIO1|21875.00"_s,
          u"PIO2|2000.00"_s, u"PR06|9550.00"_s, u"PR07|9550.00"_s}},
        {u"angazovanje"_s, false,
         {u"0001|70000.00"_s, u"0002|6400.00"_s, u"PIO1|21875.00"_s, u"PIO2|2000.00"_s, u"PR06|9550.00"_s,
          u"PR07|9550.00"_s}},
    };
    int n = 0;
    for (core::Edition edition : {core::Edition::ProgramBudget, core::Edition::Standard})
        for (const Case& c : cases)
            // A limit of 0: each group under a commitment of its gross; of
            // 1 000 000: no commitment.
            for (double threshold : {1e6, 0.0}) {
                const bool standard = edition == core::Edition::Standard;
                SCOPED_TRACE((standard ? "standard " : "program budget ") + c.kind.toStdString()
                             + (c.deductions ? " with deductions" : " without deductions")
                             + (threshold > 0 ? ", no commitment" : ", under commitments"));
                emptyRequestsAndPostings();
                inYear(u"update sifrarnici set blnMV="_s + (c.deductions ? u"1"_s : u"0"_s)
                  + u" where Sifrarnik='Konstante'"_s);
                admin.exec(u"update opcije set GranicaObaveza="_s + db::sql::number(threshold));
                Workstation& w = user(++n, edition);
                const bool work = c.kind == u"delo"_s;
                const qint64 calc =
                    entered(w, c.kind, c.deductions && c.kind != u"autor"_s ? 500 : 0, work ? 12000 : 10000);
                const contracts::CalculationRef r{calc, c.kind, contracttest::SubKindOf(c.kind), u"E1"_s, edition};
                {
                    ui::ScriptedPrompter p;
                    ASSERT_TRUE(contracts::PostContractCalculation(*w, r, on(QDate(2024, 3, 7))));
                    EXPECT_TRUE(collective::GenerateWindowRequests(*w, r, false));
                }
                EXPECT_EQ(yearRows(u"select SifraKomitenta, sum(Iznos) from (select SifraKomitenta, Iznos from "
                                   "priloggla union all select SifraKomitenta, Iznos from priloggla1) r group by "
                                   "SifraKomitenta order by 1"_s),
                          c.paid);
                // Each group's (here each person's) requests add up to the
                // gross of its lines, and so does its commitment.
                const QString grossColumn = work ? u"BrutoDelo"_s : u"Bruto"_s;
                const QString lineGross = u"select Konto, sum("_s + grossColumn
                                          + u") from ugovoristavke where RecGla="_s + QString::number(calc)
                                          + u" group by Konto order by Konto"_s;
                const podacitest::Rows gross = yearRows(lineGross);
                EXPECT_EQ(gross, (QStringList{u"423591|"_s + (work ? u"131250.00"_s : u"109375.00"_s),
                                              u"423599|"_s + (work ? u"12000.00"_s : u"10000.00"_s)}));
                for (const QString& table : {u"prilogstavke"_s, u"prilogstavke1"_s})
                    EXPECT_EQ(yearRows(u"select EK, sum(Iznos) from "_s + table + u" group by EK order by EK"_s),
                              (threshold > 0) == (table == u"prilogstavke1"_s) ? gross.texts : QStringList{})
                        << table.toStdString();
                EXPECT_EQ(yearRows(u"select s.EK, s.Iznos from priloggla5 g join prilogstavke5 s on "
                                   "s.RecFin=g.Record order by s.EK"_s),
                          threshold > 0 ? QStringList{} : gross.texts);
                {
                    ui::ScriptedPrompter p;
                    EXPECT_TRUE(contracts::PostContractPayment(*w, r, on(QDate(2024, 3, 20))));
                }
                EXPECT_EQ(yearRows(u"select SifraKonta, sum(Potrazivanje - Dug) from finstavke where SifraKonta "
                                   "like '23%' or SifraKonta='254111' group by SifraKonta having "
                                   "sum(Potrazivanje - Dug)<>0"_s),
                          QStringList{});
                stations.clear();
            }
}


TEST_F(WindowContractRequestTest, AmountsInCentsAreRequestedToTheCentAndTheirPaymentClosesEveryAccount)
{
    // A work contract of two persons in one group: 200 000,00 gross and a
    // net of 80 000,00 without pension, each with a further deduction of
    // 500,00, the measures on. Person 0001: services tax 33 333,33 of the
    // 200 000,00, gross 166 666,67, taxable 133 333,34, income tax, pension
    // and health 13 333,33, 33 333,33 (a quarter of 133 333,34 is 33 333,335,
    // which the stored double holds a hair below the half) and 13 333,33,
    // net 106 666,68 of which the measures take 8 000,00 + 1 666,67 and the
    // further deduction 500,00: paid 96 500,01.
    inYear(u"update sifrarnici set blnMV=1 where Sifrarnik='Konstante'"_s);
    int n = 0;
    for (core::Edition edition : {core::Edition::ProgramBudget, core::Edition::Standard})
        for (double threshold : {1e7, 0.0}) {
            const bool standard = edition == core::Edition::Standard;
            SCOPED_TRACE((standard ? "standard" : "program budget") + std::string(threshold > 0 ? ", no commitment"
                                                                                               : ", under a commitment"));
            emptyRequestsAndPostings();
            admin.exec(u"update opcije set GranicaObaveza="_s + db::sql::number(threshold));
            Workstation& w = user(++n, edition);
            const qint64 calc = contracttest::EnterCalculation(
                w, u"delo"_s,
                {{u"0001"_s, 200000, contracts::kGross, 500}, {u"0002"_s, 80000, contracts::kNetWithoutPension, 500}});
            const contracts::CalculationRef r{calc, u"delo"_s, contracttest::SubKindOf(u"delo"_s), u"E1"_s, edition};
            {
                ui::ScriptedPrompter p;
                ASSERT_TRUE(contracts::PostContractCalculation(*w, r, on(QDate(2024, 3, 7))));
                EXPECT_TRUE(collective::GenerateWindowRequests(*w, r, false));
            }
            const auto cents = [&](const QString& sql) {
                return admin.scalar(u"select cast(round(("_s + sql + u") * 100) as signed)"_s).toLongLong();
            };
            const qint64 gross = cents(u"select sum(BrutoDelo) from Kor1God2024.ugovoristavke where RecGla="_s
                                       + QString::number(calc));
            const qint64 requested = cents(u"select (select coalesce(sum(Iznos), 0) from Kor1God2024.prilogstavke) + "
                                           "(select coalesce(sum(Iznos), 0) from Kor1God2024.prilogstavke1)"_s);
            EXPECT_EQ(requested, gross) << "every cent of the gross requested";
            EXPECT_EQ(cents(u"select coalesce(sum(Iznos), 0) from Kor1God2024.prilogstavke5"_s), threshold > 0 ? 0 : gross)
                << "the commitment is what its requests draw";
            EXPECT_EQ(cents(u"select sum(Iznos) from Kor1God2024.priloggla"_s + (threshold > 0 ? u"1"_s : QString())
                            + u" where SifraKomitenta='0001'"_s),
                      9650001)
                << "person 0001's net";
            {
                ui::ScriptedPrompter p;
                EXPECT_TRUE(contracts::PostContractPayment(*w, r, on(QDate(2024, 3, 20))));
            }
            // Every account the calculation's journal booked, and each of its
            // cards, closed to the cent; both journals balance.
            const closedbooks::Books books = closedbooks::ReadBooks(
                admin, podacitest::kFirmYear, u"delo"_s,
                admin.scalar(u"select BrojObracuna from Kor1God2024.ugovorigl where Record="_s + QString::number(calc))
                    .toLongLong());
            EXPECT_EQ(books.open, QStringList{}) << ::testing::PrintToString(books);
            EXPECT_EQ(books.journals, 2);
            EXPECT_EQ(books.unbalanced, 0);
            stations.clear();
        }
}

TEST_F(WindowContractRequestTest, ALineSavedOnAnotherWorkstationBeforeTheWriteIsSeenAndRefused)
{
    for (core::Edition edition : {core::Edition::ProgramBudget, core::Edition::Standard}) {
        const bool standard = edition == core::Edition::Standard;
        SCOPED_TRACE(standard ? "standard" : "program budget");
        emptyRequestsAndPostings();
        inYear(u"update sifrarnici set blnMV=0 where Sifrarnik='Konstante'"_s);
        admin.exec(u"update opcije set GranicaObaveza=1000000"_s);
        Workstation* station = nullptr;
        const contracts::CalculationRef r = posted(station, edition, standard ? 2 : 1, u"autor"_s, 0, 10000);
        Workstation& w = *station;
        const QString calcKey = QString::number(r.record);
        {
            // Another workstation saves person 0001's net as 90 000: its save
            // holds the header's row, then writes the line's new amounts,
            // and commits once this workstation's generation waits for it.
            testutil::HeldUnit saving(w->budzet, [&](db::Connection& theirs) {
                theirs.exec(u"select Record from Kor1God2024.ugovorigl where Record="_s + calcKey + u" for update"_s);
                theirs.exec(u"update Kor1God2024.ugovoristavke set Iznos=90000, Neto=90000, Bruto=140625, "
                             "PorezDohodak=11250, DoprinosPIO=28125, PorezFondZarada=11250 where RecGla="_s
                             + calcKey + u" and SifraZaposlenog='0001'"_s);
            });
            ui::ScriptedPrompter p;
            p.expectMessage();
            EXPECT_FALSE(collective::GenerateWindowRequests(*w, r, false));
            saving.finish();
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts.front().text, contracts::ChangedLinesRefusal());
        }
        EXPECT_EQ(yearRows(u"select (select count(*) from priloggla) + (select count(*) from priloggla1) + "
                           "(select count(*) from priloggla5) + (select RecFin from ugovorigl where Record="_s
                           + calcKey + u")"_s),
                  QStringList{u"0"_s})
            << "nothing written from the lines as they were";
        // Generated again, the requests are those of the line as saved.
        {
            ui::ScriptedPrompter p;
            EXPECT_TRUE(collective::GenerateWindowRequests(*w, r, false));
        }
        EXPECT_EQ(yearRows(u"select sum(Iznos) from (select SifraKomitenta, Iznos from priloggla union all select "
                           "SifraKomitenta, Iznos from priloggla1) r where SifraKomitenta='0001'"_s),
                  QStringList{u"90000.00"_s});
        stations.clear();
    }
}


TEST_F(WindowContractRequestTest, ARecipientWithoutAnAccountRefusesTheWholeGenerationBeforeAnythingIsWritten)
{
    // The measure's recipient has lost its account in the list of payees:
    // its deduction could be paid nowhere.
    inYear(u"update zaposleni set ZiroRacun='' where Sifra='MV01'"_s);
    for (core::Edition edition : {core::Edition::ProgramBudget, core::Edition::Standard}) {
        const bool standard = edition == core::Edition::Standard;
        SCOPED_TRACE(standard ? "standard" : "program budget");
        inYear(u"update sifrarnici set blnMV=1 where Sifrarnik='Konstante'"_s);
        admin.exec(u"update opcije set GranicaObaveza=1000000"_s);
        Workstation* station = nullptr;
        const contracts::CalculationRef r = posted(station, edition, standard ? 4 : 3, u"delo"_s, 500, 12000);
        Workstation& w = *station;
        const qint64 calc = r.record;
        {
            ui::ScriptedPrompter p;
            p.expectMessage();
            EXPECT_FALSE(collective::GenerateWindowRequests(*w, r, false));
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_TRUE(p.prompts.front().text.contains(u"MV01"_s)) << p.prompts.front().text.toStdString();
        }
        EXPECT_EQ(yearRows(u"select (select count(*) from priloggla) + (select count(*) from priloggla1) + "
                           "(select count(*) from priloggla5) + (select RecFin from ugovorigl where Record="_s
                           + QString::number(calc) + u")"_s),
                  QStringList{u"0"_s});
        stations.clear();
    }
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
