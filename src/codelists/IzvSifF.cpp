/*
 * Builds the report definitions for the code-list, budget, consolidation and statement printouts,
 * and prepares two of their inputs: the account-scheme query and the letterhead frame. The layouts
 * start from startReport, add their bands and end with addFooter; only the statement parts set up
 * their own page and footer. Building a definition lays out nothing: the lambdas stored in it run
 * later, when beforePrint updates the counter, totals and last group values on the form and the
 * expressions read them back. The layouts share those fields, so runs of definitions from one form
 * must not be interleaved. The mode fields are read while a definition is built, so they have to
 * be set first.
 */
#include "codelists/IzvSifF.h"

#include "platform/db/Dataset.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/report/ValueFormat.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

using report::Band;
using report::ReportContext;
using report::ReportDataSource;
using report::ReportDefinition;
using report::ReportItem;
using Orientation = report::PageSetup::Orientation;

const QString kAmount = u"#,##0.00"_s;
constexpr double kPortraitWidth = 190;  // A4 inside 10 mm margins
constexpr double kLandscapeWidth = 277;
constexpr double kLine = 5;
constexpr int kRight = 0x0002 | 0x0080;  // Qt::AlignRight | Qt::AlignVCenter
constexpr int kCenter = 0x0004 | 0x0080; // Qt::AlignHCenter | Qt::AlignVCenter

/// Report units of the universal list layout: 800 span the portrait width.
double units(double u)
{
    // The default name column of the universal list, at 100 with width 380, starts at 23.75 mm and
    // is 90.25 mm wide.
    return u * kPortraitWidth / 800.0;
}

// Null and empty text come out the same, so the group comparisons and isEmpty tests below need no
// separate null check.
QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// A null amount counts as zero, both in the totals and in the test that leaves out all-zero rows.
double number(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

/// A value as the currency type of four decimals holds it.
qint64 currencyUnits(const QVariant& v)
{
    // Summing whole ten-thousandths keeps binary fractions from drifting: 0.1 added ten times as a
    // double gives slightly less than 1, while here it is 10 times 1000, exactly 10000. Halves
    // round away from zero.
    return std::llround(number(v) * 10000.0);
}

// The inverse of currencyUnits, applied only when a finished total is shown, so that the adding
// itself stays in integers: 125000 becomes 12.5.
QVariant fromCurrencyUnits(qint64 units)
{
    return static_cast<double>(units) / 10000.0;
}

QString dateText(const QVariant& v)
{
    return report::formatValue(v, u"dd.mm.yyyy"_s);
}

/// Points the field items of a sub-detail band at the sub-detail's source.
void bindFields(Band& band, ReportDataSource& source)
{
    // Only items already in the band are reached, so this has to be called after the last
    // addField. Labels and other kinds of item keep their source untouched.
    for (ReportItem& it : band.items)
        if (it.kind == ReportItem::Kind::Field)
            it.source = &source;
}

// Returns the new item so that the caller can go on chaining alignment or a frame.
ReportItem& heading(Band& band, const QRectF& r, const QString& t)
{
    return band.addLabel(r, t).bold();
}

} // namespace

/// The title row of a statement report (`title` under the letterhead) and
/// its header row, which prints the period of the header record.
void addPeriodHeading(ReportDefinition& def, double width, const QString& title)
{
    // Call this after startReport: the height set here replaces the 20 mm of the letterhead, and
    // the title at 21 to 27 mm sits just below it.
    def.titleBand.height = 28;
    def.titleBand.addLabel({0, 21, width, 6}, title).bold().align(kCenter).named(u"title"_s);
    def.detail.height = 6;
    // The report's own source is the header record, so its detail row serves as the period line.
    // The dates are read during layout, not when the definition is built.
    def.detail.addExpression({0, 0, width, 5}, [](const ReportContext& c) -> QVariant {
        return u"od "_s + dateText(c.value(u"od"_s)) + u" do "_s + dateText(c.value(u"do"_s));
    }).align(kCenter).named(u"period"_s);
}

// Both variants share one registered dataset. A second call therefore changes the rows behind a
// reference returned earlier, and a caller needing both levels must finish with one before asking
// for the other.
db::Dataset& SchemeQuery(shell::TPodaciF& podaci, bool revenues)
{
    // The line of the first level is the one that differs. (The sources
    // have no column konto: they are ordered by their code.)
    constexpr int kFirstLevelLine = 1;
    db::Dataset* found = podaci.dataset(u"Shema"_s);
    // The cast gives null both when nothing is registered and when the name belongs to another
    // kind of dataset. Only the first case creates the query; the second ends in the exception
    // below.
    auto* q = dynamic_cast<db::QueryDataset*>(found);
    if (!found) {
        // The empty second string is the slot for the first-level select, so the text is
        // incomplete until that slot is filled below. Adding or removing a string before it would
        // shift the slot away from kFirstLevelLine. The left join on kontazatv keeps a pair whose
        // paired account has no pairs of its own.
        q = &podaci.createDataset<db::QueryDataset>(
            podaci.budzet, u"Shema"_s,
            QStringList{u"select j3.k1, j3.k2, j3.k3,j3.naziv, j3.opis,  kz.konto as k4, kz.opis as opis2, j3.rec from "
                        "(select j1.konto as k1, j1.kontokz as k2, j1.Naziv, j1.opis,k.konto as k3, k.record as rec "
                        "from"_s,
                        QString(), u", konta k"_s, u"where j1.kontoKZ=k.konto) j3"_s, u"left join kontazatv kz"_s,
                        u"on j3.rec=kz.recgla"_s, u"and kz.vrsta='2'"_s,
                        u"order by j3.k1,j3.k2,j3.k3, kz.konto"_s});
    }
    if (!q)
        throw std::logic_error("Shema is no query");
    // The query may still be open from an earlier call with the other first level. It is closed
    // before its text changes and opened only once the slot is filled.
    q->close();
    // Both selects deliver the same columns under the alias j1 (konto, naziv, record, kontoKZ,
    // opis), so the surrounding text works with either. A new variant has to keep these names and
    // the closing bracket with the alias.
    q->sql()[kFirstLevelLine] =
        revenues ? u"(select k.Sifra as konto, k.naziv, k.record, kz.konto as kontoKZ, kz.opis from kontazatv kz, "
                   "sifrarniciStalni k where kz.recgla=k.record and kz.vrsta='7' and k.Sifrarnik='Izvori finansiranja' "
                   "order by k.Sifra) j1"_s
                 : u"(select k.Konto as konto, k.naziv, k.record, kz.konto as kontoKZ, kz.opis from kontazatv kz, "
                   "konta k where kz.recgla=k.record and kz.vrsta='2' order by k.konto) j1"_s;
    q->open();
    return *q;
}

