// The budget codes in one form: whatever spelling a writer uses ("0000" for
// no project, an activity written as " 0001", source "1"), a line lands on
// the budget line its codes name, and the budget check counts it there. The
// writers that put codes elsewhere are followed from their own commands to
// the check: restitution, the opening-balance import in both variants and
// the year's closing; a closed year takes no request; and a year an earlier
// version wrote is put in form at the start, its kept balances still equal
// to what its lines add up.

#include "budget/FrameDatasets.h"
#include "budget/FrameSetup.h"
#include "budget/ProgramDatasets.h"
#include "codelists/CodeLists.h"
#include "edition/EditionPolicy.h"
#include "ledger/Journals.h"
#include "ledger/YearClosing.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/ChangeRequests.h"
#include "requests/data/RequestDatasets.h"
#include "requests/lists/CommandRows.h"
#include "requests/posting/JournalSeries.h"
#include "schema/BudgetBalances.h"
#include "schema/CodeForms.h"
#include "schema/KeptLater.h"
#include "schema/KeptTable.h"
#include "schema/StartingData.h"
#include "statements/OpeningBalanceImport.h"
#include "statements/RestitutionImport.h"
#include "testutil/CodeListRows.h"
#include "testutil/PodaciWorld.h"
#include "testutil/QtPrinters.h"
#include "testutil/TestDb.h"
#include "testutil/WidgetApp.h"
#include "testutil/YearTablesEmptied.h"
#include "treasury/RestitucijaF.h"
#include "treasury/RestitutionExport.h"
#include "treasury/RestitutionPosting.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using core::Edition;
using core::Money;
using requests::BudgetCodes;

const QString kYear = podacitest::kFirmYear;

