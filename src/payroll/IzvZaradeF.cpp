/*
 * Builds the report definitions for travel and compensation lists, tax declarations and tax
 * certificates, and hands finished page documents to a preview or a printer. A TIzvZaradeF layout
 * method combines the object's own fields (title, firm, period, captions) with a data source,
 * which the definition refers to by address and reads by field name when it is rendered. So the
 * fields must be set before the method is called, and the source must outlive the definition. The
 * simpler lists share addListTitle and addListBody. PreviewLayout and PrintLayoutDirect use
 * process-wide handlers that can be swapped, and fall back to the preview window and to a
 * QPrinter.
 */
#include "payroll/IzvZaradeF.h"

#include "payroll/LayoutParts.h"

#include "platform/core/Money.h"
#include "platform/core/Rounding.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/CharBoxes.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportDataSource.h"

#include <QPrinter>

#include <utility>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

constexpr int kRight = 0x0002 | 0x0080;  // Qt::AlignRight | Qt::AlignVCenter
constexpr int kCentre = 0x0004 | 0x0080; // Qt::AlignHCenter | Qt::AlignVCenter
// Both decimals are forced, so a zero amount prints as a number with decimals and not as a blank.
const QString kMoney = u"#,##0.00"_s;

// An invalid date gives an empty string, so a period that was not set leaves its place on the page
// blank.
QString dateText(const QDate& d)
{
    return d.toString(u"dd.MM.yyyy"_s);
}

// The handler that replaces real printing, empty until SetDirectPrinter stores one. It is created
// on first use and returned by reference, so the setter and PrintLayoutDirect work on the same
// object.
std::function<void(const report::PageDocument&)>& directPrinter()
{
    static std::function<void(const report::PageDocument&)> printer;
    return printer;
}

// The handler that replaces the preview window; empty means the window is shown. PreviewRedirect
// swaps it through this reference and puts the former one back.
std::function<void(const report::PageDocument&)>& previewTarget()
{
    static std::function<void(const report::PageDocument&)> target;
    return target;
}

// Holds a copy of the document last given to PreviewLayout, whether or not the preview was
// redirected. Before the first preview it is a default-constructed document.
report::PageDocument& lastPreview()
{
    static report::PageDocument document;
    return document;
}

} // namespace

// Size and weight are the two attributes set here; the rest keep the defaults of FontSpec.
report::FontSpec LayoutFont(double points, bool bold)
{
    report::FontSpec f;
    f.pointSize = points;
    f.bold = bold;
    return f;
}

// The moment comes from the caller and not from the clock, so the stamp stays the same however
// often the definition is rendered. The label takes the last 90 of `width` at the top of the band,
// which is why the firm's name at the left must stay short of it.
void AddLayoutPrintStamp(report::Band& band, double width, const QDateTime& at)
{
    band.addLabel({width - 90, 0, 90, 4},
                  u"Datum (vreme) štampanja: "_s + at.toString(u"dd.MM.yyyy"_s) + u" ("_s
                      + at.toString(u"HH:mm:ss"_s) + u')')
        .align(kRight)
        .withFont(LayoutFont(7));
}

// Takes over the page footer by setting its height and filling it: a rule across the page, the
// text at the left and the page number in the last 30 of the width. Layouts with a footer of their
// own, SpecOPJ and OPJ1, therefore don't call it.
void AddLayoutPageFooter(report::ReportDefinition& def, double width, const QString& text)
{
    def.pageFooter.height = 6;
    def.pageFooter.addLine({0, 0.5, width, 0.5});
    def.pageFooter.addLabel({0, 1, width - 30, 4}, text).withFont(LayoutFont(7));
    def.pageFooter.addPageNumber({width - 30, 1, 30, 4}, u"Strana %1"_s).align(kRight).withFont(LayoutFont(7));
}

// One row of `rows` is one travel order, printed over three text lines with its amounts on the
// first of them. The amounts are summed over the whole report and shown in the summary, above the
// places for the signatures.
report::ReportDefinition TIzvZaradeF::NaknTrRekapTrezor(report::ReportDataSource& rows) const
{
    using report::RunningTotal;
    report::ReportDefinition def;
    def.title = title;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.source = &rows;
    const double width = def.page.contentRect().width();

    def.titleBand.height = 24;
    AddLayoutPrintStamp(def.titleBand, width, printedAt);
    def.titleBand.addLabel({0, 0, 150, 5}, firm.name).bold();
    def.titleBand.addLabel({0, 7, width, 7}, title).align(kCentre).withFont(LayoutFont(12, true));
    def.titleBand.addLabel({60, 16, 35, 5}, u"Za period od:"_s);
    def.titleBand.addLabel({95, 16, 25, 5}, dateText(from)).bold();
    def.titleBand.addLabel({122, 16, 50, 5}, u"do (uključujući i ovaj datum):"_s);
    def.titleBand.addLabel({172, 16, 25, 5}, dateText(to)).bold();

    // Columns: x and width of the ten printed columns (8 has two halves).
    struct Column {
        double x, w;
        QString caption;
        QString number;
    };
    // The columns touch: an `x` is the previous `x` plus its `w`, up to 251 + 24 = 275. Changing
    // one width means moving the columns to its right. The first three also have to be changed in
    // the detail band below, which repeats their positions as plain numbers.
    const std::vector<Column> cols = {
        {0, 55, u"Lice korisnik službenog puta Funkcioner koji je doneo rešenje Broj putnog naloga"_s, u"1"_s},
        {55, 40, u"Mesto polaska i mesto putovanje u zemlji"_s, u"2"_s},
        {95, 24, u"Datum polaska i povratka"_s, u"3"_s},
        {119, 22, u"Podignuta akontacija dinarska"_s, u"4"_s},
        {141, 22, u"Troškovi hotelskog smeštaja"_s, u"5"_s},
        {163, 22, u"Troškovi prevoza"_s, u"6"_s},
        {185, 22, u"Ishrana"_s, u"7"_s},
        {207, 22, u"Konačni obračun (5+6+7-4) Isplaćeno"_s, u"8"_s},
        {229, 22, u"Vraćeno"_s, u"9"_s},
        {251, 24, u"Porez"_s, u"10"_s},
    };
    def.columnHeader.height = 18;
    for (const Column& c : cols) {
        def.columnHeader.addLabel({c.x, 0, c.w, 13}, c.caption).boxed().wrapped().align(kCentre).withFont(LayoutFont(7));
        def.columnHeader.addLabel({c.x, 13, c.w, 4}, c.number).boxed().align(kCentre).withFont(LayoutFont(7));
    }

    def.detail.height = 13;
    def.detail.addField({0, 0, 55, 4}, u"Zap"_s).bold();
    def.detail.addField({0, 4, 55, 4}, u"NaizvOdobrio"_s);
    def.detail.addField({0, 8, 55, 4}, u"BrojNaloga"_s);
    def.detail.addField({55, 0, 40, 4}, u"MestoOdl"_s);
    def.detail.addField({55, 4, 40, 4}, u"MestoDol"_s);
    def.detail.addField({95, 0, 24, 4}, u"DatumOdl"_s);
    def.detail.addField({95, 4, 24, 4}, u"DatumDol"_s);
    // Listed in the order of the printed columns 4 to 10, since the loop below places them by
    // index.
    const QStringList amounts = {u"Akont"_s, u"Smestaj"_s, u"Prevoz"_s, u"Ishrana"_s,
                                 u"Ispl"_s,  u"VracCalc"_s, u"Porez"_s};
    def.summary.height = 40;
    def.summary.addLabel({0, 1, 60, 5}, u"Ukupno:"_s).bold();
    for (int i = 0; i < amounts.size(); ++i) {
        // The first three columns hold text, so amount 0 (`Akont`) goes to `cols[3]` at x = 119
        // and amount 6 (`Porez`) to `cols[9]` at x = 251. An eighth amount would index past the
        // end of `cols`.
        const Column& c = cols[3 + i];
        def.detail.addField({c.x, 0, c.w, 4}, amounts[i], kMoney).align(kRight).named(amounts[i]);
        // The field's name is also the key of its running total. addTotal below refers to the sum
        // by that key, so the two must be spelled alike.
        def.addSum(amounts[i], RunningTotal::Reset::Report, report::fieldValue(amounts[i]));
        def.summary.addTotal({c.x, 1, c.w, 5}, amounts[i], kMoney).align(kRight).bold().named(u"Ukupno"_s + amounts[i]);
    }
    def.detail.addLine({0, 12.5, width, 12.5}, 0.1);
    def.summary.addLabel({0, 12, 80, 5}, u"Odgovorno lice"_s);
    def.summary.addLabel({150, 12, 120, 5}, u"Funkcioner koji rukovodi državnim organom"_s);
    def.summary.addLabel({0, 24, 80, 5}, u"Potpis odgovornog lica"_s);
    def.summary.addLabel({150, 24, 40, 5}, u"U"_s);
    def.summary.addLabel({150, 32, 40, 5}, u"Datum"_s);
    AddLayoutPageFooter(def, width, footer);
    return def;
}