// Copies the texts out of the two datasets, so a frame keeps showing the firm that was current
// when it was made. The datasets are checked separately: without a firm row the letterhead stays
// blank, but the footer can still be filled.
PrintFrame ActiveFirmFrame(shell::TPodaciF& podaci)
{
    PrintFrame f;
    if (db::Dataset* firm = podaci.MyAktFirma; firm && firm->active() && !firm->isEmpty()) {
        f.firmName = text(firm->field(u"NazivFirme"_s).value());
        f.address = text(firm->field(u"AdresaSedista"_s).value());
        // Trimming removes the joining blank when the post code or the place is missing, so a lone
        // place name does not start with a space.
        f.place = (text(firm->field(u"PttBrojSedista"_s).value()) + u' '
                   + text(firm->field(u"MestoSedista"_s).value())).trimmed();
        f.phones = text(firm->field(u"Telefoni"_s).value());
    }
    if (db::Dataset* options = podaci.MyOpcije; options && options->active() && !options->isEmpty())
        f.footer = text(options->field(u"footer"_s).value());
    // The time is taken once here, so the printouts made with this frame carry the same time, even
    // when one is laid out again later. Without a clock in the data module the system time is
    // used.
    f.printedAt = podaci.clock ? podaci.clock() : QDateTime::currentDateTime();
    return f;
}

TIzvSifF::TIzvSifF(PrintFrame frame) : frame_(std::move(frame)) {}

// Keeps only the address of the source, which therefore has to exist for as long as the definition
// is laid out.
ReportDefinition TIzvSifF::startReport(const QString& title, ReportDataSource& source, Orientation orientation)
{
    ReportDefinition def;
    def.title = title;
    def.page = report::PageSetup::a4(orientation);
    def.source = &source;
    addLetterhead(def, orientation == Orientation::Landscape ? kLandscapeWidth : kPortraitWidth);
    return def;
}

void TIzvSifF::addLetterhead(ReportDefinition& def, double width)
{
    Band& t = def.titleBand;
    const QString printed = u"Datum (vreme) štampanja: "_s + frame_.printedAt.toString(u"dd.MM.yyyy"_s) + u" ("_s
        + frame_.printedAt.toString(u"HH:mm:ss"_s) + u')';
    // The print time takes the right 90 mm and the firm's lines stop 95 mm short of the edge,
    // which leaves a 5 mm gap: on a portrait page they end at 95 and the time starts at 100.
    t.addLabel({width - 90, 0, 90, 4}, printed).align(kRight).withFont({u"Arial"_s, 7});
    t.addLabel({0, 0, width - 95, 5}, frame_.firmName).bold().named(u"NazivFirme"_s);
    t.addLabel({0, 5, width - 95, 4}, frame_.address).named(u"AdresaSedista"_s);
    t.addLabel({0, 9, width - 95, 4}, frame_.place).named(u"KomNazMesto"_s);
    t.addLabel({0, 13, width - 95, 4}, frame_.phones).named(u"Telefoni"_s);
    // Raises a low band to the letterhead's height but never shrinks one that is already taller.
    t.height = std::max(t.height, 20.0);
}

// The last 40 mm belong to the page number and the rest to the footer text: 150 mm in portrait,
// 237 mm in landscape.
void TIzvSifF::addFooter(ReportDefinition& def, double width)
{
    Band& f = def.pageFooter;
    f.height = 6;
    f.addLine({0, 0.5, width, 0.5});
    f.addLabel({0, 1, width - 40, 4.5}, frame_.footer).withFont({u"Arial"_s, 7}).named(u"footer"_s);
    f.addPageNumber({width - 40, 1, 40, 4.5}, u"Strana %1"_s).align(kRight);
}

// --- code lists --------------------------------------------------------------

