/*
 * Describes two landscape forms, the transfer request and the cancellation of requests, and hands
 * them to Compose. Each Sheet holds the page, the number of rows, the columns and callbacks that
 * draw the header and the summary. The callbacks keep a running `y`, adding the height that each
 * drawn part returns, and return the final position. They refer to the request's header inside the
 * FormContext, so the context must outlive their use. The transfer has a second layout for
 * continuation sheets, the cancellation has one layout.
 */
#include "treasury/FormBoxes.h"
#include "treasury/FormKinds.h"

using namespace Qt::StringLiterals;

namespace treasury::forms {

namespace {

/// The line table of the transfer request: the running number, the
/// description and the codes of the budget line in their boxes.
std::vector<Column> transferColumns()
{
    Column number;
    number.name = u"RedniBroj"_s;
    number.head = u"Redni broj"_s;
    number.width = 10;
    number.kind = CellKind::Running;
    // The boxed columns are 4.5 wide per box, for example 22.5 for five boxes and 27 for six, so a
    // change in the number of boxes needs a new width as well.
    return {
        number,
        textColumn(u"Opis"_s, 80, u"opis"_s),
        boxColumn(u"[ifra direktnog korisnika buxeta"_s, 22.5, 5, u"DK"_s),
        boxColumn(u"[ifra indirektnog korisnika buxeta"_s, 18, 4, u"IK"_s),
        boxColumn(u"[ifra funkcionalne klasifikacije"_s, 13.5, 3, u"FK"_s),
        boxColumn(u"[ifra ekonomske klasifikacije"_s, 27, 6, u"EK"_s),
        boxColumn(u"Po{ifra ekonomske klasifi- kacije"_s, 9, 2, u"PEK"_s),
        boxColumn(u"[ifra izvora finansi- rawa"_s, 9, 2, u"IzF"_s),
        boxColumn(u"Pod{ifra izvora finansi- rawa"_s, 9, 2, u"PIF"_s),
        ProjectColumn(),
        amountColumn(u"Iznos"_s, 35, u"Iznos"_s),
    };
}

} // namespace

report::PageDocument LayOutTransfer(const FormContext& form)
{
    const FormRecord& h = form.request.header;
    const int sheets = form.sheets;
    Sheet first;
    first.page = Landscape(6, 10, 12, 10);
    first.rows = 15;
    first.columns = transferColumns();
    // The caption, the total, the date and the page number share one row, so none of them moves
    // `y`; the final 7 steps past that row. `sheets` is copied, while the header record is held by
    // reference.
    first.header = [&h, sheets](Canvas& c, double width) {
        double y = c.heading(width, kMinistryAndEconomy, u"ZAHTEV ZA TRANSFER SREDSTAVA"_s);
        y += Section(c, y, u"A. Zahtev za transfer sredstava"_s);
        y += UserName(c, y, h);
        y += CodeAndNumber(c, y, h);
        c.caption({0, y, 58, 5}, u"UKUPAN IZNOS TRANSFERA"_s, 8, true);
        c.value({58, y, 40, 5}, h.money(u"Iznos"_s).text(), 9, kRight).boxed();
        c.caption({105, y, 42, 5}, u"Datum dospe}a transfera:"_s, 7);
        DateBoxes(c, 147, y, h.date(u"DatumIsplate"_s));
        c.pageOf(width - 40, y, 0, sheets);
        return y + 7;
    };
    // The amount is the last column, so the table's right edge is also the edge to which the total
    // is aligned. The 35 passed to TotalRow repeats that column's width, and the two must change
    // together.
    const double right = TableWidth(first.columns);
    first.summary = [&h, right](Canvas& c, double width, const Sums& sums) {
        double y = 1;
        y += TotalRow(c, y, right, 35, sums[0].text());
        y += Section(c, y, u"V. Odobrewe za transfer sredstava"_s);
        y += Declaration(c, y, width);
        y += c.signatures(y, h);
        y += c.formNumber(y, width);
        return y;
    };

    // Continuation sheets have no summary of their own: the total, the approval and the signatures
    // are defined on the first sheet.
    Sheet more;
    more.page = first.page;
    more.rows = 27;
    more.continuation = true;
    // Numbering goes on where the first sheet stops: with 15 rows there, this one starts at 16. It
    // is derived from `first.rows`, so changing that count keeps the numbers continuous.
    more.firstNumber = first.rows + 1;
    more.columns = transferColumns();
    more.header = [&h, sheets](Canvas& c, double width) {
        double y = c.heading(width, kMinistryAndEconomy, u"ZAHTEV ZA TRANSFER SREDSTAVA - DOPUNSKI LIST"_s);
        y += Section(c, y, u"A. Zahtev za transfer sredstava"_s);
        y += UserName(c, y, h);
        // Drawn before CodeAndNumber and without moving `y`, so the page number stands at the
        // height of that row.
        c.pageOf(width - 40, y, 1, sheets);
        y += CodeAndNumber(c, y, h);
        return y + 1;
    };
    return Compose(form, first, &more);
}

report::PageDocument LayOutCancellation(const FormContext& form)
{
    const FormRecord& h = form.request.header;
    Sheet sheet;
    sheet.page = Landscape(6, 10, 12, 10);
    sheet.rows = 15;
    sheet.headHeight = 14;

    const QString kinds = u"Vrsta zahteva"_s;
    // Makes one column of the request kinds. A row gets "x" where its `VrstaZahteva` equals the
    // stored text exactly: "Transfer sredstava" marks the third column and leaves the other two
    // empty, and an unknown kind marks none. The cell callback copies `stored` because it is
    // called after this lambda has returned.
    const auto mark = [&kinds](const QString& head, const QString& stored) {
        Column c;
        c.name = stored;
        c.head = head;
        c.group = kinds;
        c.mark = u"x"_s;
        c.width = 14;
        c.kind = CellKind::Text;
        c.cells = [stored](const FormRecord& l) {
            return QStringList{l.text(u"VrstaZahteva"_s) == stored ? u"x"_s : QString()};
        };
        return c;
    };
    const QString request = u"Broj zahteva za pla}awe / transfer sredstava"_s;
    Column dk = boxColumn(u"[ifra direktnog korisnika buxeta"_s, 22.5, 5, u"DK"_s);
    dk.group = request;
    Column number = boxColumn(u"Broj zahteva"_s, 27, 6, u"BrojZahteva"_s);
    number.group = request;
    Column unfinished;
    unfinished.name = u"NedovrseniDok"_s;
    unfinished.head = u"Nedovr{eni dokumenti"_s;
    unfinished.mark = u"x"_s;
    unfinished.width = 16;
    // Only the value 1 marks the row; any other number leaves the cell empty.
    unfinished.cells = [](const FormRecord& l) {
        return QStringList{l.integer(u"NedovrseniDok"_s) == 1 ? u"x"_s : QString()};
    };
    const QString due = u"O~ekivani rok za pla}awe"_s;
    // Cuts one part out of the date's box text by position and length. With day, month and year in
    // that order, 5 March 2024 is "05032024" and gives "05", "03" and "2024" for the three calls
    // below. A shorter or empty text yields empty parts, as `mid` does not fail beyond the end.
    // All three columns carry the name of the one field they read.
    const auto datePart = [&due](const QString& head, int from, int boxes) {
        Column c = boxColumn(head, 4.5 * boxes, boxes, [from, boxes](const FormRecord& l) {
            return DateBoxText(l.date(u"RokZaPlacanje"_s)).mid(from, boxes);
        });
        c.group = due;
        c.name = u"RokZaPlacanje"_s;
        return c;
    };
    sheet.columns = {
        numberColumn(10),
        mark(u"Sa preuzetom obavezom"_s, u"Sa preuzetom obavezom"_s),
        mark(u"Bez preuzete obaveze"_s, u"Bez preuzete obaveze"_s),
        mark(u"Transfer sredstava"_s, u"Transfer sredstava"_s),
        dk,
        number,
        unfinished,
        datePart(u"dan"_s, 0, 2),
        datePart(u"mesec"_s, 2, 2),
        datePart(u"godina"_s, 4, 4),
        amountColumn(u"Iznos"_s, 32, u"Iznos"_s),
        textColumn(u"Razlog"_s, 78, u"Razlog"_s),
    };
    // Here the reason column follows the amount, so the table's right edge would place the total
    // too far right; the edge of the amount column is used instead. The 32 in TotalRow matches
    // that column's width.
    const double amountRight = AmountRight(sheet.columns);
    sheet.header = [&h](Canvas& c, double width) {
        double y = c.heading(width, kMinistry, u"OTKAZIVAWE ZAHTEVA ZA PLA]AWE I TRANSFER SREDSTAVA"_s);
        y += Section(c, y, u"A. Otkazivawe zahteva za pla}awe i transfer sredstava"_s);
        y += UserName(c, y, h);
        y += CodeAndNumber(c, y, h);
        c.caption({0, y, 58, 5}, u"UKUPAN IZNOS ZA OTKAZIVAWE"_s, 8, true);
        c.value({58, y, 40, 5}, h.money(u"Iznos"_s).text(), 9, kRight).boxed();
        return y + 7;
    };
    sheet.summary = [&h, amountRight](Canvas& c, double width, const Sums& sums) {
        double y = 1;
        y += TotalRow(c, y, amountRight, 32, sums[0].text());
        y += Section(c, y, u"V. Odobrewe za otkazivawe"_s);
        y += Declaration(c, y, width);
        y += c.signatures(y, h);
        return y;
    };
    // No continuation layout is passed: the 15-row sheet above is the only one this form defines.
    return Compose(form, sheet, nullptr);
}

} // namespace treasury::forms
