// A scholarship month of pupils and of students followed to its payment, in
// each edition: the banks, the municipality, the tax recipient and the
// holders entered through the program's own lists (so the banks are coded
// "001", "002" as their list numbers them), the month's header entered and
// calculated, its requests generated, its journal and its payment posted.
// The payment pays each net off what the calculation owes (the pupil's card,
// the student's bank) and the tax off 237411: every card ends at 0,00.

#include "codelists/CodeLists.h"
#include "contracts/ContractDatasets.h"
#include "contracts/ScholarshipDatasets.h"
#include "payroll/ScholarshipMonth.h"
#include "payroll/ScholarshipPosting.h"
#include "payroll/ScholarshipRequests.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "refusal.h"
#include "requests/data/BudgetChecks.h"
#include "schema/YearColumns.h"
#include "testutil/ClosedBooks.h"
#include "testutil/CodeListRows.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QVariant>

#include <utility>
#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using payrolltest::refusalOf;

using Values = std::vector<std::pair<QString, QVariant>>;

class ScholarshipPayment : public podacitest::PodaciWorld, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        requestingFirm();
        admin.exec(u"update opcije set GranicaObaveza=30000"_s);
        // The header's and the lines' defaults of the user.
        admin.exec(u"insert into defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5) values "
                   "(1, 'Zaglavlje St', '00001', '912', 'Pera', 'Mika', NULL), "
                   "(1, 'Stavke St', '00', '01', '00', '0001', '791111')"_s);
        inYear(u"insert into konta (Konto, SaPO) values ('472711', 1), ('472712', 1)"_s);
        inYear(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m3, m3TK) values "
               "('472', '912', '', '', '0001', 1e7, 1e7), ('472', '', '', '', '0001', 1e7, 1e7)"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        w->session.RequestPrefix = u"3"_s;
        requests::SetBudgetEdition(**w, GetParam());
        codelists::CreateCodeListDatasets(**w, GetParam());
        contracts::CreateContractDatasets(**w, GetParam());
        // The lists, as a user fills them.
        taxRecipient = add(u"MyPrimaoci"_s, {{u"Naziv"_s, u"Poreska uprava"_s},
                                             {u"ZiroRacun"_s, u"840-0000000711122-91"_s},
                                             {u"strSifraPlac_Sifra"_s, u"254"_s}});
        municipality = add(u"MyOpstina"_s, {{u"Naziv"_s, u"Zvezdara"_s}});
        firstBank = add(u"banke"_s, {{u"Naziv"_s, u"Prva banka"_s}, {u"ZiroRacun"_s, u"160-0000000000001-11"_s}});
        secondBank = add(u"banke"_s, {{u"Naziv"_s, u"Druga banka"_s}, {u"ZiroRacun"_s, u"205-0000000000002-22"_s}});
        // Tax 10 % above 11 000 (pupils) or 9 000 (students) of the net,
        // normed costs 20 %; the pupils' expense 472711, the students' 472712.
        inYear(u"insert into sifrarnici (Sifrarnik, konstante, StipendijePD, StipendijeNT, StipendijeNIUc, "
               "StipendijeNISt, StipendijeNISp, Konto1, Konto2, Konto3, Racun9) values ('Konstante', 'autor', 10, 20, "
               "11000, 9000, 0, '472711', '472712', '472713', %1)"_s.arg(db::sql::text(taxRecipient)));
    }

    QString add(const QString& list, const Values& values) { return testutil::AddCodeListRow(**w, list, values); }

    /// A holder of the current kind with March's amount `march`.
    QString holder(const QString& first, const QString& last, const QString& jmbg, const QString& bank,
                   const QString& march)
    {
        return add(u"Stipendisti"_s, {{u"Ime"_s, first},
                                      {u"Prezime"_s, last},
                                      {u"JMBG"_s, jmbg},
                                      {u"SifraOpstine"_s, municipality},
                                      {u"SifraBanke"_s, bank},
                                      {u"Tekuciracun"_s, u"160-0000000000"_s + jmbg.right(3) + u"-11"_s},
                                      {u"m3"_s, core::Money::parse(march).toDouble()}});
    }

    /// March's header of the current kind, entered and calculated; its key
    /// and number.
    std::pair<qint64, qint64> month()
    {
        db::Dataset& h = *(*w)->dataset(u"StipendijeGla"_s);
        if (!h.active())
            h.open();
        h.append();
        h.field(u"mesec"_s).setValue(3);
        h.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 3, 10), QTime()));
        h.post();
        const qint64 record = h.field(u"Record"_s).asInteger();
        EXPECT_EQ(refusalOf([&] { payroll::CalculateScholarshipMonth(**w, record); }), QString());
        return {record, h.field(u"BrojObracuna"_s).asInteger()};
    }

    podacitest::Workstation* w = nullptr;
    QString taxRecipient, municipality, firstBank, secondBank;
};

