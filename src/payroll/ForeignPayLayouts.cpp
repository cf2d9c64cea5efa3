// The printouts of a foreign-currency pay calculation: the lists of its
// payment orders and posting lines, the foreign payment order (form 70), the
// recapitulation of its employees and the letter with each employee's money
// data.

#include "payroll/IzvZaradeF.h"

#include "payroll/ForeignPaymentOrderLayout.h"
#include "payroll/LayoutParts.h"
#include "platform/core/Money.h"
#include "platform/core/Rounding.h"
#include "platform/report/ReportDataSource.h"


using namespace Qt::StringLiterals;

namespace payroll {

namespace {

// Besides formatting, this string marks amount columns: addColumns compares a column's format with
// it to decide on right alignment, so an amount written with another format would stay unaligned
// there.
const QString kAmount = u"#,##0.00"_s;
const QString kDay = u"dd.mm.yyyy"_s;

/// A number as a field shows it: no trailing zeros, a decimal comma.
QString shownNumber(const QVariant& v)
{
    if (v.isNull())
        return {};
    // Fifteen significant digits hide binary noise: 2.50 gives "2,5" and 0.1 + 0.2 gives "0,3".
    // From 1e15 upwards the 'g' format would switch to an exponent.
    return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
}

/// The firm header block, "Funkcionalna klasifikacija:" and the title lines
/// of the foreign-pay lists; returns the height used.
double addForeignPayHeading(report::Band& band, const TIzvZaradeF& f, double width, const QStringList& lines)
{
    // Places its items from the top of the band and leaves the band's height to the caller, who
    // must set it from the returned value. The fixed block ends at 20 and each title line adds 6,
    // so no lines give 20 and two lines give 32.
    AddLayoutPrintStamp(band, width, f.printedAt);
    band.addLabel({0, 0, 150, 5}, f.firm.name).bold();
    band.addLabel({0, 5, 150, 4}, u"Adresa: "_s + f.firm.address + u' ' + f.firm.place).withFont(LayoutFont(7));
    band.addLabel({0, 9, 150, 4}, u"Telefoni: "_s + f.firm.phones).withFont(LayoutFont(7));
    band.addLabel({0, 14, 50, 5}, u"Funkcionalna klasifikacija:"_s);
    band.addLabel({50, 14, 60, 5}, f.functionalClass).bold().named(u"FK"_s);
    double y = 20;
    for (const QString& line : lines) {
        // The text doubles as the item's name, so two equal lines would share one name.
        band.addLabel({0, y, width, 6}, line).align(kLayoutCentre).withFont(LayoutFont(11, true)).named(line);
        y += 6;
    }
    return y;
}

/// "Obračun poreza i doprinosa za " + month + year.
QString periodText(const TIzvZaradeF& f)
{
    // The month counts from 0, as ForeignPayMonthName expects: 0 prints "januar", and a month
    // outside 0 to 11 leaves its place blank.
    return u"Obračun poreza i doprinosa za "_s + ForeignPayMonthName(f.calculationMonth) + u' '
        + QString::number(f.year) + u". godine"_s;
}

/// The signature block of the lists: who prepared, certified and approved.
void addSignatures(report::Band& band, const TIzvZaradeF& f, double top)
{
    // Three rows 7 apart, followed by the place and date line. Its rules lie at top + 28, so the
    // summary band has to be higher than that: the lists call this with top 4 in a band of 40 and
    // with top 10 in a band of 45.
    const std::pair<QString, QString> rows[] = {
        {u"Priprema"_s, f.preparedBy}, {u"Overava"_s, f.certifiedBy}, {u"Odobrava"_s, f.approvedBy}};
    double y = top;
    for (const auto& [role, name] : rows) {
        band.addLabel({0, y, 25, 5}, role);
        band.addLabel({25, y, 12, 5}, u"Ime"_s);
        band.addLabel({37, y, 70, 5}, name).bold().named(role);
        band.addLabel({110, y, 15, 5}, u"Potpis"_s);
        band.addLine({125, y + 5, 185, y + 5}, 0.1);
        y += 7;
    }
    band.addLabel({0, y + 2, 10, 5}, u"U"_s);
    band.addLine({10, y + 7, 60, y + 7}, 0.1);
    band.addLabel({70, y + 2, 15, 5}, u"Datum"_s);
    band.addLine({85, y + 7, 125, y + 7}, 0.1);
}

// One column of a list. The columns have no position of their own: addColumns puts them side by
// side in the order given, so inserting one shifts all those after it.
struct ListColumn {
    QString caption;
    QString field; ///< empty: the running line number
    double width;
    QString format;
};

/// Column captions in the title band and one detail line per row.
void addColumns(report::ReportDefinition& def, const std::vector<ListColumn>& cols, double top)
{
    // `x` runs over caption and detail cell together, which keeps each value under its heading.
    double x = 0;
    def.detail.height = 5;
    for (const ListColumn& c : cols) {
        def.titleBand.addLabel({x, top, c.width, 9}, c.caption).boxed().wrapped().align(kLayoutCentre).withFont(
            LayoutFont(7));
        // A column without a field takes its value from the record number at print time, so the
        // numbering follows the order of the rows in the source and needs no column there.
        report::ReportItem& item =
            c.field.isEmpty()
                ? def.detail.addExpression({x, 0, c.width, 5},
                                           [](const report::ReportContext& ctx) -> QVariant {
                                               return ctx.recordNumber();
                                           })
                      .named(u"BrLin"_s)
                : def.detail.addField({x, 0, c.width, 5}, c.field, c.format).named(c.field);
        item.withFont(LayoutFont(7));
        // An exact comparison with kAmount; dates, codes and the line number keep the default
        // alignment.
        if (c.format == kAmount)
            item.align(kLayoutRight);
        x += c.width;
    }
    // The captions are 9 high, and 1 more separates them from the first row. This replaces
    // whatever height the band had, so it must come after the heading is laid out.
    def.titleBand.height = top + 10;
}

/// A running sum exact in cents: each row's amount rounded to cents first.
report::Expression centsOf(const QString& field)
{
    // `field` is captured by value because the expression runs during printing, after this
    // function has returned. Two rows of 10.004 count as 10.00 each and add up to 20.00, as the
    // printed rows do; the raw sum of 20.008 would show 20.01. A null amount counts as 0.
    return [field](const report::ReportContext& c) -> QVariant {
        return core::Money::fromAmount(c.value(field).toDouble()).toDouble();
    };
}

} // namespace

// Month names counted from 0, so 11 is "decembar".
QString ForeignPayMonthName(int month)
{
    static const QStringList names{u"januar"_s, u"februar"_s, u"mart"_s,      u"april"_s,   u"maj"_s,
                                   u"jun"_s,    u"jul"_s,     u"avgust"_s,    u"septembar"_s, u"oktobar"_s,
                                   u"novembar"_s, u"decembar"_s};
    // 12 or a negative month gives an empty string instead of reading past the list, and the
    // titles built from it then show a gap.
    return month >= 0 && month < names.size() ? names[month] : QString();
}

// Gives exactly four lines whatever the number of members, matching the four strClan fields that
// the letter prints. Two members give "A (x)", "B (y)" and two empty lines; a fifth member is
// dropped.
QStringList FamilyMemberLines(const std::vector<std::pair<QString, QString>>& members)
{
    QStringList lines;
    for (size_t i = 0; i < 4; ++i)
        lines << (i < members.size() ? members[i].first + u" ("_s + members[i].second + u')' : QString());
    return lines;
}

namespace {

/// A list of a calculation's rows: the heading, the period line when asked
/// for, the title and one numbered line per row under the columns.
report::ReportDefinition foreignPayList(report::ReportDataSource& rows, const TIzvZaradeF& f, bool landscape,
                                        const std::vector<ListColumn>& cols)
{
    report::ReportDefinition def;
    def.title = f.title;
    // The orientation has to be set before contentRect is read below, or a landscape list would be
    // laid out to the upright width.
    if (landscape)
        def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    // Only the address of `rows` is stored, so the caller must keep the source alive until the
    // report has been printed.
    def.source = &rows;
    const double width = def.page.contentRect().width();
    // No title lines are passed, because the list places its own period line and title under the
    // block; `y` therefore starts at 20.
    double y = addForeignPayHeading(def.titleBand, f, width, {});
    if (f.showPeriodLine) {
        def.titleBand.addLabel({0, y, width, 6}, periodText(f)).align(kLayoutCentre).named(u"Period"_s);
        y += 6;
    }
    def.titleBand.addLabel({0, y, width, 7}, f.title).align(kLayoutCentre).withFont(LayoutFont(12, true)).named(
        u"Naslov"_s);
    // The title is 7 high and the captions start 8 below its top. Without the period line that
    // puts them at 28 and makes the title band 38 high; with it, at 34 and 44.
    addColumns(def, cols, y + 8);
    AddLayoutPageFooter(def, width, f.footer);
    return def;
}

} // namespace

// The list of payment orders. The fifteen widths add up to 267, which is why it is the landscape
// one; widening a column means checking that sum against the page's content width.
report::ReportDefinition TIzvZaradeF::izvDevZarVirmani(report::ReportDataSource& rows) const
{
    report::ReportDefinition def = foreignPayList(rows, *this, true,
                                                  {{u"Param"_s, u"strParam"_s, 14, {}},
                                                   {u"Br. lin"_s, {}, 10, {}},
                                                   {u"Org"_s, u"strDK"_s, 12, {}},
                                                   {u"Funk"_s, u"strFK"_s, 12, {}},
                                                   {u"Konto"_s, u"strEK4"_s, 14, {}},
                                                   {u"Konto1"_s, u"strEK2"_s, 12, {}},
                                                   {u"Izvor"_s, u"strIzF"_s, 10, {}},
                                                   {u"Iznos duguje"_s, u"curIznos"_s, 24, kAmount},
                                                   {u"Žiro račun"_s, u"strRacun"_s, 30, {}},
                                                   {u"Naziv"_s, u"strNaziv"_s, 38, {}},
                                                   {u"Mo del"_s, u"strModel"_s, 8, {}},
                                                   {u"Poziv na broj"_s, u"strProzivNaBroj"_s, 26, {}},
                                                   {u"Svrha"_s, u"strSvrha"_s, 30, {}},
                                                   {u"Šifra"_s, u"strSifraPlacanja"_s, 10, {}},
                                                   {u"Datum"_s, u"datDatumObr"_s, 17, kDay}});
    def.summary.height = 40;
    addSignatures(def.summary, *this, 4);
    return def;
}

// The list of posting lines, on an upright page with widths that add up to 168. Unlike the list of
// orders it closes with totals of both amount columns.
report::ReportDefinition TIzvZaradeF::izvDevZarNalozi(report::ReportDataSource& rows) const
{
    report::ReportDefinition def = foreignPayList(rows, *this, false,
                                                  {{u"Param"_s, u"strParam"_s, 16, {}},
                                                   {u"Br. lin"_s, {}, 10, {}},
                                                   {u"Org"_s, u"strDK"_s, 14, {}},
                                                   {u"Funk"_s, u"strFK"_s, 14, {}},
                                                   {u"Konto"_s, u"strEK"_s, 18, {}},
                                                   {u"Izvor"_s, u"strIzF"_s, 12, {}},
                                                   {u"Iznos duguje"_s, u"Dug"_s, 32, kAmount},
                                                   {u"Iznos potražuje"_s, u"Potr"_s, 32, kAmount},
                                                   {u"Datum"_s, u"datDatumObr"_s, 20, kDay}});
    // Each sum is registered under its field's name, and the summary asks for it by that same name
    // with c.total. Renaming one side alone would part the total from its sum.
    def.addSum(u"Dug"_s, report::RunningTotal::Reset::Report, centsOf(u"Dug"_s));
    def.addSum(u"Potr"_s, report::RunningTotal::Reset::Report, centsOf(u"Potr"_s));
    def.summary.height = 45;
    def.summary.addLabel({60, 1, 30, 5}, u"Ukupno:"_s).bold();
    // The sums of cents, printed with three decimals and thousands points.
    for (const auto& [field, x] : {std::pair{u"Dug"_s, 98.0}, std::pair{u"Potr"_s, 130.0}}) {
        // `field` is captured by value, since the expression is evaluated only when the summary
        // prints and the loop's pair is gone by then.
        def.summary
            .addExpression({x, 1, 32, 5},
                           [field](const report::ReportContext& c) -> QVariant {
                               // Adding doubles can leave noise even when every row was rounded:
                               // 0.10 + 0.20 gives 0.30000000000000004. Rounding the total once
                               // more brings it back to 0.30, so the third printed decimal is 0.
                               return core::Money::fromAmount(c.total(field).toDouble()).toDouble();
                           },
                           u"#,##0.000"_s)
            .align(kLayoutRight)
            .bold()
            .named(u"Ukupno"_s + field);
    }
    // Starts at 10 to stay below the totals, which take up 1 to 6 of the band.
    addSignatures(def.summary, *this, 10);
    return def;
}

// The field names that izvDevZarNalPlDev binds to the form. They are plain strings on both sides,
// and the numbered ones (strSifraOsnova1 to curIznos4) are put together there from a stem and a
// digit, so a change here has to be repeated there by hand.
QStringList TIzvZaradeF::PaymentOrderFields()
{
    return {u"strNalogodavac"_s,      u"strNaziv"_s,          u"strMaticniBroj"_s,     u"strBankaNaziv"_s,
            u"strBankaMaticniBroj"_s, u"strVrstaBroj1"_s,     u"strVrstaBroj2"_s,      u"strNalogBr"_s,
            u"strUKorist"_s,          u"strUKoristOznaka"_s,  u"strKod"_s,             u"strKodOznaka1"_s,
            u"strKodOznaka2"_s,       u"strValutaOznaka"_s,   u"curIznosUk"_s,         u"strValutaSifra"_s,
            u"strSifraOsnova1"_s,     u"strOpisTransakcije1"_s, u"curIznos1"_s,        u"strSifraOsnova2"_s,
            u"strOpisTransakcije2"_s, u"curIznos2"_s,         u"strSifraOsnova3"_s,    u"strOpisTransakcije3"_s,
            u"curIznos3"_s,           u"strSifraOsnova4"_s,   u"strOpisTransakcije4"_s, u"curIznos4"_s,
            u"strBrojKreditnePrijave"_s, u"strGodinaKredita"_s, u"strPosebnaOznaka"_s};
}

// Covers the fields of both employee printouts, the recapitulation (izvDevZarRekapZap) and the
// letter (izvDevZarRekap). Some serve one of them only: the recapitulation prints dblPlataDevCalc
// as the basic pay, the letter dblPlataDev. Check both layouts before removing a name.
QStringList TIzvZaradeF::ForeignPayLineFields()
{
    return {u"strZap_Displ"_s,          u"strZapDKP_Displ"_s,       u"strZapDrzava_Displ"_s,
            u"strZapRadnoMesto_Displ"_s, u"strZapDKPResenjeBroj"_s,  u"strZapDKPResenjeDatum"_s,
            u"dblKoefDev"_s,            u"dblKoefDev2"_s,           u"dblTroskZivotaDrzavaDev"_s,
            u"dblCenaRadaDin"_s,        u"dblKoefDin"_s,            u"intMRGod"_s,
            u"dblMRKoef"_s,             u"dblPlataDev"_s,           u"dblPlataDevCalc"_s,
            u"dblMRDev"_s,              u"dblTroskoviDev"_s,        u"dblKlimatskiDodDev"_s,
            u"dblRatniDodDev"_s,        u"dblPorodicaDod_Proc"_s,   u"dblPorodicaDodDev"_s,
            u"dblNetoDev"_s,            u"dblObustaveDev"_s,        u"dblNetoMinusObustave"_s,
            u"dblBrutoDin"_s,           u"dblKorFaktor"_s,          u"dblDoprinosOsnDin"_s,
            u"dblPIODin_Z"_s,           u"dblZODin_Z"_s,            u"dblNezDin_Z"_s,
            u"dblPorezOslob"_s,         u"dblPorezOsnDin"_s,        u"dblPorezDin"_s,
            u"dblPIODin_P"_s,           u"dblZODin_P"_s,            u"dblNezDin_P"_s,
            u"intBrRSPlata"_s,          u"dblKoefRS"_s,             u"dblBolovanjeDev"_s,
            u"dblBolovanjeBrSati"_s,    u"dblBolovanjeKoef"_s,      u"dblBolovanjeKoefKonst"_s,
            u"strClan1"_s,              u"strClan2"_s,              u"strClan3"_s,
            u"strClan4"_s,              u"strValuta"_s};
}

report::ReportDefinition TIzvZaradeF::izvDevZarNalPlDev(report::ReportDataSource& rows) const
{
    // The calculation's orders leave box 9's text line, the statistics lines'
    // row numbers and control columns and the bank's part empty.
    PaymentOrderValues values;
    // Binds the form's item `n` to a field and names the item after that field; the third value, a
    // fixed text, stays empty.
    const auto column = [&values](int n, const QString& field, const QString& format = {}) {
        values[n] = {field, format, {}, field};
    };
    // Each number is the key under which ForeignPaymentOrderLayout receives the value, so a wrong
    // number puts a right value in the wrong place on the form.
    const std::pair<int, QString> texts[] = {
        {488, u"strVrstaBroj1"_s},  {489, u"strVrstaBroj2"_s},       {442, u"strNalogodavac"_s},
        {552, u"strNaziv"_s},       {466, u"strMaticniBroj"_s},      {443, u"strBankaNaziv"_s},
        {467, u"strBankaMaticniBroj"_s}, {490, u"strNalogBr"_s},     {491, u"strUKorist"_s},
        {492, u"strUKoristOznaka"_s}, {493, u"strKod"_s},            {494, u"strKodOznaka1"_s},
        {495, u"strKodOznaka2"_s},  {496, u"strValutaOznaka"_s},     {498, u"strValutaSifra"_s},
        {542, u"strBrojKreditnePrijave"_s}, {543, u"strGodinaKredita"_s}, {558, u"strPosebnaOznaka"_s}};
    for (const auto& [n, field] : texts)
        column(n, field);
    column(497, u"curIznosUk"_s, kAmount);
    for (int line = 0; line < 4; ++line) {
        const QString number = QString::number(line + 1);
        column(500 + line * 6, u"strSifraOsnova"_s + number);
        column(503 + line * 6, u"strOpisTransakcije"_s + number);
        column(504 + line * 6, u"curIznos"_s + number, kAmount);
    }
    // The total a second time, already bound to 497. It gets a name of its own so that the two
    // items can be told apart.
    values[541] = {u"curIznosUk"_s, kAmount, {}, u"NetoIznos"_s};
    // A fixed text in place of a field, built from the print date and not from the data. The month
    // is "MM" because Qt reads "mm" as minutes, unlike the report format in kDay.
    values[545] = {{}, {}, u"Beograd, "_s + printedAt.date().toString(u"dd.MM.yyyy"_s) + u". godine"_s,
                   u"MestoIDatum"_s};
    return ForeignPaymentOrderLayout(rows, values);
}

// Prints one order whose source names its fields by the form's own numbers, so no table of names
// is needed as in izvDevZarNalPlDev.
report::ReportDefinition TIzvZaradeF::NalPlDev(report::ReportDataSource& row) const
{
    // Every value as the order form wrote it, in the field of its number.
    PaymentOrderValues values;
    // The names must be decimal numbers: toInt returns 0 for anything else, and such names would
    // overwrite one another under key 0. Only the field is set, with no format, so the values must
    // arrive as they are to be printed.
    for (const QString& name : ForeignPaymentOrderValueNames())
        values[name.toInt()].field = name;
    return ForeignPaymentOrderLayout(row, values);
}

// Prints each employee as a block of four rows under a column header with the same four rows. Both
// are generated from one table, so a caption and its value cannot drift apart.
report::ReportDefinition TIzvZaradeF::izvDevZarRekapZap(report::ReportDataSource& lines) const
{
    report::ReportDefinition def;
    def.title = u"Rekapitulacija obračuna"_s;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.source = &lines;
    const double width = def.page.contentRect().width();
    // Two title lines are passed, so `y` comes back as 32, and the title band gets its height from
    // it near the end.
    const double y = addForeignPayHeading(
        def.titleBand, *this, width,
        {u"Rekapitulacija obračuna za "_s + ForeignPayMonthName(calculationMonth) + u' ' + QString::number(year)
             + u". godine"_s,
         u"Rekapitulacija obračuna br."_s + calculationNumber});
    struct Cell {
        QString caption, field, format;
    };
    const QString coef = u"0.000"_s;
    // The outer entries are the rows of the block, each with the label printed at its left and its
    // cells from left to right. A row may have fewer than nine cells, and the rest then stays
    // blank; a tenth would run past the right edge, as the cell width is a ninth of the space.
    const std::vector<std::pair<QString, std::vector<Cell>>> rowsOf = {
        {{},
         {{u"Zaposleni"_s, u"strZap_Displ"_s, {}},
          {u"Koef Dev."_s, u"dblKoefDev"_s, coef},
          {u"Koef Dev. 2"_s, u"dblKoefDev2"_s, coef},
          {u"Troškovi života (država)"_s, u"dblTroskZivotaDrzavaDev"_s, kAmount},
          {u"Bruto cena rada"_s, u"dblCenaRadaDin"_s, kAmount},
          {u"Koef Din."_s, u"dblKoefDin"_s, coef},
          {u"Minuli rad (godine)"_s, u"intMRGod"_s, {}},
          {u"Minuli rad (koeficijent)"_s, u"dblMRKoef"_s, coef}}},
        {u"devizna zarada:"_s,
         {{u"Lični dohodak"_s, u"dblPlataDevCalc"_s, kAmount},
          {u"Minuli rad"_s, u"dblMRDev"_s, kAmount},
          {u"Troškovi života"_s, u"dblTroskoviDev"_s, kAmount},
          {u"Klim.dodatak"_s, u"dblKlimatskiDodDev"_s, kAmount},
          {u"Ratni dodatak"_s, u"dblRatniDodDev"_s, kAmount},
          {u"Dodatak na porodicu"_s, u"dblPorodicaDodDev"_s, kAmount},
          {u"NETO plata"_s, u"dblNetoDev"_s, kAmount},
          {u"Obustave"_s, u"dblObustaveDev"_s, kAmount},
          {u"Za isplatu"_s, u"dblNetoMinusObustave"_s, kAmount}}},
        {u"zarada u zemlji:"_s,
         {{u"Bruto"_s, u"dblBrutoDin"_s, kAmount},
          {u"Korektivni faktor"_s, u"dblKorFaktor"_s, coef},
          {u"Osnovica dopr."_s, u"dblDoprinosOsnDin"_s, kAmount},
          {u"PIO (zap)"_s, u"dblPIODin_Z"_s, kAmount},
          {u"Zdrav (zap)"_s, u"dblZODin_Z"_s, kAmount},
          {u"Nezap (zap)"_s, u"dblNezDin_Z"_s, kAmount},
          {u"Neoporez.iznos"_s, u"dblPorezOslob"_s, kAmount},
          {u"Osnovica Porez"_s, u"dblPorezOsnDin"_s, kAmount},
          {u"Porez"_s, u"dblPorezDin"_s, kAmount}}},
        {{},
         {{u"PIO (posl)"_s, u"dblPIODin_P"_s, kAmount},
          {u"Zdrav (posl)"_s, u"dblZODin_P"_s, kAmount},
          {u"Nezap (posl)"_s, u"dblNezDin_P"_s, kAmount}}},
    };
    // Nine is the length of the longest rows. With a content width of 277, for example, each cell
    // is (277 - 25) / 9 = 28 wide.
    const double labelWidth = 25, cellWidth = (width - labelWidth) / 9;
    // Four caption rows of 8 here and four value rows of 5 below, where 2 more leave room for the
    // dividing line at 21.5. A fifth row in the table would need both heights and that line
    // changed.
    def.columnHeader.height = 4 * 8;
    def.detail.height = 4 * 5 + 2;
    for (size_t r = 0; r < rowsOf.size(); ++r) {
        const auto& [label, cells] = rowsOf[r];
        def.columnHeader.addLabel({0, r * 8.0, labelWidth, 8}, label).bold().withFont(LayoutFont(7));
        for (size_t i = 0; i < cells.size(); ++i) {
            // The employee's name (first of row 1) is placed below, over the label column.
            if (r == 0 && i == 0)
                continue;
            // The position comes from the index, with the skipped name still counted, so the
            // second cell of the first row stands above the second cells of the other rows.
            const double x = labelWidth + static_cast<double>(i) * cellWidth;
            def.columnHeader.addLabel({x, r * 8.0, cellWidth, 8}, cells[i].caption).boxed().wrapped().withFont(
                LayoutFont(6));
            def.detail.addField({x, r * 5.0, cellWidth, 5}, cells[i].field, cells[i].format)
                .align(kLayoutRight)
                .withFont(LayoutFont(7))
                .named(cells[i].field);
        }
    }
    // Spans the label column and the first cell, which the loop left free, because a name needs
    // more room than a number. The label of the first row is empty, so nothing is printed
    // underneath.
    def.columnHeader.addLabel({0, 0, labelWidth + cellWidth, 8}, u"Zaposleni"_s).boxed().withFont(LayoutFont(7));
    def.detail.addField({0, 0, labelWidth + cellWidth, 5}, u"strZap_Displ"_s).bold().withFont(LayoutFont(7)).named(
        u"strZap_Displ"_s);
    def.detail.addLine({0, 21.5, width, 21.5}, 0.1);
    def.titleBand.height = y + 2;
    def.summary.height = 16;
    def.summary.addLabel({0, 4, 10, 5}, u"U"_s);
    def.summary.addLine({10, 9, 60, 9}, 0.1);
    def.summary.addLabel({70, 4, 15, 5}, u"Datum"_s);
    def.summary.addLine({85, 9, 125, 9}, 0.1);
    AddLayoutPageFooter(def, width, footer);
    return def;
}

// Prints the letter, one page for each row of `lines`. The whole page is a single detail band with
// fixed positions; the sick-leave items are shown or hidden by name just before each band prints.
report::ReportDefinition TIzvZaradeF::izvDevZarRekap(report::ReportDataSource& lines) const
{
    // Upper-case names for the title, counted from 0 like those of ForeignPayMonthName. The title
    // checks the range itself before indexing.
    static const QStringList capitals{u"JANUAR"_s, u"FEBRUAR"_s, u"MART"_s,     u"APRIL"_s,   u"MAJ"_s,
                                      u"JUN"_s,    u"JUL"_s,     u"AVGUST"_s,   u"SEPTEMBAR"_s, u"OKTOBAR"_s,
                                      u"NOVEMBAR"_s, u"DECEMBAR"_s};
    report::ReportDefinition def;
    def.title = u"Lični dohodak u DKP"_s;
    def.source = &lines;
    def.printIfEmpty = false;
    const double width = def.page.contentRect().width();
    report::Band& d = def.detail;
    // Nearly the height of a page, and together with startNewPage it gives every employee a
    // separate sheet. The lowest items end at 225, so they fit well inside.
    d.height = 262;
    d.startNewPage = true;
    // These helpers return the item by reference so that a call can go on to change its font,
    // alignment or name. They hold `d` by reference and may be used only while this function runs,
    // not inside print-time expressions.
    const auto label = [&d](const QRectF& r, const QString& text) -> report::ReportItem& {
        return d.addLabel(r, text).withFont(LayoutFont(8));
    };
    // Names the item after its field, which lets beforePrint find it again.
    const auto field = [&d](const QRectF& r, const QString& name, const QString& format = {}) -> report::ReportItem& {
        return d.addField(r, name, format).named(name).withFont(LayoutFont(8, true));
    };
    // For text computed per employee at print time. What `e` captures must be captured by value,
    // as it is called after this function has returned.
    const auto text = [&d](const QRectF& r, const QString& name, report::Expression e) -> report::ReportItem& {
        return d.addExpression(r, std::move(e)).named(name).withFont(LayoutFont(8));
    };
    // The currency beside each foreign-currency amount.
    const auto amount = [&](double y, const QString& name) {
        field({120, y, 35, 5}, name, kAmount).align(kLayoutRight);
        // The name is built from the amount's, so the many currency items stay distinct;
        // beforePrint looks for "Valuta_dblBolovanjeDev" to hide the one beside the sick-leave
        // amount.
        field({157, y, 20, 5}, u"strValuta"_s).named(u"Valuta_"_s + name);
    };
    // Captures nothing, so the expressions below can take a copy of it along. A null field becomes
    // an empty string, which leaves a gap in the printed formula and not a 0.
    const auto number = [](const report::ReportContext& c, const char* name) {
        return shownNumber(c.value(QString::fromLatin1(name)));
    };

    d.addLabel({0, 0, 150, 5}, firm.name).bold();
    label({0, 5, 150, 4}, u"Adresa: "_s + firm.address + u' ' + firm.place);
    label({120, 10, 35, 5}, u"Datum obračuna:"_s);
    d.addLabel({155, 10, 35, 5}, calculationDateText).bold().named(u"Datum"_s);
    field({0, 16, 120, 5}, u"strZapDKP_Displ"_s);
    label({0, 21, 120, 4}, u"(Naziv i mesto DKP-a)"_s);
    field({125, 16, 65, 5}, u"strZapDrzava_Displ"_s);
    label({125, 21, 65, 4}, u"(Država)"_s);
    label({0, 28, 70, 5}, u"Dostavljamo novčane podatke za radnika:"_s);
    field({70, 28, 100, 5}, u"strZap_Displ"_s);
    label({70, 33, 100, 4}, u"(Prezime i ime)"_s);
    label({0, 38, 25, 5}, u"radno mesto:"_s);
    field({25, 38, 90, 5}, u"strZapRadnoMesto_Displ"_s);
    label({120, 38, 12, 5}, u"koef:"_s);
    field({132, 38, 30, 5}, u"dblKoefDev"_s);
    label({0, 44, 75, 5}, u"koji je premešten rešenjem MEPP-a broj:"_s);
    field({75, 44, 45, 5}, u"strZapDKPResenjeBroj"_s);
    label({122, 44, 8, 5}, u"od"_s);
    field({130, 44, 30, 5}, u"strZapDKPResenjeDatum"_s);
    label({162, 44, 28, 5}, u"u vaše DKP."_s);
    d.addLabel({0, 52, width, 7},
               u"LIČNI DOHODAK U DKP ZA "_s
                   + (calculationMonth >= 0 && calculationMonth < 12 ? capitals[calculationMonth] : QString()) + u' '
                   + QString::number(year) + u". GODINE"_s)
        .align(kLayoutCentre)
        .withFont(LayoutFont(12, true))
        .named(u"Naslov"_s);

    label({0, 62, 60, 5}, u"1. OSNOVNI LD po rešenju"_s).bold();
    amount(62, u"dblPlataDev"_s);
    label({10, 67, 12, 5}, u"Koef:"_s);
    // Shows how the basic pay's coefficient is made up and calculates nothing. With 176 hours and
    // coefficients 1, 2.5 and 1.2 it reads "Br.radnih sati: 176 (1 * 2,5 * 1,2)".
    text({22, 67, 98, 5}, u"RadniSati"_s, [number](const report::ReportContext& c) -> QVariant {
        return u"Br.radnih sati: "_s + number(c, "intBrRSPlata") + u" ("_s + number(c, "dblKoefRS") + u" * "_s
            + number(c, "dblKoefDev") + u" * "_s + number(c, "dblKoefDev2") + u')';
    });
    // Sick leave: hidden under one whole hour.
    label({0, 73, 25, 5}, u"Bolovanje:"_s).named(u"BolovanjeNaslov"_s);
    // The sick-leave formula, again for display only. With 16 hours, an hours coefficient of 0.1,
    // a constant of 0.65 and coefficients 2.5 and 1.2 it reads "16 RS,Koef RS: 0,1,Koef bol: 0,65
    // (0,65*0,1*2,5*1,2)".
    text({25, 73, 95, 5}, u"Bolovanje"_s, [number](const report::ReportContext& c) -> QVariant {
        const QString koefKonst = number(c, "dblBolovanjeKoefKonst");
        return number(c, "dblBolovanjeBrSati") + u" RS,Koef RS: "_s + number(c, "dblBolovanjeKoef") + u",Koef bol: "_s
            + koefKonst + u" ("_s + koefKonst + u'*' + number(c, "dblBolovanjeKoef") + u'*' + number(c, "dblKoefDev")
            + u'*' + number(c, "dblKoefDev2") + u')';
    });
    amount(73, u"dblBolovanjeDev"_s);
    // The frame's name begins with "Bolovanje" so that it disappears together with the text inside
    // it.
    d.addBox({0, 72.5, 180, 6}, 0.1).named(u"BolovanjeOkvir"_s);
    label({0, 79, 25, 5}, u"Minuli rad:"_s);
    // Ten years at 0.4 read "Br.godina: 10, Koef: 0,4 ([10*0,4]%*[osn.plata+bolovanje])". The part
    // in the last brackets is fixed wording, not values.
    text({25, 79, 95, 5}, u"MinuliRad"_s, [number](const report::ReportContext& c) -> QVariant {
        return u"Br.godina: "_s + number(c, "intMRGod") + u", Koef: "_s + number(c, "dblMRKoef") + u" (["_s
            + number(c, "intMRGod") + u'*' + number(c, "dblMRKoef") + u"]%*[osn.plata+bolovanje])"_s;
    });
    amount(79, u"dblMRDev"_s);
    label({0, 86, 60, 5}, u"1. TROŠKOVI ŽIVOTA"_s).bold();
    label({0, 91, 100, 4}, u"(prema baznoj skali zemlje službovanja)"_s);
    amount(86, u"dblTroskoviDev"_s);
    label({10, 96, 12, 5}, u"Koef:"_s);
    text({22, 96, 98, 5}, u"TroskoviZivota"_s, [number](const report::ReportContext& c) -> QVariant {
        // Adds the coefficients of worked and sick hours and rounds to three places, so 0.9094 +
        // 0.0910 prints as 1 and not 1,0004. A null counts as 0 here, so without sick leave the
        // worked part stands alone.
        const double sum = c.value(u"dblKoefRS"_s).toDouble() + c.value(u"dblBolovanjeKoef"_s).toDouble();
        return u'(' + shownNumber(core::RoundToPlaces(sum, 3)) + u" * "_s + number(c, "dblKoefDev") + u" * "_s
            + number(c, "dblTroskZivotaDrzavaDev") + u')';
    });
    label({0, 102, 60, 5}, u"klimatski dodat."_s);
    amount(102, u"dblKlimatskiDodDev"_s);
    label({0, 108, 60, 5}, u"ratni dodatak"_s);
    amount(108, u"dblRatniDodDev"_s);
    label({0, 114, 60, 5}, u"dodatak na porodicu"_s);
    field({60, 114, 20, 5}, u"dblPorodicaDod_Proc"_s);
    amount(114, u"dblPorodicaDodDev"_s);
    const QString shares[] = {u"15% prvi član"_s, u"10% drugi član"_s, u"10% treći član"_s, u"10% četvrti član"_s};
    // Rows at 120, 125, 130 and 135, ending at 140 just above the total. The percentages are
    // printed even when there is no such member, with the field beside them empty.
    for (int i = 0; i < 4; ++i) {
        label({10, 120.0 + i * 5, 35, 5}, shares[i]);
        field({45, 120.0 + i * 5, 110, 5}, u"strClan"_s + QString::number(i + 1));
    }
    label({0, 142, 60, 5}, u"UKUPAN LD U DKP"_s).bold();
    amount(142, u"dblNetoDev"_s);
    label({0, 148, 60, 5}, u"Obustave"_s);
    amount(148, u"dblObustaveDev"_s);
    amount(154, u"dblNetoMinusObustave"_s);
    label({0, 162, 30, 5}, u"NAPOMENA:"_s).bold();
    label({30, 162, 150, 5}, u"Za decu preko 14 godina obavezno priložiti"_s);
    label({30, 167, 150, 5}, u"školsku potvrdu Direkciji za finansijske poslove"_s);
    label({0, 175, 30, 5}, u"OBUSTAVE:"_s).bold();
    const QString heads[] = {u"Vrsta duga"_s, u"Valuta"_s, u"Ukupan dug"_s, u"Broj rata"_s, u"Mesečna rata"_s};
    // Five headings of 38 side by side take up 190 of the width.
    for (int i = 0; i < 5; ++i)
        d.addLabel({i * 38.0, 181, 38, 6}, heads[i]).boxed().align(kLayoutCentre).withFont(LayoutFont(7));
    label({0, 195, 50, 5}, u"Obustava teče od:"_s);
    label({0, 201, 90, 5}, u"Sa akontacijom LD u zemlji izmiren sa:"_s);
    label({0, 220, 60, 5}, u"Obračun izvršio"_s);
    label({120, 220, 70, 5}, u"Primio novčane podatke radnik"_s);
    // Works on the band it is handed and does not capture `d`, which refers to the local `def` and
    // must not be used once this function has returned.
    d.beforePrint = [](report::Band& band, const report::ReportContext& c) {
        // The cast cuts off the fraction: 0.9 hours becomes 0 and hides the block, 1.5 becomes 1
        // and shows it. A null reads as 0 and hides it too.
        const bool sick = static_cast<long long>(c.value(u"dblBolovanjeBrSati"_s).toDouble()) >= 1;
        // The prefix catches the heading, the formula and the frame; the amount and its currency
        // have names that begin differently and are listed one by one. `visible` is set both ways,
        // because the same items serve the next employee, who may have sick leave when this one
        // has none.
        for (report::ReportItem& item : band.items)
            if (item.name.startsWith(u"Bolovanje"_s) || item.name == u"dblBolovanjeDev"_s
                || item.name == u"Valuta_dblBolovanjeDev"_s)
                item.visible = sick;
        return true;
    };
    return def;
}

} // namespace payroll
