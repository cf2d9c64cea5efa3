// The income-tax returns PP OPJ-6 and PP OPJ-2 and the PP OD return of the
// contract layout form.

#include "collective/reports/FixedRowPages.h"
#include "collective/reports/IzvAutoriF.h"

#include "platform/core/Rounding.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/report/ValueFormat.h"

using namespace Qt::StringLiterals;
using report::Band;
using report::ReportContext;
using report::ReportDefinition;

namespace collective {

namespace {

/// One row of a return: number, text, the value's field (empty: none) and
/// the account written into column 4 when accounts are shown.
struct ReturnRow {
    // Also ends the name of the account item, dot included, as in racun_4.
    QString number;
    QString text;
    // An empty field gives a boxed cell with no amount and no item name, as in row 2. of PP OPJ-2,
    // which only heads 2.1. and 2.2.
    QString field;
    QString account;
    // Takes precedence over the account text, which is then not read.
    bool pensionAccount = false; ///< the status's pension account (`racunPIO`)
};

/// Whole dinars, as the returns print every amount.
QString wholeDinars(const QVariant& v)
{
    // A missing value leaves the cell blank, while a real zero is printed as 0. The mask does not
    // group thousands: 12345.3 becomes 12345.
    if (v.isNull() || !v.isValid())
        return {};
    return report::formatValue(core::RoundToWhole(v.toDouble()), u"#0"_s);
}

// Text of a rate inside a caption. A null rate gives an empty string, so the caption keeps its
// brackets and percent sign with nothing between them.
QString rate(const QVariant& v)
{
    return v.isNull() ? QString() : report::formatValue(v, QString());
}

// Draws a complete return into one detail band, with y running down the page as each block is
// added. The callers supply the texts and the row list; the amounts, the person's status and the
// pension account are read from the source only when the engine runs.
report::PageDocument taxReturn(const LayoutFrame& frame, report::ReportDataSource& sums, const TaxReturnSetup& setup,
                               const QString& code, const QStringList& heading, const QString& incomeKind,
                               const QString& optionsNote, const std::vector<ReturnRow>& rowsOfReturn,
                               const QStringList& footer)
{
    // A local source built from the sums. The definition points to it, so the layout must run
    // before this function returns, as it does in the last statement.
    report::MemoryDataSource rows = FixedRows(sums, 1);
    ReportDefinition def;
    def.title = code;
    def.page = report::PageSetup::a4();
    def.source = &rows;
    BreakEveryRows(def, 1);
    const double w = kPortraitWidth;
    Band& d = def.detail;
    // Fixed, not derived from the final y, so headings, rows and footer have to fit into it. PP
    // OPJ-6, with nine rows of height 6 and six footer lines, brings y to 195.
    d.height = 270;
    d.addLabel({w - 40, 0, 40, 6}, code).bold().boxed().align(kAlignCenter).named(u"code"_s);
    d.addLabel({0, 0, 120, 5}, u"Isplatilac: "_s + frame.firmName).named(u"isplatilac"_s);
    d.addLabel({0, 5, 120, 5}, u"Sedište isplatioca: "_s + frame.addressLine());
    d.addLabel({0, 10, 120, 5}, u"PIB: "_s + frame.pib).named(u"PIB"_s);
    d.addLabel({0, 15, 120, 5}, u"Maticni broj: "_s + frame.registryNumber);
    double y = 23;
    // The position of everything below depends on the number of heading lines. The three lines of
    // PP OPJ-2 put the first table row at 79, the seven lines of PP OPJ-6 put it at 99.
    for (const QString& line : heading) {
        d.addLabel({0, y, w, 5}, line).bold().align(kAlignCenter);
        y += 5;
    }
    y += 2;
    d.addLabel({0, y, 80, 5}, u"Primalac prihoda je osiguranik na PIO:"_s);
    d.addLabel({80, y, 110, 5}, optionsNote).withFont({u"Arial"_s, 7});
    y += 6;
    // The status codes are data, not captions. Each becomes part of an item name and is compared
    // with sifrastatuspio at print time, so a code changed here changes which option can be boxed.
    const struct {
        const char16_t* number;
        const char16_t* text;
        const char16_t* status;
    } options[] = {{u"1. ", u"zaposleni", u"002X3"}, {u"2. ", u"samostalna delatnost", u"001X3"},
                   {u"3. ", u"poljoprivrednik", u"004X3"}};
    double x = 0;
    const bool mark = setup.showAccounts;
    for (const auto& o : options) {
        const QString status = QString::fromUtf16(o.status);
        d.addLabel({x, y, 8, 5}, QString::fromUtf16(o.number)).named(u"opcija_"_s + status);
        d.addLabel({x + 8, y, 50, 5}, QString::fromUtf16(o.text));
        x += 62;
    }
    // Only with the accounts shown is the person's status boxed.
    d.beforePrint = [mark](Band& band, const ReportContext& c) {
        // Read at print time because the status belongs to the row. With the accounts hidden no
        // option is boxed, and the same holds for a status that matches none of the three codes.
        const QString status = mark ? c.value(u"sifrastatuspio"_s).toString() : QString();
        // The options are found by name, so other items can be added to the band freely. The
        // prefix has seven characters, hence mid(7) turns opcija_002X3 into 002X3. The frame is
        // set to true or false each time, so no box is left over from an earlier setting.
        for (report::ReportItem& item : band.items)
            if (item.name.startsWith(u"opcija_"_s))
                item.frame = mark && item.name.mid(7) == status;
        return true;
    };
    y += 7;
    d.addLabel({0, y, 40, 5}, u"Isplata izvršena:"_s);
    d.addLabel({0, y + 5, 40, 5}, u"Vrsta prihoda:"_s);
    d.addLabel({40, y + 5, 150, 5}, incomeKind).named(u"vrstaPrihoda"_s);
    d.addLabel({0, y + 10, w, 5}, u"Unose se celi brojevi, bez decimala"_s).withFont({u"Arial"_s, 7});
    y += 16;
    // Five edges bound four columns, and a width is the difference of two neighbours: OPIS is 120
    // - 14 = 106 wide. Heads and rows use the same edges, so moving one edge moves the whole
    // column.
    const double cols[] = {0, 14, 120, 150, w};
    const QString heads[] = {u"Red. br."_s, u"OPIS"_s, u"Iznos:"_s, u"Uplatni račun"_s};
    for (int i = 0; i < 4; ++i) {
        d.addLabel({cols[i], y, cols[i + 1] - cols[i], 6}, heads[i]).boxed().align(kAlignCenter).bold();
        d.addLabel({cols[i], y + 6, cols[i + 1] - cols[i], 4}, QString::number(i + 1)).boxed().align(kAlignCenter);
    }
    y += 10;
    for (const ReturnRow& r : rowsOfReturn) {
        // Chosen by character count, not by measured text. The first caption of PP OPJ-2 has 104
        // characters and gets 10; one with exactly 70 stays at 6.
        const double h = r.text.size() > 70 ? 10 : 6;
        d.addLabel({cols[0], y, cols[1] - cols[0], h}, r.number).boxed();
        d.addLabel({cols[1], y, cols[2] - cols[1], h}, r.text).boxed().wrapped().withFont({u"Arial"_s, 8});
        if (r.field.isEmpty()) {
            d.addLabel({cols[2], y, cols[3] - cols[2], h}, QString()).boxed();
        } else {
            // The engine calls the lambda after this loop has ended, so it needs its own copy of
            // the field name. The same holds for account and pension below.
            const QString field = r.field;
            d.addExpression({cols[2], y, cols[3] - cols[2], h},
                            [field](const ReportContext& c) -> QVariant { return wholeDinars(c.value(field)); })
                .boxed()
                .align(kAlignRight)
                .named(r.field);
        }
        const QString account = r.account;
        const bool pension = r.pensionAccount;
        // The cell is boxed in every case; with the accounts hidden it just holds empty text.
        d.addExpression({cols[3], y, cols[4] - cols[3], h},
                        [mark, account, pension](const ReportContext& c) -> QVariant {
                            if (!mark)
                                return QString();
                            return pension ? c.value(u"racunPIO"_s).toString() : account;
                        })
            .boxed()
            .withFont({u"Arial"_s, 7})
            .named(u"racun_"_s + r.number);
        y += h;
    }
    y += 6;
    for (const QString& line : footer) {
        d.addLabel({0, y, w, 5}, line);
        y += 6;
    }
    return report::ReportLayoutEngine().run(def);
}

} // namespace

// The contract kind selects the accounts and the income field together. For "delo" they are
// account3 for tax and account5 for health, for "angazovanje" account6 and account7. Other kinds
// get no account in these two rows and read their income from sumBrutoDelo, as "delo" does.
report::PageDocument TIzvAutoriF::OPJ6(report::ReportDataSource& sums, const TaxReturnSetup& s) const
{
    const bool work = s.contractKind == u"delo"_s;
    const bool engagement = s.contractKind == u"angazovanje"_s;
    const QString taxAccount = work ? s.account3 : engagement ? s.account6 : QString();
    const QString healthAccount = work ? s.account5 : engagement ? s.account7 : QString();
    // Formulas in the captions are text only; each amount comes from its own source column and is
    // rounded by itself. Printed rows can therefore differ by one: 100.6 less 20.4 is 80.2, which
    // prints as 101, 20 and 80. Row 8. has no field and stays blank.
    const std::vector<ReturnRow> rows = {
        {u"1."_s, u"Prihod (ugovorena naknada ili drugi prihodi)"_s, engagement ? u"sumBruto"_s : u"sumBrutoDelo"_s, {}},
        {u"2."_s, u"Normirani troškovi  (1. x "_s + rate(s.costRate) + u" %)\nPlaćena zakupnina"_s, u"sumINT"_s, {}},
        {u"3."_s, u"Oporezivi prihodi (1. - 2.)"_s, u"sumOP"_s, {}},
        {u"4."_s, u"Porez na dohodak gradjana (3. x "_s + rate(s.taxRate) + u" %)"_s, u"sumPD"_s, taxAccount},
        {u"5."_s, u"Doprinos za PIO na teret primaoca prihoda (3. x "_s + rate(s.pensionRate) + u" %)"_s, u"sumPIO"_s,
         {}, true},
        {u"6."_s, u"Dopinos za zdravstveno osiguranje na teret primaoca prihoda"_s, u"sumZdrPrimaoc"_s, healthAccount},
        {u"7."_s, u"Iznos za isplatu (1. - 4. - 5. - 6.)"_s, u"sumNetoBezOdbitka"_s, {}},
        {u"8."_s, u"Doprinos za PIO na teret isplatioca prihoda"_s, {}, {}},
        {u"9."_s, u"Doprinos za zdravstveno osiguranje na teret isplatioca prihoda"_s, u"sumPFZ"_s, {}},
    };
    // This is a Qt date format, in which the month is upper-case MM. The masks given to
    // report::formatValue write the month in lower case, so the two kinds of pattern cannot be
    // exchanged.
    const QString today = frame_.today().toString(u"dd.MM.yyyy"_s);
    return taxReturn(frame_, sums, s, u"PP OPJ-6"_s,
                     {u"PORESKA PRIJAVA"_s, u"O OBRAČUNATOM I PLAĆENOM POREZU NA PRIHODE SPORTISTA"_s,
                      u"I SPORTSKIH STRUČNJAKA I NA DRUGE PRIHODE"_s,
                      u"(UGOVOR O DELU, DOPUNSKI RAD, TRGOVINSKO ZASTUPANJE, PRIMANJA"_s,
                      u"ČLANOVA ORGANA UPRAVE, NAKNADA POSLANICIMA I ODBORNICIMA, NAKNADA "_s,
                      u"PO OSNOVU POSLOVA ODBRANE  I ZAŠTITE, PRIMANJA STEČAJNIH UPRAVNIKA, SUDSKIH "_s,
                      u"VEŠTAKA, SUDIJA POROTNIKA I SUDSKIH TUMAČA I DRUGA PRIMANJA)"_s},
                     s.incomeKind.isEmpty() ? u"Ugovor o delu"_s : s.incomeKind,
                     u"(zaokružiti samo jedan od ponu?enih rednih brojeva)"_s, rows,
                     {u"U "_s + frame_.seat + u", dana "_s + today + u". godine"_s,
                      u"Da su iskazani podaci u ovoj poreskoj prijavi tačni, tvrdi i overava:"_s,
                      u"PORESKU PRIJAVU POPUNIO                    ODGOVORNO LICE ISPLATIOCA"_s,
                      u"Poresku prijavu u Poreskoj upravi kontrolisali:"_s, u"1."_s, u"2."_s});
}

// Tax and health accounts are filled in only for the kind "autor". The pension account does not
// depend on the kind, since taxReturn reads it from the source.
report::PageDocument TIzvAutoriF::QuickRepOPJ2(report::ReportDataSource& sums, const TaxReturnSetup& s) const
{
    const bool author = s.contractKind == u"autor"_s;
    const std::vector<ReturnRow> rows = {
        {u"1."_s,
         u"Prihod od autorskih prava, prava srodnih autorskom pravu i prava industrijske svojine (čl. 52-53 Zakona)"_s,
         u"sumBruto"_s, {}},
        {u"2."_s, u"Troškovi:"_s, {}, {}},
        {u"2.1."_s, u"Normrani (1. x "_s + rate(s.costRate) + u" %)"_s, u"sumINT"_s, {}},
        {u"2.2."_s, u"Stvarni"_s, u"sumTroskovi"_s, {}},
        {u"3."_s, u"Oporezivi prihod (1. - 2.)"_s, u"sumOP"_s, {}},
        {u"4."_s, u"Porez na dohodak gradjana (3. x "_s + rate(s.taxRate) + u" %)"_s, u"sumPD"_s,
         author ? s.account1 : QString()},
        {u"5."_s, u"Doprinos za PIO na teret primaoca prihoda (3. x "_s + rate(s.pensionRate) + u" %)"_s, u"sumPIO"_s,
         {}, true},
        {u"6."_s,
         u"Doprinos za zdravstveno osiguranje na teret primaoca prihoda (3. x "_s + rate(s.maternityRate) + u" %)"_s,
         u"sumPFZ"_s, author ? s.account8 : QString()},
        {u"7."_s, u"Iznos za isplatu (1. - 4. - 5. - 6.)"_s, u"sumNeto"_s, {}},
    };
    const QString today = frame_.today().toString(u"dd.MM.yyyy"_s);
    return taxReturn(frame_, sums, s, u"PP OPJ-2"_s,
                     {u"PORESKA PRIJAVA"_s, u"O OBRAČUNATOM I PLAĆENOM POREZU NA PRIHODE OD"_s,
                      u"AUTORSKIH PRAVA, PRAVA SRODNIH AUTORSKOM PRAVU I PRAVA INDUSTRIJSKE SVOJINE"_s},
                     s.incomeKind.isEmpty() ? u"Autorski honorar"_s : s.incomeKind,
                     u"(zaokružiti samo jedan od ponudjenih rednih brojeva)"_s, rows,
                     {frame_.seat + u", "_s + today, u"Poresku prijavu u Poreskoj upravi kontrolisali:"_s,
                      u"Da su iskazani podaci u ovoj poreskoj privjavi tačni, tvrdi i overava:"_s,
                      u"Poresku prijavu popunio                    Odgovorno lice isplatioca"_s});
}

// Works from finished figures instead of a data source. The array c holds the employee's
// contributions at 0 to 2 and the employer's at 3 to 5, both in the order pension, health,
// unemployment.
report::PageDocument TIzvAutoriF::OD(const QString& month, qint64 persons, double gross,
                                     const std::array<double, 6>& c) const
{
    // Groups thousands, unlike wholeDinars in the other returns.
    const auto whole = [](double v) { return report::formatValue(core::RoundToWhole(v), u"#,##0"_s); };
    double employee = 0, employer = 0;
    for (int i = 0; i < 3; ++i) {
        // Each part is rounded before it is added, so a subtotal equals the sum of the rows
        // printed under it. Three contributions of 10.4 print as 10 each and give 30; rounding
        // their sum of 31.2 would give 31.
        employee += core::RoundToWhole(c[static_cast<size_t>(i)]);
        employer += core::RoundToWhole(c[static_cast<size_t>(i + 3)]);
    }
    struct Row {
        // The members four and five are the texts of the fourth and fifth column of the table,
        // already formatted. An empty one leaves its boxed cell blank.
        QString number, text, four, five;
    };
    const QString all = whole(employee + employer);
    // Kept as a list of its own because it is printed twice, as rows 4. and again as rows 11.
    const std::vector<Row> contributions = {
        {u"4."_s, u"Ukupno obracunati doprinosi (red. br. 4.1. plus red. br. 4.2)"_s, all, all},
        {u"4.1."_s, u"Na teret zaposlenih/primalaca naknade (red. br. 4.1.1. do red. br. 4.1.3.)"_s, whole(employee),
         whole(employee)},
        {u"4.1.1."_s, u"Za PIO"_s, whole(c[0]), whole(c[0])},
        {u"4.1.2."_s, u"Za zdravstveno osiguranje"_s, whole(c[1]), whole(c[1])},
        {u"4.1.3."_s, u"Za osiguranje za slucaj nezaposlenosti"_s, whole(c[2]), whole(c[2])},
        {u"4.2."_s, u"Na teret poslodavca (red.br. 4.2.1. do 4.2.3.)"_s, whole(employer), whole(employer)},
        {u"4.2.1."_s, u"Za PIO"_s, whole(c[3]), whole(c[3])},
        {u"4.2.2."_s, u"Za zdravstveno osiguranje"_s, whole(c[4]), whole(c[4])},
        {u"4.2.3."_s, u"Za osiguranje za slucaj nezaposlenosti"_s, whole(c[5]), whole(c[5])},
    };
    // The table prints in the order in which this list is filled, so the contributions go in
    // before row 10. and their repetition after it.
    std::vector<Row> rows = {
        {u"1."_s, u"Obracunate zarade/naknade"_s, whole(gross), {}},
        {u"2."_s, u"Broj zaposlenih/primalaca naknada"_s, QString::number(persons), QString::number(persons)},
        {u"3."_s, u"Osnovica za obracun doprinosa"_s, whole(gross), {}},
    };
    rows.insert(rows.end(), contributions.begin(), contributions.end());
    rows.push_back({u"10."_s, u"Zarada za isplatu (red.br. 1. minus red.br. 7.) veci od 0"_s, whole(gross), {}});
    for (const Row& r : contributions) {
        // A copy, so that the first set keeps its numbers and texts.
        Row again = r;
        // Replaces only the leading 4: "4.1.2." becomes "11.1.2." and "4." becomes "11.". New
        // numbers also keep the item names of the two sets apart, for example kol4_4.1. and
        // kol4_11.1.
        again.number = u"11"_s + r.number.mid(1);
        if (r.number == u"4."_s)
            again.text = u"Doprinosi za uplatu (red.br.4. minus red.br. 8) veci od 0"_s;
        rows.push_back(again);
    }

    // The page consists of fixed labels, but the detail band needs a row in order to print. One
    // row with a dummy field makes it print exactly once; no item reads the field.
    report::MemoryDataSource single({u"x"_s});
    single.addRow({1});
    ReportDefinition def;
    def.title = u"PP OD"_s;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.source = &single;
    const double w = kLandscapeWidth;
    Band& d = def.detail;
    d.addLabel({w - 40, 0, 40, 6}, u"PP OD"_s).bold().boxed().align(kAlignCenter);
    d.addLabel({0, 0, 150, 5}, u"Isplatilac: "_s + frame_.firmName);
    d.addLabel({0, 5, 150, 5}, u"Sedište isplatiooca: "_s + frame_.addressLine());
    d.addLabel({0, 10, 150, 5}, u"PIB: "_s + frame_.pib);
    d.addLabel({0, 15, 150, 5}, u"Maticni broj: "_s + frame_.registryNumber);
    d.addLabel({0, 22, w, 5},
               u"PORESKA PRIJAVA O OBRACUNATIM I PLACENIM DOPRINOSIMA ZA OBAVEZNO SOCIJALNO OSIGURANJE NA ZARADE/NAKNADE"_s)
        .bold()
        .align(kAlignCenter);
    d.addLabel({0, 27, w, 5}, u"ZA MESEC "_s + month + u" 201_"_s + u". GODINA"_s).align(kAlignCenter).named(u"mesec"_s);
    // Seven edges for six columns, used for both the heads and the rows.
    const double cols[] = {0, 16, 150, 180, 210, 240, w};
    const QString heads[] = {u"Red. br."_s, u"OPIS"_s, u"Oznaka za AOP"_s, u"UKUPNO"_s, u"na isplacenu zaradu/ naknadu"_s,
                             u"Uplatni racun javnih prihoda"_s};
    double y = 34;
    for (int i = 0; i < 6; ++i)
        d.addLabel({cols[i], y, cols[i + 1] - cols[i], 8}, heads[i]).boxed().wrapped().withFont({u"Arial"_s, 7});
    y += 8;
    for (const Row& r : rows) {
        d.addLabel({cols[0], y, cols[1] - cols[0], 5}, r.number).boxed();
        d.addLabel({cols[1], y, cols[2] - cols[1], 5}, r.text).boxed().withFont({u"Arial"_s, 7});
        d.addLabel({cols[2], y, cols[3] - cols[2], 5}, QString()).boxed();
        d.addLabel({cols[3], y, cols[4] - cols[3], 5}, r.four).boxed().align(kAlignRight).named(u"kol4_"_s + r.number);
        d.addLabel({cols[4], y, cols[5] - cols[4], 5}, r.five).boxed().align(kAlignRight).named(u"kol5_"_s + r.number);
        d.addLabel({cols[5], y, cols[6] - cols[5], 5}, QString()).boxed();
        y += 5;
    }
    // Taken from the rows actually placed: 22 rows of 5 starting at 42 end at 152, which makes the
    // band 154 high.
    d.height = y + 2;
    return report::ReportLayoutEngine().run(def);
}

} // namespace collective