// Pupils' nets are owed on each pupil's card and students' on their bank's;
// either way a bank's request pays them off, whatever the bank's code, and
// the tax request pays 237411.
TEST_P(ScholarshipPayment, EveryNetIsPaidOffWhatTheMonthOwesItsHoldersAndTheTaxOff237411)
{
    EXPECT_EQ(firstBank, u"001"_s) << "as the list of banks numbers them";
    struct Case {
        QString kind;
        int first; ///< the last digit of the first holder's JMBG
    };
    for (const Case& c : {Case{u"ucenik"_s, 1}, Case{u"student"_s, 4}}) {
        SCOPED_TRACE(c.kind.toStdString());
        contracts::SetScholarshipKind(**w, c.kind);
        // Two holders at the first bank (one taxed, one not) and one at the
        // second; amounts in cents, the calculation rounds each to dinars.
        const QString ana = holder(u"Ana"_s, u"Anic"_s, u"010100371000"_s + QString::number(c.first), firstBank,
                                   u"15.000,40"_s);
        const QString bora = holder(u"Bora"_s, u"Boric"_s, u"020200371000"_s + QString::number(c.first + 1),
                                    firstBank, u"9.000,00"_s);
        const QString cana = holder(u"Cana"_s, u"Canic"_s, u"030300371000"_s + QString::number(c.first + 2),
                                    secondBank, u"12.345,50"_s);
        const auto [record, number] = month();
        ASSERT_EQ(refusalOf([&] { payroll::GenerateScholarshipRequests(**w, record); }), QString());
        ui::ScriptedPrompter p;
        ASSERT_EQ(refusalOf([&] { payroll::PostScholarshipCalculation(**w, record, QDate(2024, 3, 20)); }), QString());
        ASSERT_EQ(refusalOf([&] { payroll::PostScholarshipPayments(**w, record, QDate(2024, 3, 25)); }), QString());
        EXPECT_EQ(p.problems(), "");

        const closedbooks::Books books = closedbooks::ReadBooks(admin, podacitest::kFirmYear, c.kind, number);
        EXPECT_EQ(books.journals, 2);
        EXPECT_EQ(books.unbalanced, 0);
        EXPECT_EQ(books.open, QStringList{}) << ::testing::PrintToString(books);
        // The nets of 15 000, 9 000 and 12 346 were owed and paid on the
        // holders' cards (pupils) or their banks' (students).
        const QStringList cards = c.kind == u"ucenik"_s
            ? QStringList{ana + u"|15000.00"_s, bora + u"|9000.00"_s, cana + u"|12346.00"_s}
            : QStringList{firstBank + u"|24000.00"_s, secondBank + u"|12346.00"_s};
        EXPECT_EQ(yearRows(u"select s.SifProj, sum(s.Dug) from finstavke s join finglava g on g.Record=s.RecGla "
                           "where g.VrstaDod=%1 and g.RecFinDod=%2 and s.SifraKonta='237311' group by 1 order by 1"_s
                               .arg(db::sql::text(c.kind), QString::number(number)))
                      .texts,
                  cards);
    }
}

// A year an earlier version left: its requests keep no part they pay, and
// the clerk gave the bank's net the tax's model 97. The start gives every
// generated request its part from what its generator wrote (the payee), so
// the payment pays the net off 237311 and the tax off 237411.
TEST_P(ScholarshipPayment, AYearUpgradedAtTheStartPaysANetUnderModel97AsANet)
{
    contracts::SetScholarshipKind(**w, u"student"_s);
    holder(u"Ana"_s, u"Anic"_s, u"0101003710004"_s, firstBank, u"15.000,00"_s);
    holder(u"Bora"_s, u"Boric"_s, u"0202003710005"_s, secondBank, u"12.000,00"_s);
    const auto [record, number] = month();
    ASSERT_EQ(refusalOf([&] { payroll::GenerateScholarshipRequests(**w, record); }), QString());
    // The year as the earlier version left it, the net under model 97.
    for (const QString& table : {u"priloggla"_s, u"priloggla1"_s})
        inYear(u"alter table "_s + table + u" drop column Komponenta"_s);
    inYear(u"update priloggla set Modul=97 where SifraKomitenta="_s + db::sql::text(firstBank));
    inYear(u"update priloggla1 set Modul=97 where SifraKomitenta="_s + db::sql::text(firstBank));
    EXPECT_EQ(schema::AddMissingYearColumns(admin).join(u' ').toLower(), QString(podacitest::kFirmYear).toLower());
    EXPECT_EQ(yearRows(u"select concat(SifraKomitenta, '|', Komponenta) from (select SifraKomitenta, Komponenta from "
                       "priloggla union all select SifraKomitenta, Komponenta from priloggla1) r order by 1"_s)
                  .texts,
              (QStringList{taxRecipient + u"|javniprihod"_s, firstBank + u"|neto"_s, secondBank + u"|neto"_s}));

    ui::ScriptedPrompter p;
    ASSERT_EQ(refusalOf([&] { payroll::PostScholarshipCalculation(**w, record, QDate(2024, 3, 20)); }), QString());
    ASSERT_EQ(refusalOf([&] { payroll::PostScholarshipPayments(**w, record, QDate(2024, 3, 25)); }), QString());
    EXPECT_EQ(p.problems(), "");
    const closedbooks::Books books = closedbooks::ReadBooks(admin, podacitest::kFirmYear, u"student"_s, number);
    EXPECT_EQ(books.unbalanced, 0);
    EXPECT_EQ(books.open, QStringList{}) << ::testing::PrintToString(books);
    EXPECT_EQ(yearRows(u"select s.SifraKonta, cast(sum(s.Dug - s.Potrazivanje) as decimal(15, 2)) from finstavke s "
                       "where s.SifraKonta in ('237311', '237411') group by 1 order by 1"_s)
                  .texts,
              (QStringList{u"237311|0.00"_s, u"237411|0.00"_s}));
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ScholarshipPayment,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard));

}  // namespace BRENVIK_UNITY_ID
}  // namespace
