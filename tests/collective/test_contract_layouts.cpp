// The contract layout forms laid out from rows in memory: the fixed lines
// of the M-UNK return and of the specifikacija by municipality, the boxes
// of the M-UN return, the recapitulation's deduction lines, and the
// selector's dispatch by title family.

#include "collective/reports/ContractReportPrint.h"
#include "collective/files/ForeignPayFileExport.h"
#include "collective/reports/ForeignPayReportPrint.h"
#include "collective/reports/ScholarshipReportPrint.h"
#include "collective/reports/IzvAutoriF.h"
#include "collective/reports/IzvPlateF.h"
#include "collective/reports/ReportSelectorDispatch.h"

#include "platform/report/ReportDataSource.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using namespace collective;

// The firm data shared by the layout tests. The tax number, registry number and registration
// number are compared digit by digit in the boxes of the forms, so a change here must be carried
// into those expectations. The print time is a constant, not the clock.
LayoutFrame frame()
{
    LayoutFrame f;
    f.firmName = u"Ministarstvo X"_s;
    f.seat = u"Beograd"_s;
    f.pib = u"100200300"_s;
    f.registryNumber = u"17123456"_s;
    f.regNumber = u"1234567890"_s;
    f.footer = u"Brenvik"_s;
    f.printedAt = QDateTime(QDate(2014, 3, 5), QTime(10, 0));
    return f;
}

/// Texts of the items of `name` on a page, in order; a blank box as '_'.
QString boxes(const report::Page& page, const QString& name, size_t from = 0, size_t count = 1000)
{
    QString out;
    // A blank box still adds a character, so the result tells a box that is printed empty from one
    // that is not on the page at all. The from and count arguments cut out the boxes of one line
    // of a form, as all its lines share the item name.
    const auto items = page.named(name);
    for (size_t i = from; i < items.size() && i < from + count; ++i)
        out += items[i]->text.isEmpty() ? u"_"_s : items[i]->text;
    return out;
}

QStringList texts(const report::Page& page, const QString& name)
{
    // Empty texts are kept, so the size of the list is the number of items on the page and a
    // position in it is a line of the form.
    QStringList out;
    for (const report::PagePrimitive* p : page.named(name))
        out << p->text;
    return out;
}

report::MemoryDataSource persons(int count)
{
    report::MemoryDataSource rows({u"JMBG"_s, u"zaposleni"_s, u"prezime"_s, u"ime"_s, u"sumOP"_s, u"sumPIO"_s});
    // Two padded digits complete the eleven fixed ones to the thirteen of a JMBG, which holds for
    // counts up to 99. The first person gets 1203985710001 and a sumOP of 1000.50. The name is
    // never empty, which lets the tests tell filled lines from blank ones.
    for (int i = 1; i <= count; ++i)
        rows.addRow({u"12039857100%1"_s.arg(i, 2, 10, QChar(u'0')), u"Lice %1"_s.arg(i), u"Prezime"_s, u"Ime"_s,
                     1000.0 * i + 0.5, 250.13});
    return rows;
}

