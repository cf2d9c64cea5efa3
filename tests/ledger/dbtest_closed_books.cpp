// Every calculation that writes requests, followed from its code lists to
// its payment in each edition: the lists, the constants and the
// configurations entered through the program's own datasets (so every code
// is what a user gets), amounts in cents, each configuration's accounts
// chosen alike, apart, or left empty. A row generates the requests, posts
// the calculation and posts its payment; then every request pays what its
// commitment commits, all of them pay the calculation's parts, every journal
// balances and every liability, accrual and advance, and every card of
// them, is at 0,00. An account left empty is named before anything is
// written, by every command that would book it. The clerk may press
// "GenBroj" (model 97 and a reference) on every generated request before it
// is paid, or send its money to another recipient: the books close all the
// same. Every budget line the calculation uses counts what it pays once, and
// its kept balances equal a count.

#include "../payroll/refusal.h"

#include "codelists/CodeListCommands.h"
#include "codelists/CodeLists.h"
#include "codelists/KonstanteF.h"
#include "collective/runs/CollectiveRunRequests.h"
#include "collective/runs/WindowRequestGeneration.h"
#include "compensations/ClosingPostings.h"
#include "compensations/CompensationDatasets.h"
#include "compensations/CompensationPostings.h"
#include "compensations/CompensationRequests.h"
#include "compensations/ConstantsCheck.h"
#include "compensations/DocumentRules.h"
#include "compensations/FinalCalculation.h"
#include "compensations/RuleHelpers.h"
#include "contracts/ContractCalculationData.h"
#include "contracts/ContractDatasets.h"
#include "contracts/ContractPostings.h"
#include "contracts/ContractRequestGeneration.h"
#include "contracts/LineCalculation.h"
#include "contracts/ScholarshipDatasets.h"
#include "admin/CopyCodeLists.h"
#include "invoices/AdvanceCarryOver.h"
#include "invoices/FaktDM.h"
#include "invoices/InvoiceContext.h"
#include "invoices/InvoicePostingUnits.h"
#include "invoices/InvoicePostings.h"
#include "invoices/PaymentRequests.h"
#include "invoices/RateF.h"
#include "payroll/ForeignPayDeletion.h"
#include "payroll/ForeignPayLists.h"
#include "payroll/ForeignPayOutputs.h"
#include "payroll/ForeignPayPosting.h"
#include "payroll/ForeignPayRequests.h"
#include "payroll/ForeignPayWindow.h"
#include "payroll/PayrollPosting.h"
#include "payroll/ScholarshipMonth.h"
#include "payroll/ScholarshipPosting.h"
#include "payroll/ScholarshipRequests.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "edition/EditionPolicy.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/RecipientData.h"
#include "requests/data/RequestDatasets.h"
#include "requests/data/RequestKinds.h"
#include "schema/StartingData.h"
#include "shell/MessageCatalogue.h"
#include "shell/Numbering.h"
#include "testutil/BudgetLineAudit.h"
#include "testutil/ClosedBooks.h"
#include "testutil/CodeListRows.h"
#include "testutil/CollectiveRuns.h"
#include "testutil/Meanwhile.h"
#include "testutil/PodaciWorld.h"
#include "testutil/QtPrinters.h"
#include "testutil/WidgetApp.h"
#include "testutil/YearTablesEmptied.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QVariant>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using core::Money;
using payrolltest::refusalOf;

using Values = std::vector<std::pair<QString, QVariant>>;

/// The year after the firm's year (podacitest::kFirmYear).
const QString kNextYear = u"Kor1God2025"_s;

/// How a row sets the account its configuration window offers.
enum class Accounts {
    Same,  ///< the account another part of the calculation is booked on
    Other, ///< an account of its own
    Empty, ///< left empty: refused, named, nothing written
};

const char* nameOf(Accounts a)
{
    return a == Accounts::Same ? "the same account" : a == Accounts::Other ? "another account" : "no account";
}

/// What the clerk does in the request window to every generated request
/// before it is paid.
enum class Clerk {
    Nothing,
    Model97,        ///< presses "GenBroj": model 97 and a reference
    OtherRecipient, ///< chooses another recipient in its box
};

const char* nameOf(Clerk c)
{
    return c == Clerk::Model97 ? ", model 97 typed on every request"
        : c == Clerk::OtherRecipient ? ", every request sent to another recipient"
                                     : "";
}

/// The calculations, each with the generator that writes its requests.
enum class Calculation {
    AuthorFee,
    AuthorFeeWindow,
    WorkContract,
    WorkContractWindow,
    Engagement,
    EngagementWindow,
    SalaryPrincipleRun,
    BonusRun,
    PupilsScholarships,
    StudentsScholarships,
    Commuting,
    Trip,
    PrivateCar,
    ForeignPerDiems,
    ForeignPay,
    InvoiceWithAdvance,
    InvoiceWithAdvanceExtended,
};

