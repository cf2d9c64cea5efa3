// The ledger's control reports as their builders lay them out from the
// report window's values: unbalanced posting orders, open items, daily
// turnover, the turnover and request breakdowns and the lists of
// unfinished requests; every total exact in cents.

#include "LedgerWorld.h"

#include "ledger/DailyTurnover.h"
#include "ledger/IzvestajF.h"
#include "ledger/OpenItemsReport.h"
#include "ledger/RequestBreakdown.h"
#include "ledger/TurnoverBreakdown.h"
#include "ledger/UnbalancedOrders.h"
#include "ledger/UnfinishedRequests.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "edition/EditionPolicy.h"
#include "requests/data/RequestDatasets.h"

#include <gtest/gtest.h>

#include <map>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// Calls the report builders directly, without a window, and compares the text they lay out. Each
// fixture inserts its rows through admin and commits them; a test then packs control values, keyed
// by control name, into a ReportRequest and passes it to a builder together with podaci(). The
// builder's pages are flattened into lines, with tabs between columns and a decimal comma, and
// searched for whole rows and totals. Builders that may ask or refuse need a ScriptedPrompter
// alive before the call, and on refusal they return no document. The seeded amounts are chosen so
// that a row wrongly included or left out changes a total.
QStringList allLines(const report::PageDocument& doc)
{
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i)
        out += doc.page(i).lines();
    return out;
}

QString dump(const QStringList& lines)
{
    return lines.join(u'\n');
}

/// The lines that contain `text`.
QStringList having(const QStringList& lines, const QString& text)
{
    return lines.filter(text);
}

class LedgerReports : public ledgertest::LedgerWorld {
protected:
    /// A line of journal `key` with the given columns besides the amounts.
    void line(qint64 key, const QString& book, const QString& account, double debit, double credit,
              const std::map<QString, QString>& columns = {})
    {
        // Defaults that give each line a complete set of codes; the transaction codes expected
        // further down are put together from them.
        std::map<QString, QString> c = {{u"FK"_s, u"130"_s}, {u"IzF"_s, u"01"_s}, {u"PIF"_s, u"00"_s},
                                        {u"PEK"_s, u"00"_s}, {u"sifraDir"_s, u"01234"_s},
                                        {u"SifraIndir"_s, u"12345"_s}, {u"SP"_s, u"0003"_s}};
        // The caller's columns replace a default of the same name or add a new one: IzF 07
        // overrides 01, while Opis is added. Keys compare by case, so "izf" would not replace IzF
        // but name the column a second time.
        for (const auto& [k, v] : columns)
            c[k] = v;
        QString names = u"RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje"_s;
        QString values = db::sql::integer(key) + u',' + db::sql::text(book) + u',' + db::sql::text(account) + u','
            + db::sql::number(debit) + u',' + db::sql::number(credit);
        // Names and values grow in the same pass, which keeps them paired. The extra columns are
        // written as text, the amounts above as numbers.
        for (const auto& [k, v] : c) {
            names += u", "_s + k;
            values += u", "_s + db::sql::text(v);
        }
        admin.exec(u"insert into Kor1God2024.finstavke ("_s + names + u") values ("_s + values + u')');
    }

    // The keys are the window's control names and are not checked here, so a misspelt one just
    // travels along as an extra entry.
    ledger::ReportRequest request(const QString& caption, QVariantMap values)
    {
        ledger::ReportRequest r;
        r.caption = caption;
        r.values = std::move(values);
        return r;
    }

    shell::TPodaciF& podaci() { return **w; }
};

// --- unbalanced posting orders -------------------------------------------------

TEST_F(LedgerReports, UnbalancedOrdersAreThoseWhoseTotalsDifferWhateverTheirDateOrBook)
{
    const qint64 off = addJournal(u"Pomocna"_s, u"016X3"_s, 7, u"2024-01-03"_s);
    const qint64 offGeneral = addJournal(u"Glavna"_s, u"016X3"_s, 8, u"2024-11-20"_s);
    // Orders added without a date appear below under 30.06.2024.
    const qint64 balanced = addJournal(u"Pomocna"_s, u"016X3"_s, 9);
    const qint64 subCent = addJournal(u"Pomocna"_s, u"016X3"_s, 10);
    const qint64 oneCent = addJournal(u"Glavna"_s, u"016X3"_s, 11);
    // Amounts are passed as text and placed in the statement digit for digit, so 100.001 reaches
    // the server without passing through a double.
    const auto totals = [this](qint64 key, const char* debit, const char* credit) {
        admin.exec(u"update Kor1God2024.finglava set dug="_s + QString::fromLatin1(debit) + u", potrazuje="_s
                   + QString::fromLatin1(credit) + u" where Record="_s + db::sql::integer(key));
    };
    totals(off, "100", "60");
    totals(offGeneral, "0.10", "0.30");
    totals(balanced, "250.5", "250.5");
    // Differs by a tenth of a cent, which rounding to two decimals would hide.
    totals(subCent, "100.000", "100.001");
    totals(oneCent, "100.00", "100.01");
    admin.commit();

    // The request carries a title and no dates or book, so orders from January to November and
    // from both books belong in one list.
    const QStringList lines = allLines(ledger::LayOutUnbalancedOrders(
        podaci(), request(u"Nalozi u neravnotezi"_s, {{u"Edit4"_s, u"Spisak naloga u neravnotezi"_s}})));
    EXPECT_TRUE(lines.contains(u"Spisak naloga u neravnotezi"_s)) << dump(lines).toStdString();
    EXPECT_EQ(having(lines, u"7\t03.01.2024\t100,00\t60,00"_s).size(), 1) << dump(lines).toStdString();
    EXPECT_EQ(having(lines, u"8\t20.11.2024\t0,10\t0,30"_s).size(), 1) << dump(lines).toStdString();
    EXPECT_EQ(having(lines, u"11\t30.06.2024\t100,00\t100,01"_s).size(), 1) << dump(lines).toStdString();
    EXPECT_TRUE(having(lines, u"250,50"_s).isEmpty());
    // A difference below a cent is one too, shown with its third decimal.
    EXPECT_EQ(having(lines, u"10\t30.06.2024\t100,000\t100,001"_s).size(), 1) << dump(lines).toStdString();
    // The four listed orders give 100 + 0.10 + 100 + 100 = 300.100 debit and 60 + 0.30 + 100.001 +
    // 100.01 = 260.311 credit. The third decimal stays in the total because one of the orders
    // needs it.
    EXPECT_EQ(having(lines, u"Ukupno:\t300,100\t260,311"_s).size(), 1) << dump(lines).toStdString();
}