TEST(ContractLayouts, CollectiveReturnPrintsFifteenNumberedLinesAPageAndCompletesTheLast)
{
    struct Case {
        int persons;
        int pages;
        int filledOnLast;
    };
    // The counts lie on both sides of the page limit: 15 persons fill one page without opening a
    // second, 16 leave one line on page two and 17 leave two.
    for (const Case c : {Case{17, 2, 2}, Case{16, 2, 1}, Case{15, 1, 15}, Case{1, 1, 1}}) {
        SCOPED_TRACE(c.persons);
        report::MemoryDataSource rows = persons(c.persons);
        ReturnSetup setup;
        // For authors the basis comes out as "02" with an empty second argument; it is checked in
        // the osnov boxes below.
        setup.basisCode = ContractBasisCode(u"autor"_s, {});
        setup.statusCode = u"002X3"_s;
        setup.year = 2014;
        const report::PageDocument doc = TIzvAutoriF(frame()).MUNKNovi(rows, setup);
        ASSERT_EQ(doc.pageCount(), c.pages);
        for (int p = 0; p < c.pages; ++p) {
            const report::Page& page = doc.page(p);
            QStringList expected;
            // Numbering starts again at 1 on each page, and lines without a person carry their
            // number too.
            for (int line = 1; line <= 15; ++line)
                expected << QString::number(line);
            EXPECT_EQ(texts(page, u"rb"_s), expected) << "page " << p + 1;
            const QStringList names = texts(page, u"zaposleni"_s);
            // Pages before the last are full. With 17 persons page one has 15 filled lines and
            // page two has 2.
            const int filled = p + 1 == c.pages ? c.filledOnLast : 15;
            // A blank line still has its name item, only with no text, so the count stays at
            // fifteen. It is asserted because the loop below indexes the list.
            ASSERT_EQ(names.size(), 15);
            for (int line = 0; line < 15; ++line)
                EXPECT_EQ(names[line].isEmpty(), line >= filled) << "page " << p + 1 << " line " << line + 1;
            // The payer's boxes and the year on every page.
            EXPECT_EQ(boxes(page, u"PIB"_s), u"100200300"_s);
            EXPECT_EQ(boxes(page, u"MaticniBroj"_s), u"17123456"_s);
            EXPECT_EQ(texts(page, u"godina"_s), QStringList{u"ISPLAĆENE U 2014. GODINI"_s});
        }
        // The first line of the first page: basis "02", the JMBG, 1 000,50 and 250,13.
        const report::Page& first = doc.page(0);
        // One line takes 2 osnov boxes, 13 JMBG boxes and 10 boxes for each amount, so the first
        // line is the slice from 0.
        EXPECT_EQ(boxes(first, u"osnov"_s, 0, 2), u"02"_s);
        EXPECT_EQ(boxes(first, u"JMBG"_s, 0, 13), u"1203985710001"_s);
        // Amounts are printed in cents without a separator and pushed to the right of their ten
        // boxes: 1000.50 becomes 100050 after four blanks.
        EXPECT_EQ(boxes(first, u"sumOP"_s, 0, 10), u"____100050"_s);
        EXPECT_EQ(boxes(first, u"sumPIO"_s, 0, 10), u"_____25013"_s);
        // An empty line leaves its boxes blank.
        if (c.filledOnLast < 15) {
            // Only a last page with room left has a blank fifteenth line. Its boxes start after
            // fourteen lines, at 14 * 2 = 28 for osnov and 14 * 10 = 140 for sumOP.
            const report::Page& last = doc.page(c.pages - 1);
            EXPECT_EQ(boxes(last, u"osnov"_s, 28, 2), u"__"_s);
            EXPECT_EQ(boxes(last, u"sumOP"_s, 140, 10), u"__________"_s);
        }
    }
}

// Unlike the fifteen-line return, this form numbers its lines on from page to page, and its total
// stands on the last page only.
TEST(ContractLayouts, SpecificationByMunicipalityCompletesThirtyLinesAPageAndAddsWholeDinars)
{
    struct Case {
        int municipalities;
        int pages;
        const char* total;
    };
    // Each municipality contributes 2 to the total, so 32 of them make 64. The count of 30 checks
    // that an exactly full page is not followed by an empty one.
    for (const Case c : {Case{32, 2, "64"}, Case{31, 2, "62"}, Case{30, 1, "60"}, Case{2, 1, "4"}}) {
        SCOPED_TRACE(c.municipalities);
        report::MemoryDataSource rows({u"sifra"_s, u"naziv"_s, u"porez"_s});
        // 1,6 and 2,4 rounded to whole dinars before they are added: 2 each.
        for (int i = 1; i <= c.municipalities; ++i)
            rows.addRow({u"%1"_s.arg(i, 3, 10, QChar(u'0')), u"Opština %1"_s.arg(i), i % 2 ? 1.6 : 2.4});
        const report::PageDocument doc = TIzvAutoriF(frame()).SpecPorPr(rows);
        ASSERT_EQ(doc.pageCount(), c.pages);
        const report::Page& last = doc.page(c.pages - 1);
        const QStringList numbers = texts(last, u"rb"_s);
        ASSERT_EQ(numbers.size(), 30);
        // For 32 municipalities the second page runs from "31." to "60.", although only two of its
        // lines are filled.
        EXPECT_EQ(numbers.front(), QString::number(30 * (c.pages - 1) + 1) + u'.');
        EXPECT_EQ(numbers.back(), QString::number(30 * c.pages) + u'.');
        const QStringList names = texts(last, u"naziv"_s);
        // What the full pages before the last have taken is subtracted: 32 - 30 = 2 lines.
        const int filled = c.municipalities - 30 * (c.pages - 1);
        for (int line = 0; line < 30; ++line)
            EXPECT_EQ(names[line].isEmpty(), line >= filled) << "line " << 30 * (c.pages - 1) + line + 1;
        EXPECT_EQ(texts(last, u"ukupno"_s), QStringList{QString::fromLatin1(c.total)});
        // Blank texts are not enough on an earlier page: the total item must be missing from it
        // altogether, unless the first page is also the last.
        EXPECT_TRUE(texts(doc.page(0), u"ukupno"_s).isEmpty() || c.pages == 1) << "the total ends the report";
    }
    // Taxes of 10,4 and 10,4 total 20, each rounded before adding.
    report::MemoryDataSource rows({u"sifra"_s, u"naziv"_s, u"porez"_s});
    // These two amounts show the order of the steps: 10 + 10 = 20, while adding first would give
    // 20.8 and print 21. The rows above come to the same total either way.
    rows.addRow({u"001"_s, u"Beograd"_s, 10.4});
    rows.addRow({u"002"_s, u"Niš"_s, 10.4});
    const report::PageDocument doc = TIzvAutoriF(frame()).SpecPorPr(rows);
    EXPECT_EQ(texts(doc.page(0), u"ukupno"_s), QStringList{u"20"_s});
    // The first line without a municipality has an empty tax, not a zero.
    EXPECT_EQ(texts(doc.page(0), u"porez"_s).mid(0, 3), (QStringList{u"10"_s, u"10"_s, QString()}));
}