class CodeForms : public podacitest::PodaciWorld, public ::testing::WithParamInterface<Edition> {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        requestingFirm(); // budget checks refuse
        admin.exec(u"update kor set NazivFirme='Dom zdravlja', FK='130' where Broj=1"_s);
        // The year as "Nova godina" makes it: the chart, the sources, the
        // sub-codes and the posting schemes.
        {
            db::Connection year;
            year.setAutoCommit(true);
            year.setParams(testutil::serverParams(kYear));
            year.connect();
            testutil::runScript(year, testutil::schemaText(u"godina-seed.sql"_s));
        }
        schema::AddStartingData(admin, kYear);
        w = &login(1, u"ana"_s, u"Ana Anić"_s);
        w->session.RequestPrefix = u"7"_s;
        w->session.IsAdministrator = true; // she keeps the code lists too
        requests::SetBudgetEdition(**w, edition());
        codelists::CreateCodeListDatasets(**w, edition());
        budget::CreateBudgetFrameDatasets(**w, edition());
    }

    virtual Edition edition() const { return GetParam(); }
    bool programBudget() const { return edition() == Edition::ProgramBudget; }
    db::Dataset& ds(const QString& name) { return *(*w)->dataset(name); }

    /// A program, a functional classification under it and a program
    /// activity under that, each entered in its own list: the budget line's
    /// codes (no project). The standard edition's line is its FK alone.
    BudgetCodes programLine()
    {
        shell::TPodaciF& p = **w;
        if (!programBudget())
            return {testutil::AddCodeListRow(p, u"MyFunkcKlas"_s, {{u"Naziv"_s, u"Opste usluge"_s}}), {}, {}, {}};
        EXPECT_TRUE(p.OpenFirmYearTables());
        EXPECT_TRUE(p.MyAktFirma->locate(u"Broj"_s, 1));
        budget::InstallProgramCodeRules(p);
        budget::CreateProgramBudgetDatasets(p);
        BudgetCodes line;
        line.program = testutil::AddCodeListRow(p, u"MySifrePrograma"_s, {{u"Naziv"_s, u"Opste javne usluge"_s}});
        // Under a program the classification is one of the year's public
        // list, whose name it takes.
        line.fk = testutil::AddCodeListRow(p, u"MyFunkcKlas"_s, {{u"Naziv"_s, u"Opste usluge"_s}, {u"SifraGla"_s, 130}});
        db::Dataset& activities = ds(u"tabPB_PA"_s);
        p.RefreshIfChanged(activities, u"Sifrarnik='PA'"_s);
        activities.insert();
        activities.field(u"Naziv"_s).setValue(u"Redovna delatnost"_s);
        activities.post();
        line.activity = activities.field(u"Sifra"_s).asString();
        return line;
    }

    /// Opens the budget line (the program-budget edition's codes, the
    /// standard edition's FK) and types, on its three-digit account
    /// `account3`, the appropriation of source 01 and the quota of `month`,
    /// both `amount` ("300.000,00"), into the frame's own datasets.
    void frame(const BudgetCodes& line, const QString& account3, int month, const QString& amount)
    {
        ui::ScriptedPrompter p;
        if (programBudget()) {
            p.expectMessage();
            ASSERT_TRUE(budget::OpenBudgetLine(**w, line));
        } else {
            p.expectInput(line.fk);
            p.expectMessage();
            ASSERT_TRUE(budget::OpenFunctionalClass(**w));
        }
        for (const auto& [dataset, field] :
             {std::pair{&budget::AprDataset(**w), u"I1"_s}, std::pair{&budget::KvoteDataset(**w), u"m%1"_s.arg(month)}}) {
            dataset->open();
            ASSERT_TRUE(dataset->locate(u"Konto"_s, account3));
            dataset->edit();
            dataset->field(field).setAsString(amount);
            ASSERT_EQ(dataset->state(), db::Dataset::State::Browse) << field.toStdString();
        }
        EXPECT_EQ(p.problems(), "");
    }

    /// The quota check of `amount` (cents) on `account` with `codes` up to
    /// the month of `date`, run as a command runs it: the text it shows, or
    /// nothing when the amount fits.
    std::optional<QString> quotaRefusal(const QString& account, const QDate& date, qint64 cents,
                                        const BudgetCodes& codes)
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        bool fits = false;
        {
            const requests::BudgetLineHold hold(**w);
            fits = requests::CheckQuotaAvailable(**w, 5, account, date, Money::fromCents(cents), codes);
        }
            if (fits) {
            p.dismiss();
            EXPECT_TRUE(p.prompts.empty());
            return std::nullopt;
        }
        EXPECT_EQ(p.prompts.size(), 1u);
        return p.prompts.empty() ? QString() : p.prompts.back().text;
    }

    /// What is left on the line: `left` fits to the cent, one cent more is
    /// refused, its text naming `ledger` as the direct spending.
    void leaves(const QString& account, const QDate& date, const BudgetCodes& codes, qint64 left,
                const QString& ledger = {})
    {
        const std::optional<QString> refusal = quotaRefusal(account, date, left + 1, codes);
        ASSERT_TRUE(refusal) << Money::fromCents(left + 1).text().toStdString() << " passed";
        if (!ledger.isEmpty()) {
            EXPECT_TRUE(refusal->contains(u"Iznos iskljucivo iz pomocne knjige ["_s + ledger + u"]"_s))
                << refusal->toStdString();
        }
        EXPECT_EQ(quotaRefusal(account, date, left, codes), std::nullopt)
            << Money::fromCents(left).text().toStdString() << " refused";
    }

    /// The balance (debit less credit, "1.234,56") of every card of
    /// `account` in the subsidiary book that is not 0,00.
    QStringList openCards(const QString& account)
    {
        QStringList out;
        for (const auto& r : admin
                                 .query(u"select coalesce(SifProj, ''), sum(round(Dug * 100)) - sum(round(Potrazivanje "
                                        "* 100)) from "_s
                                        + kYear + u".finstavke where VrstaKnjige='Pomocna' and SifraKonta="_s
                                        + db::sql::text(account) + u" group by coalesce(SifProj, '')"_s)
                                 .rows)
            if (r[1].toLongLong() != 0)
                out << r[0].toString() + u'|' + Money::fromCents(r[1].toLongLong()).text();
        return out;
    }

    QString stored(const QString& sql) { return admin.scalar(sql).toString(); }

    podacitest::Workstation* w = nullptr;
    std::optional<edition::Policy> policy;
};

class ProgramBudgetCodeForms : public CodeForms {
protected:
    Edition edition() const override { return Edition::ProgramBudget; }
};

// --- restitution --------------------------------------------------------------------