// --- open items ------------------------------------------------------------------

class OpenItems : public LedgerReports {
protected:
    void SetUp() override
    {
        LedgerReports::SetUp();
        admin.exec(u"insert into Kor1God2024.zaposleni (Sifra, Naziv, Status, PIB) values "
                   "('P1', 'Dobavljac Jedan', 'komitent', '101'), ('P2', 'Dobavljac Dva', 'komitent', '102')"_s);
        // The project that line() gives by default in SP, so that a search for 0003 finds both a
        // name and postings.
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
                   "('Sifre projekta', '0003', 'Izgradnja')"_s);
        // The date equals the end date in items(), so these lines count only if the end of the
        // period is inclusive.
        const qint64 a = addJournal(u"Pomocna"_s, u"016X3"_s, 1, u"2024-02-05"_s);
        line(a, u"Pomocna"_s, u"252111"_s, 500, 0, {{u"SifProj"_s, u"P1"_s}, {u"VezniDokument"_s, u"R-1"_s}});
        // Leaves R-1 open with 500 - 200 = 300.
        line(a, u"Pomocna"_s, u"252111"_s, 0, 200, {{u"SifProj"_s, u"P1"_s}, {u"VezniDokument"_s, u"R-1"_s}});
        // settled within the period
        line(a, u"Pomocna"_s, u"252111"_s, 80, 0, {{u"SifProj"_s, u"P1"_s}, {u"VezniDokument"_s, u"R-2"_s}});
        // Brings R-2 to 80 - 80 = 0, so it drops out of the detailed list but still adds to both
        // sides of the summary.
        line(a, u"Pomocna"_s, u"252111"_s, 0, 80, {{u"SifProj"_s, u"P1"_s}, {u"VezniDokument"_s, u"R-2"_s}});
        // without a linking document
        line(a, u"Pomocna"_s, u"252111"_s, 0, 45.5, {{u"SifProj"_s, u"P1"_s}});
        // another account of the same analytics, another analytics
        line(a, u"Pomocna"_s, u"253111"_s, 10, 0, {{u"SifProj"_s, u"P1"_s}, {u"VezniDokument"_s, u"R-3"_s}});
        // The same account under another analytics: the detailed list for P1 must leave it out,
        // and the summary must include it.
        line(a, u"Pomocna"_s, u"252111"_s, 0, 7, {{u"SifProj"_s, u"P2"_s}, {u"VezniDokument"_s, u"R-4"_s}});
        // after the end date
        const qint64 late = addJournal(u"Pomocna"_s, u"016X3"_s, 2, u"2024-12-31"_s);
        // Exactly the open balance of R-1. If the end date were ignored, 500 - 200 - 300 would
        // give 0 and R-1 would disappear from the list.
        line(late, u"Pomocna"_s, u"252111"_s, 0, 300, {{u"SifProj"_s, u"P1"_s}, {u"VezniDokument"_s, u"R-1"_s}});
        admin.commit();
    }

    // Account 252111 and analytics P1 are always filled in. With allAccounts the account no longer
    // limits the report, and the summary goes past the analytics as well, as the P2 line in its
    // test shows.
    ledger::ReportRequest items(bool summary, bool allAccounts, const QString& project = {})
    {
        return request(u"Popis otvorenih stavki (pomocna knjiga)"_s,
                       {{u"DBGrid35"_s, u"252111"_s},
                        {u"DBGrid36"_s, u"P1"_s},
                        {u"DateTimePicker38"_s, QDate(2024, 1, 1)},
                        {u"DateTimePicker37"_s, QDate(2024, 2, 5)},
                        {u"CheckBox9"_s, summary},
                        {u"CheckBox19"_s, allAccounts},
                        {u"Edit6"_s, project}});
    }
};

