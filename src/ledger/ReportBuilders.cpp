/*
 * Ties the captions of the ledger's control reports to the functions that lay them out. Each
 * layout is wrapped into a builder that runs it under the busy cursor and previews the document if
 * one came back. A layout that answers nothing therefore ends quietly here. Reports that exist for
 * both books are registered in a loop, once per book.
 */
#include "ledger/ReportBuilders.h"

#include "ledger/DailyTurnover.h"
#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "ledger/Journals.h"
#include "ledger/OpenItemsReport.h"
#include "ledger/RequestBreakdown.h"
#include "ledger/TurnoverBreakdown.h"
#include "ledger/UnbalancedOrders.h"
#include "ledger/UnfinishedRequests.h"
#include "platform/prompt/Prompter.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

/// A builder that lays its report out under the hourglass and previews it
/// when there is one.
template <typename LayOut>
ReportBuilder previewing(LayOut layOut)
{
    // The layout function is copied into the builder, since the builder is called long after the
    // registration has returned.
    return [layOut](shell::TPodaciF& podaci, const ReportRequest& request) {
        std::optional<report::PageDocument> doc;
        {
            // The inner block ends the busy cursor before the preview is opened.
            ui::BusyCursor busy;
            doc = layOut(podaci, request);
        }
        if (doc)
            PreviewReport(request, *doc);
    };
}

} // namespace

void RegisterLedgerReportBuilders(core::Edition edition)
{
    RegisterReportBuilder(u"Nalozi u neravnotezi"_s, previewing([](shell::TPodaciF& p, const ReportRequest& r) {
                              return std::optional(LayOutUnbalancedOrders(p, r));
                          }));
    // The book and the edition are captured by value: the loop's list is gone by the time a report
    // is run, and a reference to it would dangle. The edition is thus fixed at registration.
    for (const QString& book : {kSubsidiaryBook, kGeneralBook}) {
        const bool general = book == kGeneralBook;
        RegisterReportBuilder(general ? u"Popis otvorenih stavki (glavna knjiga)"_s
                                      : u"Popis otvorenih stavki (pomocna knjiga)"_s,
                              previewing([book, edition](shell::TPodaciF& p, const ReportRequest& r) {
                                  return LayOutOpenItems(p, r, book, edition);
                              }));
        // The subsidiary caption carries no book name here, unlike the open items above.
        RegisterReportBuilder(general ? u"Dnevni izvestaj finansijskog prometa (glavna knjiga)"_s
                                      : u"Dnevni izvestaj finansijskog prometa"_s,
                              previewing([book](shell::TPodaciF& p, const ReportRequest& r) {
                                  return std::optional(LayOutDailyTurnover(p, r, book));
                              }));
        RegisterReportBuilder(general ? u"Specifikacija finansijskog prometa - glavna knjiga"_s
                                      : u"Specifikacija finansijskog prometa - pomocna knjiga"_s,
                              previewing([book](shell::TPodaciF& p, const ReportRequest& r) {
                                  return LayOutTurnoverBreakdown(p, r, book);
                              }));
    }
    RegisterReportBuilder(u"Specifikacija po pojedinacnim zahtevima"_s, previewing(&LayOutRequestBreakdown));
    // One layout serves all these captions, so it can tell them apart only by the request it
    // receives.
    for (const QString& caption : UnfinishedRequestCaptions())
        RegisterReportBuilder(caption, previewing(&LayOutUnfinishedRequests));
}

} // namespace ledger