// Restitution of 30 000,50 posted under a program activity (no project):
// its 485111 line names the activity where every check looks for it, so
// what is left of the 300 000,00 quota is 269 999,50, and the payable card
// of the claimant is paid to 0,00 by the same order.
TEST_F(ProgramBudgetCodeForms, RestitutionUnderAnActivityIsCountedOnTheActivitysLine)
{
    const BudgetCodes line = programLine();
    frame(line, u"485"_s, 3, u"300.000,00"_s);
    shell::TPodaciF& p = **w;

    treasury::CreateRestitutionDatasets(p);
    db::Dataset& config = ds(u"tabRestitucijaKonfig"_s);
    config.open();
    config.insert();
    for (const auto& [field, value] :
         {std::pair{u"ZahteviPrefiks"_s, u"5"_s}, std::pair{u"BrZahtevaUFajlu"_s, u"50"_s},
          std::pair{u"SifraPlacanja"_s, u"240"_s}, std::pair{u"Ek"_s, u"485111"_s}, std::pair{u"Pek"_s, u"00"_s},
          std::pair{u"Fk"_s, line.fk}, std::pair{u"IzF"_s, u"01"_s}, std::pair{u"Pif"_s, u"00"_s},
          std::pair{u"Program"_s, line.program}, std::pair{u"Projekat"_s, QString(u""_s)},
          std::pair{u"Pa"_s, line.activity}, std::pair{u"Konto2"_s, u"252111"_s}, std::pair{u"Konto7"_s, u"311111"_s},
          std::pair{u"Konto1"_s, u"121111"_s}, std::pair{u"promenaFin"_s, u"54"_s}})
        config.field(field).setAsString(value);
    config.post();

    // The claim as the restitution program's workbook gives it.
    QVariantList cells;
    for (int i = 0; i < 28; ++i)
        cells << QVariant();
    cells[2] = u"R-1"_s;
    cells[6] = u"Đorđe"_s;
    cells[7] = u"Petrović"_s;
    cells[9] = u"0101990710011"_s;
    cells[19] = 30000.50;
    cells[21] = u"840-1-11"_s;
    cells[22] = u"Banka"_s;
    QString error;
    const std::optional<statements::RestitutionClaim> claim = statements::ReadRestitutionClaim(cells, 2, &error);
    ASSERT_TRUE(claim) << error.toStdString();
    {
        db::Transaction unit(p.budzet);
        statements::WriteRestitutionClaims(p.budzet, {*claim});
        unit.commit();
    }
    const QDate day(2024, 3, 14);
    treasury::RestitutionExportInput input;
    input.invoiceDate = day;
    input.dueDate = day.addDays(10);
    input.expectedDate = day.addDays(5);
    input.source = u"01"_s;
    input.subSource = u"00"_s;
    ASSERT_EQ(treasury::ExportRestitution(p.budzet, treasury::ReadExportContext(p, Edition::ProgramBudget), input,
                                          std::nullopt)
                  .status,
              treasury::ExportStatus::Written);
    const treasury::RestitutionPosting posted =
        treasury::PostRestitutionAdvances(p.budzet, u"12345"_s, u"01"_s, u"00"_s, day);
    ASSERT_EQ(posted.items, 1);

    EXPECT_EQ(stored(u"select group_concat(distinct concat(strProgram_Sifra, '/', PASifra, '/', SP)) from "_s + kYear
                     + u".finstavke"_s),
              line.program + u'/' + line.activity + u'/');
    EXPECT_EQ(stored(u"select sum(Dug) - sum(Potrazivanje) from "_s + kYear + u".finstavke"_s).toDouble(), 0.0);
    leaves(u"485111"_s, QDate(2024, 3, 31), line, 26999950, u"-30.000,50"_s);
    EXPECT_EQ(openCards(u"252111"_s), QStringList{});
}

// --- the opening-balance import -----------------------------------------------------