namespace {

/// A column of a list layout: caption, field, x, width and whether it is an
/// amount summed under "Ukupno:".
struct ListColumn {
    QString caption;
    // Empty for a column that has just a caption, such as one left free for signatures; such a
    // column can't be summed.
    QString field;
    // Counted from the end of the number column when the list has one: in a numbered list x = 0
    // prints at 12, because addListBody adds its offset.
    double x, w;
    bool summed = false;
};

/// The title band shared by the compensation lists: firm header block,
/// print stamp, title and the two optional caption lines.
void addListTitle(report::ReportDefinition& def, const TIzvZaradeF& f, double width,
                  const std::vector<std::pair<QString, QString>>& captions)
{
    // Captions stand two to a row, and adding 1 before the whole-number division rounds an odd
    // count up: two captions give 24 + 5 = 29, three or four give 34.
    def.titleBand.height = 24 + 5.0 * static_cast<double>((captions.size() + 1) / 2);
    AddLayoutPrintStamp(def.titleBand, width, f.printedAt);
    def.titleBand.addLabel({0, 0, 150, 5}, f.firm.name).bold();
    def.titleBand.addLabel({0, 5, 150, 4}, u"Adresa: "_s + f.firm.address + u' ' + f.firm.place).withFont(LayoutFont(7));
    def.titleBand.addLabel({0, 9, 150, 4}, u"Telefoni: "_s + f.firm.phones).withFont(LayoutFont(7));
    def.titleBand.addLabel({0, 14, width, 7}, f.title).align(kCentre).withFont(LayoutFont(12, true)).named(u"Naslov"_s);
    for (size_t i = 0; i < captions.size(); ++i) {
        // Even indexes go to the left half and odd ones to the right, a row lower after each pair.
        // The fourth caption, i = 3, lands at x = width / 2 and y = 27.
        const double x = (i % 2) * (width / 2), y = 22 + 5.0 * static_cast<double>(i / 2);
        def.titleBand.addLabel({x, y, 45, 5}, captions[i].first);
        // The value is named after its caption, colon included, so rewording a caption also
        // renames the printed item.
        def.titleBand.addLabel({x + 45, y, width / 2 - 45, 5}, captions[i].second).bold().named(captions[i].first);
    }
}

/// Captions, one line per row with the summed amounts, "Ukupno:" with the sums.
void addListBody(report::ReportDefinition& def, const std::vector<ListColumn>& cols, bool numbered,
                 const QString& closing)
{
    using report::RunningTotal;
    def.columnHeader.height = 10;
    def.detail.height = 5;
    // `closing` works as a switch: its text is not printed, but when it isn't empty the band grows
    // from 7 to 30 to hold the lines for place, date and signatures added at the end.
    def.summary.height = closing.isEmpty() ? 7 : 30;
    double x0 = 0;
    if (numbered) {
        def.columnHeader.addLabel({0, 0, 12, 9}, u"Red.broj:"_s).boxed().wrapped().withFont(LayoutFont(7));
        // The number comes from the record being printed and not from a counter of its own, so a
        // second rendering of the same definition doesn't carry on from the first.
        def.detail.addExpression({0, 0, 12, 5}, [](const report::ReportContext& c) -> QVariant {
            return QString::number(c.recordNumber()) + u'.';
        });
        x0 = 12;
    }
    for (const ListColumn& c : cols) {
        def.columnHeader.addLabel({x0 + c.x, 0, c.w, 9}, c.caption).boxed().wrapped().withFont(LayoutFont(7));
        // A column without a field ends here: its caption is printed, but its place in the rows
        // stays blank.
        if (c.field.isEmpty())
            continue;
        // Named after the field, while its total in the summary is named `Ukupno` plus the field.
        // NaknTroskoviRekap finds the totals again by those names, so the pattern must stay as it
        // is.
        auto& item = def.detail.addField({x0 + c.x, 0, c.w, 5}, c.field, c.summed ? kMoney : QString()).named(c.field);
        if (!c.summed)
            continue;
        item.align(kRight);
        def.addSum(c.field, RunningTotal::Reset::Report, report::fieldValue(c.field));
        def.summary.addTotal({x0 + c.x, 1, c.w, 5}, c.field, kMoney).align(kRight).bold().named(u"Ukupno"_s + c.field);
    }
    def.summary.addLabel({0, 1, 40, 5}, u"Ukupno:"_s).bold();
    if (!closing.isEmpty()) {
        def.summary.addLabel({0, 10, 40, 5}, u"U"_s);
        def.summary.addLabel({0, 16, 40, 5}, u"Datum"_s);
        def.summary.addLabel({80, 10, 60, 5}, u"Obračun sastavio:"_s);
        def.summary.addLabel({150, 10, 60, 5}, u"Odobrava:"_s);
    }
}

} // namespace