// The status code decides which category letter is marked: 002X3 gives a, both 001X3 and 003X3
// give b, 004X3 gives v, and 005X3 marks none.
TEST(ContractLayouts, SinglePersonReturnFillsItsBoxesAndMarksTheCategory)
{
    struct Case {
        const char* status;
        const char* marked;
    };
    for (const Case c : {Case{"002X3", "a"}, Case{"001X3", "b"}, Case{"003X3", "b"}, Case{"004X3", "v"}, Case{"005X3", ""}}) {
        SCOPED_TRACE(c.status);
        report::MemoryDataSource rows({u"JMBG"_s, u"prezime"_s, u"ime"_s, u"sumOP"_s, u"sumPIO"_s});
        // The surname is longer than its boxes and sumOP has a third decimal, so this row
        // exercises cutting and rounding at once.
        rows.addRow({u"1203985710034"_s, u"Aleksandrovićpetrovićević"_s, u"Mira"_s, 1234.567, 308.64});
        ReturnSetup setup;
        setup.basisCode = ContractBasisCode(u"autor"_s, {});
        setup.statusCode = QString::fromLatin1(c.status);
        const report::PageDocument doc = TIzvAutoriF(frame()).MUN(rows, setup);
        ASSERT_EQ(doc.pageCount(), 1);
        const report::Page& page = doc.page(0);
        // Only the first twenty letters of the surname fit and the rest is dropped. The shorter
        // first name is pushed to the right, with the blank boxes before it.
        EXPECT_EQ(boxes(page, u"prezime"_s), u"Aleksandrovićpetrovi"_s);
        EXPECT_EQ(boxes(page, u"ime"_s), u"___________Mira"_s);
        // 1234.567 is rounded to 1234.57 before its digits are spread over the boxes.
        EXPECT_EQ(boxes(page, u"sumOP"_s), u"____123457"_s);
        EXPECT_EQ(boxes(page, u"osnov"_s), u"02"_s);
        EXPECT_EQ(boxes(page, u"RegBroj"_s), u"1234567890"_s);
        QString marked;
        for (const char* letter : {"a", "b", "v", "g"}) {
            // All four letters are printed whatever the status; the chosen one differs only by the
            // frame around it. Collecting every framed letter also catches a second mark.
            const auto items = page.named(u"kategorija_"_s + QString::fromLatin1(letter));
            ASSERT_EQ(items.size(), 1u);
            if (items.front()->frame)
                marked += QString::fromLatin1(letter);
        }
        EXPECT_EQ(marked, QString::fromLatin1(c.marked));
    }
    // The basis of each contract kind.
    EXPECT_EQ(ContractBasisCode(u"angazovanje"_s, u"07"_s), u"03"_s);
    EXPECT_EQ(ContractBasisCode(u"delo"_s, u"07"_s), u"07"_s);
    EXPECT_EQ(ContractBasisCode(u"plate"_s, u"123"_s), QString());
}

