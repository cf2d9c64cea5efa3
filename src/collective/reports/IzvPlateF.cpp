/*
 * Lays out three payroll prints as page documents: a landscape recapitulation with one row per
 * person, a portrait settlement with one page per person, and the PP OPJ tax return. Each method
 * builds a local ReportDefinition, fills its bands with labels and fields at fixed positions and
 * hands it to the layout engine, so nothing but the payer's data in `frame_` is kept between
 * calls. The first two bind fields by name to the caller's rows, while the return takes ready
 * amounts and prints them as plain labels. Positions are added up by hand, so band heights must
 * follow them.
 */
#include "collective/reports/IzvPlateF.h"

#include "platform/core/Money.h"
#include "platform/core/Rounding.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/report/ValueFormat.h"

using namespace Qt::StringLiterals;
using report::Band;
using report::ReportContext;
using report::ReportDefinition;

namespace collective {

namespace {

const QString kMoneyMask = u"#,##0.00"_s;

} // namespace

// Ten columns form the upper row of a record and three employer contributions the lower one. The
// totals are computed here, before the engine runs, and go into the summary as finished text.
// Caption, field and total of a column share one `x`; a new column therefore needs its table
// entry, the loop limit and the divisor of `width` changed together.
report::PageDocument TIzvPlateF::RekapZbirno(report::ReportDataSource& rows, const RecapSetup& setup) const
{
    ReportDefinition def;
    def.title = setup.title;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.source = &rows;
    const double w = kLandscapeWidth;
    Band& t = def.titleBand;
    // The letterhead reports the height it used, 27, so the payment date goes to 27 and the band
    // becomes 33 high.
    const double y = AddLetterhead(t, frame_, setup.title, w);
    t.addLabel({0, y, 90, 5}, u"Datum isplate: "_s + report::formatValue(setup.paymentDate, u"dd.mm.yyyy"_s))
        .named(u"datumIsplate"_s);
    // The calculation number shares its line with the payment date, so leaving it out does not
    // change the band height.
    if (!setup.calculationNumber.isEmpty())
        t.addLabel({100, y, 90, 5}, u"Broj obračuna: "_s + setup.calculationNumber).named(u"brojObracuna"_s);
    t.height = y + 6;

    const struct {
        const char16_t* caption;
        const char16_t* field;
    } first[] = {{u"Bruto:", u"Bruto"},
                 {u"Oporezivi prihod:", u"OP"},
                 {u"Porez:", u"Porez"},
                 {u"Doprinos PIO (zaposl.):", u"PIOZap"},
                 {u"Doprinos zdr (zaposl.):", u"ZdrZap"},
                 {u"Doprinos nezap. (zaposl.):", u"NezapZap"},
                 {u"Neto:", u"Neto"},
                 {u"Odbitak (Mere Vlade):", u"Odbitak"},
                 {u"Odbitak (Ostali odbici):", u"Odbitak2"},
                 {u"Za isplatu:", u"NetoSaOdbitkom"}},
      second[] = {{u"Doprinos PIO (posl.):", u"PIOPosl"},
                  {u"Doprinos zdr (posl.):", u"ZdrPosl"},
                  {u"Doprinos nezap. (posl.):", u"NezapPosl"}};
    // The first 87 units are the three fixed columns (10 + 55 + 22). The rest is split evenly:
    // (277 - 87) / 10 = 19 for each amount column.
    const double left = 87, width = (w - left) / 10;
    Band& h = def.columnHeader;
    h.height = 16;
    h.addLabel({0, 0, 10, 8}, u"Red. broj:"_s).wrapped().withFont({u"Arial"_s, 7});
    h.addLabel({10, 0, 55, 8}, u"Prezime i ime autora"_s).withFont({u"Arial"_s, 7});
    h.addLabel({65, 0, 22, 8}, u"Broj   ugovora:"_s).wrapped().withFont({u"Arial"_s, 7});
    Band& d = def.detail;
    d.height = 10;
    // The choice hangs on `reportName`, not on the printed title. The one flag governs both the
    // row numbers and the totals, so they appear or vanish together.
    const bool summed = SumsRows(setup.reportName);
    // The flag is captured by value, and a null variant stands in for the number when the rows are
    // not to be counted.
    d.addExpression({0, 0, 10, 5},
                    [summed](const ReportContext& c) -> QVariant { return summed ? QVariant(c.recordNumber()) : QVariant(); })
        .named(u"rb"_s);
    d.addField({10, 0, 55, 5}, u"zaposleni"_s).named(u"zaposleni"_s);
    d.addField({65, 0, 22, 5}, u"Brojugovora"_s).named(u"Brojugovora"_s);
    Band& s = def.summary;
    s.height = 36;
    s.addLine({0, 0.5, w, 0.5});
    s.addLabel({10, 1, 50, 5}, u"Ukupno:"_s).bold();
    s.addLabel({10, 7, 60, 5}, u"Doprinosi poslodavac:"_s).bold();
    for (int i = 0; i < 10; ++i) {
        const double x = left + width * i;
        const QString field = QString::fromUtf16(first[i].field);
        h.addLabel({x, 0, width, 8}, QString::fromUtf16(first[i].caption)).wrapped().align(kAlignRight).withFont({u"Arial"_s, 6});
        d.addField({x, 0, width, 5}, field, kMoneyMask).align(kAlignRight).named(field).withFont({u"Arial"_s, 7});
        // Each total is a separate walk over `rows`, thirteen in all when `summed` is set, and
        // each moves the cursor of the caller's source. Without the flag the source is not read
        // here and the label stays empty, but keeps its name.
        s.addLabel({x, 1, width, 5}, summed ? ColumnTotal(rows, field).text() : QString())
            .align(kAlignRight)
            .withFont({u"Arial"_s, 7, true})
            .named(u"ukupno_"_s + field);
    }
    for (int i = 0; i < 3; ++i) {
        // The offset of 3 puts the employer's share under the employee's share of the same
        // contribution: PIO at 87 + 19 * 3 = 144, health at 163, unemployment at 182. Reordering
        // the first table would break this pairing.
        const double x = left + width * (i + 3);
        const QString field = QString::fromUtf16(second[i].field);
        h.addLabel({x, 8, width, 8}, QString::fromUtf16(second[i].caption)).wrapped().align(kAlignRight).withFont({u"Arial"_s, 6});
        d.addField({x, 5, width, 5}, field, kMoneyMask).align(kAlignRight).named(field).withFont({u"Arial"_s, 7});
        s.addLabel({x, 7, width, 5}, summed ? ColumnTotal(rows, field).text() : QString())
            .align(kAlignRight)
            .withFont({u"Arial"_s, 7, true})
            .named(u"ukupno_"_s + field);
    }
    // The block starts below the two rows of totals, and its lowest label ends at 18 + 6 + 5 = 29,
    // inside the summary height of 36.
    AddClosingBlock(s, 18, w);
    AddPageFooter(def, frame_, w);
    return report::ReportLayoutEngine().run(def);
}

// The whole settlement lives in the detail band, drawn twice one under the other, so a record
// fills a page by itself and no header or summary band is needed.
report::PageDocument TIzvPlateF::RekapPoj(report::ReportDataSource& rows, const RecapSetup& setup) const
{
    // The number is both the printed ordinal and the suffix of the amount's name, as in
    // `iznos_10`. The order here is the order on paper, with what the employer pays after the
    // payout line.
    const struct {
        const char16_t* number;
        const char16_t* text;
        const char16_t* field;
    } lines[] = {{u"1", u"Bruto ugovor o delu", u"Bruto"},
                 {u"2", u"Oporezivi prihod", u"OP"},
                 {u"3", u"Porez", u"Porez"},
                 {u"4", u"Doprinos za PIO (zaposleni)", u"PIOZap"},
                 {u"5", u"Doprinos za zdravstveno (zaposleni)", u"ZdrZap"},
                 {u"6", u"Doprinos za nezaposlene (zaposleni)", u"NezapZap"},
                 {u"7", u"Neto", u"Neto"},
                 {u"8", u"Odbitak (Mere Vlade)", u"Odbitak"},
                 {u"9", u"Odbitak (Ostali odbici)", u"Odbitak2"},
                 {u"10", u"Za isplatu", u"NetoSaOdbitkom"},
                 {u"11", u"Doprinos za PIO (poslodavac)", u"PIOPosl"},
                 {u"12", u"Doprinos za zdravstveno (poslodavac)", u"ZdrPosl"},
                 {u"13", u"Doprinos za nezaposlene (poslodavac)", u"NezapPosl"}};
    // An empty title falls back to the contract wording; the result serves as document title and
    // as heading of both copies.
    const QString title = setup.title.isEmpty() ? u"Izveštaj o obračunatom i uplaćenom honoraru (ugovor o delu)"_s
                                                : setup.title;
    ReportDefinition def;
    def.title = title;
    def.page = report::PageSetup::a4();
    def.source = &rows;
    const double w = kPortraitWidth;
    Band& d = def.detail;
    // Starts a page per record, which keeps two persons from sharing a sheet.
    d.startNewPage = true;
    double y = 0;
    for (int copy = 0; copy < 2; ++copy) {
        d.addLabel({0, y, w, 6}, title).bold().align(kAlignCenter).named(u"title"_s);
        d.addLabel({0, y + 8, 45, 5}, u"Za angažovano lice:"_s);
        d.addField({45, y + 8, 100, 5}, u"zaposleni"_s).bold().named(u"zaposleni"_s);
        d.addLabel({0, y + 13, 45, 5}, u"Broj obračuna:"_s);
        d.addField({45, y + 13, 40, 5}, u"BrObracuna"_s);
        d.addLabel({90, y + 13, 40, 5}, u"Broj dokumenta:"_s);
        d.addField({130, y + 13, 40, 5}, u"BrDokumenta"_s);
        // Thirteen lines of 5 take 65, so in the first copy they run from 20 to 85 and the
        // signature label stands at 88, well before the second copy begins at 135.
        double ly = y + 20;
        for (const auto& l : lines) {
            d.addLabel({0, ly, 15, 5}, QString::fromUtf16(l.number));
            d.addLabel({15, ly, 125, 5}, QString::fromUtf16(l.text));
            d.addField({140, ly, 50, 5}, QString::fromUtf16(l.field), kMoneyMask)
                .align(kAlignRight)
                .named(u"iznos_"_s + QString::fromUtf16(l.number));
            ly += 5;
        }
        d.addLabel({120, ly + 3, 70, 5}, u"Obračun sastavio:"_s);
        y += 135;
    }
    // Two copies of 135 make 270; with the page footer of 6 that is 276 of the 297 mm of an A4
    // sheet, so there is little room for more lines.
    d.height = y;
    AddPageFooter(def, frame_, w);
    return report::ReportLayoutEngine().run(def);
}

// All texts are fixed labels in one detail band. The form has no page footer, and its payer lines
// come from `frame_`.
report::PageDocument TIzvPlateF::OPJstr1(const QString& month, qint64 persons, const QVariant& taxable,
                                         const QVariant& tax) const
{
    // A null amount leaves the box blank, while a zero is still formatted as a number. Rounding
    // comes before formatting because the form takes whole numbers.
    const auto whole = [](const QVariant& v) {
        return v.isNull() ? QString() : report::formatValue(core::RoundToWhole(v.toDouble()), u"#0"_s);
    };
    // The engine prints the detail band per record, so a source with one dummy row yields the form
    // once. It is a local that `def.source` points to, and it must live until the engine has run.
    report::MemoryDataSource single({u"x"_s});
    single.addRow({1});
    ReportDefinition def;
    def.title = u"PP OPJ"_s;
    def.page = report::PageSetup::a4();
    def.source = &single;
    const double w = kPortraitWidth;
    Band& d = def.detail;
    d.addLabel({w - 30, 0, 30, 6}, u"PP OPJ"_s).bold().boxed().align(kAlignCenter);
    d.addLabel({0, 0, 120, 5}, u"Isplatilac: "_s + frame_.firmName);
    d.addLabel({0, 5, 120, 5}, u"Sedište isplatioca: "_s + frame_.addressLine());
    d.addLabel({0, 10, 120, 5}, u"PIB: "_s + frame_.pib);
    d.addLabel({0, 15, 120, 5}, u"Maticni broj: "_s + frame_.registryNumber);
    d.addLabel({0, 20, 120, 5}, u"Uplatni racun poreza na zarade:"_s);
    d.addLabel({0, 27, w, 6}, u"PORESKA PRIJAVA O OBRAČUNATOM I PLAĆENOM POREZU NA ZARADE"_s).bold().align(kAlignCenter);
    d.addLabel({0, 33, w, 5}, month + u" 201_"_s + u". godina"_s).align(kAlignCenter).named(u"mesec"_s);
    d.addLabel({0, 39, w, 5}, u"Isplata izvršena: ___________ 20__. godine"_s);
    d.addLabel({0, 44, w, 5}, u"Unose se celi brojevi, bez decimala"_s).withFont({u"Arial"_s, 7});
    // Five edges describe four columns: widths 14, 126, 25 and 25. Heading and rows both take
    // their widths from neighbouring edges, so moving one edge shifts both.
    const double cols[] = {0, 14, 140, 165, w};
    const QString heads[] = {u"Red. br."_s, u"OPIS"_s, u"Broj zaposl./ angaž. lica"_s, u"Iznos"_s};
    double y = 50;
    for (int i = 0; i < 4; ++i)
        d.addLabel({cols[i], y, cols[i + 1] - cols[i], 8}, heads[i]).boxed().wrapped().withFont({u"Arial"_s, 7});
    y += 8;
    const QString count = QString::number(persons);
    const struct {
        QString number, text, persons, amount;
    } rowsOfReturn[] = {
        {u"9."_s,
         u"Zarada - ugovorena naknada i druga primanja za privremene i povremene poslove - osnovica poreza (clan 13. "
         "stav 2. Zakona)"_s,
         count, whole(taxable)},
        {u"10."_s, u"Obracunati i placeni porez na zarade za privremene i povremene poslove (9 x ___%)"_s, count, whole(tax)},
        {u"15."_s, u"Ukupno plaćeni porez na zarade (8 + 10 + 14)"_s, count, whole(tax)},
    };
    for (const auto& r : rowsOfReturn) {
        d.addLabel({cols[0], y, cols[1] - cols[0], 10}, r.number).boxed();
        d.addLabel({cols[1], y, cols[2] - cols[1], 10}, r.text).boxed().wrapped().withFont({u"Arial"_s, 7});
        d.addLabel({cols[2], y, cols[3] - cols[2], 10}, r.persons).boxed().align(kAlignRight).named(u"lica_"_s + r.number);
        d.addLabel({cols[3], y, cols[4] - cols[3], 10}, r.amount).boxed().align(kAlignRight).named(u"iznos_"_s + r.number);
        y += 10;
    }
    y += 6;
    for (const QString& line : {u"U                          , dana                     . godine"_s,
                                u"Da su iskazani podaci u ovoj poreskoj privjavi tacni, tvrdi i overava:"_s,
                                u"Poresku prijavu u     Poreskoj upravi kontrolisali:"_s,
                                u"PORESKU PRIJAVU POPUNIO                    ODGOVORNO LICE ISPLATIOCA"_s, u"1."_s, u"2."_s}) {
        d.addLabel({0, y, w, 5}, line);
        y += 6;
    }
    // The height is taken from the running `y`: 50 + 8 for the heading, 30 for the rows, a gap of
    // 6 and six closing lines of 6 give 130.
    d.height = y;
    return report::ReportLayoutEngine().run(def);
}

} // namespace collective