TEST_F(OpenItems, ALinkingDocumentIsListedWithItsBalanceAndTheSignatureBlockTakesTheAnswers)
{
    ui::ScriptedPrompter p;
    // Answers are used in the order they are scripted, the signature's title first and then the
    // signer's name.
    p.expectInput(u"Šef računovodstva"_s);
    p.expectInput(u"Petar Petrović"_s);
    const auto doc = ledger::LayOutOpenItems(podaci(), items(false, false), u"Pomocna"_s,
                                             core::Edition::ProgramBudget);
    ASSERT_TRUE(doc);
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.prompts[0].text, u"Upisi naslov potpisa"_s);
    EXPECT_EQ(p.prompts[1].text, u"Upisi ime i prezime lica koje potpisuje"_s);
    const QStringList lines = allLines(*doc);
    // D 500, C 200 on the period; the credit after the end date does not count.
    EXPECT_EQ(having(lines, u"252111\tR-1"_s).size(), 1) << dump(lines).toStdString();
    // The detailed list gives debit minus credit, 500 - 200 = 300, the opposite sign to the
    // summary. value(0) yields an empty string when no line was found, so the check fails instead
    // of reading past the end.
    EXPECT_TRUE(having(lines, u"252111\tR-1"_s).value(0).endsWith(u"500,00\t200,00\t300,00"_s))
        << dump(lines).toStdString();
    EXPECT_TRUE(having(lines, u"R-2"_s).isEmpty()) << "a settled document is not open";
    EXPECT_TRUE(having(lines, u"R-3"_s).isEmpty()) << "another account";
    EXPECT_TRUE(having(lines, u"R-4"_s).isEmpty()) << "another analytics";
    // The program-budget edition lists the lines without a linking document as a group of their own.
    EXPECT_EQ(having(lines, u"0,00\t45,50\t-45,50"_s).size(), 1) << dump(lines).toStdString();
    // The unlinked 45.50 counts in this edition: credit 200 + 45.50 = 245.50, balance 500 - 245.50
    // = 254.50.
    EXPECT_EQ(having(lines, u"Ukupno:\t500,00\t245,50\t254,50"_s).size(), 1) << dump(lines).toStdString();
    EXPECT_EQ(having(lines, u"Šef računovodstva"_s).size(), 1);
    EXPECT_EQ(having(lines, u"Petar Petrović"_s).size(), 1);
    EXPECT_EQ(having(lines, u"OVERAVA"_s).size(), 1);
}

TEST_F(OpenItems, TheStandardEditionAndTheGeneralBookListOnlyLinesWithALinkingDocument)
{
    ui::ScriptedPrompter p;
    // Neither an empty answer nor a missing one stops the report; the document is still built.
    p.expectInput(QString());
    p.expectInput(std::nullopt);
    const auto doc = ledger::LayOutOpenItems(podaci(), items(false, false), u"Pomocna"_s, core::Edition::Standard);
    ASSERT_TRUE(doc);
    const QStringList lines = allLines(*doc);
    EXPECT_TRUE(having(lines, u"45,50"_s).isEmpty()) << dump(lines).toStdString();
    // Without the unlinked 45.50 the credit stays at 200 and the balance at 300.
    EXPECT_EQ(having(lines, u"Ukupno:\t500,00\t200,00\t300,00"_s).size(), 1) << dump(lines).toStdString();
}

TEST_F(OpenItems, TheSummaryGivesCreditMinusDebitPerAccountAndAnalyticsWithoutAsking)
{
    // Per account and analytics: the documents settled within it count too.
    ui::ScriptedPrompter p;
    const auto doc = ledger::LayOutOpenItems(podaci(), items(true, true), u"Pomocna"_s, core::Edition::Standard);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(p.prompts.empty());
    const QStringList lines = allLines(*doc);
    // Account 252111 under P1 has 500 + 80 debit and 200 + 80 credit, so 280 - 580 = -300. The
    // unlinked 45.50 is left out in the standard edition.
    EXPECT_TRUE(having(lines, u"252111"_s).filter(u"-300,00"_s).size() == 1) << dump(lines).toStdString();
    EXPECT_TRUE(having(lines, u"253111"_s).filter(u"-10,00"_s).size() == 1) << dump(lines).toStdString();
    // The line of P2 is a row of its own on the same account, credit 7 with no debit.
    EXPECT_TRUE(having(lines, u"252111"_s).filter(u"\t7,00"_s).size() == 1) << dump(lines).toStdString();
    // Debit is 580 + 10 = 590 and credit 280 + 7 = 287, so the balance is 287 - 590 = -303.
    EXPECT_EQ(having(lines, u"Ukupno:\t590,00\t287,00\t-303,00"_s).size(), 1) << dump(lines).toStdString();
    EXPECT_TRUE(having(lines, u"OVERAVA"_s).isEmpty());
}

TEST_F(OpenItems, AnUnknownProjectStopsWithAMessageAndAKnownOneNarrowsTheLines)
{
    {
        // The project is checked after the signature questions, so the message comes as the third
        // prompt and both answers have to be scripted.
        ui::ScriptedPrompter p;
        p.expectInput(QString());
        p.expectInput(QString());
        p.expectMessage();
        EXPECT_FALSE(ledger::LayOutOpenItems(podaci(), items(false, true, u"9999"_s), u"Pomocna"_s,
                                             core::Edition::ProgramBudget));
        ASSERT_EQ(p.prompts.size(), 3u);
        EXPECT_EQ(p.prompts[2].text, u"Nepostojeća šifra projekta"_s);
    }
    {
        // A project written as a quote reaches the server as a value.
        ui::ScriptedPrompter p;
        // In the summary no signature is asked for, so the message is the one prompt to script.
        p.expectMessage();
        EXPECT_FALSE(ledger::LayOutOpenItems(podaci(), items(true, true, u"' or '1'='1"_s), u"Pomocna"_s,
                                             core::Edition::ProgramBudget));
    }
    // R-3 is the one posting on 253111, so moving it to another project must take that account out
    // of a report on 0003.
    admin.exec(u"update Kor1God2024.finstavke set SP='0004' where VezniDokument='R-3'"_s);
    admin.commit();
    ui::ScriptedPrompter p;
    const auto doc =
        ledger::LayOutOpenItems(podaci(), items(true, true, u"0003"_s), u"Pomocna"_s, core::Edition::ProgramBudget);
    ASSERT_TRUE(doc);
    const QStringList lines = allLines(*doc);
    // The heading shows the code together with the name found in the code table.
    EXPECT_EQ(having(lines, u"0003 Izgradnja"_s).size(), 1) << dump(lines).toStdString();
    EXPECT_TRUE(having(lines, u"253111"_s).isEmpty()) << dump(lines).toStdString();
}

