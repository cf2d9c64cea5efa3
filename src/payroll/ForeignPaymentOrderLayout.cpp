/*
 * Builds the printed page of a payment order as a report definition: fixed captions, numbered
 * frames and the places where the order's values go. ForeignPaymentOrderLayout walks down the page
 * with a running height `y`, drawing a box with its captions and values before moving on. Small
 * helpers draw the single pieces, and orderValue decides from the PaymentOrderValues map whether a
 * number prints a field of the source or a fixed text. ForeignPaymentOrderValueNames gives the
 * same numbers, in the order in which the page places them.
 */
#include "payroll/ForeignPaymentOrderLayout.h"

#include "platform/report/ReportDataSource.h"

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

constexpr int kOrderRight = 0x0002 | 0x0080;  // Qt::AlignRight | Qt::AlignVCenter
constexpr int kOrderCentre = 0x0004 | 0x0080; // Qt::AlignHCenter | Qt::AlignVCenter
constexpr double kOrderWidth = 190;

report::FontSpec orderFont(double points, bool bold = false)
{
    report::FontSpec f;
    f.pointSize = points;
    f.bold = bold;
    return f;
}

/// A caption of the form, stored in the 7-bit code of the printer font.
report::ReportItem& orderCaption(report::Band& b, const QRectF& r, const QString& text, double points = 7)
{
    // Texts passed here have to be typed in that code, not in real letters: `PLA]AWE` is the word
    // that the definition's title writes as `plaćanje`, with `]` for Ć and `W` for Nj.
    return b.addLabel(r, text).inCode(report::SevenBitCode::Latin).withFont(orderFont(points));
}

/// The value numbered `n`, from where `values` says.
report::ReportItem& orderValue(report::Band& b, const QRectF& r, const PaymentOrderValues& values, int n)
{
    const auto found = values.find(n);
    // A number missing from the map falls back to an empty value, so an empty label is still
    // placed, named `QRLabel` plus the number: 490 gives `QRLabel490`. When a field is given, the
    // fixed text is ignored.
    const PaymentOrderValue v = found == values.end() ? PaymentOrderValue{} : found->second;
    report::ReportItem& item = v.field.isEmpty() ? b.addLabel(r, v.text) : b.addField(r, v.field, v.format);
    return item.withFont(orderFont(9)).named(v.name.isEmpty() ? u"QRLabel"_s + QString::number(n) : v.name);
}

/// A numbered box: its frame and its number in the top left corner.
void orderBox(report::Band& b, const QRectF& r, int number)
{
    b.addBox(r);
    b.addLabel({r.left() + 1, r.top() + 0.5, 6, 3.5}, QString::number(number)).withFont(orderFont(6, true));
}

} // namespace

QStringList ForeignPaymentOrderValueNames()
{
    // The result has 52 names: 16 before the statistics lines, 24 for four lines of six values,
    // and 12 after them. A number added to the layout needs adding here too, or the list no longer
    // matches what the layout looks up.
    QStringList names;
    for (int n : {488, 489, 442, 552, 466, 443, 467, 490, 491, 492, 493, 494, 495, 496, 497, 498})
        names << QString::number(n);
    for (int n = 499; n <= 522; ++n)
        names << QString::number(n);
    for (int n : {541, 542, 543, 558, 544, 545, 546, 547, 548, 549, 550, 551})
        names << QString::number(n);
    return names;
}

