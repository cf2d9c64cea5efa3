/*
 * Connects the contract report menu items to the report window and to the layouts that print from
 * it. Each report has two halves joined by its caption: a builder registered under that caption,
 * and a menu handler that opens the window with the same caption. The period reports come from one
 * table of entries, while the whole-year statement shares a single builder among three menu items.
 * At print time the builder reads the user's input from the request and passes it to the
 * collective layout functions.
 */
#include "apps/common/ContractPeriodCommands.h"

#include "codelists/EditorContext.h"
#include "collective/reports/ContractPeriodReports.h"
#include "collective/reports/ContractPersonReports.h"
#include "ledger/IzvestajF.h"
#include "ledger/ReportOpeners.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

using namespace Qt::StringLiterals;

namespace app {

namespace {

// One period report. The fields are UTF-16 literals so that the table can be constexpr; the
// installer turns them into QString.
struct PeriodEntry {
    const char16_t* item;
    // Serves as the registration key and as the window caption, so it must differ from entry to
    // entry.
    const char16_t* caption;
    const char16_t* reportName;
    const char16_t* title;
    // Selects the contracts in the recapitulation request; "delo" also switches on the changing
    // title.
    const char16_t* kind;
    const char16_t* kinds; ///< the list beside the dates, empty for none
};

constexpr PeriodEntry kEntries[] = {
    {u"Zbirnarekapitulacijapoautorimazaodredjeniperiod1", u"Zbirna rekapitulacija po autorima (za odredjeni period)",
     u"Zbirna rekapitulacija po autorima za period", u"Rekapitulacija obračuna ugovora (autorski honorar) za period",
     u"autor", u""},
    {u"Zbirnarekapitulacijalicaangazovanihpougovoruodeluzaodredjeniperiod1",
     u"Zbirna rekapitulacija po licima angazovanim po ugovoru o delu (za odredjeni period)",
     u"Zbirna rekapitulacija po licima angazovanim po ugovoru o delu za period",
     u"Rekapitulacija obračuna ugovora (ugovor o delu) za period", u"delo", u"UgVrste"},
    {u"Zbirnarekapitulacijalicaangazovanihpougovoruoangazovanjuzaodredjeniperiod1",
     u"Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju (za odredjeni period)",
     u"Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju za period",
     u"Rekapitulacija obračuna ugovora (ugovor o angažovanju) za period", u"angazovanje", u""},
    {u"MenuItem319", u"Zbirna rekapitulacija po angazovanim licima (za odredjeni period)",
     u"Zbirna rekapitulacija po angazovanim licima (za odredjeni period)", u"Rekapitulacija obračuna za period",
     u"plate", u"tabPlateKonf"},
};

/// The items of the whole-year specifikacija in the author-fee,
/// engagement and work-contract menus: one window for the three.
constexpr const char16_t* kYearItems[] = {u"Specifikacijazacelugodinu1", u"MenuItem51", u"MenuItem29"};
const QString kYearCaption = u"Specifikacija (lica angazovana po ugovoru - cela godina)"_s;

} // namespace

void InstallContractPeriodCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The handlers below outlive this call and keep these pointers, so both objects must exist as
    // long as a menu item can fire.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    for (const PeriodEntry& e : kEntries) {
        const QString caption = QString::fromUtf16(e.caption);
        const QString kind = QString::fromUtf16(e.kind);
        const QString reportName = QString::fromUtf16(e.reportName);
        // Registered before the menu item is looked up, so the report can be built even where the
        // main window lacks the item. The strings are captured by value because the loop's own
        // copies end with each pass.
        ledger::RegisterReportBuilder(caption, [kind, reportName](shell::TPodaciF& data,
                                                                   const ledger::ReportRequest& request) {
            ledger::PrintReport(request, [&]() -> std::optional<report::PageDocument> {
                collective::PeriodRecapRequest r;
                r.reportName = reportName;
                r.contractKind = kind;
                // The keys are component names of the report window's period page; renaming a
                // component there without changing it here would lose that input.
                r.subKind = request.values.value(u"DBGrid8"_s).toString();
                r.all = request.checked(u"CheckBox5"_s);
                r.from = request.values.value(u"DateTimePicker1"_s).toDate();
                r.to = request.values.value(u"DateTimePicker2"_s).toDate();
                r.title = request.text(u"Edit4"_s);
                return collective::LayOutContractPeriodRecap(data, r);
            });
        });
        const QString item = QString::fromUtf16(e.item);
        // A main window without this item gets no handler, and the loop goes on with the next
        // entry.
        if (!window.menuItem(item))
            continue;
        const QString heading = u"Izveštaj: "_s + caption;
        const QString title = QString::fromUtf16(e.title);
        const QString kinds = QString::fromUtf16(e.kinds);
        // The work contracts' title names the chosen sub-kind.
        std::function<QString(const QString&)> retitle;
        // For a sub-kind named "ugovor o delu" this gives "Rekapitulacija obračuna ugovora (ugovor
        // o delu) za period", the same text as the entry's fixed title. For the other kinds the
        // function stays empty, so code receiving it must test it before calling.
        if (kind == u"delo"_s)
            retitle = [](const QString& name) { return u"Rekapitulacija obračuna ugovora ("_s + name + u") za period"_s; };
        window.onMenuItem(item, ui::guarded([p, w, caption, heading, title, kinds, retitle] {
                              ledger::OpenContractPeriodReport(*p, *w, caption, heading, title, kinds, retitle);
                          }));
    }
    // The whole year: page "3" of the report window, whose "Ispis" prints
    // every person under contract with the sums of all their lines.
    ledger::RegisterReportBuilder(kYearCaption, [](shell::TPodaciF& data, const ledger::ReportRequest& request) {
        ledger::PrintReport(request, [&]() -> std::optional<report::PageDocument> {
            // The year is read from the session when the report is printed, not when the command
            // is installed, so a change of the active year is followed.
            return collective::LayOutWholeYearSpecification(data, data.session().ActiveYear);
        });
    });
    // All three items pass the same caption, which is also the key registered above, so they lead
    // to the same builder.
    for (const char16_t* item : kYearItems)
        window.onMenuItem(QString::fromUtf16(item), ui::guarded([p, w] {
                              ledger::OpenContractYearReport(*p, *w, kYearCaption, u"Izveštaj: "_s + kYearCaption,
                                                             kYearCaption);
                          }));
    // Ctrl+I of the persons under contract: the current person's payments.
    codelists::EditorContext::of(podaci).services.personContractPayments =
        [](shell::TPodaciF& data, const QString& code, const QString& name) {
            // The service is a plain assignment, so a function set there earlier is replaced.
            collective::ShowPersonContractPayments(data, code, name);
        };
}

} // namespace app