TEST_F(OpenItems, WithoutAnAnalyticsOutsideTheSummaryNothingIsBuiltOrAskedAndItSaysSo)
{
    ui::ScriptedPrompter p;
    p.expectMessage();
    // With one account chosen and no summary, the list depends on an analytics; clearing it leaves
    // the builder without one. Unlike the project, this is checked before the signature questions.
    ledger::ReportRequest r = items(false, false);
    r.values[u"DBGrid36"_s] = QString();
    EXPECT_FALSE(ledger::LayOutOpenItems(podaci(), r, u"Pomocna"_s, core::Edition::ProgramBudget));
    // No signature asked for a list that is not made.
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Nema podataka za izveštaj: nije izabrana analitika."_s);
}

// --- daily turnover ----------------------------------------------------------------

class DailyTurnover : public LedgerReports {
protected:
    void SetUp() override
    {
        LedgerReports::SetUp();
        const qint64 a = addJournal(u"Pomocna"_s, u"016X3"_s, 1, u"2024-03-15"_s);
        // Carries every part of a transaction code, and a budget account in konto4 that differs
        // from its posting account, so the test can tell which of the two is printed.
        line(a, u"Pomocna"_s, u"423111"_s, 100.10, 0,
             {{u"st"_s, u"2"_s}, {u"BrZahteva"_s, u"120003"_s}, {u"PodRB"_s, u"01"_s}, {u"konto4"_s, u"423199"_s},
              {u"prilogBr"_s, u"120007"_s}, {u"Opis"_s, u"Zakup"_s}});
        // IzF 07 sets this line apart from the default 01 for the two filters on source of
        // financing.
        line(a, u"Pomocna"_s, u"252111"_s, 0, 100.10, {{u"Opis"_s, u"Obaveza"_s}, {u"IzF"_s, u"07"_s}});
        // A second document code on the same day, for the filter by code; its 0.20 also makes the
        // total depend on cents.
        const qint64 b = addJournal(u"Pomocna"_s, u"017X3"_s, 2, u"2024-03-15"_s);
        line(b, u"Pomocna"_s, u"425111"_s, 0.20, 0, {{u"Opis"_s, u"Popravka"_s}});
        // One day later, with an amount that would stand out if the report took more than the
        // chosen day.
        const qint64 other = addJournal(u"Pomocna"_s, u"016X3"_s, 3, u"2024-03-16"_s);
        line(other, u"Pomocna"_s, u"423111"_s, 999, 0);
        // The same day in the other book, so the book alone must keep it out.
        const qint64 general = addJournal(u"Glavna"_s, u"016X3"_s, 4, u"2024-03-15"_s);
        line(general, u"Glavna"_s, u"423111"_s, 55, 0, {{u"Opis"_s, u"Glavna"_s}});
        admin.commit();
    }