class ClosedBooks : public podacitest::PodaciWorld, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        requestingFirm();
        // Requests up to 1 000,00 go without a commitment, those above it
        // under one of their own.
        admin.exec(u"update opcije set GranicaObaveza=1000"_s);
        makeYear(podacitest::kFirmYear);
        w = &station(1, u"ana"_s, u"Ana Anic"_s);
        municipality = add(u"MyOpstina"_s, {{u"Naziv"_s, u"Zvezdara"_s}});
        taxOffice = add(u"MyPrimaoci"_s, {{u"Naziv"_s, u"Poreska uprava"_s},
                                          {u"ZiroRacun"_s, u"840-0000000711122-91"_s},
                                          {u"strSifraPlac_Sifra"_s, u"254"_s}});
    }

    /// A year as "Nova godina" makes it (the template's rows, then the
    /// starting data: the chart, the posting schemes, the categories) and
    /// its budget frame: the quotas of the year's expense accounts, by
    /// functional classification, program activity and project.
    void makeYear(const QString& database)
    {
        {
            db::Connection year;
            year.setAutoCommit(true);
            year.setParams(testutil::serverParams(database));
            year.connect();
            testutil::runScript(year, testutil::schemaText(u"godina-seed.sql"_s));
        }
        schema::AddStartingData(admin, database);
        admin.exec(u"insert into "_s + database
                   + u".kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m2, m2TK, m3, m3TK, m4, m4TK) "
                     "select k, fk, '', pa, sp, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9 from (select '423' k union "
                     "all select '416' union all select '422' union all select '472' union all select '411' union "
                     "all select '415' union all select '425' union all select '421') x, (select '' fk union all "
                     "select '130' union all select '912') f, (select '' pa union all select '0001') a, (select '' "
                     "sp union all select '0001') p"_s);
        // Foreign pay's program-budget line names its program.
        admin.exec(u"insert into "_s + database
                   + u".kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m2, m2TK, m3, m3TK, m4, m4TK) "
                     "values ('411', '130', '0601', '0001', '', 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9)"_s);
    }

    /// A workstation of user `id` with the windows' datasets the rows use.
    podacitest::Workstation& station(int id, const QString& user, const QString& name)
    {
        podacitest::Workstation& s = login(id, user, name);
        s.session.RequestPrefix = u"7"_s;
        requests::SetBudgetEdition(*s, GetParam());
        codelists::CreateCodeListDatasets(*s, GetParam());
        // The request lists, which the clerk edits requests in and by which
        // the commands know the edition's rules of requests.
        requests::CreateRequestDatasets(*s, edition::Policy(GetParam()));
        codelists::EnsureConstantsDatasets(*s);
        contracts::CreateContractDatasets(*s, GetParam());
        codelists::EnsurePermanentEmployees(*s);
        compensations::CreateCompensationDatasets(*s, GetParam());
        return s;
    }

    /// Runs the generator `generate` of calculation `record` (its header in
    /// `table`) as the clerk's command. With `meanwhile` set, the second
    /// workstation acts once the generator is inside its unit, just before it
    /// reads the calculation under its lock: a generation refused then has
    /// written nothing and said so once its locks were given back, and the
    /// clerk runs it again.
    bool generating(const QString& table, qint64 record, const std::function<bool()>& generate)
    {
        if (!meanwhile)
            return generate();
        bool done = false;
        {
            ui::ScriptedPrompter p; // what the generation disturbed says
            p.expectMessage();
            std::optional<testutil::Meanwhile> inside;
            const QByteArrayList parts = !meanwhileWaitsAt.isEmpty()
                ? meanwhileWaitsAt
                : QByteArrayList{(u"from "_s + table + u" where Record"_s).toUtf8(),
                                 (QString::number(record) + u" for update"_s).toUtf8()};
            disturbAt(inside, parts, [record] { return record; }, !meanwhileWaitsAt.isEmpty());
            try {
                done = generate();
            } catch (const payroll::PayrollRefused& refused) {
                meanwhileSaid << refused.text;
            }
            // A second workstation that waited goes on now, and says what
            // it says before the generation's words are counted.
            inside->finish();
            EXPECT_TRUE(inside->ran()) << "the generator read its calculation under lock";
            for (const ui::Prompt& shown : p.prompts)
                meanwhileSaid << shown.text;
            p.dismiss();
        }
        if (done)
            return true;
        EXPECT_EQ(requestRows(), 0) << "a refused generation writes nothing";
        if (meanwhileTakesIt)
            throw CalculationGone{};
        return generate();
    }

    /// What the row's calculation pays, in cents (expectRequestsAddUp), and
    /// what it pays without a request (foreign pay's taxes and
    /// contributions of the net, paid by the Treasury's file), which the
    /// budget counts as spent directly.
    qint64 paidParts = 0, unrequestedParts = 0;

    /// The second workstation deleted the calculation while its requests
    /// were being generated: the row ends there.
    struct CalculationGone {};

    /// Sets the second workstation to act (`meanwhile`, on the calculation
    /// `record` answers) just before the first statement of this
    /// workstation that contains each of `parts`, for as long as `inside`
    /// lives.
    void disturbAt(std::optional<testutil::Meanwhile>& inside, const QByteArrayList& parts,
                   const std::function<qint64()>& record, bool waits = false)
    {
        if (!second)
            second = &station(2, u"bora"_s, u"Bora Boric"_s);
        std::function<void()> act = [this, record, act = std::exchange(meanwhile, {})] { act(*second, record()); };
        if (waits)
            inside.emplace((*w)->budzet, parts, (*second)->budzet, std::move(act));
        else
            inside.emplace((*w)->budzet, parts, std::move(act));
    }

    bool standard() const { return GetParam() == core::Edition::Standard; }

    QString add(const QString& list, const Values& values) { return testutil::AddCodeListRow(**w, list, values); }

    db::Dataset& ds(const QString& name)
    {
        db::Dataset& d = *(*w)->dataset(name);
        if (!d.active())
            d.open();
        return d;
    }

    /// Sets the fields of the row `d` edits, as its page's boxes are typed.
    static void setFields(db::Dataset& d, const Values& values)
    {
        for (const auto& [field, value] : values)
            d.field(field).setValue(value);
    }

    /// The year without the requests, commitments and journals of the rows
    /// before.
    void emptyBooks()
    {
        testutil::EmptyYearTables(admin, podacitest::kFirmYear,
                                  {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s, u"prilogstavke"_s, u"prilogstavke1"_s,
                                   u"prilogstavke5"_s, u"prilogveza"_s, u"prilogveza1"_s, u"finglava"_s, u"finstavke"_s});
    }

    qint64 cents(const QString& sql)
    {
        return admin.scalar(u"select cast(round(coalesce(("_s + sql + u"), 0) * 100) as signed)"_s).toLongLong();
    }

    /// Every request pays what its lines pay, every line that is split on
    /// accounts (the compensations' are not) what its accounts and its
    /// sources of financing take, every commitment what the
    /// requests drawing on it pay; all of them pay `parts` (cents).
    void expectRequestsAddUp(qint64 parts)
    {
        paidParts = parts;
        const QString y = podacitest::kFirmYear + u'.';
        for (const QString& n : {u""_s, u"1"_s}) {
            SCOPED_TRACE(n.isEmpty() ? "requests under a commitment" : "requests without a commitment");
            EXPECT_EQ(yearRows(u"select g.BrojZahteva, g.Iznos, sum(s.Iznos) from priloggla"_s + n
                               + u" g join prilogstavke"_s + n
                               + u" s on s.RecFin=g.Record group by g.Record having round(g.Iznos, 2)<>round(sum("
                                 "s.Iznos), 2)"_s),
                      QStringList{});
            for (const QString& link : {u"EK"_s, u"IF"_s})
                EXPECT_EQ(yearRows(u"select s.Record, s.Iznos, coalesce((select sum(v.Iznos) from prilogveza"_s + n
                                   + u" v where v.RecGla=s.Record and v.Vrsta='"_s + link
                                   + u"'), 0) x from prilogstavke"_s + n + u" s where exists (select 1 from prilogveza"_s
                                   + n + u" v where v.RecGla=s.Record) having round(s.Iznos, 2)<>round(x, 2)"_s),
                          QStringList{})
                    << link.toStdString();
        }
        EXPECT_EQ(yearRows(u"select c.BrojZahteva, c.Iznos, coalesce((select sum(s.Iznos) from prilogstavke s where "
                           "s.BrojZahteva=c.BrojZahteva), 0) x from priloggla5 c having round(c.Iznos, 2)<>round(x, "
                           "2)"_s),
                  QStringList{})
            << "a commitment commits what its requests draw";
        // A closing paid in the next year has its requests there: this
        // year's lines count the rest, that year's these (each once).
        const qint64 here = cents(u"select (select coalesce(sum(Iznos), 0) from "_s + y
                                  + u"priloggla) + (select coalesce(sum(Iznos), 0) from "_s + y + u"priloggla1)"_s);
        const QString n = kNextYear + u'.';
        const qint64 there = closingPaidIn == 0 ? 0
                                                : cents(u"select (select coalesce(sum(Iznos), 0) from "_s + n
                                                        + u"priloggla where GodinaDod=2024) + (select coalesce(sum(Iznos), "
                                                          "0) from "_s
                                                        + n + u"priloggla1 where GodinaDod=2024)"_s);
        paidParts = parts - there;
        EXPECT_EQ(here + there, parts)
            << "the requests pay the calculation's parts:"
            << ::testing::PrintToString(yearRows(
                   u"select 'PO', SifraKomitenta, Iznos, coalesce(SvrhaPlacanja, '') from priloggla union all "
                   "select 'BPO', SifraKomitenta, Iznos, coalesce(SvrhaPlacanja, '') from priloggla1"_s));
    }

    /// Every budget line the row's requests and direct postings use, read
    /// through the budget check through December (or the appropriation of
    /// another source): together they use what the calculation pays, once;
    /// what each has left passes and one cent more is refused; and the
    /// year's kept tables equal a count made anew.
    void expectBudgetLinesHold()
    {
        if (!paidParts)
            return;
        const bool pb = !standard();
        // Each budget line once, keyed as this edition keys it.
        const QString codes = pb ? u", coalesce(strProgram_Sifra, '') p, coalesce(PASifra, '') a, coalesce(SP, '') s"_s
                                 : u", '' p, '' a, '' s"_s;
        QStringList parts;
        for (const QString& t : {u"prilogstavke1"_s, u"prilogstavke5"_s})
            parts << u"select left(EK, 3) k, IzF, FK"_s + codes + u" from "_s + t;
        parts << u"select left(SifraKonta, 3) k, IzF, FK"_s + codes
                + u" from finstavke where prilog is null and VrstaKnjige='Pomocna' and (SifraKonta like '4%' or "
                  "SifraKonta like '5%')"_s;
        qint64 used = 0;
        QStringList seen;
        for (const auto& r : yearRows(u"select distinct * from ("_s + parts.join(u" union all "_s) + u") x"_s).texts) {
            const QStringList k = r.split(u'|');
            SCOPED_TRACE(r.toStdString());
            const budgetaudit::Place place{"a line the row uses", k[0], {k[2], k[3], k[4], k[5]},
                                           k[1] == u"01"_s ? 12 : 0, k[1]};
            const budgetaudit::Five f = budgetaudit::Checked(**w, place);
            used += f.cents[budgetaudit::Payments] + f.cents[budgetaudit::Commitments]
                + f.cents[budgetaudit::Transfers] + f.cents[budgetaudit::Changes] - f.cents[budgetaudit::Ledger];
            if (place.month)
                budgetaudit::ExpectEdge(**w, place, f.remaining());
            seen << r + u": "_s + QString::fromStdString(::testing::PrintToString(f));
        }
        EXPECT_EQ(used, paidParts + unrequestedParts)
            << "the budget lines use what the calculation pays, each amount once:\n"
            << seen.join(u'\n').toStdString() << "\ndirect lines:"
            << ::testing::PrintToString(yearRows(
                   u"select g.VrstaDod, s.SifraKonta, s.Dug, s.Potrazivanje, s.FK, s.IzF, s.PASifra, s.SP, s.Opis "
                   "from finstavke s join finglava g on g.Record=s.RecGla where s.prilog is null and s.SifraKonta "
                   "like '4%'"_s))
            << "\nrequests:"
            << ::testing::PrintToString(yearRows(u"select s.EK, s.Iznos, s.FK, s.IzF, s.strProgram_Sifra, s.PASifra, "
                                                 "s.SP from prilogstavke s"_s));
        EXPECT_EQ(budgetaudit::UnlikeRecount(admin, **w, podacitest::kFirmYear), QString());
        paidParts = unrequestedParts = 0;
    }

    /// The year's books closed after `journals` journals (any number when
    /// -1: postings may go into a journal of the day).
    /// The years whose books a row closes: once the next year is made, what
    /// is posted into it settles there what this year booked, and the two
    /// years' books are read as one.
    QStringList booksYears() const
    {
        return next ? QStringList{podacitest::kFirmYear, kNextYear} : QStringList{podacitest::kFirmYear};
    }

    void expectClosed(int journals)
    {
        const closedbooks::Books b = closedbooks::ReadBooksOfYears(admin, booksYears());
        if (journals >= 0) {
            EXPECT_EQ(b.journals, journals) << ::testing::PrintToString(b);
        }
        EXPECT_GT(b.journals, 0) << ::testing::PrintToString(b);
        EXPECT_EQ(b.unbalanced, 0) << ::testing::PrintToString(b);
        EXPECT_EQ(b.unaccounted, 0) << ::testing::PrintToString(b);
        EXPECT_EQ(b.open, QStringList{}) << ::testing::PrintToString(b);
    }

    /// Nothing of a refused row written: no request, no commitment, no journal.
    void expectNothingWritten()
    {
        EXPECT_EQ(requestRows(), 0);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
    }

    /// Every row of the requests, commitments and journals.
    qint64 writtenRows()
    {
        return requestRows() + count(u"select (select count(*) from Kor1God2024.finglava) + (select count(*) from "
                                     "Kor1God2024.finstavke)"_s);
    }

    /// What the row asks the clerk to do in the request window to every
    /// generated request not yet paid, saved: press "GenBroj" (model 97 and
    /// a reference of its document's number), or choose another recipient
    /// in its box (the money goes there; the liability stays the
    /// calculation's).
    void clerkEditsRequests()
    {
        if (clerk == Clerk::Nothing)
            return;
        if (clerk == Clerk::OtherRecipient && elsewhere.isEmpty())
            elsewhere = add(u"MyPrimaoci"_s, {{u"Naziv"_s, u"Drugi primalac"_s},
                                              {u"ZiroRacun"_s, u"840-0000000099999-88"_s},
                                              {u"strSifraPlac_Sifra"_s, u"289"_s}});
        for (int kind : {1, 2}) {
            db::Dataset& h = *(*w)->dataset(requests::Kind(kind).headerDataset);
            h.close();
            h.open();
            std::vector<qint64> generated;
            for (h.first(); !h.eof(); h.next())
                if (!h.field(u"vrstaDod"_s).asString().isEmpty() && h.field(u"Placen"_s).asInteger() == 0)
                    generated.push_back(h.field(u"Record"_s).asInteger());
            for (qint64 record : generated) {
                ASSERT_TRUE(h.locate(u"Record"_s, record));
                if (clerk == Clerk::Model97) {
                    requests::GenerateReference(h);
                } else {
                    h.edit();
                    h.field(u"SifraKomitenta"_s).setValue(elsewhere);
                    requests::RecipientChosen(**w, h, elsewhere);
                    // The window asks a request without a commitment for
                    // its model: none ("0") where the generator gave none.
                    if (h.field(u"Modul"_s).isNull())
                        h.field(u"Modul"_s).setValue(0);
                }
                h.post();
            }
        }
        const QString untouched = clerk == Clerk::Model97 ? u"coalesce(Modul, 0)<>97"_s
                                                          : u"coalesce(SifraKomitenta, '')<>"_s
                                                                + db::sql::text(elsewhere);
        EXPECT_EQ(count(u"select (select count(*) from Kor1God2024.priloggla where "_s + untouched
                        + u" and Placen=0) + (select count(*) from Kor1God2024.priloggla1 where "_s + untouched
                        + u" and Placen=0)"_s),
                  0)
            << "every request waiting for its payment is changed";
    }

    // --- contracts ----------------------------------------------------------------

    /// The contract constants as their window offers them (one recipient of
    /// the taxes and contributions), the persons' pension status with its payee,
    /// the measure's payees, a kind of work contract, an evidence account
    /// and two persons under contract: once.
    void contractLists()
    {
        if (!persons.isEmpty())
            return;
        const QString pensionFund = add(u"MyPrimaoci"_s, {{u"Naziv"_s, u"Republicki fond PIO"_s},
                                                          {u"ZiroRacun"_s, u"840-0000000711122-16"_s},
                                                          {u"strSifraPlac_Sifra"_s, u"254"_s}});
        const QString measure = add(u"MyPrimaoci"_s, {{u"Naziv"_s, u"Budzet Republike Srbije"_s},
                                                      {u"ZiroRacun"_s, u"840-0000000742111-43"_s},
                                                      {u"strSifraPlac_Sifra"_s, u"253"_s}});
        mobile = add(u"MyPrimaoci"_s, {{u"Naziv"_s, u"Mobilni operater"_s},
                                                     {u"ZiroRacun"_s, u"840-0000000012345-67"_s},
                                                     {u"strSifraPlac_Sifra"_s, u"289"_s}});
        const QString status = add(u"Status"_s, {{u"Naziv"_s, u"Zaposleni"_s},
                                                 {u"racun7"_s, pensionFund},
                                                 {u"racun1"_s, u"840-0000000711122-16"_s}});
        db::Dataset& k = ds(u"KonstAutori"_s);
        k.append();
        setFields(k, {{u"AutoriPD"_s, 10},
                      {u"KorektivniFaktor"_s, 20},
                      {u"AutoriPIO"_s, 25},
                      {u"Porodiljsko"_s, 10},
                      {u"blnMV"_s, 1},
                      {u"Racun1"_s, taxOffice},
                      {u"strRacunMV_Sifra"_s, measure},
                      {u"strRacunMV2_Sifra"_s, mobile},
                      {u"strPNBMobilni"_s, u"97-555"_s}});
        k.post();
        workKind = add(u"UgVrste"_s, {{u"Naziv"_s, u"Strucne usluge"_s}});
        evidence = add(u"EvidencioniRacuni"_s, {{u"Naziv"_s, u"Evidencioni racun"_s}});
        for (const auto& [first, last, jmbg] : {std::tuple{u"Ana"_s, u"Anic"_s, u"0101990710008"_s},
                                                std::tuple{u"Bora"_s, u"Boric"_s, u"0202985710015"_s}})
            persons << add(u"ZaposleniAutori"_s, {{u"Ime"_s, first},
                                                  {u"Prezime"_s, last},
                                                  {u"JMBG"_s, jmbg},
                                                  {u"Tekuciracun"_s, u"160-0000000000"_s + jmbg.right(3) + u"-11"_s},
                                                  {u"Partija"_s, u"P-"_s + jmbg.right(3)},
                                                  {u"SifraOpstine"_s, municipality},
                                                  {u"SifraStatusPIO"_s, status}});
    }

    /// The accounts of row `row` of posting scheme `scheme` ("Duguje" and
    /// "Potrazuje"), as the constants window's scheme grid saves them.
    bool schemeRow(const QString& scheme, int row, const QString& debit, const QString& credit)
    {
        db::Dataset& k = ds(u"Knjizenja"_s);
        k.close();
        k.open();
        if (!k.locate(u"SifVrsteKnji;Broj"_s, {scheme, row})) {
            ADD_FAILURE() << "no row " << row << " of " << scheme.toStdString();
            return false;
        }
        k.edit();
        k.field(u"KontoDug"_s).setValue(debit);
        k.field(u"KontoPotr"_s).setValue(credit);
        k.post();
        return true;
    }

    /// A calculation of contract kind `kind` entered in its window: its
    /// header and two lines in cents (a gross and a net without pension
    /// contribution, each with a further deduction where the kind takes
    /// one); its reference as the window's commands take it.
    contracts::CalculationRef enterContract(const QString& kind, const QString& account = u"423591"_s)
    {
        w->session.ContractKind = kind;
        if (kind == u"delo"_s) {
            EXPECT_TRUE(ds(u"UgVrste"_s).locate(u"Sifra"_s, workKind));
        }
        db::Dataset& h = ds(u"UgovoriGlTable"_s);
        h.insert();
        h.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 3, 10), QTime()));
        h.field(u"VrstaObracuna"_s).setValue(contracts::kNormedCosts);
        h.field(u"ProcNormTroskova"_s).setValue(20);
        h.field(u"IK"_s).setValue(u"00001"_s);
        h.post();
        db::Dataset& s = ds(u"UgovoriStavkeTable"_s);
        const bool further = kind != u"autor"_s;
        for (const auto& [person, amount, way] :
             {std::tuple{persons[0], u"123.456,78"_s, contracts::kGross},
              std::tuple{persons[1], u"45.678,91"_s, contracts::kNetWithoutPension}}) {
            s.insert();
            s.field(u"SifraZaposlenog"_s).setValue(person);
            s.field(u"Brojugovora"_s).setValue(u"12/2024"_s);
            s.field(u"Konto"_s).setValue(account);
            s.field(u"KontoPlac"_s).setValue(u"791111"_s);
            s.field(u"IzF"_s).setValue(u"01"_s);
            s.field(u"strPlacanje_Sifra"_s).setValue(u"240"_s);
            s.field(u"strEvidRacSifra"_s).setValue(evidence);
            s.field(u"Iznos"_s).setValue(Money::parse(amount).toDouble());
            s.field(u"Vrstaisplate"_s).setValue(way);
            s.field(u"Zdravstveno"_s).setValue(1);
            s.field(u"dblOdbitak2"_s).setValue(further ? 500.25 : 0.0);
            s.post();
        }
        return contracts::CurrentCalculation(**w, GetParam(), kind);
    }

    /// A contract of `kind` through the generator of the calculation window
    /// (`window` false) or of the contract request window. The net's row of
    /// the kind's posting scheme: its liability 237311 debited and credited
    /// alike, or "Duguje" the accrual and "Potrazuje" another liability
    /// (237111, not the one its commitments name), or neither.
    void contractRow(const QString& kind, bool window, Accounts accounts)
    {
        contractLists();
        const QString scheme = contracts::SchemeKindOf(kind);
        const auto [debit, credit] = accounts == Accounts::Same ? std::pair{u"237311"_s, u"237311"_s}
            : accounts == Accounts::Other                       ? std::pair{u"131211"_s, u"237111"_s}
                                                                : std::pair{QString(), QString()};
        if (!schemeRow(scheme, 2, debit, credit))
            return;
        const contracts::CalculationRef ref = enterContract(kind);
        if (ref.record == 0) {
            ADD_FAILURE() << "no calculation";
            return;
        }
        const auto generate = [&] {
            return generating(u"ugovorigl"_s, ref.record, [&] {
                return window ? collective::GenerateWindowRequests(**w, ref, false)
                              : contracts::GenerateContractRequests(**w, ref);
            });
        };
        const auto on = [](const QDate& d) { return [d] { return std::optional<QDate>(d); }; };
        ui::ScriptedPrompter p;
        if (accounts == Accounts::Empty) {
            p.expectMessage();
            EXPECT_FALSE(generate());
            EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.front().text,
                      u"Zahtevi nisu napravljeni:\r\nNije uneto konto: šema knjiženja "_s + scheme
                          + u", red 2.\r\nOperacija otkazana."_s);
            expectNothingWritten();
            EXPECT_EQ(count(u"select RecFin from Kor1God2024.ugovorigl where Record="_s + QString::number(ref.record)),
                      0);
            return;
        }
        EXPECT_TRUE(generate());
        clerkEditsRequests();
        EXPECT_TRUE(contracts::PostContractCalculation(**w, ref, on(QDate(2024, 3, 12)))
                    && contracts::PostContractPayment(**w, ref, on(QDate(2024, 3, 15))));
        EXPECT_EQ(p.problems(), "");
        // The gross and the services tax: what the calculation pays out.
        expectRequestsAddUp(cents(u"select Bruto + PorezUsluge from Kor1God2024.ugovorigl where Record="_s
                                  + QString::number(ref.record)));
        expectClosed(2);
    }


    // --- collective runs ----------------------------------------------------------

    /// A salary-principle run (`bonus` false) or a bonus run of three
    /// persons in cents, one of them with a deduction; "Odbitak:" the net's
    /// account, another one or none.
    void runRow(bool bonus, Accounts accounts)
    {
        contractLists();
        const QString deduction = accounts == Accounts::Same ? u"237311"_s
            : accounts == Accounts::Other                    ? u"237312"_s
                                                             : QString();
        const QString list = bonus ? u"tabStimulacijaKonf"_s : u"tabPlateKonf"_s;
        const QString name = (bonus ? u"Jubilarna "_s : u"Honorari "_s) + QString::number(++runs);
        const QString code = testutil::AddRunConfiguration(
            **w, list, name,
            bonus ? std::vector<double>{10, 0, 0, 0, 0, 0, 0} : std::vector<double>{10, 14, 5.15, 0.75, 11, 5.15, 0.75},
            deduction, {taxOffice, mobile}, standard() ? QString() : u"0001"_s);
        const QString suffix = QString::number(runs % 10);
        if (bonus) {
            for (const auto& [first, jmbg, amount, withheld] :
                 {std::tuple{u"Ema"_s, u"050599071000"_s, 18000.55, 500.25},
                  std::tuple{u"Filip"_s, u"060699071000"_s, 12345.67, 0.0}}) {
                add(u"ZaposleniStal"_s, {{u"Ime"_s, first},
                                         {u"Prezime"_s, u"Peric"_s},
                                         {u"JMBG"_s, jmbg + suffix},
                                         {u"Tekuciracun"_s, u"160-0000000000"_s + suffix + u"00-11"_s},
                                         {u"SifraOpstine"_s, municipality}});
                testutil::AssignToBonusKind(
                    **w, code, codelists::OpenCodeList(**w, u"ZaposleniStal"_s).field(u"Record"_s).asInteger(), amount,
                    withheld);
            }
        } else {
            for (const auto& [first, jmbg, net, pensioner, withheld] :
                 {std::tuple{u"Ana"_s, u"010199071000"_s, 80000.55, false, 1000.25},
                  std::tuple{u"Bora"_s, u"020295071000"_s, 45678.90, true, 0.0},
                  std::tuple{u"Cica"_s, u"030399071000"_s, 500.40, false, 0.0}})
                add(u"ZaposleniAutori"_s, {{u"Ime"_s, first},
                                           {u"Prezime"_s, u"Peric"_s},
                                           {u"JMBG"_s, jmbg + suffix},
                                           {u"Tekuciracun"_s, u"160-0000000000"_s + suffix + u"00-11"_s},
                                           {u"SifraOpstine"_s, municipality},
                                           {u"strPlate_Sifra"_s, code},
                                           {u"curUgVrste_Iznos"_s, net},
                                           {u"blnPenzioner"_s, pensioner ? 1 : 0},
                                           {u"dblOdbitak"_s, withheld}});
        }
        const contracts::CollectiveKind kind =
            bonus ? contracts::CollectiveKind::Bonuses : contracts::CollectiveKind::SalaryPrinciple;
        QStringList shown;
        // A second workstation may act while the run's requests are being
        // written: on the calculation the run has just written, before the
        // run's lock or, waiting for it, after.
        std::optional<testutil::Meanwhile> inside;
        const bool waits = !meanwhileWaitsAt.isEmpty();
        if (meanwhile)
            disturbAt(
                inside, waits ? meanwhileWaitsAt : QByteArrayList{"from ugovorigl where record=", "for update"},
                [this] { return (*second)->budzet.scalar(u"select max(Record) from ugovorigl"_s).toLongLong(); },
                waits);
        const int refused = accounts == Accounts::Empty ? 1 : waits ? 0 : int(meanwhileRefusals.size());
        const qint64 record = testutil::RunInStatusWindow(**w, GetParam(), kind, code, admin, refused, &shown).first;
        const contracts::CalculationRef ref{record, bonus ? u"stimulacije"_s : u"plate"_s, code, {}, GetParam()};
        if (inside && waits) {
            EXPECT_TRUE(inside->ran()) << "the second workstation waited for the run's lock";
            EXPECT_EQ(shown, QStringList{}) << "the run is not disturbed by what waits for it";
            // What the second workstation is told once the run has committed.
            ui::ScriptedPrompter p;
            for (int i = 0; i < meanwhileRefusals.size(); ++i)
                p.expectMessage();
            inside.reset();
            for (const ui::Prompt& told : p.prompts)
                meanwhileSaid << told.text;
        } else if (inside) {
            EXPECT_TRUE(inside->ran()) << "the generator read its calculation under lock";
            inside.reset();
            meanwhileSaid << shown;
            // The clerk has the requests the run did not write generated.
            if (!meanwhileRefusals.isEmpty()) {
                EXPECT_EQ(requestRows(), 0) << "a refused generation writes nothing";
                ui::ScriptedPrompter p;
                EXPECT_TRUE(collective::GenerateMissingCollectiveRequests(**w, ref));
            }
        }
        const auto on = [](const QDate& d) { return [d] { return std::optional<QDate>(d); }; };
        if (accounts == Accounts::Empty) {
            EXPECT_EQ(shown, QStringList{u"Zahtevi nisu napravljeni:\r\nNije uneto konto: „"_s + name
                                         + u"” – „Konta” – „Odbitak:”.\r\nOperacija otkazana."_s});
            expectNothingWritten();
            return;
        }
        clerkEditsRequests();
        ui::ScriptedPrompter p;
        EXPECT_TRUE(contracts::PostContractCalculation(**w, ref, on(QDate(2024, 3, 12)))
                    && contracts::PostContractPayment(**w, ref, on(QDate(2024, 3, 15))));
        EXPECT_EQ(p.problems(), "");
        expectRequestsAddUp(cents(u"select sum(PorezDohodak + DoprinosPIO + ZdrPrimaoc + dblPlateNezapZap + Neto + "
                                  "dblPlatePIOPosl + dblPlateZdrPosl + dblPlateNezapPosl) from Kor1God2024.ugovoristavke "
                                  "where RecGla="_s
                                  + QString::number(ref.record)));
        expectClosed(2);
    }

    // --- scholarships -------------------------------------------------------------

    /// An account of the chart added through its list, as "Kontni plan"
    /// adds one.
    void chartAccount(const QString& account, const QString& name, bool commitment)
    {
        db::Dataset& k = ds(u"MyKonta"_s);
        if (k.locate(u"Konto"_s, account))
            return;
        k.insert();
        k.field(u"Konto"_s).setValue(account);
        k.field(u"Naziv"_s).setValue(name);
        k.field(u"TipKonta"_s).setValue(account.size() < 6 ? u"sinteticki"_s : u"analiticki"_s);
        if (account.size() == 6)
            k.field(u"SaPO"_s).setValue(commitment ? 1 : 0);
        k.post();
    }

    /// A default of the user (`vrsta`), as "Predodredjene vrednosti" saves it.
    void userDefaults(const QString& kind, const QStringList& values)
    {
        db::Dataset& d = ds(u"Def"_s);
        // The second workstation's user (generating()) has the same.
        for (const int user : {w->session.UserId, 2}) {
            d.append();
            d.field(u"recgla"_s).setValue(user);
            d.field(u"vrsta"_s).setValue(kind);
            for (qsizetype i = 0; i < values.size(); ++i)
                d.field(u"f"_s + QString::number(i + 1)).setValue(values[i]);
            d.post();
        }
    }

    /// The banks, the scholarship accounts, constants and defaults, and
    /// three holders of each kind at two banks, their March amounts in
    /// cents: once.
    void scholarshipLists()
    {
        if (!banks.isEmpty())
            return;
        contractLists();
        chartAccount(u"4727"_s, u"Naknade iz budzeta za obrazovanje"_s, false);
        chartAccount(u"472711"_s, u"Stipendije ucenicima"_s, true);
        chartAccount(u"472712"_s, u"Stipendije studentima"_s, true);
        userDefaults(u"Zaglavlje St"_s, {u"00001"_s, u"912"_s, u"Pera"_s, u"Mika"_s});
        userDefaults(u"Stavke St"_s, {u"00"_s, u"01"_s, u"00"_s, u"0001"_s, u"791111"_s});
        banks << add(u"banke"_s, {{u"Naziv"_s, u"Prva banka"_s}, {u"ZiroRacun"_s, u"160-0000000000001-11"_s}})
              << add(u"banke"_s, {{u"Naziv"_s, u"Druga banka"_s}, {u"ZiroRacun"_s, u"205-0000000000002-22"_s}});
        // Tax 10 % above 11 000 (pupils) or 9 000 (students) of the net,
        // normed costs 20 %.
        db::Dataset& k = ds(u"StipendijeKonst"_s);
        k.close();
        k.setFilter(u"Sifrarnik='Konstante' and Konstante='autor'"_s);
        k.open();
        k.edit();
        setFields(k, {{u"StipendijePD"_s, 10},
                      {u"StipendijeNT"_s, 20},
                      {u"StipendijeNIUc"_s, 11000},
                      {u"StipendijeNISt"_s, 9000},
                      {u"StipendijeNISp"_s, 0},
                      {u"Racun9"_s, taxOffice}});
        k.post();
        int n = 0;
        for (const QString& kind : {u"ucenik"_s, u"student"_s}) {
            contracts::SetScholarshipKind(**w, kind);
            for (const auto& [first, bank, march] :
                 {std::tuple{u"Ana"_s, 0, 15000.40}, std::tuple{u"Bora"_s, 0, 9000.0},
                  std::tuple{u"Cana"_s, 1, 12345.50}}) {
                const QString jmbg = u"01010037100"_s + QString::number(10 + ++n);
                add(u"Stipendisti"_s, {{u"Ime"_s, first},
                                       {u"Prezime"_s, u"Stipendic"_s},
                                       {u"JMBG"_s, jmbg},
                                       {u"SifraOpstine"_s, municipality},
                                       {u"SifraBanke"_s, banks[bank]},
                                       {u"Tekuciracun"_s, u"160-00000000000"_s + jmbg.right(2) + u"-11"_s},
                                       {u"m3"_s, march}});
            }
        }
    }

    /// March's scholarships of `kind` ("ucenik", "student"), calculated as
    /// the scholarship window's "Obracunaj" calculates them, their expense
    /// account in the constants that of the other kind, one of its own, or
    /// none.
    void scholarshipRow(const QString& kind, Accounts accounts)
    {
        scholarshipLists();
        const bool pupils = kind == u"ucenik"_s;
        db::Dataset& k = ds(u"StipendijeKonst"_s);
        k.edit();
        const QString other = pupils ? u"472712"_s : u"472711"_s, own = pupils ? u"472711"_s : u"472712"_s;
        k.field(pupils ? u"Konto2"_s : u"Konto1"_s).setValue(other);
        k.field(pupils ? u"Konto1"_s : u"Konto2"_s)
            .setValue(accounts == Accounts::Same ? other : accounts == Accounts::Other ? own : QString());
        k.field(u"Konto3"_s).setValue(u"472712"_s);
        k.post();
        contracts::SetScholarshipKind(**w, kind);
        db::Dataset& h = ds(u"StipendijeGla"_s);
        h.append();
        h.field(u"mesec"_s).setValue(3);
        h.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 3, 10), QTime()));
        h.post();
        const qint64 record = h.field(u"Record"_s).asInteger();
        ui::ScriptedPrompter p;
        EXPECT_EQ(payroll::ScholarshipCalculationRefusal(**w, record), QString());
        if (accounts == Accounts::Empty) {
            p.expectMessage();
            EXPECT_FALSE(compensations::CheckScholarshipConstants(**w));
            EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.front().text,
                      u"Nije popunjeno polje \"Konto rashoda ("_s + (pupils ? u"učenici"_s : u"studenti"_s)
                          + u")\" u \"Primanja fizickih lica\" → \"Stipendije\" → \"Stipendije\" → \"Konstante "
                            "potrebne za obracun stipendija\".\r\nOperacija otkazana."_s);
            expectNothingWritten();
            return;
        }
        EXPECT_TRUE(compensations::CheckScholarshipConstants(**w));
        const QString calculated = refusalOf([&] { payroll::CalculateScholarshipMonth(**w, record); });
        EXPECT_EQ(calculated, QString());
        EXPECT_EQ(refusalOf([&] {
                      EXPECT_TRUE(generating(u"ugovorigl"_s, record,
                                             [&] { return payroll::GenerateScholarshipRequests(**w, record); }));
                      clerkEditsRequests();
                      payroll::PostScholarshipCalculation(**w, record, QDate(2024, 3, 20));
                      payroll::PostScholarshipPayments(**w, record, QDate(2024, 3, 25));
                  }),
                  QString());
        EXPECT_EQ(p.problems(), "");
        expectRequestsAddUp(cents(u"select sum(Neto + PorezDohodak) from Kor1God2024.ugovoristavke where RecGla="_s
                                  + QString::number(record)));
        expectClosed(2);
    }

    // --- commuting ----------------------------------------------------------------

    /// April's compensation constants (tax 20 % above 2 000,00 of commuting,
    /// paid to the tax office; the trips' request accounts, the price of a
    /// kilometre and the hours of a per diem), the commuting defaults and two
    /// employees: once.
    void commutingLists()
    {
        if (!employees.isEmpty())
            return;
        db::Dataset& k = codelists::CompensationConstants(**w);
        k.close();
        k.setFilter(codelists::MonthFilter(4));
        k.open();
        k.append();
        k.field(u"mesec"_s).setValue(4);
        k.field(u"StipendijePD"_s).setValue(20);
        k.field(u"StipendijeNIUc"_s).setValue(2000);
        k.field(u"Racun1"_s).setValue(taxOffice);
        k.field(u"Konto2"_s).setValue(u"422111"_s);
        k.field(u"Konto5"_s).setValue(u"422199"_s);
        k.field(u"CenaKilometar"_s).setValue(30.25);
        // The hours of a trip's last day that earn half a per diem or a whole one.
        k.field(u"Konto3"_s).setValue(u"d<8"_s);
        k.field(u"konto7"_s).setValue(u"8<=d<12"_s);
        k.field(u"konto8"_s).setValue(u"d>=12"_s);
        k.post();
        for (const auto& [first, jmbg] :
             {std::pair{u"Marko"_s, u"0101985710012"_s}, std::pair{u"Jovana"_s, u"0202987715016"_s}})
            employees << add(u"ZaposleniStal"_s, {{u"Ime"_s, first},
                                                  {u"Prezime"_s, u"Markovic"_s},
                                                  {u"JMBG"_s, jmbg},
                                                  {u"Tekuciracun"_s, u"160-0000000000"_s + jmbg.right(3) + u"-11"_s},
                                                  {u"Partija"_s, u"P-"_s + jmbg.right(3)},
                                                  {u"SifraOpstine"_s, municipality}});
        userDefaults(u"Zaglavlje JP"_s, {u"12345"_s, u"130"_s, u"Pera"_s, u"Mika"_s});
        userDefaults(u"Stavke JP"_s, {employees[0], u"RSD"_s, u"791111"_s, u"00"_s, u"01"_s, u"00"_s, u"0001"_s});
    }

    /// April's commuting of two employees in cents, its expense account
    /// "Konto 4 (javni prevoz)" that of the month's per diems, its own, or
    /// none.
    void commutingRow(Accounts accounts)
    {
        commutingLists();
        w->session.CompensationKind = u"prevoz"_s;
        db::Dataset& k = *compensations::MonthConstants(**w, 4);
        k.edit();
        k.field(u"Konto1"_s).setValue(accounts == Accounts::Same ? u"422111"_s
                                      : accounts == Accounts::Other ? u"415112"_s
                                                                    : QString());
        k.post();
        db::Dataset& h = ds(u"NaknadeGla"_s);
        h.close();
        h.setFilter(u"Vrsta='prevoz'"_s);
        h.open();
        h.append();
        h.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 4, 5), QTime(0, 0)));
        h.field(u"mesec"_s).setValue(4);
        h.post();
        const qint64 record = h.field(u"Record"_s).asInteger();
        db::Dataset& l = ds(u"NaknadeStavke"_s);
        ui::ScriptedPrompter p;
        // Tickets of 2 800,55 and 2 300,40 (the calculation takes them in
        // whole dinars: 801 and 300 taxable), each line accepted once the
        // window's "Prihvati" finds the month's settings.
        for (const auto& [employee, amount] : {std::pair{employees[0], 2800.55}, std::pair{employees[1], 2300.40}}) {
            l.append();
            l.field(u"SifraZaposlenog"_s).setValue(employee);
            l.field(u"Brojugovora"_s).setValue(u"1"_s);
            l.field(u"Iznos"_s).setValue(amount);
            const QString refusal = compensations::CompensationSettingsRefusal(**w, u"prevoz"_s);
            if (accounts == Accounts::Empty) {
                EXPECT_EQ(refusal, u"U \"Naknade troškova\" → \"Naknada troskova prevoza u javnom saobracaju\" → "
                                   "\"Prevoz u javnom saobracaju\" → \"Konstante potrebne za naknade troskova\" (za "
                                   "mesec obračuna):\r\n- nije popunjeno polje \"Konto '4' (zaht javni prevoz)\".\r\n"
                                   "Operacija otkazana."_s);
                l.cancel();
                expectNothingWritten();
                return;
            }
            EXPECT_EQ(refusal, QString());
            l.post();
        }
        const auto today = [](const compensations::JournalQuestion&) {
            return std::optional(compensations::JournalChoice{QDate(2024, 4, 10)});
        };
        EXPECT_TRUE(generating(u"naknadegla"_s, record,
                               [&] { return compensations::GenerateCommutingRequests(**w, record); }));
        clerkEditsRequests();
        EXPECT_TRUE(compensations::PostCommutingCalculation(**w, record, GetParam(), today)
                    && compensations::PostCommutingPayment(**w, record, GetParam(), today));
        EXPECT_EQ(p.problems(), "");
        expectRequestsAddUp(cents(u"select sum(Neto + PorezDohodak) from Kor1God2024.naknadestavke where RecGla="_s
                                  + QString::number(record) + u" and vrstaNaknade='prevoz'"_s));
        expectClosed(2);
    }

    // --- trips and private cars -------------------------------------------------

    /// Category `code` of the year's list with its expense account and
    /// non-taxable amount, as "Popis kategorija naknada troskova" saves it.
    void category(const QString& code, const QString& account, double free = 0)
    {
        db::Dataset& d = ds(u"NaknadeKategorije"_s);
        if (!d.locate(u"Sifra"_s, code)) {
            ADD_FAILURE() << "no category " << code.toStdString();
            return;
        }
        d.edit();
        d.field(u"konto1"_s).setValue(account);
        d.field(u"M1"_s).setValue(free);
        d.post();
    }

    /// What foreign per diems need besides: the month's banks of the net, of
    /// the exchange difference and of the commission with their references,
    /// the commission's amount and account, the per diems' request account;
    /// a country and its currency: once.
    void foreignPerDiemLists()
    {
        if (!country.isEmpty())
            return;
        currency = add(u"MyValute"_s, {{u"Naziv"_s, u"Evro"_s}, {u"SrkNaziv"_s, u"EUR"_s}});
        country = add(u"Drzave"_s, {{u"Naziv"_s, u"Nemacka"_s}, {u"konto1"_s, currency}});
        const QString bank =
            add(u"banke"_s, {{u"Naziv"_s, u"Devizna banka"_s}, {u"ZiroRacun"_s, u"160-0000000000077-11"_s}});
        db::Dataset& k = *compensations::MonthConstants(**w, 4);
        k.edit();
        setFields(k, {{u"Racun5"_s, bank},
                      {u"Racun6"_s, bank},
                      {u"Racun8"_s, bank},
                      {u"strRacunKR"_s, bank},
                      {u"Racun2"_s, u"97-11"_s},
                      {u"Racun3"_s, u"97-22"_s},
                      {u"Racun4"_s, u"97-33"_s},
                      {u"strPozivBrojKR"_s, u"97-44"_s},
                      {u"strKontoKR"_s, u"421111"_s},
                      {u"curKRDod"_s, 150.25},
                      {u"Konto6"_s, u"422211"_s}});
        k.post();
    }

    static compensations::JournalChooser newJournal(const QDate& day)
    {
        return [day](const compensations::JournalQuestion&) {
            return std::optional(compensations::JournalChoice{day});
        };
    }

    /// A business trip ("put"), a private car's use ("automobil") or a trip
    /// abroad ("devizne") of an employee: its advance requested and paid,
    /// then its costs (above the advance, in cents) closed, requested and
    /// paid. The per diem's (or the car's) expense account in the
    /// categories: that of the constants' requests, another one, or none.
    void advanceRow(const QString& kind, Accounts accounts)
    {
        commutingLists();
        const bool trip = kind == u"put"_s, abroad = kind == u"devizne"_s;
        // The category the advance is given on, its account in the
        // constants' requests, and another account of the same trip.
        const QString advanced = trip ? u"02NK"_s : abroad ? u"06NK"_s : u"05NK"_s;
        const QString own = trip ? u"422111"_s : abroad ? u"422211"_s : u"422199"_s;
        const double free = trip ? 3000 : abroad ? 40 : 2000;
        category(advanced,
                 accounts == Accounts::Same    ? own
                 : accounts == Accounts::Other ? (abroad ? u"422221"_s : u"422121"_s)
                                               : QString(),
                 free);
        category(u"03NK"_s, u"422131"_s);
        category(u"04NK"_s, u"422121"_s);
        category(u"07NK"_s, u"422231"_s);
        category(u"08NK"_s, u"422221"_s);
        if (abroad)
            foreignPerDiemLists();
        w->session.CompensationKind = kind;
        compensations::MonthConstants(**w, 4);
        ui::ScriptedPrompter p;
        if (accounts == Accounts::Empty) {
            p.expectMessage();
            EXPECT_FALSE(compensations::CheckCompensationConstants(**w, kind));
            const QString shown = p.prompts.empty() ? QString() : p.prompts.front().text;
            EXPECT_TRUE(shown.startsWith(u"U \"Naknade troškova\" → "_s)) << shown.toStdString();
            EXPECT_TRUE(shown.contains(u"\"Popis kategorija naknada troskova\":\r\n- šifra "_s + advanced
                                       + u": nije popunjen \"Konto\".\r\n"_s))
                << shown.toStdString();
            expectNothingWritten();
            // The document is entered with the account, which is emptied
            // again before each command below that books it.
            category(advanced, own, free);
        }
        EXPECT_TRUE(compensations::CheckCompensationConstants(**w, kind)) << p.problems();
        // A command that requests or books the category's account: with the
        // account emptied (an empty row) it is refused, naming the category
        // as the check does, and writes nothing; then it runs.
        const auto booking = [&](const char* what, bool said, const std::function<bool()>& command) {
            if (accounts == Accounts::Empty) {
                SCOPED_TRACE(what);
                category(advanced, QString(), free);
                const qint64 before = writtenRows();
                QString shown;
                bool done = true;
                // The closing's refusal comes as its exception, the others'
                // as their message.
                if (said)
                    p.expectMessage();
                try {
                    done = command();
                } catch (const compensations::ClosingRefused& closing) {
                    done = false;
                    shown = closing.text;
                }
                if (shown.isEmpty())
                    shown = p.prompts.empty() ? QString() : p.prompts.back().text;
                EXPECT_FALSE(done);
                EXPECT_TRUE(shown.startsWith(u"U \"Naknade troškova\" → "_s)) << shown.toStdString();
                EXPECT_TRUE(shown.endsWith(u"\"Popis kategorija naknada troskova\":\r\n- šifra "_s + advanced
                                           + u": nije popunjen \"Konto\".\r\nOperacija otkazana."_s))
                    << shown.toStdString();
                EXPECT_EQ(writtenRows(), before) << "nothing written";
                category(advanced, own, free);
            }
            return command();
        };
        // The document and its advance.
        db::Dataset& zap = ds(u"Zap"_s);
        zap.close();
        zap.open();
        EXPECT_TRUE(zap.locate(u"Sifra"_s, employees[0]));
        db::Dataset& d = ds(u"NaknTr"_s);
        d.close();
        d.setFilter(u"vrstaNaknade="_s + db::sql::text(kind));
        d.open();
        d.append();
        setFields(d, {{u"SifraZaposlenog"_s, employees[0]},
                      {u"Brojugovora"_s, u"PN-1"_s},
                      {u"IK"_s, u"00001"_s},
                      {u"FK"_s, u"130"_s},
                      {u"IzF"_s, u"01"_s},
                      {u"PIF"_s, u"00"_s},
                      {u"PEK"_s, u"00"_s},
                      {u"KontoPlac"_s, u"121112"_s},
                      {u"strPlacanje_Sifra"_s, u"240"_s},
                      {u"Overava"_s, u"001"_s},
                      {u"Odobrava"_s, u"002"_s},
                      {u"DatumIsplate"_s, QDate(2024, 4, 2)}});
        if (abroad) {
            d.field(u"SifraDrzave"_s).setValue(country);
            d.field(u"SifraValute"_s).setValue(currency);
        }
        d.post();
        const qint64 document = d.field(u"Record"_s).asInteger();
        db::Dataset& advance = ds(u"NaknVrednosti"_s);
        advance.append();
        advance.field(u"SifraNaknade"_s).setValue(advanced);
        // Abroad 40,55 euros at a middle rate of 117,2534 and a selling one
        // of 117,6012.
        advance.field(u"Akont"_s).setValue(abroad ? 40.55 : 4000.50);
        if (abroad) {
            advance.field(u"Kurs1Akont"_s).setValue(117.2534);
            advance.field(u"Kurs2Akont"_s).setValue(117.6012);
        }
        advance.post();
        EXPECT_TRUE(booking("the advance's requests", true,
                            [&] {
                                return generating(u"naknadestavke"_s, document, [&] {
                                    return compensations::GenerateDocumentRequests(**w, document);
                                });
                            }))
            << p.problems();
        clerkEditsRequests();
        EXPECT_TRUE(booking("the advance's payment", true, [&] {
            return compensations::PostAdvanceItemPayment(**w, document, kind, GetParam(),
                                                         newJournal(QDate(2024, 4, 2)));
        })) << p.problems();
        // The costs at the closing: a trip of 36 hours from the 10th (two per
        // diems of 4 000,55, lodging 5 000,50, a ticket 1 234,56), or 200 km.
        db::Dataset& closing = ds(u"NaknTrZatv"_s);
        closing.close();
        closing.open();
        EXPECT_TRUE(closing.locate(u"Record"_s, document));
        db::Dataset& items = ds(u"NaknVrednostiZatv"_s);
        items.close();
        items.open();
        compensations::MonthConstants(**w, 4);
        const QDateTime departure(QDate(2024, 4, 10), QTime(7, 0));
        struct Cost {
            QString category;
            double amount, units;
        };
        const std::vector<Cost> costs = trip     ? std::vector<Cost>{{u"02NK"_s, 4000.55, 0}, {u"03NK"_s, 5000.50, 1},
                                                                     {u"04NK"_s, 1234.56, 1}}
                                        : abroad ? std::vector<Cost>{{u"06NK"_s, 50.55, 0}, {u"08NK"_s, 120.40, 1}}
                                                 : std::vector<Cost>{{u"05NK"_s, 30.25, 200}};
        for (const Cost& c : costs) {
            if (items.locate(u"SifraNaknade"_s, c.category)) {
                items.edit();
            } else {
                items.append();
                items.field(u"SifraNaknade"_s).setValue(c.category);
            }
            items.field(u"Iznos"_s).setValue(c.amount);
            if (abroad) {
                items.field(u"Kurs1Zatv"_s).setValue(117.3012);
                items.field(u"Kurs2Zatv"_s).setValue(117.7103);
            }
            if (c.category == u"02NK"_s || c.category == u"06NK"_s) {
                items.field(u"DatumOdl"_s).setValue(departure);
                items.field(u"DatumDol"_s).setValue(departure.addSecs(36 * 3600));
            } else {
                items.field(u"KolicinaIznos"_s).setValue(c.units);
            }
            items.post();
        }
        // A second workstation may act while the closing is inside its unit,
        // just before it dates the item (which locks its row).
        std::optional<testutil::Meanwhile> closingInside;
        if (closingMeanwhile) {
            meanwhile = std::exchange(closingMeanwhile, {});
            const bool waits = !meanwhileWaitsAt.isEmpty();
            disturbAt(closingInside,
                      waits ? meanwhileWaitsAt
                            : QByteArrayList{"update naknadestavke set DatumObracuna=",
                                             (u"where Record="_s + QString::number(document)).toUtf8()},
                      [document] { return document; }, waits);
        }
        try {
            EXPECT_TRUE(booking("the closing", false, [&] {
                return compensations::CloseAdvanceItem(**w, document, kind, GetParam(), newJournal(QDate(2024, 4, 20)),
                                                       QDate(2024, 4, 20));
            })) << p.problems();
            if (closingInside) {
                EXPECT_TRUE(closingInside->ran()) << "the closing calculated its item in its unit";
                // What a second workstation that waited for the closing is
                // told once it has committed.
                ui::ScriptedPrompter told;
                if (!meanwhileWaitsAt.isEmpty())
                    for (int i = 0; i < meanwhileRefusals.size(); ++i)
                        told.expectMessage();
                closingInside.reset();
                for (const ui::Prompt& shown : told.prompts)
                    meanwhileSaid << shown.text;
            }
            clerkEditsRequests();
            EXPECT_TRUE(booking("the closing's payment", true, [&] {
                // Paid in the active year, or (next-year mode) posted into
                // the year chosen.
                const compensations::JournalChoice paid{
                    closingPaidIn ? QDate(closingPaidIn, 1, 20) : QDate(2024, 4, 20), std::nullopt, {}, closingPaidIn};
                return compensations::PostClosingPayment(
                    **w, document, kind, GetParam(),
                    [paid](const compensations::JournalQuestion&) { return std::optional(paid); });
            })) << p.problems();
        } catch (const compensations::ClosingRefused& refused) {
            ADD_FAILURE() << refused.text.toStdString();
        }
        EXPECT_EQ(p.problems(), "");
        // What the trip cost: its net and its tax; abroad also the exchange
        // differences of the advance and of the closing and the bank's
        // commission, as its journals book them on the expense accounts. A
        // trip in the country books its whole cost so; a private car's
        // closing posts its tax alone.
        QStringList expenses;
        for (const QString& year : booksYears())
            expenses << u"select Dug - Potrazivanje a from "_s + year + u".finstavke where SifraKonta like '4%'"_s;
        const QString booked = u"select sum(a) from ("_s + expenses.join(u" union all "_s) + u") x"_s;
        const QString cost = u"select Neto + PorezDohodak from Kor1God2024.naknadestavke where Record="_s
                             + QString::number(document);
        expectRequestsAddUp(cents(abroad ? booked : cost));
        if (trip) {
            EXPECT_EQ(cents(cost), cents(booked));
        }
        expectClosed(3);
    }

    // --- foreign pay --------------------------------------------------------------

    /// A row of list `list` found by its code and changed as its window
    /// changes it ("Izmeni", then "Prihvati").
    void changeListRow(const QString& list, const QString& code, const Values& values)
    {
        db::Dataset& d = codelists::OpenCodeList(**w, list);
        if (!d.locate(u"Sifra"_s, code)) {
            ADD_FAILURE() << "no " << code.toStdString() << " in " << list.toStdString();
            return;
        }
        d.edit();
        for (const auto& [field, value] : values)
            d.field(field).setValue(value);
        d.post();
    }

    /// The general constants of foreign pay, the accounts of the tax and
    /// contribution payees the year starts with, the net's bank, the
    /// signers, a country of mission with its costs and an employee paid
    /// there: once.
    void foreignPayLists()
    {
        if (!posted.isEmpty())
            return;
        payroll::CreateForeignPayListDatasets(**w);
        payroll::CreateForeignPayDatasets(**w, GetParam());
        for (const QString& payee : {u"0011JS"_s, u"0087JS"_s, u"0088JS"_s, u"0089JS"_s, u"0090JS"_s, u"0091JS"_s,
                                     u"0092JS"_s})
            changeListRow(u"MyPrimaoci"_s, payee, {{u"ZiroRacun"_s, u"840-7111"_s + payee.mid(2, 2) + u"843-22"_s}});
        const QString bank =
            add(u"banke"_s, {{u"Naziv"_s, u"Narodna banka"_s}, {u"ZiroRacun"_s, u"908-0000000000001-11"_s}});
        signers << add(u"OvlLica"_s, {{u"Naziv"_s, u"Pera Peric"_s}})
                << add(u"OvlLica"_s, {{u"Naziv"_s, u"Mika Mikic"_s}});
        db::Dataset& k = ds(u"tabPlate_KonstOpste"_s);
        k.close();
        k.setFilter(u"strVrsta='DevZarKonst'"_s);
        k.open();
        if (k.isEmpty())
            k.append();
        else
            k.edit();
        setFields(k, {{u"dblBrutoCenaRada"_s, 3203.38},
                      {u"dblNeoporeziviIznos"_s, 6554},
                      {u"dblMRProcenat"_s, 0.4},
                      {u"dblProvizija"_s, 0.4},
                      {u"strKonto1"_s, u"131211"_s},
                      {u"strNBS_Sifra"_s, bank},
                      {u"strNBC_PozivNaBroj"_s, u"97-123"_s}});
        k.post();
        const QString mission = add(u"Drzave"_s, {{u"Naziv"_s, u"Austrija"_s}, {u"dblDrzavaTroskovi"_s, 40.55}});
        posted = add(u"ZaposleniStal"_s, {{u"Ime"_s, u"Ivan"_s},
                                          {u"Prezime"_s, u"Ivanovic"_s},
                                          {u"JMBG"_s, u"0303980710021"_s},
                                          {u"SifraOpstine"_s, municipality},
                                          {u"Tekuciracun"_s, u"160-0000000000021-11"_s},
                                          {u"strSifra_Drzave"_s, mission},
                                          {u"dblKoef"_s, 8.25},
                                          {u"dblKoefDin"_s, 10.5},
                                          {u"dblKoefDev2"_s, 100.33},
                                          {u"dblKurs"_s, 117.2534}});
    }

    /// June's foreign pay of one employee, the net's cost kind owed on the
    /// income tax's liability (231211), on one of its own that sorts after
    /// the contributions' (237111), or on none.
    void foreignPayRow(Accounts accounts)
    {
        foreignPayLists();
        changeListRow(u"tabDevZar_VrsteTr"_s, payroll::kForeignPaySalaryKind,
                      {{u"konto1"_s, accounts == Accounts::Same    ? u"231211"_s
                                     : accounts == Accounts::Other ? u"237111"_s
                                                                   : QString()},
                       {u"konto2"_s, u"411115"_s}});
        db::Dataset& h = ds(u"tabDevZarZagl"_s);
        h.append();
        setFields(h, {{u"strParam"_s, u"12"_s},
                      {u"datDatum"_s, QDate(2024, 6, 30)},
                      {u"datDatumIsplate"_s, QDate(2024, 7, 15)},
                      {u"intMesec"_s, 5},
                      {u"strIK"_s, u"00001"_s},
                      {u"strFK"_s, u"130"_s},
                      {u"strOveravaSifra"_s, signers[0]},
                      {u"strOdobravaSifra"_s, signers[1]}});
        h.post();
        const qint64 record = h.field(u"Record"_s).asInteger();
        db::Dataset& l = ds(u"tabDevZarStavke"_s);
        l.append();
        setFields(l, {{u"strZap_Sifra"_s, posted},
                      {u"strIzF"_s, u"01"_s},
                      {u"strPIF"_s, u"00"_s},
                      {u"strSP"_s, u"0001"_s},
                      {u"strSifraPlacanja"_s, u"240"_s},
                      {u"strKonto7"_s, u"791111"_s},
                      {u"strFK"_s, u"130"_s}});
        // The program budget's line: its program and its activity (not a project too).
        if (!standard())
            setFields(l, {{u"strProgram_Sifra"_s, u"0601"_s}, {u"strPASifra"_s, u"0001"_s}, {u"strSP"_s, QString()}});
        l.post();
        ui::ScriptedPrompter p;
        if (accounts == Accounts::Empty) {
            p.expectMessage();
            EXPECT_EQ(payroll::GenerateForeignPayRequests(**w, record, GetParam()), -1);
            EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.front().text,
                      u"Zahtevi nisu napravljeni:\r\nNije uneto konto: „Popis vrsta troskova” – „Devizne zarade” – "
                      "„Konto klase 2:”.\r\nOperacija otkazana."_s);
            expectNothingWritten();
            // Nor is the calculation posted with a line without its account.
            EXPECT_EQ(refusalOf([&] { payroll::PostForeignPayCalculation((*w)->budzet, record, QDate(2024, 6, 30)); }),
                      u"Stavka naloga za knjiženje nema konto: „Popis vrsta troskova” – „Devizne zarade” – „Konto klase "
                      "2:”.\r\nOperacija otkazana."_s);
            expectNothingWritten();
            return;
        }
        EXPECT_TRUE(generating(u"devzar_zagl"_s, record,
                               [&] { return payroll::GenerateForeignPayRequests(**w, record, GetParam()) == 1; }));
        clerkEditsRequests();
        EXPECT_GT(payroll::PostForeignPayCalculation((*w)->budzet, record, QDate(2024, 6, 30)), 0);
        EXPECT_GT(payroll::PostForeignPayPayment((*w)->budzet, record, QDate(2024, 7, 15)), 0);
        EXPECT_EQ(p.problems(), "");
        // The net's order and the commission its request adds, paid by the
        // Treasury and booked by the payment on the net's expense.
        expectRequestsAddUp(cents(u"select sum(curIznos) + 0.40 from Kor1God2024.devzar_izv_virmani where RecGla="_s
                                  + QString::number(record) + u" and blnPorIDopr=0"_s));
        unrequestedParts = cents(u"select sum(curIznos) from Kor1God2024.devzar_izv_virmani where RecGla="_s
                                 + QString::number(record) + u" and blnPorIDopr=1"_s);
        EXPECT_EQ(cents(u"select sum(Dug) from Kor1God2024.finstavke where VrstaDod='devzarPl' and "
                        "SifraKonta='411115'"_s),
                  cents(u"select sum(Iznos) from Kor1God2024.priloggla"_s))
            << "the payment books what the requests paid";
        expectClosed(2);
    }

    // --- invoices ---------------------------------------------------------------

    /// An option of the options window, as "Prihvati" saves it.
    void option(const QString& name, int value)
    {
        db::Dataset& o = *(*w)->MyOpcije;
        if (!o.active())
            o.open();
        o.edit();
        o.field(name).setValue(value);
        o.post();
    }

    /// The supplier and the invoice datasets: once.
    void invoiceLists()
    {
        if (!supplier.isEmpty())
            return;
        invoices::CreateInvoiceDatasets(**w);
        supplier = add(u"MyImeFirme"_s, {{u"Naziv"_s, u"Papirnica d.o.o."_s},
                                         {u"PIB"_s, u"101234567"_s},
                                         {u"ZiroRacun"_s, u"160-0000000012345-67"_s}});
        option(u"knjObrSifre"_s, 0);
        option(u"UlRacNY"_s, 0);
    }

    /// The next year, made as this one, and a workstation in it with this
    /// year's code lists copied over (the supplier keeps its code) and the
    /// code lists', requests' and invoices' datasets: once.
    podacitest::Workstation& nextYear()
    {
        if (next)
            return *next;
        dbs.create(kNextYear, u"godina.sql"_s);
        makeYear(kNextYear);
        podacitest::Workstation& s = login(3, u"mara"_s, u"Mara Maric"_s);
        s.session.ActiveYear = 2025;
        s.session.RequestPrefix = u"7"_s;
        s.now = QDateTime(QDate(2025, 1, 10), QTime(9, 0));
        EXPECT_TRUE(s->ConnectFirmYear(u"gost"_s, settings->serverName(), kNextYear));
        requests::SetBudgetEdition(*s, GetParam());
        codelists::CreateCodeListDatasets(*s, GetParam());
        {
            // "Prenos šifarnika" from this year: the supplier keeps its code.
            ui::ScriptedPrompter p;
            p.expectMessage(ui::Button::Yes);
            p.expectMessage();
            s.session.IsAdministrator = true;
            EXPECT_TRUE(s->ConnectServer(u"root"_s, settings->serverName()));
            EXPECT_TRUE(admin::CopyCodeLists(*s).copyFrom(1, 2024))
                << (p.prompts.empty() ? std::string() : p.prompts.back().text.toStdString());
            EXPECT_EQ(p.problems(), "");
        }
        requests::CreateRequestDatasets(*s, edition::Policy(GetParam()));
        invoices::CreateInvoiceDatasets(*s);
        next = &s;
        return s;
    }

    /// An incoming document of the supplier (`dataset` UlPredracun or
    /// UlRacun) of kind `kind` for purpose "Usluge" (002N); its key.
    qint64 invoiceDocument(const QString& dataset, const QString& kind, double total)
    {
        db::Dataset& d = ds(dataset);
        d.append();
        setFields(d, {{u"vrsta"_s, kind},
                      {u"Namena"_s, u"002N"_s},
                      {u"SifraPartnera"_s, supplier},
                      {u"RacunDob"_s, u"160-0000000012345-67"_s},
                      {u"VezBroj"_s, u"F-77"_s},
                      {u"BrojDok"_s, u"77/2024"_s},
                      {u"Opis"_s, u"Odrzavanje"_s},
                      {u"DatumDPO"_s, QDate(2024, 3, 5)},
                      {u"IznosSaPDV"_s, total}});
        d.post();
        return d.field(u"Record"_s).asInteger();
    }

    /// A payment of the current document of `dataset` (PlacanjaAvans or
    /// PlacanjaRacun) of `amount`, its codes typed, paid from the source's
    /// revenue account; its key.
    /// The invoice's payments open on a second workstation, standing on
    /// `payment` of `invoice`.
    db::Dataset& paymentOnSecondStation(qint64 invoice, qint64 payment)
    {
        second = &station(2, u"bora"_s, u"Bora Boric"_s);
        invoices::CreateInvoiceDatasets(**second);
        db::Dataset& docs = *(*second)->dataset(u"UlRacun"_s);
        docs.open();
        EXPECT_TRUE(docs.locate(u"Record"_s, invoice));
        db::Dataset& payments = *(*second)->dataset(u"PlacanjaRacun"_s);
        payments.close();
        payments.open();
        EXPECT_TRUE(payments.locate(u"Record"_s, payment));
        return payments;
    }

    qint64 invoicePayment(const QString& dataset, double amount)
    {
        db::Dataset& pay = ds(dataset);
        pay.append();
        setFields(pay, {{u"Datum"_s, QDate(2024, 3, 15)},
                        {u"IznosSaPDV"_s, amount},
                        {u"IK"_s, u"00001"_s},
                        {u"FK"_s, u"130"_s},
                        {u"EK"_s, u"423191"_s},
                        {u"PEK"_s, u"00"_s},
                        {u"IzF"_s, u"01"_s},
                        {u"PIF"_s, u"00"_s},
                        {u"strPASifra"_s, standard() ? QString() : u"0001"_s},
                        {u"strPlac_Sifra"_s, u"221"_s},
                        {u"KontoZatv"_s, u"791111"_s},
                        {u"Priprema"_s, u"Ana"_s}});
        pay.post();
        return pay.field(u"Record"_s).asInteger();
    }

    /// The invoice form on `document` of `kind` ("avans", "racun") and its
    /// payment `payment` (0: none).
    invoices::InvoiceContext invoiceForm(const QString& kind, qint64 document, qint64 payment = 0)
    {
        const bool advance = kind == u"avans"_s;
        db::Dataset& docs = ds(advance ? u"UlPredracun"_s : u"UlRacun"_s);
        docs.refresh();
        EXPECT_TRUE(docs.locate(u"Record"_s, document));
        db::Dataset& pays = ds(advance ? u"PlacanjaAvans"_s : u"PlacanjaRacun"_s);
        pays.refresh();
        if (payment != 0) {
            EXPECT_TRUE(pays.locate(u"Record"_s, payment));
        }
        return {**w, nullptr, kind};
    }

    /// An advance invoice of 1 200,55 paid, then its final invoice of
    /// 3 000,75 taking it and paying the rest: each payment requested and
    /// posted, each document posted, in the basic or the `extended` scheme of
    /// advances. The purpose's advance and deferral accounts: those a new year
    /// gives every purpose, others of its own, or no advance account.
    void invoiceRow(bool extended, Accounts accounts)
    {
        invoiceLists();
        option(u"AvansiNovi"_s, extended ? 1 : 0);
        changeListRow(u"Namene"_s, u"002N"_s,
                      {{u"konto1"_s, accounts == Accounts::Same    ? u"123211"_s
                                     : accounts == Accounts::Other ? u"123221"_s
                                                                   : QString()},
                       {u"Konto2"_s, u"291211"_s}});
        const auto request = [&](qint64 payment) {
            EXPECT_TRUE(invoices::WritePaymentRequest(**w, payment, {QDate(2024, 3, 15), true, {}, {}, {}, {}},
                                                      {}, false, false)
                            .has_value());
            clerkEditsRequests();
        };
        ui::ScriptedPrompter p;
        const qint64 advance = invoiceDocument(u"UlPredracun"_s, u"Racuni za date avanse"_s, 1200.55);
        const qint64 advancePaid = invoicePayment(u"PlacanjaAvans"_s, 1200.55);
        request(advancePaid);
        // "Brisanje zahteva" takes the request and its commitment off again;
        // the payment is requested anew.
        invoices::RemovePaymentRequest(**w, advancePaid);
        request(advancePaid);
        // The basic scheme posts the advance invoice ("Knjiženje avansa", its
        // journal chosen); the extended one has no such page: the advance is
        // posted with its payment.
        if (accounts == Accounts::Empty) {
            p.expectModal(QDialog::Accepted);
            p.expectMessage();
            if (extended)
                invoices::PostPaymentRequests(invoiceForm(u"avans"_s, advance, advancePaid));
            else
                invoices::PostDocument(invoiceForm(u"avans"_s, advance));
            EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.back().text,
                      u"Stavka naloga za knjiženje nema konto: proverite konta plaćanja, namene i vrste avansa.\r\n"
                      "Operacija otkazana."_s);
            EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
            EXPECT_EQ(p.problems(), "");
            return;
        }
        if (!extended) {
            p.expectModal(QDialog::Accepted);
            invoices::PostDocument(invoiceForm(u"avans"_s, advance));
        }
        // "Knjizenje zahteva" of its payment; paid, the advance is taken by
        // its final invoice, whose rest is paid.
        p.expectModal(QDialog::Accepted);
        invoices::PostPaymentRequests(invoiceForm(u"avans"_s, advance, advancePaid));
        const qint64 invoice =
            invoiceDocument(u"UlRacun"_s, u"Konacni racun po racunu datih avansa"_s, 3000.75);
        EXPECT_EQ(invoices::ConsumeAdvance(**w, invoice, advance), invoices::Consumption::Done);
        invoiceForm(u"racun"_s, invoice);
        const qint64 restPaid = invoicePayment(u"PlacanjaRacun"_s, 1800.20);
        request(restPaid);
        // "Knjiženje racuna": its classification (the program-budget
        // edition's), then its journal.
        if (!standard())
            p.expectModal(QDialog::Accepted);
        p.expectModal(QDialog::Accepted);
        invoices::PostDocument(invoiceForm(u"racun"_s, invoice, restPaid));
        p.expectModal(QDialog::Accepted);
        invoices::PostPaymentRequests(invoiceForm(u"racun"_s, invoice, restPaid));
        EXPECT_EQ(p.problems(), "");
        expectRequestsAddUp(cents(u"select IznosSaPDV from Kor1God2024.ulracuni where Record="_s
                                  + QString::number(invoice)));
        expectClosed(-1);
    }

    /// Row `calculation` with its accounts set as `accounts` says: from its
    /// code lists to its payment, each with its own checks.
    void calculationRow(Calculation calculation, Accounts accounts)
    {
        switch (calculation) {
        case Calculation::AuthorFee:
            contractRow(u"autor"_s, false, accounts);
            break;
        case Calculation::AuthorFeeWindow:
            contractRow(u"autor"_s, true, accounts);
            break;
        case Calculation::WorkContract:
            contractRow(u"delo"_s, false, accounts);
            break;
        case Calculation::WorkContractWindow:
            contractRow(u"delo"_s, true, accounts);
            break;
        case Calculation::Engagement:
            contractRow(u"angazovanje"_s, false, accounts);
            break;
        case Calculation::EngagementWindow:
            contractRow(u"angazovanje"_s, true, accounts);
            break;
        case Calculation::SalaryPrincipleRun:
            runRow(false, accounts);
            break;
        case Calculation::BonusRun:
            // The standard edition has no bonuses.
            if (GetParam() == core::Edition::ProgramBudget)
                runRow(true, accounts);
            break;
        case Calculation::PupilsScholarships:
            scholarshipRow(u"ucenik"_s, accounts);
            break;
        case Calculation::StudentsScholarships:
            scholarshipRow(u"student"_s, accounts);
            break;
        case Calculation::Commuting:
            commutingRow(accounts);
            break;
        case Calculation::Trip:
            advanceRow(u"put"_s, accounts);
            break;
        case Calculation::PrivateCar:
            advanceRow(u"automobil"_s, accounts);
            break;
        case Calculation::ForeignPerDiems:
            advanceRow(u"devizne"_s, accounts);
            break;
        case Calculation::ForeignPay:
            foreignPayRow(accounts);
            break;
        case Calculation::InvoiceWithAdvance:
            invoiceRow(false, accounts);
            break;
        case Calculation::InvoiceWithAdvanceExtended:
            invoiceRow(true, accounts);
            break;
        }
    }

    podacitest::Workstation* w = nullptr;
    /// The second workstation's act while the next generator is inside its
    /// unit (generating()), with the calculation's key; and what the
    /// generation said then.
    std::function<void(podacitest::Workstation& second, qint64 record)> meanwhile;
    /// The same while the next closing of an advance is inside its unit.
    std::function<void(podacitest::Workstation& second, qint64 record)> closingMeanwhile;
    QStringList meanwhileSaid;
    QStringList meanwhileRefusals; ///< what a run's generation is to say once disturbed
    bool meanwhileTakesIt = false;  ///< the second workstation deletes the calculation
    /// A statement of the generation's unit, past its lock, at which the
    /// second workstation acts and waits for that lock (empty: it acts
    /// before the lock, and does not wait).
    QByteArrayList meanwhileWaitsAt;
    podacitest::Workstation* second = nullptr;
    podacitest::Workstation* next = nullptr; ///< the next year's workstation (nextYear())
    int closingPaidIn = 0; ///< the year an advance's closing is paid in (next-year mode); 0: its own
    Clerk clerk = Clerk::Nothing; ///< what the clerk does to every generated request before it is paid
    QString elsewhere; ///< the recipient the clerk sends the requests' money to
    QString municipality, taxOffice;
    QString supplier;
    QString posted; ///< the employee paid abroad
    QString country, currency;
    QStringList signers;
    QStringList employees;
    QStringList banks;
    int runs = 0;
    QStringList persons;
    QString workKind, evidence, mobile;
};

