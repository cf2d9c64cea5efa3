/*
 * Collects the payer's data and the print time once into a plain value, and supplies the building
 * blocks that the report layouts share: letterhead, page footer, closing block and column totals.
 * `LayoutFrame::of` copies texts out of the open datasets, so a frame no longer depends on their
 * current rows. The block functions add to a band given by the caller, who sets the heights of all
 * but the page footer.
 */
#include "collective/reports/LayoutFrame.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace collective {

namespace {

// A missing dataset, an unknown field and a null value all end as an empty string, so callers need
// no checks of their own.
QString firmText(const db::Dataset* d, const QString& field)
{
    const db::Field* f = d ? d->findField(field) : nullptr;
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

} // namespace

// Without an open, non-empty firm dataset the firm's fields stay empty and the frame is still
// usable. The footer is looked up independently of the firm.
LayoutFrame LayoutFrame::of(shell::TPodaciF& podaci)
{
    LayoutFrame f;
    const db::Dataset* firm = podaci.MyAktFirma;
    if (firm && firm->active() && !firm->isEmpty()) {
        f.firmName = firmText(firm, u"NazivFirme"_s);
        f.address = firmText(firm, u"AdresaSedista"_s);
        f.seat = firmText(firm, u"MestoSedista"_s);
        // Trimming removes the joining space when the post code or the seat is empty.
        f.place = (firmText(firm, u"PttBrojSedista"_s) + u' ' + f.seat).trimmed();
        f.phones = firmText(firm, u"Telefoni"_s);
        f.pib = firmText(firm, u"PIB"_s);
        f.registryNumber = firmText(firm, u"MaticniBroj"_s);
        f.regNumber = firmText(firm, u"RegBroj"_s);
    }
    const db::Dataset* options = podaci.MyOpcije;
    if (options && options->active() && !options->isEmpty())
        f.footer = firmText(options, u"footer"_s);
    // The time is read once, so the stamp and `today()` agree however long the print takes.
    f.printedAt = podaci.clock ? podaci.clock() : QDateTime::currentDateTime();
    return f;
}

// Holds the address and place without the firm's name, which the PP OPJ layout prints on a line of
// its own.
QString LayoutFrame::addressLine() const
{
    return (address + u", "_s + place).trimmed();
}

// The stamp takes the right 90 units and the firm's lines stop 95 short of the edge, which leaves
// a gap of 5.
double AddLetterhead(report::Band& t, const LayoutFrame& frame, const QString& title, double width)
{
    // The stamp's caption is stored in the 7-bit code of the printer font.
    t.addLabel({width - 90, 0, 90, 4},
               report::fromSevenBit(u"Datum (vreme) {tampawa: "_s, report::SevenBitCode::Latin)
                   + frame.printedAt.toString(u"dd.MM.yyyy (HH:mm:ss)"_s))
        .align(kAlignRight)
        .withFont({u"Arial"_s, 7})
        .named(u"stamp"_s);
    t.addLabel({0, 0, width - 95, 5}, frame.firmName).bold().named(u"NazivFirme"_s);
    t.addLabel({0, 5, width - 95, 4}, frame.address).named(u"AdresaSedista"_s);
    t.addLabel({0, 9, width - 95, 4}, frame.place).named(u"KomNazMesto"_s);
    t.addLabel({0, 13, width - 95, 4}, frame.phones).named(u"Telefoni"_s);
    t.addLabel({0, 19, width, 7}, title).bold().withFont({u"Arial"_s, 12, true}).align(kAlignCenter).named(u"title"_s);
    // The title ends at 19 + 7 = 26; callers place their first line at the returned 27.
    return 27;
}

void AddPageFooter(report::ReportDefinition& def, const LayoutFrame& frame, double width)
{
    report::Band& f = def.pageFooter;
    f.height = 6;
    f.addLine({0, 0.5, width, 0.5});
    f.addLabel({0, 1, width - 40, 4.5}, frame.footer).withFont({u"Arial"_s, 7}).named(u"footer"_s);
    f.addPageNumber({width - 40, 1, 40, 4.5}, u"Strana %1"_s).align(kAlignRight).named(u"page"_s);
}

// The match is exact, including case, so a renamed report silently loses its row numbers and
// totals.
bool SumsRows(const QString& name)
{
    static const QStringList names = {
        u"Zbirna rekapitulacija po autorima"_s,
        u"Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju"_s,
        u"Zbirna rekapitulacija po licima angazovanim po ugovoru o delu"_s,
        u"Zbirna rekapitulacija po angazovanim licima"_s,
        u"Zbirna rekapitulacija stimulacija po licima"_s,
        u"Zbirna rekapitulacija po angazovanim licima (za odredjeni period)"_s,
    };
    QString base = name;
    // " za period" is 10 characters long; "Zbirna rekapitulacija po autorima za period" is thus
    // looked up as "Zbirna rekapitulacija po autorima".
    if (base.endsWith(u" za period"_s))
        base.chop(10);
    return names.contains(base);
}

// Rewinds the source and leaves it past the last row, so a caller in the middle of a walk would
// lose its place. Amounts become Money before they are added, so no binary fractions pile up.
core::Money ColumnTotal(report::ReportDataSource& rows, const QString& field)
{
    core::Money sum;
    for (rows.first(); !rows.eof(); rows.next())
        sum += core::Money::fromAmount(rows.value(field).toDouble());
    return sum;
}

void AddClosingBlock(report::Band& band, double top, double width)
{
    band.addLabel({0, top, 60, 5}, u"U"_s);
    band.addLabel({0, top + 6, 60, 5}, u"Datum"_s);
    band.addLabel({width - 140, top, 60, 5}, u"Obračun sastavio:"_s);
    band.addLabel({width - 60, top, 60, 5}, u"Odobrava:"_s);
}

} // namespace collective