    // Starts from a request that prints the whole day and lays the given entries over it, so that
    // a test names just what it changes.
    QVariantMap values(QVariantMap more = {})
    {
        QVariantMap v{{u"DateTimePicker9"_s, QDate(2024, 3, 15)},
                      {u"Edit9"_s, u"Dnevni izveštaj finansijskog prometa"_s},
                      {u"CheckBox2"_s, true},
                      {u"CheckBox18"_s, true}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v[it.key()] = it.value();
        return v;
    }
};

TEST_F(DailyTurnover, TheDayOfTheBookWithTransactionCodesAndTotalsInCents)
{
    const QStringList lines = allLines(ledger::LayOutDailyTurnover(
        podaci(), request(u"Dnevni izvestaj finansijskog prometa"_s, values()), u"Pomocna"_s));
    EXPECT_TRUE(lines.contains(u"Dnevni izveštaj finansijskog prometa"_s)) << dump(lines).toStdString();
    EXPECT_EQ(having(lines, u"sve promene"_s).size(), 1);
    // A kind-2 line shows its budget account in the code.
    EXPECT_EQ(having(lines, u"423111\t2  120003-01-12345-130-423199-00-0100-0003 | 120007 | Zakup\t100,10\t0,00"_s)
                  .size(),
              1)
        << dump(lines).toStdString();
    // A line without st or request number prints its description alone, although transaction codes
    // are switched on.
    EXPECT_EQ(having(lines, u"252111\tObaveza\t0,00\t100,10"_s).size(), 1) << dump(lines).toStdString();
    EXPECT_TRUE(having(lines, u"999,00"_s).isEmpty()) << "another day";
    EXPECT_TRUE(having(lines, u"55,00"_s).isEmpty()) << "the other book";
    // Debit is 100.10 + 0.20 = 100.30 from two orders with different document codes; the credit
    // comes from a single line.
    EXPECT_EQ(having(lines, u"Ukupno:\t100,30\t100,10"_s).size(), 1) << dump(lines).toStdString();
}

TEST_F(DailyTurnover, FiltersNarrowTheLines)
{
    // The texts are fragments to look for; the name is printed on failure, since all cases share
    // one loop.
    struct Case {
        const char* name;
        QVariantMap values;
        QStringList present, absent;
    };
    // Edit8 works by length here: "0" matches both 01 and 07, while the full code "07" leaves just
    // the line of 252111. In Edit16 a quote or a percent sign must match no line, whereas a
    // percent sign used as a wildcard would match them all.
    const std::vector<Case> cases = {
        {"one document code", {{u"CheckBox2"_s, false}, {u"Edit27"_s, u"017X3"_s}, {u"Edit29"_s, u"Ulazni avansi"_s}},
         {u"425111"_s, u"017X3 Ulazni avansi"_s}, {u"423111"_s, u"252111"_s}},
        {"no code chosen prints every code", {{u"CheckBox2"_s, false}}, {u"425111"_s, u"423111"_s, u"sve promene"_s},
         {}},
        {"class 4 only", {{u"CheckBox8"_s, true}}, {u"423111"_s, u"425111"_s}, {u"252111"_s}},
        {"source of financing begins with", {{u"Edit8"_s, u"0"_s}}, {u"252111"_s, u"423111"_s}, {}},
        {"source of financing exactly", {{u"Edit8"_s, u"07"_s}}, {u"252111"_s}, {u"423111"_s, u"425111"_s}},
        {"a quote is a value", {{u"Edit16"_s, u"' or ''='"_s}}, {}, {u"423111"_s, u"252111"_s}},
        {"a percent sign is a letter", {{u"Edit16"_s, u"%"_s}}, {}, {u"423111"_s, u"252111"_s}},
    };
    for (const Case& c : cases) {
        // The case's entries replace the defaults of values(), so CheckBox2 stays ticked unless
        // the case clears it.
        const QStringList lines = allLines(ledger::LayOutDailyTurnover(
            podaci(), request(u"Dnevni izvestaj finansijskog prometa"_s, values(c.values)), u"Pomocna"_s));
        for (const QString& t : c.present)
            EXPECT_FALSE(having(lines, t).isEmpty()) << c.name << ": " << t.toStdString();
        for (const QString& t : c.absent)
            EXPECT_TRUE(having(lines, t).isEmpty()) << c.name << ": " << t.toStdString();
    }
}

TEST_F(DailyTurnover, OrdinalsBlankZeroAmountsAndTheGeneralBookPrintsDescriptions)
{
    QStringList lines = allLines(ledger::LayOutDailyTurnover(
        podaci(), request(u"Dnevni izvestaj finansijskog prometa"_s, values({{u"CheckBox15"_s, true}})),
        u"Pomocna"_s));
    // CheckBox15 puts the ordinal in front and leaves a zero amount empty, hence the two tabs
    // before 100,10. The totals do not change.
    EXPECT_EQ(having(lines, u"2\t252111\tObaveza\t\t100,10"_s).size(), 1) << dump(lines).toStdString();
    EXPECT_EQ(having(lines, u"Ukupno:\t100,30\t100,10"_s).size(), 1) << dump(lines).toStdString();

    lines = allLines(ledger::LayOutDailyTurnover(
        podaci(),
        request(u"Dnevni izvestaj finansijskog prometa (glavna knjiga)"_s, values({{u"CheckBox18"_s, false}})),
        u"Glavna"_s));
    // Edit9 holds the title without a book, so the addition for the general book has to come from
    // the builder.
    EXPECT_TRUE(lines.contains(u"Dnevni izveštaj finansijskog prometa (glavna knjiga)"_s)) << dump(lines).toStdString();
    // Without CheckBox15 there is no ordinal and the zero credit is written out.
    EXPECT_EQ(having(lines, u"423111\tGlavna\t55,00\t0,00"_s).size(), 1) << dump(lines).toStdString();
}

// --- turnover breakdown ---------------------------------------------------------

class TurnoverSpec : public LedgerReports {
protected:
    void SetUp() override
    {
        LedgerReports::SetUp();
        // Falls on the first day of the period used by run(), so its 300 is missing from the sums
        // if the start date is taken as exclusive.
        const qint64 first = addJournal(u"Pomocna"_s, u"016X3"_s, 1, u"2024-01-01"_s);
        line(first, u"Pomocna"_s, u"423111"_s, 300, 0, {{u"SifraIndir"_s, u"00001"_s}});
        const qint64 a = addJournal(u"Pomocna"_s, u"016X3"_s, 2, u"2024-02-10"_s);
        line(a, u"Pomocna"_s, u"423111"_s, 150.25, 0, {{u"SifraIndir"_s, u"00002"_s}});
        line(a, u"Pomocna"_s, u"423211"_s, 0.05, 0, {{u"SifraIndir"_s, u"00001"_s}});
        // Balances the period: 300 + 150.25 + 0.05 = 450.30, so both columns of the total must
        // agree.
        line(a, u"Pomocna"_s, u"252111"_s, 0, 450.30, {{u"SifraIndir"_s, u"00001"_s}});
        // The day after the period ends, 2024 being a leap year with a 29 February.
        const qint64 late = addJournal(u"Pomocna"_s, u"016X3"_s, 3, u"2024-03-01"_s);
        line(late, u"Pomocna"_s, u"423111"_s, 77, 0);
        admin.commit();
    }