report::ReportDefinition ForeignPaymentOrderLayout(report::ReportDataSource& orders, const PaymentOrderValues& values)
{
    report::ReportDefinition def;
    def.title = u"Nalog za plaćanje"_s;
    def.page = report::PageSetup::a4();
    // The definition keeps the address of `orders`, so the source must outlive it.
    def.source = &orders;
    def.printIfEmpty = false;

    report::Band& b = def.detail;
    // Fixed height of one order, which starts a page of its own. The last box begins at 209 and is
    // 18 high, so the drawing ends at 227 and anything added below has 41 left.
    b.height = 268;
    b.startNewPage = true;
    const double w = kOrderWidth;

    // Title, the form and kind numbers top right.
    orderCaption(b, {0, 0, 120, 7}, u"NALOG ZA PLA]AWE"_s, 13).bold();
    orderCaption(b, {0, 8, 120, 4}, u"POPUWAVA NALOGODAVAC"_s, 8).bold();
    b.addBox({w - 40, 0, 20, 8});
    b.addBox({w - 20, 0, 20, 8});
    orderValue(b, {w - 40, 0, 20, 8}, values, 488).align(kOrderCentre).bold();
    orderValue(b, {w - 40 + 20, 0, 20, 8}, values, 489).align(kOrderCentre).bold();

    double y = 14;
    // 1 Nalogodavac, 2 Banka.
    orderBox(b, {0, y, w / 2, 24}, 1);
    orderCaption(b, {7, y + 0.5, 60, 3.5}, u"Nalogodavac"_s);
    orderValue(b, {2, y + 5, w / 2 - 4, 5}, values, 442);
    orderValue(b, {2, y + 10, w / 2 - 4, 5}, values, 552);
    orderCaption(b, {2, y + 17, 30, 4}, u"Mati~ni broj:"_s);
    orderValue(b, {32, y + 17, w / 2 - 34, 5}, values, 466);
    orderBox(b, {w / 2, y, w / 2, 24}, 2);
    orderCaption(b, {w / 2 + 7, y + 0.5, 60, 3.5}, u"Banka"_s);
    orderValue(b, {w / 2 + 2, y + 6, w / 2 - 4, 5}, values, 443);
    orderCaption(b, {w / 2 + 2, y + 17, 30, 4}, u"Mati~ni broj:"_s);
    orderValue(b, {w / 2 + 32, y + 17, w / 2 - 34, 5}, values, 467);
    y += 24;

    // 3 Nalog broj, 4 U korist, 5 Kod.
    orderBox(b, {0, y, w, 10}, 3);
    orderCaption(b, {7, y + 0.5, 40, 3.5}, u"Nalog broj"_s);
    orderValue(b, {40, y + 4, w - 42, 5}, values, 490);
    y += 10;
    orderBox(b, {0, y, w, 12}, 4);
    orderCaption(b, {7, y + 0.5, 40, 3.5}, u"U korist"_s);
    orderValue(b, {2, y + 5, w - 44, 6}, values, 491).wrapped();
    orderValue(b, {w - 40, y + 5, 38, 6}, values, 492);
    y += 12;
    orderBox(b, {0, y, w, 12}, 5);
    orderCaption(b, {7, y + 0.5, 40, 3.5}, u"Kod"_s);
    orderValue(b, {2, y + 5, w - 64, 6}, values, 493).wrapped();
    orderValue(b, {w - 60, y + 5, 28, 6}, values, 494);
    orderValue(b, {w - 30, y + 5, 28, 6}, values, 495);
    y += 12;

    // 6 the currency and its amount.
    orderBox(b, {0, y, w, 12}, 6);
    orderCaption(b, {7, y + 0.5, 40, 3.5}, u"Oznaka valute"_s);
    orderCaption(b, {70, y + 0.5, 40, 3.5}, u"Iznos u valuti"_s);
    orderCaption(b, {140, y + 0.5, 40, 3.5}, u"S valutom"_s);
    orderValue(b, {2, y + 5, 60, 6}, values, 496);
    orderValue(b, {64, y + 5, 70, 6}, values, 497).align(kOrderRight);
    orderValue(b, {140, y + 5, w - 142, 6}, values, 498);
    y += 13;

    // 7 the statistics: four lines and the net amount.
    orderCaption(b, {0, y, w, 4},
            u"PODACI ZA STATISTIKU (opis svih transakcija koje su povezane sa pla}awem):"_s, 7)
        .bold();
    y += 5;
    // Left edges of the six columns, closed by the page width. Headings, separators and values all
    // take their positions from this array: the second column runs from 14 to 34, so its text
    // starts at 15 and is 18 wide.
    const double columns[] = {0, 14, 34, 62, 84, 150, w};
    orderBox(b, {0, y, w, 10}, 7);
    const QString headings[] = {u"Redni broj"_s, u"[ifra osnova"_s, u"Br. ugov. iz kontrol."_s,
                                u"God.iz kontrol."_s, u"Opis transakcije"_s,
                                u"Iznos bruto obaveze (+)\nIznos smawewa pla}awa (-)"_s};
    // The first heading starts 4 down instead of 1, because the box number occupies the top left
    // corner.
    for (int c = 0; c < 6; ++c)
        orderCaption(b, {columns[c] + 1, y + (c == 0 ? 4 : 1), columns[c + 1] - columns[c] - 2, 8}, headings[c], 6)
            .wrapped()
            .align(kOrderCentre);
    y += 10;
    for (int line = 0; line < 4; ++line) {
        b.addBox({0, y, w, 7});
        for (int c = 1; c < 6; ++c)
            b.addLine({columns[c], y, columns[c], y + 7});
        // The value's number follows from line and column: the third line's amount is 499 + 2 * 6
        // + 5 = 516. Amounts, in the last column, are aligned right and the others left.
        for (int c = 0; c < 6; ++c)
            orderValue(b, {columns[c] + 1, y + 1, columns[c + 1] - columns[c] - 2, 5}, values, 499 + line * 6 + c)
                .align(c == 5 ? kOrderRight : 0x0001 | 0x0080);
        y += 7;
    }
    b.addBox({0, y, w, 8});
    orderCaption(b, {84, y + 2, 66, 4}, u"Neto iznos u valuti pla}awa"_s).align(kOrderRight);
    orderValue(b, {151, y + 1.5, w - 152, 5}, values, 541).align(kOrderRight).bold();
    y += 9;

    // 8 the credit, 9 the purpose with the payer's place and date.
    orderBox(b, {0, y, w, 12}, 8);
    orderCaption(b, {7, y + 0.5, 60, 3.5}, u"Broj kreditne priave"_s);
    orderCaption(b, {80, y + 0.5, 50, 3.5}, u"Godina kredita"_s);
    orderCaption(b, {140, y + 0.5, 50, 3.5}, u"Posebna oznaka"_s);
    orderValue(b, {2, y + 5, 74, 6}, values, 542);
    orderValue(b, {80, y + 5, 56, 6}, values, 543);
    orderValue(b, {140, y + 5, w - 142, 6}, values, 558);
    y += 12;
    orderBox(b, {0, y, w, 22}, 9);
    orderValue(b, {7, y + 1, w - 9, 8}, values, 544).wrapped();
    orderCaption(b, {2, y + 11, 40, 4}, u"Mesto i datum"_s);
    orderValue(b, {2, y + 15, 90, 5}, values, 545);
    orderCaption(b, {120, y + 16, 68, 4}, u"Pe~at i potpis nalogodavca"_s).align(kOrderCentre);
    b.addLine({120, y + 15.5, w - 2, y + 15.5});
    y += 25;

    // The bank's part: 10 the accounts, 11 the dinar equivalent, 12 its place and date.
    orderCaption(b, {0, y, 120, 4}, u"POPUWAVA BANKA"_s, 8).bold();
    y += 5;
    orderBox(b, {0, y, w, 20}, 10);
    const QString accounts[] = {u"Na teret"_s, u"U korist"_s, u"Na teret"_s, u"U korist"_s};
    // Two columns by two rows: `i % 2` picks the half of the page and the whole-number division `i
    // / 2` the row. For i = 3 that gives x = 97, top = y + 12 and value 549.
    for (int i = 0; i < 4; ++i) {
        const double x = (i % 2) * (w / 2) + 2;
        const double top = y + 4 + (i / 2) * 8;
        orderCaption(b, {x + 5, top, 20, 4}, accounts[i]);
        orderValue(b, {x + 26, top, w / 2 - 30, 5}, values, 546 + i);
    }
    y += 20;
    orderBox(b, {0, y, w, 10}, 11);
    orderCaption(b, {7, y + 0.5, 60, 3.5}, u"Dinarska protivvrednost"_s);
    orderValue(b, {w - 62, y + 4, 60, 5}, values, 550).align(kOrderRight);
    y += 10;
    orderBox(b, {0, y, w, 18}, 12);
    orderCaption(b, {7, y + 0.5, 40, 3.5}, u"Mesto i datum"_s);
    orderValue(b, {2, y + 5, 90, 5}, values, 551);
    orderCaption(b, {120, y + 13, 68, 4}, u"Pe~at i potpis banke"_s).align(kOrderCentre);
    b.addLine({120, y + 12.5, w - 2, y + 12.5});
    return def;
}

} // namespace payroll