// Works with two sources: `lines` drives the detail band and the sums, and `items` drives the
// nested band with the cost items under a line. `prepareItems` receives the report context and is
// the hook through which the caller can make `items` fit the current line. Both sources are
// referred to by address and must outlive the definition.
report::ReportDefinition TIzvZaradeF::NaknTrRekap(report::ReportDataSource& lines, report::ReportDataSource& items,
                                                  std::function<void(const report::ReportContext&)> prepareItems) const
{
    using report::RunningTotal;
    report::ReportDefinition def;
    def.title = title;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.source = &lines;
    const double width = def.page.contentRect().width();
    def.titleBand.height = 24;
    AddLayoutPrintStamp(def.titleBand, width, printedAt);
    def.titleBand.addLabel({0, 0, 150, 5}, firm.name).bold();
    def.titleBand.addLabel({0, 6, width, 7}, title).align(kCentre).withFont(LayoutFont(12, true)).named(u"Naslov"_s);
    def.titleBand.addLabel({0, 14, 30, 5}, u"Za period od:"_s);
    def.titleBand.addLabel({30, 14, 25, 5}, dateText(from)).bold();
    def.titleBand.addLabel({57, 14, 50, 5}, u"do (uključujući i ovaj datum):"_s);
    def.titleBand.addLabel({107, 14, 25, 5}, dateText(to)).bold();
    def.titleBand.addLabel({140, 14, 20, 5}, u"Zaposleni:"_s);
    def.titleBand.addLabel({160, 14, 117, 5}, employeeCaption).bold().named(u"Zaposleni"_s);
    def.titleBand.addLabel({0, 19, width, 5}, selectionCaption).named(u"Izbor"_s);

    const QStringList captions = {u"Broj i status obračuna:"_s, u"Prezime i ime:"_s, u"JMBG:"_s,
                                  u"Datum obr:"_s, u"Datum odl i dol:"_s, u"Mesto dol i odl:"_s,
                                  u"Neoporezivi prihod:"_s, u"Bruto iznos sa obračunatim porezom:"_s,
                                  u"Obračunati porez na zarade:"_s, u"Neto za isplatu:"_s};
    // Positions and widths of the ten columns, index by index with `captions`. They touch, ending
    // at 254 + 23 = 277, and the detail and summary bands use the same arrays, so a change here
    // moves heading, value and total together.
    const double xs[] = {0, 25, 70, 95, 115, 140, 185, 208, 231, 254};
    const double ws[] = {25, 45, 25, 20, 25, 45, 23, 23, 23, 23};
    def.columnHeader.height = 10;
    for (int i = 0; i < captions.size(); ++i)
        def.columnHeader.addLabel({xs[i], 0, ws[i], 9}, captions[i]).boxed().wrapped().withFont(LayoutFont(7));

    // One band per line, the line's cost items printed under it.
    report::Band& h = def.detail;
    h.height = 16;
    // The value 1 prints as a calculation. Any other value, a null included because it converts to
    // 0, prints as an advance.
    h.addExpression({xs[0], 0, ws[0], 4}, [](const report::ReportContext& c) -> QVariant {
        return c.value(u"obr"_s).toInt() == 1 ? u"obračun"_s : u"akontacija"_s;
    }).named(u"Status"_s);
    h.addField({xs[0], 4, ws[0], 4}, u"brojObracuna"_s);
    h.addField({xs[1], 0, ws[1], 4}, u"Zap"_s).bold().named(u"Zap"_s);
    h.addField({xs[2], 0, ws[2], 4}, u"JMBG"_s).named(u"JMBG"_s);
    h.addField({xs[3], 0, ws[3], 4}, u"datumObracuna"_s);
    h.addField({xs[4], 0, ws[4], 4}, u"datumOdl"_s);
    h.addField({xs[4], 4, ws[4], 4}, u"datumDol"_s);
    h.addField({xs[5], 0, ws[5], 4}, u"mestoOdl"_s);
    h.addField({xs[5], 4, ws[5], 4}, u"mestoDol"_s);
    // The country takes a third text line under the two places. The band is 16 high either way, so
    // turning it on doesn't move the cost items below.
    if (showCountry)
        h.addField({xs[5], 8, ws[5], 4}, u"KomNazDrzava"_s).named(u"KomNazDrzava"_s);
    const QStringList amounts = {u"neoporPrihodNeto"_s, u"oporeziviPrihod"_s, u"porezDohodak"_s, u"neto"_s};
    def.summary.height = 7;
    def.summary.addLabel({0, 1, 40, 5}, u"Ukupno:"_s).bold();
    for (int i = 0; i < amounts.size(); ++i) {
        // Amount columns begin at index 6, after the six text columns: `neoporPrihodNeto` goes to
        // x = 185 and `neto`, with i = 3, to x = 254.
        h.addField({xs[6 + i], 0, ws[6 + i], 4}, amounts[i], kMoney).align(kRight).named(amounts[i]);
        def.summary.addTotal({xs[6 + i], 1, ws[6 + i], 5}, amounts[i], kMoney)
            .align(kRight)
            .bold()
            .named(u"Ukupno"_s + amounts[i]);
        // The sum is registered after the total that displays it. What ties them together is the
        // name, so both must use the same entry of `amounts`.
        def.addSum(amounts[i], RunningTotal::Reset::Report, report::fieldValue(amounts[i]));
    }

    report::SubDetail& sub = def.addSubDetail(items);
    sub.prepare = std::move(prepareItems);
    // `perKilometre` changes the wording of two captions and nothing else. The fields `iznos` and
    // `kolicinaiznos` are printed in both cases, so the caller has to fill them with the values
    // that the chosen wording describes.
    const QStringList subCaptions = {u"Naknada:"_s, u"Akotacija:"_s,
                                     perKilometre ? u"Iznos po kilom."_s : u"Ostvareno:"_s,
                                     perKilometre ? u"Broj kilom."_s : u"Broj dana:"_s, u"Ukupno ostvareno:"_s};
    const QStringList subFields = {u"NazivNaknade"_s, u"akont"_s, u"iznos"_s, u"kolicinaiznos"_s, u"IznosUk"_s};
    sub.header.height = 5;
    sub.band.height = 4;
    for (int i = 0; i < subFields.size(); ++i) {
        // The nested columns are 30 wide and start at 25, under the name in the line above, which
        // leaves the first column free. The fifth runs from 145 to 175.
        const double x = 25 + i * 30;
        sub.header.addLabel({x, 0, 30, 4}, subCaptions[i]).withFont(LayoutFont(7)).named(u"Pod"_s + QString::number(i));
        // The first field is text, so it is aligned left and has no number format. Setting
        // `source` to `items` makes the field read the cost item, as the definition's own source
        // is `lines`.
        sub.band.addField({x, 0, 30, 4}, subFields[i], i == 0 ? QString() : kMoney)
            .withFont(LayoutFont(7))
            .align(i == 0 ? 0x0001 | 0x0080 : kRight)
            .named(subFields[i])
            .source = &items;
    }
    AddLayoutPageFooter(def, width, footer);
    return def;
}