TEST(ContractLayouts, RecapitulationShowsTheNetBeforeDeductionsAndTheDeductionsUnderIt)
{
    report::MemoryDataSource rows({u"zaposleni"_s, u"Brojugovora"_s, u"brutosum"_s, u"sumOP"_s, u"sumPD"_s,
                                   u"sumPIO"_s, u"sumZdrPrimaoc"_s, u"sumPFZ"_s, u"sumNeto"_s, u"sumOdbitak"_s,
                                   u"sumOdbitak2"_s, u"sumNetoBezOdbitka"_s});
    // The first person has both deductions: 7200.10 - 300 - 200 = 6700.10. The second has none, so
    // both of that person's net amounts are 3600.20.
    rows.addRow({u"Mira (Petar) Probić"_s, u"12/14"_s, 10000.0, 8000.0, 800.0, 2000.0, 0.0, 0.0, 6700.1, 300.0, 200.0,
                 7200.1});
    rows.addRow({u"Ana (Jovan) Ilić"_s, u"13/14"_s, 5000.0, 4000.0, 400.0, 1000.0, 0.0, 0.0, 3600.2, 0.0, 0.0, 3600.2});
    struct Case {
        const char* reportName;
        bool summed;
        bool health;
    };
    // The report name decides on row numbers and totals, while the health columns follow their own
    // flag. The unknown name with the flag on shows that the two do not depend on each other.
    for (const Case c : {Case{"Zbirna rekapitulacija po autorima", true, false},
                         Case{"Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju", true, true},
                         Case{"Nepoznat izvestaj", false, true}}) {
        SCOPED_TRACE(c.reportName);
        RecapSetup setup;
        setup.reportName = QString::fromLatin1(c.reportName);
        setup.title = u"Rekapitulacija"_s;
        setup.calculationNumber = u"7"_s;
        setup.healthColumns = c.health;
        const report::PageDocument doc = TIzvAutoriF(frame()).RekapitulacijaZaposleni(rows, setup);
        ASSERT_EQ(doc.pageCount(), 1);
        const report::Page& page = doc.page(0);
        // Each person has two net figures, the one before deductions in the main line and the one
        // after them in the line with the red_ prefix. For a person without deductions they are
        // equal.
        EXPECT_EQ(texts(page, u"sumNetoBezOdbitka"_s), (QStringList{u"7.200,10"_s, u"3.600,20"_s}));
        EXPECT_EQ(texts(page, u"red_sumNeto"_s), (QStringList{u"6.700,10"_s, u"3.600,20"_s}));
        EXPECT_EQ(texts(page, u"brojObracuna"_s), QStringList{u"Broj obračuna: 7"_s});
        // Switched off, the health columns have no items at all, where a blank column would still
        // count two.
        EXPECT_EQ(texts(page, u"sumZdrPrimaoc"_s).size(), c.health ? 2 : 0);
        EXPECT_EQ(texts(page, u"sumPFZ"_s).size(), c.health ? 2 : 0);
        if (c.summed) {
            EXPECT_EQ(texts(page, u"rb"_s), (QStringList{u"1"_s, u"2"_s}));
            // The net column's total keeps the deductions in: 10 300,30 + 500.
            EXPECT_EQ(texts(page, u"ukupno_sumNetoBezOdbitka"_s), QStringList{u"10.800,30"_s});
            // The total under the deductions adds the reduced amounts, 6700.10 + 3600.20, and so
            // differs from the net column's total by the 500 held back.
            EXPECT_EQ(texts(page, u"ukupno_red_sumNeto"_s), QStringList{u"10.300,30"_s});
            EXPECT_EQ(texts(page, u"ukupno_red_sumOdbitak"_s), QStringList{u"300,00"_s});
            EXPECT_EQ(texts(page, u"ukupno_brutosum"_s), QStringList{u"15.000,00"_s});
        } else {
            // Without summing, the row number and the total keep their places on the page but stay
            // empty, hence lists of empty strings and not empty lists.
            EXPECT_EQ(texts(page, u"rb"_s), (QStringList{QString(), QString()}));
            EXPECT_EQ(texts(page, u"ukupno_brutosum"_s), QStringList{QString()});
        }
    }
}

