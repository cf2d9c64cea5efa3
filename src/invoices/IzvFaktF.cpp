/*
 * Lays out four printed reports: two books of documents with their VAT amounts, the supplier
 * balances and the real-estate payments. Each report method fills rows_ with amounts already
 * formatted as text, sums its totals in the same pass, then takes a framed definition from start()
 * and adds its bands. The two books share fillRows, which turns a document into amounts through
 * BookLineOf or GroupLineOf, and addPayments, whose sub-detail finds the current document in
 * documents_ by the idx field. As rows_ belongs to the form, building a second report on the same
 * form replaces the rows of the first.
 */
#include "invoices/IzvFaktF.h"

#include "ledger/FinReport.h"

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

using core::Money;
using report::PageSetup;
using ledger::kAlignCenter;
using ledger::kAlignRight;
using ledger::kLandscapeWidth;
using ledger::kPortraitWidth;
using ledger::ShownDate;

// The amount columns of the books: after the ordinal, twelve of equal width.
constexpr double kFirstColumn = 10;
constexpr double kColumnStep = (kLandscapeWidth - kFirstColumn) / 12;
const report::FontSpec kSmall{u"Arial"_s, 7};
const report::FontSpec kSmallBold{u"Arial"_s, 7, true};

double columnLeft(int column)
{
    return kFirstColumn + column * kColumnStep;
}

// The width is one unit less than the columns spanned, which leaves a gap before the next cell: a
// span of 3 is three steps wide, minus 1.
QRectF cell(int column, double top, double height = 4.5, int span = 1)
{
    return {columnLeft(column), top, kColumnStep * span - 1, height};
}

// Compares whole strings, so leading zeros count: "1" does not match "001", and an empty kind
// matches none of the lists used here.
bool oneOf(const QString& kind, std::initializer_list<const char16_t*> kinds)
{
    for (const char16_t* k : kinds)
        if (kind == QString::fromUtf16(k))
            return true;
    return false;
}

/// A heading spanning `span` columns from `column`, centred, wrapped.
void heading(report::Band& band, int column, double top, double height, const QString& text, int span = 1)
{
    band.addLabel(cell(column, top, height, span), text).withFont(kSmallBold).align(kAlignCenter).wrapped();
}

QString documentHeading(const BookDocument& d)
{
    QString supplier = d.supplier;
    if (!d.address.isEmpty())
        supplier += u", "_s + d.address;
    return u"Broj racuna: "_s + QString::number(d.number) + u"   Datum prijema: "_s + ShownDate(d.received)
        + u"   Datum izdavanja: "_s + ShownDate(d.issued) + u"   Dobavljac: "_s + supplier + u"   PIB: "_s
        + d.taxNumber;
}

/// The rows of a book: per document its ordinal, its index, its heading
/// line and its amounts a0, a1, ...; returns the totals of the amounts.
template <size_t N>
std::array<Money, N> fillRows(report::MemoryDataSource& rows, const std::vector<BookDocument>& documents,
                              std::array<Money, N> (*lineOf)(const BookDocument&))
{
    // The amount fields are named a0 up to a(N-1), so N = 18 ends at a17. The detail bands build
    // the same names from their loop counter, so both sides must keep this scheme.
    QStringList fields = {u"rb"_s, u"idx"_s, u"naslov"_s};
    for (size_t i = 0; i < N; ++i)
        fields << u"a"_s + QString::number(i);
    rows = report::MemoryDataSource(fields);
    std::array<Money, N> totals{};
    for (size_t i = 0; i < documents.size(); ++i) {
        const std::array<Money, N> line = lineOf(documents[i]);
        // The printed ordinal starts at 1, while idx starts at 0 because addPayments uses it as a
        // position in documents_. The first document gets "1." and 0.
        QVariantList row = {QString::number(i + 1) + u'.', static_cast<qint64>(i), documentHeading(documents[i])};
        for (size_t k = 0; k < N; ++k) {
            // Totals add the Money values, not the formatted text, so formatting cannot affect the
            // sums.
            totals[k] += line[k];
            row << line[k].text();
        }
        rows.addRow(row);
    }
    return totals;
}

} // namespace

