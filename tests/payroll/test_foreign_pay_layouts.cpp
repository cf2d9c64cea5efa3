// The printouts and tax returns of a foreign-currency pay calculation laid
// out from rows in memory: the posting list's totals, the order lists, form
// 70, the letter's family members and sick-leave line, and the returns'
// whole-dinar figures, accounts and specifikacija.

#include "payroll/ForeignPaymentOrderLayout.h"
#include "payroll/IzvZaradeF.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"

#include <gtest/gtest.h>

#include <map>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Texts come back in page order, one entry for each primitive of that name. An absent name gives
// an empty list, while a box that is laid out but prints nothing gives one empty string. The
// expectations below depend on that difference: `isEmpty()` means the item was not laid out at
// all, `QStringList{QString()}` means an empty box.
QStringList named(const report::PageDocument& doc, const QString& name)
{
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const report::PagePrimitive* t : doc.page(i).named(name))
            out << t->text;
    return out;
}

/// A row of `fields` with the given values, every other field null.
QVariantList rowOf(const QStringList& fields, const std::map<QString, QVariant>& values)
{
    // The row is positional, so `fields` must be the same list, in the same order, as the one the
    // data source was built with. A key in `values` that is not in `fields` is dropped without an
    // error and shows up only as an empty box in the printout.
    QVariantList row;
    for (const QString& f : fields) {
        const auto found = values.find(f);
        row << (found == values.end() ? QVariant() : found->second);
    }
    return row;
}

// The header data shared by the tests. Each call returns a fresh copy, so a test can set a title,
// a month line or a flag without touching another test or another pass of its own loop.
payroll::TIzvZaradeF form()
{
    payroll::TIzvZaradeF f;
    f.firm.name = u"Ministarstvo X"_s;
    f.firm.pib = u"100200300"_s;
    f.functionalClass = u"113"_s;
    // The month counts from zero: 2 is March, and the titles expected below say "mart" and "MART".
    f.calculationMonth = 2;
    f.year = 2025;
    f.calculationNumber = u"7"_s;
    f.preparedBy = u"Mira Probić"_s;
    // A fixed print time keeps form 70's place and date line, "Beograd, 14.03.2025. godine",
    // independent of the day the tests run.
    f.printedAt = QDateTime(QDate(2025, 3, 14), QTime(9, 0));
    return f;
}