// A cost recapitulation for one calculation. It reuses the shared list and then rewrites its
// summary, so that the totals print as dinar texts and their difference appears beside them.
report::ReportDefinition TIzvZaradeF::NaknTroskoviRekap(report::ReportDataSource& rows) const
{
    using report::RunningTotal;
    report::ReportDefinition def;
    def.title = u"Rekapitulacija troškova službenog puta"_s;
    def.source = &rows;
    const double width = def.page.contentRect().width();
    // addListTitle prints the title of the object it is given. This method is const and has a
    // fixed title, so it changes the title of a copy and leaves the caller's object as it was.
    TIzvZaradeF f = *this;
    f.title = def.title;
    addListTitle(def, f, width,
                 {{u"Broj obračuna:"_s, calculationNumber},
                  {u"Broj putnog naloga:"_s, travelOrder},
                  {u"Valuta:"_s, currency},
                  {u"Datum obračuna:"_s, calculationDate}});
    // The difference column has no field: its rows stay blank, and its one value is the expression
    // added to the summary further down.
    addListBody(def,
                {{u"Naknada"_s, u"naknada_displ"_s, 0, 70},
                 {u"Akontacija"_s, u"akont"_s, 70, 40, true},
                 {u"Obračun"_s, u"obrac"_s, 110, 40, true},
                 {u"Razlika"_s, QString(), 150, 40}},
                false, u"closing"_s);
    // The totals in dinars, and the difference of the two.
    const auto dinars = [](double amount) { return core::Money::fromAmount(amount).text() + u" din."_s; };
    // addListBody has already placed these two totals as plain numbers. They are looked up by the
    // names it gave them, `Ukupnoakont` and `Ukupnoobrac`, and the pointer is used straight away,
    // so both columns must remain in the list above and remain summed.
    for (const char* name : {"akont", "obrac"}) {
        report::ReportItem* total = def.summary.item(u"Ukupno"_s + QLatin1StringView(name));
        total->kind = report::ReportItem::Kind::Computed;
        // The name is copied into the expression, which runs at rendering time, long after this
        // loop has ended. The running total itself is still kept by the definition; just its
        // display changes.
        total->expression = [dinars, field = QString::fromLatin1(name)](const report::ReportContext& c) -> QVariant {
            return dinars(c.total(field).toDouble());
        };
        // The expression returns finished text with its unit, so the number format left from
        // addListBody has to go.
        total->format.clear();
    }
    // Advance minus calculated costs: an advance of 500 against costs of 420 gives 80, and costs
    // above the advance give a negative figure. Both totals are complete here because the summary
    // comes after the rows.
    def.summary.addExpression({150, 1, 40, 5}, [dinars](const report::ReportContext& c) -> QVariant {
        return dinars(c.total(u"akont"_s).toDouble() - c.total(u"obrac"_s).toDouble());
    }).align(kRight).bold().named(u"Razlika"_s);
    return def;
}

// Prints the tax per municipality, one numbered row for a row of `rows`, with the total under it.
// The payer's data and the column headings share the title band, so this layout has no column
// header band.
report::ReportDefinition TIzvZaradeF::SpecOPJ(report::ReportDataSource& rows) const
{
    report::ReportDefinition def;
    def.title = u"Specifikacija uz poresku prijavu"_s;
    def.source = &rows;
    const double width = def.page.contentRect().width();
    // Whole amounts are used for this one source name, compared exactly, letter case included.
    // With any other value of SpecificationSource the tax prints as it stands in the row.
    const bool rounded = SpecificationSource == u"naknada2"_s;
    def.titleBand.height = 40;
    def.titleBand.startNewPage = true;
    def.titleBand.addLabel({0, 0, width, 7}, u"Specifikacija uz poresku prijavu"_s)
        .align(kCentre)
        .withFont(LayoutFont(12, true));
    def.titleBand.addLabel({0, 8, width, 6}, taxFormName).align(kCentre).bold().named(u"Obrazac"_s);
    def.titleBand.addLabel({0, 14, width, 4}, u"(naziv obrasca poreske prijave)"_s).align(kCentre).withFont(LayoutFont(7));
    def.titleBand.addLabel({0, 20, 40, 5}, u"PIB ISPLATIOCA"_s);
    def.titleBand.addLabel({40, 20, 60, 5}, firm.pib).bold();
    // The widths add up to 190, and the heading positions are built up from them. The detail and
    // summary bands below repeat the resulting positions 0, 15, 50 and 140 as plain numbers, so a
    // changed width has to be carried over there.
    const std::pair<QString, double> cols[] = {{u"Red. br."_s, 15}, {u"Šifra opštine 1)"_s, 35},
                                               {u"Naziv opštine"_s, 90}, {u"Porez na dohodak gradjana"_s, 50}};
    double x = 0;
    for (size_t i = 0; i < std::size(cols); ++i) {
        def.titleBand.addLabel({x, 27, cols[i].second, 8}, cols[i].first).boxed().wrapped().align(kCentre).withFont(LayoutFont(7));
        def.titleBand.addLabel({x, 35, cols[i].second, 4}, QString::number(i + 1)).boxed().align(kCentre).withFont(LayoutFont(7));
        x += cols[i].second;
    }
    // The same function feeds the printed row and the sum, so with rounding on, the total adds
    // what the reader sees: two rows of 10.4 print as 10 and 10, and the total is 20, not the 21
    // that rounding 20.8 would give.
    const auto tax = [rounded](const report::ReportContext& c) -> QVariant {
        const double porez = c.value(u"porez"_s).toDouble();
        return rounded ? core::RoundToWhole(porez) : porez;
    };
    def.detail.height = 5;
    def.detail.addExpression({0, 0, 15, 5}, [](const report::ReportContext& c) -> QVariant {
        return QString::number(c.recordNumber()) + u'.';
    });
    def.detail.addField({15, 0, 35, 5}, u"sifra"_s);
    def.detail.addField({50, 0, 90, 5}, u"naziv"_s).named(u"naziv"_s);
    def.detail.addExpression({140, 0, 50, 5}, tax, u"0.00"_s).align(kRight).named(u"porez"_s);
    def.addSum(u"porez"_s, report::RunningTotal::Reset::Report, tax);
    def.summary.height = 7;
    def.summary.addLabel({50, 1, 90, 5}, u"U  K  U  P  N  O:"_s).bold();
    def.summary.addTotal({140, 1, 50, 5}, u"porez"_s, u"0.00"_s).align(kRight).bold().named(u"Ukupno"_s);
    def.pageFooter.height = 10;
    def.pageFooter
        .addLabel({0, 0, width, 9},
                  u"1) Unosi se šifra opštine na čijoj teritoriji zaposleni, odnosno drugi primalac prihoda ima "
                  "prebivalište, odnosno boravište, prema kojoj je usmerena uplata poreza na dohodak gradjana"_s)
        .wrapped()
        .withFont(LayoutFont(7));
    return def;
}

