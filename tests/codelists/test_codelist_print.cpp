// The printed layouts of the code lists and of the budget, consolidation and
// statement printouts: group values printed once, running balances and
// cancelled rows, all-zero rows left out, totals that come out the same when
// the layout runs again (printing from the preview), the sums of the
// consolidation in four decimals, the statement parts in order, and the
// titles and columns of the list printout.

#include "codelists/IzvSifF.h"
#include "codelists/ListPrint.h"

#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using codelists::TIzvSifF;
using report::MemoryDataSource;
using report::PageDocument;

namespace {

// The print time is fixed to 09:05:07 on 1 March 2024, so the letterhead can be compared letter by
// letter, including the leading zeros of day, month and hour.
codelists::PrintFrame frame()
{
    codelists::PrintFrame f;
    f.firmName = u"Dom zdravlja Čačak"_s;
    f.address = u"Bulevar 1"_s;
    f.place = u"32000 Čačak"_s;
    f.phones = u"032/111-222"_s;
    f.footer = u"Brenvik"_s;
    f.printedAt = QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7));
    return f;
}

/// The texts of the primitives the report item `name` produced, in order.
QStringList printed(const PageDocument& doc, const QString& name)
{
    QStringList out;
    // Pages are walked in order, so the result runs on across page breaks. An item that printed an
    // empty text still adds an entry, and an item that did not print adds none; the group tests
    // rely on that difference.
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const report::PagePrimitive* p : doc.page(i).named(name))
            out.append(p->text);
    return out;
}

// Each call uses a fresh engine, so nothing is carried over inside the engine itself. What a
// second run can still see is state kept by the definition, the form or the data source.
PageDocument run(const report::ReportDefinition& def)
{
    return report::ReportLayoutEngine().run(def);
}

} // namespace

TEST(CodeListPrint, FrameCarriesLetterheadPrintTimeFooterAndPageNumber)
{
    TIzvSifF form(frame());
    MemoryDataSource rows({u"KomNaz"_s});
    // The number of rows has to overflow one page. The assertion on the page count below stops the
    // test before page 1 is read if it does not.
    for (int i = 0; i < 120; ++i)
        rows.addRow({u"%1 Konto"_s.arg(i)});
    const PageDocument doc = run(form.KonPl(rows));
    ASSERT_GE(doc.pageCount(), 2);
    const QStringList first = doc.page(0).lines();
    EXPECT_TRUE(first.join(u'\n').contains(u"Datum (vreme) štampanja: 01.03.2024 (09:05:07)"_s));
    for (const QString& t : {u"Dom zdravlja Čačak"_s, u"Bulevar 1"_s, u"32000 Čačak"_s, u"032/111-222"_s,
                             u"Kontni plan"_s, u"Konto:"_s})
        EXPECT_NE(doc.page(0).findText(t), nullptr) << t.toStdString();
    // The count is compared with the number of pages, not with a fixed figure, so a change of row
    // height does not break the check.
    EXPECT_EQ(printed(doc, u"footer"_s).size(), doc.pageCount());
    EXPECT_EQ(printed(doc, u"footer"_s).front(), u"Brenvik"_s);
    EXPECT_NE(doc.page(1).findText(u"Strana 2"_s), nullptr);
    EXPECT_NE(doc.page(1).findText(u"Konto:"_s), nullptr); // the page header repeats
    // The heading repeats on the second page but the rows do not: 120 rows in give 120 texts over
    // all pages, so none is lost or doubled at a page break.
    EXPECT_EQ(printed(doc, u"KomNaz"_s).size(), 120);
}

