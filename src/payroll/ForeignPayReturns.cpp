// The two tax returns of a foreign-currency pay calculation: "PP OD" on
// contributions (three landscape pages) and "PP OPJ" on income tax with its
// specifikacija by municipality. Amounts are whole dinars, each rounded
// after summing through the system's rounding.

#include "payroll/IzvZaradeF.h"

#include "payroll/LayoutParts.h"
#include "platform/core/Money.h"
#include "platform/core/Rounding.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/report/ValueFormat.h"

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace payroll {

// Turns the summed bases and contributions into the whole amounts that `OD` prints. Each sum is
// rounded on its own, and the employee's and the employer's totals add the already rounded shares,
// so each of these two equals the three rows printed beneath it. The overall total `doprUk` is put
// together differently, with two of the employer's shares rounded as one amount.
ForeignPayOdFigures ForeignPayOdFigures::of(const ForeignPayOdSums& s)
{
    // The sum goes through Money first, so the rounding works on a money amount and not on the raw
    // double.
    const auto whole = [](double v) { return core::RoundToWhole(core::Money::fromAmount(v).toDouble()); };
    ForeignPayOdFigures f;
    f.brZap = s.employees;
    f.bruto = whole(s.gross);
    f.osn = whole(s.base);
    f.PIO_Z = whole(s.pensionEmployee);
    f.ZO_Z = whole(s.healthEmployee);
    f.Nez_Z = whole(s.unemploymentEmployee);
    f.PIO_P = whole(s.pensionEmployer);
    f.ZO_P = whole(s.healthEmployer);
    f.Nez_P = whole(s.unemploymentEmployer);
    f.doprUk_Z = f.PIO_Z + f.ZO_Z + f.Nez_Z;
    f.doprUk_P = f.PIO_P + f.ZO_P + f.Nez_P;
    // The employer's health and unemployment shares rounded together.
    const double employerOther = whole(
        (core::Money::fromAmount(s.healthEmployer) + core::Money::fromAmount(s.unemploymentEmployer)).toDouble());
    // With 100.40 for health and 10.40 for unemployment the employer's rows show 100 and 10, while
    // together 110.80 gives 111. `doprUk` can therefore differ by one from `doprUk_Z` plus
    // `doprUk_P`, and putting that sum in its place would change the printed total.
    f.doprUk = f.doprUk_Z + f.PIO_P + employerOther;
    return f;
}

namespace {

const QString kWhole = u"#"_s;

/// The payer block and the tax administration's block of both returns.
void addPayerBlock(report::Band& band, const TIzvZaradeF& f, double width, double top)
{
    const std::pair<QString, QString> rows[] = {
        {u"Isplatilac:"_s, f.firm.name},
        {u"Sedište isplatioca:"_s, f.firm.address + u' ' + f.firm.place},
        {u"PIB:"_s, f.firm.pib},
        {u"Maticni broj:"_s, f.firm.registrationNumber},
        {u"Šifra delatnosti isplatioca:"_s, f.firm.activityCode},
    };
    // Five rows of 5 mm follow from `top`. Both returns pass 8, so the block ends at 33, above the
    // heading they place at 36; a sixth row would run into that heading.
    double y = top;
    for (const auto& [caption, value] : rows) {
        band.addLabel({0, y, 45, 5}, caption).withFont(LayoutFont(7));
        // The value's label takes its name from the caption, so rewording a caption also renames
        // the label.
        band.addLabel({45, y, 90, 5}, value).bold().withFont(LayoutFont(8, true)).named(caption);
        y += 5;
    }
    // The administration's block is 75 mm wide and tied to the right edge: on the 277 mm wide PP
    // OD it starts at 202.
    const double x = width - 75;
    band.addLabel({x, top, 75, 4}, u"REPUBLIKA SRBIJA"_s).align(kLayoutCentre).withFont(LayoutFont(7, true));
    band.addLabel({x, top + 4, 75, 4}, u"MINISTARSTVO FINANSIJA I PRIVREDE"_s).align(kLayoutCentre).withFont(
        LayoutFont(7, true));
    band.addLabel({x, top + 8, 75, 4}, u"- PORESKA UPRAVA - "_s).align(kLayoutCentre).withFont(LayoutFont(7, true));
    band.addLabel({x, top + 12, 75, 4}, u"Organizaciona jedinica"_s).align(kLayoutCentre).withFont(LayoutFont(7));
    band.addLabel({x, top + 17, 75, 4}, u"Potvrda o prijemu:"_s).withFont(LayoutFont(7));
}

/// A row of PP OD: number, text, AOP code, what prints in "UKUPNO" (4) and
/// "na isplacenu zaradu/ naknadu" (5), and the account of column 8.
struct OdRow {
    // A row built without the last arguments has no account, and its value, if there is one,
    // prints in both columns 4 and 5. An empty `v` is not the same as 0: it leaves the cells
    // blank, while 0 goes to the formatter as a figure.
    OdRow(QString n, QString t, QString a, std::optional<double> v = {}, bool paid = true, QString acc = {})
        : number(std::move(n)), text(std::move(t)), aop(std::move(a)), total(v), alsoPaid(paid), account(std::move(acc))
    {
    }
    QString number;
    QString text;
    QString aop; ///< empty for the headings
    std::optional<double> total;
    bool alsoPaid = true; ///< the value also in column 5
    QString account;      ///< constant code of the public-revenue account
};

// Columns of PP OD (landscape, 277 mm).
constexpr double kOdX[] = {0, 14, 130, 145, 170, 195, 220, 245};
// Each width reaches exactly to the next entry of `kOdX` (14 + 116 = 130, 130 + 15 = 145) and the
// last column ends at 245 + 32 = 277. Change both arrays together, or the boxes overlap or leave
// gaps.
constexpr double kOdW[] = {14, 116, 15, 25, 25, 25, 25, 32};
// The longest page, the second, has 30 rows, which makes 135 mm under a 17 mm heading. A greater
// height or more rows must still fit the landscape page.
constexpr double kOdRow = 4.5;

void addOdColumnHeads(report::Band& band, double top)
{
    const QString heads[] = {u"Red. br."_s,
                             u"OPIS"_s,
                             u"Oznaka za AOP"_s,
                             u"UKUPNO"_s,
                             u"na isplacenu zaradu/ naknadu"_s,
                             u"na najnižu osnovicu"_s,
                             u"na najvišu osnovicu"_s,
                             u"Uplatni racun javnih prihoda"_s};
    // One box over columns 5 to 7, whose three widths of 25 give the 75 used here.
    band.addLabel({kOdX[4], top, 75, 4}, u"OBRACUN DOPRINOSA"_s).boxed().align(kLayoutCentre).withFont(LayoutFont(6));
    for (int i = 0; i < 8; ++i) {
        // Columns 5 to 7 start 4 mm lower, under the shared box, and are 8 high where the others
        // are 12. All of them end at `top` + 12, where the strip with the column numbers begins.
        const bool under = i >= 4 && i <= 6;
        band.addLabel({kOdX[i], under ? top + 4 : top, kOdW[i], under ? 8.0 : 12.0}, heads[i])
            .boxed()
            .wrapped()
            .align(kLayoutCentre)
            .withFont(LayoutFont(6));
        band.addLabel({kOdX[i], top + 12, kOdW[i], 4}, QString::number(i + 1)).boxed().align(kLayoutCentre).withFont(
            LayoutFont(6));
    }
}

/// One page of PP OD: its rows as a one-row report whose detail band holds
/// every row of the page.
report::ReportDefinition odPage(report::ReportDataSource& one, const std::vector<OdRow>& rows, double headTop,
                                const PublicRevenueAccounts& accounts, const QString& footer)
{
    report::ReportDefinition def;
    def.title = u"PP OD"_s;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    // The definition keeps only a pointer to the source, so `one` must outlive the returned
    // definition until the layout has run. Its single row makes the detail band print once, with
    // all the rows of the page inside it.
    def.source = &one;
    const double width = def.page.contentRect().width();
    def.titleBand.startNewPage = true;
    addOdColumnHeads(def.titleBand, headTop);
    // The column heads take 12 mm and their numbers 4, so 17 leaves 1 mm before the first row.
    def.titleBand.height = headTop + 17;
    report::Band& d = def.detail;
    double y = 0;
    for (const OdRow& r : rows) {
        // A row without an AOP code is a heading: its text is bold and its cells get no name.
        const bool heading = r.aop.isEmpty();
        d.addLabel({kOdX[0], y, kOdW[0], kOdRow}, r.number).boxed().withFont(LayoutFont(7));
        d.addLabel({kOdX[1], y, kOdW[1], kOdRow}, r.text).boxed().withFont(LayoutFont(6.5, heading));
        d.addLabel({kOdX[2], y, kOdW[2], kOdRow}, r.aop).boxed().align(kLayoutCentre).withFont(LayoutFont(7));
        // `col` counts from 0, so 3 is the printed column 4. The printed columns 6 and 7 get an
        // empty box on every row, since nothing below fills them.
        for (int col = 3; col < 8; ++col) {
            QVariant v;
            if (col == 3 && r.total)
                v = *r.total;
            else if (col == 4 && r.total && r.alsoPaid)
                v = *r.total;
            QString text = v.isValid() ? report::formatValue(v, kWhole) : QString();
            // The last column shows the account looked up by the row's constant code, not a
            // figure; rows without a code keep it empty.
            if (col == 7 && !r.account.isEmpty())
                text = accounts.value(r.account);
            // A cell is named by its AOP code and printed column, as "AOP13_4" for column 4 of row
            // 13. The codes run on over the three pages without repeating, which keeps these names
            // distinct.
            d.addLabel({kOdX[col], y, kOdW[col], kOdRow}, text)
                .boxed()
                .align(col == 7 ? kLayoutCentre : kLayoutRight)
                .withFont(LayoutFont(7))
                .named(heading ? QString() : u"AOP"_s + r.aop + u'_' + QString::number(col + 1));
        }
        y += kOdRow;
    }
    // The band's height is the sum of its rows, so added rows need no other change here.
    d.height = y;
    AddLayoutPageFooter(def, width, footer);
    return def;
}

} // namespace

// Prints PP OD as three definitions, one for each page, laid out as one document. The row lists
// are built first, in printing order, then `odPage` turns each into a definition, and the first
// and third get their extra texts before the layout runs. Rows for which the calculation has no
// figure are still printed, with empty cells, so that the form keeps all its numbered lines.
report::PageDocument TIzvZaradeF::OD(const ForeignPayOdFigures& f, const PublicRevenueAccounts& accounts) const
{
    report::MemoryDataSource one({u"brZap"_s});
    // The value of this row is not printed from the source; the row is there so that the detail
    // band has one record to print.
    one.addRow({f.brZap});
    const double employees = f.brZap;
    const auto none = std::nullopt;
    // The employee's and the employer's three contributions, with their accounts.
    const auto shares = [&](const QString& prefix, int firstAop, bool employer) {
        // The order PIO, health, unemployment is shared by the values, the texts, the AOP codes
        // and the account codes, which all go by the same index `i`.
        const double values[] = {employer ? f.PIO_P : f.PIO_Z, employer ? f.ZO_P : f.ZO_Z,
                                 employer ? f.Nez_P : f.Nez_Z};
        const QString texts[] = {u"Za PIO"_s, u"Za zdravstveno osiguranje"_s,
                                 u"Za osiguranje za slucaj nezaposlenosti"_s};
        std::vector<OdRow> out;
        // For the employee with `firstAop` 13, the second pass gives number "4.1.2.", AOP "14" and
        // account code "003KDZ". The employee's codes run from 002 to 004 and the employer's from
        // 005 to 007, so the same pass for the employer gives "006KDZ".
        for (int i = 0; i < 3; ++i)
            out.push_back({prefix + QString::number(i + 1) + u'.', texts[i],
                           QString::number(firstAop + i).rightJustified(2, u'0'), values[i], true,
                           u"00"_s + QString::number((employer ? 5 : 2) + i) + u"KDZ"_s});
        return out;
    };
    // The same three contributions on rows that carry no value.
    const auto blank = [&](const QString& prefix, int firstAop) {
        // The numbers, texts and AOP codes are taken from `shares`, and the figures and accounts
        // are then cleared. Which side is asked for makes no difference, as nothing that depends
        // on it is kept.
        std::vector<OdRow> out = shares(prefix, firstAop, false);
        for (OdRow& r : out) {
            r.total.reset();
            r.account.clear();
        }
        return out;
    };
    const auto append = [](std::vector<OdRow>& into, const std::vector<OdRow>& rows) {
        into.insert(into.end(), rows.begin(), rows.end());
    };

    // Page 1.
    std::vector<OdRow> page1 = {
        {u"I"_s, u"OBRACUNATE ZARADE/NAKNADE, OSNOVICE ZA OBRACUN DOPRINOSA I OBRACUN DOPRINOSA"_s, {}, none},
        {u"1."_s, u"Obracunate zarade/naknade"_s, u"01"_s, f.bruto, false},
        {u"2."_s, u"Broj zaposlenih/primalaca naknada"_s, u"02"_s, employees},
        {u"2.1."_s, u"Broj zaposlenih kojima se doprinosi obracunavaju na isplacenu zaradu"_s, u"03"_s, none},
        {u"2.2."_s, u"Broj zaposlenih kojima se doprinosi obracunavaju na najnižu osnovicu"_s, u"04"_s, none},
        {u"2.2.1"_s, u"zbog isplate zarade manje od najniže osnovice"_s, u"05"_s, none},
        {u"2.2.2"_s, u"zbog neisplacivanja zarade"_s, u"06"_s, none},
        {u"2.2.3"_s, u"zbog rada sa nepunim radnim vremenom"_s, u"07"_s, none},
        {u"2.2.4"_s, u"zbog neplacenog odsustva"_s, u"08"_s, none},
        {u"2.2.5"_s, u"po drugom osnovu"_s, u"09"_s, none},
        {u"3."_s, u"Osnovica za obracun doprinosa"_s, u"10"_s, f.osn},
        {u"4."_s, u"Ukupno obracunati doprinosi (red. br. 4.1. plus red. br. 4.2)"_s, u"11"_s, f.doprUk},
        {u"4.1."_s, u"Na teret zaposlenih/primalaca naknade (red. br. 4.1.1. do red. br. 4.1.3.)"_s, u"12"_s,
         f.doprUk_Z},
    };
    // The shares take AOP 13 to 15, and page 2 goes on with 16. The first code is passed by hand
    // at each call, so a row inserted with a code of its own means adjusting the calls after it.
    append(page1, shares(u"4.1."_s, 13, false));
    // Page 2.
    std::vector<OdRow> page2 = {
        {u"4.2."_s, u"Na teret poslodavca (red.br. 4.2.1. do 4.2.3.)"_s, u"16"_s, f.doprUk_P}};
    append(page2, shares(u"4.2."_s, 17, true));
    const std::vector<OdRow> earlier = {
        {u"5."_s, u"Doprinosi koji se placaju iz sredstava budžeta"_s, u"20"_s, none},
        {u"6."_s, u"Doprinosi za placanje umanjeni za doprinose iz budžeta"_s, u"21"_s, none},
        {u"II"_s, u"RANIJE ISPLACENI DEO ZARADE/NAKNADE I PLACENI DOPRINOSI"_s, {}, none},
        {u"7."_s, u"Ranije isplacena zarada/naknada"_s, u"22"_s, none},
        {u"8."_s, u"Ukupno placeni doprinosi"_s, u"23"_s, none},
        {u"8.1."_s, u"Na teret zaposlenih"_s, u"24"_s, none},
    };
    append(page2, earlier);
    // Three rows without figures, AOP 25 to 27, between 24 above and 28 below.
    append(page2, blank(u"8.1."_s, 25));
    page2.push_back({u"8.2."_s, u"Na teret poslodavca"_s, u"28"_s, none});
    append(page2, blank(u"8.2."_s, 29));
    // Row 10 passes false as its last argument, so its amount stays out of column 5. Rows 11 to
    // 11.2 carry the same figures as rows 4 to 4.2, as the rows for earlier payments have none to
    // subtract.
    const std::vector<OdRow> payable = {
        {u"9."_s, u"Razlika placenih doprinosa"_s, u"32"_s, none},
        {u"III"_s, u"ZARADA ZA ISPLATU I DOPRINOSI ZA UPLATU"_s, {}, none},
        {u"10."_s, u"Zarada za isplatu (red.br. 1. minus red.br. 7.) veci od 0"_s, u"33"_s, f.osn, false},
        {u"11."_s, u"Doprinosi za uplatu (red.br.4. minus red.br. 8) veci od 0"_s, u"34"_s, f.doprUk},
        {u"11.1."_s, u"Na teret zaposlenih/primalaca naknade"_s, u"35"_s, f.doprUk_Z},
    };
    append(page2, payable);
    append(page2, shares(u"11.1."_s, 36, false));
    page2.push_back({u"11.2."_s, u"Na teret poslodavca"_s, u"39"_s, f.doprUk_P});
    append(page2, shares(u"11.2."_s, 40, true));
    page2.push_back({u"12."_s, u"Zarada za isplatu manja od 0"_s, u"43"_s, none});
    // Page 3.
    std::vector<OdRow> page3 = {
        {u"IV"_s, u"VIŠE PLACENI DOPRINOSI"_s, {}, none},
        {u"13."_s, u"Više placeni doprinosi"_s, u"44"_s, none},
        {u"13.1."_s, u"Na teret zaposlenih"_s, u"45"_s, none},
    };
    append(page3, blank(u"13.1."_s, 46));
    page3.push_back({u"13.2."_s, u"Na teret poslodavca"_s, u"49"_s, none});
    append(page3, blank(u"13.2."_s, 50));
    // Section IV holds no overpaid amount, so this section repeats the figures and accounts of
    // rows 11 to 11.2 under new numbers.
    const std::vector<OdRow> reduced = {
        {u"V"_s, u"IZNOS DOPRINOSA ZA UPLATU PO UMANJENJU ZA VIŠE PLACENE DOPRINOSE"_s, {}, none},
        {u"14."_s, u"Doprinosi za uplatu"_s, u"53"_s, f.doprUk},
        {u"14.1."_s, u"Na teret zaposlenih/primalaca naknade"_s, u"54"_s, f.doprUk_Z},
    };
    append(page3, reduced);
    append(page3, shares(u"14.1."_s, 55, false));
    page3.push_back({u"14.2."_s, u"Na teret poslodavca"_s, u"58"_s, f.doprUk_P});
    append(page3, shares(u"14.2."_s, 59, true));

    // The heads start at 84 to leave room above them for the form's own heading, which is added to
    // the same band below. The band is then 84 + 17 = 101 mm high, and the 16 rows add another 72.
    report::ReportDefinition p1 = odPage(one, page1, 84, accounts, footer);
    // A reference, not a copy: the labels added through `t` must land in the definition that is
    // laid out at the end.
    report::Band& t = p1.titleBand;
    const double width = p1.page.contentRect().width();
    t.addLabel({width - 30, 0, 30, 7}, u"PP OD"_s).align(kLayoutCentre).boxed().withFont(LayoutFont(12, true));
    addPayerBlock(t, *this, width, 8);
    t.addLabel({0, 36, width, 6},
               u"PORESKA PRIJAVA O OBRACUNATIM I PLACENIM DOPRINOSIMA ZA OBAVEZNO SOCIJALNO OSIGURANJE NA "
               "ZARADE/NAKNADE"_s)
        .align(kLayoutCentre)
        .withFont(LayoutFont(10, true));
    t.addLabel({0, 42, width, 6}, monthLine).align(kLayoutCentre).bold().named(u"Mesec"_s);
    t.addLine({100, 47.5, 135, 47.5}, 0.3); // underlines "konačna isplata"
    t.addLabel({0, 48, 130, 4}, u"Isplatilac je:"_s).bold().withFont(LayoutFont(7, true));
    t.addLabel({140, 48, 130, 4}, u"Obracun i placanje vrši se na isplatu:"_s).bold().withFont(LayoutFont(7, true));
    const QString payers[] = {u"1. Pravno lice koje se ne finansira iz budžeta"_s,
                              u"2. Pravno lice koje se finansira iz budžeta"_s, u"3. Strano predstavništvo"_s,
                              u"4. Preduzetnik"_s, u"5. Fizicko lice"_s};
    const QString kinds[] = {u"1. Zarada zaposlenih"_s,
                             u"2. Zarada osnivaca i clanova preduzeca zaposlenih u svom preduzecu"_s,
                             u"3. Razlike zarada izabranih, imenovanih i postavljenih lica"_s,
                             u"4. Naknada za privremene i povremene poslove"_s,
                             u"5. Naknada za privremene i povremene poslove clanu zadruge"_s};
    // Five lines of 3.5 mm from 52 end at 69.5, exactly where the note under each list is placed.
    for (int i = 0; i < 5; ++i) {
        t.addLabel({0, 52.0 + i * 3.5, 130, 3.5}, payers[i]).withFont(LayoutFont(6.5));
        t.addLabel({140, 52.0 + i * 3.5, 137, 3.5}, kinds[i]).withFont(LayoutFont(6.5));
    }
    t.addLabel({0, 69.5, 130, 4}, u"(zaokružiti samo jedan od ponudjenih rednih brojeva)"_s).withFont(LayoutFont(6));
    t.addLabel({140, 69.5, 130, 4}, u"(zaokružiti samo jedan od ponudjenih rednih brojeva)"_s).withFont(LayoutFont(6));
    // The gaps between these labels are left for the date to be written in by hand; the
    // calculation's date is not printed here.
    t.addLabel({0, 74, 30, 5}, u"Datum isplate:"_s);
    t.addLabel({50, 74, 10, 5}, u"20"_s);
    t.addLabel({70, 74, 20, 5}, u".godine"_s);
    // This line ends at 84, where the column heads start, so nothing more fits between them.
    t.addLabel({0, 79, width, 5},
               u"novčani iznosi unose se u dinarima,  zaokruženi na cele brojeve, a broj zaposlenih u celom broju"_s)
        .withFont(LayoutFont(7));

    // Pages 2 and 3 have no form heading, so their column heads start at the very top of the band.
    report::ReportDefinition p2 = odPage(one, page2, 0, accounts, footer);
    report::ReportDefinition p3 = odPage(one, page3, 0, accounts, footer);
    // The closing texts and signatures reach down to 57. With 17 mm of heads and 20 rows of 4.5 mm
    // above, the third page needs 169 mm.
    p3.summary.height = 62;
    report::Band& s = p3.summary;
    s.addLabel({0, 2, width, 4},
               u"*) Ako se zarada/naknada isplacuje u delovima, unosi se broj dela isplate koja se isplacuje za mesec; "
               "ako je deo zarade koji se isplacuje i konacan"_s)
        .withFont(LayoutFont(6));
    s.addLabel({0, 6, width, 4},
               u"obracun za mesec treba podvuci i rec konacna isplata. KONAČAN OBRAČUN ZA ISPLATU ZARADE MOŽE DA SE "
               "IZVRŠI SAMO JEDNOM ZA MESEC."_s)
        .withFont(LayoutFont(6));
    s.addLabel({0, 14, 8, 5}, u"U"_s);
    s.addLabel({45, 14, 15, 5}, u", dana"_s);
    s.addLabel({80, 14, 10, 5}, u"200"_s);
    s.addLabel({95, 14, 20, 5}, u"godine"_s);
    s.addLabel({130, 14, 147, 5}, u"Da su iskazani podaci u ovoj poreskoj prijavi tacni, tvrdi i overava:"_s);
    s.addLabel({0, 26, 80, 5}, u"PORESKU PRIJAVU POPUNIO"_s);
    s.addLabel({110, 26, 30, 5}, u"(M.P.)"_s);
    s.addLabel({170, 26, 100, 5}, u"ODGOVORNO LICE ISPLATIOCA"_s);
    s.addLabel({0, 40, 120, 5}, u"Poresku prijavu u Poreskoj upravi kontrolisali:"_s);
    s.addLabel({0, 46, 10, 5}, u"1."_s);
    s.addLabel({0, 52, 10, 5}, u"2."_s);
    // The order of the list is the order of the pages. The definitions and their source are locals
    // passed by pointer, so the layout has to run before this method returns.
    return report::ReportLayoutEngine().runComposite({&p1, &p2, &p3});
}

// Prints PP OPJ as two reports in one document: the return itself, fed by a one-row source and the
// rounded sums, and the specification, which prints a line for each record of `municipalities`.
// The caller's source is only pointed to and must stay valid throughout the call.
report::PageDocument TIzvZaradeF::OPJ(const ForeignPayOpjSums& sums, report::ReportDataSource& municipalities,
                                      const PublicRevenueAccounts& accounts) const
{
    const auto whole = [](double v) { return core::RoundToWhole(core::Money::fromAmount(v).toDouble()); };
    const double employees = sums.employees;
    const double osn = whole(sums.base), osl = whole(sums.exempt), tax = whole(sums.tax);
    // Rounded once from the exact sum. With a base of 100.40 and an exempt amount of 50.40 this
    // gives 151, where adding the rounded 100 and 50 would give 150.
    const double osnPlusOsl = whole((core::Money::fromAmount(sums.base) + core::Money::fromAmount(sums.exempt)).toDouble());
    report::MemoryDataSource one({u"brZap"_s});
    one.addRow({sums.employees});

    // The return.
    report::ReportDefinition r;
    r.title = u"PP OPJ"_s;
    r.source = &one;
    // No page setup is chosen here, so the definition's default page applies. The same width also
    // serves the specification's labels below.
    const double width = r.page.contentRect().width();
    report::Band& t = r.titleBand;
    t.addLabel({width - 30, 0, 30, 7}, u"PP OPJ"_s).align(kLayoutCentre).boxed().withFont(LayoutFont(12, true));
    addPayerBlock(t, *this, width, 8);
    t.addLabel({0, 36, width, 6}, u"PORESKA PRIJAVA O OBRAČUNATOM I PLAĆENOM POREZU NA ZARADE"_s)
        .align(kLayoutCentre)
        .withFont(LayoutFont(10, true));
    t.addLabel({0, 42, width, 5}, monthLine).align(kLayoutCentre).bold().named(u"Mesec"_s);
    t.addLabel({0, 48, 90, 5}, u"Isplata izvršena: ___________ 20__. godine"_s).withFont(LayoutFont(7));
    t.addLabel({0, 53, 70, 5}, u"Uplatni racun poreza na zarade:"_s).withFont(LayoutFont(7));
    // The tax account has the constant code 001KDZ, the one just before the contribution codes
    // used in `OD`.
    t.addLabel({70, 53, 60, 5}, accounts.value(u"001KDZ"_s)).bold().named(u"Racun"_s);
    t.addLabel({width - 70, 53, 70, 5}, u"Unose se celi brojevi, bez decimala"_s).withFont(LayoutFont(7));
    // As in PP OD, each start plus its width gives the next start, up to 162 + 28 = 190.
    const double cx[] = {0, 14, 140, 162}, cw[] = {14, 126, 22, 28};
    const QString heads[] = {u"Red. br."_s, u"OPIS"_s, u"Broj zaposl./ angaž. lica"_s, u"Iznos"_s};
    for (int i = 0; i < 4; ++i) {
        t.addLabel({cx[i], 59, cw[i], 8}, heads[i]).boxed().wrapped().align(kLayoutCentre).withFont(LayoutFont(6));
        t.addLabel({cx[i], 67, cw[i], 4}, QString::number(i + 1)).boxed().align(kLayoutCentre).withFont(LayoutFont(6));
    }
    // The column numbers end at 67 + 4 = 71, which leaves 1 mm before the first row.
    t.height = 72;
    // `count` and `amount` are the printed columns 3 and 4. Either may be empty on its own: row
    // 2.1 has an amount but no count.
    struct Row {
        QString number, text;
        std::optional<double> count, amount;
    };
    const auto none = std::nullopt;
    // The tax stands unchanged in rows 5, 8 and 15, because the reductions in rows 6 and 7 and the
    // taxes in rows 10 and 14 carry no figures. A value entered in one of those would have to be
    // worked into the totals too; nothing here adds them up.
    const std::vector<Row> rows = {
        {u"I"_s, u"ZARADA I DRUGA PRIMANJA ZAPOSLENIH"_s, none, none},
        {u"1."_s, u"Isplaćena zarada zaposlenima-osnovica poreza (član 13. stav 1. Zakona)"_s, employees, osnPlusOsl},
        {u"2."_s, u"Iznos zarade oslobodjen plaćanja poreza (2.1 + 2.2 + 2.3)"_s, none, none},
        {u"2.1."_s, u"Poresko oslobodjenje od _____________ dinara (član 15a stav 2. Zakona)"_s, none, osl},
        {u"2.2."_s, u"Premije dobrovoljnog penzijskog i invalidskog osiguranja"_s, none, none},
        {u"2.3."_s, u"Zarade osoba sa invaliditetom"_s, none, none},
        {u"3."_s, u"Oporezivi iznos zarade - osnovica poreza (1 - 2)"_s, employees, osn},
        {u"4."_s, u"Ostala primanja zaposlenih  - osnovica poreza (clan 14. do 14b Zakona)"_s, none, none},
        {u"5."_s, u"Obračunati porez na zarade zaposlenih (3 + 4) x ___% "_s, employees, tax},
        {u"6."_s, u"Umanjenje poreza za novozaposlene"_s, none, none},
        {u"6.1."_s, u"za novozaposlene pripravnike"_s, none, none},
        {u"6.2."_s, u"za novozaposlena lica mladja od 30 godina"_s, none, none},
        {u"6.3."_s, u"za novozaposlena lica starija od 45 godina"_s, none, none},
        {u"7."_s, u"Porez na zarade plaćen u drugoj državi"_s, none, none},
        {u"8."_s, u"Plaćeni porez na zarade zaposlenih (5 - 6 - 7)"_s, employees, tax},
        {u"II"_s, u"PRIVREMENI I POVREMENI POSLOVI"_s, none, none},
        {u"9."_s, u"Zarada za privremene i povremene poslove - osnovica poreza"_s, none, none},
        {u"10."_s, u"Obračunati i plaćeni porez"_s, none, none},
        {u"III"_s, u"LIČNA ZARADA PREDUZETNIKA"_s, none, none},
        {u"11."_s, u"Lična zarada preduzetnika"_s, none, none},
        {u"12."_s, u"Iznos lične zarade oslobodjen plaćanja poreza"_s, none, none},
        {u"12.1."_s, u"Poresko oslobodjenje"_s, none, none},
        {u"12.2."_s, u"Premije dobrovoljnog osiguranja"_s, none, none},
        {u"13."_s, u"Oporezivi iznos lične zarade - osnovica poreza"_s, none, none},
        {u"14."_s, u"Obračunati i plaćeni porez na ličnu zaradu preduzetnika"_s, none, none},
        {u"IV"_s, u"UKUPNO PLAĆENI POREZ"_s, none, none},
        {u"15."_s, u"Ukupno plaćeni porez na zarade (8 + 10 + 14)"_s, employees, tax},
    };
    // 27 rows of 5 mm make 135, so with the 72 above and the 40 of the summary the return takes
    // 207 mm plus 40, that is 247 in height.
    double y = 0;
    for (const Row& row : rows) {
        // Only a closing point is dropped: "2.1." gives "2.1" and cells named "Red2.1_3" and
        // "Red2.1_4", while the heading "I" stays as it is.
        const QString key = row.number.chopped(row.number.endsWith(u'.') ? 1 : 0);
        r.detail.addLabel({cx[0], y, cw[0], 5}, row.number).boxed().withFont(LayoutFont(7));
        r.detail.addLabel({cx[1], y, cw[1], 5}, row.text).boxed().withFont(LayoutFont(6.5));
        // An empty optional prints an empty box, whereas a count of 0 is formatted like any other
        // number.
        r.detail.addLabel({cx[2], y, cw[2], 5}, row.count ? report::formatValue(*row.count, kWhole) : QString())
            .boxed()
            .align(kLayoutRight)
            .withFont(LayoutFont(7))
            .named(u"Red"_s + key + u"_3"_s);
        r.detail.addLabel({cx[3], y, cw[3], 5}, row.amount ? report::formatValue(*row.amount, kWhole) : QString())
            .boxed()
            .align(kLayoutRight)
            .withFont(LayoutFont(7))
            .named(u"Red"_s + key + u"_4"_s);
        y += 5;
    }
    r.detail.height = y;
    r.summary.height = 40;
    r.summary.addLabel({0, 4, 8, 5}, u"U"_s);
    r.summary.addLabel({45, 4, 15, 5}, u", dana"_s);
    r.summary.addLabel({80, 4, 20, 5}, u". godine"_s);
    r.summary.addLabel({0, 11, width, 5}, u"Da su iskazani podaci u ovoj poreskoj privjavi tacni, tvrdi i overava:"_s);
    r.summary.addLabel({0, 20, 80, 5}, u"PORESKU PRIJAVU POPUNIO"_s);
    r.summary.addLabel({110, 20, 80, 5}, u"ODGOVORNO LICE ISPLATIOCA"_s);
    r.summary.addLabel({0, 28, 120, 5}, u"Poresku prijavu u     Poreskoj upravi kontrolisali:"_s);
    r.summary.addLabel({0, 33, 10, 5}, u"1."_s);
    r.summary.addLabel({60, 33, 10, 5}, u"2."_s);
    AddLayoutPageFooter(r, width, footer);

    // The specifikacija by municipality.
    report::ReportDefinition s;
    s.title = u"Specifikacija uz poresku prijavu PP OPJ"_s;
    s.source = &municipalities;
    report::Band& st = s.titleBand;
    // The specification starts on its own page instead of following the signatures of the return.
    st.startNewPage = true;
    st.addLabel({0, 0, width, 7}, u"Specifikacija uz poresku prijavu "_s).align(kLayoutCentre).withFont(
        LayoutFont(12, true));
    st.addLabel({0, 8, width, 6}, u"PP OPJ"_s).align(kLayoutCentre).bold();
    st.addLabel({0, 14, width, 4}, u"(naziv obrasca poreske prijave)"_s).align(kLayoutCentre).withFont(LayoutFont(7));
    st.addLabel({0, 20, 40, 5}, u"PIB isplatioca:"_s);
    st.addLabel({40, 20, 60, 5}, firm.pib).bold();
    // The head boxes and the detail fields both use these arrays, so a changed width moves the two
    // together. The last column ends at 190, as on the return.
    const double sx[] = {0, 15, 50, 140}, sw[] = {15, 35, 90, 50};
    const QString sheads[] = {u"Red. br."_s, u"Šifra opštine: (1)"_s, u"Naziv opštine"_s,
                              u"Porez na dohodak gradjana"_s};
    for (int i = 0; i < 4; ++i) {
        st.addLabel({sx[i], 27, sw[i], 8}, sheads[i]).boxed().wrapped().align(kLayoutCentre).withFont(LayoutFont(7));
        st.addLabel({sx[i], 35, sw[i], 4}, QString::number(i + 1)).boxed().align(kLayoutCentre).withFont(
            LayoutFont(7));
    }
    st.height = 40;
    s.detail.height = 5;
    // The first column numbers the records as they come, so the order of the caller's source
    // decides the numbering.
    s.detail.addExpression({sx[0], 0, sw[0], 5}, [](const report::ReportContext& c) -> QVariant {
        return c.recordNumber();
    });
    // The source must supply fields with exactly the names sifra, naziv and porez; the running
    // total below reads porez as well.
    s.detail.addField({sx[1], 0, sw[1], 5}, u"sifra"_s).named(u"sifra"_s);
    s.detail.addField({sx[2], 0, sw[2], 5}, u"naziv"_s).named(u"naziv"_s);
    s.detail.addField({sx[3], 0, sw[3], 5}, u"porez"_s, kWhole).align(kLayoutRight).named(u"porez"_s);
    // Each record's tax passes through Money before it is added, so the total is built from money
    // amounts. It resets only with the report, giving one sum over all the municipalities.
    s.addSum(u"porez"_s, report::RunningTotal::Reset::Report, [](const report::ReportContext& c) -> QVariant {
        return core::Money::fromAmount(c.value(u"porez"_s).toDouble()).toDouble();
    });
    s.summary.height = 20;
    s.summary.addLabel({50, 1, 90, 5}, u"Ukupno:"_s).bold();
    // `total` finds the running sum by the name given to `addSum`, so the two names must match.
    // The result goes through Money once more to drop what adding doubles may have left behind.
    s.summary
        .addExpression({sx[3], 1, sw[3], 5},
                       [](const report::ReportContext& c) -> QVariant {
                           return core::Money::fromAmount(c.total(u"porez"_s).toDouble()).toDouble();
                       },
                       u"#,##0.00"_s)
        .align(kLayoutRight)
        .bold()
        .named(u"Ukupno"_s);
    s.summary.addLabel({0, 8, 10, 4}, u"(1)"_s).withFont(LayoutFont(7));
    s.summary
        .addLabel({10, 8, width - 10, 9},
                  u"Unosi se šifra opštine na čijoj teritoriji zaposleni, odnosno drugi primalac prihoda ima "
                  "prebivalište, odnosno boravište, prema kojoj je usmerena uplata poreza na dohodak gradjana"_s)
        .wrapped()
        .withFont(LayoutFont(7));
    // The return comes first and the specification after it. Both definitions and the one-row
    // source are locals, so they are laid out before the method ends.
    return report::ReportLayoutEngine().runComposite({&r, &s});
}

} // namespace payroll