ReportDefinition TIzvSifF::KonPl(ReportDataSource& list)
{
    ReportDefinition def = startReport(u"Kontni plan"_s, list, Orientation::Portrait);
    // Replaces the letterhead's 20 mm; the title ends at 29 mm, and a lower band would not hold
    // it.
    def.titleBand.height = 30;
    def.titleBand.addLabel({0, 22, kPortraitWidth, 7}, u"Kontni plan"_s).align(kCenter)
        .withFont({u"Arial"_s, 12, true}).named(u"title"_s);
    def.pageHeader.height = 6;
    heading(def.pageHeader, {units(4), 0, 60, 5}, u"Konto:"_s);
    def.pageHeader.addLine({0, 5.5, kPortraitWidth, 5.5});
    def.detail.height = 4.5;
    def.detail.addField({units(4), 0, kPortraitWidth - units(4), 4.5}, u"KomNaz"_s).named(u"KomNaz"_s);
    addFooter(def, kPortraitWidth);
    return def;
}

ReportDefinition TIzvSifF::UnivSif(ReportDataSource& list, const UnivSifSetup& setup)
{
    // The document title is converted to Unicode here. The printed label further down keeps the
    // stored characters and is told their code through inCode, so the converted text must not be
    // passed to it.
    const QString title = setup.titleInSevenBitCode ? report::sevenBitLatinToUnicode(setup.title) : setup.title;
    ReportDefinition def = startReport(title, list, Orientation::Portrait);
    Band& t = def.titleBand;
    t.addLabel({0, 20, 40, 5}, u"Direktni korisnik:"_s);
    t.addLabel({40, 20, kPortraitWidth - 40, 5}, setup.directUser).named(u"DirektniKorisnik"_s);
    t.addLabel({0, 26, kPortraitWidth, 7}, setup.title)
        .inCode(setup.titleInSevenBitCode ? report::SevenBitCode::Latin : report::SevenBitCode::None)
        .align(kCenter).withFont({u"Arial"_s, 12, true}).named(u"title"_s);

    // Code and name come first and the extra columns follow, but this order does not place
    // anything: each column prints at its own left and width.
    std::vector<PrintColumn> columns{setup.code, setup.name};
    columns.insert(columns.end(), setup.more.begin(), setup.more.end());
    // The headings print under the title on the first page and in the page
    // header on the pages after it.
    t.height = 40;
    def.pageHeader.height = 6;
    def.pageHeader.printOnFirstPage = false;
    for (const PrintColumn& c : columns) {
        const QRectF r{units(c.left), 0, units(c.width), 5};
        // In the title band the heading is moved down to 34 to 39 mm, just above the line at 39.5.
        // In the page header the same rectangle stays at the top.
        heading(t, r.translated(0, 34), c.heading);
        heading(def.pageHeader, r, c.heading);
    }
    t.addLine({0, 39.5, kPortraitWidth, 39.5});
    def.pageHeader.addLine({0, 5.5, kPortraitWidth, 5.5});
    def.detail.height = 4.5;
    for (const PrintColumn& c : columns)
        def.detail.addField({units(c.left), 0, units(c.width), 4.5}, c.field).named(c.field);
    addFooter(def, kPortraitWidth);
    return def;
}

// --- account scheme -----------------------------------------------------------

ReportDefinition TIzvSifF::Shema(ReportDataSource& pairs, const QString& firstColumn)
{
    ReportDefinition def = startReport(u"Shema konta"_s, pairs, Orientation::Landscape);
    // Without this reset, a second layout of a scheme with a single first-level account would take
    // its first row for a repeat of the last one and leave the account out.
    def.beforeReport = [this] {
        lastK1_.clear();
        lastK2_.clear();
    };
    def.columnHeader.height = 6;
    const double col = kLandscapeWidth / 3;
    heading(def.columnHeader, {0, 0, col, 5}, firstColumn);
    heading(def.columnHeader, {col, 0, col, 5}, u"Konto nivoa 1"_s);
    heading(def.columnHeader, {2 * col, 0, col, 5}, u"Konto nivoa 2"_s);
    def.columnHeader.addLine({0, 5.5, kLandscapeWidth, 5.5});

    Band& d = def.detail;
    d.height = kLine;
    d.addField({0, 0, 20, kLine}, u"k1"_s).named(u"k1"_s);
    d.addField({20, 0, col - 22, kLine}, u"naziv"_s).named(u"naziv"_s);
    d.addLabel({col, 0, 4, kLine}, u">"_s).boxed().named(u"mark2"_s);
    d.addField({col + 5, 0, 20, kLine}, u"k2"_s).named(u"k2"_s);
    d.addField({col + 25, 0, col - 27, kLine}, u"opis"_s).named(u"opis"_s);
    d.addLabel({2 * col, 0, 4, kLine}, u">"_s).boxed().named(u"mark3"_s);
    d.addField({2 * col + 5, 0, 20, kLine}, u"k4"_s).named(u"k4"_s);
    d.addField({2 * col + 25, 0, col - 25, kLine}, u"opis2"_s).named(u"opis2"_s);
    // Prints a code and its name only where the group changes. Rows 400/411/4111 and 400/411/4112
    // show all three codes first, then only 4112. The marks depend on whether a code is present,
    // not on whether it is printed, so the second row still carries both.
    d.beforePrint = [this](Band& b, const ReportContext& c) {
        const QString k1 = text(c.value(u"k1"_s));
        const QString k2 = text(c.value(u"k2"_s));
        // Has to be worked out before lastK1_ is updated below. When the same k2 follows under a
        // new k1, it must print again, and after the update it would pass for a repeat.
        const bool repeatK2 = k2 == lastK2_ && k1 == lastK1_;
        b.item(u"k2"_s)->visible = b.item(u"opis"_s)->visible = !repeatK2;
        if (!repeatK2)
            lastK2_ = k2;
        const bool newK1 = k1 != lastK1_;
        b.item(u"k1"_s)->visible = b.item(u"naziv"_s)->visible = newK1;
        if (newK1)
            lastK1_ = k1;
        b.item(u"mark2"_s)->visible = !k2.isEmpty();
        b.item(u"mark3"_s)->visible = !text(c.value(u"k4"_s)).isEmpty();
        return true;
    };
    addFooter(def, kLandscapeWidth);
    return def;
}