// Slots are filled by the kind of turnover; a kind in none of the three lists leaves slots 3 to 15
// at their initial value, yet its total, exempt amount and VAT still print. For example, kind
// "009" with non-deductible bases of 60 and 40 puts 100 in slot 6. The slot order is bound to the
// headings and to the place mapping in KnjigaUlAvansa, so all three change together.
BookLine BookLineOf(const BookDocument& d)
{
    BookLine line{};
    line[0] = d.total;
    // For a supplier outside VAT the total appears twice, in slot 0 and here; slot 1 is a
    // breakdown and not a further amount to add.
    if (!d.vatPayer)
        line[1] = d.total;
    line[2] = d.exempt;
    const bool other = oneOf(d.kind, {u"001", u"002", u"006", u"007", u"008", u"012"});
    const bool imported = oneOf(d.kind, {u"003", u"009"});
    const bool farmers = oneOf(d.kind, {u"005", u"011"});
    if (imported)
        line[3] = d.total;
    const Money baseNoDeduct = d.baseNoDeduct1 + d.baseNoDeduct2;
    const Money vatNoDeduct = d.vatNoDeduct1 + d.vatNoDeduct2;
    const Money baseDeduct = d.baseDeduct1 + d.baseDeduct2;
    const Money vatDeduct = d.vatDeduct1 + d.vatDeduct2;
    if (other) {
        line[4] = baseNoDeduct;
        line[5] = vatNoDeduct;
        line[10] = baseDeduct;
        line[11] = vatDeduct;
    }
    if (imported) {
        line[6] = baseNoDeduct;
        line[7] = vatNoDeduct;
        line[12] = baseDeduct;
        line[13] = vatDeduct;
    }
    // Farmers draw on the amounts ending in 4, where the other two groups add up those ending in 1
    // and 2.
    if (farmers) {
        line[8] = d.baseNoDeduct4;
        line[9] = d.vatNoDeduct4;
        line[14] = d.baseDeduct4;
        line[15] = d.vatDeduct4;
    }
    line[16] = d.vat;
    // Summed whatever the kind is, so it does not depend on which of the slots 11, 13 and 15 was
    // filled.
    line[17] = d.vatDeduct1 + d.vatDeduct2 + d.vatDeduct4;
    return line;
}

// The position in this list is also the print column in UlPrometi, so the order must follow the
// headings there. The last amount is the sum of slots 6 and 8: deductible VAT of 20 and 8 gives
// 28.
GroupLine GroupLineOf(const BookDocument& d)
{
    return {d.total,       d.baseNoDeduct1, d.vatNoDeduct1, d.baseNoDeduct2, d.vatNoDeduct2, d.baseDeduct1,
            d.vatDeduct1,  d.baseDeduct2,   d.vatDeduct2,   d.exempt,        d.vat,          d.vatDeduct1 + d.vatDeduct2};
}

TIzvFaktF::TIzvFaktF(codelists::PrintFrame frame) : frame_(std::move(frame)) {}

// ReportTitle, From and To are read here, so a caller sets them before asking for a report. The
// period line ends at 34 within a title band of 36; reports that need more title lines raise the
// height and start them at 36.
report::ReportDefinition TIzvFaktF::start(PageSetup::Orientation orientation)
{
    const double width = orientation == PageSetup::Orientation::Landscape ? kLandscapeWidth : kPortraitWidth;
    report::ReportDefinition def = ledger::StartFinReport(frame_, ReportTitle, rows_, orientation);
    def.titleBand.height = 36;
    def.titleBand.addLabel({0, 29, width, 5}, u"Period: "_s + ShownDate(From) + u" - "_s + ShownDate(To))
        .align(kAlignCenter)
        .named(u"Period"_s);
    return def;
}