// Runs the posting list with several sets of lines and compares the printed totals, then checks a
// single line's format and period, and last a transfer list with no rows. Debit and credit totals
// are checked separately, because each has its own sum.
TEST(ForeignPayLayouts, PostingListTotalsCentsWithThreeDecimalsAndTheOrderListKeepsItsShape)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> lines;
        const char* debit;
        const char* credit;
    };
    // The first case adds 1000.25 and 234.25 on the debit side against one credit of 1234.5, so
    // both totals read 1.234,500. With no lines the totals still print, as 0,000, instead of being
    // left out.
    const Case cases[] = {
        {"one thousand two hundred thirty-four and a half", {{1000.25, 0}, {234.25, 1234.5}}, "1.234,500", "1.234,500"},
        {"tenths that doubles would not add exactly", {{0.1, 0}, {0.2, 0}, {0.3, 0.6}}, "0,600", "0,600"},
        {"no lines", {}, "0,000", "0,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order of these names fixes the order of the values in `addRow` below; moving a name
        // without moving its value would put amounts into the wrong column.
        report::MemoryDataSource rows({u"strParam"_s, u"strDK"_s, u"strFK"_s, u"strEK"_s, u"strIzF"_s, u"Dug"_s,
                                       u"Potr"_s, u"datDatumObr"_s});
        for (const auto& [debit, credit] : c.lines)
            rows.addRow({u"305"_s, u"54321"_s, u"113"_s, u"411111"_s, u"01"_s, debit, credit, QDate(2025, 3, 14)});
        payroll::TIzvZaradeF f = form();
        f.title = u"Rekapitulacija knjiženja - obr. 7"_s;
        // The flag has to be cleared here because `form()` leaves it at its default, under which
        // the ministry's variant further down does print its period line.
        f.showPeriodLine = false;
        const report::PageDocument doc = report::ReportLayoutEngine().run(f.izvDevZarNalozi(rows));
        EXPECT_EQ(named(doc, u"UkupnoDug"_s), QStringList{QString::fromLatin1(c.debit)});
        EXPECT_EQ(named(doc, u"UkupnoPotr"_s), QStringList{QString::fromLatin1(c.credit)});
        // One printed debit for each row shows that no line is lost or repeated. The cast is there
        // because `std::vector` counts in an unsigned type and Qt's lists in a signed one.
        EXPECT_EQ(named(doc, u"Dug"_s).size(), static_cast<qsizetype>(c.lines.size()));
        EXPECT_TRUE(named(doc, u"Period"_s).isEmpty()) << "the calculation's own title prints no period line";
        EXPECT_EQ(named(doc, u"Priprema"_s), QStringList{u"Mira Probić"_s});
    }
    // The lines print two decimals; the ministry's variant carries the period.
    report::MemoryDataSource rows({u"strParam"_s, u"strDK"_s, u"strFK"_s, u"strEK"_s, u"strIzF"_s, u"Dug"_s,
                                   u"Potr"_s, u"datDatumObr"_s});
    rows.addRow({u"305"_s, u"54321"_s, u"113"_s, u"411111"_s, u"01"_s, 1234.5, 0.0, QDate(2025, 3, 14)});
    payroll::TIzvZaradeF f = form();
    f.title = u"IZVEŠTAJ ZA MINISTARSTVO - NALOG"_s;
    const report::PageDocument doc = report::ReportLayoutEngine().run(f.izvDevZarNalozi(rows));
    EXPECT_EQ(named(doc, u"Dug"_s), QStringList{u"1.234,50"_s});
    EXPECT_EQ(named(doc, u"datDatumObr"_s), QStringList{u"14.03.2025"_s});
    EXPECT_EQ(named(doc, u"Period"_s), QStringList{u"Obračun poreza i doprinosa za mart 2025. godine"_s});

    // The transfer list without orders: heading, no lines, signatures.
    report::MemoryDataSource none({u"strParam"_s, u"curIznos"_s});
    // A source without rows must still produce a page, since the heading and the signature come
    // from the form and not from a row.
    const report::PageDocument empty = report::ReportLayoutEngine().run(f.izvDevZarVirmani(none));
    ASSERT_EQ(empty.pageCount(), 1);
    EXPECT_TRUE(named(empty, u"curIznos"_s).isEmpty());
    EXPECT_EQ(named(empty, u"Naslov"_s), QStringList{u"IZVEŠTAJ ZA MINISTARSTVO - NALOG"_s});
    EXPECT_EQ(named(empty, u"Priprema"_s), QStringList{u"Mira Probić"_s});
}