// One row of 40 000,00 on 423211 under a program and its activity: whichever
// variant imports it, the commitment is seen on that budget line in March
// (260 000,00 of 300 000,00 left), and the supplier it pays and the
// commitment's account are at 0,00.
TEST_F(ProgramBudgetCodeForms, TheOpeningBalanceImportsCommitmentIsSeenOnItsLineInBothVariants)
{
    const BudgetCodes line = programLine();
    frame(line, u"423"_s, 3, u"300.000,00"_s);
    shell::TPodaciF& p = **w;
    const QString xml = u"<D><LIST_G_DUE_DATE><G_DUE_DATE><DUE_DATE>15.03.2024</DUE_DATE><ROW><N>Dobavljac</N>"
                        "<X>x</X><Y>y</Y><A>160-1-11</A><P>%1</P><S>%2</S><F>%3</F><I>01</I><E>423211</E>"
                        "<V>40000,00</V></ROW></G_DUE_DATE></LIST_G_DUE_DATE></D>"_s.arg(line.program, line.activity,
                                                                                          line.fk);
    QString error;
    const auto groups = statements::ReadOpeningBalanceXml(xml.toUtf8(), &error);
    ASSERT_TRUE(groups) << error.toStdString();

    using V = statements::OpeningBalanceOptions::Variant;
    for (const V variant : {V::Plain, V::Client}) {
        SCOPED_TRACE(variant == V::Plain ? "plain" : "client");
        statements::OpeningBalanceOptions options;
        options.variant = variant;
        {
            db::Transaction unit(p.budzet);
            statements::WriteOpeningBalance(p.budzet, *groups, options,
                                            {u"12345"_s, u"7"_s, 2024, Edition::ProgramBudget});
            unit.commit();
        }
        for (const char* table : {"prilogstavke5", "prilogstavke", "finstavke"})
            EXPECT_EQ(stored(u"select group_concat(distinct concat(strProgram_Sifra, '/', PASifra, '/', SP)) from "_s
                             + kYear + u'.' + QString::fromLatin1(table)),
                      line.program + u'/' + line.activity + u'/')
                << table;
        leaves(u"423211"_s, QDate(2024, 3, 31), line, 26000000);
        EXPECT_EQ(openCards(u"252111"_s), QStringList{});
        EXPECT_EQ(openCards(u"131211"_s), QStringList{});
        // The next variant from an empty year.
        testutil::EmptyYearTables(admin, kYear,
                                  {u"finglava"_s, u"finstavke"_s, u"priloggla"_s, u"prilogstavke"_s, u"priloggla5"_s,
                                   u"prilogstavke5"_s});
    }
}

// --- the year's closing ---------------------------------------------------------------

// 500,00 spent in December directly in the subsidiary book, entered through
// the journal datasets: the December check shows it, before the closing of
// classes 4, 5, 7 and 8 and after it (the closing groups the lines by their
// codes and changes none of them).
TEST_P(CodeForms, TheClosingKeepsTheDecembersDirectSpendingOnItsLine)
{
    const BudgetCodes line = programLine();
    frame(line, u"423"_s, 12, u"11.000,00"_s);
    shell::TPodaciF& p = **w;
    ledger::CreateLedgerDatasets(p, edition());
    admin.exec(u"insert into "_s + kYear + u".sifrarnici (Sifrarnik, Sifra, Naziv) values "
                                           "('Dokument glavna knjige', '016X3', 'Ulazni racuni')"_s);
    w->now = QDateTime(QDate(2024, 12, 10), QTime(9, 0));
    db::Dataset& headers = ds(u"MyFinDokum"_s);
    db::Dataset& lines = ds(u"MyFinStavke"_s);
    headers.open();
    headers.insert();
    headers.field(u"Opis"_s).setValue(u"Usluge"_s);
    headers.field(u"SifraDokumenta"_s).setValue(u"016X3"_s);
    headers.field(u"Datum"_s).setAsDate(QDate(2024, 12, 10));
    headers.post();
    lines.open();
    for (const auto& [account, debit, credit] :
         {std::tuple{u"423211"_s, u"500,00"_s, u"0,00"_s}, std::tuple{u"121111"_s, u"0,00"_s, u"500,00"_s}}) {
        lines.insert();
        lines.field(u"SifraKonta"_s).setValue(account);
        lines.field(u"Dug"_s).setAsString(debit);
        lines.field(u"Potrazivanje"_s).setAsString(credit);
        lines.field(u"IzF"_s).setValue(u"01"_s);
        // As the codes are picked: the program, then its classification,
        // then its activity (each choice clears the ones below it).
        if (programBudget())
            lines.field(u"strProgram_Sifra"_s).setValue(line.program);
        lines.field(u"FK"_s).setValue(line.fk);
        if (programBudget())
            lines.field(u"PASifra"_s).setValue(line.activity);
        lines.post();
    }
    const QDate december(2024, 12, 31);
    leaves(u"423"_s, december, line, 1050000, u"-500,00"_s);

    ui::ScriptedPrompter none;
    const ledger::ClosingContext closing{p, edition(), [december](bool) {
                                              return std::optional<ledger::ClosingDate>(ledger::ClosingDate{december, true});
                                          }};
    ASSERT_TRUE(ledger::CloseYearClasses4578(closing, u"Pomocna"_s));
    EXPECT_EQ(none.problems(), "");
    leaves(u"423"_s, december, line, 1050000, u"-500,00"_s);
}