// --- budget tables --------------------------------------------------------------

ReportDefinition TIzvSifF::Istorija(ReportDataSource& history)
{
    // Lays out numbered rows with plus, minus and running balance, or with a single amount in the
    // "zahtevi" mode. In totals_, index 0 holds the plus sum, 1 the minus sum and 2 the balance.
    ReportDefinition def = startReport(u"Istorija"_s, history, Orientation::Landscape);
    def.beforeReport = [this] {
        counter_ = 0;
        totals_.fill(0);
    };

    // A column with an empty field is computed during layout; these are the row number and the
    // balance. The others are read from the history rows.
    struct Col {
        QString title, field, format;
        double width;
        bool right;
    };
    // The widths add up to 277, the landscape width, so widening one column means narrowing
    // another. The code below addresses plus, minus and balance by their positions 7, 8 and 9,
    // which must follow any change to this order.
    const std::vector<Col> cols = {
        {u"RB"_s, {}, {}, 12, true},
        {u"Konto"_s, u"konto"_s, {}, 25, false},
        {u"Broj zahteva"_s, u"brojzahteva"_s, {}, 28, false},
        {u"RB u zaht"_s, u"RB"_s, {}, 18, true},
        {u"Datum"_s, u"datum"_s, u"dd.mm.yyyy"_s, 24, false},
        {u"Datum placanja"_s, u"pl"_s, u"dd.mm.yyyy"_s, 28, false},
        {u"Vrsta"_s, u"vrsta2"_s, {}, 46, false},
        {u"Plus"_s, u"iznosPlus"_s, kAmount, 32, true},
        {u"Minus"_s, u"iznosMinus"_s, kAmount, 32, true},
        {u"Saldo"_s, {}, {}, 32, true},
    };
    // The request history shows one amount, headed "Iznos", where the
    // balance stands otherwise; no plus and no balance.
    const bool amountOnly = LayoutMode == u"zahtevi"_s;
    def.columnHeader.height = 6;
    def.detail.height = kLine;
    double x = 0;
    std::vector<double> lefts;
    for (const Col& c : cols) {
        lefts.push_back(x);
        x += c.width;
    }
    // Moves the minus column from 213 mm to 245 mm, the place of the balance. Its heading, field
    // and total all take their position from lefts[8], so they move together.
    if (amountOnly)
        lefts[8] = lefts[9];
    for (size_t i = 0; i < cols.size(); ++i) {
        const Col& c = cols[i];
        if (amountOnly && (i == 7 || i == 9))
            continue;
        // 0x0001 | 0x0080 is Qt::AlignLeft | Qt::AlignVCenter, the counterpart of kRight for text
        // columns.
        heading(def.columnHeader, {lefts[i], 0, c.width, 5}, amountOnly && i == 8 ? u"Iznos"_s : c.title)
            .align(c.right ? kRight : 0x0001 | 0x0080);
    }
    def.columnHeader.addLine({0, 5.5, x, 5.5});
    Band& d = def.detail;
    // Shows the value that beforePrint has just raised, so numbering starts at 1. The name
    // RedniBroj keeps this item apart from the field item RB, which comes from the row.
    d.addExpression({lefts[0], 0, cols[0].width, kLine}, [this](const ReportContext&) { return counter_; })
        .align(kRight).named(u"RedniBroj"_s);
    // Runs from 1 to 8, since the first and the last column have no field and are added as
    // expressions.
    for (size_t i = 1; i + 1 < cols.size(); ++i) {
        if (amountOnly && i == 7)
            continue;
        d.addField({lefts[i], 0, cols[i].width, kLine}, cols[i].field, cols[i].format)
            .align(cols[i].right ? kRight : 0x0001 | 0x0080).named(cols[i].field);
    }
    if (!amountOnly)
        d.addExpression({lefts.back(), 0, cols.back().width, kLine},
                        [this](const ReportContext&) { return totals_[2]; }, kAmount)
            .align(kRight).named(u"Saldo"_s);
    // A cancelled row gets a number but changes no total. After plus 100 and minus 30 the balance
    // is 70; a cancelled plus of 50 prints as the next row with its balance hidden, and the row
    // after it goes on from 70.
    d.beforePrint = [this](Band& b, const ReportContext& c) {
        ++counter_;
        const bool cancelled = text(c.value(u"storno"_s)) == u"1"_s;
        if (!cancelled) {
            const double plus = number(c.value(u"iznosPlus"_s));
            const double minus = number(c.value(u"iznosMinus"_s));
            totals_[0] += plus;
            totals_[1] += minus;
            totals_[2] = totals_[2] + plus - minus;
        }
        // The balance item does not exist in the request history, hence the test for null.
        if (ReportItem* balance = b.item(u"Saldo"_s))
            balance->visible = !cancelled;
        ReportItem* kind = b.item(u"vrsta2"_s);
        // Frame and bold are set on every row, not only on cancelled ones, because the same item
        // prints all rows and would otherwise keep the look of the last cancelled one.
        kind->frame = cancelled;
        kind->font.bold = cancelled;
        return true;
    };
    def.summary.height = 6;
    // Total i stands under column 7 + i. With a single amount only the minus sum is printed, at
    // the position that column was moved to.
    for (int i = 0; i < 3; ++i) {
        if (amountOnly && i != 1)
            continue;
        def.summary.addExpression({lefts[7 + i], 0.5, cols[7 + i].width, kLine},
                                  [this, i](const ReportContext&) { return totals_[i]; }, kAmount)
            .align(kRight).bold().named(u"total"_s + QString::number(i));
    }
    def.summary.addLine({lefts[7], 0.2, x, 0.2});
    addFooter(def, kLandscapeWidth);
    return def;
}