TEST(ForeignPayLayouts, FormSeventyPrintsOneOrderPerRowInThePrinterFontsCode)
{
    const QStringList names = payroll::TIzvZaradeF::PaymentOrderFields();
    // The same amount goes into the order's total and into its first item; items two to four stay
    // null. The lambda holds `names` by reference, so it must not outlive that list.
    const auto order = [&names](const char* currency, double amount, const QString& text) {
        return rowOf(names, {{u"strNalogodavac"_s, u"Ministarstvo X"_s},
                             {u"strValutaOznaka"_s, QString::fromLatin1(currency)},
                             {u"curIznosUk"_s, amount},
                             {u"strSifraOsnova1"_s, u"110"_s},
                             {u"strOpisTransakcije1"_s, text},
                             {u"curIznos1"_s, amount}});
    };
    report::MemoryDataSource rows(names);
    rows.addRow(order("EUR", 1500.5, u"Plata za mart"_s));
    rows.addRow(order("USD", 99.0, u"Plata za mart"_s));
    const payroll::TIzvZaradeF f = form();
    const report::PageDocument doc = report::ReportLayoutEngine().run(f.izvDevZarNalPlDev(rows));
    // Each order takes a page of its own, so position in the lists below equals the page number.
    // The assertion stops the test before `page(0)` is read from a document that has no pages.
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(named(doc, u"strValutaOznaka"_s), (QStringList{u"EUR"_s, u"USD"_s}));
    EXPECT_EQ(named(doc, u"curIznosUk"_s), (QStringList{u"1.500,50"_s, u"99,00"_s}));
    // `NetoIznos` is not a column of the order: it is a second box that prints the stored total
    // `curIznosUk` again.
    EXPECT_EQ(named(doc, u"NetoIznos"_s), (QStringList{u"1.500,50"_s, u"99,00"_s}));
    // A null amount leaves its box empty on both pages. A stored zero is different and prints as
    // 0,00, as the `curIznos3` box in the next test shows.
    EXPECT_EQ(named(doc, u"curIznos2"_s), (QStringList{QString(), QString()}));
    EXPECT_EQ(named(doc, u"MestoIDatum"_s).first(), u"Beograd, 14.03.2025. godine"_s);
    EXPECT_NE(doc.page(0).findText(u"NALOG ZA PLAĆANJE"_s), nullptr);
    EXPECT_NE(doc.page(0).findText(u"Pečat i potpis nalogodavca"_s), nullptr);

    // The order form's single order: each value in the field of its number.
    const QStringList boxes = payroll::ForeignPaymentOrderValueNames();
    report::MemoryDataSource one(boxes);
    one.addRow(rowOf(boxes, {{u"503"_s, u"Akontacija"_s}, {u"550"_s, u"14.100,00"_s}}));
    // This layout takes its values as finished text under numeric field names, and value 550
    // prints in the box named `QRLabel550`. The amount is therefore handed over already formatted,
    // unlike the numeric amounts of the calculation's orders.
    const report::PageDocument single = report::ReportLayoutEngine().run(f.NalPlDev(one));
    ASSERT_EQ(single.pageCount(), 1);
    EXPECT_EQ(named(single, u"QRLabel503"_s), QStringList{u"Akontacija"_s});
    EXPECT_EQ(named(single, u"QRLabel550"_s), QStringList{u"14.100,00"_s});
}

/// Every primitive of a page as where it stands and what it prints, names aside.
QStringList drawn(const report::Page& page)
{
    // Names are left out because the two layouts compared with this name the same box differently,
    // for example `strValutaOznaka` and `QRLabel496`. The list keeps drawing order, so two pages
    // match only if they draw the same things in the same sequence.
    QStringList out;
    for (const report::PagePrimitive& p : page.items) {
        // A line keeps its geometry in `line`, not in `rect`. `QRectF` built from two points is
        // not normalised, so a line drawn right to left gets a negative width and differs from the
        // same line drawn left to right.
        const QRectF r = p.kind == report::PagePrimitive::Kind::Line ? QRectF(p.line.p1(), p.line.p2()) : p.rect;
        out << u"%1 %2,%3 %4x%5 %6 %7pt%8 a%9"_s.arg(static_cast<int>(p.kind))
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height())
                   .arg(p.text)
                   .arg(p.font.pointSize)
                   .arg(p.font.bold ? u" bold"_s : QString())
                   .arg(p.alignment);
    }
    return out;
}