// --- requests in a closed year --------------------------------------------------------

// Once the subsidiary ledger holds the year's closing journal, the request
// datasets of every kind refuse a new request, a new or changed line and a
// deletion, before anything is written; the marks of a request still change.
TEST_P(CodeForms, AClosedYearTakesNoRequestOfAnyKind)
{
    shell::TPodaciF& p = **w;
    policy.emplace(edition());
    requests::CreateRequestDatasets(p, *policy);
    requests::CreateChangeRequestDatasets(p);
    // A commitment entered while the year was open.
    admin.exec(u"insert into "_s + kYear + u".priloggla5 (BrojNaloga, BrojZahteva, Zaklj) values (1, '700001', 0)"_s);
    const qint64 header = static_cast<qint64>(admin.lastInsertId());
    admin.exec(u"insert into "_s + kYear + u".prilogstavke5 (RecFin, RedniBroj, EK, IzF, Iznos, Zaklj) values ("_s
               + db::sql::integer(header) + u", 1, '423211', '01', 100, 0)"_s);
    admin.exec(u"insert into "_s + kYear + u".finglava (SifraDokumenta, VrstaKnjige, Opis) values "
                                           "('103X3', 'Pomocna', 'Zatvaranje klasa 0,1,2,3')"_s);
    const qint64 rows = count(u"select (select count(*) from "_s + kYear + u".priloggla5) + (select count(*) from "_s
                              + kYear + u".prilogstavke5)"_s);

    const auto refused = [&](const char* what, const std::function<void()>& action) {
        ui::ScriptedPrompter prompts;
        prompts.expectMessage();
        EXPECT_THROW(action(), db::Abort) << what;
        ASSERT_EQ(prompts.prompts.size(), 1u) << what;
        EXPECT_EQ(prompts.prompts[0].text, requests::kLedgerClosedMessage) << what;
    };
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 8}) {
        const QString suffix = kind == 2 ? QString() : QString::number(kind);
        db::Dataset& requestsOfKind = ds(u"MyPrilogGla"_s + suffix);
        requestsOfKind.open();
        refused(("a new request of kind " + std::to_string(kind)).c_str(), [&] { requestsOfKind.insert(); });
        EXPECT_EQ(requestsOfKind.state(), db::Dataset::State::Browse);
    }
    db::Dataset& commitments = ds(u"MyPrilogGla5"_s);
    db::Dataset& commitmentLines = ds(u"MyPrilogStavke5"_s);
    ASSERT_TRUE(commitments.locate(u"Record"_s, header));
    commitmentLines.open();
    ASSERT_FALSE(commitmentLines.isEmpty());
    refused("a new line", [&] { commitmentLines.insert(); });
    commitmentLines.edit();
    commitmentLines.field(u"Iznos"_s).setAsString(u"200,00"_s);
    refused("a changed line", [&] { commitmentLines.post(); });
    commitmentLines.cancel();
    refused("a deleted line", [&] { commitmentLines.remove(); });
    refused("a deleted request", [&] { commitments.remove(); });
    EXPECT_EQ(count(u"select (select count(*) from "_s + kYear + u".priloggla5) + (select count(*) from "_s + kYear
                    + u".prilogstavke5)"_s),
              rows);
    EXPECT_EQ(stored(u"select Iznos from "_s + kYear + u".prilogstavke5"_s).toDouble(), 100.0);
    // A request's mark is no change to what a budget line counts.
    ASSERT_TRUE(commitments.locate(u"Record"_s, header));
    commitments.edit();
    commitments.field(u"blnTrezor"_s).setValue(1);
    commitments.post();
    EXPECT_EQ(stored(u"select blnTrezor from "_s + kYear + u".priloggla5"_s), u"1"_s);
}

// --- any writer's spelling ------------------------------------------------------------