// Prints two amounts above each other per column, with totals in the same arrangement. The mode is
// copied while building, so changing LayoutMode afterwards does not affect this definition.
ReportDefinition TIzvSifF::AprKvote(ReportDataSource& rows)
{
    ReportDefinition def
        = startReport(LayoutMode == u"kvoteP"_s ? u"Kvote"_s : u"Aproprijacije"_s, rows, Orientation::Landscape);
    def.beforeReport = [this] { totals_.fill(0); };

    // Field pairs by column: the amount and its current-quota (TK) or
    // current-appropriation (TA) twin.
    const QString mode = LayoutMode;
    // Quotas give 12 pairs, m1 with m1TK up to m12 with m12TK. Appropriations give 15, named I1 to
    // I12 and then i13 to i15 with a small letter. Two totals per pair make at most 30, exactly
    // the size of totals_, so a further pair needs a larger array.
    std::vector<std::pair<QString, QString>> pairs;
    if (mode == u"kvoteP"_s) {
        for (int i = 1; i <= 12; ++i)
            pairs.emplace_back(u"m%1"_s.arg(i), u"m%1TK"_s.arg(i));
    } else {
        for (int i = 1; i <= 15; ++i) {
            const QString base = i <= 12 ? u"I%1"_s.arg(i) : u"i%1"_s.arg(i);
            pairs.emplace_back(base, base + u"TA"_s);
        }
    }
    // Outside these two modes the rows are printed as they come, neither summed nor left out.
    const bool counting = mode == u"kvoteP"_s || mode == u"aprP"_s;

    constexpr double kKonto = 22;
    // (277 - 22) / 15 gives columns of 17 mm, which is why the amounts use the 6 point font.
    const double col = (kLandscapeWidth - kKonto) / 15;
    const report::FontSpec small{u"Arial"_s, 6};
    def.columnHeader.height = 6;
    heading(def.columnHeader, {0, 0, kKonto, 5}, u"Konto"_s);
    for (int i = 0; i < 15; ++i)
        heading(def.columnHeader, {kKonto + i * col, 0, col, 5}, u"IZF %1"_s.arg(i + 1, 2, 10, QLatin1Char('0')))
            .align(kRight);
    def.columnHeader.addLine({0, 5.5, kLandscapeWidth, 5.5});

    Band& d = def.detail;
    d.height = 7;
    d.addField({0, 0, kKonto, 3.5}, u"Konto"_s).named(u"Konto"_s);
    def.summary.height = 8;
    def.summary.addLine({0, 0.2, kLandscapeWidth, 0.2});
    for (size_t i = 0; i < pairs.size(); ++i) {
        const double left = kKonto + static_cast<double>(i) * col;
        d.addField({left, 0, col, 3.5}, pairs[i].first, kAmount).withFont(small).align(kRight).named(pairs[i].first);
        d.addField({left, 3.5, col, 3.5}, pairs[i].second, kAmount).withFont(small).align(kRight)
            .named(pairs[i].second);
        for (int k = 0; k < 2; ++k) {
            // The totals of the upper amounts come first and those of the lower ones after them.
            // With 12 pairs, m1 is total 0 and m1TK total 12; with 15 pairs, I1TK is total 15. The
            // handler below fills its values in the same order, and the two must stay in step.
            const size_t total = i + static_cast<size_t>(k) * pairs.size();
            def.summary.addExpression({left, 0.5 + k * 3.5, col, 3.5},
                                      [this, total](const ReportContext&) { return totals_[total]; }, kAmount)
                .withFont(small).bold().align(kRight)
                .named((k == 0 ? pairs[i].first : pairs[i].second) + u"Total"_s);
        }
    }
    // Takes the pairs by value, because the local vector is gone by the time the layout calls this
    // handler.
    d.beforePrint = [this, pairs, counting](Band&, const ReportContext& c) {
        if (!counting)
            return true;
        std::vector<double> values;
        for (const auto& p : pairs)
            values.push_back(number(c.value(p.first)));
        for (const auto& p : pairs)
            values.push_back(number(c.value(p.second)));
        // Tests each value rather than their sum, so a row with 100 and -100 is still printed.
        // Returning false leaves the row out.
        if (std::all_of(values.begin(), values.end(), [](double v) { return v == 0; }))
            return false;
        for (size_t i = 0; i < values.size(); ++i)
            totals_[i] += values[i];
        return true;
    };
    addFooter(def, kLandscapeWidth);
    return def;
}

