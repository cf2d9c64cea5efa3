// The scholarship layouts: the return on other income "PP OPJ-8" and the
// holders of a month by bank.

#include "payroll/IzvZaradeF.h"

#include "payroll/LayoutParts.h"
#include "platform/core/Money.h"
#include "platform/core/Rounding.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/report/ValueFormat.h"

using namespace Qt::StringLiterals;

namespace payroll {

// Lays out the whole form in one call and runs the engine itself, so the caller gets finished
// pages. The nine numbered rows are labels inside a single detail band, not nine data rows, and
// their texts and values are worked out here from the figures.
report::PageDocument TIzvZaradeF::OPJ8(const Opj8Figures& f) const
{
    // The single data row makes the detail band print once. The definition holds just a pointer to
    // this local source, so the layout has to run before the method returns.
    report::MemoryDataSource one({u"persons"_s});
    one.addRow({f.persons});
    report::ReportDefinition def;
    def.title = u"PP OPJ-8"_s;
    def.source = &one;
    const double width = def.page.contentRect().width();
    report::Band& t = def.pageHeader;
    t.addLabel({width - 30, 0, 30, 7}, u"PP OPJ-8"_s).align(kLayoutCentre).boxed().withFont(LayoutFont(12, true));
    const std::pair<QString, QString> payer[] = {
        {u"Isplatilac:"_s, firm.name},
        {u"Sedište isplatiooca:"_s, firm.address + u' ' + firm.place},
        {u"PIB:"_s, firm.pib},
        {u"Maticni broj:"_s, firm.registrationNumber},
        {u"Šifra delatnosti isplatioca:"_s, firm.activityCode},
    };
    // Five payer lines start at 8, 13, 18, 23 and 28, so the last ends at 33, just above the tax
    // account line at 35. One more entry would run into that line.
    double y = 8;
    for (const auto& [caption, value] : payer) {
        t.addLabel({0, y, 45, 5}, caption).withFont(LayoutFont(7));
        t.addLabel({45, y, 80, 5}, value).bold().named(caption);
        y += 5;
    }
    const QString office[] = {u"REPUBLIKA SRBIJA"_s, u"MINISTARSTVO FINANSIJA I PRIVREDE"_s, u"- PORESKA UPRAVA - "_s,
                              u"Organizaciona jedinica"_s, u"Potvrda o prijemu:"_s};
    for (int i = 0; i < 5; ++i)
        t.addLabel({width - 65, 8.0 + i * 4, 65, 4}, office[i]).align(kLayoutCentre).withFont(LayoutFont(7, i < 3));
    t.addLabel({0, 35, 70, 5}, u"Uplatni račun poreza na druge prihode"_s).withFont(LayoutFont(7));
    t.addLabel({70, 35, 60, 5}, f.account).bold().named(u"Racun"_s);
    const QString heading[] = {u"PORESKA PRIJAVA"_s, u"O OBRAČUNATOM I PLAĆENOM POREZU NA DRUGE PRIHODE -"_s,
                               u"PRIMANJA IZNAD OPOREZIVOG IZNOSA"_s,
                               u"(STIPENDIJE I KREDITI UČENIKA I STUDENATA, HRANARINE SPORTISTA AMATERA,"_s,
                               u"POMOĆ ZA SLUČAJ SMRTI, PUTNI TROŠKOVI I DRUGA PRIMANJA KOJA PO PRIRODI"_s,
                               u"PREDSTAVLJAJU NAKNADU TROŠKOVA)"_s};
    // The first three lines are the bold title and the rest its small print. The last line starts
    // at 42 + 5 * 5 = 67 and ends at 72, clear of the payment date at 74.
    for (int i = 0; i < 6; ++i)
        t.addLabel({0, 42.0 + i * 5, width, 5}, heading[i]).align(kLayoutCentre).withFont(LayoutFont(i < 3 ? 10 : 7, i < 3));
    t.addLabel({0, 74, 35, 5}, u"Isplata izvršena:"_s);
    t.addLabel({35, 74, 40, 5}, f.paymentDate).bold().named(u"IsplataIzvrsena"_s);
    t.addLabel({width - 70, 74, 70, 5}, u"Unose se celi brojevi, bez decimala"_s).withFont(LayoutFont(7));
    // Left edges and widths of the table columns, shared by the header and the detail rows. They
    // adjoin without gaps (0 + 15 = 15, 15 + 135 = 150), so a change to one width moves the edges
    // after it.
    const double cx[] = {0, 15, 150}, cw[] = {15, 135, 40};
    const QString heads[] = {u"Red. br."_s, u"OPIS"_s, u"Iznos:"_s};
    for (int i = 0; i < 3; ++i) {
        t.addLabel({cx[i], 80, cw[i], 6}, heads[i]).boxed().align(kLayoutCentre).withFont(LayoutFont(7, true));
        t.addLabel({cx[i], 86, cw[i], 4}, QString::number(i + 1)).boxed().align(kLayoutCentre).withFont(LayoutFont(6));
    }
    t.height = 91;

    // A rate that is null leaves its place in the caption empty, where a plain conversion would
    // print 0. A rate of 20.0 prints as "20", one of 43.5 as "43.5".
    const auto rate = [](const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toDouble()); };
    // The empty first entry makes the index equal to the printed row number, which the loop below
    // relies on for both the texts and the amounts.
    const QString texts[] = {
        {},
        u"Broj lica kojima se isplaćuju primanja iznad oporezivog iznosa"_s,
        u"Iznos primanja koji se isplaćuju"_s,
        u"Neoporezivi iznos primanja "_s + rate(f.costRate) + u" %)"_s,
        u"Iznos primanja koji se oporezuje (2. - 3)"_s,
        u"Iznos primanja koji se oporezuju sa sadržanim porezom na dohodak gradjana"_s,
        u"Normirani troškovi (5 x "_s + rate(f.normRate) + u" %)"_s,
        u"Oporezivi iznos primanja (5. - 6) "_s,
        u"Porez na dohodak gradjana (7. x "_s + rate(f.taxRate) + u" %)"_s,
        u"Iznos za isplatu (3. + 5. - 8)"_s,
    };
    report::Band& d = def.detail;
    // Nine rows of 7 fill exactly the 63 set as the band's height below; adding a row means
    // changing both.
    for (int row = 1; row <= 9; ++row) {
        const double top = (row - 1) * 7.0;
        d.addLabel({cx[0], top, cw[0], 7}, QString::number(row) + u'.').boxed().withFont(LayoutFont(8));
        d.addLabel({cx[1], top, cw[1], 7}, texts[row]).boxed().wrapped().withFont(LayoutFont(8));
        QString value;
        // Row 1 is a count of persons and is printed as it is. The other rows are optional
        // amounts: one without a value leaves its box blank, and a present one is brought to whole
        // units, as the form's own note asks.
        if (row == 1)
            value = QString::number(f.persons);
        else if (f.amount[row])
            value = report::formatValue(core::RoundToWhole(core::Money::fromAmount(*f.amount[row]).toDouble()),
                                        u"#0"_s);
        d.addLabel({cx[2], top, cw[2], 7}, value).boxed().align(kLayoutRight).named(u"Red"_s + QString::number(row));
    }
    d.height = 63;
    def.pageFooter.height = 40;
    report::Band& b = def.pageFooter;
    b.addLabel({0, 2, 10, 5}, u"U"_s);
    b.addLabel({10, 2, 60, 5}, firm.place).named(u"Mesto"_s);
    b.addLabel({0, 10, 100, 5}, u"Poresku prijavu u Poreskoj upravi kontrolisali:"_s).withFont(LayoutFont(7));
    b.addLabel({100, 10, 90, 5}, u"Da su iskazani podaci u ovoj poreskoj privjavi taeni, tvrdi i overava:"_s)
        .withFont(LayoutFont(7));
    b.addLabel({0, 22, 80, 5}, u"Poresku prijavu popunio"_s);
    b.addLabel({110, 22, 80, 5}, u"Odgovorno lice isplatioca"_s);
    // The engine reads the local one-row source here, while it is still alive.
    return report::ReportLayoutEngine().run(def);
}