void TIzvFaktF::addPayments(report::ReportDefinition& def)
{
    payments_ = report::MemoryDataSource({u"datum"_s, u"iznossapdv"_s, u"zahtev"_s, u"finbroj"_s});
    report::SubDetail& s = def.addSubDetail(payments_);
    // Refills payments_ for the document whose row is current, clearing the previous document's
    // payments first. The lambda keeps the address of this form, so the form must stay in place
    // while a definition is in use.
    s.prepare = [this](const report::ReportContext& ctx) {
        payments_.clear();
        const auto index = ctx.value(u"idx"_s).toLongLong();
        // With two documents, idx 0 and 1 pass; any other value leaves payments_ empty, so no
        // payment rows are supplied.
        if (index < 0 || index >= static_cast<qint64>(documents_.size()))
            return;
        for (const BookPayment& p : documents_[static_cast<size_t>(index)].payments)
            payments_.addRow({ShownDate(p.date), p.amount.text(),
                              p.request + (p.withoutCommitment ? u" - BPO"_s : u" - SPO"_s),
                              QString::number(p.postingOrder)});
    };
    report::Band& b = s.band;
    b.height = 4.5;
    b.addLabel({kFirstColumn, 0, 14, 4.5}, u"Uplate:"_s).withFont(kSmall);
    b.addField({kFirstColumn + 14, 0, 20, 4.5}, u"datum"_s).withFont(kSmall);
    b.addField({kFirstColumn + 34, 0, 25, 4.5}, u"iznossapdv"_s).withFont(kSmall).align(kAlignRight);
    b.addLabel({kFirstColumn + 64, 0, 22, 4.5}, u"Broj zahteva:"_s).withFont(kSmall);
    b.addField({kFirstColumn + 86, 0, 35, 4.5}, u"zahtev"_s).withFont(kSmall);
    b.addLabel({kFirstColumn + 125, 0, 40, 4.5}, u"Broj naloga za knjiženje:"_s).withFont(kSmall);
    b.addField({kFirstColumn + 165, 0, 20, 4.5}, u"finbroj"_s).withFont(kSmall);
    // Field items are pointed at payments_, because their names are columns of that source and not
    // of rows_; labels carry their own text and need no source.
    for (report::ReportItem& i : b.items)
        if (i.kind == report::ReportItem::Kind::Field)
            i.source = &payments_;
}