ReportDefinition TIzvSifF::RaspKvotaZbirno(ReportDataSource& rows)
{
    ReportDefinition def = startReport(u"Raspoloziva kvota"_s, rows, Orientation::Landscape);
    def.beforeReport = [this] {
        counter_ = 0;
        totals_.fill(0);
    };
    // This order ties everything together: the heading, the field, the total's index and the
    // position all follow from i. The two lists have to be changed together.
    const QStringList amounts = {u"TK"_s, u"PM"_s, u"OZP"_s, u"RK"_s};
    const QStringList headings
        = {u"Tekuca kvota"_s, u"Prenos - pret.mesec"_s, u"Odobr.zaht. za pl."_s, u"Raspoloziva kvota"_s};
    def.columnHeader.height = 6;
    heading(def.columnHeader, {0, 0, 12, 5}, u"RB"_s).align(kRight);
    heading(def.columnHeader, {15, 0, 100, 5}, u"Konto"_s);
    def.detail.height = kLine;
    def.detail.addExpression({0, 0, 12, kLine}, [this](const ReportContext&) { return counter_; })
        .align(kRight).named(u"RB"_s);
    def.detail.addField({15, 0, 100, kLine}, u"KomNaz"_s).named(u"KomNaz"_s);
    def.summary.height = 6;
    for (int i = 0; i < amounts.size(); ++i) {
        // Columns start every 39 mm: the first covers 120 to 158 and the fourth 237 to 275, so a
        // fifth would not fit on the 277 mm page.
        const QRectF r{120.0 + i * 39, 0, 38, kLine};
        heading(def.columnHeader, r, headings[i]).align(kRight);
        def.detail.addField(r, amounts[i], kAmount).align(kRight).named(amounts[i]);
        def.summary.addExpression(r.translated(0, 0.5), [this, i](const ReportContext&) { return totals_[i]; },
                                  kAmount)
            .align(kRight).bold().named(amounts[i] + u"Total"_s);
    }
    def.columnHeader.addLine({0, 5.5, kLandscapeWidth, 5.5});
    // Adds up the four amounts as the rows deliver them; the available quota RK is summed like the
    // others and not derived from them.
    def.detail.beforePrint = [this, amounts](Band&, const ReportContext& c) {
        ++counter_;
        for (int i = 0; i < amounts.size(); ++i)
            totals_[i] += number(c.value(amounts[i]));
        return true;
    };
    addFooter(def, kLandscapeWidth);
    return def;
}

// --- consolidation ----------------------------------------------------------------

ReportDefinition TIzvSifF::Konsolidacija(ReportDataSource& header, ReportDataSource& table, ReportDataSource& query,
                                         const QString& indirectUser)
{
    // The choice is made once, while building. Fields, totals and sub-detail all use this one
    // reference, so they cannot end up reading different sources.
    ReportDataSource& lines = ConsolidationFromQuery == 1 ? query : table;
    ReportDefinition def = startReport(u"Konsolidacija"_s, header, Orientation::Landscape);
    addPeriodHeading(def, kLandscapeWidth, u"za indirektnog korisnika: "_s + indirectUser);
    // The header row clears the totals of its lines.
    def.detail.beforePrint = [this](Band&, const ReportContext&) {
        // The totals restart with each header row, before its lines are added. This also clears
        // what an earlier layout of the same definition left behind.
        currencyTotals_.fill(0);
        return true;
    };

    report::SubDetail& s = def.addSubDetail(lines);
    const struct {
        QString field, title;
        double left, width;
        bool amount;
    } cols[] = {
        {u"OznakaOP"_s, u"Oznaka OP:"_s, 0, 22, false},
        {u"Konto"_s, u"Konto:"_s, 24, 22, false},
        {u"kolona6"_s, u"Iznos   (Obrazac broj 5):"_s, 48, 35, true},
        {u"kons"_s, u"Iznos (transferi):"_s, 85, 35, true},
        {u"razlika"_s, u"Razlika:"_s, 122, 35, true},
        {u"razlog"_s, u"Razlog:"_s, 160, 117, false},
    };
    s.header.height = 6;
    s.band.height = kLine;
    for (const auto& c : cols) {
        heading(s.header, {c.left, 0, c.width, 5}, c.title).align(c.amount ? kRight : 0x0001 | 0x0080);
        s.band.addField({c.left, 0, c.width, kLine}, c.field, c.amount ? kAmount : QString())
            .align(c.amount ? kRight : 0x0001 | 0x0080).named(c.field);
    }
    bindFields(s.band, lines);
    // Reads from lines, the source of this band, since the report's own source is the header. The
    // handler runs after this function has returned, so the caller's source must still exist then.
    s.band.beforePrint = [this, &lines](Band&, const ReportContext&) {
        currencyTotals_[0] += currencyUnits(lines.value(u"kolona6"_s));
        currencyTotals_[1] += currencyUnits(lines.value(u"kons"_s));
        currencyTotals_[2] += currencyUnits(lines.value(u"razlika"_s));
        return true;
    };
    def.summary.height = 7;
    def.summary.addLine({0, 0.5, kLandscapeWidth, 0.5});
    def.summary.addLabel({24, 1, 22, kLine}, u"Ukupno:"_s).bold();
    // 48 + i * 37 gives 48, 85 and 122, the left edges of the three amount columns in the table
    // above. Moving one of those columns means changing this formula too.
    for (int i = 0; i < 3; ++i)
        def.summary.addExpression({48.0 + i * 37, 1, 35, kLine},
                                  [this, i](const ReportContext&) { return fromCurrencyUnits(currencyTotals_[i]); },
                                  kAmount)
            .align(kRight).bold().named(u"total"_s + QString::number(i));
    addFooter(def, kLandscapeWidth);
    return def;
}