    // The keys go in as the chosen list in their order, which sets the nesting of the groups. The
    // result is empty when the builder refuses the choice.
    std::optional<report::PageDocument> run(const QStringList& keys, bool withLines = true)
    {
        return ledger::LayOutTurnoverBreakdown(
            podaci(),
            request(u"Specifikacija finansijskog prometa - pomocna knjiga"_s,
                    {{u"DateTimePicker4"_s, QDate(2024, 1, 1)},
                     {u"DateTimePicker3"_s, QDate(2024, 2, 29)},
                     {u"ListView2"_s, keys},
                     {u"CheckBox6"_s, withLines}}),
            u"Pomocna"_s);
    }
};

TEST_F(TurnoverSpec, NoKeyOrMoreThanFourAreRefusedWithTheirMessages)
{
    const QStringList all = ledger::TurnoverBreakdownKeys();
    struct Case {
        QStringList keys;
        QString message;
    };
    // A list holding just a blank entry counts as no choice. The last case needs at least five
    // keys on offer, because mid() stops at the end of a shorter list.
    const std::vector<Case> cases = {
        {{}, u"Morate da izaberete barem jednu grupu da bi se formirao izvestaj"_s},
        {{u" "_s}, u"Morate da izaberete barem jednu grupu da bi se formirao izvestaj"_s},
        {all.mid(0, 5), u"Maksimalan broj grupa koje mozete da izaberete je 4."_s},
    };
    for (const Case& c : cases) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(run(c.keys));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.message);
    }
    // Four keys are the most allowed, so this must pass with no prompt scripted.
    ui::ScriptedPrompter p;
    EXPECT_TRUE(run(all.mid(0, 4)));
}

TEST_F(TurnoverSpec, TwoKeysMakeTwoLevelsTheFirstOutermostAndTheStartDateCounts)
{
    const auto doc = run({u"Indirektni korisnik"_s, u"Ekonomska klasifikacija"_s});
    ASSERT_TRUE(doc);
    const QStringList lines = allLines(*doc);
    // Joined into one text so that the order of groups can be checked by position, even across
    // pages.
    const QString text = dump(lines);
    // Indirect user 00001: 423111 (the start date's posting), 423211 and 252111; then 00002.
    const qsizetype u1 = text.indexOf(u"Indirektni korisnik:\t00001"_s);
    const qsizetype u2 = text.indexOf(u"Indirektni korisnik:\t00002"_s);
    ASSERT_GE(u1, 0) << text.toStdString();
    // The second user's heading must follow the first's; u2 then marks the border between the two
    // groups in the checks below.
    ASSERT_GT(u2, u1) << text.toStdString();
    EXPECT_LT(text.indexOf(u"Ekonomska klasifikacija <252111> :\t0,00\t450,30"_s), u2) << text.toStdString();
    EXPECT_LT(text.indexOf(u"Ekonomska klasifikacija <423111> :\t300,00\t0,00"_s), u2) << text.toStdString();
    EXPECT_LT(text.indexOf(u"Ekonomska klasifikacija <423211> :\t0,05\t0,00"_s), u2) << text.toStdString();
    // The first user's debit is 300 + 0.05 = 300.05; the whole credit of 450.30 is posted under
    // this user.
    EXPECT_EQ(having(lines, u"Indirektni korisnik <00001> :\t300,05\t450,30"_s).size(), 1) << text.toStdString();
    // The same account appears again under the second user with that user's own sum, not a running
    // one.
    EXPECT_GT(text.indexOf(u"Ekonomska klasifikacija <423111> :\t150,25\t0,00"_s), u2) << text.toStdString();
    EXPECT_EQ(having(lines, u"Indirektni korisnik <00002> :\t150,25\t0,00"_s).size(), 1) << text.toStdString();
    // The users' debits add up to 300.05 + 150.25 = 450.30.
    EXPECT_EQ(having(lines, u"Ukupno:\t450,30\t450,30"_s).size(), 1) << text.toStdString();
    EXPECT_TRUE(having(lines, u"77,00"_s).isEmpty()) << "after the end date";
    // The heading numbers the chosen keys in nesting order.
    EXPECT_EQ(having(lines, u"1. Indirektni korisnik,2. Ekonomska klasifikacija,"_s).size(), 1) << text.toStdString();
    EXPECT_EQ(having(lines, u"01.01.2024\t"_s).size(), 1) << text.toStdString();
}

TEST_F(TurnoverSpec, WithoutTransactionsOnlyGroupsAndSumsPrint)
{
    const auto doc = run({u"Ekonomska klasifikacija"_s}, false);
    ASSERT_TRUE(doc);
    const QStringList lines = allLines(*doc);
    // The date of a posting would show that single transactions were still being printed.
    EXPECT_TRUE(having(lines, u"10.02.2024"_s).isEmpty()) << dump(lines).toStdString();
    // With the account as the only key both users fall into one group: 300 + 150.25 = 450.25.
    EXPECT_EQ(having(lines, u"Ekonomska klasifikacija <423111> :\t450,25\t0,00"_s).size(), 1)
        << dump(lines).toStdString();
    EXPECT_EQ(having(lines, u"Ukupno:\t450,30\t450,30"_s).size(), 1) << dump(lines).toStdString();
}