report::ReportDefinition TIzvFaktF::KnjigaUlAvansa(std::vector<BookDocument> documents)
{
    // Moved into the form before the rows are built: idx refers to positions in this vector, and
    // the payments are read from it later, while the report is laid out.
    documents_ = std::move(documents);
    const BookLine totals = fillRows(rows_, documents_, BookLineOf);

    report::ReportDefinition def = start(PageSetup::Orientation::Landscape);
    // The column of each amount: four single columns, six pairs (base above,
    // VAT below) and two single columns.
    const auto place = [](int k) -> std::pair<int, double> {
        if (k < 4)
            return {k, 0};
        // Slots 4 and 5 share column 4, the base at 0 and the VAT at 4.5; slot 15 gives column 4 +
        // 11 / 2 = 9, lower row. The single slots 16 and 17 then land in columns 10 and 11.
        if (k < 16)
            return {4 + (k - 4) / 2, (k - 4) % 2 ? 4.5 : 0};
        return {k - 6, 0};
    };
    report::Band& h = def.columnHeader;
    h.height = 25;
    const QStringList single = {u"Ukupan iznos racuna"_s, u"Nabavke od lica koji nisu obv PDV-a"_s,
                                u"Nabavke oslobodjene PDV-a"_s, u"Vrednost robe iz uvoza"_s};
    for (int c = 0; c < 4; ++c)
        heading(h, c, 0, 23, single[c]);
    heading(h, 4, 0, 4.5, u"Nabavke sa PDV-om"_s, 6);
    heading(h, 4, 4.5, 4.5, u"PDV koji se ne može odbiti"_s, 3);
    heading(h, 7, 4.5, 4.5, u"PDV koji se može odbiti"_s, 3);
    for (int c = 4; c < 10; ++c) {
        static const QStringList kinds = {u"Ostali promet"_s, u"Iz uvoza"_s, u"Od poljoprivr"_s};
        // The remainder repeats the three kinds for both halves: columns 4 and 7 are other
        // turnover, 5 and 8 imports, 6 and 9 farmers, matching the slot pairs of BookLineOf.
        heading(h, c, 9, 4.5, kinds[(c - 4) % 3]);
        heading(h, c, 13.5, 4.5, u"Iznos stavke sa PDV-om"_s);
        heading(h, c, 18, 4.5, u"Obracunati PDV"_s);
    }
    heading(h, 10, 0, 23, u"Ukupno PDV"_s);
    heading(h, 11, 0, 23, u"Ukupno PDV nadoknada"_s);
    h.addLine({0, 24, kLandscapeWidth, 24});

    report::Band& d = def.detail;
    // The heading line takes the first 4.5, the upper amounts run from 5 to 9.5 and the lower ones
    // to 14, so this height holds both rows of a pair.
    d.height = 14.5;
    d.addField({0, 0, kFirstColumn - 1, 4.5}, u"rb"_s).withFont(kSmall).align(kAlignRight);
    d.addField({kFirstColumn, 0, kLandscapeWidth - kFirstColumn, 4.5}, u"naslov"_s).withFont(kSmallBold);
    for (int k = 0; k < 18; ++k) {
        const auto [column, top] = place(k);
        d.addField(cell(column, 5 + top), u"a"_s + QString::number(k)).withFont(kSmall).align(kAlignRight);
    }
    addPayments(def);

    report::Band& s = def.summary;
    s.height = 12;
    s.addLine({0, 0.5, kLandscapeWidth, 0.5});
    s.addLabel({0, 1.5, kFirstColumn, 4.5}, u"Sume:"_s).withFont(kSmallBold);
    // Using the same place mapping as the detail keeps each total under its own column.
    for (int k = 0; k < 18; ++k) {
        const auto [column, top] = place(k);
        s.addLabel(cell(column, 1.5 + top), totals[k].text()).withFont(kSmallBold).align(kAlignRight)
            .named(u"suma"_s + QString::number(k));
    }
    return def;
}