// Works like Konsolidacija, but with one line per indirect user in place of one per account. Its
// totals also use currencyTotals_, in ten-thousandths.
ReportDefinition TIzvSifF::KonsRazlikeZbirno(ReportDataSource& header, ReportDataSource& lines)
{
    ReportDefinition def = startReport(u"Konsolidacija razlike zbirno"_s, header, Orientation::Landscape);
    addPeriodHeading(def, kLandscapeWidth, u"sumirano po indirektnim korinicima (zbirno klase 4,5 i 6)"_s);
    def.detail.beforePrint = [this](Band&, const ReportContext&) {
        currencyTotals_.fill(0);
        return true;
    };
    report::SubDetail& s = def.addSubDetail(lines);
    // These names serve as field, item name and printed heading at once, and their order sets the
    // index of the total. Three entries fill currencyTotals_ completely.
    const QStringList amounts = {u"Obr5"_s, u"transferi"_s, u"razlika"_s};
    s.header.height = 6;
    s.band.height = kLine;
    heading(s.header, {0, 0, 140, 5}, u"Indirektni korisnik"_s);
    s.band.addField({0, 0, 140, kLine}, u"KomNaz"_s).named(u"KomNaz"_s);
    def.summary.height = 7;
    def.summary.addLine({0, 0.5, kLandscapeWidth, 0.5});
    def.summary.addLabel({0, 1, 140, kLine}, u"Ukupno:"_s).bold().align(kRight);
    for (int i = 0; i < amounts.size(); ++i) {
        const QRectF r{142.0 + i * 45, 0, 43, kLine};
        heading(s.header, r, amounts[i]).align(kRight);
        s.band.addField(r, amounts[i], kAmount).align(kRight).named(amounts[i]);
        def.summary.addExpression(r.translated(0, 1),
                                  [this, i](const ReportContext&) { return fromCurrencyUnits(currencyTotals_[i]); },
                                  kAmount)
            .align(kRight).bold().named(u"total"_s + QString::number(i));
    }
    bindFields(s.band, lines);
    s.band.beforePrint = [this, amounts, &lines](Band&, const ReportContext&) {
        for (int i = 0; i < amounts.size(); ++i)
            currencyTotals_[i] += currencyUnits(lines.value(amounts[i]));
        return true;
    };
    addFooter(def, kLandscapeWidth);
    return def;
}

// TransfersMode decides which fields fill the three columns and which amount is summed. The mode
// is copied into the handler, so later changes to the form's field have no effect on this
// definition.
ReportDefinition TIzvSifF::TransferiIndKor(ReportDataSource& header, ReportDataSource& lines,
                                           const QString& indirectUser)
{
    const QString mode = TransfersMode;
    const bool correction = mode == u"korekcija"_s;
    ReportDefinition def = startReport(u"Transferi"_s, header, Orientation::Portrait);
    addPeriodHeading(def, kPortraitWidth, indirectUser);
    // Clears only the state this layout uses: one sum and the last printed name, so that the first
    // line under a header shows its user again.
    def.detail.beforePrint = [this](Band&, const ReportContext&) {
        totals_[0] = 0;
        lastIndirectUser_.clear();
        return true;
    };
    report::SubDetail& s = def.addSubDetail(lines);
    s.band.height = kLine;
    // Returns before the handler and the summary are added, so the list has no total line. Binding
    // and footer have to be repeated here for that reason.
    if (mode.isEmpty()) {
        // The list of indirect users: each one's code and name, no amount.
        s.band.addField({0, 0, kPortraitWidth, kLine}, u"KomNaz"_s).named(u"KomNaz"_s);
        bindFields(s.band, lines);
        addFooter(def, kPortraitWidth);
        return def;
    }
    const QString amount = correction ? u"razlika"_s : u"iznos"_s;
    // The item names first and second do not depend on the mode, so the handler can find the
    // leading column whichever field it shows.
    s.band.addField({0, 0, 60, kLine}, correction ? u"nazivIK"_s : u"EK"_s).named(u"first"_s);
    s.band.addField({62, 0, 88, kLine}, correction ? u"EK"_s : u"nazivEK"_s).named(u"second"_s);
    s.band.addField({152, 0, 38, kLine}, amount, kAmount).align(kRight).named(amount);
    bindFields(s.band, lines);
    s.band.beforePrint = [this, mode, correction, &lines](Band& b, const ReportContext&) {
        if (mode == u"transferi"_s || mode == u"transferiPK"_s)
            totals_[0] += number(lines.value(u"iznos"_s));
        if (correction) {
            totals_[0] += number(lines.value(u"razlika"_s));
            const QString name = text(lines.value(u"nazivIK"_s));
            // Prints the name only where it differs from the line before: A, A, B shows A, a blank
            // and B. The rows must therefore come grouped by user, or a name appears again.
            b.item(u"first"_s)->visible = name != lastIndirectUser_;
            lastIndirectUser_ = name;
        }
        return true;
    };
    def.summary.height = 7;
    def.summary.addLine({0, 0.5, kPortraitWidth, 0.5});
    def.summary.addLabel({62, 1, 88, kLine}, u"Ukupno:"_s).bold().align(kRight);
    def.summary.addExpression({152, 1, 38, kLine}, [this](const ReportContext&) { return totals_[0]; }, kAmount)
        .align(kRight).bold().named(u"total"_s);
    addFooter(def, kPortraitWidth);
    return def;
}

