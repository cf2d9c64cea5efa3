/*
 * Lays out the payment request form, with or without a commitment, as a first sheet and a
 * continuation sheet. layOut picks columns, titles and header functions for both and hands them to
 * Compose together with the form. Each drawing function receives a vertical position and returns
 * the height it used, or the header's end position, so blocks stack by adding up the results. The
 * total, the recipient's data and the signatures belong to the first sheet's summary; the
 * continuation sheet has none.
 */
#include "treasury/FormBoxes.h"
#include "treasury/FormKinds.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace treasury::forms {

namespace {

const QString kTitle1 = u"ZAHTEV ZA PLA]AWE BEZ PREUZETE OBAVEZE"_s;
const QString kTitle2 = u"ZAHTEV ZA PLA]AWE SA PREUZETOM OBAVEZOM"_s;
const QString kTitleNip = u"ZAHTEV ZA PLA]AWE SA PREUZETOM OBAVEZOM ZA PROJEKAT NIP-A"_s;
const QString kSection1 = u"A. Zahtev za pla}awe bez preuzete obaveze"_s;
const QString kSection2 = u"A. Zahtev za pla}awe sa preuzetom obavezom"_s;

std::vector<Column> withoutCommitmentColumns(bool firstSheet)
{
    std::vector<Column> c{numberColumn(10), textColumn(u"Opis"_s, 80, u"opis"_s)};
    for (Column& code : LineCodes(firstSheet))
        c.push_back(std::move(code));
    c.push_back(amountColumn(u"Iznos"_s, 35, u"Iznos"_s));
    return c;
}

// The fixed columns take 8 + 60 + 27 + 9 + 32 + 10 = 146 units of width and the code columns come
// on top, so widening one column has to be paid for by another. The first sheet uses a shorter
// heading for the last column.
std::vector<Column> withCommitmentColumns(bool firstSheet)
{
    std::vector<Column> c{numberColumn(8), textColumn(u"Opis"_s, 60, u"opis"_s),
                          boxColumn(u"Broj Zahteva za preuzimawe obaveze"_s, 27, 6, u"brojZahteva"_s),
                          boxColumn(u"Pod rednim brojem"_s, 9, 2, u"PodRB"_s)};
    for (Column& code : LineCodes())
        c.push_back(std::move(code));
    c.push_back(amountColumn(u"Iznos"_s, 32, u"Iznos"_s));
    Column settled;
    settled.name = u"ObavezaIzmirenja"_s;
    settled.head = firstSheet ? u"Ob. izmi- rena"_s : u"Oba - veza izmi- rena"_s;
    settled.mark = u"X"_s;
    settled.width = 10;
    settled.cells = [](const FormRecord& l) {
        // The cross appears for a stored 1; any other number leaves the cell empty.
        return QStringList{l.integer(u"ObavezaIzmirenja"_s) == 1 ? u"X"_s : QString()};
    };
    c.push_back(settled);
    return c;
}

struct PaymentText {
    QString ministry;
    QString title;
    QString section;
    bool obrazac3 = false;
};

std::function<double(Canvas&, double)> firstHeader(const FormRecord& h, PaymentText t, int sheets)
{
    // The record is captured by reference and must outlive the returned function, while the texts
    // are moved into it because they are parameters of this call.
    return [&h, t = std::move(t), sheets](Canvas& c, double width) {
        double y = c.heading(width, t.ministry, t.title);
        if (t.obrazac3)
            c.caption({width - 30, 0, 30, 4}, u"Obrazac 3"_s, 8, true, false, kRight);
        y += Section(c, y, t.section);
        y += UserName(c, y, h);
        c.pageOf(width - 40, y, 0, sheets);
        y += CodeAndNumber(c, y, h);
        c.caption({0, y, 58, 5}, u"UKUPAN IZNOS ZA PLA]AWE"_s, 8, true);
        c.value({58, y, 40, 5}, h.money(u"Iznos"_s).text(), 9, kRight).boxed();
        c.caption({105, y, 42, 5}, u"Rok za pla}awe:"_s, 7);
        DateBoxes(c, 147, y, h.date(u"DatumIsplate"_s));
        // The row just drawn is 5 high, so 7 leaves a gap of 2 before the lines.
        return y + 7;
    };
}

std::function<double(Canvas&, double)> continuationHeader(const FormRecord& h, QString title, QString section,
                                                          int sheets)
{
    return [&h, title = std::move(title), section = std::move(section), sheets](Canvas& c, double width) {
        double y = c.heading(width, kMinistryAndEconomy, title);
        y += Section(c, y, section);
        y += UserName(c, y, h);
        // Sheet index 1 here against 0 in the first header tells the page counter which sheet is
        // being drawn.
        c.pageOf(width - 40, y, 1, sheets);
        y += CodeAndNumber(c, y, h);
        return y + 1;
    };
}

/// Section B: the recipient's account, the payment reference, the payment
/// code and purpose, the recipient and the accompanying documents.
double recipient(Canvas& c, double y, const FormRecord& h)
{
    // Works on absolute positions from here and subtracts y at the end, since the caller adds the
    // returned height to its own position. The right-hand boxes share the edge 231, as in 161 +
    // 70, 75 + 156 and 185 + 46.
    double top = y;
    top += Section(c, top, u"B. Podaci o primaocu"_s);
    c.caption({0, top, 25, 5}, u"Broj ra~una"_s, 7);
    c.boxes(25, top, 4.5, 5, BoxChars(AccountBoxText(h.text(u"RacunKomitenta"_s)), 18), 9, u"RacunKomitenta"_s);
    c.caption({112, top, 38, 5}, u"Poziv na broj (odobrewa)"_s, 7);
    // Model 97 is the one value printed; with any other the box stays empty although the reference
    // beside it is still shown.
    const QString model = h.text(u"Modul"_s);
    c.value({150, top, 10, 5}, model == u"97"_s ? model : QString(), 9, kCenter).boxed().named(u"Modul"_s);
    c.value({161, top, 70, 5}, h.text(u"GenBroj"_s), 9).boxed();
    top += 6;
    c.caption({0, top, 25, 5}, u"[ifra pla}awa"_s, 7);
    c.value({25, top, 20, 5}, h.text(u"SifraPlacanja"_s), 9).boxed();
    c.caption({50, top, 25, 5}, u"Svrha pla}awa"_s, 7);
    c.value({75, top, 156, 5}, h.text(u"SvrhaPlacanja"_s), 9).boxed();
    top += 6;
    // The recipient's name on the request takes precedence, and the name from NazivKomitenta fills
    // in when it is empty.
    QString name = h.text(u"nazivPrimaoca"_s);
    if (name.isEmpty())
        name = h.text(u"NazivKomitenta"_s);
    c.caption({0, top, 25, 5}, u"Naziv primaoca"_s, 7);
    c.value({25, top, 206, 5}, name, 9).boxed();
    top += 6;
    c.caption({0, top, 34, 5}, u"Prate}a dokumentacija"_s, 7);
    c.caption({34, top, 40, 5}, u"(ozna~iti odgovaraju}e poqe)"_s, 6, false, true);
    const QString documents = h.text(u"PratecaDokumentacija"_s);
    // The captions start at 76, 102 and 128 and their boxes 17 further right, so the last box ends
    // at 150, clear of the document number at 160. A stored value matching none of the three
    // leaves all boxes unmarked.
    double x = 76;
    for (const auto& [caption, stored] : {std::pair{u"Predra~un"_s, u"Predracun"_s}, std::pair{u"Ra~un"_s, u"Racun"_s},
                                          std::pair{u"Ostalo"_s, u"Ostalo"_s}}) {
        c.caption({x, top, 16, 5}, caption, 7, false, false, kRight);
        c.value({x + 17, top, 5, 5}, documents == stored ? u"X"_s : QString(), 9, kCenter).boxed();
        x += 26;
    }
    c.caption({160, top, 25, 5}, u"Broj dokumenta"_s, 7);
    c.value({185, top, 46, 5}, h.text(u"BrojDok"_s), 9).boxed();
    top += 6;
    return top - y;
}

double coordinator(Canvas& c, double y, bool projectCentre)
{
    double x = 0;
    if (projectCentre) {
        c.caption({0, y, 36, 4.5}, u"PROJEKTNI CENTAR"_s, 7, true);
        c.caption({36, y, 12, 4.5}, u"Datum:"_s, 7);
        c.rule(48, y + 4.2, 80, y + 4.2, 0.2);
        // Moves the coordinator's caption, date and rule to the right of the project centre's
        // part, which ends at 80; without that part they start at the left edge.
        x = 90;
    }
    c.caption({x, y, 42, 4.5}, u"KOORDINATOR (inicijali)"_s, 7, true);
    c.caption({x + 42, y, 12, 4.5}, u"Datum:"_s, 7);
    c.rule(x + 54, y + 4.2, x + 86, y + 4.2, 0.2);
    return 5;
}

std::function<double(Canvas&, double, const Sums&)> summary(const FormRecord& h, double right, double amountWidth,
                                                           bool nip)
{
    return [&h, right, amountWidth, nip](Canvas& c, double width, const Sums& sums) {
        double y = 1;
        // sums[0] is the total of the amount column, so that column has to stay the first summed
        // one.
        y += TotalRow(c, y, right, amountWidth, sums[0].text());
        y += recipient(c, y, h);
        y += Section(c, y, u"V. Odobrewe za pla}awe"_s);
        y += Declaration(c, y, width);
        y += c.signatures(y, h);
        // The NIP form gains a second approval section with an empty signature and drops the
        // project centre from the last row.
        if (nip) {
            y += Section(c, y, u"G. Odobrewe za pla}awe"_s, u"(popuwava Kancelarija za Nacionalni investicioni plan("_s);
            y += c.emptySignature(y);
        }
        y += coordinator(c, y, !nip);
        y += c.formNumber(y, width);
        return y;
    };
}

report::PageDocument layOut(const FormContext& form, bool withCommitment)
{
    const FormRecord& h = form.request.header;
    const QString& title = withCommitment ? kTitle2 : kTitle1;
    const QString& section = withCommitment ? kSection2 : kSection1;
    Sheet first;
    first.page = Landscape(4, 10, 12, 10);
    first.rows = 10;
    first.columns = withCommitment ? withCommitmentColumns(true) : withoutCommitmentColumns(true);
    if (form.nip) {
        // Sets a row height of its own for the NIP form, whose summary is longer by section G.
        first.rowHeight = 4.0;
        first.header = firstHeader(h, {kMinistry, kTitleNip, section, true}, form.sheets);
    } else {
        first.header = firstHeader(h, {kMinistryAndEconomy, TitleOf(form, title), section, false}, form.sheets);
    }
    // Needs first.columns to be filled already, because the total is aligned with the right edge
    // of the amount column. The widths 32 and 35 repeat those given to amountColumn in the two
    // column functions and must change with them.
    first.summary = summary(h, AmountRight(first.columns), withCommitment ? 32 : 35, form.nip);

    Sheet more;
    more.page = Landscape(6, 10, 12, 10);
    // Without a summary below the lines this sheet holds 26 rows against 10 on the first.
    more.rows = 26;
    more.continuation = true;
    more.columns = withCommitment ? withCommitmentColumns(false) : withoutCommitmentColumns(false);
    more.header = continuationHeader(h, ContinuationTitleOf(form, title), section, form.sheets);
    return Compose(form, first, &more);
}

} // namespace

report::PageDocument LayOutPaymentWithoutCommitment(const FormContext& form)
{
    return layOut(form, false);
}

report::PageDocument LayOutPaymentWithCommitment(const FormContext& form)
{
    return layOut(form, true);
}

} // namespace treasury::forms
