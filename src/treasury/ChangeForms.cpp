/*
 * Lays out two printed change requests, one for appropriations (kind 7) and one for quotas (kind
 * 8), as a first sheet and a continuation sheet. The two entry points differ only in the kind they
 * pass to layOutChange, which picks columns, row counts and section texts and hands the sheets to
 * Compose. Header and summary are callbacks that draw from the top down: helpers such as Section
 * return the height they used, the callback adds it to y and returns its own total. The callbacks
 * refer to the form's header record, so the form has to stay alive while they can be called.
 */
#include "treasury/FormBoxes.h"
#include "treasury/FormKinds.h"

using namespace Qt::StringLiterals;

namespace treasury::forms {

namespace {

const QString kApplicant = u"(popuwava podnosilac zahteva)"_s;
// Continues the sentence that changeDeclaration() leaves open at "koje donosi". Declaration gets
// the two parts as separate arguments, so the end of one must still read on into the start of the
// other.
const QString kChangeDeclaration2 =
    u"Ministarstvo finansija i ekonomije, kao i da sam lice ovla{}eno za potpisivawe ovog obrasca."_s;

QString changeDeclaration()
{
    return u"Ovim putem potvr|ujem da su po mom saznawu ovi podaci i prate}a dokumentacija istinito i ta~no prikazani, da je transfer u "
          "skladu sa Zakonom o buxetskom sistemu i Stru~nom uputstvu o radu trezora koje donosi"_s;
}

/// The four amounts of a change line: current, increase, decrease, result.
void addAmounts(std::vector<Column>& c, const QString& current, const QString& plus, const QString& minus,
                const QString& result)
{
    // The last argument numbers the amounts 0 to 3 in push order. fourTotals takes the sums by
    // position, so the push order and these numbers have to change together.
    c.push_back(amountColumn(current, 30, u"Iznos"_s, 0));
    Column p = amountColumn(plus, 30, u"Plus"_s, 1);
    p.group = u"Promena"_s;
    c.push_back(p);
    Column m = amountColumn(minus, 30, u"Minus"_s, 2);
    m.group = u"Promena"_s;
    c.push_back(m);
    c.push_back(amountColumn(result, 30, u"Rezultat"_s, 3));
}

std::vector<Column> appropriationColumns()
{
    // Box columns are 4.5 wide per character: 5 characters take 22.5, 3 take 13.5 and 2 take 9.
    // The columns before the first amount add up to 138.5.
    std::vector<Column> c{
        numberColumn(10),
        textColumn(u"Opis"_s, 70, u"opis"_s),
        boxColumn(u"[ifra direktnog korisnika buxeta"_s, 22.5, 5, u"DK"_s),
        boxColumn(u"[ifra funkcionalne klasifikacije"_s, 13.5, 3, u"FK"_s),
        boxColumn(u"[ifra ekonomske klasifikacije"_s, 13.5, 3, u"EK"_s),
        boxColumn(u"[ifra izvora finansi- rawa"_s, 9, 2, u"IzF"_s),
    };
    addAmounts(c, u"Teku}i iznos aproprijacije"_s, u"U korist"_s, u"Na teret"_s, u"Promeweni iznos aproprijacije"_s);
    return c;
}

std::vector<Column> quotaColumns()
{
    // Unlike the appropriation form, EK has 4 characters here and is therefore 18 wide, and a
    // two-character month takes the place of DK.
    std::vector<Column> c{
        numberColumn(10),
        textColumn(u"Opis"_s, 80, u"opis"_s),
        boxColumn(u"[ifra funkcionalne klasifikacije"_s, 13.5, 3, u"FK"_s),
        boxColumn(u"[ifra ekonomske klasifikacije"_s, 18, 4, u"EK"_s),
        boxColumn(u"[ifra izvora finansi- rawa"_s, 9, 2, u"IzF"_s),
        boxColumn(u"Mesec"_s, 9, 2, u"Mesec"_s),
    };
    addAmounts(c, u"Teku}a kvota"_s, u"+"_s, u"-"_s, u"Promeweni iznos kvote"_s);
    return c;
}

/// "UKUPNO:" and the four sums under the four amount columns.
double fourTotals(Canvas& c, const std::vector<Column>& columns, const Sums& sums)
{
    // x adds up the widths of all columns, so each sum lands under its own amount column, while i
    // advances on amount columns only. With the appropriation columns the first amount starts at
    // 138.5 and the caption to its left spans 108.5 to 137.5.
    double x = 0;
    size_t i = 0;
    bool first = true;
    for (const Column& col : columns) {
        if (col.kind == CellKind::Amount) {
            if (first)
                c.caption({x - 30, 1, 29, 5}, u"UKUPNO:"_s, 8, true, false, kRight);
            first = false;
            c.value({x, 1, col.width, 5}, sums[i++].text(), 8, kRight).boxed();
        }
        x += col.width;
    }
    return 7;
}

std::function<double(Canvas&, double)> changeHeader(const FormRecord& h, int kind, bool continuation, int sheets)
{
    return [&h, kind, continuation, sheets](Canvas& c, double width) {
        const QString title = kind == 7 ? u"ZAHTEV ZA PROMENU U APROPIJACIJI"_s : u"ZAHTEV ZA PROMENU KVOTE"_s;
        const QString suffix = kind == 7 ? u" - DOPUSKI LIST"_s : u" - DOPUNSKI LIST"_s;
        double y = c.heading(width, continuation ? kMinistryAndEconomy : kMinistry,
                             continuation ? title + suffix : title);
        y += Section(c, y, kind == 7 ? u"A. Zahtev za promenu u aproprijaciji"_s : u"A. Zahtev za promenu kvote"_s,
                     kApplicant);
        y += UserName(c, y, h);
        // pageOf does not advance y, so the page count shares its row with the code and number
        // drawn next.
        c.pageOf(width - 40, y, continuation ? 1 : 0, sheets);
        y += CodeAndNumber(c, y, h);
        // The reason code and its text fit one row of 6.5. The quota form needs a row for the
        // appropriation request number and another for the reason, 12.5 in all, so its header is 6
        // taller.
        if (kind == 7) {
            c.caption({0, y, 58, 5}, u"[ifra razloga"_s, 7);
            c.boxes(58, y, 5.5, 5, BoxChars(h.text(u"SifraRazloga"_s), 2), 10, u"SifraRazloga"_s);
            c.value({72, y, 170, 5}, h.text(u"OpisRazloga"_s), 9);
            y += 6.5;
        } else {
            c.caption({0, y, 58, 5}, u"Broj zahteva za promenu u aproprijaciji"_s, 7);
            c.boxes(58, y, 5.5, 5, BoxChars(h.text(u"BrojZahtevaApr"_s), 6), 10, u"BrojZahtevaApr"_s);
            y += 6.5;
            c.caption({0, y, 58, 5}, u"Opis razloga"_s, 7);
            c.value({58, y, 180, 5}, h.text(u"OpisRazloga"_s), 9);
            y += 6;
        }
        return y + 1;
    };
}

// The tests are all kind == 7, so any other value gets the quota layout.
report::PageDocument layOutChange(const FormContext& form, int kind)
{
    const FormRecord& h = form.request.header;
    Sheet first;
    first.page = Landscape(6, 10, 12, 10);
    // The row counts are constants, not worked out from the heights that header and summary
    // return. A taller section means checking them again.
    first.rows = kind == 7 ? 10 : 5;
    first.columns = kind == 7 ? appropriationColumns() : quotaColumns();
    first.header = changeHeader(h, kind, false, form.sheets);
    const std::vector<Column> columns = first.columns;
    // columns is captured by value because the callback is stored in the same Sheet whose columns
    // it needs; h stays a reference into form.
    first.summary = [&h, kind, columns](Canvas& c, double width, const Sums& sums) {
        double y = fourTotals(c, columns, sums);
        const QString declaration = changeDeclaration();
        y += Section(c, y,
                     kind == 7 ? u"B. Odobrewe za promenu u aproprijaciji"_s : u"B. Odobrewe za promenu kvote"_s,
                     kApplicant);
        y += Declaration(c, y, width, declaration, kChangeDeclaration2);
        y += c.signatures(y, h);
        // The appropriation form ends with one approval block and returns here. The quota form
        // goes on to a block with signature and decision for each of two offices.
        if (kind == 7) {
            y += Section(c, y, u"V. Odobrewe za promenu u aproprijaciji"_s,
                         u"(popuwava Odeqewe za pripremu buxeta, kapitalne investicije i analize u Ministarstvu "
                         "finansija i ekonomije)"_s);
            y += Declaration(c, y, width, declaration, kChangeDeclaration2);
            y += c.emptySignature(y);
            y += c.decision(y, width);
            return y;
        }
        y += Section(c, y, u"V. Odobrewe za promenu u kvote"_s, u"(popuwava Ministarstvo finansija  i ekonomije)"_s);
        y += Declaration(c, y, width, declaration, kChangeDeclaration2);
        for (const QString& office : {u"Odeqewe za pripremu buxeta"_s, u"Odeqewe upravqawa gotovinom"_s}) {
            c.caption({0, y, 120, 4.5}, office, 8, true);
            y += 4.5;
            y += c.emptySignature(y, QString());
            y += c.decision(y, width);
        }
        return y;
    };
    // The continuation sheet repeats the columns but gets no summary, so totals, declarations and
    // signatures belong to the first sheet.
    Sheet more;
    more.page = first.page;
    more.rows = kind == 7 ? 25 : 24;
    more.continuation = true;
    more.columns = columns;
    more.header = changeHeader(h, kind, true, form.sheets);
    return Compose(form, first, &more);
}

} // namespace

report::PageDocument LayOutAppropriationChange(const FormContext& form)
{
    return layOutChange(form, 7);
}

report::PageDocument LayOutQuotaChange(const FormContext& form)
{
    return layOutChange(form, 8);
}

} // namespace treasury::forms