TEST(ForeignPayLayouts, TheCalculationsOrderAndTheFormsOrderDrawTheSameBoxes)
{
    // Each column of a calculation's order beside the form's value that
    // prints in the same box, with the text both print.
    struct Box {
        const char* column;
        int number;
        // `stored` is the raw value given to the calculation's layout, which formats it; `printed`
        // is the finished text given to the form. For the total these are 1500.5 and "1.500,50".
        QVariant stored;
        QString printed;
    };
    // `curIznosUk` is listed twice, for boxes 497 and 541, so 32 entries cover 31 columns. The
    // four items add up to 1200.25 + 300.25 + 0 - 3.5 = 1497, while 1500.5 is expected as the
    // total: it is printed from its own column and not summed from the items.
    const std::vector<Box> boxes = {
        {"strVrstaBroj1", 488, u"70"_s, u"70"_s},
        {"strVrstaBroj2", 489, u"1"_s, u"1"_s},
        {"strNalogodavac", 442, u"Ministarstvo X"_s, u"Ministarstvo X"_s},
        {"strNaziv", 552, u"Sektor za DKP"_s, u"Sektor za DKP"_s},
        {"strMaticniBroj", 466, u"07001"_s, u"07001"_s},
        {"strBankaNaziv", 443, u"Narodna banka"_s, u"Narodna banka"_s},
        {"strBankaMaticniBroj", 467, u"0001"_s, u"0001"_s},
        {"strNalogBr", 490, u"N-7"_s, u"N-7"_s},
        {"strUKorist", 491, u"Petar Ilić"_s, u"Petar Ilić"_s},
        {"strUKoristOznaka", 492, u"PI"_s, u"PI"_s},
        {"strKod", 493, u"Deutsche Bank"_s, u"Deutsche Bank"_s},
        {"strKodOznaka1", 494, u"DE"_s, u"DE"_s},
        {"strKodOznaka2", 495, u"BER"_s, u"BER"_s},
        {"strValutaOznaka", 496, u"EUR"_s, u"EUR"_s},
        {"curIznosUk", 497, 1500.5, u"1.500,50"_s},
        {"strValutaSifra", 498, u"978"_s, u"978"_s},
        {"strSifraOsnova1", 500, u"110"_s, u"110"_s},
        {"strOpisTransakcije1", 503, u"Plata"_s, u"Plata"_s},
        {"curIznos1", 504, 1200.25, u"1.200,25"_s},
        {"strSifraOsnova2", 506, u"111"_s, u"111"_s},
        {"strOpisTransakcije2", 509, u"Dodatak"_s, u"Dodatak"_s},
        {"curIznos2", 510, 300.25, u"300,25"_s},
        {"strSifraOsnova3", 512, u"112"_s, u"112"_s},
        {"strOpisTransakcije3", 515, u"Troškovi"_s, u"Troškovi"_s},
        {"curIznos3", 516, 0.0, u"0,00"_s},
        {"strSifraOsnova4", 518, u"113"_s, u"113"_s},
        {"strOpisTransakcije4", 521, u"Porodica"_s, u"Porodica"_s},
        {"curIznos4", 522, -3.5, u"-3,50"_s},
        {"curIznosUk", 541, 1500.5, u"1.500,50"_s},
        {"strBrojKreditnePrijave", 542, u"K-1"_s, u"K-1"_s},
        {"strGodinaKredita", 543, u"2025"_s, u"2025"_s},
        {"strPosebnaOznaka", 558, u"P"_s, u"P"_s},
    };
    const QStringList columns = payroll::TIzvZaradeF::PaymentOrderFields();
    std::map<QString, QVariant> stored;
    const QStringList numbers = payroll::ForeignPaymentOrderValueNames();
    std::map<QString, QVariant> typed;
    for (const Box& b : boxes) {
        // The second `curIznosUk` entry overwrites the first in this map, so both must hold the
        // same stored value.
        stored[QString::fromLatin1(b.column)] = b.stored;
        typed[QString::number(b.number)] = b.printed;
    }
    // Box 9's place and date: the day the calculation's orders are printed.
    typed[u"545"_s] = u"Beograd, 14.03.2025. godine"_s;
    // A column added to the order makes this fail until it gets an entry in `boxes`, which keeps
    // the comparison below complete.
    ASSERT_EQ(stored.size(), static_cast<size_t>(columns.size())) << "every column of the order has its box";

    const payroll::TIzvZaradeF f = form();
    report::MemoryDataSource calculation(columns);
    calculation.addRow(rowOf(columns, stored));
    report::MemoryDataSource byForm(numbers);
    byForm.addRow(rowOf(numbers, typed));
    const report::PageDocument ofCalculation = report::ReportLayoutEngine().run(f.izvDevZarNalPlDev(calculation));
    const report::PageDocument ofForm = report::ReportLayoutEngine().run(f.NalPlDev(byForm));
    ASSERT_EQ(ofCalculation.pageCount(), 1);
    ASSERT_EQ(ofForm.pageCount(), 1);
    // Compares the whole page, fixed captions and lines included, so moving a box in one layout
    // requires the same move in the other.
    EXPECT_EQ(drawn(ofCalculation.page(0)), drawn(ofForm.page(0)));

    // What the calculation leaves empty, the form prints in the same places.
    for (const auto& [n, text] : {std::pair{544, u"Plata za mart"_s}, std::pair{499, u"1."_s},
                                  std::pair{547, u"840-1"_s}, std::pair{551, u"Beograd, 15.03.2025"_s}}) {
        SCOPED_TRACE(n);
        // Starting from a copy of `typed` means each pass fills just one extra box, so a wrong
        // position can be traced to its number.
        std::map<QString, QVariant> more = typed;
        more[QString::number(n)] = text;
        report::MemoryDataSource filled(numbers);
        filled.addRow(rowOf(numbers, more));
        const report::PageDocument page = report::ReportLayoutEngine().run(f.NalPlDev(filled));
        const report::PagePrimitive* printed = page.page(0).named(u"QRLabel"_s + QString::number(n)).at(0);
        EXPECT_EQ(printed->text, text);
        // Boxes for which the calculation has no column carry the form's `QRLabel` name in its
        // layout too, which is how they are found here. The box has to exist once, empty, in the
        // same rectangle.
        const std::vector<const report::PagePrimitive*> empty =
            ofCalculation.page(0).named(u"QRLabel"_s + QString::number(n));
        ASSERT_EQ(empty.size(), 1u);
        EXPECT_EQ(empty[0]->text, QString());
        EXPECT_EQ(empty[0]->rect, printed->rect);
    }
}