// The form has fixed rows, so `rows` must deliver them in the order of the texts below, the
// closing total row included as the ninth. The layout adds nothing up itself and has no summary
// band.
report::ReportDefinition TIzvZaradeF::OPJ1(report::ReportDataSource& rows) const
{
    report::ReportDefinition def;
    def.title = u"PP OPJ-1"_s;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.source = &rows;
    const double width = def.page.contentRect().width();

    report::Band& t = def.titleBand;
    t.height = 58;
    t.addLabel({0, 0, 150, 5}, u"Isplatilac: "_s + firm.name).bold().named(u"Isplatilac"_s);
    t.addLabel({0, 5, 150, 5}, u"Sedište isplatiooca: "_s + firm.address + u", "_s + firm.place);
    t.addLabel({0, 10, 150, 5}, u"PIB: "_s + firm.pib).named(u"PIB"_s);
    t.addLabel({0, 15, 150, 5}, u"Maticni broj: "_s + firm.registrationNumber);
    t.addLabel({0, 20, 150, 5}, u"Šifra delatnosti isplatioca: "_s + firm.activityCode);
    const double right = width - 75;
    t.addLabel({right, 0, 75, 7}, u"PP OPJ-1"_s).boxed().bold().align(kCentre).named(u"Obrazac"_s);
    const QStringList office = {u"REPUBLIKA SRBIJA"_s, u"MINISTARSTVO FINANSIJA I PRIVREDE"_s,
                                u"- PORESKA UPRAVA - "_s, u"Organizaciona jedinica"_s, u"Potvrda o prijemu:"_s};
    for (int i = 0; i < office.size(); ++i)
        t.addLabel({right, 9 + 4.0 * i, 75, 4}, office[i]).withFont(LayoutFont(7));
    t.addLabel({0, 27, 55, 5}, u"Uplatni račun poreza na zarade"_s);
    t.addLabel({55, 27, 80, 5}, taxAccount).bold().named(u"Rac1"_s);
    t.addLabel({0, 33, width, 5}, u"PORESKA PRIJAVA O OBRAČUNATOM I PLAĆENOM POREZU NA ZARADE NA PRIMANJA"_s)
        .bold()
        .align(kCentre);
    t.addLabel({0, 38, width, 5}, u"IZ ČLANA 18. ZAKONA IZNAD NEOPOREZIVOG IZNOSA"_s).bold().align(kCentre);
    t.addLabel({0, 44, width, 5}, periodMemo).align(kCentre).named(u"Period"_s);
    t.addLabel({0, 51, 60, 5}, u"Isplata izvršena:"_s);
    t.addLabel({width - 80, 51, 80, 5}, u"Unose se celi brojevi, bez decimala"_s).align(kRight).withFont(LayoutFont(7));

    // Columns 1 to 10: number, text, persons and the seven amounts.
    const double amountX = 113, amountW = 23;
    // Columns 1 to 3 have positions of their own, 0, 10 and 95; from the fourth on they are evenly
    // spaced. Column 7 starts at 113 + 3 * 23 = 182 and column 10 at 251. `columnW` must agree
    // with these steps, or the boxes overlap or leave gaps.
    const auto columnX = [amountX, amountW](int n) {
        return n == 1 ? 0.0 : n == 2 ? 10.0 : n == 3 ? 95.0 : amountX + (n - 4) * amountW;
    };
    const auto columnW = [amountW](int n) { return n == 1 ? 10.0 : n == 2 ? 85.0 : n == 3 ? 18.0 : amountW; };
    report::Band& h = def.columnHeader;
    h.height = 25;
    const QStringList captions = {u"Red. br."_s,
                                  u"OPIS"_s,
                                  u"Broj zaposle- nih"_s,
                                  u"Neoporezivi iznos po Zakonu"_s,
                                  u"Prethodno izvršene isplate"_s,
                                  u"Iznos koji se isplaćuje"_s,
                                  u"Svega 5 + 6"_s,
                                  u"Neto iznos"_s,
                                  u"Uvećan za pripadajuće javne prihode"_s,
                                  u"Porez na zarade"_s};
    // A heading over the four columns 4 to 7. The next one covers columns 8 and 9. Both are 7
    // high, the space that the grouped captions below leave free at the top.
    h.addLabel({columnX(4), 0, 4 * amountW, 7}, u"Primanja koja se isplaćuju po ovom obračunu"_s)
        .boxed()
        .wrapped()
        .align(kCentre)
        .withFont(LayoutFont(7));
    h.addLabel({columnX(8), 0, 2 * amountW, 7}, u"Iznos koji se isplaćuje iznad neoporezivog iznosa"_s)
        .boxed()
        .wrapped()
        .align(kCentre)
        .withFont(LayoutFont(7));
    for (int n = 1; n <= 10; ++n) {
        // Captions under a group heading start at 7 and are 13 high, the others start at 0 and are
        // 20 high. Both end at 20, where the row of column numbers begins.
        const bool grouped = n >= 4 && n <= 9;
        h.addLabel({columnX(n), grouped ? 7.0 : 0.0, columnW(n), grouped ? 13.0 : 20.0}, captions[n - 1])
            .boxed()
            .wrapped()
            .align(kCentre)
            .withFont(LayoutFont(7));
        h.addLabel({columnX(n), 20, columnW(n), 4}, QString::number(n)).boxed().align(kCentre).withFont(LayoutFont(7));
    }

    // Static because the expression for the description reads the list at rendering time, when
    // this method has already returned. It can therefore be used there without being captured.
    static const QStringList texts = {
        u"Naknada troškova prevoza u javnom saobraćaju (član 18. stav 1. tačka 1. Zakona)"_s,
        u"Dnevnice za službeno putovanje u zemlji i inostranstvu (član 18. stav 1. tačka 2. Zakona)"_s,
        u"Naknada troškova smeštaja na službenom putovanju (član 18. stav 1. tačka 3. Zakona)"_s,
        u"Naknada troškova prevoza na službenom putovanju (član 18. stav 1. tačka 4. Zakona)"_s,
        u"Solidarna pomoć (član 18. stav 1. tačka 5. Zakona)"_s,
        u"Poklon deci zaposlenih, starosti do 15 godina (član 18. stav 1. tačka 6. Zakona)"_s,
        u"Jubilarna nagrada (član 18. stav 1. tačka 7. Zakona)"_s,
        u"Ostalo"_s,
        u"Ukupno obračunati i plaćeni porez"_s,
    };
    report::Band& d = def.detail;
    d.height = 10;
    d.addExpression({columnX(1), 0, columnW(1), 10}, [](const report::ReportContext& c) -> QVariant {
        return QString::number(c.recordNumber()) + u'.';
    }).boxed().align(kCentre);
    d.addExpression({columnX(2), 0, columnW(2), 10}, [](const report::ReportContext& c) -> QVariant {
        // Record numbers start at 1 and the list at 0, so record 1 takes `texts[0]`. A record past
        // the ninth gets an empty description instead of reading beyond the list.
        const int n = c.recordNumber();
        return n >= 1 && n <= texts.size() ? texts[n - 1] : QString();
    }).boxed().wrapped().withFont(LayoutFont(7)).named(u"Opis"_s);
    d.addField({columnX(3), 0, columnW(3), 10}, u"broj"_s).boxed().align(kRight).named(u"broj"_s);
    const QStringList amounts = {u"neopor"_s, u"prethodno"_s, u"isplata"_s, u"svega"_s,
                                 u"neto"_s,   u"bruto"_s,     u"pd"_s};
    // The seven amounts fill columns 4 to 10, placed by index: `neopor` is column 4 and `pd`, with
    // i = 6, is column 10.
    for (int i = 0; i < amounts.size(); ++i) {
        const QString field = amounts[i];
        // Whole dinars through the system's rounding (halves to even).
        d.addExpression({columnX(4 + i), 0, amountW, 10},
                        [field](const report::ReportContext& c) -> QVariant {
                            // A null or missing value leaves the box empty, while a real zero
                            // prints as 0. Without the test, a null would convert to 0 and the two
                            // could not be told apart on the form.
                            const QVariant v = c.value(field);
                            return v.isNull() || !v.isValid() ? QVariant()
                                                              : QVariant(core::RoundToWhole(v.toDouble()));
                        },
                        u"#0"_s)
            .boxed()
            .align(kRight)
            .named(field);
    }

    // The signature part sits in the page footer and not in the summary, so its height of 48 is
    // taken from the room for rows on a page.
    report::Band& f = def.pageFooter;
    f.height = 48;
    f.addLabel({0, 2, 150, 5}, u"U __________________________________ , dana _________ , 200 ___ . godine"_s);
    f.addLabel({150, 2, width - 150, 5}, u"Da su iskazani podaci u ovoj poreskoj prijavi tačni, tvrdi i overava:"_s)
        .withFont(LayoutFont(7));
    f.addLabel({0, 12, 100, 5}, u"PORESKU PRIJAVU POPUNIO"_s).bold();
    f.addLabel({150, 12, 100, 5}, u"ODGOVORNO LICE ISPLATIOCA"_s).bold();
    f.addLabel({0, 28, 120, 5}, u"Poresku prijavu u Poreskoj upravi kontrolisali:"_s);
    f.addLabel({0, 35, 60, 5}, u"1."_s);
    f.addLabel({0, 41, 60, 5}, u"2."_s);
    return def;
}