// What a writer may write for each code, and what the year stores: the
// administrator's SQL here, as any import or older command would write it,
// on insert and on update, in a request line, a ledger line and a quota; and
// a bulk writer's whole documents, written with the row triggers aside and
// put in form once written (only the lines out of form are rewritten: the
// spellings that are in form already are among the cases).
TEST_P(CodeForms, AnySpellingOfACodeIsStoredInItsOneForm)
{
    const struct {
        const char* column;
        QString written; ///< an SQL literal
        QString form;
    } cases[] = {
        {"SP", u"'0000'"_s, QString(u""_s)},     {"SP", u"'000000'"_s, QString(u""_s)},
        {"SP", u"NULL"_s, QString(u""_s)},       {"SP", u"' 5001 '"_s, u"5001"_s},
        {"SP", u"'5002A'"_s, u"5002A"_s},        {"PASifra", u"'0000'"_s, QString(u""_s)},
        {"PASifra", u"' 0001'"_s, u"0001"_s},     {"PASifra", u"NULL"_s, QString(u""_s)},
        {"strProgram_Sifra", u"'0602 '"_s, u"0602"_s}, {"strProgram_Sifra", u"'  '"_s, QString(u""_s)},
        {"IzF", u"'1'"_s, u"01"_s},              {"IzF", u"' 01'"_s, u"01"_s},
        {"IzF", u"'013'"_s, u"13"_s},            {"IzF", u"'56'"_s, u"56"_s},
        {"IzF", u"''"_s, QString(u""_s)},        {"PIF", u"'00'"_s, u"00"_s},
        {"PIF", u"'0'"_s, u"00"_s},              {"PEK", u"'7'"_s, u"07"_s},
        {"PEK", u"'x1'"_s, u"x1"_s},             {"SP", u"''"_s, QString(u""_s)},
        {"SP", u"'00'"_s, QString(u""_s)},       {"SP", u"'0 0'"_s, u"0 0"_s},
        {"PASifra", u"'0001'"_s, u"0001"_s},      {"strProgram_Sifra", u"'1000'"_s, u"1000"_s},
        {"IzF", u"'000'"_s, u"00"_s},            {"IzF", u"'130'"_s, u"130"_s},
        {"IzF", u"'01 '"_s, u"01"_s},            {"PIF", u"'x'"_s, u"x"_s},
        {"PIF", u"'0x1'"_s, u"0x1"_s},           {"PEK", u"'00'"_s, u"00"_s},
    };
    // Each table with the column that links its rows to their header.
    const std::pair<QString, QString> tables[] = {{kYear + u".prilogstavke5"_s, u"RecFin"_s},
                                                  {kYear + u".finstavke"_s, u"RecGla"_s}};
    for (const auto& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        SCOPED_TRACE(column.toStdString() + " " + c.written.toStdString());
        for (const auto& [table, link] : tables) {
            admin.exec(u"insert into "_s + table + u" ("_s + link + u", "_s + column + u") values (0, "_s + c.written
                       + u')');
            const QString key = QString::number(admin.lastInsertId());
            EXPECT_EQ(stored(u"select concat('[', "_s + column + u", ']') from "_s + table + u" where Record="_s + key),
                      u'[' + c.form + u']');
            admin.exec(u"update "_s + table + u" set "_s + column + u"="_s + c.written + u" where Record="_s + key);
            EXPECT_EQ(stored(u"select concat('[', "_s + column + u", ']') from "_s + table + u" where Record="_s + key),
                      u'[' + c.form + u']')
                << "updated";
        }
    }
    db::Connection bulk;
    testutil::connectAsProgram(bulk, kYear);
    const struct {
        QString header, lines, link, named; ///< `named`: the header's column the documents are found by
    } documents[] = {{u"priloggla5"_s, u"prilogstavke5"_s, u"RecFin"_s, u"BrojZahteva"_s},
                     {u"finglava"_s, u"finstavke"_s, u"RecGla"_s, u"Opis"_s}};
    for (const auto& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        SCOPED_TRACE(column.toStdString() + " " + c.written.toStdString() + " written in bulk");
        // The line's other codes in form, so that only the one written
        // decides whether the line is rewritten.
        QStringList values;
        for (const QString& code : {u"strProgram_Sifra"_s, u"PASifra"_s, u"SP"_s, u"IzF"_s, u"PIF"_s, u"PEK"_s})
            values << (code == column ? c.written : u"''"_s);
        for (const auto& d : documents) {
            db::Transaction unit(bulk);
            schema::WriteKeptLater(bulk, {{d.header, d.lines, d.link, u"g."_s + d.named + u"='BULK'"_s}}, [&] {
                bulk.exec(u"insert into "_s + d.header + u" ("_s + d.named + u") values ('BULK')"_s);
                bulk.exec(u"insert into "_s + d.lines + u" ("_s + d.link
                          + u", strProgram_Sifra, PASifra, SP, IzF, PIF, PEK) values (last_insert_id(), "_s
                          + values.join(u", "_s) + u')');
            });
            unit.commit();
            EXPECT_EQ(stored(u"select concat('[', s."_s + column + u", ']') from "_s + kYear + u'.' + d.lines
                             + u" s join "_s + kYear + u'.' + d.header + u" g on g.Record=s."_s + d.link + u" where g."_s
                             + d.named + u"='BULK'"_s),
                      u'[' + c.form + u']')
                << d.lines.toStdString();
            admin.exec(u"delete s, g from "_s + kYear + u'.' + d.lines + u" s join "_s + kYear + u'.' + d.header
                       + u" g on g.Record=s."_s + d.link + u" where g."_s + d.named + u"='BULK'"_s);
        }
    }
    admin.exec(u"insert into "_s + kYear + u".kvote (Konto, strProgram, strPA, strSP) values ('423', '0602 ', NULL, "
                                           "'0000')"_s);
    EXPECT_EQ(stored(u"select concat('[', strProgram, '|', strPA, '|', strSP, ']') from "_s + kYear + u".kvote"_s),
              u"[0602||]"_s);
    EXPECT_EQ(schema::CodeForm(schema::CodeKind::LineCode, u" 0000 "_s), QString());
    EXPECT_EQ(schema::CodeForm(schema::CodeKind::TwoDigit, u"001"_s), u"01"_s);
}

