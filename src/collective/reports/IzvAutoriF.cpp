/*
 * Turns rows of insured persons or municipalities into finished page documents for four fixed
 * forms: a contribution return for one person a page, one with 15 persons a page, its itemised
 * list with sums, and income tax per municipality. Every layout fills the bands of a local
 * ReportDefinition with labels at fixed positions and with expressions, then hands it to the
 * layout engine through layOut. Forms with a fixed number of lines first copy the caller's rows
 * through FixedRows, and their expressions ask PrintsValues whether a line is a real one. The
 * payer's data comes from the shared frame_, the rest from the setup argument. The definition
 * holds a bare pointer to its rows, so these must live until layOut returns.
 */
#include "collective/reports/IzvAutoriF.h"

#include "collective/reports/FixedRowPages.h"

#include "platform/core/Rounding.h"
#include "platform/report/CharBoxes.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/report/ValueFormat.h"

using namespace Qt::StringLiterals;
using report::Band;
using report::ReportContext;
using report::ReportDefinition;
using report::SevenBitCode;

namespace collective {

namespace {

// The column positions rely on this width: 13 boxes starting at 12 end at 12 + 54.6 = 66.6, just
// before the name column at 70. A wider box needs those positions checked again.
constexpr double kBox = 4.2; // one character box

report::Expression column(const QString& field)
{
    // The field name is captured by value because the expression is evaluated during layout, long
    // after this function has returned.
    return [field](const ReportContext& c) { return c.value(field); };
}

/// A row value, only on the rows that print their values.
report::Expression rowValue(const QString& field)
{
    // Filler lines yield an empty QVariant, so a line that stands for no person or municipality
    // shows nothing in this column.
    return [field](const ReportContext& c) { return PrintsValues(c) ? c.value(field) : QVariant(); };
}

report::Expression rowAmountBoxes(const QString& field)
{
    // The empty text on filler lines keeps an unused line from showing an amount such as zero in
    // its boxes.
    return [field](const ReportContext& c) -> QVariant {
        return PrintsValues(c) ? report::BoxAmount(c.value(field), 2) : QString();
    };
}

report::Expression fixed(const QString& text)
{
    // Lets a value that is the same for the whole document go where an expression is expected, as
    // in AddCharBoxes. It prints on filler lines too, since it never looks at the row.
    return [text](const ReportContext&) -> QVariant { return text; };
}

/// The payer rows 1. to 4. of the contribution returns, with their boxes.
double addPayerRows(Band& b, const LayoutFrame& f, double top, double captionWidth, double boxLeft)
{
    // Returns the position below the last row so that the caller can continue there: 6.5 for the
    // first row plus three steps of 5.5, that is top + 23. The single return starts at 44 and goes
    // on at 67, the collective one starts at 17 and goes on at 40.
    b.addLabel({0, top, 8, 6}, u"1."_s);
    // The text is in the seven-bit Yugoslav code, where "{" stands for "š", and inCode tells the
    // report so. Without that call the label would show the brace itself.
    b.addLabel({8, top, captionWidth, 6}, u"Naziv (prezime i ime) i sedi{te isplatioca naknade"_s)
        .inCode(SevenBitCode::Latin);
    // Firm name and address share the 6-high row, 3 for each, which is why the address is set in a
    // smaller font.
    b.addLabel({boxLeft, top, 120, 3}, f.firmName).named(u"KomNaz"_s);
    b.addLabel({boxLeft, top + 3, 120, 3}, f.addressLine()).withFont({u"Arial"_s, 7}).named(u"KomNazMesto"_s);
    // The box count belongs to the kind of number: 10 for the registration number, 9 for the PIB,
    // 8 for the registry number. The last column names the boxes in the layout.
    const struct {
        const char16_t* no;
        const char16_t* caption;
        QString value;
        int boxes;
        const char16_t* name;
    } rows[] = {
        {u"2.", u"Registarski broj isplatioca naknade", f.regNumber, 10, u"RegBroj"},
        {u"3.", u"Poreski identifikacioni broj isplatioca naknade", f.pib, 9, u"PIB"},
        {u"4.", u"Mati~ni broj registra", f.registryNumber, 8, u"MaticniBroj"},
    };
    double y = top + 6.5;
    for (const auto& r : rows) {
        b.addLabel({0, y, 8, 5}, QString::fromUtf16(r.no));
        b.addLabel({8, y, captionWidth, 5}, QString::fromUtf16(r.caption)).inCode(SevenBitCode::Latin);
        report::AddCharBoxes(b, {boxLeft, y, kBox, 5}, r.boxes, fixed(r.value), QString::fromUtf16(r.name));
        y += 5.5;
    }
    return y;
}

/// The category letters a), b), v) (and g) on the single return), the one
/// of `statusCode` boxed.
void addCategories(Band& b, double left, double top, const QString& statusCode, bool withPensioner)
{
    // An unknown status gives an empty string, which equals none of the letters, so no category is
    // boxed.
    const QString marked = InsuranceCategory(statusCode);
    const struct {
        const char16_t* letter;
        const char16_t* text;
    } categories[] = {
        {u"a", u"zaposleni"}, {u"b", u"samostalne delatnosti"}, {u"v", u"poljoprivrednik"}, {u"g", u"korisnik penzije"}};
    double x = left;
    for (const auto& c : categories) {
        const QString letter = QString::fromUtf16(c.letter);
        // Stopping the loop here is enough because "g" is the last entry. A category added after
        // it would be dropped as well on the return without pensioners.
        if (letter == u"g"_s && !withPensioner)
            break;
        // Letter and text take 42.5 of the step of 44. Starting at 62 on the collective return,
        // the three categories stand at 62, 106 and 150.
        b.addLabel({x, top, 6, 5}, letter + u')').align(kAlignCenter).boxed(letter == marked).named(u"kategorija_"_s + letter);
        b.addLabel({x + 6.5, top, 36, 5}, QString::fromUtf16(c.text)).withFont({u"Arial"_s, 7});
        x += 44;
    }
}

QString placeLine(const LayoutFrame& f)
{
    // The "u" joined to the seat is the Serbian locative ending: a seat "Beograd" prints as "U
    // Beogradu, dana ...". The seat must therefore be given in its nominative form.
    return u"U "_s + f.seat + u"u, dana "_s + f.today().toString(u"dd.MM.yyyy"_s) + u" god."_s;
}

// The left-hand labels have fixed positions while those of the signature are counted back from
// `width`, so the same block serves portrait and landscape pages. Its lowest label ends at top +
// 27.
void addSignatureBlock(Band& b, double top, double width, const LayoutFrame& f)
{
    b.addLabel({0, top, 100, 5}, placeLine(f)).named(u"mesto"_s);
    b.addLabel({0, top + 6, 110, 5}, u"Datum isplate ugovorene naknade i uplate doprinosa"_s);
    b.addLabel({110, top + 6, 12, 5}, u"dan"_s);
    b.addLabel({124, top + 6, 14, 5}, u"mesec"_s);
    b.addLabel({140, top + 6, 16, 5}, u"godina"_s);
    b.addLabel({width - 70, top, 70, 5}, u"Podnosilac prijave,"_s).align(kAlignCenter);
    b.addLabel({width - 100, top + 12, 25, 5}, u"(M.P.)"_s);
    b.addLabel({width - 70, top + 12, 70, 5}, u"(potpis ovla{}enog lica)"_s).inCode(SevenBitCode::Latin).align(kAlignCenter);
    b.addLabel({0, top + 12, 60, 5}, u"Broj i datum prijave:"_s);
    b.addLabel({0, top + 17, 60, 5}, u"Primio:"_s);
    b.addLabel({0, top + 22, 60, 5}, u"Uneo:"_s);
}

// Kept in the seven-bit code ("`" for "ž", "}" for "ć"), so a label that uses it has to call
// inCode(SevenBitCode::Latin), as both returns do.
const QString kFootnote = u"*Oporeziv prihod koji slu`i kao osnovica na koju se pla}a doprinos"_s;

report::PageDocument layOut(ReportDefinition& def)
{
    // The expressions are evaluated and the rows read in this call, so whatever def.source points
    // to must still exist here. The callers ensure this by keeping their row copies as locals of
    // the same function.
    return report::ReportLayoutEngine().run(def);
}

} // namespace

QString ContractBasisCode(const QString& contractKind, const QString& konto1)
{
    if (contractKind == u"autor"_s)
        return u"02"_s;
    if (contractKind == u"angazovanje"_s)
        return u"03"_s;
    // The code goes into two character boxes, so a konto1 of another length is refused instead of
    // being cut: "01" is passed on, "012" gives an empty string and leaves the boxes blank.
    // Unknown contract kinds end the same way below.
    if (contractKind == u"delo"_s || contractKind == u"plate"_s)
        return konto1.size() == 2 ? konto1 : QString();
    return {};
}

// Matches the whole code exactly, including case. The letters returned must stay the same as those
// in addCategories, which compares them to decide what to box.
QString InsuranceCategory(const QString& statusCode)
{
    if (statusCode == u"002X3"_s)
        return u"a"_s;
    if (statusCode == u"001X3"_s || statusCode == u"003X3"_s)
        return u"b"_s;
    if (statusCode == u"004X3"_s)
        return u"v"_s;
    return {};
}

// --- M-UN --------------------------------------------------------------------------

report::PageDocument TIzvAutoriF::MUN(report::ReportDataSource& persons, const ReturnSetup& setup) const
{
    // With one line to a page no page can be partly filled, so the expressions below read their
    // columns directly, without the PrintsValues check of the collective return.
    report::MemoryDataSource rows = FixedRows(persons, 1);
    ReportDefinition def;
    def.title = u"M-UN"_s;
    def.page = report::PageSetup::a4();
    def.source = &rows;
    // The number of rows per page must equal the one given to FixedRows; otherwise the page breaks
    // and the completed pages drift apart.
    BreakEveryRows(def, 1);
    const double w = kPortraitWidth;
    // The whole form is one detail band, laid out anew for each row. The height of 250 reserves
    // the page for it, although the content ends well above that.
    Band& d = def.detail;
    d.height = 250;
    d.addLabel({w - 50, 0, 50, 6}, u"OBRAZAC M-UN"_s).bold().align(kAlignRight);
    d.addLabel({0, 8, w, 5}, u"PRIJAVA O UPLATI DOPRINOSA"_s).bold().align(kAlignCenter);
    d.addLabel({0, 13, w, 5}, u"PO OSNOVU UGOVORENE NAKNADE, ODNOSNO NAKNADE"_s).align(kAlignCenter);
    d.addLabel({0, 18, w, 5}, u"PO OSNOVU UGOVORA O DOPUNSKOM RADU I VISINI TE NAKNADE"_s).align(kAlignCenter);
    // This year comes from the print date in the frame, while the collective return prints
    // setup.year. A print made in January therefore carries the new year here.
    d.addLabel({0, 23, w, 5}, u"za "_s + QString::number(frame_.today().year()) + u". godinu"_s)
        .align(kAlignCenter)
        .named(u"godina"_s);
    d.addLabel({w - 60, 30, 60, 5}, u"Broj MF rolne i pozicije"_s).withFont({u"Arial"_s, 7});
    d.addLabel({0, 37, 8, 6}, u"Red. br."_s).withFont({u"Arial"_s, 7});
    d.addLabel({8, 37, 80, 6}, u"NAZIV OBELE@JA"_s).inCode(SevenBitCode::Latin).align(kAlignCenter);
    d.addLabel({90, 37, 100, 6}, u"PROSTOR ZA ODGOVORE"_s).align(kAlignCenter);
    // From here on `y` runs down the form, and each numbered item adds its own height. Inserting
    // an item moves everything after it, including the footnote and the signature block.
    double y = addPayerRows(d, frame_, 44, 80, 90);
    d.addLabel({0, y, 8, 5}, u"5."_s);
    d.addLabel({8, y, 80, 5}, u"Jedinstveni mati~ni broj osiguranika"_s).inCode(SevenBitCode::Latin);
    report::AddCharBoxes(d, {90, y, kBox, 5}, 13, column(u"JMBG"_s), u"JMBG"_s);
    y += 6;
    d.addLabel({0, y, 8, 5}, u"6."_s);
    d.addLabel({8, y, 80, 5}, u"Prezime i ime osiguranika"_s);
    // Surname and first name are separate columns in two rows of boxes, 20 and 15 long. The second
    // row starts 5.5 lower, hence the larger step of 12 after this item.
    report::AddCharBoxes(d, {90, y, kBox, 5}, 20, column(u"prezime"_s), u"prezime"_s);
    report::AddCharBoxes(d, {90, y + 5.5, kBox, 5}, 15, column(u"ime"_s), u"ime"_s);
    y += 12;
    d.addLabel({0, y, 8, 5}, u"7."_s);
    d.addLabel({8, y, 80, 5}, u"Kategorija osiguranika"_s);
    addCategories(d, 8, y + 5.5, setup.statusCode, true);
    y += 12;
    d.addLabel({0, y, 8, 5}, u"8."_s);
    d.addLabel({8, y, 80, 5}, u"Osnov za isplatu ugovorene naknade"_s);
    report::AddCharBoxes(d, {90, y, kBox, 5}, 2, fixed(setup.basisCode), u"osnov"_s);
    y += 6;
    d.addLabel({0, y, 8, 5}, u"9."_s);
    d.addLabel({8, y, 60, 5}, u"Visina ugovorene naknade*"_s);
    d.addLabel({100, y, 60, 5}, u"Visina upla}enog doprinosa"_s).inCode(SevenBitCode::Latin);
    // The ten boxes hold eight digits of dinars and two of para, without a decimal sign, so the
    // largest amount that fits is 99,999,999.99.
    report::AddCharBoxes(d, {8, y + 6, kBox, 5}, 10,
                         [](const ReportContext& c) -> QVariant { return report::BoxAmount(c.value(u"sumOP"_s), 2); },
                         u"sumOP"_s);
    report::AddCharBoxes(d, {100, y + 6, kBox, 5}, 10,
                         [](const ReportContext& c) -> QVariant { return report::BoxAmount(c.value(u"sumPIO"_s), 2); },
                         u"sumPIO"_s);
    d.addLabel({8, y + 11.5, 34, 4}, u"dinara"_s).withFont({u"Arial"_s, 7});
    // Placed under the ninth box, where the para begin: 8 + 8 * 4.2 = 41.6. The caption for the
    // second amount is shifted the same way from 100.
    d.addLabel({8 + 8 * kBox, y + 11.5, 10, 4}, u"para"_s).withFont({u"Arial"_s, 7});
    d.addLabel({100, y + 11.5, 34, 4}, u"dinara"_s).withFont({u"Arial"_s, 7});
    d.addLabel({100 + 8 * kBox, y + 11.5, 10, 4}, u"para"_s).withFont({u"Arial"_s, 7});
    y += 20;
    d.addLabel({0, y, w, 5}, kFootnote).inCode(SevenBitCode::Latin).withFont({u"Arial"_s, 7});
    addSignatureBlock(d, y + 8, w, frame_);
    return layOut(def);
}

// --- M-UNK -------------------------------------------------------------------------

report::PageDocument TIzvAutoriF::MUNKNovi(report::ReportDataSource& persons, const ReturnSetup& setup) const
{
    // Also used for the page breaks and the line numbers. Fifteen lines of 5.5 take 82.5, and with
    // the header of 66 and the footer of 32 a page needs 180.5, so a change to any of these must
    // still fit a landscape page.
    constexpr int kLines = 15;
    report::MemoryDataSource rows = FixedRows(persons, kLines);
    ReportDefinition def;
    def.title = u"M-UNK"_s;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.source = &rows;
    BreakEveryRows(def, kLines);
    const double w = kLandscapeWidth;

    // The payer's rows and the category stand in the page header, not in a title band, so that a
    // return running over several pages repeats them on its later sheets.
    Band& h = def.pageHeader;
    h.height = 66;
    h.addLabel({w - 50, 0, 50, 5}, u"Obrazac M-UNK "_s).bold().align(kAlignRight);
    h.addLabel({0, 0, w - 55, 5},
               u"PRIJAVA O UPLATI DOPRINOSA ZA VI{E LICA PO OSNOVU UGOVORENE NAKNADE, ODNOSNO NAKNADE PO OSNOVU "
               "UGOVORA O DOPUNSKOM RADU I VISINI TE NAKNADE "_s)
        .inCode(SevenBitCode::Latin)
        .wrapped()
        .withFont({u"Arial"_s, 8, true});
    // Written in plain Unicode and therefore without inCode, unlike the label above it. A label
    // uses one form or the other, never a mixture.
    h.addLabel({0, 5, w - 55, 5}, u"ISPLAĆENE U "_s + QString::number(setup.year) + u". GODINI"_s)
        .bold()
        .named(u"godina"_s);
    h.addLabel({w - 60, 6, 60, 4}, u"Broj MF rolne i pozicije"_s).withFont({u"Arial"_s, 7});
    h.addLabel({0, 11, 10, 5}, u"Red. broj"_s).withFont({u"Arial"_s, 7});
    h.addLabel({10, 11, 100, 5}, u"NAZIV OBELE@JA"_s).inCode(SevenBitCode::Latin).align(kAlignCenter);
    h.addLabel({112, 11, 120, 5}, u"Prostor za odgovore"_s).align(kAlignCenter);
    const double y = addPayerRows(h, frame_, 17, 100, 112);
    h.addLabel({0, y, 60, 5}, u"KATEGORIJA OSIGURANIKA"_s).bold();
    addCategories(h, 62, y, setup.statusCode, false);
    // The payer rows end at 40, so the column heads start at 47 and their 10-high captions end at
    // 57, inside the header's 66.
    const double heads = y + 7;
    h.addLabel({0, heads, 12, 10}, u"Red. broj upisa"_s).wrapped().withFont({u"Arial"_s, 7});
    h.addLabel({12, heads, 57, 10}, u"Jedinstveni mati~ni broj gra|ana"_s).inCode(SevenBitCode::Latin).wrapped();
    h.addLabel({70, heads, 70, 10}, u"Prezime i ime osiguranika"_s).wrapped();
    h.addLabel({140, heads, 25, 10}, u"Osnov za isplatu ugovorene naknade"_s).wrapped().withFont({u"Arial"_s, 6});
    h.addLabel({166, heads, 50, 5}, u"Visina ugovorene naknade*"_s);
    h.addLabel({220, heads, 50, 5}, u"Visina upla}enog doprinosa"_s).inCode(SevenBitCode::Latin);
    // The two values are the left edges of the amount boxes in the detail band. "dinara" spans the
    // first eight boxes (33.6) and "para" the last two (8.4), so both places must move together.
    for (double x : {166.0, 220.0}) {
        h.addLabel({x, heads + 5, 8 * kBox, 4}, u"dinara"_s).withFont({u"Arial"_s, 7});
        h.addLabel({x + 8 * kBox, heads + 5, 2 * kBox, 4}, u"para"_s).withFont({u"Arial"_s, 7});
    }

    Band& d = def.detail;
    d.height = 5.5;
    // Has no PrintsValues check on purpose: the empty lines that complete the last page are
    // numbered too.
    d.addExpression({0, 0, 12, 5}, [](const ReportContext& c) -> QVariant { return LineOnPage(c, kLines); })
        .align(kAlignCenter)
        .boxed()
        .named(u"rb"_s);
    d.addExpression({70, 0, 69, 5}, rowValue(u"zaposleni"_s)).named(u"zaposleni"_s);
    const QString basis = setup.basisCode;
    report::AddCharBoxes(d, {12, 0, kBox, 5}, 13, rowValue(u"JMBG"_s), u"JMBG"_s);
    // The basis is the same for all persons, but `fixed` would also print it on the empty lines,
    // so this expression checks PrintsValues itself.
    report::AddCharBoxes(
        d, {146, 0, kBox, 5}, 2,
        [basis](const ReportContext& c) -> QVariant { return PrintsValues(c) ? basis : QString(); }, u"osnov"_s);
    report::AddCharBoxes(d, {166, 0, kBox, 5}, 10, rowAmountBoxes(u"sumOP"_s), u"sumOP"_s);
    report::AddCharBoxes(d, {220, 0, kBox, 5}, 10, rowAmountBoxes(u"sumPIO"_s), u"sumPIO"_s);

    // As a page footer, the footnote and signature block appear on the sheets of a longer return,
    // not just after the last person.
    Band& f = def.pageFooter;
    f.height = 32;
    f.addLabel({0, 1, w, 4}, kFootnote).inCode(SevenBitCode::Latin).withFont({u"Arial"_s, 7});
    addSignatureBlock(f, 6, w, frame_);
    return layOut(def);
}

// --- M-UNK specifikacija -----------------------------------------------------------

report::PageDocument TIzvAutoriF::MUNKSpecifikacija(report::ReportDataSource& persons, const ReturnSetup& setup) const
{
    // Both sums are taken before layout, in passes of their own, and printed later as ready text
    // in the summary. The engine then reads the same source again, so `persons` must allow being
    // read more than once.
    const core::Money totalBase = ColumnTotal(persons, u"sumOP"_s);
    const core::Money totalPaid = ColumnTotal(persons, u"sumPIO"_s);
    ReportDefinition def;
    def.title = setup.title;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    // The caller's rows are used directly, without FixedRows: this list has no fixed line count
    // and no filler lines, so its columns need no PrintsValues check.
    def.source = &persons;
    const double w = kLandscapeWidth;

    Band& t = def.titleBand;
    t.addLabel({w - 90, 0, 90, 4},
               report::fromSevenBit(u"Datum (vreme) {tampawa: "_s, SevenBitCode::Latin)
                   + frame_.printedAt.toString(u"dd.MM.yyyy (HH:mm:ss)"_s))
        .align(kAlignRight)
        .withFont({u"Arial"_s, 7});
    t.addLabel({0, 0, 100, 5}, u"PIB: "_s + frame_.pib).named(u"PIB"_s);
    t.addLabel({0, 5, 150, 5}, frame_.firmName).bold().named(u"NazivFirme"_s);
    t.addLabel({0, 10, 150, 5}, u"Adresa: "_s + frame_.address + u' ' + frame_.place);
    t.addLabel({0, 15, 150, 5}, u"Telefoni: "_s + frame_.phones);
    t.addLabel({0, 21, w, 7}, setup.title).bold().align(kAlignCenter).named(u"title"_s);
    t.addLabel({0, 29, 90, 5}, u"Broj obračuna: "_s + setup.calculationNumber).named(u"brojObracuna"_s);
    t.addLabel({90, 29, 100, 5}, u"Status na PIO: "_s + setup.statusName).named(u"status"_s);
    t.addLabel({190, 29, 87, 5}, u"Datum isplate: "_s + report::formatValue(setup.paymentDate, u"dd.mm.yyyy"_s))
        .named(u"datumIsplate"_s);
    // The column heads are drawn twice, from Unicode text in the title band and from seven-bit
    // text in the page header. Both texts of an entry must say the same: "matični" is "mati~ni",
    // "plaćanje" is "pla}awe", with "w" for "nj".
    const struct {
        double x, width;
        const char16_t* text;
        const char16_t* sevenBit;
    } captions[] = {
        {0, 15, u"Red.broj:", u"Red.broj:"},
        {15, 35, u"Jedinstveni matični broj osiguranika", u"Jedinstveni mati~ni broj osiguranika"},
        {50, 65, u"Prezime i ime osiguranika", u"Prezime i ime osiguranika"},
        {115, 40, u"Kategorija osiguranika", u"Kategorija osiguranika"},
        {155, 40, u"Osnov za isplatu ugovorene naknade", u"Osnov za isplatu ugovorene naknade"},
        {195, 41, u"Osnovica za plaćanje doprinosa", u"Osnovica za pla}awe doprinosa"},
        {236, 41, u"Visina plaćenog doprinosa", u"Visina pla}enog doprinosa"},
    };
    Band& h = def.pageHeader;
    // The first page already shows the heads in its title band, so the page header starts on the
    // second page and the heads do not appear twice.
    h.printOnFirstPage = false;
    h.height = 10;
    for (const auto& c : captions) {
        t.addLabel({c.x, 35, c.width, 10}, QString::fromUtf16(c.text)).wrapped().boxed().withFont({u"Arial"_s, 7});
        h.addLabel({c.x, 0, c.width, 10}, QString::fromUtf16(c.sevenBit))
            .inCode(SevenBitCode::Latin)
            .wrapped()
            .boxed()
            .withFont({u"Arial"_s, 7});
    }
    // Covers the heads placed at 35 with a height of 10 and leaves 1 free before the first person.
    t.height = 46;

    Band& d = def.detail;
    d.height = 5;
    // The number runs on through the whole list, since there are no fixed pages on which it could
    // restart.
    d.addExpression({0, 0, 15, 5}, [](const ReportContext& c) -> QVariant { return c.recordNumber(); }).named(u"rb"_s);
    d.addField({15, 0, 35, 5}, u"JMBG"_s).named(u"JMBG"_s);
    d.addField({50, 0, 65, 5}, u"zaposleni"_s).named(u"zaposleni"_s);
    d.addExpression({115, 0, 40, 5}, fixed(setup.statusName)).named(u"kategorija"_s);
    d.addLabel({155, 0, 40, 5}, u"Autorski ugovor"_s);
    d.addField({195, 0, 40, 5}, u"sumOP"_s, u"#,##0.00"_s).align(kAlignRight).named(u"sumOP"_s);
    d.addField({236, 0, 40, 5}, u"sumPIO"_s, u"#,##0.00"_s).align(kAlignRight).named(u"sumPIO"_s);

    Band& s = def.summary;
    s.height = 25;
    s.addLine({0, 0.5, w, 0.5});
    s.addLabel({155, 1, 40, 5}, u"Ukupno:"_s).bold();
    // Stands at the same left edge and width as the sumOP column above, so the total lines up with
    // its amounts; the next label does the same for sumPIO.
    s.addLabel({195, 1, 40, 5}, totalBase.text()).align(kAlignRight).bold().named(u"ukupnoOP"_s);
    s.addLabel({236, 1, 40, 5}, totalPaid.text()).align(kAlignRight).bold().named(u"ukupnoPIO"_s);
    s.addLabel({w - 80, 12, 80, 5}, u"Podnosilac prijave"_s).align(kAlignCenter);
    s.addLabel({w - 80, 19, 80, 5}, u"(potpis ovlašćenog lica)"_s).align(kAlignCenter);
    AddPageFooter(def, frame_, w);
    return layOut(def);
}

// --- specifikacija by municipality -------------------------------------------------

report::PageDocument TIzvAutoriF::SpecPorPr(report::ReportDataSource& municipalities) const
{
    // Thirty lines of 6 take 180. The first page also carries the title band (24), page header
    // (16) and footer (12), and a last page the summary (8), so a list that fits one page needs
    // 240 in height.
    constexpr int kLines = 30;
    // Each municipality's tax rounded to whole dinars before it is added.
    double total = 0;
    // Rounding first makes the total agree with the printed column: 100.60 and 200.60 print as 101
    // and 201 and add up to 302, while their rounded sum would be 301. The loop reads the caller's
    // rows, not the completed ones, so filler lines play no part.
    for (municipalities.first(); !municipalities.eof(); municipalities.next())
        total += core::RoundToWhole(municipalities.value(u"porez"_s).toDouble());
    report::MemoryDataSource rows = FixedRows(municipalities, kLines);
    ReportDefinition def;
    def.title = u"Specifikacija uz poresku prijavu"_s;
    def.page = report::PageSetup::a4();
    def.source = &rows;
    BreakEveryRows(def, kLines);
    const double w = kPortraitWidth;

    Band& t = def.titleBand;
    t.height = 24;
    t.addLabel({0, 0, w, 7}, u"Specifikacija uz poresku prijavu"_s).bold().align(kAlignCenter);
    t.addLabel({40, 8, 110, 5}, u"(naziv obrasca poreske prijave)"_s).align(kAlignCenter).withFont({u"Arial"_s, 7});
    t.addLabel({0, 16, 40, 6}, u"PIB ISPLATIOCA"_s).bold();
    report::AddCharBoxes(t, {42, 16, kBox, 6}, 9, fixed(frame_.pib), u"PIB"_s);

    Band& h = def.pageHeader;
    h.height = 16;
    const struct {
        double x, width;
        const char16_t* text;
    } heads[] = {{0, 15, u"Red. br."}, {15, 35, u"Šifra opštine 1)"}, {50, 95, u"Naziv opštine"},
                 {145, 45, u"Porez na dohodak gradjana"}};
    // The bound of 4 is the number of entries in `heads` and has to follow it. The index also
    // gives the column numbers 1 to 4 in the row below the captions.
    for (int i = 0; i < 4; ++i) {
        h.addLabel({heads[i].x, 0, heads[i].width, 10}, QString::fromUtf16(heads[i].text))
            .wrapped()
            .boxed()
            .align(kAlignCenter)
            .withFont({u"Arial"_s, 8, true});
        h.addLabel({heads[i].x, 10, heads[i].width, 5}, QString::number(i + 1)).boxed().align(kAlignCenter);
    }

    Band& d = def.detail;
    d.height = 6;
    // Read without the PrintsValues check, so the empty lines keep their number while the other
    // three columns stay blank.
    d.addExpression({0, 0, 15, 6}, [](const ReportContext& c) -> QVariant { return c.value(u"Rb"_s).toString() + u'.'; })
        .boxed()
        .named(u"rb"_s);
    d.addExpression({15, 0, 35, 6}, rowValue(u"sifra"_s)).boxed().named(u"sifra"_s);
    d.addExpression({50, 0, 95, 6}, rowValue(u"naziv"_s)).boxed().named(u"naziv"_s);
    d.addExpression({145, 0, 45, 6},
                    [](const ReportContext& c) -> QVariant {
                        // Must round exactly as the loop that builds `total`, or the column would
                        // no longer add up to the sum below it. The empty QVariant on filler lines
                        // leaves the format nothing to print, not even a 0.
                        return PrintsValues(c) ? QVariant(core::RoundToWhole(c.value(u"porez"_s).toDouble())) : QVariant();
                    },
                    u"#,##0"_s)
        .boxed()
        .align(kAlignRight)
        .named(u"porez"_s);

    Band& s = def.summary;
    s.height = 8;
    s.addLabel({50, 1, 95, 6}, u"U  K  U  P  N  O:"_s).bold().align(kAlignRight);
    // The total is already a finished number here, so it is formatted once as text, with the same
    // pattern and position as the tax column.
    s.addLabel({145, 1, 45, 6}, report::formatValue(total, u"#,##0"_s)).bold().boxed().align(kAlignRight).named(u"ukupno"_s);

    // Explains the mark "1)" in the head of the municipality code column, so the two have to
    // change together.
    Band& f = def.pageFooter;
    f.height = 12;
    f.addLabel({0, 1, 8, 4}, u"1)"_s);
    f.addLabel({8, 1, w - 8, 10},
               u"Unosi se šifra opštine na čijoj teritoriji zaposleni, odnosno drugi primalac prihoda ima prebivalište, "
               "odnosno boravište, prema kojoj je usmerena uplata poreza na dohodak gradjana"_s)
        .wrapped()
        .withFont({u"Arial"_s, 7});
    return layOut(def);
}

} // namespace collective