// One row per person with four summed amounts, on a page of the default orientation. The empty
// last argument of addListBody leaves out the row numbers' companion block of signatures and keeps
// the summary at 7.
report::ReportDefinition TIzvZaradeF::NaknTrRekapZapSum(report::ReportDataSource& rows) const
{
    report::ReportDefinition def;
    def.title = title;
    def.source = &rows;
    const double width = def.page.contentRect().width();
    addListTitle(def, *this, width,
                 {{u"za period od:"_s, dateText(from)}, {u"zaključno sa (uklj. i ovaj datum):"_s, dateText(to)}});
    addListBody(def,
                {{u"Prezime i ime:"_s, u"Zap"_s, 0, 50},
                 {u"JMBG:"_s, u"JMBG"_s, 50, 26},
                 {u"Neoporezivi prihod:"_s, u"neopor"_s, 76, 28, true},
                 {u"Bruto iznos sa obračunatim porezom:"_s, u"opor"_s, 104, 28, true},
                 {u"Obračunati porez na zarade:"_s, u"pd"_s, 132, 28, true},
                 {u"Neto za isplatu:"_s, u"neto"_s, 160, 30, true}},
                false, {});
    AddLayoutPageFooter(def, width, footer);
    return def;
}

// Landscape because the numbered list is wide: the last column starts at 230 and is 33 wide, and
// with the 12 of the number column it ends at 275. Field names are used as the source spells them,
// `OporeziviPrihod` here but `opor` in NaknTrRekapZapSum, so the two methods can't share one
// source as it stands.
report::ReportDefinition TIzvZaradeF::RekapitulacijaZaposleni(report::ReportDataSource& rows) const
{
    report::ReportDefinition def;
    def.title = title;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.source = &rows;
    const double width = def.page.contentRect().width();
    addListTitle(def, *this, width, {{u"Broj obračuna:"_s, calculationNumber}, {u"Datum isplate:"_s, paymentDate}});
    addListBody(def,
                {{u"Prezime i ime autora:"_s, u"Zap"_s, 0, 55},
                 {u"JMBG:"_s, u"JMBG"_s, 55, 28},
                 {u"Vrsta:"_s, u"Vrsta"_s, 83, 25},
                 {u"Redni broj isplate za mesec:"_s, u"BrojDokumenta"_s, 108, 25},
                 {u"Neoporezivi prihod:"_s, u"NeoporPrihodNeto"_s, 133, 32, true},
                 {u"Bruto iznos sa obračunatim porezom:"_s, u"OporeziviPrihod"_s, 165, 33, true},
                 {u"Obračunati porez na zarade:"_s, u"PorezDohodak"_s, 198, 32, true},
                 {u"Neto za isplatu:"_s, u"NetoNetoPret"_s, 230, 33, true}},
                true, u"closing"_s);
    AddLayoutPageFooter(def, width, footer);
    return def;
}

// The transport list has a fixed title, put into a copy of the object for addListTitle as in
// NaknTroskoviRekap. Its last column has no field and stays blank for the worker's signature; with
// the number column it ends at 12 + 125 + 53 = 190.
report::ReportDefinition TIzvZaradeF::RekapPrevoz(report::ReportDataSource& rows) const
{
    report::ReportDefinition def;
    def.title = u"Spisak isplaćenih troškova javnog prevoza"_s;
    def.source = &rows;
    const double width = def.page.contentRect().width();
    TIzvZaradeF f = *this;
    f.title = def.title;
    addListTitle(def, f, width, {{u"Broj obračuna:"_s, calculationNumber}, {u"Datum isplate:"_s, paymentDate}});
    addListBody(def,
                {{u"Prezime i ime radnika:"_s, u"Zap"_s, 0, 60},
                 {u"Redni broj isplate za mesec:"_s, u"BrojDokumenta"_s, 60, 30},
                 {u"Isplaćeni iznos:"_s, u"Neto"_s, 90, 35, true},
                 {u"Potpis radnika:"_s, QString(), 125, 53}},
                true, u"closing"_s);
    AddLayoutPageFooter(def, width, footer);
    return def;
}