// --- budget-execution statement ------------------------------------------------------

ReportDefinition TIzvSifF::Obrazac5Part(char part, ReportDataSource& header, ReportDataSource& lines,
                                        const StatementSetup& setup)
{
    // Any letter other than A or B is treated as part C. The index picks the footer, gives part A
    // the title block and gives part C the signatures.
    const int index = part == 'A' ? 0 : part == 'B' ? 1 : 2;
    // Starts from an empty definition and not from startReport, so the parts carry neither the
    // firm's letterhead nor the option footer. Their texts come from the setup and the header
    // record.
    ReportDefinition def;
    def.title = setup.title;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.source = &header;
    if (index == 0) {
        Band& t = def.titleBand;
        t.height = 38;
        t.addLabel({0, 0, kLandscapeWidth, 7}, setup.title).bold().align(kCenter).withFont({u"Arial"_s, 11, true})
            .named(u"title"_s);
        t.addLabel({0, 7, kLandscapeWidth, 5}, setup.period).align(kCenter).named(u"QRLabel393"_s);
        // Fields and captions are paired by position. Five lines of 4.5 mm from 13 mm on end at
        // 35.5, within the band's 38 mm.
        const QStringList fields = {u"Sediste"_s, u"MaticniBroj"_s, u"SifraDelatnosti"_s, u"PIB"_s, u"Racun"_s};
        const QStringList captions = {u"Sedište:"_s, u"Matični broj:"_s, u"Šifra delatnosti:"_s, u"PIB:"_s,
                                      u"Račun:"_s};
        for (int i = 0; i < fields.size(); ++i) {
            t.addLabel({0, 13.0 + i * 4.5, 35, 4.5}, captions[i]);
            t.addField({35, 13.0 + i * 4.5, 100, 4.5}, fields[i]).named(fields[i]);
        }
        t.addLabel({140, 13, 137, 4.5}, setup.budgetUser).named(u"QRDBText140"_s);
        t.addLabel({140, 17.5, 137, 4.5}, setup.directUser).named(u"QRDBText141"_s);
    }
    def.detail.height = 0.1; // the header row only carries the sub-detail

    // Column widths: OznakaOP, Konto, Naziv, kolona4 .. kolona10.
    const double widths[] = {18, 18, 86, 22, 22, 22, 22, 22, 22, 23};
    QStringList fields = {u"OznakaOP"_s, u"Konto"_s, u"Naziv"_s};
    for (int k = 4; k <= 10; ++k)
        fields.append(u"kolona%1"_s.arg(k));
    report::SubDetail& s = def.addSubDetail(lines);
    s.header.height = 6;
    s.band.height = 8;
    double x = 0;
    for (int i = 0; i < fields.size(); ++i) {
        const bool amount = i >= 3;
        const QRectF cell{x, 0, widths[i], 8};
        // The heading row prints the column numbers 1 to 10 instead of names.
        heading(s.header, {x, 0, widths[i], 6}, QString::number(i + 1)).align(kCenter).boxed();
        // Each cell is framed to the full row height, so a wrapped name keeps
        // the row's grid closed.
        s.band.addField(cell, fields[i], amount ? kAmount : QString())
            .align(amount ? kRight : 0x0001 | 0x0080).wrapped(i == 2).boxed().named(fields[i]);
        x += widths[i];
    }
    bindFields(s.band, lines);
    // The date and signature block belongs to part C alone, so it closes the statement when
    // Obrazac5 puts the parts in order.
    if (index == 2) {
        Band& sum = def.summary;
        sum.height = 24;
        sum.addLabel({0, 8, 60, 5}, u"Datum:"_s);
        sum.addLine({0, 18, 60, 18});
        sum.addLabel({100, 8, 80, 5}, u"Lice odgovorno za sastavljanje obrasca"_s).align(kCenter);
        sum.addLine({100, 18, 180, 18});
        sum.addLabel({200, 8, 77, 5}, u"Naredbodavac"_s).align(kCenter);
        sum.addLine({200, 18, 277, 18});
    }
    def.pageFooter.height = 6;
    def.pageFooter.addLabel({0, 1, kLandscapeWidth - 40, 4.5}, setup.footers[static_cast<size_t>(index)])
        .withFont({u"Arial"_s, 7}).named(u"footer"_s);
    def.pageFooter.addPageNumber({kLandscapeWidth - 40, 1, 40, 4.5}, u"Strana %1"_s).align(kRight);
    return def;
}

report::PageDocument TIzvSifF::Obrazac5(ReportDataSource& header, ReportDataSource& partA, ReportDataSource& partB,
                                        ReportDataSource& partC, const StatementSetup& setup)
{
    // Lives until the function returns, so it covers both the building and the layout.
    ui::BusyCursor busy;
    const ReportDefinition a = Obrazac5Part('A', header, partA, setup);
    const ReportDefinition b = Obrazac5Part('B', header, partB, setup);
    const ReportDefinition c = Obrazac5Part('C', header, partC, setup);
    // Receives the addresses of the three local definitions, which stay valid for the whole call.
    // The order of the list is the order of the parts in the document.
    report::PageDocument doc = report::ReportLayoutEngine().runComposite({&a, &b, &c});
    doc.title = setup.title;
    return doc;
}

} // namespace codelists