// Row numbers and totals appear only for the report names that this layout knows as summed ones,
// including the variant for a period and the one for bonuses. The per-person name prints the same
// rows without them.
TEST(ContractLayouts, SalaryPrincipleRecapitulationSumsOnlyUnderItsOwnNames)
{
    report::MemoryDataSource rows({u"zaposleni"_s, u"Brojugovora"_s, u"Bruto"_s, u"OP"_s, u"Porez"_s, u"PIOZap"_s,
                                   u"ZdrZap"_s, u"NezapZap"_s, u"Neto"_s, u"Odbitak"_s, u"Odbitak2"_s,
                                   u"NetoSaOdbitkom"_s, u"PIOPosl"_s, u"ZdrPosl"_s, u"NezapPosl"_s});
    // The figures agree with each other: 100.10 - 8 - 14 - 5.15 - 0.75 = 72.20 net, and 72.20 - 1
    // - 2 = 69.20 with the deductions taken off.
    rows.addRow({u"A"_s, u"1"_s, 100.1, 80.0, 8.0, 14.0, 5.15, 0.75, 72.2, 1.0, 2.0, 69.2, 11.0, 5.15, 0.75});
    rows.addRow({u"B"_s, u"2"_s, 200.2, 160.0, 16.0, 28.0, 10.3, 1.5, 144.4, 0.0, 0.0, 144.4, 22.0, 10.3, 1.5});
    struct Case {
        const char* reportName;
        bool summed;
    };
    for (const Case c : {Case{"Zbirna rekapitulacija po angazovanim licima", true},
                         Case{"Zbirna rekapitulacija po angazovanim licima (za odredjeni period)", true},
                         Case{"Zbirna rekapitulacija stimulacija po licima", true},
                         Case{"Rekapitulacija po angazovanim licima", false}}) {
        SCOPED_TRACE(c.reportName);
        RecapSetup setup;
        setup.reportName = QString::fromLatin1(c.reportName);
        const report::PageDocument doc = TIzvPlateF(frame()).RekapZbirno(rows, setup);
        ASSERT_EQ(doc.pageCount(), 1);
        const report::Page& page = doc.page(0);
        EXPECT_EQ(texts(page, u"rb"_s), c.summed ? (QStringList{u"1"_s, u"2"_s}) : (QStringList{QString(), QString()}));
        // The totals are sums over the two rows: 100.10 + 200.20 for the gross, 69.20 + 144.40 for
        // the net after deductions and 5.15 + 10.30 for the employer's health contribution. An
        // unsummed report still has one empty item for each.
        EXPECT_EQ(texts(page, u"ukupno_Bruto"_s), QStringList{c.summed ? u"300,30"_s : QString()});
        EXPECT_EQ(texts(page, u"ukupno_NetoSaOdbitkom"_s), QStringList{c.summed ? u"213,60"_s : QString()});
        EXPECT_EQ(texts(page, u"ukupno_ZdrPosl"_s), QStringList{c.summed ? u"15,45"_s : QString()});
    }
}