TEST(ForeignPayLayouts, TheLetterShowsFourFamilyMembersAndASickLeaveLineOnlyFromOneHour)
{
    using Members = std::vector<std::pair<QString, QString>>;
    Members five;
    for (int i = 1; i <= 5; ++i)
        five.emplace_back(u"Član %1"_s.arg(i), i == 1 ? u"suprug/a"_s : u"dete"_s);
    // The result has four entries whatever the input: a fifth member is dropped and missing ones
    // become empty strings. That is why `members[0]` to `members[3]` can be read below without a
    // size check.
    EXPECT_EQ(payroll::FamilyMemberLines(five),
              (QStringList{u"Član 1 (suprug/a)"_s, u"Član 2 (dete)"_s, u"Član 3 (dete)"_s, u"Član 4 (dete)"_s}));
    EXPECT_EQ(payroll::FamilyMemberLines(Members(five.begin(), five.begin() + 1)),
              (QStringList{u"Član 1 (suprug/a)"_s, QString(), QString(), QString()}));

    struct Case {
        double sickHours;
        bool shown;
    };
    const QStringList fields = payroll::TIzvZaradeF::ForeignPayLineFields();
    // 0.999 must not count as an hour, so the limit is tested on the unrounded value; exactly 1
    // already shows the line.
    for (const Case c : {Case{0, false}, Case{0.5, false}, Case{0.999, false}, Case{1, true}, Case{12.5, true}}) {
        SCOPED_TRACE(c.sickHours);
        report::MemoryDataSource rows(fields);
        const QStringList members = payroll::FamilyMemberLines(five);
        rows.addRow(rowOf(fields, {{u"strZap_Displ"_s, u"Petar Ilić"_s},
                                   {u"dblBolovanjeBrSati"_s, c.sickHours},
                                   {u"dblBolovanjeKoef"_s, 0.5},
                                   {u"dblBolovanjeKoefKonst"_s, 0.65},
                                   {u"dblKoefDev"_s, 2.1},
                                   {u"dblKoefDev2"_s, 1.0},
                                   {u"dblKoefRS"_s, 0.8},
                                   {u"dblBolovanjeDev"_s, 120.0},
                                   {u"strValuta"_s, u"EUR"_s},
                                   {u"strClan1"_s, members[0]},
                                   {u"strClan2"_s, members[1]},
                                   {u"strClan3"_s, members[2]},
                                   {u"strClan4"_s, members[3]}}));
        // The recapitulation reads the same line.
        const report::PageDocument recap = report::ReportLayoutEngine().run(form().izvDevZarRekapZap(rows));
        EXPECT_EQ(named(recap, u"strZap_Displ"_s), QStringList{u"Petar Ilić"_s});
        EXPECT_EQ(named(recap, u"dblKoefDev"_s), QStringList{u"2,100"_s});
        payroll::TIzvZaradeF f = form();
        // The same `rows` object has just been read by the recapitulation, so a second run has to
        // start again from its first row.
        const report::PageDocument doc = report::ReportLayoutEngine().run(f.izvDevZarRekap(rows));
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(named(doc, u"Naslov"_s), QStringList{u"LIČNI DOHODAK U DKP ZA MART 2025. GODINE"_s});
        EXPECT_EQ(named(doc, u"strClan4"_s), QStringList{u"Član 4 (dete)"_s});
        // Below the limit the caption and the amount are absent altogether, not printed as empty
        // boxes.
        EXPECT_EQ(named(doc, u"Bolovanje"_s).size(), c.shown ? 1 : 0);
        EXPECT_EQ(named(doc, u"dblBolovanjeDev"_s).size(), c.shown ? 1 : 0);
        if (c.shown) {
            // For 12.5 hours the text begins "12,5 RS". The 0,5 after "Koef RS" is
            // `dblBolovanjeKoef`, not `dblKoefRS`, which is set to 0.8 so that a mix-up would
            // show. The factors in brackets are 0.65, 0.5, 2.1 and 1, and whole numbers print
            // without decimals.
            EXPECT_EQ(named(doc, u"Bolovanje"_s).first(),
                      QString::number(c.sickHours).replace(u'.', u',')
                          + u" RS,Koef RS: 0,5,Koef bol: 0,65 (0,65*0,5*2,1*1)"_s);
        }
        EXPECT_EQ(named(doc, u"TroskoviZivota"_s).size(), 1);
    }
}

