/*
 * Fills in the SQL of one of two prepared queries from what was typed on the report page, opens it
 * and hands the matching header to an installed form. Both queries reserve fixed lines for the
 * period and the eight filters, and each run overwrites all of them, so nothing of an earlier
 * selection survives. The form is a replaceable callback held in this unit, which keeps the
 * selection independent of the window that shows it.
 */
#include "treasury/RequestExportSelection.h"

#include "edition/EditionPolicy.h"
#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/RequestQueries.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

// Holds the single installed form. As a local static it is created on first use, so a form can be
// installed at any point of start-up.
PaymentExportForm& exportForm()
{
    static PaymentExportForm form;
    return form;
}

/// The columns of the eight filters, in the order of their lines, with the
/// page's edit of each.
struct Filter {
    const char16_t* column;
    const char16_t* edit;
    bool beginning; ///< the totals match this one by its beginning
};
constexpr Filter kFilters[] = {
    {u"s.IzF", u"Edit8", false},  {u"s.SP", u"Edit11", false},  {u"s.PIF", u"Edit14", false},
    {u"s.PEK", u"Edit15", false}, {u"s.FK", u"Edit16", false},  {u"s.EK", u"Edit26", true},
    {u"s.DK", u"Edit37", false},  {u"s.IK", u"Edit27", true},
};

/// " and column like 'typed%'", " and column='typed'", or nothing.
QString condition(const ledger::ReportRequest& request, const Filter& f, bool byBeginning)
{
    const QString typed = ledger::RequestText(request, QString::fromUtf16(f.edit));
    // An empty box gives an empty line, which both leaves the condition out and wipes the one from
    // an earlier run.
    if (typed.isEmpty())
        return {};
    const QString column = QString::fromUtf16(f.column);
    // The % is added after likePattern has handled the typed text, so it acts as the wildcard:
    // typed 42 matches values beginning with 42.
    if (byBeginning)
        return u" and "_s + column + u" like "_s + db::sql::text(db::sql::likePattern(typed) + u'%');
    return u" and "_s + column + u'=' + db::sql::text(typed);
}

/// "and ((column>=from) and (column<to))", `<=` when the end day counts.
QString period(const QString& column, const QDate& from, const QDate& to, bool endIncluded)
{
    // For a period from 1 to 31 January, the open end selects up to 30 January and the included
    // end takes in the 31st as well.
    return u"and (("_s + column + u">="_s + db::sql::date(from) + u") and ("_s + column
        + (endIncluded ? u"<="_s : u"<"_s) + db::sql::date(to) + u"))"_s;
}

// Throws both when the name is unknown and when the dataset is not a query, because the callers
// rewrite its SQL lines and need that type.
db::QueryDataset& query(shell::TPodaciF& podaci, const QString& name)
{
    auto* q = qobject_cast<db::QueryDataset*>(podaci.dataset(name));
    if (!q)
        throw std::logic_error("the query " + name.toStdString() + " is not registered");
    return *q;
}

} // namespace

PaymentExportHeader RequestExportHeader(shell::TPodaciF& podaci, const ledger::ReportRequest& request,
                                        PaymentExportMode mode)
{
    const auto text = [&request](const char16_t* edit) { return ledger::RequestText(request, QString::fromUtf16(edit)); };
    PaymentExportHeader h;
    h.mode = mode;
    h.firmName = podaci.session().ActiveFirmName;
    h.periodFrom = ledger::ShownDate(ledger::RequestDate(request, u"DateTimePicker8"_s));
    h.periodTo = ledger::ShownDate(ledger::RequestDate(request, u"DateTimePicker9"_s));
    h.source = text(u"Edit8");
    h.project = text(u"Edit11");
    h.subSource = text(u"Edit14");
    h.subEconomic = text(u"Edit15");
    h.functional = text(u"Edit16");
    h.economic = text(u"Edit26");
    h.directUser = text(u"Edit37");
    h.indirectUser = text(u"Edit27");
    return h;
}

void SelectRequestLines(shell::TPodaciF& podaci, const ledger::ReportRequest& request)
{
    db::QueryDataset& q = query(podaci, u"qFin_EksportPlac"_s);
    // The query is closed before its SQL lines change and opened again only when all of them are
    // set.
    q.close();
    QStringList& sql = q.sql();
    // The standard edition's page says "...do (neukljucujuci i ovaj dan):".
    sql[5] = period(u"s.Datpl"_s, ledger::RequestDate(request, u"DateTimePicker8"_s),
                    ledger::RequestDate(request, u"DateTimePicker9"_s),
                    request.edition == core::Edition::ProgramBudget);
    // Passes true for every filter, so the `beginning` flags of the table do not count here,
    // unlike in the totals.
    for (int i = 0; i < 8; ++i)
        sql[6 + i] = condition(request, kFilters[i], true);
    q.open();
}

void SelectRecipientTotals(shell::TPodaciF& podaci, const ledger::ReportRequest& request)
{
    db::QueryDataset& q = query(podaci, u"PrimaociZaht"_s);
    q.close();
    QStringList& sql = q.sql();
    const QString column = ledger::RequestFlag(request, u"CheckBox8"_s) ? u"g.DatumPlacanja"_s : u"g.DatumIsplate"_s;
    const QString range = period(column, ledger::RequestDate(request, u"DateTimePicker8"_s),
                                 ledger::RequestDate(request, u"DateTimePicker9"_s), false);
    for (int branch = 0; branch < requests::kRecipientTotalsBranches; ++branch) {
        sql[5 + 13 * branch] = range;
        for (int i = 0; i < 8; ++i)
            sql[6 + 13 * branch + i] = condition(request, kFilters[i], kFilters[i].beginning);
    }
    q.open();
}

PaymentExportForm SetPaymentExportForm(PaymentExportForm form)
{
    return std::exchange(exportForm(), std::move(form));
}

void ExportRequestsToExcel(shell::TPodaciF& podaci, const ledger::ReportRequest& request)
{
    const bool totals = ledger::RequestFlag(request, u"CheckBox15"_s);
    PaymentExportHeader header;
    {
        // The scope ends the busy cursor before the form opens. An exception from the selection
        // also leaves here, so the form is not shown for a failed query.
        ui::BusyCursor busy;
        if (totals)
            SelectRecipientTotals(podaci, request);
        else
            SelectRequestLines(podaci, request);
        header = RequestExportHeader(podaci, request,
                                     totals ? PaymentExportMode::RecipientTotals : PaymentExportMode::RequestLines);
    }
    // Without an installed form or a main window the query stays open and nothing is shown.
    if (exportForm() && request.window && request.window->mainWindow())
        exportForm()(*request.window->mainWindow(), header);
}

} // namespace treasury