// The window title, the report name and the contract kind lead to the preparation. The title that
// the user may retype is set to misleading values in the OPJ rows, and the result must not follow
// it.
TEST(ContractLayouts, DispatchFollowsTheEntryNeverTheEditableTitle)
{
    struct Case {
        const char* what;
        const char* title;
        const char* reportName;
        const char* kind;
        const char* edited;
        Preparation expected;
    };
    // Several rows hold titles or names that fit more than one family. The specifikacija divided
    // by PIO starts with the plain one's title, and "Obrazac OD" comes with the contract form's
    // report name, yet the more specific window must win. A change to the order of the checks in
    // the dispatch shows up in these rows.
    const Case cases[] = {
        {"engagement OPJ retitled by the user", "OPJ obrazac", "OPJ obrazac", "angazovanje", "OPJ-8 Obrazac",
         PrintOpj6Form},
        {"salary-principle OPJ", "OPJ obrazac", "OPJ obrazac", "plate", "OPJ-8 Obrazac", PrintSalaryPrincipleOpjForm},
        {"author OPJ-2", "OPJ-2 obrazac", "OPJ-2 obrazac", "autor", "nesto", PrintOpj2Form},
        {"by-PIO specifikacija before the plain one", "Specifikacija uz poresku prijavu (podeljena po PIO)",
         "Specifikacija uz poresku prijavu", "delo", "", PrintTaxReturnSpecificationByPio},
        {"plain specifikacija", "Specifikacija uz poresku prijavu", "Specifikacija uz poresku prijavu", "autor", "",
         PrintTaxReturnSpecification},
        {"M-UN forms", "M-UN obrazac", "MUN obrazac", "delo", "", PrintMunForms},
        {"M-UN/K specifikacija", "Specifikacija M-UN/K obrasca", "Specifikacija M-UN/K obrasca", "plate", "",
         PrintMunkSpecification},
        {"collective recapitulation", "Zbirna rekapitulacija po autorima", "Zbirna rekapitulacija po autorima",
         "autor", "", PrintContractCollectiveRecap},
        {"per person", "Rekapitulacija po licima angazovanim po ugovoru o delu",
         "Rekapitulacija po licima angazovanim po ugovoru o delu", "delo", "", PrintContractPersonRecap},
        {"salary-principle recapitulation", "Zbirna rekapitulacija po angazovanim licima",
         "Zbirna rekapitulacija po angazovanim licima", "plate", "", PrintSalaryPrincipleCollectiveRecap},
        {"salary-principle per person", "Rekapitulacija po angazovanim licima", "Rekapitulacija po angazovanim licima",
         "plate", "", PrintSalaryPrinciplePersonRecap},
        {"bonuses", "Zbirna rekapitulacija stimulacija po licima", "Zbirna rekapitulacija stimulacija po licima",
         "stimulacije", "", PrintBonusCollectiveRecap},
        {"OD return", "OD obrazac", "OD obrazac", "plate", "", PrintContractOdForm},
        {"foreign-pay employees", "Rekapitulacija zaposlenih", "Rekapitulacija zaposlenih", "", "",
         PrintForeignPayEmployeeRecap},
        {"foreign-pay letters", "Devizne zarade - Rekapitulacija zaposleni", "", "", "",
         PrintForeignPayCalculationRecap},
        {"foreign-pay orders", "Devizne zarade - Rekapitulacija virmana", "", "", "", PrintForeignPayTransferRecap},
        {"foreign-pay postings", "Devizne zarade - Rekapitulacija knjizenja", "", "", "", PrintForeignPayPostingRecap},
        {"form 70", "Nalozi za placanje (devizni)", "", "", "", PrintForeignPayPaymentOrders},
        {"foreign-pay PP OD before the contract OD", "Obrazac OD", "OD obrazac", "plate", "", PrintForeignPayOdForm},
        {"foreign-pay PP OPJ", "Obrazac OPJ", "", "", "", PrintForeignPayOpjForm},
        {"the Treasury files", "Kreiranje XML fajlova obracuna", "", "", "", RunForeignPayXmlFiles},
        {"students' OPJ-8", "OPJ-8 obrazac (studenti)", "OPJ-8 obrazac", "", "", PrintScholarshipOpj8Form},
        {"athletes' specifikacija", "Specifikacija OPJ-8 obrasca (sportisti)", "OPJ-8 obrazac", "", "",
         PrintScholarshipOpj8Specification},
        {"pupils by bank", "Rekapitulacija stipendija po bankama (ucenici)", "OPJ-8 obrazac", "", "",
         PrintScholarshipBankRecap},
        {"an unknown title prints nothing", "Nepoznat prozor", "", "autor", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectorState s;
        s.title = QString::fromUtf8(c.title);
        s.reportName = QString::fromUtf8(c.reportName);
        s.contractKind = QString::fromUtf8(c.kind);
        s.reportTitle = QString::fromUtf8(c.edited);
        // Preparations are compared as function pointers, so nothing is printed here. A null
        // result is how an unknown title is reported.
        EXPECT_EQ(FindPreparation(SelectorAction::PrintDocument, s), c.expected);
        EXPECT_EQ(FindPreparation(SelectorAction::PrintPeriod, s), nullptr) << "page \"0\" families only";
    }
    // The work contracts' OPJ window follows the sub-kind's OPJ code.
    struct OpjCase {
        const char* kind;
        const char* code;
        Preparation expected;
    };
    // The sub-kind's code counts for work contracts only: "08" selects the OPJ-8 form for them and
    // "06" the OPJ-6 form, while an engagement contract with "08" still gets OPJ-6.
    for (const OpjCase c : {OpjCase{"delo", "08", PrintContractOpj8Form}, OpjCase{"delo", "06", PrintOpj6Form},
                            OpjCase{"angazovanje", "08", PrintOpj6Form}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.code);
        SelectorState s;
        // Title and report name are the same in all three cases, so only the kind and the code can
        // make the difference.
        s.title = u"OPJ obrazac"_s;
        s.reportName = u"OPJ obrazac"_s;
        s.contractKind = QString::fromLatin1(c.kind);
        s.subKindOpjCode = QString::fromLatin1(c.code);
        EXPECT_EQ(FindPreparation(SelectorAction::PrintDocument, s), c.expected);
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