// A direct posting written with other spellings of the line's codes counts
// on that line, and a check asked with other spellings finds the same line
// (and takes the same lock): one budget line, however it is spelt.
TEST_P(CodeForms, ALineSpeltAnotherWayIsCountedOnItsBudgetLine)
{
    const BudgetCodes line = programLine();
    frame(line, u"423"_s, 3, u"1.000,00"_s);
    admin.exec(u"insert into "_s + kYear + u".finglava (Datum, VrstaKnjige, Opis) values ('2024-03-05', 'Pomocna', "
                                           "'Nalog')"_s);
    admin.exec(u"insert into "_s + kYear + u".finstavke (RecGla, SifraKonta, Dug, VrstaKnjige, IzF, FK, "
                                           "strProgram_Sifra, PASifra, SP) values ("_s
               + QString::number(admin.lastInsertId()) + u", '423211', 100, 'Pomocna', '1', "_s + db::sql::text(line.fk)
               + u", "_s + db::sql::text(u' ' + line.program) + u", "_s
               + db::sql::text(line.activity.isEmpty() ? QString(u""_s) : line.activity + u' ') + u", '0000')"_s);
    leaves(u"423"_s, QDate(2024, 3, 31), line, 90000, u"-100,00"_s);
    BudgetCodes spelt = line;
    spelt.project = u"000000"_s;
    spelt.program = line.program + u' ';
    leaves(u"423"_s, QDate(2024, 3, 31), spelt, 90000, u"-100,00"_s);
    EXPECT_EQ(requests::BudgetLineLockName(**w, u"423"_s, spelt), requests::BudgetLineLockName(**w, u"423"_s, line));

    // A command's lines of that line, spelt two ways, are checked together:
    // 500,00 and 400,01 do not fit the 900,00 left, though each would.
    db::ResultSet groups;
    groups.rows.push_back({500.0, u"423211"_s, u"01"_s, line.fk, line.program, line.activity, line.project});
    groups.rows.push_back({400.01, u"423211"_s, u"1"_s, spelt.fk, spelt.program, spelt.activity, spelt.project});
    ui::ScriptedPrompter p;
    p.expectMessage();
    {
        const requests::BudgetLineHold hold(**w);
        EXPECT_FALSE(requests::GroupsFitBudget(**w, groups, QDate(2024, 3, 31)));
    }
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_TRUE(p.prompts[0].text.contains(u"Iznos ove stavke [900,01]"_s)) << p.prompts[0].text.toStdString();
}

