/*
 * Lays out the printed forms for a commitment request and for a change of one. Each public
 * function supplies its texts and a column builder to layOut, which prepares a first sheet and a
 * continuation sheet and passes both to Compose. Header and summary are closures that draw from
 * the top down, adding each block's height to `y` and returning the height used.
 */
#include "treasury/FormBoxes.h"
#include "treasury/FormKinds.h"

using namespace Qt::StringLiterals;

namespace treasury::forms {

namespace {

const QString kBudgetOffice = u"(po potrebi, popuwava Odeqewe za pripremu buxeta, kapitalne investicije i analize u "
                              "Ministarstvu finansija i ekonomije)"_s;

Column paymentDayMonth()
{
    // The cell text comes from a function, not from a field name as in the other box columns, so
    // the column's name has to be set by hand below.
    Column c = boxColumn(u"O~ekivani datum pla}awa (dan, mesec)"_s, 18, 4,
                         [](const FormRecord& l) { return DayMonthBoxText(l.text(u"DatumPlacanja"_s)); });
    c.name = u"DatumPlacanja"_s;
    return c;
}

std::vector<Column> commitmentColumns()
{
    // The amount column's width, 35, is repeated as `amountWidth` in LayOutCommitment; the two
    // must change together or the total no longer matches its column.
    std::vector<Column> c{numberColumn(10), textColumn(u"Opis"_s, 80, u"opis"_s)};
    for (Column& code : LineCodes())
        c.push_back(std::move(code));
    c.push_back(paymentDayMonth());
    c.push_back(amountColumn(u"Iznos"_s, 35, u"Iznos"_s));
    return c;
}

std::vector<Column> changeColumns()
{
    // The amount column is 32 wide here, three less than on the commitment form, and
    // LayOutCommitmentChange passes the same 32 for the total.
    std::vector<Column> c{numberColumn(10),
                          boxColumn(u"Broj Zahteva za preuzimawe obaveze"_s, 27, 6, u"BrojZahteva"_s),
                          boxColumn(u"Pod rednim brojem"_s, 9, 2, u"PodRB"_s)};
    for (Column& code : LineCodes())
        c.push_back(std::move(code));
    c.push_back(paymentDayMonth());
    c.push_back(textColumn(u"Razlog za promenu"_s, 52, u"Razlog"_s));
    c.push_back(amountColumn(u"Novi iznos"_s, 32, u"Iznos"_s));
    return c;
}

/// What differs between the sheets of the commitment and change forms.
struct SheetText {
    QString ministry;
    QString title;
    QString section;
    // The name of a field in the record, looked up when the sheet is drawn, not a text to print.
    QString recipientField;
    QString totalCaption; ///< first sheets only
    // Handed to the page counter: 0 on the first sheet, 1 on the continuation sheets.
    int pageOffset = 0;
    bool obrazac2 = false;
};

// The closure owns its texts but keeps only a reference to `h`, so the record must outlive every
// call of it.
std::function<double(Canvas&, double)> header(const FormRecord& h, SheetText t, int sheets)
{
    return [&h, t = std::move(t), sheets](Canvas& c, double width) {
        double y = c.heading(width, t.ministry, t.title);
        if (t.obrazac2)
            c.caption({width - 30, 0, 30, 4}, u"Obrazac 2"_s, 8, true, false, kRight);
        y += Section(c, y, t.section);
        y += UserName(c, y, h);
        // Drawn at the same height as the code and number that follow, since `y` is not advanced
        // in between.
        c.pageOf(width - 40, y, t.pageOffset, sheets);
        y += CodeAndNumber(c, y, h);
        c.caption({0, y, 58, 5}, u"Primalac sredstava"_s, 7);
        c.value({58, y, 180, 5}, h.text(t.recipientField), 10);
        y += 6;
        // An empty caption drops the whole row, amount included, and what follows moves up by 6.
        // The continuation sheets use this.
        if (!t.totalCaption.isEmpty()) {
            c.caption({0, y, 70, 5}, t.totalCaption, 8, true);
            c.value({70, y, 40, 5}, h.money(u"Iznos"_s).text(), 9, kRight).boxed();
            y += 6;
        }
        return y + 1;
    };
}

/// The summary of a first sheet: the sheet's total, the approval of the
/// user (section B) and the approval of the ministry (section V; on the NIP
/// sheet the NIP office's and then the Treasury's, section G).
std::function<double(Canvas&, double, const Sums&)> approvals(const FormRecord& h, double right, double amountWidth,
                                                             QString b, QString v, bool nip)
{
    return [&h, right, amountWidth, b = std::move(b), v = std::move(v), nip](Canvas& c, double width,
                                                                            const Sums& sums) {
        double y = 1;
        // sums[0] is the sheet's own total from its one amount column, whereas the header prints
        // the amount stored in the record.
        y += TotalRow(c, y, right, amountWidth, sums[0].text());
        y += Section(c, y, b);
        y += Declaration(c, y, width);
        y += c.signatures(y, h);
        // The NIP branch returns by itself: it has one approval section more and, unlike the
        // other, draws no form number.
        if (nip) {
            y += Section(c, y, v, u"(popuwava Kancelarija za Nacionalni investicioni plan("_s);
            y += c.emptySignature(y);
            y += Section(c, y, u"G. Odobrewe za preuzimawe obaveze"_s,
                         u"(popuwava Odeqewe za pripremu buxeta u Ministarstvu finansija - Uprava za Trezor)"_s);
            y += c.emptySignature(y);
            y += c.decision(y, width);
            return y;
        }
        y += Section(c, y, v, kBudgetOffice);
        y += c.emptySignature(y);
        y += c.decision(y, width);
        y += c.formNumber(y, width);
        return y;
    };
}

/// What a form of this layout prints besides its columns.
struct FormText {
    SheetText first;
    SheetText more;
    QString approvalB;
    QString approvalV;
    double amountWidth = 35;
};

// The builder comes as a function pointer because it is called twice, giving each sheet its own
// set of columns.
report::PageDocument layOut(const FormContext& form, std::vector<Column> (*columns)(), FormText t)
{
    const FormRecord& h = form.request.header;
    Sheet first;
    first.page = Landscape(6, 10, 12, 10);
    first.rows = 10;
    first.columns = columns();
    if (form.nip)
        first.rowHeight = 4.0;
    first.header = header(h, std::move(t.first), form.sheets);
    // Needs first.columns filled already, as the right edge of the total is worked out from them.
    first.summary = approvals(h, AmountRight(first.columns), t.amountWidth, t.approvalB, t.approvalV, form.nip);

    // No summary is set here, so totals and approvals are defined for the first sheet only.
    Sheet more;
    more.page = first.page;
    more.rows = 25;
    more.continuation = true;
    more.columns = columns();
    more.header = header(h, std::move(t.more), form.sheets);
    return Compose(form, first, &more);
}

} // namespace

report::PageDocument LayOutCommitment(const FormContext& form)
{
    const QString title = u"ZAHTEV ZA PREUZIMAWE OBAVEZE"_s;
    const QString section = u"A. Zahtev za preuzimawe obaveze"_s;
    // The NIP form has a fixed title, its own ministry heading and the "Obrazac 2" mark; otherwise
    // TitleOf decides the title. Its continuation sheets use the same texts as the ordinary form.
    SheetText first = form.nip ? SheetText{kMinistry, u"ZAHTEV ZA PREUZIMAWE OBAVEZE ZA PROJEKAT NIP-A"_s, section,
                                           u"PrimalacCalc"_s, u"UKUPAN IZNOS OBAVEZE"_s, 0, true}
                               : SheetText{kMinistryAndEconomy, TitleOf(form, title), section, u"PrimalacCalc"_s,
                                           u"UKUPAN IZNOS OBAVEZE"_s, 0, false};
    return layOut(form, commitmentColumns,
                  {std::move(first),
                   {kMinistryAndEconomy, ContinuationTitleOf(form, title), section, u"Primalac"_s, QString(), 1, false},
                   u"B. Odobrewe za preuzimawe obaveze"_s, u"V. Odobrewe za preuzimawe obaveze"_s, 35});
}

report::PageDocument LayOutCommitmentChange(const FormContext& form)
{
    const QString title = u"ZAHTEV ZA PROMENU PREUZETE OBAVEZE"_s;
    const QString section = u"A. Zahtev za promenu preuzete obaveze"_s;
    return layOut(form, changeColumns,
                  {{kMinistryAndEconomy, title, section, u"NazivKomitenta"_s, u"UKUPAN IZNOS PROMENE PREUZETE OBAVEZE"_s,
                    0, false},
                   {kMinistryAndEconomy, title + u" - DOPUNSKI LIST"_s, section, u"Primalac"_s, QString(), 1, false},
                   u"B. Odobrewe za promenu preuzete obaveze"_s, u"V. Odobrewe za promenu preuzete obaveze"_s, 32});
}

} // namespace treasury::forms