TEST(ForeignPayLayouts, ContributionReturnRoundsAfterSummingAndLeavesMissingAccountsEmpty)
{
    struct Case {
        const char* what;
        double share;      ///< each of three employees' pension share
        double health;     ///< the employer's health share of the calculation
        double unemployed; ///< the employer's unemployment share
        const char* pension;
        const char* total;
        const char* employerTotal;
    };
    // In the first case the return's total is 60.90 + 10 + 2 = 72.90, printed as 73. In the second
    // it is 30 + 10.4 + 10.4 = 50.8, printed as 51, where adding the rounded parts would give 50.
    const Case cases[] = {
        // 20,30 x 3 = 60,90: 61, not three times 20.
        {"three shares of 20,30", 20.30, 10.0, 2.0, "61", "73", "12"},
        // The employer's 10,4 and 10,4 round together in the total: 21 (not 20).
        {"employer's shares rounded together", 10.0, 10.4, 10.4, "30", "51", "20"},
        // Halves to the even dinar: 2,5 x 3 = 7,5 gives 8; 0,5 gives 0.
        {"halves to even", 2.5, 0.5, 0.0, "8", "8", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        payroll::ForeignPayOdSums sums;
        sums.employees = 3;
        sums.gross = 3000.4;
        sums.base = 2999.6;
        for (int i = 0; i < 3; ++i)
            sums.pensionEmployee += c.share;
        sums.healthEmployer = c.health;
        sums.unemploymentEmployer = c.unemployed;
        // The sums still hold fractions at this point. `OD` receives only the resulting figures,
        // so the rounding has to be settled before the layout.
        const payroll::ForeignPayOdFigures figures = payroll::ForeignPayOdFigures::of(sums);
        payroll::TIzvZaradeF f = form();
        f.monthLine = u"ZA MESEC mart (konačna isplata/deo* 1.) 2025 GODINE"_s;
        // Accounts are looked up by revenue code. Only two codes are supplied, so the return must
        // cope with a code that has no entry.
        const payroll::PublicRevenueAccounts accounts{{u"002KDZ"_s, u"840-721313843-26"_s},
                                                      {u"005KDZ"_s, u"840-721313843-26"_s}};
        const report::PageDocument doc = f.OD(figures, accounts);
        ASSERT_EQ(doc.pageCount(), 3);
        const QString pension = QString::fromLatin1(c.pension);
        // Rows 4.1.1., 11.1.1. and 14.1.1. carry the share in columns 4 and 5.
        for (const char* aop : {"13", "36", "55"}) {
            EXPECT_EQ(named(doc, u"AOP"_s + QLatin1StringView(aop) + u"_4"_s), QStringList{pension}) << aop;
            EXPECT_EQ(named(doc, u"AOP"_s + QLatin1StringView(aop) + u"_5"_s), QStringList{pension}) << aop;
        }
        EXPECT_EQ(named(doc, u"AOP11_4"_s), QStringList{QString::fromLatin1(c.total)});
        EXPECT_EQ(named(doc, u"AOP16_4"_s), QStringList{QString::fromLatin1(c.employerTotal)});
        EXPECT_EQ(named(doc, u"AOP01_4"_s), QStringList{u"3000"_s});
        EXPECT_EQ(named(doc, u"AOP01_5"_s), QStringList{QString()}) << "the gross prints in column 4 only";
        EXPECT_EQ(named(doc, u"AOP33_4"_s), QStringList{u"3000"_s}) << "row 10. prints the contribution base";
        EXPECT_EQ(named(doc, u"AOP02_5"_s), QStringList{u"3"_s});
        // The accounts: present ones print, a missing one leaves its cell empty.
        EXPECT_EQ(named(doc, u"AOP13_8"_s), QStringList{u"840-721313843-26"_s});
        EXPECT_EQ(named(doc, u"AOP14_8"_s), QStringList{QString()});
        EXPECT_EQ(named(doc, u"AOP59_8"_s), QStringList{u"840-721313843-26"_s});
        EXPECT_EQ(named(doc, u"Mesec"_s), QStringList{u"ZA MESEC mart (konačna isplata/deo* 1.) 2025 GODINE"_s});
    }
}

TEST(ForeignPayLayouts, IncomeTaxReturnsSpecificationAddsUpToRowFifteen)
{
    // The three amounts make 1000.10 + 200.20 + 34.30 = 1234.60. The table's total and the tax in
    // `sums` reach the return separately, so `sums.tax` has to be the same sum for row 15 to agree
    // with the table.
    report::MemoryDataSource municipalities({u"sifra"_s, u"naziv"_s, u"porez"_s});
    municipalities.addRow({u"70092"_s, u"Beograd"_s, 1000.10});
    municipalities.addRow({u"70114"_s, u"Niš"_s, 200.20});
    municipalities.addRow({u"70203"_s, u"Novi Sad"_s, 34.30});
    payroll::ForeignPayOpjSums sums;
    sums.employees = 4;
    sums.base = 12000.4;
    sums.exempt = 3000.3;
    sums.tax = 1000.10 + 200.20 + 34.30;
    payroll::TIzvZaradeF f = form();
    f.monthLine = u"za mesec mart 2025 godine"_s;
    struct Case {
        const char* what;
        payroll::PublicRevenueAccounts accounts;
        const char* account;
    };
    const Case cases[] = {{"with the account", {{u"001KDZ"_s, u"840-711111843-22"_s}}, "840-711111843-22"},
                          {"without it", {}, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `municipalities` is created once and read in both passes, so the second return must list
        // all three rows again.
        const report::PageDocument doc = f.OPJ(sums, municipalities, c.accounts);
        ASSERT_EQ(doc.pageCount(), 2);
        EXPECT_EQ(named(doc, u"Racun"_s), QStringList{QString::fromLatin1(c.account)});
        EXPECT_EQ(named(doc, u"sifra"_s), (QStringList{u"70092"_s, u"70114"_s, u"70203"_s}));
        // 1 234,60 in the specifikacija; row 15 the same tax in whole dinars.
        EXPECT_EQ(named(doc, u"Ukupno"_s), QStringList{u"1.234,60"_s});
        EXPECT_EQ(named(doc, u"Red15_4"_s), QStringList{u"1235"_s});
        EXPECT_EQ(named(doc, u"Red15_3"_s), QStringList{u"4"_s});
        EXPECT_EQ(named(doc, u"Red8_4"_s), QStringList{u"1235"_s});
        // 12000.4 + 3000.3 = 15000.7 gives 15001, one more than the sum of rows 3 and 2.1, which
        // are rounded separately to 12000 and 3000.
        EXPECT_EQ(named(doc, u"Red1_4"_s), QStringList{u"15001"_s}) << "base and exemption added before rounding";
        EXPECT_EQ(named(doc, u"Red2.1_4"_s), QStringList{u"3000"_s});
        EXPECT_EQ(named(doc, u"Red3_4"_s), QStringList{u"12000"_s});
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