// --- a year an earlier version wrote ----------------------------------------------------

// A year whose codes an earlier version stored in other spellings (its code
// triggers absent, its balances kept): the start puts every row in form,
// the check then counts them on their line, and the kept balances hold what
// a new count of the lines gives.
TEST_P(CodeForms, TheStartPutsAnEarlierYearsCodesInFormAndItsBalancesStayExact)
{
    const BudgetCodes line = programLine();
    frame(line, u"423"_s, 3, u"1.000,00"_s);
    (*w)->budzet.commit();
    schema::ForgetTable(admin, kYear, schema::CodeFormsTable());
    const QString activity = line.activity.isEmpty() ? u"'0000'"_s : db::sql::text(u' ' + line.activity);
    admin.exec(u"insert into "_s + kYear + u".priloggla5 (BrojZahteva) values ('700001')"_s);
    admin.exec(u"insert into "_s + kYear + u".prilogstavke5 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
                                           "Iznos, DatPl, promena) values ("_s
               + QString::number(admin.lastInsertId()) + u", '423211', '1', "_s + db::sql::text(line.fk) + u", "_s
               + db::sql::text(line.program) + u", "_s + activity + u", '0000', 250, '2024-03-10', 0)"_s);
    admin.exec(u"insert into "_s + kYear + u".finglava (Datum, VrstaKnjige, Opis) values ('2024-02-05', 'Pomocna', "
                                           "'Nalog')"_s);
    admin.exec(u"insert into "_s + kYear + u".finstavke (RecGla, SifraKonta, Dug, VrstaKnjige, IzF, FK, "
                                           "strProgram_Sifra, PASifra, SP) values ("_s
               + QString::number(admin.lastInsertId()) + u", '423211', 100, 'Pomocna', '01', "_s + db::sql::text(line.fk)
               + u", "_s + db::sql::text(line.program) + u", "_s + activity + u", NULL)"_s);
    admin.exec(u"update "_s + kYear + u".kvote set strSP='000000' where Konto='423'"_s);

    (*w)->budzet.commit(); // the workstation holds no table the start must lock
    const QStringList made = schema::KeepTablesEverywhere(admin, 1);
    EXPECT_TRUE(made.contains(kYear, Qt::CaseInsensitive)) << made.join(u' ').toStdString();
    for (const auto& [table, columns] :
         {std::pair{u"prilogstavke5"_s, u"IzF, PASifra, SP"_s}, std::pair{u"finstavke"_s, u"IzF, PASifra, SP"_s}})
        EXPECT_EQ(stored(u"select group_concat(distinct concat_ws('|', "_s + columns + u")) from "_s + kYear + u'.'
                         + table),
                  u"01|"_s + line.activity + u'|')
            << table.toStdString();
    EXPECT_EQ(stored(u"select count(*) from "_s + kYear + u".kvote where strSP<>''"_s), u"0"_s);
    leaves(u"423"_s, QDate(2024, 3, 31), line, 65000, u"-100,00"_s);

    // The balances against a count made anew from the lines.
    const auto balances = [&] {
        return joinedRows(u"select Vrsta, Konto, IzF, FK, strProgram_Sifra, PASifra, SP, Mesec, Iznos from "_s + kYear
                          + u".budzetstanje where Iznos <> 0 order by Vrsta, Kljuc, Mesec"_s);
    };
    const std::string kept = balances();
    EXPECT_NE(kept, "");
    (*w)->budzet.commit();
    schema::KeepTable(admin, kYear, schema::BudgetBalancesTable());
    EXPECT_EQ(balances(), kept);
    (*w)->budzet.commit();
    EXPECT_TRUE(schema::KeepTablesEverywhere(admin, 1).isEmpty()) << "nothing is left for the next start";
}

INSTANTIATE_TEST_SUITE_P(BothEditions, CodeForms, ::testing::Values(Edition::ProgramBudget, Edition::Standard),
                         [](const ::testing::TestParamInfo<Edition>& i) {
                             return std::string(i.param == Edition::ProgramBudget ? "ProgramBudget" : "Standard");
                         });

} // namespace BRENVIK_UNITY_ID
} // namespace