// Unlike the form above, this returns the definition without running it. It keeps a pointer to the
// caller's rows, which must therefore outlive the definition.
report::ReportDefinition TIzvZaradeF::StipendijeBanke(report::ReportDataSource& rows) const
{
    report::ReportDefinition def;
    def.title = title;
    def.source = &rows;
    const double width = def.page.contentRect().width();
    def.titleBand.height = 24;
    AddLayoutPrintStamp(def.titleBand, width, printedAt);
    def.titleBand.addLabel({0, 0, 150, 5}, firm.name).bold();
    def.titleBand.addLabel({0, 5, 150, 4}, u"Adresa: "_s + firm.address + u' ' + firm.place).withFont(LayoutFont(7));
    def.titleBand.addLabel({0, 14, width, 7}, title).align(kLayoutCentre).withFont(LayoutFont(12, true)).named(
        u"Naslov"_s);
    // Rows are grouped by the value of `banka`. The group header carries the column captions as
    // well as the bank, so they stand above that bank's holders.
    report::Group& bank = def.addGroup(u"banka"_s, report::fieldValue(u"banka"_s));
    bank.header.height = 13;
    bank.header.addField({0, 1, width, 5}, u"banka"_s).bold().named(u"banka"_s);
    const double cx[] = {0, 80, 125, 160}, cw[] = {80, 45, 35, 30};
    const QString heads[] = {u"Ime i prezime duznika:"_s, u"Tekući račun:"_s, u"Partija:"_s, u"Iznos:"_s};
    const QString fields[] = {u"KomNaz"_s, u"tekuciracun"_s, u"partija"_s, u"neto"_s};
    def.detail.height = 5;
    // One index drives the caption, the field and the column position, so the four arrays must
    // keep the same order. The last column is the amount, which alone gets two decimals and right
    // alignment.
    for (int i = 0; i < 4; ++i) {
        bank.header.addLabel({cx[i], 7, cw[i], 5}, heads[i]).withFont(LayoutFont(7, true));
        def.detail.addField({cx[i], 0, cw[i], 5}, fields[i], i == 3 ? u"#,##0.00"_s : QString())
            .align(i == 3 ? kLayoutRight : kLayoutLeft)
            .named(fields[i]);
    }
    AddLayoutPageFooter(def, width, footer);
    return def;
}

} // namespace payroll