TEST(CodeListPrint, SchemePrintsEachAccountAndPairOncePerGroup)
{
    TIzvSifF form(frame());
    MemoryDataSource pairs({u"k1"_s, u"naziv"_s, u"k2"_s, u"opis"_s, u"k4"_s, u"opis2"_s});
    // Three rows share k1 = 411, two of them share k2 = 511; a fourth row
    // has another k1 with the same k2, which prints again.
    pairs.addRow({u"411"_s, u"Zgrade"_s, u"511"_s, u"Otpis"_s, u"611"_s, u"Prihod"_s});
    pairs.addRow({u"411"_s, u"Zgrade"_s, u"511"_s, u"Otpis"_s, u"612"_s, u"Prihod 2"_s});
    pairs.addRow({u"411"_s, u"Zgrade"_s, u"512"_s, u"Amortizacija"_s, QVariant(), QVariant()});
    pairs.addRow({u"412"_s, u"Oprema"_s, u"512"_s, u"Amortizacija"_s, QVariant(), QVariant()});
    pairs.addRow({u"413"_s, u"Zalihe"_s, QVariant(), QVariant(), QVariant(), QVariant()});

    for (int pass = 0; pass < 2; ++pass) { // the preview runs the layout again
        // The definition is built anew in each pass, but from the same form and the same data
        // source, so both must be usable a second time.
        const report::ReportDefinition def = form.Shema(pairs);
        const PageDocument doc = run(def);
        EXPECT_EQ(doc.setup(0).orientation, report::PageSetup::Orientation::Landscape);
        // Five rows hold three different accounts, so three texts are expected, not five with
        // blanks between them.
        EXPECT_EQ(printed(doc, u"k1"_s), (QStringList{u"411"_s, u"412"_s, u"413"_s}));
        EXPECT_EQ(printed(doc, u"naziv"_s), (QStringList{u"Zgrade"_s, u"Oprema"_s, u"Zalihe"_s}));
        // Grouping is by the pair, not by k2 alone. 411/511 covers two rows and prints once,
        // 411/512 and 412/512 print 512 twice although the rows are adjacent, and 413 has a null
        // k2 that prints as an empty text: four entries for five rows.
        EXPECT_EQ(printed(doc, u"k2"_s), (QStringList{u"511"_s, u"512"_s, u"512"_s, u""_s}));
        EXPECT_EQ(printed(doc, u"opis"_s).size(), 4);
        // The k4 column is not grouped, so there is one entry for each of the five rows, and a
        // null prints as an empty text.
        EXPECT_EQ(printed(doc, u"k4"_s), (QStringList{u"611"_s, u"612"_s, u""_s, u""_s, u""_s}));
        // The mark depends on the row and not on the group: rows one and two share the pair
        // 411/511, which prints once, yet both carry the mark.
        EXPECT_EQ(printed(doc, u"mark2"_s).size(), 4); // not on the row without k2
        // Only the first two rows have a k4 value, which gives two marks.
        EXPECT_EQ(printed(doc, u"mark3"_s).size(), 2);
        for (const QString& h : {u"Osnovni konto"_s, u"Konto nivoa 1"_s, u"Konto nivoa 2"_s})
            EXPECT_NE(doc.page(0).findText(h), nullptr);
    }
}

