// The recapitulations of contract fees on the contract layout form: the
// collective lists of a calculation and the settlement per person.

#include "collective/reports/IzvAutoriF.h"

#include "platform/core/Money.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/report/ValueFormat.h"

using namespace Qt::StringLiterals;
using report::Band;
using report::ReportContext;
using report::ReportDefinition;

namespace collective {

namespace {

// Mask for amounts in data fields: grouped thousands and two decimals. The totals do not use it;
// they are finished text taken from ColumnTotal.
const QString kAmount = u"#,##0.00"_s;

/// One amount column of a collective list: its caption, field and whether
/// the entry shows it.
struct AmountColumn {
    QString caption;
    QString field;
    // A hidden column takes no width, so the remaining ones grow wider. An entry that omits this
    // value is shown.
    bool shown = true;
};

/// A collective list: per row the running number, the person, the contract
/// number and the amount columns, the three deduction lines under the net
/// column; the summary with the sums of the same columns.
report::PageDocument collectiveList(const LayoutFrame& frame, report::ReportDataSource& rows, const RecapSetup& setup,
                                    const QString& personCaption, const std::vector<AmountColumn>& columns,
                                    const QString& netField)
{
    // Depends on the report name alone. When false, the running numbers and the totals stay blank,
    // but their items are still placed, so layout and item names do not change.
    const bool summed = SumsRows(setup.reportName);
    ReportDefinition def;
    def.title = setup.title;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    // The definition holds a pointer to the caller's source, which must stay alive until run() at
    // the end. The totals below are read from the same source while the bands are being built,
    // before the engine lays out the first row.
    def.source = &rows;
    const double w = kLandscapeWidth;

    Band& t = def.titleBand;
    double y = AddLetterhead(t, frame, setup.title, w);
    t.addLabel({0, y, 90, 5}, u"Datum isplate: "_s + report::formatValue(setup.paymentDate, u"dd.mm.yyyy"_s))
        .named(u"datumIsplate"_s);
    // Without a calculation number the caption is left out too, so the item brojObracuna does not
    // exist on every form.
    if (!setup.calculationNumber.isEmpty())
        t.addLabel({100, y, 90, 5}, u"Broj obračuna: "_s + setup.calculationNumber).named(u"brojObracuna"_s);
    t.height = y + 6;

    // The shown columns share the width right of the person and contract.
    std::vector<AmountColumn> shown;
    // Hidden columns are dropped before anything is positioned, because both the column width and
    // the index behind x come from the filtered list. Positions taken from the full list would
    // leave gaps.
    for (const AmountColumn& c : columns)
        if (c.shown)
            shown.push_back(c);
    const double left = 100;
    // Needs at least one shown column. Both callers provide that: RekapitulacijaZaposleni shows
    // seven, or five without the health columns, and RekapitulacijaDelo shows eight. With five,
    // each column gets a fifth of the space to the right of 100.
    const double width = (w - left) / static_cast<double>(shown.size());
    // Left edge of the net column, found in the loop below and then used to place the deduction
    // lines under it. It stays at 100 if no shown column has the net field, so netField has to
    // name a column that is not hidden.
    double netLeft = left;
    Band& h = def.columnHeader;
    h.height = 10;
    h.addLabel({0, 0, 12, 10}, u"Red.broj:"_s).wrapped().withFont({u"Arial"_s, 7});
    h.addLabel({12, 0, 63, 10}, personCaption).wrapped().withFont({u"Arial"_s, 7});
    h.addLabel({75, 0, 25, 10}, u"Broj   ugovora:"_s).wrapped().withFont({u"Arial"_s, 7});
    Band& d = def.detail;
    // A row has its main line at 0 and three deduction lines at 5, 10 and 15, which end at 20. A
    // fourth deduction line would need more height here and would run into the closing block of
    // the summary.
    d.height = 21;
    d.addExpression({0, 0, 12, 5},
                    [summed](const ReportContext& c) -> QVariant { return summed ? QVariant(c.recordNumber()) : QVariant(); })
        .named(u"rb"_s);
    d.addField({12, 0, 63, 5}, u"zaposleni"_s).named(u"zaposleni"_s);
    d.addField({75, 0, 25, 5}, u"Brojugovora"_s).named(u"Brojugovora"_s);
    Band& s = def.summary;
    s.height = 44;
    s.addLine({0, 0.5, w, 0.5});
    s.addLabel({12, 1, 60, 5}, u"Ukupno:"_s).bold();
    for (size_t i = 0; i < shown.size(); ++i) {
        // Equal steps from the left edge: the fifth column starts at 100 plus four widths. Header,
        // detail and summary share this x and width, which keeps caption, amount and total under
        // one another.
        const double x = left + width * static_cast<double>(i);
        const AmountColumn& c = shown[i];
        h.addLabel({x, 0, width, 10}, c.caption).wrapped().align(kAlignRight).withFont({u"Arial"_s, 7});
        d.addField({x, 0, width, 5}, c.field, kAmount).align(kAlignRight).named(c.field);
        // The net column is recognised by its field name, since its index moves: in
        // RekapitulacijaZaposleni it is 5 with the health columns and 4 without them.
        if (c.field == netField) {
            // The total placed here is put together from three columns instead of being read from
            // the net field. With a payable net of 900 and deductions of 60 and 40 it shows 1000,
            // and the summary lines below lead from that 1000 back to 900.
            netLeft = x;
            // Under the net column: the net with the deductions added back.
            s.addLabel({x, 1, width, 5},
                       summed ? (ColumnTotal(rows, u"sumNeto"_s) + ColumnTotal(rows, u"sumOdbitak"_s) + ColumnTotal(rows, u"sumOdbitak2"_s))
                                    .text()
                              : QString())
                .align(kAlignRight)
                .bold()
                .named(u"ukupno_"_s + c.field);
        } else {
            s.addLabel({x, 1, width, 5}, summed ? ColumnTotal(rows, c.field).text() : QString())
                .align(kAlignRight)
                .bold()
                .named(u"ukupno_"_s + c.field);
        }
    }
    // Printed in this order, so that the two deductions stand between the net above and the
    // payable net at the end. The field names also form the item names, with the prefix red_ in a
    // row and ukupno_red_ in the summary.
    const struct {
        const char16_t* caption;
        const char16_t* field;
    } deductions[] = {{u"Odbitak mere Vlade:", u"sumOdbitak"}, {u"Odbitak:", u"sumOdbitak2"}, {u"Neto za isplatu:", u"sumNeto"}};
    // Starts right under the main line of the row. The summary uses dy + 2 because its own first
    // line begins at 1, below the rule; its three lines therefore stand at 7, 12 and 17 and end at
    // 22, above the closing block at 26.
    double dy = 5;
    for (const auto& r : deductions) {
        const QString field = QString::fromUtf16(r.field);
        // The caption ends where the net column begins and lies across the space of the columns to
        // its left, which is free below the main line.
        d.addLabel({netLeft - 40, dy, 40, 5}, QString::fromUtf16(r.caption)).align(kAlignRight).withFont({u"Arial"_s, 7});
        d.addField({netLeft, dy, width, 5}, field, kAmount).align(kAlignRight).named(u"red_"_s + field);
        s.addLabel({netLeft - 40, dy + 2, 40, 5}, QString::fromUtf16(r.caption)).align(kAlignRight).withFont({u"Arial"_s, 7});
        s.addLabel({netLeft, dy + 2, width, 5}, summed ? ColumnTotal(rows, field).text() : QString())
            .align(kAlignRight)
            .named(u"ukupno_red_"_s + field);
        dy += 5;
    }
    AddClosingBlock(s, 26, w);
    AddPageFooter(def, frame, w);
    return report::ReportLayoutEngine().run(def);
}

/// One settlement line: number, description and the field of its amount.
struct SettlementLine {
    // Text, not a counter: lines print in list order whatever their numbers are. It also ends the
    // item names opis_ and iznos_.
    QString number;
    QString text;
    QString field;
};

/// A settlement page per row, printed twice (upper and lower half).
report::PageDocument settlement(const LayoutFrame& frame, report::ReportDataSource& rows, const QString& title,
                                const QString& personCaption, const std::vector<SettlementLine>& upper,
                                const std::vector<SettlementLine>& lower)
{
    ReportDefinition def;
    def.title = title;
    def.page = report::PageSetup::a4();
    def.source = &rows;
    const double w = kPortraitWidth;
    Band& d = def.detail;
    // Puts each person on a new page. Without it a person's settlement would simply follow the
    // previous one.
    d.startNewPage = true;
    double y = 0;
    // Pointers avoid copying the two lists. Both passes add to the same detail band, so both
    // halves show the same row. They also use the same item names, so a name such as zaposleni
    // does not single out one half.
    for (const std::vector<SettlementLine>* copy : {&upper, &lower}) {
        d.addLabel({0, y, w, 6}, title).bold().align(kAlignCenter).named(u"title"_s);
        d.addLabel({0, y + 8, 45, 5}, personCaption);
        d.addField({45, y + 8, 100, 5}, u"zaposleni"_s).bold().named(u"zaposleni"_s);
        d.addLabel({0, y + 13, 45, 5}, u"Broj obračuna:"_s);
        d.addField({45, y + 13, 40, 5}, u"BrObracuna"_s).named(u"BrObracuna"_s);
        d.addLabel({90, y + 13, 40, 5}, u"Broj dokumenta:"_s);
        d.addField({130, y + 13, 40, 5}, u"BrDokumenta"_s).named(u"BrDokumenta"_s);
        d.addLabel({0, y + 20, 20, 5}, u"Redni broj:"_s).boxed();
        d.addLabel({20, y + 20, 120, 5}, u"Opis:"_s).boxed();
        d.addLabel({140, y + 20, 50, 5}, u"Iznos:"_s).boxed().align(kAlignRight);
        // Lines begin right under the boxed heads. With n lines the signature caption ends at 25 +
        // 5n + 9 within its half, so 20 lines still fit into 135. The longest list passed here has
        // 13 lines and ends at 99.
        double ly = y + 25;
        for (const SettlementLine& l : *copy) {
            d.addLabel({0, ly, 20, 5}, l.number);
            d.addLabel({20, ly, 120, 5}, l.text).named(u"opis_"_s + l.number);
            d.addField({140, ly, 50, 5}, l.field, kAmount).align(kAlignRight).named(u"iznos_"_s + l.number);
            ly += 5;
        }
        d.addLabel({120, ly + 4, 70, 5}, u"Obračun sastavio:"_s);
        y += 135;
    }
    // After two halves of 135 this is 270.
    d.height = y;
    AddPageFooter(def, frame, w);
    return report::ReportLayoutEngine().run(def);
}

/// A column of a plain list: caption, field, width and whether it is an
/// amount (right-aligned, summed in cents into the summary).
struct ListColumn {
    QString caption;
    QString field;
    double width;
    // The first column with this flag also brings the caption of the totals line.
    bool amount = false;
    // Not used for amount columns, which take kAmount.
    QString format = {}; ///< of a text column (dates)
};

/// A landscape list under the letterhead: the running number, one line per
/// row and "Ukupno:" with the totals of the amount columns.
report::PageDocument plainList(const LayoutFrame& frame, report::ReportDataSource& rows, const QString& title,
                               const std::vector<ListColumn>& columns)
{
    ReportDefinition def;
    def.title = title;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.source = &rows;
    const double w = kLandscapeWidth;
    Band& t = def.titleBand;
    t.height = AddLetterhead(t, frame, title, w) + 1;
    Band& h = def.columnHeader;
    h.height = 10;
    Band& d = def.detail;
    d.height = 5;
    Band& s = def.summary;
    s.height = 8;
    s.addLine({0, 0.5, w, 0.5});
    h.addLabel({0, 0, 12, 10}, u"Red.broj:"_s).wrapped().withFont({u"Arial"_s, 7});
    d.addExpression({0, 0, 12, 5}, [](const ReportContext& c) -> QVariant { return c.recordNumber(); }).named(u"rb"_s);
    // The running number takes the first 12. Widths are used as given and are not scaled to the
    // page, so the caller has to make them fit: with the number column RekapAutoriSum comes to 277
    // and UgPoj to 217.
    double x = 12;
    bool captioned = false;
    for (const ListColumn& c : columns) {
        h.addLabel({x, 0, c.width, 10}, c.caption)
            .wrapped()
            .align(c.amount ? kAlignRight : kAlignLeft)
            .withFont({u"Arial"_s, 7});
        if (c.amount) {
            d.addField({x, 0, c.width, 5}, c.field, kAmount).align(kAlignRight).named(c.field);
            s.addLabel({x, 1.5, c.width, 5}, ColumnTotal(rows, c.field).text())
                .align(kAlignRight)
                .bold()
                .named(u"ukupno_"_s + c.field);
            // The caption is added once, and not at all for a list without amounts. It covers 12
            // to 52, so the first amount column must not start before 52; in the two lists below
            // it starts at 135 and at 182.
            if (!captioned) {
                s.addLabel({12, 1.5, 40, 5}, u"Ukupno:"_s).bold();
                captioned = true;
            }
        } else {
            d.addField({x, 0, c.width, 5}, c.field, c.format).named(c.field);
        }
        x += c.width;
    }
    AddPageFooter(def, frame, w);
    return report::ReportLayoutEngine().run(def);
}

} // namespace

// The flag healthColumns shows or hides the recipient's and the payer's health columns together.
// The last argument must repeat the field of a shown column letter for letter, because
// collectiveList hangs the deductions under that column.
report::PageDocument TIzvAutoriF::RekapitulacijaZaposleni(report::ReportDataSource& rows, const RecapSetup& s) const
{
    return collectiveList(frame_, rows, s, u"Prezime i ime autora:"_s,
                          {{u"Obračunati bruto:"_s, u"brutosum"_s},
                           {u"Oporezivi prihod:"_s, u"sumOP"_s},
                           {u"Porez na dohodak gradjana:"_s, u"sumPD"_s},
                           {u"Doprinos na PIO:"_s, u"sumPIO"_s},
                           {u"Doprinos na zdr. (primaoc)"_s, u"sumZdrPrimaoc"_s, s.healthColumns},
                           {u"Neto za isplatu:"_s, u"sumNetoBezOdbitka"_s},
                           {u"Doprinos na zdr. (isplatilac)"_s, u"sumPFZ"_s, s.healthColumns}},
                          u"sumNetoBezOdbitka"_s);
}

// Shows its eight columns whatever healthColumns says. One caption is written in a seven-bit code
// and has to pass through fromSevenBit before printing; the other captions are plain Unicode
// literals.
report::PageDocument TIzvAutoriF::RekapitulacijaDelo(report::ReportDataSource& rows, const RecapSetup& s) const
{
    return collectiveList(frame_, rows, s, u"Prezime i ime autora"_s,
                          {{u"Obračunati bruto:"_s, u"sumBrutoDelo"_s},
                           {u"Porez na pr. usluga:"_s, u"sumPorezUsluge"_s},
                           {u"Oporezivi prihod:"_s, u"sumOP"_s},
                           {report::fromSevenBit(u"Porez na dohodak gra|ana:"_s, report::SevenBitCode::Latin), u"sumPD"_s},
                           {u"Doprinos na PIO:"_s, u"sumPIO"_s},
                           {u"Doprinos za zdr (primaoc):"_s, u"sumZdrPrimaoc"_s},
                           {u"Neto:"_s, u"sumNetoBezOdbitka"_s},
                           {u"Doprinos za zdr (isplatilac):"_s, u"sumPFZ"_s}},
                          u"sumNetoBezOdbitka"_s);
}

report::PageDocument TIzvAutoriF::autoriPojedinacno(report::ReportDataSource& rows, const RecapSetup& s) const
{
    const QString gross = s.grossCaption.isEmpty() ? u"Bruto autorski honorar"_s : s.grossCaption;
    // One setup text serves both health lines: if healthCaption is given, it replaces the payer's
    // and the recipient's caption alike. Only the defaults tell the two apart.
    const QString health = s.healthCaption.isEmpty() ? u"Doprinos na zdr. (isplatilac)"_s : s.healthCaption;
    const QString recipientHealth = s.healthCaption.isEmpty() ? u"Doprinos na zdr. (primaoc)"_s : s.healthCaption;
    // Without the payer's line the recipient's health line shows the
    // payroll-tax column's amount.
    const QString recipientField = s.payrollTaxColumns ? u"sumZdrPrimaoc"_s : u"sumPFZ"_s;
    const auto lines = [&](const QString& net) {
        std::vector<SettlementLine> l = {
            {u"1"_s, gross, u"brutosum"_s},
            {u"2"_s, u"Normirani troškovi"_s, u"sumINT"_s},
            {u"3"_s, u"Oporezivi prihod"_s, u"sumOP"_s},
            {u"4"_s, u"Porez na dohodak gradjana"_s, u"sumPD"_s},
            {u"5"_s, u"Doprinos za PIO"_s, u"sumPIO"_s},
            {u"5"_s, recipientHealth, recipientField},
            {u"6"_s, net, u"sumNetoBezOdbitka"_s},
            {u"7"_s, u"Odbitak (Mere Vlade)"_s, u"sumOdbitak"_s},
            {u"8"_s, u"Odbitak (Ostali odbici)"_s, u"sumOdbitak2"_s},
            {u"9"_s, u"Neto za isplatu"_s, u"sumNeto"_s},
        };
        // Added at the end, so the numbers of the other lines do not depend on the flag.
        if (s.payrollTaxColumns)
            l.push_back({u"10"_s, health, u"sumPFZ"_s});
        return l;
    };
    const QString title = s.title.isEmpty() ? u"Izveštaj o obračunatom i uplaćenom autorskom honoraru"_s : s.title;
    return settlement(frame_, rows, title, u"Za autora:"_s, lines(u"Neto"_s), lines(u"Neto za isplatu"_s));
}

report::PageDocument TIzvAutoriF::deloPojedinacno(report::ReportDataSource& rows, const RecapSetup& s) const
{
    const std::vector<SettlementLine> lines = {
        {u"1"_s, u"Bruto ugovor o delu"_s, u"sumBrutoDelo"_s},
        {u"2"_s, u"Porez na promet usluga"_s, u"sumPU"_s},
        {u"3"_s, u"Prihod - ugovorena naknada"_s, u"brutosum"_s},
        {u"4"_s, u"Normirani troškovi"_s, u"sumINT"_s},
        {u"5"_s, u"Oporezivi prihod"_s, u"sumOP"_s},
        {u"6"_s, u"Porez na dohodak gradjana"_s, u"sumPD"_s},
        {u"7"_s, u"Doprinos za PIO"_s, u"sumPIO"_s},
        {u"8"_s, u"Doprinos za zdr. (primaoc)"_s, u"sumZdrPrimaoc"_s},
        {u"9"_s, u"Neto"_s, u"sumNetoBezOdbitka"_s},
        {u"10"_s, u"Odbitak (Mere Vlade)"_s, u"sumOdbitak"_s},
        {u"11"_s, u"Odbitak (Ostali odbici)"_s, u"sumOdbitak2"_s},
        {u"12"_s, u"Neto za isplatu"_s, u"sumNeto"_s},
        {u"13"_s, u"Doprinos za zdr. (isplatilac)"_s, u"sumPFZ"_s},
    };
    const QString title = s.title.isEmpty() ? u"Izveštaj o obračunatom i uplaćenom honoraru (ugovor o delu)"_s : s.title;
    return settlement(frame_, rows, title, u"Za angažovano lice:"_s, lines, lines);
}

// Nothing is grouped here: plainList prints one line per source row, so the source must already
// hold one summed row per person.
report::PageDocument TIzvAutoriF::RekapAutoriSum(report::ReportDataSource& persons, const QString& title) const
{
    return plainList(frame_, persons, title,
                     {{u"Prezime (ime oca) ime"_s, u"zaposleni"_s, 50},
                      {u"JMBG"_s, u"JMBG"_s, 25},
                      {u"Adresa"_s, u"komAdresa"_s, 48},
                      {u"Bruto"_s, u"brutosum"_s, 20, true},
                      {u"Normirani troškovi"_s, u"sumINT"_s, 20, true},
                      {u"Oporezivi prihod"_s, u"sumOP"_s, 20, true},
                      {u"Porez na dohodak"_s, u"sumPD"_s, 20, true},
                      {u"Doprinos za PIO"_s, u"sumPIO"_s, 20, true},
                      {u"Doprinos na zdr. (isplatilac)"_s, u"sumPFZ"_s, 22, true},
                      {u"Neto"_s, u"sumNeto"_s, 20, true}});
}

// One line per payment. The date is the one column that passes a format, and iznos, the one
// amount, supplies the total.
report::PageDocument TIzvAutoriF::UgPoj(report::ReportDataSource& payments, const QString& title) const
{
    return plainList(frame_, payments, title,
                     {{u"Datum"_s, u"datumisplate"_s, 25, false, u"dd.mm.yyyy"_s},
                      {u"Broj obracuna"_s, u"brojobracuna"_s, 25},
                      {u"Zaposleni"_s, u"sifrazaposlenog"_s, 30},
                      {u"Broj ugovora"_s, u"brojugovora"_s, 40},
                      {u"Vrsta ugovora"_s, u"sifravrstaugovora"_s, 50},
                      {u"Iznos"_s, u"iznos"_s, 35, true}});
}

} // namespace collective