report::ReportDefinition TIzvZaradeF::PPP(report::ReportDataSource& rows) const
{
    using report::SevenBitCode;
    // Decides the part number, the title and the wording of the contribution captions. The text
    // must match exactly; an empty or any other value selects the wording for income outside
    // employment. The rows are not filtered by it, so `rows` has to hold the matching people
    // already.
    const bool employed = IncomeRelation == u"u radnom odnosu"_s;
    report::ReportDefinition def;
    def.title = title;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.page.leftMargin = def.page.rightMargin = 15;
    def.source = &rows;
    // Read after the margins are changed, because the width available for printing depends on
    // them.
    const double width = def.page.contentRect().width();
    // This goes into captions stored in the 7-bit code, so neither wording may contain accented
    // letters or the signs which that code uses in their place.
    const QString bearer = employed ? u"zaposlenog"_s : u"primaoca prihoda"_s;

    def.titleBand.height = 32;
    def.titleBand.addLabel({0, 0, 12, 6}, employed ? u"II"_s : u"III."_s).bold().named(u"Deo"_s);
    def.titleBand
        .addLabel({12, 0, width - 60, 6},
                  employed ? u"PODACI O PRIMAOCIMA PRIHODA IZ RADNOG ODNOSA - FIZI^KIM LICIMA"_s
                           : u"PODACI O PRIMAOCIMA PRIHODA VAN RADNOG ODNOSA - FIZI^KIM LICIMA"_s)
        .bold()
        .inCode(SevenBitCode::Latin)
        .named(u"Naslov"_s);
    def.titleBand.addLabel({width - 45, 0, 45, 6}, u"(u din. bez para)"_s).align(kRight);
    // Columns: number 8, person 62, JMBG 13 boxes of 3.5, five amounts of 9
    // boxes of 3.5 each.
    const double box = 3.5;
    // The thirteen boxes take 45.5, so the first amount starts at 70 + 45.5 + 2 = 117.5. An amount
    // is 31.5 wide with a gap of 1, so the following one starts at 150. Header and rows both use
    // this formula and stay aligned as long as they share it.
    const double jmbgX = 70, firstAmountX = jmbgX + 13 * box + 2;
    const QStringList captions = {
        u"Oporezivi prihod"_s,
        u"Porez na dohodak gra|ana"_s,
        u"Doprinos za penzijsko i invalidsko osigurawe na teret "_s + bearer,
        u"Doprinos za zdravstveno osigurawe na teret "_s + bearer,
        u"Doprinos za osigurawe za slu~aj nezaposlenosti na teret "_s + bearer,
    };
    def.titleBand.addLabel({8, 8, 62, 18},
                           u"Ime i prezime primaoca prihoda\nPrebivali{te-boravi{te i adresa"_s)
        .wrapped()
        .boxed()
        .inCode(SevenBitCode::Latin)
        .withFont(LayoutFont(7));
    def.titleBand.addLabel({jmbgX, 8, 13 * box, 18}, u"JMBG"_s).boxed().align(kCentre).withFont(LayoutFont(7));
    // The item names count from `Kolona3`, since columns 1 and 2 are the person and the JMBG.
    for (int i = 0; i < captions.size(); ++i)
        def.titleBand.addLabel({firstAmountX + i * (9 * box + 1), 8, 9 * box, 18}, captions[i])
            .boxed()
            .wrapped()
            .align(kCentre)
            .inCode(SevenBitCode::Latin)
            .withFont(LayoutFont(6))
            .named(u"Kolona"_s + QString::number(i + 3));
    for (int n = 1; n <= 7; ++n) {
        // Repeats the column geometry for the row of numbers: 1 stands under the person, 2 under
        // the JMBG, and from 3 on the amounts, so n = 4 gives 117.5 + 32.5 = 150.
        const double x = n == 1 ? 8 : n == 2 ? jmbgX : firstAmountX + (n - 3) * (9 * box + 1);
        const double w = n == 1 ? 62 : n == 2 ? 13 * box : 9 * box;
        def.titleBand.addLabel({x, 26, w, 4}, QString::number(n)).boxed().align(kCentre).withFont(LayoutFont(6));
    }

    def.detail.height = 9;
    def.detail.addExpression({0, 0, 8, 4}, [](const report::ReportContext& c) -> QVariant {
        return QString::number(c.recordNumber()) + u'.';
    });
    def.detail.addField({8, 0, 62, 4}, u"zap"_s).withFont(LayoutFont(8, true));
    def.detail.addField({8, 4, 62, 4}, u"zapMestoAdr"_s).withFont(LayoutFont(7));
    // The rectangle is that of the first box, and 13 is the number of boxes. It has to agree with
    // the heading's width of `13 * box`.
    report::AddCharBoxes(def.detail, {jmbgX, 1, box, 5}, 13,
                         [](const report::ReportContext& c) { return c.value(u"JMBG"_s); }, u"JMBG"_s);
    const QStringList fields = {u"OporPrihod"_s, u"PD"_s, u"PIO"_s, u"Zdr"_s, u"Nezap"_s};
    for (int i = 0; i < fields.size(); ++i) {
        // A copy for the expression, which is run when the rows are printed and can't rely on a
        // loop variable.
        const QString field = fields[i];
        report::AddCharBoxes(def.detail, {firstAmountX + i * (9 * box + 1), 1, box, 5}, 9,
                             [field](const report::ReportContext& c) -> QVariant {
                                 return report::BoxAmount(c.value(field), 0);
                             },
                             field);
    }
    AddLayoutPageFooter(def, width, footer);
    return def;
}

// A certificate for one person: name, address and identification come as arguments, the year,
// number and issue date from the object, and the income from `rows`. The caller must therefore
// pass rows that belong to that person alone; nothing here checks it.
report::ReportDefinition TIzvZaradeF::PPPFizLica_Novi(report::ReportDataSource& rows, const QString& person,
                                                      const QString& address, const QString& identification) const
{
    report::ReportDefinition def;
    def.title = u"Obrazac PPP-PO"_s;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.source = &rows;
    const double width = def.page.contentRect().width();

    def.titleBand.height = 70;
    report::Band& t = def.titleBand;
    t.addLabel({0, 0, width, 7},
               u"POTVRDA O PLACENIM POREZIMA I DOPRINOSIMA PO ODBITKU ZA "_s + QString::number(lGodina)
                   + u"godinu   Obrazac PPP-PO"_s)
        .align(kCentre)
        .withFont(LayoutFont(11, true))
        .named(u"Naslov"_s);
    t.addLabel({0, 9, 120, 5}, u"1. Podaci o isplatiocu prihoda"_s).bold();
    t.addLabel({0, 14, 80, 5}, u"1.1 Naziv/ime i prezime isplatioca"_s);
    t.addLabel({80, 14, 190, 5}, firm.name);
    t.addLabel({0, 19, 80, 5}, u"1.2 Sedište/prebivalište isplatioca"_s);
    t.addLabel({80, 19, 190, 5}, firm.place);
    t.addLabel({0, 24, 80, 5}, u"1.3 PIB/JMBG isplatioca"_s);
    t.addLabel({80, 24, 190, 5}, firm.pib);
    t.addLabel({0, 29, 80, 5}, u"1.4 Broj:"_s);
    t.addLabel({80, 29, 60, 5}, LBroj).named(u"LBroj"_s);
    t.addLabel({140, 29, 45, 5}, u"1.5 Datum izdavanja: "_s);
    t.addLabel({185, 29, 60, 5}, LDatumIzdavanja).named(u"LDatumIzdavanja"_s);
    t.addLabel({0, 35, 120, 5}, u"2. Podaci o primaocu prihoda"_s).bold();
    t.addLabel({0, 40, 80, 5}, u"2.1 Ime i prezime primaoca"_s);
    t.addLabel({80, 40, 190, 5}, person).named(u"ImeIPrezDispl"_s);
    t.addLabel({0, 45, 80, 5}, u"2.2 Adresa"_s);
    t.addLabel({80, 45, 190, 5}, address);
    t.addLabel({0, 50, 80, 5}, u"2.3 Podatak o identifikaciji primaoca"_s);
    t.addLabel({80, 50, 190, 5}, identification).named(u"jmbg"_s);
    t.addLabel({0, 57, width, 5},
               u"3.  Podaci o oporezivim prihodima iz kojih je isplatilac obustavio i platio poreze i dorinose po "
               "odbitku"_s)
        .bold();

    const QStringList captions = {
        u"3.1 Šifra vrste prihoda isplacena fizickom licu"_s,
        u"3.2 Bruto prihod "_s,
        u"3.3 Normirani troškovi, poreske olakšice i druga umanjenja"_s,
        u"3.4 Poreska osnovica"_s,
        u"3.5 Porez"_s,
        u"3.6 Doprinosi za obavezno socijalno osiguranje na teret primaoca prihoda"_s,
        u"3.7 Doprinosi za obavezno socijalno osiguranje na teret isplatioca prihoda "_s,
    };
    // The width is shared out equally among the captions. `fields` below has to keep the same
    // count and order, because the detail band uses this column width with its own index.
    const double colWidth = width / captions.size();
    def.columnHeader.height = 14;
    for (int i = 0; i < captions.size(); ++i)
        def.columnHeader.addLabel({i * colWidth, 0, colWidth, 13}, captions[i])
            .boxed()
            .wrapped()
            .align(kCentre)
            .withFont(LayoutFont(7));

    // The section's value is both the key that separates the groups and the text printed as their
    // heading.
    report::Group& section = def.addGroup(u"Sekcija"_s, report::fieldValue(u"Sekcija"_s));
    section.header.height = 6;
    section.header.addField({0, 0.5, width, 5}, u"Sekcija"_s).bold().named(u"Sekcija"_s);

    const QStringList fields = {u"strSifraVrstaPrimanja"_s, u"Bruto"_s,   u"PorOlaksice"_s, u"OsnPorez"_s,
                                u"Porez"_s,                 u"dblDoprZap"_s, u"dblDoprPosl"_s};
    def.detail.height = 5;
    // The first field is a code and not an amount, so it is printed as it stands. It stays out of
    // the loop below, where conversion to a number would drop any leading zeros.
    def.detail.addField({0, 0, colWidth, 5}, fields[0]).align(kCentre).boxed().named(fields[0]);
    // Whole dinars through the system's rounding (halves to even).
    for (int i = 1; i < fields.size(); ++i) {
        const QString field = fields[i];
        def.detail
            .addExpression({i * colWidth, 0, colWidth, 5},
                           [field](const report::ReportContext& c) -> QVariant {
                               // An amount that is null stays blank in its frame, so it can be
                               // told from one that is really zero.
                               const QVariant v = c.value(field);
                               return v.isNull() ? QVariant() : QVariant(core::RoundToWhole(v.toDouble()));
                           },
                           u"0"_s)
            .align(kRight)
            .boxed()
            .named(field);
    }

    // The signature takes its text from the object, whereas the note has a caption alone and is
    // left to be filled in by hand.
    def.summary.height = 22;
    def.summary.addLabel({0, 4, 60, 5}, u"4.1 Potpis odgovornog lica"_s);
    def.summary.addLabel({60, 4, 120, 5}, lPotpis).named(u"lPotpis"_s);
    def.summary.addLabel({0, 12, 60, 5}, u"5.1 Napomena"_s);
    return def;
}