report::ReportDefinition TIzvFaktF::UlPrometi(std::vector<BookDocument> documents, const QString& groupCaption,
                                              const QString& groupName)
{
    documents_ = std::move(documents);
    const GroupLine totals = fillRows(rows_, documents_, GroupLineOf);

    report::ReportDefinition def = start(PageSetup::Orientation::Landscape);
    // An empty caption drops the whole group line, even if a group name was passed, and the title
    // keeps the height set by start().
    if (!groupCaption.isEmpty()) {
        def.titleBand.height = 42;
        def.titleBand.addLabel({0, 36, 40, 5}, groupCaption).bold().named(u"GrupaNaziv"_s);
        def.titleBand.addLabel({40, 36, kLandscapeWidth - 40, 5}, groupName).named(u"Grupa"_s);
    }
    report::Band& h = def.columnHeader;
    h.height = 20;
    heading(h, 0, 0, 18, u"Ukupan iznos racuna"_s);
    heading(h, 1, 0, 4.5, u"PDV koji se ne može odbiti"_s, 4);
    heading(h, 5, 0, 4.5, u"PDV koji se može odbiti"_s, 4);
    for (int c = 1; c < 9; c += 2) {
        // Each rate heads a base and VAT pair: c = 1 and 5 give remainder 0 and the general rate,
        // c = 3 and 7 give 2 and the special rate. Both rates are read now, so they must be set
        // before this call.
        heading(h, c, 4.5, 4.5, u"PDV stopa "_s + ((c - 1) % 4 == 0 ? GeneralRate : SpecialRate), 2);
        heading(h, c, 9, 9, u"Osnovica"_s);
        heading(h, c + 1, 9, 9, u"PDV"_s);
    }
    heading(h, 9, 0, 18, u"Oslobodjeno PDV-a"_s);
    heading(h, 10, 0, 18, u"Ukupno PDV"_s);
    heading(h, 11, 0, 18, u"Ukupno PDV nadoknada"_s);
    h.addLine({0, 19, kLandscapeWidth, 19});

    report::Band& d = def.detail;
    d.height = 10;
    d.addField({0, 0, kFirstColumn - 1, 4.5}, u"rb"_s).withFont(kSmall).align(kAlignRight);
    d.addField({kFirstColumn, 0, kLandscapeWidth - kFirstColumn, 4.5}, u"naslov"_s).withFont(kSmallBold);
    // Twelve amounts fill twelve columns, so the slot number serves directly as the column.
    for (int k = 0; k < 12; ++k)
        d.addField(cell(k, 5), u"a"_s + QString::number(k)).withFont(kSmall).align(kAlignRight);
    addPayments(def);

    report::Band& s = def.summary;
    s.height = 7;
    s.addLine({0, 0.5, kLandscapeWidth, 0.5});
    s.addLabel({0, 1.5, kFirstColumn, 4.5}, u"Sume:"_s).withFont(kSmallBold);
    for (int k = 0; k < 12; ++k)
        s.addLabel(cell(k, 1.5), totals[k].text()).withFont(kSmallBold).align(kAlignRight)
            .named(u"suma"_s + QString::number(k));
    return def;
}

// The balance is invoiced minus paid, so an overpaid supplier shows a negative one. Suppliers with
// 1000 invoiced and 400 paid, and 100 invoiced and 150 paid, print 600 and -50, and the summary
// prints 1100 - 550 = 550.
report::ReportDefinition TIzvFaktF::SaldaKupDobMavo(std::vector<SupplierBalance> balances)
{
    rows_ = report::MemoryDataSource({u"rb"_s, u"KomNaz"_s, u"rac"_s, u"upl"_s, u"saldo"_s});
    Money invoiced, paid;
    int n = 0;
    for (const SupplierBalance& b : balances) {
        invoiced += b.invoiced;
        paid += b.paid;
        rows_.addRow({++n, b.supplier, b.invoiced.text(), b.paid.text(), (b.invoiced - b.paid).text()});
    }
    report::ReportDefinition def = start(PageSetup::Orientation::Portrait);
    ledger::AddColumns(def,
                       {{u"Red br"_s, u"rb"_s, 0, 12, kAlignRight},
                        {u"Partner:"_s, u"KomNaz"_s, 15, 75},
                        {u"Iznos po racunu"_s, u"rac"_s, 92, 32, kAlignRight},
                        {u"Uplatio"_s, u"upl"_s, 126, 32, kAlignRight},
                        {u"Saldo:"_s, u"saldo"_s, 160, 30, kAlignRight}},
                       kPortraitWidth);
    report::Band& s = def.summary;
    s.height = 8;
    s.addLine({0, 0.5, kPortraitWidth, 0.5});
    s.addLabel({15, 1.5, 75, 5}, u"Ukupno:"_s).bold();
    // The left edges and widths of the totals repeat those given to AddColumns above; moving a
    // column means moving its total too.
    s.addLabel({92, 1.5, 32, 5}, invoiced.text()).bold().align(kAlignRight).named(u"UkupnoRac"_s);
    s.addLabel({126, 1.5, 32, 5}, paid.text()).bold().align(kAlignRight).named(u"UkupnoUpl"_s);
    s.addLabel({160, 1.5, 30, 5}, (invoiced - paid).text()).bold().align(kAlignRight).named(u"UkupnoSaldo"_s);
    return def;
}