TEST(CodeListPrint, HistoryKeepsTheBalanceAndSkipsCancelledRows)
{
    TIzvSifF form(frame());
    form.LayoutMode = u"kvote"_s;
    MemoryDataSource history({u"konto"_s, u"brojzahteva"_s, u"RB"_s, u"datum"_s, u"pl"_s, u"vrsta2"_s,
                              u"iznosPlus"_s, u"iznosMinus"_s, u"storno"_s});
    const QDate d(2024, 2, 1);
    history.addRow({u"411111"_s, u"1"_s, 1, d, d, u"Kvota"_s, 1000.0, 0.0, u"0"_s});
    // A null storno counts as not cancelled, just like "0": this row is expected in the balance
    // and in the totals.
    history.addRow({u"411111"_s, u"2"_s, 1, d, d, u"Zahtev"_s, 0.0, 250.5, QVariant()});
    history.addRow({u"411111"_s, u"3"_s, 1, d, d, u"Storno zahteva"_s, 0.0, 400.0, u"1"_s});
    history.addRow({u"411111"_s, u"4"_s, 1, d, d, u"Zahtev"_s, 100.0, 49.5, u"0"_s});

    for (int pass = 0; pass < 2; ++pass) {
        const PageDocument doc = run(form.Istorija(history));
        // A cancelled row is still printed and numbered, so the numbers run from 1 to 4 without a
        // gap. They must start at 1 again in the second pass.
        EXPECT_EQ(printed(doc, u"RedniBroj"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        // The cancelled third row shows no balance and the fourth goes on from the second.
        EXPECT_EQ(printed(doc, u"Saldo"_s), (QStringList{u"1.000,00"_s, u"749,50"_s, u"800,00"_s}));
        // The totals follow the balance and leave the cancelled 400 out: plus is 1000 + 100 =
        // 1100, minus is 250.5 + 49.5 = 300, and the last total is their difference, 800, which
        // equals the balance of the last row.
        EXPECT_EQ(printed(doc, u"total0"_s), QStringList{u"1.100,00"_s});
        EXPECT_EQ(printed(doc, u"total1"_s), QStringList{u"300,00"_s});
        EXPECT_EQ(printed(doc, u"total2"_s), QStringList{u"800,00"_s});
        // The kind of a row is read from its look: the cancelled row, third of four, is the one
        // expected both framed and bold.
        std::vector<std::pair<bool, bool>> kinds; // framed, bold
        for (const report::PagePrimitive* p : doc.page(0).named(u"vrsta2"_s))
            kinds.emplace_back(p->frame, p->font.bold);
        const std::vector<std::pair<bool, bool>> expected = {{false, false}, {false, false}, {true, true},
                                                             {false, false}};
        EXPECT_EQ(kinds, expected);
        for (const QString& h : {u"RB"_s, u"Konto"_s, u"Broj zahteva"_s, u"RB u zaht"_s, u"Datum"_s,
                                 u"Datum placanja"_s, u"Vrsta"_s, u"Plus"_s, u"Minus"_s, u"Saldo"_s})
            EXPECT_NE(doc.page(0).findText(h), nullptr) << h.toStdString();
    }
}

TEST(CodeListPrint, AppropriationsAndQuotasLeaveOutZeroRowsAndTotalEveryColumn)
{
    struct Case {
        QString mode;
        int columns;
        QString base;    // field of column i: base + i (i13..i15 lower case for appropriations)
        QString twin;    // suffix of the second amount
        int printedRows; // of three: the second is all zero
    };
    const Case cases[] = {
        {u"kvoteP"_s, 12, u"m"_s, u"TK"_s, 2},
        {u"aprP"_s, 15, u"I"_s, u"TA"_s, 2},
        {u"nesto"_s, 15, u"I"_s, u"TA"_s, 3}, // another mode counts nothing and prints every row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        QStringList names{u"Konto"_s};
        // The field names change case within one report: appropriations run I1 to I12 and then i13
        // to i15. Quotas stop at m12, so they never reach the lower-case branch.
        auto field = [&](int i) { return (i > 12 ? u"i"_s : c.base) + QString::number(i); };
        for (int i = 1; i <= c.columns; ++i)
            names << field(i) << field(i) + c.twin;
        MemoryDataSource rows(names);
        // Row 1 is zero in every amount. The others hold i * 10 + r and i * 0.5, so column 3 gets
        // 30, 0 and 32 with second amounts 1.5, 0 and 1.5. Different values in each column show up
        // a total taken from the wrong one.
        for (int r = 0; r < 3; ++r) {
            QVariantList v{u"41%1"_s.arg(r)};
            for (int i = 1; i <= c.columns; ++i)
                v << (r == 1 ? 0.0 : i * 10.0 + r) << (r == 1 ? 0.0 : i * 0.5);
            rows.addRow(v);
        }
        TIzvSifF form(frame());
        form.LayoutMode = c.mode;
        // One definition is run twice here, as when printing from the preview. A sum that is not
        // cleared at the start of a run would double: column 3 would go from 62 to 124.
        const report::ReportDefinition def = form.AprKvote(rows);
        const PageDocument preview = run(def);
        const PageDocument print = run(def);
        EXPECT_EQ(printed(preview, u"Konto"_s).size(), c.printedRows);
        // Account 411 is the all-zero row (r = 1). The second half of the condition lets the third
        // case pass, since that mode is expected to print all three rows.
        EXPECT_FALSE(printed(preview, u"Konto"_s).contains(u"411"_s) && c.printedRows == 2);
        for (int i = 1; i <= c.columns; ++i) {
            const QString f = field(i);
            const QStringList first = printed(preview, f + u"Total"_s);
            // This has to be an assertion that stops the test, because front() is called on the
            // list further down and an empty list has no first element.
            ASSERT_EQ(first.size(), 1) << f.toStdString();
            EXPECT_EQ(first, printed(print, f + u"Total"_s)) << f.toStdString();
            EXPECT_EQ(printed(print, f + c.twin + u"Total"_s), printed(preview, f + c.twin + u"Total"_s));
            if (c.printedRows == 2) {
                // The printed rows are r = 0 and r = 2, so the total is (i * 10) + (i * 10 + 2),
                // for example 62,00 for column 3. The largest is 302, so no thousands separator is
                // needed in the expected text.
                EXPECT_EQ(first.front(), QStringLiteral("%1,00").arg(i * 20 + 2)) << f.toStdString();
                // Two rows of i * 0.5 add up to i, so column 3 gives 3,00. The number is formatted
                // with a point, which is then replaced by the comma that the report prints.
                EXPECT_EQ(printed(print, f + c.twin + u"Total"_s).front(),
                          QStringLiteral("%1").arg(i * 1.0, 0, 'f', 2).replace(u'.', u','));
            } else {
                // In this mode the rows appear but are not summed, so the totals are still
                // printed, as zero.
                EXPECT_EQ(first.front(), u"0,00"_s);
            }
        }
        EXPECT_NE(preview.page(0).findText(u"IZF 01"_s), nullptr);
        EXPECT_NE(preview.page(0).findText(u"IZF 15"_s), nullptr);
    }
}

TEST(CodeListPrint, QuotaAllocationCountsAndTotalsRows)
{
    TIzvSifF form(frame());
    MemoryDataSource rows({u"KomNaz"_s, u"TK"_s, u"PM"_s, u"OZP"_s, u"RK"_s});
    rows.addRow({u"411111 Plate"_s, 100.0, 20.0, 50.0, 70.0});
    rows.addRow({u"421111 Struja"_s, 10.25, 0.0, 5.0, 5.25});
    // Built once, outside the loop, so both the row counter and the sums must start afresh
    // whenever the definition runs.
    const report::ReportDefinition def = form.RaspKvotaZbirno(rows);
    for (int pass = 0; pass < 2; ++pass) {
        const PageDocument doc = run(def);
        // RB is not a field of the data source; the layout counts the rows itself.
        EXPECT_EQ(printed(doc, u"RB"_s), (QStringList{u"1"_s, u"2"_s}));
        // The totals are plain column sums, for example 100 + 10.25 = 110.25 here and 70 + 5.25 =
        // 75.25 for RK.
        EXPECT_EQ(printed(doc, u"TKTotal"_s), QStringList{u"110,25"_s});
        EXPECT_EQ(printed(doc, u"PMTotal"_s), QStringList{u"20,00"_s});
        EXPECT_EQ(printed(doc, u"OZPTotal"_s), QStringList{u"55,00"_s});
        EXPECT_EQ(printed(doc, u"RKTotal"_s), QStringList{u"75,25"_s});
    }
}

TEST(CodeListPrint, ConsolidationSumsTheChosenLinesInFourDecimals)
{
    MemoryDataSource header({u"od"_s, u"do"_s});
    header.addRow({QDate(2024, 1, 1), QDate(2024, 3, 31)});
    const QStringList fields = {u"OznakaOP"_s, u"Konto"_s, u"kolona6"_s, u"kons"_s, u"razlika"_s, u"razlog"_s};
    MemoryDataSource table(fields);
    table.addRow({u"5001"_s, u"411"_s, 0.00004, 1.0, 2.0, u"a"_s});
    table.addRow({u"5002"_s, u"412"_s, 0.00004, 1.0, 2.0, u"b"_s});
    MemoryDataSource query(fields);
    // This row differs from the table in both the number of lines and the amounts, so a wrong
    // choice of source shows in the accounts as well as in the totals.
    query.addRow({u"5001"_s, u"411"_s, 1000.126, 0.5, 999.626, QVariant()});

    const struct {
        int fromQuery;
        QStringList konta;
        QString kolona6, kons, razlika;
    } cases[] = {
        // Each value is a currency amount of four decimals: 0.00004 counts as 0.
        {0, {u"411"_s, u"412"_s}, u"0,00"_s, u"2,00"_s, u"4,00"_s},
        {1, {u"411"_s}, u"1.000,13"_s, u"0,50"_s, u"999,63"_s},
    };
    for (const auto& c : cases) {
        TIzvSifF form(frame());
        // Both sources are passed in each case and this value alone decides which one is printed:
        // 0 takes the table, 1 takes the query.
        form.ConsolidationFromQuery = c.fromQuery;
        const report::ReportDefinition def = form.Konsolidacija(header, table, query, u"Škola Čačak"_s);
        for (int pass = 0; pass < 2; ++pass) {
            const PageDocument doc = run(def);
            EXPECT_EQ(printed(doc, u"Konto"_s), c.konta);
            // total0, total1 and total2 belong to kolona6, kons and razlika. The sums keep four
            // decimals but print with two: 1000.126 appears as 1.000,13 and 999.626 as 999,63.
            EXPECT_EQ(printed(doc, u"total0"_s), QStringList{c.kolona6});
            EXPECT_EQ(printed(doc, u"total1"_s), QStringList{c.kons});
            EXPECT_EQ(printed(doc, u"total2"_s), QStringList{c.razlika});
            // The period text is put together from the two dates of the header source, not from
            // the lines.
            EXPECT_EQ(printed(doc, u"period"_s), QStringList{u"od 01.01.2024 do 31.03.2024"_s});
            EXPECT_NE(doc.page(0).findText(u"Ukupno:"_s), nullptr);
            // The form's headings, and whose statement it is.
            for (const QString& text : {u"za indirektnog korisnika: Škola Čačak"_s, u"Iznos   (Obrazac broj 5):"_s,
                                        u"Iznos (transferi):"_s, u"Razlika:"_s})
                EXPECT_NE(doc.page(0).findText(text), nullptr) << text.toStdString();
        }
    }

    TIzvSifF form(frame());
    MemoryDataSource diffs({u"KomNaz"_s, u"Obr5"_s, u"transferi"_s, u"razlika"_s});
    diffs.addRow({u"001 Škola"_s, 100.0, 60.0, 40.0});
    diffs.addRow({u"002 Vrtić"_s, 10.5, 10.0, 0.5});
    const PageDocument doc = run(form.KonsRazlikeZbirno(header, diffs));
    EXPECT_NE(doc.page(0).findText(u"sumirano po indirektnim korinicima (zbirno klase 4,5 i 6)"_s), nullptr);
    // The summary report uses the same total names for other fields: Obr5 gives 100 + 10.5,
    // transferi 60 + 10 and razlika 40 + 0.5.
    EXPECT_EQ(printed(doc, u"total0"_s), QStringList{u"110,50"_s});
    EXPECT_EQ(printed(doc, u"total1"_s), QStringList{u"70,00"_s});
    EXPECT_EQ(printed(doc, u"total2"_s), QStringList{u"40,50"_s});
}

TEST(CodeListPrint, TransfersSumByModeAndNameEachIndirectUserOnce)
{
    MemoryDataSource header({u"od"_s, u"do"_s});
    header.addRow({QDate(2024, 1, 1), QDate(2024, 1, 31)});
    MemoryDataSource lines({u"nazivIK"_s, u"EK"_s, u"nazivEK"_s, u"iznos"_s, u"razlika"_s});
    // The two rows of the first user stand next to each other, so they form one group when the
    // report groups by user.
    lines.addRow({u"Škola"_s, u"4631"_s, u"Transferi"_s, 100.0, 1.0});
    lines.addRow({u"Škola"_s, u"4632"_s, u"Kapitalni"_s, 50.0, 2.0});
    lines.addRow({u"Vrtić"_s, u"4631"_s, u"Transferi"_s, 25.0, 4.0});
    // The mode decides both the first column and the amount that is summed. The two transfer modes
    // print EK on each row and add iznos, 100 + 50 + 25 = 175. The correction mode prints the
    // user's name once per group and adds razlika, 1 + 2 + 4 = 7.
    const struct {
        QString mode;
        QStringList first;
        QString total;
    } cases[] = {
        {u"transferi"_s, {u"4631"_s, u"4632"_s, u"4631"_s}, u"175,00"_s},
        {u"transferiPK"_s, {u"4631"_s, u"4632"_s, u"4631"_s}, u"175,00"_s},
        {u"korekcija"_s, {u"Škola"_s, u"Vrtić"_s}, u"7,00"_s},
    };
    for (const auto& c : cases) {
        TIzvSifF form(frame());
        form.TransfersMode = c.mode;
        const report::ReportDefinition def = form.TransferiIndKor(header, lines, u"Škola"_s);
        for (int pass = 0; pass < 2; ++pass) {
            const PageDocument doc = run(def);
            EXPECT_EQ(printed(doc, u"first"_s), c.first) << c.mode.toStdString();
            EXPECT_EQ(printed(doc, u"total"_s), QStringList{c.total}) << c.mode.toStdString();
        }
    }
}

TEST(CodeListPrint, StatementPrintsPartsAThenBThenCUnderTheHourglass)
{
    // The prompter is not passed to Obrazac5, so it has to exist before the call in order to
    // record the cursor changes checked at the end.
    ui::ScriptedPrompter prompter;
    MemoryDataSource header({u"Sediste"_s, u"MaticniBroj"_s, u"SifraDelatnosti"_s, u"PIB"_s, u"Racun"_s});
    header.addRow({u"Čačak"_s, u"0712"_s, u"8412"_s, u"100200300"_s, u"840-1-11"_s});
    QStringList fields = {u"OznakaOP"_s, u"Konto"_s, u"Naziv"_s};
    for (int k = 4; k <= 10; ++k)
        fields << u"kolona%1"_s.arg(k);
    MemoryDataSource a(fields), b(fields), c(fields);
    a.addRow({u"5001"_s, u"700000"_s, u"TEKUĆI PRIHODI"_s, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0});
    b.addRow({u"5164"_s, u"400000"_s, u"TEKUĆI RASHODI"_s, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    c.addRow({u"5404"_s, QVariant(), u"VIŠAK PRIHODA"_s, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 9.25});
    codelists::StatementSetup setup;
    setup.title = u"IZVEŠTAJ O IZVRŠENJU BUDŽETA"_s;
    setup.period = u"U periodu od 01.01.2024 do 31.12.2024"_s;
    setup.budgetUser = u"Opština Čačak"_s;
    setup.directUser = u"Dom zdravlja"_s;
    setup.footers = {u"Strana A"_s, u"Strana B"_s, u"Strana C"_s};

    TIzvSifF form(frame());
    // Unlike the other layouts, this one returns the finished pages and not a definition, so it
    // does not go through run().
    const PageDocument doc = form.Obrazac5(header, a, b, c, setup);
    // Each part has a single row and still takes a page of its own. The assertion also protects
    // the reads of pages 0 to 2 below.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(printed(doc, u"OznakaOP"_s), (QStringList{u"5001"_s, u"5164"_s, u"5404"_s}));
    EXPECT_EQ(printed(doc, u"footer"_s), (QStringList{u"Strana A"_s, u"Strana B"_s, u"Strana C"_s}));
    EXPECT_EQ(printed(doc, u"QRLabel393"_s), QStringList{setup.period}); // heading on part A only
    EXPECT_EQ(printed(doc, u"PIB"_s), QStringList{u"100200300"_s});
    // One amount comes from each part, in the order A, B, C. A zero is printed as 0,00 and not
    // left blank.
    EXPECT_EQ(printed(doc, u"kolona10"_s), (QStringList{u"7,00"_s, u"0,00"_s, u"9,25"_s}));
    // This text belongs to the last part: it must be on the third page and must not appear on the
    // first.
    EXPECT_NE(doc.page(2).findText(u"Naredbodavac"_s), nullptr);
    EXPECT_EQ(doc.page(0).findText(u"Naredbodavac"_s), nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(doc.setup(i).orientation, report::PageSetup::Orientation::Landscape);
        for (const report::PagePrimitive* p : doc.page(i).named(u"Naziv"_s))
            EXPECT_TRUE(p->frame);
    }
    // The hourglass is switched on once and off once. A missing second call would leave the busy
    // cursor showing after the report is done.
    EXPECT_EQ(prompter.cursorCalls, (std::vector<bool>{true, false}));
}

TEST(CodeListPrint, ListTitlesChooseReportTitleAndColumns)
{
    const struct {
        QString title;
        QString reportTitle;  // as printed
        QString nameField;
        QString nameHeading;
        QStringList more;     // field:heading
    } cases[] = {
        {u"Imenik pravnih lica"_s, u"Popis pravnih lica"_s, u"Naziv"_s, u"Naziv:"_s,
         {u"KucnaAdresa:Adresa"_s, u"KucniTelefon:Telefon"_s}},
        {u"Popis racuna iz javnog sektora"_s, u"Popis racuna iz javnog sektora"_s, u"Naziv"_s, u"Naziv:"_s,
         {u"Ziroracun:Račun"_s}},
        {u"Popis evidencionih racuna"_s, u"Popis evidencionih racuna"_s, u"Naziv"_s, u"Racun"_s,
         {u"SrkNaziv:Naziv racuna"_s}},
        {u"Popis opstina"_s, u"Popis opština"_s, u"Naziv"_s, u"Naziv:"_s, {}},
        {u"Popis ovlascenih lica"_s, u"Popis ovlašcenih lica"_s, u"Naziv"_s, u"Naziv:"_s, {}},
        {u"Popis analitika"_s, u"Popis analitika"_s, u"KomNaz1"_s, u"Naziv:"_s, {}},
        {u"Vrste promena u pomocnoj knjizi"_s, u"Popis vrsta promena u pomocnoj kwizi"_s, u"Naziv"_s, u"Naziv:"_s, {}},
        {u"Popis sifri projekata"_s, u"Popis šifri projekata"_s, u"Naziv"_s, u"Naziv:"_s, {}},
        {u"Status osiguranika na PIO"_s, u"Popis statusa osiguranika na PIO"_s, u"Naziv"_s, u"Naziv:"_s,
         {u"Racun1:Račun"_s}},
        {u"Sifrarnik angazovanih lica po ugovoru"_s, u"Popis angažovanih lica po ugovoru"_s, u"KomNaz"_s,
         u"Ime i prezime"_s, {u"KucnaAdresa:Adresa"_s, u"KucniTelefon:Telefon"_s}},
        {u"Stalno zaposleni"_s, u"Popis stalno zaposlenih"_s, u"KomNaz1"_s, u"Ime i prezime"_s,
         {u"KucnaAdresa:Adresa"_s, u"KucniTelefon:Telefon"_s}},
        {u"Vrste placanja"_s, u"Vrste placanja"_s, u"Naziv"_s, u"Naziv:"_s, {}}, // unknown: its own title
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The source offers every field that any of the cases prints, so one set of rows serves
        // all the layouts.
        QStringList names = {u"Sifra"_s, u"Naziv"_s, u"KomNaz"_s, u"KomNaz1"_s, u"KucnaAdresa"_s,
                             u"KucniTelefon"_s, u"Ziroracun"_s, u"SrkNaziv"_s, u"Racun1"_s};
        MemoryDataSource rows(names);
        QVariantList row;
        // Each value is its field's name with "-1" added, so a printed text shows which field it
        // was read from: KomNaz1 gives "KomNaz1-1" and cannot be mistaken for KomNaz.
        for (const QString& n : names)
            row << n + u"-1"_s;
        rows.addRow(row);
        // The same row is added twice on purpose: a list does not merge equal rows, so each column
        // is expected to print two texts.
        rows.addRow(row);

        TIzvSifF form(frame());
        // No edition is passed here, and the case for the evidence accounts expects the columns of
        // the program budget edition.
        codelists::UnivSifSetup setup = codelists::ListPrintSetup(c.title);
        // The direct user does not follow from the title, so the caller fills it in before the
        // layout is built.
        setup.directUser = u"Dom zdravlja"_s;
        const PageDocument doc = run(form.UnivSif(rows, setup));
        EXPECT_EQ(printed(doc, u"title"_s), QStringList{c.reportTitle});
        EXPECT_EQ(printed(doc, u"Sifra"_s), (QStringList{u"Sifra-1"_s, u"Sifra-1"_s}));
        EXPECT_EQ(printed(doc, c.nameField), (QStringList{c.nameField + u"-1"_s, c.nameField + u"-1"_s}));
        EXPECT_NE(doc.page(0).findText(c.nameHeading), nullptr);
        EXPECT_NE(doc.page(0).findText(u"Direktni korisnik:"_s), nullptr);
        EXPECT_NE(doc.page(0).findText(u"Dom zdravlja"_s), nullptr);
        QStringList columns;
        for (const codelists::PrintColumn& m : setup.more) {
            columns << m.field + u':' + m.heading;
            EXPECT_EQ(printed(doc, m.field).size(), 2) << m.field.toStdString();
            // The right edge of each additional column has to stay within 800.
            EXPECT_LE(m.left + m.width, 800);
        }
        // Lists are compared in order, so the sequence of the columns counts as well as their
        // fields and headings.
        EXPECT_EQ(columns, c.more);
        // Columns do not overlap: each starts where the one before ended or later.
        double end = 0;
        for (const codelists::PrintColumn& m : setup.more) {
            // The right edge of the name column is part of the limit, so the first additional
            // column is checked too, although end is still 0. If the name column ended at 300,
            // that column could not start before 300.
            EXPECT_GE(m.left, std::max(end, setup.name.left + setup.name.width));
            end = m.left + m.width;
        }
    }
}

namespace {

TEST(CodeListPrint, TheEvidenceAccountsPrintTheirOwnLayoutOnlyInTheProgramBudgetEdition)
{
    const QString title = u"Popis evidencionih racuna"_s;
    const codelists::UnivSifSetup pb = codelists::ListPrintSetup(title, core::Edition::ProgramBudget);
    EXPECT_EQ(pb.name.heading, u"Racun"_s);
    // Stops the test before the first element is read from an empty list.
    ASSERT_EQ(pb.more.size(), 1u);
    EXPECT_EQ(pb.more[0].field, u"SrkNaziv"_s);
    // The standard edition prints the list as any list it has no layout for.
    const codelists::UnivSifSetup standard = codelists::ListPrintSetup(title, core::Edition::Standard);
    // A title without a layout of its own serves as the yardstick, so the default heading and
    // width are not written into the test and may change freely.
    const codelists::UnivSifSetup plain = codelists::ListPrintSetup(u"Neki drugi spisak"_s, core::Edition::Standard);
    // With no layout for it, a list is headed by the very title that was asked for.
    EXPECT_EQ(standard.title, title);
    EXPECT_EQ(standard.name.heading, plain.name.heading);
    EXPECT_EQ(standard.name.width, plain.name.width);
    EXPECT_TRUE(standard.more.empty());
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