// --- request breakdown ------------------------------------------------------------

class RequestSpec : public LedgerReports {
protected:
    void SetUp() override
    {
        LedgerReports::SetUp();
        admin.exec(u"insert into Kor1God2024.mydirkorisnici (Sifra, Naziv) values ('01234', 'Ministarstvo')"_s);
        // The indirect user is tied to the direct user inserted just before, through its key. User
        // 00002 is given no name at all.
        admin.exec(u"insert into Kor1God2024.myindirkorisnici (Sifra, Naziv, RecGla) values ('00001', 'Skola', "_s
                   + db::sql::integer(static_cast<qint64>(admin.lastInsertId())) + u')');
        // One request with lines for two users, so grouping has to split it by line; its date is
        // the first day of the period.
        request1(u"1/24"_s, u"2024-01-01"_s, 1, 0, {{u"00001"_s, 100.10}, {u"00002"_s, 50}});
        request1(u"2/24"_s, u"2024-02-01"_s, 1, 0, {{u"00001"_s, 0.20}});
        request1(u"3/24"_s, u"2024-03-15"_s, 1, 0, {{u"00001"_s, 999}}); // after the period
        request1(u"4/24"_s, u"2024-02-02"_s, 0, 0, {{u"00001"_s, 888}}); // not locked
        request1(u"5/24"_s, u"2024-02-03"_s, 1, 1, {{u"00001"_s, 777}}); // paid
        // The cancellation is dated in 2023, outside the period that run() passes, so it prints
        // only if the period is ignored for this kind.
        admin.exec(u"insert into Kor1God2024.priloggla4 (BrojZahteva, DatumIsplate, Zaklj, Placen, Validate) "
                   "values ('9/24', '2023-05-05', 1, 0, 1)"_s);
        admin.exec(u"insert into Kor1God2024.prilogstavke4 (RecFin, IK, EK, Iznos) values ("_s
                   + db::sql::integer(static_cast<qint64>(admin.lastInsertId())) + u", '00001', '423111', 12.34)"_s);
        admin.commit();
    }

    void request1(const QString& number, const QString& expected, int locked, int paid,
                  const std::vector<std::pair<QString, double>>& lines)
    {
        admin.exec(u"insert into Kor1God2024.priloggla1 (BrojZahteva, DatumIsplate, Zaklj, Placen, Validate, "
                   "SifraKomitenta) values ("_s
                   + db::sql::text(number) + u',' + db::sql::text(expected) + u',' + db::sql::integer(locked) + u','
                   + db::sql::integer(paid) + u", 1, 'P1')"_s);
        // Read before the lines are inserted, because each further insert may change what
        // lastInsertId() returns.
        const qint64 head = static_cast<qint64>(admin.lastInsertId());
        for (const auto& [ik, amount] : lines)
            admin.exec(u"insert into Kor1God2024.prilogstavke1 (RecFin, IK, EK, FK, IzF, PIF, PEK, SP, Iznos) "
                       "values ("_s
                       + db::sql::integer(head) + u',' + db::sql::text(ik)
                       + u", '423111', '130', '01', '00', '00', '0003', "_s + db::sql::number(amount) + u')');
    }

