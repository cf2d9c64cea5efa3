/*
 * Prints one of four request lists, chosen by the caption of the report request. The caption is
 * looked up in a table that gives the name of a dataset in the data module; that dataset is
 * reopened and walked once, filling the report rows and the total together. The rows then go
 * through the common report start, the columns and a summary to the layout engine.
 */
#include "ledger/UnfinishedRequests.h"

#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "platform/db/Dataset.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

// Pairs each caption with its dataset name. The caption is both offered to callers and compared
// exactly with the request, so a changed spelling must reach whoever sends it. The order here is
// the order of the captions returned.
const struct {
    const char16_t* caption;
    const char16_t* list;
} kLists[] = {
    {u"Spisak nesravnjenih zahteva", u"Nesravnjeni"},
    {u"Spisak neplacenih zahteva", u"Neplaceni"},
    {u"Spisak nezakljucanih zahteva", u"Nezakljucani"},
    {u"Spisak nevalidnih zahteva", u"Nevalidni"},
};

} // namespace

QStringList UnfinishedRequestCaptions()
{
    QStringList captions;
    for (const auto& l : kLists)
        captions << QString::fromUtf16(l.caption);
    return captions;
}

std::optional<report::PageDocument> LayOutUnfinishedRequests(shell::TPodaciF& podaci, const ReportRequest& request)
{
    db::Dataset* list = nullptr;
    for (const auto& l : kLists)
        if (request.caption == QString::fromUtf16(l.caption))
            list = podaci.dataset(QString::fromUtf16(l.list));
    // Reached with null when no caption matched, or when the data module gave no dataset for the
    // name.
    if (!list)
        return std::nullopt;
    // Closed first so that opening reads the requests afresh instead of keeping rows loaded
    // earlier.
    list->close();
    list->open();

    report::MemoryDataSource rows(
        {u"rb"_s, u"KomNaz"_s, u"BrojNaloga"_s, u"BrojZahteva"_s, u"DatumIsplate"_s, u"iznos"_s});
    core::Money total;
    int n = 0;
    for (list->first(); !list->eof(); list->next()) {
        const core::Money amount = list->field(u"iznos"_s).asMoney();
        total += amount;
        // The number is raised before use, so the first row is 1. The values follow the field
        // order given to the source above.
        rows.addRow({++n, list->field(u"KomNaz"_s).value(), list->field(u"BrojNaloga"_s).value(),
                     list->field(u"BrojZahteva"_s).value(),
                     ShownDate(list->field(u"DatumIsplate"_s).value().toDate()), amount.text()});
    }

    const QString title = RequestText(request, u"Edit4"_s).isEmpty() ? request.caption
                                                                       : RequestText(request, u"Edit4"_s);
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    report::ReportDefinition def = StartFinReport(form, title, rows, report::PageSetup::Orientation::Portrait);
    // The period label starts at 30 and is 5 high, so it ends at 35 and needs a band of this
    // height.
    def.titleBand.height = 36;
    def.titleBand.addLabel({0, 30, 190, 5},
                           u"Period: "_s + ShownDate(RequestDate(request, u"DateTimePicker1"_s)) + u" - "_s
                               + ShownDate(RequestDate(request, u"DateTimePicker2"_s)))
        .named(u"Period"_s);
    AddColumns(def,
               {{u"R.br."_s, u"rb"_s, 0, 12, kAlignRight},
                {u"Vrsta"_s, u"KomNaz"_s, 15, 20},
                {u"Broj naloga"_s, u"BrojNaloga"_s, 37, 28, kAlignRight},
                {u"Broj zahteva"_s, u"BrojZahteva"_s, 68, 40},
                {u"Datum isplate"_s, u"DatumIsplate"_s, 110, 30, kAlignCenter},
                {u"Iznos"_s, u"iznos"_s, 145, 45, kAlignRight}},
               kPortraitWidth);
    // The total repeats the left edge and width of the amount column (145 and 45), so both end at
    // 190.
    def.summary.height = 8;
    def.summary.addLine({0, 0.5, kPortraitWidth, 0.5});
    def.summary.addLabel({68, 1.5, 40, 5}, u"Ukupno:"_s).bold();
    def.summary.addLabel({145, 1.5, 45, 5}, total.text()).bold().align(kAlignRight).named(u"Ukupno"_s);
    return report::ReportLayoutEngine().run(def);
}

} // namespace ledger