struct Row {
    Calculation calculation;
    Accounts accounts;
    Clerk clerk = Clerk::Nothing;
};

const char* nameOf(Calculation c)
{
    switch (c) {
    case Calculation::AuthorFee:
        return "author fee, the calculation window's generator";
    case Calculation::AuthorFeeWindow:
        return "author fee, the contract request window";
    case Calculation::WorkContract:
        return "work contract, the calculation window's generator";
    case Calculation::WorkContractWindow:
        return "work contract, the contract request window";
    case Calculation::Engagement:
        return "engagement, the calculation window's generator";
    case Calculation::EngagementWindow:
        return "engagement, the contract request window";
    case Calculation::SalaryPrincipleRun:
        return "salary-principle run";
    case Calculation::BonusRun:
        return "bonus run";
    case Calculation::PupilsScholarships:
        return "pupils' scholarships";
    case Calculation::StudentsScholarships:
        return "students' scholarships";
    case Calculation::Commuting:
        return "commuting";
    case Calculation::Trip:
        return "business trip";
    case Calculation::PrivateCar:
        return "private car";
    case Calculation::ForeignPerDiems:
        return "foreign per diems";
    case Calculation::ForeignPay:
        return "foreign pay";
    case Calculation::InvoiceWithAdvance:
        return "invoice with an advance, the basic scheme";
    case Calculation::InvoiceWithAdvanceExtended:
        return "invoice with an advance, the extended scheme";
    }
    return "";
}