report::ReportDefinition TIzvFaktF::Nepokretnosti(std::vector<RealEstatePayment> payments,
                                                  const RealEstateFilters& filters)
{
    rows_ = report::MemoryDataSource({u"strDobavljac"_s, u"strNepokr"_s, u"strNepokrVrsta"_s, u"datOcekivani"_s,
                                      u"strGrad"_s, u"strPeriod"_s, u"Iznossapdv"_s, u"ek"_s, u"brojracuna"_s,
                                      u"datPlac"_s});
    Money total;
    for (const RealEstatePayment& p : payments) {
        total += p.amount;
        rows_.addRow({p.supplier, p.realEstate, p.kind, ShownDate(p.expected), p.city, p.period, p.amount.text(),
                      p.account, QString::number(p.invoiceNumber), ShownDate(p.paid)});
    }
    report::ReportDefinition def = start(PageSetup::Orientation::Landscape);
    static const QStringList captions = {u"Dobavljač:"_s, u"Konto:"_s, u"Vrsta nepokretnosti:"_s,
                                         u"Nepokretnost:"_s, u"Grad:"_s, u"Period:"_s, u"Datum plaćanja:"_s};
    // Seven filter lines of 5 each follow the usual 36, making 71; the last starts at 66 and ends
    // at 70.5.
    def.titleBand.height = 36 + 5 * 7;
    for (int i = 0; i < 7; ++i) {
        const double top = 36 + 5 * i;
        def.titleBand.addLabel({0, top, 40, 4.5}, captions[i]).bold();
        // A filter not set still gets its line, with a placeholder text. Captions and filters are
        // paired by index alone, so their orders must agree.
        def.titleBand.addLabel({40, top, 150, 4.5}, filters[i].isEmpty() ? u"< nije unesen filter >"_s : filters[i])
            .named(u"filter"_s + QString::number(i));
    }
    ledger::AddColumns(def,
                       {{u"Dobavljač:"_s, u"strDobavljac"_s, 0, 45},
                        {u"Nepokretnost"_s, u"strNepokr"_s, 46, 40},
                        {u"Vrsta nepokretnosti"_s, u"strNepokrVrsta"_s, 87, 32},
                        {u"Očekivani datum"_s, u"datOcekivani"_s, 120, 20, kAlignCenter},
                        {u"Grad"_s, u"strGrad"_s, 141, 24},
                        {u"Period od-do"_s, u"strPeriod"_s, 166, 36},
                        {u"Iznos"_s, u"Iznossapdv"_s, 203, 22, kAlignRight},
                        {u"Konto"_s, u"ek"_s, 227, 14},
                        {u"Br rač:"_s, u"brojracuna"_s, 242, 12, kAlignRight},
                        {u"Datum plaćanja"_s, u"datPlac"_s, 256, 21, kAlignCenter}},
                       kLandscapeWidth);
    // The fonts are replaced after AddColumns because the items do not exist before it; the
    // smaller size applies to all ten columns. In the header only labels are changed.
    for (report::ReportItem& i : def.detail.items)
        i.font = kSmall;
    for (report::ReportItem& i : def.columnHeader.items)
        if (i.kind == report::ReportItem::Kind::Label)
            i.font = kSmallBold;
    report::Band& s = def.summary;
    s.height = 8;
    s.addLine({0, 0.5, kLandscapeWidth, 0.5});
    s.addLabel({166, 1.5, 36, 5}, u"Ukupno:"_s).bold();
    // Placed at the left edge and width of the amount column, so the total stands beneath the
    // amounts it sums.
    s.addLabel({203, 1.5, 22, 5}, total.text()).bold().align(kAlignRight).named(u"Ukupno"_s);
    return def;
}

} // namespace invoices