    // The default settings choose locked unpaid requests from January to the end of February 2024.
    // The kind is the row in ListView3: 0 reads the priloggla1 requests and 3 the priloggla4 ones.
    std::optional<report::PageDocument> run(int kind, const QStringList& keys, QVariantMap more = {})
    {
        QVariantMap v{{u"DateTimePicker1"_s, QDate(2024, 1, 1)},
                      {u"DateTimePicker2"_s, QDate(2024, 2, 29)},
                      {u"ListView3"_s, kind},
                      {u"ListView5"_s, keys},
                      {u"CheckBox7"_s, true},
                      {u"RadioGroup1"_s, 1},
                      {u"CheckBox5"_s, true}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v[it.key()] = it.value();
        return ledger::LayOutRequestBreakdown(
            podaci(), request(u"Specifikacija po pojedinacnim zahtevima"_s, v));
    }
};

TEST_F(RequestSpec, LockedUnpaidLinesOfThePeriodGroupedByIndirectUserWithTheirSums)
{
    const auto doc = run(0, {u"po indirektnom korisniku"_s});
    ASSERT_TRUE(doc);
    const QStringList lines = allLines(*doc);
    const QString text = dump(lines);
    EXPECT_TRUE(lines.contains(u"Specifikacija transakcija sa zahteva za plaćanje bez preuzete obaveze"_s))
        << text.toStdString();
    EXPECT_EQ(having(lines, u"Zahtev za plaćanje bez preuzete obaveze (svi zaključani neplaćeni zahtevi)"_s).size(),
              1)
        << text.toStdString();
    // The line of the start date is inside.
    EXPECT_EQ(having(lines, u"1  1/24 | 00001-130-423111-00-0100-0003"_s).size(), 1) << text.toStdString();
    EXPECT_EQ(having(lines, u"Naziv indir kor:\t00001 Skola"_s).size(), 1) << text.toStdString();
    // User 00001 has lines in two requests, 100.10 + 0.20 = 100.30.
    EXPECT_EQ(having(lines, u"Suma po indirektnom korisniku   Indirektni korisnik <00001> :\t100,30"_s).size(), 1)
        << text.toStdString();
    EXPECT_EQ(having(lines, u"Indirektni korisnik <00002> :\t50,00"_s).size(), 1) << text.toStdString();
    // The 50 of user 00002 comes on top: 100.30 + 50 = 150.30.
    EXPECT_EQ(having(lines, u"Ukupno:\t150,30"_s).size(), 1) << text.toStdString();
    // These are the requests after the period, not locked and already paid, one amount for each
    // reason to be left out.
    for (const char* absent : {"999,00", "888,00", "777,00"})
        EXPECT_TRUE(having(lines, QString::fromLatin1(absent)).isEmpty()) << absent;
}

TEST_F(RequestSpec, StatusesChooseTheirRequestsAndCancellationsIgnoreThePeriod)
{
    struct Case {
        const char* name;
        int kind;
        QVariantMap values;
        QString total;
    };
    // All locked adds the paid 777 to 150.30 and gives 927.30. Valid and unpaid does not ask for a
    // lock, so the 888 joins instead: 150.30 + 888 = 1038.30, printed with a point for thousands.
    // Request 5/24 is marked paid but has no payment date, so the first case totals zero.
    const std::vector<Case> cases = {
        {"paid, by payment date: none paid in the period", 0, {{u"CheckBox7"_s, false}, {u"RadioGroup1"_s, 0}},
         u"Ukupno:\t0,00"_s},
        {"all locked", 0, {{u"CheckBox7"_s, false}, {u"RadioGroup1"_s, 2}}, u"Ukupno:\t927,30"_s},
        {"valid and unpaid", 0, {{u"RadioGroup1"_s, 2}}, u"Ukupno:\t1.038,30"_s},
        {"cancellation of another year", 3, {{u"CheckBox5"_s, false}}, u"Ukupno:\t12,34"_s},
    };
    for (const Case& c : cases) {
        // Grouping by document serves every case alike, since the check is on the grand total,
        // which the grouping does not affect.
        const auto doc = run(c.kind, {u"po dokumentu"_s}, c.values);
        ASSERT_TRUE(doc) << c.name;
        const QStringList lines = allLines(*doc);
        EXPECT_EQ(having(lines, c.total).size(), 1) << c.name << "\n" << dump(lines).toStdString();
    }
}

TEST_F(RequestSpec, NoKeyOrFiveKeysAreRefused)
{
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(run(0, {}));
        EXPECT_EQ(p.prompts.at(0).text, u"Morate da izaberete barem jednu grupu da bi se formirao izvestaj"_s);
    }
    ui::ScriptedPrompter p;
    p.expectMessage();
    // Five keys are one over the limit, and the refusal carries the same text as in the turnover
    // breakdown.
    EXPECT_FALSE(run(0, ledger::RequestBreakdownKeys().mid(0, 5)));
    EXPECT_EQ(p.prompts.at(0).text, u"Maksimalan broj grupa koje mozete da izaberete je 4."_s);
}

// --- unfinished requests ---------------------------------------------------------------

TEST_F(LedgerReports, AnUnfinishedListPrintsEveryRequestInItsStateWithItsTotal)
{
    // The request datasets are set up on the same podaci() that the builder is given below, under
    // the policy of the world's edition.
    requests::CreateRequestDatasets(podaci(), edition::Policy(edition()));
    // The unpaid request is dated years before the period passed below, and the paid one falls
    // inside it, so a filter by date instead of by state would print exactly the wrong one.
    admin.exec(u"insert into Kor1God2024.priloggla1 (BrojZahteva, BrojNaloga, DatumIsplate, Iznos, Placen) values "
               "('1/24', 5, '2020-01-01', 100.10, 0), ('2/24', 6, '2024-01-02', 5, 1)"_s);
    // A second kind of request, dated after the period, to show that the list gathers several
    // kinds.
    admin.exec(u"insert into Kor1God2024.priloggla3 (BrojZahteva, BrojNaloga, DatumIsplate, Iznos, Placen) values "
               "('7/24', 8, '2024-05-06', 0.20, 0)"_s);
    admin.commit();
    const auto doc = ledger::LayOutUnfinishedRequests(
        podaci(), request(u"Spisak neplacenih zahteva"_s, {{u"Edit4"_s, u"Spisak neplaćenih zahteva"_s},
                                                           {u"DateTimePicker1"_s, QDate(2024, 1, 1)},
                                                           {u"DateTimePicker2"_s, QDate(2024, 1, 31)}}));
    ASSERT_TRUE(doc);
    const QStringList lines = allLines(*doc);
    EXPECT_TRUE(lines.contains(u"Spisak neplaćenih zahteva"_s)) << dump(lines).toStdString();
    // The row gives the mark of the request's kind, the order number, the request number, the date
    // and the amount.
    EXPECT_EQ(having(lines, u"BPO\t5\t1/24\t01.01.2020\t100,10"_s).size(), 1) << dump(lines).toStdString();
    EXPECT_EQ(having(lines, u"TS\t8\t7/24\t06.05.2024\t0,20"_s).size(), 1) << dump(lines).toStdString();
    EXPECT_TRUE(having(lines, u"2/24"_s).isEmpty());
    // Sums across the kinds, 100.10 + 0.20 = 100.30, without the paid 5.
    EXPECT_EQ(having(lines, u"Ukupno:\t100,30"_s).size(), 1) << dump(lines).toStdString();
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