std::vector<Row> rows()
{
    std::vector<Row> out;
    for (Calculation c : {Calculation::AuthorFee, Calculation::AuthorFeeWindow, Calculation::WorkContract,
                          Calculation::WorkContractWindow, Calculation::Engagement, Calculation::EngagementWindow,
                          Calculation::SalaryPrincipleRun, Calculation::BonusRun, Calculation::PupilsScholarships,
                          Calculation::StudentsScholarships, Calculation::Commuting,
                          Calculation::Trip, Calculation::PrivateCar, Calculation::ForeignPerDiems,
                          Calculation::ForeignPay, Calculation::InvoiceWithAdvance,
                          Calculation::InvoiceWithAdvanceExtended})
    {
        for (Accounts a : {Accounts::Same, Accounts::Other, Accounts::Empty})
            out.push_back({c, a});
        for (Clerk clerk : {Clerk::Model97, Clerk::OtherRecipient})
            out.push_back({c, Accounts::Same, clerk});
    }
    return out;
}

/// The rows of the table above, every `parts`-th from `part` on: the table
/// is run in parts, each a test of its own, so that shards share it.
class ClosedBooksRows : public ClosedBooks {
protected:
    void runRows(size_t part, size_t parts)
    {
        const std::vector<Row> all = rows();
        for (size_t i = part; i < all.size(); i += parts)
            runRow(all[i]);
    }
    void runRow(const Row& row)
    {
        SCOPED_TRACE(std::string(nameOf(row.calculation)) + ", " + nameOf(row.accounts) + nameOf(row.clerk));
        emptyBooks();
        clerk = row.clerk;
        // A row that fails (an unexpected message included) fails alone: the
        // rows after it still run.
        try {
            calculationRow(row.calculation, row.accounts);
            expectBudgetLinesHold();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
};

// A third of the rows each, so that each of the file's three shards
// (tests/CMakeLists.txt) runs one.
TEST_P(ClosedBooksRows, EveryCalculationIsPaidToAClosedBook)
{
    runRows(0, 3);
}

TEST_P(ClosedBooksRows, EveryCalculationIsPaidToAClosedBookTheSecondThird)
{
    runRows(1, 3);
}

TEST_P(ClosedBooksRows, EveryCalculationIsPaidToAClosedBookTheLastThird)
{
    runRows(2, 3);
}

// The year's end. Of the calculations above only an invoice's payment is
// carried across it; the others are requested, posted and paid in their
// year. An advance payment open at the year's end is carried into the next
// year and requested, posted and paid there; another is requested in
// next-year mode, its invoice posted in its year and its payment posted
// into the next. Each is requested once over both years, every journal of
// both balances and every card of both years' books together stands at
// 0,00.
TEST_P(ClosedBooks, AnInvoicePaidAcrossTheYearsEndIsRequestedOnceAndClosesBothBooks)
{
    invoiceLists();
    option(u"AvansiNovi"_s, 0);
    podacitest::Workstation& n = nextYear();
    for (const bool carried : {true, false}) {
        SCOPED_TRACE(carried ? "carried into the next year" : "paid there in next-year mode");
        ui::ScriptedPrompter p;
        const qint64 advance = invoiceDocument(u"UlPredracun"_s, u"Racuni za date avanse"_s, 1200.55);
        const qint64 paid = invoicePayment(u"PlacanjaAvans"_s, 1200.55);
        if (carried) {
            p.expectMessage();
            ASSERT_TRUE(invoices::CarryOverOpenAdvances(*n));
            const QString copyOf = u"select Record from "_s + kNextYear + u".%1 where PrenetRecord=%2"_s;
            const qint64 copy = count(copyOf.arg(u"ulavansi"_s).arg(advance));
            const qint64 copyPaid = count(copyOf.arg(u"ulplacanja"_s).arg(paid));
            ASSERT_GT(copyPaid, 0);
            EXPECT_TRUE(invoices::WritePaymentRequest(*n, copyPaid, {QDate(2025, 1, 15), true, {}, {}, {}, {}}, {},
                                                      false, false)
                            .has_value());
            EXPECT_NE(invoices::PostDocument(*n, true, copy, {QDate(2025, 1, 16), std::nullopt}, {}, copyPaid), 0);
            invoices::PostPayment(*n, copyPaid, {QDate(2025, 1, 17), std::nullopt});
            // Its origin is not requested again in its own year.
            p.expectMessage();
            EXPECT_FALSE(invoices::WritePaymentRequest(**w, paid, {QDate(2024, 12, 20), true, {}, {}, {}, {}}, {},
                                                       false, false)
                             .has_value());
            EXPECT_EQ(p.prompts.back().text, u"Racun za date avanse je prenet u 2025. godinu.\r\nOperacija otkazana."_s);
        } else {
            option(u"UlRacNY"_s, 1);
            EXPECT_TRUE(invoices::WritePaymentRequest(**w, paid, {QDate(2024, 12, 20), true, {}, {}, u"2025"_s, {}},
                                                      {false, {}, 0, {}, u"2025"_s}, true, false)
                            .has_value());
            EXPECT_NE(invoices::PostDocument(**w, true, advance, {QDate(2024, 12, 21), std::nullopt}, {}, paid), 0);
            invoices::PostPayment(**w, paid, {QDate(2024, 12, 22), std::nullopt});
            option(u"UlRacNY"_s, 0);
        }
        EXPECT_EQ(p.problems(), "");
    }
    // Both payments requested once, over both years, and paid.
    QStringList requested;
    for (const QString& year : {podacitest::kFirmYear, kNextYear})
        for (const auto& r : admin.query(u"select g.Iznos, g.Placen, (select count(*) from "_s + year
                                         + u".priloggla5 c where c.BrojZahteva=s.BrojZahteva) from "_s + year
                                         + u".priloggla g join "_s + year
                                         + u".prilogstavke s on s.RecFin=g.Record where g.vrstaDod='avans'"_s)
                                 .rows)
            requested << year.right(4) + u'|' + core::Money::fromAmount(r[0].toDouble()).text() + u'|'
                    + r[1].toString() + u'|' + r[2].toString();
    EXPECT_EQ(requested, (QStringList{u"2025|1.200,55|1|1"_s, u"2025|1.200,55|1|1"_s}))
        << "year|amount|paid|its commitments";
    const closedbooks::Books b = closedbooks::ReadBooksOfYears(admin, {podacitest::kFirmYear, kNextYear});
    // Each advance invoice posted and its payment posted: four journals.
    EXPECT_EQ(b.journals, 4) << ::testing::PrintToString(b);
    EXPECT_EQ(b.open, QStringList{}) << ::testing::PrintToString(b);
    EXPECT_EQ(b.unbalanced, 0) << ::testing::PrintToString(b);
    EXPECT_EQ(b.unaccounted, 0) << ::testing::PrintToString(b);
}

// The compensations' closing payments in next-year mode: a trip's, a
// private car's and a trip abroad's closing calculated in this year and
// its payment posted into the next; requested once, and both years' books
// closed.
TEST_P(ClosedBooks, AClosingPaidInTheNextYearClosesBothBooks)
{
    nextYear();
    option(u"UlRacNY"_s, 1);
    closingPaidIn = 2025;
    for (const QString& kind : {u"put"_s, u"automobil"_s, u"devizne"_s}) {
        SCOPED_TRACE(kind.toStdString());
        emptyBooks();
        testutil::EmptyYearTables(admin, kNextYear,
                                  {u"priloggla"_s, u"priloggla1"_s, u"prilogstavke"_s, u"prilogstavke1"_s,
                                   u"prilogveza"_s, u"prilogveza1"_s, u"finstavke"_s, u"finglava"_s});
        advanceRow(kind, Accounts::Same);
        EXPECT_GT(count(u"select count(*) from "_s + kNextYear + u".finglava"_s), 0) << "the payment's journal";
    }
}

// While a generator is inside its unit, just before it reads its
// calculation under lock, a second workstation changes a line, takes the
// calculation's lines away and calculates them again, or runs the
// calculation's other commands. The generator writes the requests of the
// lines as they are when it writes them, or refuses and is run again; what
// would take the lines from under the requests is refused to the second
// workstation. Each calculation ends requested once, in full, and paid, every
// card at 0,00.
TEST_P(ClosedBooks, ASecondWorkstationMeanwhileLeavesNoRequestWithoutItsLines)
{
    using podacitest::Workstation;
    const QString busy = u"U ovom trenutku korisnik <Ana Anic> vrsi promene na ovom ugovoru. Probajte malo kasnije."
                         "\r\nOperacija obustavljena."_s;
    // Bora's step, refused while Ana's generation holds the month.
    const auto refusedScholarshipStep = [](const std::function<void()>& step) {
        EXPECT_EQ(refusalOf(step), u"U ovom trenutku korisnik <Ana Anic> vrsi promene na ovoj stipendiji. Probajte "
                                   "malo kasnije.\r\nOperacija obustavljena."_s);
    };
    const auto contractRef = [this](qint64 record) {
        contracts::CalculationRef ref;
        ref.record = record;
        ref.kind = u"autor"_s;
        ref.edition = GetParam();
        return ref;
    };
    using Act = std::function<void(Workstation&, qint64)>;
    // Bora retypes `field` of the first row of `detail` under the row
    // `record` of `master` (opened with `filter`, when given) in their window.
    const auto retype = [](Workstation& bora, const QString& master, const QString& filter, qint64 record,
                           const QString& detail, const QString& field, double value) {
        db::Dataset& h = *bora->dataset(master);
        h.close();
        if (!filter.isEmpty())
            h.setFilter(filter);
        h.open();
        ASSERT_TRUE(h.locate(u"Record"_s, QVariantList{record}));
        db::Dataset& l = *bora->dataset(detail);
        l.close();
        l.open();
        ASSERT_FALSE(l.isEmpty());
        l.edit();
        l.field(field).setValue(value);
        l.post();
    };
    // Bora retypes the first line's amount `field` in the calculation window.
    const auto changeLine = [&](const QString& kind, const QString& field) -> Act {
        return [&retype, kind, field](Workstation& bora, qint64 record) {
            bora.session.ContractKind = kind;
            retype(bora, u"UgovoriGlTable"_s, QString(), record, u"UgovoriStavkeTable"_s, field,
                   Money::parse(u"100.000,01"_s).toDouble());
        };
    };
    const Act changeContractLine = changeLine(u"autor"_s, u"Iznos"_s);
    // Bora retypes the advance of the employee's document of `kind`.
    // Bora's window of compensations of `kind`, on the employee.
    const auto employeeOpened = [this](Workstation& bora, const QString& kind) {
        bora.session.CompensationKind = kind;
        db::Dataset& zap = *bora->dataset(u"Zap"_s);
        zap.close();
        zap.open();
        EXPECT_TRUE(zap.locate(u"Sifra"_s, employees[0]));
    };
    const auto changeAdvance = [&](const QString& kind, double amount) -> Act {
        return [&retype, &employeeOpened, kind, amount](Workstation& bora, qint64 document) {
            employeeOpened(bora, kind);
            retype(bora, u"NaknTr"_s, u"vrstaNaknade="_s + db::sql::text(kind), document, u"NaknVrednosti"_s,
                   u"Akont"_s, amount);
        };
    };
    const QStringList documentChanged{
        u"Naknada je izmenjena u međuvremenu. Pokrenite generisanje ponovo.\r\nOperacija otkazana."_s};
    // What the payment and the deletion of requests not yet written say.
    const QStringList nothingRequested{u"Na osnovu ove naknade nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s,
                                       u"Na osnovu ove naknade nisu generisani zahtevi.\r\nOperacija otkazana"_s};
    // What Bora's refused command says.
    const auto shownBy = [](const std::function<bool()>& command) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(command());
        return p.prompts.empty() ? QString() : p.prompts.back().text;
    };
    const auto onDay = [](const QDate& day) {
        return [day](const compensations::JournalQuestion&) {
            return std::optional(compensations::JournalChoice{day});
        };
    };
    struct Case {
        const char* name;
        Calculation calculation;
        Act act;
        QStringList said; ///< by Ana's generation
        bool gone = false; ///< Bora's act deletes the calculation: nothing is requested
        bool atClosing = false; ///< Bora acts while Ana's closing of the advance is inside its unit
        /// Bora acts once Ana's generation holds its lock, at this statement
        /// of her unit, and waits for her commit (empty: he acts before it).
        QByteArrayList waitsAt = {};
    };
    // Bora's save (`change`, of a row of `dataset`), waiting for Ana's
    // generation, finds the calculation requested and is refused; his window
    // keeps what he typed.
    const auto refusedSave = [](const Act& change, const QString& dataset) -> Act {
        return [change, dataset](Workstation& bora, qint64 record) {
            try {
                change(bora, record);
            } catch (const db::Abort&) {
            }
            db::Dataset& d = *bora->dataset(dataset);
            EXPECT_NE(d.state(), db::Dataset::State::Browse) << "the save was refused";
            d.cancel();
        };
    };
    // Bora's deletion of the row `record` of `dataset` (`opened` in his
    // window), waiting for Ana's generation, is refused: the row stays.
    const auto refusedDeletion = [](const std::function<db::Dataset&(Workstation&, qint64)>& opened) -> Act {
        return [opened](Workstation& bora, qint64 record) {
            db::Dataset& d = opened(bora, record);
            try {
                d.remove();
            } catch (const db::Abort&) {
            }
            EXPECT_TRUE(d.locate(u"Record"_s, QVariantList{record})) << "the requested calculation stays";
        };
    };
    const QByteArrayList runRequested{"update ugovorigl set recfin=1 where record="};
    const QByteArrayList commutingRequested{"update naknadegla set recfin=1 where record="};
    const QByteArrayList documentRequested{"update naknadestavke set recfin=1, brojzahteva="};
    const Act changeCommutingLine = [&retype](Workstation& bora, qint64 record) {
        bora.session.CompensationKind = u"prevoz"_s;
        retype(bora, u"NaknadeGla"_s, u"Vrsta='prevoz'"_s, record, u"NaknadeStavke"_s, u"Iznos"_s, 3100.45);
    };
    // Bora's trip window, on the employee's document `document`.
    const auto tripOpened = [&employeeOpened](Workstation& bora, qint64 document) -> db::Dataset& {
        employeeOpened(bora, u"put"_s);
        db::Dataset& d = *bora->dataset(u"NaknTr"_s);
        d.close();
        d.setFilter(u"vrstaNaknade='put'"_s);
        d.open();
        EXPECT_TRUE(d.locate(u"Record"_s, QVariantList{document}));
        return d;
    };
    // Bora retypes a cost of the trip's closing.
    const Act retypeClosingCost = [&employeeOpened](Workstation& bora, qint64 document) {
        employeeOpened(bora, u"put"_s);
        db::Dataset& closing = *bora->dataset(u"NaknTrZatv"_s);
        closing.close();
        closing.open();
        ASSERT_TRUE(closing.locate(u"Record"_s, QVariantList{document}));
        db::Dataset& items = *bora->dataset(u"NaknVrednostiZatv"_s);
        items.close();
        items.open();
        ASSERT_TRUE(items.locate(u"SifraNaknade"_s, QVariantList{u"03NK"_s}));
        items.edit();
        items.field(u"Iznos"_s).setValue(5500.50);
        items.post();
    };
    // Bora's commuting window, on the calculation `record`.
    const auto commutingOpened = [](Workstation& bora, qint64 record) -> db::Dataset& {
        bora.session.CompensationKind = u"prevoz"_s;
        db::Dataset& h = *bora->dataset(u"NaknadeGla"_s);
        h.close();
        h.setFilter(u"Vrsta='prevoz'"_s);
        h.open();
        EXPECT_TRUE(h.locate(u"Record"_s, QVariantList{record}));
        return h;
    };
    const std::vector<Case> cases = {
        {"pupils' scholarships: the month deleted, an amount retyped and the month calculated again",
         Calculation::PupilsScholarships,
         [&](Workstation& bora, qint64 record) {
             contracts::SetScholarshipKind(*bora, u"ucenik"_s);
             refusedScholarshipStep([&] { payroll::DeleteScholarshipCalculation(*bora, record); });
             db::Dataset& months = *bora->dataset(u"StipendijeMes"_s);
             months.close();
             months.open();
             ASSERT_TRUE(months.locate(u"Ime"_s, QVariantList{u"Ana"_s}));
             months.edit();
             months.field(u"m3"_s).setValue(12000.0);
             months.post();
             refusedScholarshipStep([&] { payroll::CalculateScholarshipMonth(*bora, record); });
         },
         {}},
        {"students' scholarships: the previous month copied in and the calculation posted",
         Calculation::StudentsScholarships,
         [&](Workstation& bora, qint64 record) {
             contracts::SetScholarshipKind(*bora, u"student"_s);
             refusedScholarshipStep([&] { payroll::CopyPreviousScholarshipMonth(*bora, record); });
             refusedScholarshipStep([&] { payroll::PostScholarshipCalculation(*bora, record, QDate(2024, 3, 20)); });
         },
         {}},
        {"author fee, the calculation window's generator: a line's amount changed", Calculation::AuthorFee,
         changeContractLine, {contracts::ChangedLinesRefusal()}},
        {"author fee, the contract request window: a line's amount changed", Calculation::AuthorFeeWindow,
         changeContractLine, {contracts::ChangedLinesRefusal()}},
        {"salary-principle run: a line's amount changed", Calculation::SalaryPrincipleRun, changeLine(u"plate"_s, u"Neto"_s),
         {contracts::ChangedLinesRefusal()}},
        {"bonus run: a line's amount changed", Calculation::BonusRun, changeLine(u"stimulacije"_s, u"Neto"_s),
         {contracts::ChangedLinesRefusal()}},
        {"salary-principle run: a line saved while the requests are written, waiting for their lock",
         Calculation::SalaryPrincipleRun, refusedSave(changeLine(u"plate"_s, u"Neto"_s), u"UgovoriStavkeTable"_s), {shell::CodedMessageText(2064)}, false, false,
         runRequested},
        {"bonus run: a line saved while the requests are written, waiting for their lock", Calculation::BonusRun,
         refusedSave(changeLine(u"stimulacije"_s, u"Neto"_s), u"UgovoriStavkeTable"_s),
         {shell::CodedMessageText(2064)}, false, false, runRequested},
        {"commuting: a line's amount changed", Calculation::Commuting, changeCommutingLine,
         {u"Stavke naknade su izmenjene u međuvremenu. Pokrenite generisanje ponovo.\r\nOperacija otkazana."_s}},
        {"business trip: the advance changed", Calculation::Trip, changeAdvance(u"put"_s, 4500.25), documentChanged},
        {"private car: the advance changed", Calculation::PrivateCar, changeAdvance(u"automobil"_s, 4500.25),
         documentChanged},
        {"foreign per diems: the advance changed", Calculation::ForeignPerDiems, changeAdvance(u"devizne"_s, 45.55),
         documentChanged},
        {"commuting: the calculation deleted", Calculation::Commuting,
         [&](Workstation& bora, qint64 record) {
             db::Dataset& h = commutingOpened(bora, record);
             ui::ScriptedPrompter p;
             h.remove();
         },
         {u"Naknada je obrisana u međuvremenu.\r\nOperacija otkazana."_s}, true},
        {"commuting: the calculation deleted while its requests are written, waiting for their lock",
         Calculation::Commuting, refusedDeletion(commutingOpened), {shell::CodedMessageText(2064)}, false, false,
         commutingRequested},
        {"commuting: a line's amount changed while its requests are written, waiting for their lock",
         Calculation::Commuting, refusedSave(changeCommutingLine, u"NaknadeStavke"_s), {shell::CodedMessageText(2064)},
         false, false, commutingRequested},
        // The calculation may be posted before its requests; its payment
        // may not, nor are requests not yet written deleted.
        {"commuting: its payment posted and its requests deleted", Calculation::Commuting,
         [&](Workstation& bora, qint64 record) {
             EXPECT_EQ((QStringList{shownBy([&] {
                                        return compensations::PostCommutingPayment(*bora, record, GetParam(),
                                                                                   onDay(QDate(2024, 4, 10)));
                                    }),
                                    shownBy([&] {
                                        return compensations::DeleteCommutingRequests(*bora, record,
                                                                                      [] { return true; });
                                    })}),
                       nothingRequested);
         },
         {}},
        {"business trip: the document deleted", Calculation::Trip,
         [&](Workstation& bora, qint64 document) {
             db::Dataset& d = tripOpened(bora, document);
             ui::ScriptedPrompter p;
             d.remove();
         },
         {u"Naknada je obrisana u međuvremenu.\r\nOperacija otkazana."_s}, true},
        {"business trip: the document deleted while its requests are written, waiting for their lock",
         Calculation::Trip, refusedDeletion(tripOpened),
         {u"Na osnovu ovog dokumenta su generisani zahtevi.\r\nOperacija otkazana."_s}, false, false, documentRequested},
        {"business trip: the advance changed while its requests are written, waiting for their lock",
         Calculation::Trip, refusedSave(changeAdvance(u"put"_s, 4500.25), u"NaknVrednosti"_s),
         {compensations::FrozenCostsMessage(false)}, false, false, documentRequested},
        {"business trip: its advance's payment posted and its requests deleted", Calculation::Trip,
         [&](Workstation& bora, qint64 document) {
             bora.session.CompensationKind = u"put"_s;
             EXPECT_EQ((QStringList{shownBy([&] {
                                        return compensations::PostAdvanceItemPayment(*bora, document, u"put"_s,
                                                                                     GetParam(),
                                                                                     onDay(QDate(2024, 4, 2)));
                                    }),
                                    shownBy([&] {
                                        return compensations::DeleteDocumentRequests(*bora, document,
                                                                                     [] { return true; });
                                    })}),
                       nothingRequested);
         },
         {}},
        {"business trip: a cost of the closing retyped", Calculation::Trip, retypeClosingCost, {}, false, true},
        {"business trip: a cost of the closing retyped while it is closed, waiting for its lock", Calculation::Trip,
         refusedSave(retypeClosingCost, u"NaknVrednostiZatv"_s), {compensations::FrozenCostsMessage(true)}, false,
         true, {"from naknadestavke", "for update"}},
        {"foreign pay: its payment posted", Calculation::ForeignPay,
         [&](Workstation& bora, qint64 record) {
             EXPECT_EQ(shownBy([&] { return payroll::PostForeignPayPayment(bora->budzet, record, QDate(2024, 7, 15)) > 0; }),
                       u"Na osnovu ovog obračuna nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s);
         },
         {}},
        {"foreign pay: the calculation deleted", Calculation::ForeignPay,
         [](Workstation& bora, qint64 record) {
             ui::ScriptedPrompter p;
             EXPECT_TRUE(payroll::DeleteForeignPayCalculation(bora->budzet, record));
         },
         {u"Obračun je obrisan u međuvremenu.\r\nOperacija otkazana."_s}, true},
        {"foreign pay: the calculation deleted while its requests are written, waiting for their lock",
         Calculation::ForeignPay,
         [](Workstation& bora, qint64 record) {
             EXPECT_FALSE(payroll::DeleteForeignPayCalculation(bora->budzet, record));
         },
         {u"Na osnovu ovog obračuna generisani su zahtevi.\r\nNije dozvoljeno brisanje."_s}, false, false,
         {"update devzar_zagl set blnzahtevi = 1 where record ="}},
        {"author fee, the contract request window: the calculation deleted", Calculation::AuthorFeeWindow,
         [](Workstation& bora, qint64 record) {
             bora.session.ContractKind = u"autor"_s;
             db::Dataset& h = *bora->dataset(u"UgovoriGlTable"_s);
             h.close();
             h.open();
             ASSERT_TRUE(h.locate(u"Record"_s, QVariantList{record}));
             ui::ScriptedPrompter p;
             h.remove();
         },
         {u"Obračun je obrisan u međuvremenu.\r\nOperacija otkazana."_s}, true},
        {"author fee: the calculation and its payment posted", Calculation::AuthorFee,
         [&](Workstation& bora, qint64 record) {
             ui::ScriptedPrompter p;
             for (int i = 0; i < 3; ++i)
                 p.expectMessage();
             const auto on = [] { return std::optional<QDate>(QDate(2024, 3, 12)); };
             EXPECT_FALSE(contracts::PostContractCalculation(*bora, contractRef(record), on));
             EXPECT_FALSE(contracts::PostContractPayment(*bora, contractRef(record), on));
             QStringList texts;
             for (const ui::Prompt& shown : p.prompts)
                 texts << shown.text;
             EXPECT_EQ(texts, (QStringList{busy,
                                           u"Na osnovu ovog ugovora nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s,
                                           busy}));
         },
         {}},
    };
    for (const Case& c : cases) {
        // The standard edition has no bonuses.
        if (c.calculation == Calculation::BonusRun && standard())
            continue;
        SCOPED_TRACE(c.name);
        emptyBooks();
        (c.atClosing ? closingMeanwhile : meanwhile) = c.act;
        meanwhileSaid.clear();
        meanwhileRefusals = c.said;
        meanwhileTakesIt = c.gone;
        meanwhileWaitsAt = c.waitsAt;
        bool gone = false;
        try {
            calculationRow(c.calculation, Accounts::Same);
        } catch (const CalculationGone&) {
            gone = true;
            EXPECT_EQ(writtenRows(), 0) << "nothing requested for the lines deleted";
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_FALSE(meanwhile || closingMeanwhile) << "the generator ran";
        EXPECT_EQ(gone, c.gone);
        meanwhile = {};
        closingMeanwhile = {};
        meanwhileWaitsAt = {};
        EXPECT_EQ(meanwhileSaid, c.said);
    }
}

// Another workstation's unit meets each unit that stores requests, once, at
// its first request or commitment: the server rolls it back and it is run
// again whole, the generators' with a writer of their own. Each calculation
// ends with one set of requests, numbered from its series' first without a
// gap, paid to a closed book, and the budget lines' kept balances equal to a
// count made anew.
TEST_P(ClosedBooks, AUnitMetWhileItStoresRequestsIsWrittenAgainWhole)
{
    db::Connection& c = (*w)->budzet;
    for (Calculation calculation :
         {Calculation::AuthorFee, Calculation::AuthorFeeWindow, Calculation::SalaryPrincipleRun, Calculation::BonusRun,
          Calculation::PupilsScholarships, Calculation::Commuting, Calculation::Trip, Calculation::ForeignPay}) {
        // The standard edition has no bonuses.
        if (calculation == Calculation::BonusRun && standard())
            continue;
        SCOPED_TRACE(nameOf(calculation));
        emptyBooks();
        int met = 0;
        bool armed = true; // a landed unit lets the next one be met
        c.setStatementObserver([&](const QByteArray& statement) {
            const QByteArray s = statement.trimmed().toLower().replace('`', "");
            if (s.startsWith("commit")) {
                armed = true;
            } else if (armed && s.startsWith("insert into priloggla")) {
                armed = false;
                ++met;
                throw db::LockConflict(u"Deadlock found when trying to get lock; try restarting transaction"_s, 1213);
            }
        });
        try {
            calculationRow(calculation, Accounts::Same);
            expectBudgetLinesHold();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        c.setStatementObserver({});
        EXPECT_GT(met, 0);
        const qint64 first = shell::FirstRequestNumber(w->session.RequestPrefix);
        for (const QString& table : {u"priloggla5"_s, u"priloggla"_s, u"priloggla1"_s}) {
            const QString number = u"cast(BrojZahteva as signed)"_s;
            const db::ResultSet numbers = admin.query(u"select count(*), min("_s + number + u"), max("_s + number
                                                      + u") from "_s + podacitest::kFirmYear + u'.' + table);
            const auto& r = numbers.rows.front();
            if (r[0].toLongLong() == 0)
                continue;
            EXPECT_EQ(r[1].toLongLong(), first) << table.toStdString();
            EXPECT_EQ(r[2].toLongLong() - r[1].toLongLong() + 1, r[0].toLongLong())
                << table.toStdString() << ": every number once, none skipped";
        }
    }
}

// An invoice's payment retyped on a second workstation while its request is
// being generated, just before the generator reads it under its row lock:
// the request pays the payment as it is then.
TEST_P(ClosedBooks, AnInvoicePaymentChangedMeanwhileIsRequestedAsItIsThen)
{
    invoiceLists();
    const qint64 invoice = invoiceDocument(u"UlRacun"_s, u"Novi racun"_s, 3000.75);
    const qint64 payment = invoicePayment(u"PlacanjaRacun"_s, 1800.20);
    // Bora has the invoice's payment open in his window.
    db::Dataset& payments = paymentOnSecondStation(invoice, payment);
    ASSERT_FALSE(HasFailure()) << "the payment is not on screen";
    meanwhile = [&](podacitest::Workstation&, qint64) {
        payments.edit();
        payments.field(u"IznosSaPDV"_s).setValue(1700.20);
        payments.post();
    };
    // He retypes it once before Ana's command (his window's payment page
    // makes its helpers then, on the thread its data module lives on), and
    // again while her generator is inside its unit.
    {
        ui::ScriptedPrompter q;
        payments.edit();
        payments.field(u"IznosSaPDV"_s).setValue(1750.20);
        payments.post();
    }
    std::optional<testutil::Meanwhile> inside;
    disturbAt(inside, {"from ulplacanja", "for update"}, [payment] { return payment; });
    ui::ScriptedPrompter p;
    EXPECT_TRUE(
        invoices::WritePaymentRequest(**w, payment, {QDate(2024, 3, 15), true, {}, {}, {}, {}}, {}, false, false)
            .has_value());
    EXPECT_TRUE(inside->ran());
    EXPECT_EQ(yearRows(u"select cast(Iznos as decimal(15, 2)) from priloggla union all "
                       "select cast(IznosSaPDV as decimal(15, 2)) from ulplacanja where Record="_s
                       + QString::number(payment)),
              (QStringList{u"1700.20"_s, u"1700.20"_s}))
        << "the request pays the payment as it is";
}

// An invoice's payment deleted on a second workstation while its request
// is being generated, just before the generator reads it under its row
// lock: nothing is requested, and the clerk is told why.
TEST_P(ClosedBooks, AnInvoicePaymentDeletedMeanwhileIsNamedAndNothingIsRequested)
{
    invoiceLists();
    const qint64 invoice = invoiceDocument(u"UlRacun"_s, u"Novi racun"_s, 3000.75);
    const qint64 payment = invoicePayment(u"PlacanjaRacun"_s, 1800.20);
    // Bora has the invoice's payment open in his window.
    db::Dataset& payments = paymentOnSecondStation(invoice, payment);
    ASSERT_FALSE(HasFailure()) << "the payment is not on screen";
    meanwhile = [&](podacitest::Workstation&, qint64) {
        ui::ScriptedPrompter q;
        payments.remove();
    };
    std::optional<testutil::Meanwhile> inside;
    disturbAt(inside, {"from ulplacanja", "for update"}, [payment] { return payment; });
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_FALSE(
        invoices::WritePaymentRequest(**w, payment, {QDate(2024, 3, 15), true, {}, {}, {}, {}}, {}, false, false)
            .has_value());
    EXPECT_TRUE(inside->ran());
    EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.back().text,
              u"Plaćanje više ne postoji.\r\nOperacija otkazana."_s);
    EXPECT_EQ(requestRows(), 0) << "nothing requested for a payment that is gone";
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulplacanja where Record="_s + QString::number(payment)), 0);
}

// A payment's deletion recomputes its invoice's balance in the deletion's
// unit; on a workstation's thread other than the one that made its data
// module the balance's own unit is a second guard of the connection. A
// failure at the balance leaves the payment and its invoice as they were.
TEST_P(ClosedBooks, AnInvoicePaymentDeletionThatFailsAtItsBalanceLeavesThePayment)
{
    invoiceLists();
    const qint64 invoice = invoiceDocument(u"UlRacun"_s, u"Novi racun"_s, 3000.75);
    const qint64 payment = invoicePayment(u"PlacanjaRacun"_s, 1800.20);
    // Bora has the invoice's payment open in his window.
    db::Dataset& payments = paymentOnSecondStation(invoice, payment);
    ASSERT_FALSE(HasFailure()) << "the payment is not on screen";
    bool stopped = false;
    (*second)->budzet.setStatementObserver([&stopped](const QByteArray& statement) {
        const QByteArray s = statement.trimmed().toLower();
        if (s.startsWith("update") && s.contains("ulracun")) {
            stopped = true;
            throw std::runtime_error("the balance is not stored");
        }
    });
    std::thread station2([&] {
        ui::ScriptedPrompter q;
        EXPECT_THROW(payments.remove(), std::runtime_error);
    });
    station2.join();
    (*second)->budzet.setStatementObserver({});
    EXPECT_TRUE(stopped) << "the deletion did not store the invoice's balance";
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulplacanja where Record="_s + QString::number(payment)), 1)
        << "the payment's deletion landed without its invoice's balance";
}

// A line whose account is not in the chart would drop out of the requests
// and the journal, its money unpaid while the calculation counts as
// requested: its requests and its posting are refused, the line named.
TEST_P(ClosedBooks, ALineOnAnAccountOutsideTheChartIsNamedAndNothingIsWritten)
{
    contractLists();
    const contracts::CalculationRef ref = enterContract(u"delo"_s, u"423999"_s);
    const QString refusal =
        u"Konto [423999] lica ["_s + persons[0] + u"] ne postoji u kontnom planu.\r\nOperacija otkazana."_s;
    const auto on = [](const QDate& d) { return [d] { return std::optional<QDate>(d); }; };
    const struct {
        const char* what;
        std::function<bool()> run;
    } steps[] = {
        {"the calculation window's generator", [&] { return contracts::GenerateContractRequests(**w, ref); }},
        {"the contract request window", [&] { return collective::GenerateWindowRequests(**w, ref, false); }},
        {"the calculation's posting",
         [&] { return contracts::PostContractCalculation(**w, ref, on(QDate(2024, 3, 12))); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(step.run());
        EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.front().text, refusal);
        expectNothingWritten();
    }
    EXPECT_EQ(count(u"select RecFin + RecFin3 from Kor1God2024.ugovorigl where Record="_s
                    + QString::number(ref.record)),
              0);

    // A scholarship month whose expense account the chart lacks.
    scholarshipLists();
    db::Dataset& k = ds(u"StipendijeKonst"_s);
    k.edit();
    for (const char* field : {"Konto1", "Konto2", "Konto3"})
        k.field(QString::fromLatin1(field)).setValue(u"472799"_s);
    k.post();
    contracts::SetScholarshipKind(**w, u"ucenik"_s);
    db::Dataset& h = ds(u"StipendijeGla"_s);
    h.append();
    h.field(u"mesec"_s).setValue(3);
    h.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 3, 10), QTime()));
    h.post();
    const qint64 month = h.field(u"Record"_s).asInteger();
    EXPECT_EQ(refusalOf([&] { payroll::CalculateScholarshipMonth(**w, month); }), QString());
    const QString first = yearRows(u"select concat(Sifra, ' ', Ime, ' ', Prezime) from zaposleni where "
                                   "Status='stipendista' and Kategorija='ucenik' order by Sifra limit 1"_s)
                              .texts.value(0);
    EXPECT_EQ(refusalOf([&] { payroll::GenerateScholarshipRequests(**w, month); }),
              u"Konto [472799] stipendiste ["_s + first + u"] ne postoji u kontnom planu.\r\nOperacija otkazana."_s);
    expectNothingWritten();
}

// Foreign pay adds the climate and war supplements and the country's living
// costs to the pay and takes the deductions' instalments off it: below zero
// they would turn into their opposite (a negative net order, an instalment
// paid to the employee). Each card refuses such a value as it is typed,
// naming its box, and keeps the value it had; a value stored below zero
// before (by an older program) refuses the line that would take it.
TEST_P(ClosedBooks, ForeignPayAmountsBelowZeroAreRefusedWhereTheyAreSavedAndByTheLine)
{
    foreignPayLists();
    db::Dataset& employee = codelists::OpenCodeList(**w, u"ZaposleniStal"_s);
    ASSERT_TRUE(employee.locate(u"Sifra"_s, posted));
    const QString mission = employee.field(u"strSifra_Drzave"_s).asString();
    db::Dataset& deductions = ds(u"tabDevZar_Obustave"_s);
    const struct {
        const char* what;
        std::function<db::Dataset&()> row; ///< the row being edited
        QString field;
        QVariant value;
        QString refusal;
    } typed[] = {
        {"the climate supplement", [&]() -> db::Dataset& { return employee; }, u"dblKlimatskiDodatak"_s, -5000,
         u"Polje „Klimatski dodatak” ne može biti manje od nule."_s},
        {"the war supplement", [&]() -> db::Dataset& { return employee; }, u"dblRatniDodatak"_s, -5000,
         u"Polje „Ratni dodatak” ne može biti manje od nule."_s},
        {"the country's living costs",
         [&]() -> db::Dataset& {
             db::Dataset& c = codelists::OpenCodeList(**w, u"Drzave"_s);
             EXPECT_TRUE(c.locate(u"Sifra"_s, mission));
             return c;
         },
         u"dblDrzavaTroskovi"_s, -50, u"Polje „Troškovi života (devizne zarade)” ne može biti manje od nule."_s},
        {"a deduction's debt", [&]() -> db::Dataset& { return deductions; }, u"dblUkupanDug"_s, -100,
         u"Polje „Ukupan dug” ne može biti manje od nule."_s},
        {"a deduction's instalments", [&]() -> db::Dataset& { return deductions; }, u"inBrojRata"_s, -1,
         u"Polje „Broj rata” ne može biti manje od nule."_s},
        {"a deduction's instalment", [&]() -> db::Dataset& { return deductions; }, u"dblMesecnaRata"_s, -100,
         u"Polje „Mesečna rata” ne može biti manje od nule."_s},
    };
    for (const auto& c : typed) {
        SCOPED_TRACE(c.what);
        db::Dataset& d = c.row();
        if (&d == &deductions)
            d.append();
        else
            d.edit();
        const QVariant before = d.field(c.field).value();
        QString refusal;
        try {
            d.field(c.field).setValue(c.value);
        } catch (const db::DbError& e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(d.field(c.field).value(), before) << "the box keeps the value it had";
        d.field(c.field).setValue(0);
        d.cancel();
    }

    // Values stored below zero before the cards refused them: the line is
    // refused, each named with the window where it is corrected.
    db::Dataset& h = ds(u"tabDevZarZagl"_s);
    h.append();
    setFields(h, {{u"strParam"_s, u"12"_s},
                  {u"datDatum"_s, QDate(2024, 6, 30)},
                  {u"datDatumIsplate"_s, QDate(2024, 7, 15)},
                  {u"intMesec"_s, 5},
                  {u"strIK"_s, u"00001"_s},
                  {u"strFK"_s, u"130"_s},
                  {u"strOveravaSifra"_s, signers[0]},
                  {u"strOdobravaSifra"_s, signers[1]}});
    h.post();
    const QString who = employee.field(u"Sifra"_s).asString() + u" Ivan Ivanovic"_s;
    const struct {
        const char* what;
        QString stored, restored;
        QString refusal;
    } stored[] = {
        {"the supplements",
         u"update zaposleni set dblKlimatskiDodatak=-5000, dblRatniDodatak=-5000 where Status='stalno zaposlen'"_s,
         u"update zaposleni set dblKlimatskiDodatak=0, dblRatniDodatak=0 where Status='stalno zaposlen'"_s,
         u"Zaposleni "_s + who
             + u" ima vrednost manju od nule za klimatski dodatak i ratni dodatak.\r\nUnose se na kartici zaposlenog u "
               "„Popis zaposlenih”, u grupi „Devizne zarade”.\r\nOperacija otkazana."_s},
        {"the previous service", u"update zaposleni set intRSMes_Preth=-1 where Status='stalno zaposlen'"_s,
         u"update zaposleni set intRSMes_Preth=0 where Status='stalno zaposlen'"_s,
         u"Zaposleni "_s + who
             + u" ima vrednost manju od nule za prethodni radni staž.\r\nUnosi se na kartici zaposlenog u „Popis "
               "zaposlenih”, u grupi „Devizne zarade”.\r\nOperacija otkazana."_s},
        {"the hours worked and sick hours",
         u"update zaposleni set dblBRSatiKojeJeRadio=-8, dblBolovanje=-8 where Status='stalno zaposlen'"_s,
         u"update zaposleni set dblBRSatiKojeJeRadio=0, dblBolovanje=0 where Status='stalno zaposlen'"_s,
         u"Zaposleni "_s + who
             + u" ima vrednost manju od nule za broj sati koje je radio i broj sati bolovanja.\r\nUnose se u "
               "„Administracija deviznih zarada”, za vrstu troška „Devizne zarade”.\r\nOperacija otkazana."_s},
        {"the country's living costs", u"update zaposleni set dblDrzavaTroskovi=-50 where Status='Drzave'"_s,
         u"update zaposleni set dblDrzavaTroskovi=40.55 where Status='Drzave'"_s,
         u"Država ["_s + mission + u"] zaposlenog "_s + who
             + u" ima troškove života manje od nule. Unose se u „Popis drzava”, polje „Troškovi života (devizne "
               "zarade)”.\r\nOperacija otkazana."_s},
    };
    db::Dataset& l = ds(u"tabDevZarStavke"_s);
    for (const auto& c : stored) {
        SCOPED_TRACE(c.what);
        inYear(c.stored);
        l.append();
        setFields(l, {{u"strZap_Sifra"_s, posted}, {u"strIzF"_s, u"01"_s}, {u"strFK"_s, u"130"_s}});
        QString refusal;
        try {
            l.post();
        } catch (const std::runtime_error& e) {
            refusal = QString::fromUtf8(e.what());
            l.cancel();
        }
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.devzar_stavke"_s), 0);
        inYear(c.restored);
    }

    // An instalment stored below zero: the line that would take it is
    // refused, the deduction named, and the instalment stays to take.
    inYear(u"insert into zap_devzar_obustave (RecGla, strVrstaDuga, dblUkupanDug, inBrojRata, inBrojRataOstalo, "
           "dblMesecnaRata, datPocetakObustave) select Record, 'Kredit', 100, 1, 1, -100, '2024-01-01' from zaposleni "
           "where Status='stalno zaposlen' and Sifra="_s
           + db::sql::text(posted));
    l.append();
    setFields(l, {{u"strZap_Sifra"_s, posted}, {u"strIzF"_s, u"01"_s}, {u"strFK"_s, u"130"_s}});
    QString refusal;
    try {
        l.post();
    } catch (const std::runtime_error& e) {
        refusal = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(refusal, u"Obustava „Kredit” ima mesečnu ratu manju od nule. Ispravlja se u „Obustave” zaposlenog "
                       "(„Ukupan dug” i „Broj rata”).\r\nOperacija otkazana."_s);
    EXPECT_EQ(count(u"select inBrojRataOstalo from Kor1God2024.zap_devzar_obustave"_s), 1);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.devzar_stavke where dblObustaveDev<>0"_s), 0)
        << "no instalment taken";
}

std::string editionName(const ::testing::TestParamInfo<core::Edition>& e)
{
    return e.param == core::Edition::Standard ? std::string("Standard") : std::string("ProgramBudget");
}

INSTANTIATE_TEST_SUITE_P(Editions, ClosedBooks,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         editionName);

INSTANTIATE_TEST_SUITE_P(Editions, ClosedBooksRows,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         editionName);

}  // namespace BRENVIK_UNITY_ID
}  // namespace