// A whole certificate sits in the detail band, so one run prints a certificate per row, on its own
// page. The firm, year and issue date come from the object and are the same on all of them; with
// no rows, nothing is to be printed.
report::ReportDefinition TIzvZaradeF::PPPFizLica(report::ReportDataSource& rows) const
{
    report::ReportDefinition def;
    def.title = u"Potvrda o placenom porezu po odbitku"_s;
    def.source = &rows;
    def.printIfEmpty = false;
    const double width = def.page.contentRect().width();
    report::Band& d = def.detail;
    d.height = 120;
    d.startNewPage = true;
    d.addLabel({0, 0, 150, 5}, firm.name).bold();
    d.addLabel({0, 12, width, 7}, u"POTVRDA O PLAĆENOM POREZU PO ODBITKU"_s).align(kCentre).withFont(LayoutFont(12, true));
    d.addLabel({0, 19, width, 6}, u"za "_s + QString::number(lGodina) + u". godinu"_s)
        .align(kCentre)
        .named(u"Godina"_s);
    d.addLabel({0, 30, 50, 5}, u"Ime i prezime:"_s);
    d.addField({50, 30, 140, 5}, u"Ime"_s).bold().named(u"Ime"_s);
    d.addLabel({0, 35, 50, 5}, u"JMBG:"_s);
    d.addField({50, 35, 140, 5}, u"JMBG"_s).named(u"JMBG"_s);
    d.addLabel({0, 40, 50, 5}, u"Adresa:"_s);
    d.addField({50, 40, 140, 5}, u"Adresa"_s);
    const std::pair<QString, QString> amounts[] = {
        {u"Bruto prihod"_s, u"Bruto"_s},       {u"Priznati troškovi"_s, u"PriznatiTroskovi"_s},
        {u"Oporezivi prihod"_s, u"OporPrihod"_s}, {u"Porez na dohodak građana"_s, u"PD"_s},
        {u"Doprinos za PIO"_s, u"PIO"_s},       {u"Doprinos za zdravstvo"_s, u"Zdr"_s},
        {u"Doprinos za nezaposlenost"_s, u"Nezap"_s},
    };
    // Seven equal columns; the count comes from the array, so adding a pair narrows them all.
    // Caption and field stand in the same pair and can't drift apart.
    const double w = width / std::size(amounts);
    for (size_t i = 0; i < std::size(amounts); ++i) {
        d.addLabel({static_cast<double>(i) * w, 50, w, 10}, amounts[i].first)
            .boxed()
            .wrapped()
            .align(kCentre)
            .withFont(LayoutFont(7));
        d.addField({static_cast<double>(i) * w, 60, w, 6}, amounts[i].second, kMoney)
            .boxed()
            .align(kRight)
            .named(amounts[i].second);
    }
    // The place is fixed text; just the date comes from the object, as a ready-made string.
    d.addLabel({0, 80, 120, 5}, u"U Beogradu, dana "_s + LDatumIzdavanja).named(u"Mesto"_s);
    d.addLabel({130, 95, 60, 5}, u"M.P.            Potpis"_s);
    return def;
}

// Remembers the document, then either passes it to the redirect or shows it in the preview window.
// A redirect gets it by a direct call, without going through the prompter.
void PreviewLayout(const report::PageDocument& document)
{
    // Stored before the redirect or the window is run, so LastLayoutPreview already returns this
    // document to code called from either of them.
    lastPreview() = document;
    if (previewTarget()) {
        previewTarget()(document);
        return;
    }
    // The function holds the caller's document by reference, so it has to run before this call
    // returns. Its result of 1 isn't used here.
    ui::prompter().modalForm(u"TIzvZaradeF"_s, [&document] {
        report::previewDocument(document);
        return 1;
    });
}

// Installs the new handler and keeps the one it replaces in a single step, so redirects can be
// nested. An empty function is accepted too and brings back the preview window for the lifetime of
// the object.
PreviewRedirect::PreviewRedirect(std::function<void(const report::PageDocument&)> preview)
    : previous_(std::exchange(previewTarget(), std::move(preview)))
{
}

// Redirects must end in the reverse order of their creation. If A is created before B but
// destroyed first, A restores the handler from before A while B is still alive, and B then
// reinstates A's handler after A is gone.
PreviewRedirect::~PreviewRedirect()
{
    previewTarget() = std::move(previous_);
}

// Returns a reference to the shared document, whose contents change with the next PreviewLayout. A
// caller that needs to compare two previews has to copy the first.
const report::PageDocument& LastLayoutPreview()
{
    return lastPreview();
}

// Prints without a dialog. An installed handler takes the document instead, and then no QPrinter
// is created; otherwise it goes to the system's default printer. LastLayoutPreview is not affected
// in either case.
void PrintLayoutDirect(const report::PageDocument& document)
{
    if (directPrinter()) {
        directPrinter()(document);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    report::printDocument(document, printer);
}

// Replaces the handler for good: unlike PreviewRedirect it doesn't keep the former one. Passing an
// empty function returns PrintLayoutDirect to the real printer.
void SetDirectPrinter(std::function<void(const report::PageDocument&)> printer)
{
    directPrinter() = std::move(printer);
}

} // namespace payroll
