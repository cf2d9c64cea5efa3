/*
 * Builds the review of paid and unpaid payment requests: it adapts the shared report window to it,
 * registers what its print action runs, and lays out one of two reports. The page's controls come
 * back as a ReportRequest, from which both layouts read the period, the date column and the eight
 * line filters, turned into SQL fragments by shared helpers. The per-request layout runs its own
 * queries for one recipient and groups the rows by status; the summary one rewrites and reopens
 * the PrimaociZaht dataset and copies its rows. Both fill memory data sources first and run the
 * layout engine last. The window and the builder are tied by kPaidUnpaidCaption, so both must use
 * the same caption.
 */
#include "treasury/PaidUnpaidReview.h"

#include "codelists/CodeListCommands.h"
#include "codelists/EditorContext.h"
#include "codelists/IzvSifF.h"
#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "ledger/NothingToPrint.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/RecordGrid.h"
#include "requests/data/RequestQueries.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "treasury/PaymentExportSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

using ledger::kAlignCenter;
using ledger::kAlignRight;
using ledger::ShownDate;

/// The two kinds of payment request the review covers.
const struct {
    // The mark is selected as a literal and printed as the request type; a header row joins its
    // lines on g.record = s.recfin. A kind added here joins the per-request queries by itself, but
    // not the SQL of PrimaociZaht.
    const char16_t* mark;
    const char16_t* headers;
    const char16_t* lines;
} kKinds[] = {{u"BPO", u"priloggla1", u"prilogstavke1"}, {u"SPO", u"priloggla", u"prilogstavke"}};

// These texts are the group keys that tie the query rows to rowsOf and totalOf, and they are also
// sorted on: descending order puts "Placen" before "Nije placen". Rewording them can change the
// order of the groups.
const QString kPaid = u"Placen"_s;
const QString kUnpaid = u"Nije placen"_s;

// Picks the date the period is tested against: the payment date when CheckBox8 is set, else the
// expected one. In the per-request query an unpaid request has a null DatumPlacanja, which no
// period comparison accepts, so with the box set only paid requests come out.
QString dateColumn(const ledger::ReportRequest& request)
{
    return ledger::RequestFlag(request, u"CheckBox8"_s) ? u"DatumPlacanja"_s : u"DatumIsplate"_s;
}

// Shortens the member template call; a null result means there is no such control, and the callers
// test for it.
template <class T>
T* control(ledger::TIzvestajF* f, const QString& name)
{
    return f->control<T>(name);
}

// Tries the control as a label, then an edit, then a check box, and sets the text on the first
// that is found. A name that matches none of them is passed over silently.
void setText(ledger::TIzvestajF* f, const QString& name, const QString& text)
{
    if (auto* l = control<QLabel>(f, name))
        l->setText(text);
    else if (auto* e = control<QLineEdit>(f, name))
        e->setText(text);
    else if (auto* c = control<QCheckBox>(f, name))
        c->setText(text);
}

// Names without a widget are skipped, so one list can serve a page that lacks some of them.
void showAll(ledger::TIzvestajF* f, std::initializer_list<const char16_t*> names, bool visible = true)
{
    for (const char16_t* n : names)
        if (auto* w = control<QWidget>(f, QString::fromUtf16(n)))
            w->setVisible(visible);
}

/// The grid layout under `layout` that holds the row of `w`, and the
/// index of that row's line in it.
QGridLayout* gridOf(QLayout* layout, QWidget* w, int& index)
{
    // Ends the search for a parent widget that has no layout.
    if (!layout)
        return nullptr;
    // Depth-first search in which only nested layouts count: a widget placed directly in a grid
    // cell is not found, since the row must be a layout of its own inside the grid.
    for (int i = 0; i < layout->count(); ++i) {
        QLayout* inner = layout->itemAt(i)->layout();
        if (!inner)
            continue;
        // Both conditions are needed: `layout` must be a grid and the nested layout must hold `w`
        // itself, not deeper down. `index` is written only here, so it keeps the caller's value
        // when nothing is found.
        if (auto* g = qobject_cast<QGridLayout*>(layout); g && inner->indexOf(w) >= 0) {
            index = i;
            return g;
        }
        if (QGridLayout* found = gridOf(inner, w, index))
            return found;
    }
    return nullptr;
}

/// Puts the economic classification edit `Edit26` in front of the
/// sub-code edit on its row and names the row's caption `Label44`.
void addEconomicFilter(ledger::TIzvestajF* f)
{
    // An existing Edit26 ends the method, so a second call on the same page does not insert a
    // second edit.
    auto* subCode = control<QLineEdit>(f, u"Edit15"_s);
    if (!subCode || control<QLineEdit>(f, u"Edit26"_s) || !subCode->parentWidget())
        return;
    int i = -1;
    QGridLayout* grid = gridOf(subCode->parentWidget()->layout(), subCode, i);
    // The edit can be put in front only if the row is a horizontal box; with other layouts the
    // page is left unchanged.
    auto* line = grid ? qobject_cast<QHBoxLayout*>(grid->itemAt(i)->layout()) : nullptr;
    if (!line)
        return;
    auto* economic = new QLineEdit(subCode->parentWidget());
    // The name is what the rest of the code finds the edit by: showAll makes it visible and
    // ReviewFilters reads the economic code under it.
    economic->setObjectName(u"Edit26"_s);
    economic->setFixedWidth(60);
    line->insertWidget(0, economic);
    // The item index `i` is not a row number, because a grid counts items in the order they were
    // added. The position call gives the row, whose column 0 holds the caption.
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(i, &row, &column, &rows, &columns);
    if (QLayoutItem* caption = grid->itemAtPosition(row, 0); caption && caption->widget())
        caption->widget()->setObjectName(u"Label44"_s);
}

/// The grid of the page lists the recipients instead of the accounts.
void listRecipients(shell::TPodaciF& podaci, ledger::TIzvestajF* f)
{
    // A keyField of Sifra marks a grid that has been switched already; without this test a
    // repeated call would create another model.
    auto* grid = control<QTableView>(f, u"DBGrid6"_s);
    db::Dataset* recipients = podaci.dataset(u"SviPrimaoci"_s);
    if (!grid || !recipients || grid->property("keyField").toString() == u"Sifra"_s)
        return;
    // The key decides what the request carries for DBGrid6: LayOutPaidUnpaidByRequest uses that
    // value as the recipient's code, comparing it with sifrakomitenta and with the Sifra field.
    grid->setProperty("keyField", u"Sifra"_s);
    auto* model = new ui::DatasetModel(recipients, grid);
    ui::showRecords(grid, model);
    ui::showOnlyColumns(grid, model, {u"Sifra"_s, u"Naziv"_s, u"Prezime"_s, u"Ime"_s, u"PIB"_s, u"ZiroRacun"_s});
    ui::keepSelectionOnRecord(grid, model);
}

} // namespace

// The one place where edit names are tied to filter meanings; both reports take their conditions
// and their captions from this result, so the printed filters match the ones applied.
RequestLineFilters ReviewFilters(const ledger::ReportRequest& request)
{
    RequestLineFilters f;
    f.source = request.text(u"Edit8"_s);
    f.project = request.text(u"Edit11"_s);
    f.subSource = request.text(u"Edit14"_s);
    f.subEconomic = request.text(u"Edit15"_s);
    f.functional = request.text(u"Edit16"_s);
    f.economic = request.text(u"Edit26"_s);
    f.directUser = request.text(u"Edit37"_s);
    f.indirectUser = request.text(u"Edit27"_s);
    return f;
}

// Returns one condition for each filter in the fixed order of the table below, with an empty
// string for an unset filter. OpenRecipientTotals relies on the position, so neither the order nor
// the empty entries may be dropped. The alias `s` must name the lines table in the query that
// takes them.
QStringList LineFilterConditions(const RequestLineFilters& f, bool allByBeginning)
{
    const struct {
        const char16_t* column;
        const QString* value;
        bool byBeginning;
    } filters[] = {{u"IzF", &f.source, false},     {u"SP", &f.project, false},     {u"PIF", &f.subSource, false},
                   {u"PEK", &f.subEconomic, false}, {u"FK", &f.functional, false},  {u"EK", &f.economic, true},
                   {u"DK", &f.directUser, false},   {u"IK", &f.indirectUser, true}};
    QStringList conditions;
    // The economic code and the indirect user match by beginning, the others exactly unless
    // allByBeginning is set. An economic code 42 becomes a like on 42%, so 421 and 426 pass too,
    // while a source 01 must equal 01.
    for (const auto& filter : filters) {
        const QString column = u" and s."_s + QString::fromUtf16(filter.column);
        if (filter.value->isEmpty())
            conditions << QString();
        else if (filter.byBeginning || allByBeginning)
            conditions << column + u" like "_s + db::sql::text(db::sql::likePattern(*filter.value) + u'%');
        else
            conditions << column + u'=' + db::sql::text(*filter.value);
    }
    return conditions;
}

// The bracketed text starts with "and", so it has to follow an existing condition. With
// lastDayIncluded false the period is half open: from 1 January to 1 February covers the whole of
// January and leaves out 1 February.
QString PeriodCondition(const QString& column, const QDate& from, const QDate& to, bool lastDayIncluded)
{
    return u" and ("_s + column + u">="_s + db::sql::date(from) + u") and ("_s + column
        + (lastDayIncluded ? u"<="_s : u"<"_s) + db::sql::date(to) + u')';
}

// Maps the index of the kinds combo box to a status, so the list must keep the order of that box.
// Position 3 gives Banke; 0, a negative number or 12 and above give the like on '%', which accepts
// each status that is not null.
QString RecipientKindCondition(int position)
{
    static const QStringList statuses = {QString(),      u"komitent"_s,        u"primaoc"_s,  u"Banke"_s,
                                         u"Opstine"_s,   u"autor"_s,           u"stalno zaposlen"_s,
                                         u"UlPromet"_s,  u"Namene"_s,          u"Mesto troska"_s,
                                         u"Drzave"_s,    u"UgAnalitike"_s};
    if (position <= 0 || position >= statuses.size())
        return u" and z.status like '%'"_s;
    return u" and z.status = "_s + db::sql::text(statuses[position]);
}

// Reopens PrimaociZaht with a new period and filters by replacing whole lines of its SQL text. The
// line numbers come from the requests helpers, so the stored query and those helpers must change
// together. `column` has to carry the table alias, as in g.DatumIsplate.
void OpenRecipientTotals(shell::TPodaciF& podaci, const QString& column, const QDate& from, const QDate& to,
                         const QString& kind, const RequestLineFilters& filters)
{
    auto* q = qobject_cast<db::QueryDataset*>(podaci.dataset(u"PrimaociZaht"_s));
    if (!q)
        return;
    const QStringList conditions = LineFilterConditions(filters, false);
    q->close();
    for (int branch = 0; branch < requests::kRecipientTotalsBranches; ++branch) {
        // The recipient kind shares the line of the period, so both are replaced at once. The last
        // day is excluded, as in the per-request report.
        q->sql()[requests::RecipientTotalsPeriodLine(branch)] = PeriodCondition(column, from, to, false) + kind;
        // Empty conditions are written too: they blank the line and so remove a filter left from
        // an earlier run.
        for (int i = 0; i < conditions.size(); ++i)
            q->sql()[requests::RecipientTotalsFilterLine(branch, i)] = conditions[i];
    }
    q->open();
}

// Gives the captions in the order in which both reports list their headings, which is not the
// order of LineFilterConditions. A reordering here must be repeated in both heading lists.
QStringList FilterCaptions(db::Connection& budzet, const RequestLineFilters& f)
{
    // The lookup needs the whole code. When no row matches, as for the mere beginning of a code,
    // the caption stays empty although the filter still applies to the query.
    const auto named = [&budzet](const QString& code, const QString& sql) -> QString {
        if (code.isEmpty())
            return {};
        const db::ResultSet rs = budzet.query(sql + db::sql::text(code));
        return rs.empty() ? QString() : code + u' ' + rs.rows.front()[0].toString();
    };
    const auto coded = [&named](const QString& code, const QString& list) {
        return named(code, u"select naziv from sifrarnicistalni where Sifrarnik="_s + db::sql::text(list)
                               + u" and sifra="_s);
    };
    return {named(f.economic, u"select naziv from konta where konto="_s),
            coded(f.subEconomic, u"Podsifre ek klas"_s),
            coded(f.source, u"Izvori finansiranja"_s),
            coded(f.subSource, u"Podsifre IF"_s),
            coded(f.functional, u"Funkcionalne klasifikacije"_s),
            coded(f.project, u"Sifre projekta"_s),
            named(f.directUser, u"select naziv from mydirkorisnici where sifra="_s),
            named(f.indirectUser, u"select naziv from myindirkorisnici where sifra="_s)};
}

namespace {

/// The period and the filter captions under the title, from `top` on; the
/// height they take.
double addParameters(report::ReportDefinition& def, double top, const QString& from, const QString& to,
                     const QStringList& headings, const QStringList& captions)
{
    def.titleBand.addLabel({0, top, 190, 5}, u"Za period od .. "_s + from + u"   do .. "_s + to).named(u"Period"_s);
    // Two captions a row: with top 36, heading 3 stands at x 95 and y 36 + 6 + 5 = 47. A missing
    // caption prints as empty text.
    for (int i = 0; i < headings.size(); ++i) {
        const double x = (i % 2) * 95;
        const double y = top + 6 + (i / 2) * 5;
        def.titleBand.addLabel({x, y, 38, 5}, headings[i]);
        def.titleBand.addLabel({x + 38, y, 57, 5}, captions.value(i)).named(u"Parametar"_s + QString::number(i));
    }
    // The rows are rounded up: eight headings take (8 + 1) / 2 = 4 rows, so 6 + 20 = 26, and the
    // title band becomes 36 + 26 = 62 high.
    return 6 + ((headings.size() + 1) / 2) * 5;
}

} // namespace

std::optional<report::PageDocument> LayOutPaidUnpaidByRequest(shell::TPodaciF& podaci,
                                                              const ledger::ReportRequest& request)
{
    // The recipient is required here, unlike in the summary report; without one the method ends
    // before it touches the database.
    const QString recipient = request.values.value(u"DBGrid6"_s).toString();
    if (recipient.isEmpty())
        return ledger::NothingToPrint(u"nije izabran primalac."_s);
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const QDate from = ledger::RequestDate(request, u"DateTimePicker8"_s);
    const QDate to = ledger::RequestDate(request, u"DateTimePicker9"_s);
    const QString column = dateColumn(request);
    const RequestLineFilters filters = ReviewFilters(request);
    const QString filterText = LineFilterConditions(filters, false).join(QString());
    const QString who = u" and g.sifrakomitenta="_s + db::sql::text(recipient);

    // One row per request: the amount of its lines that pass the filters.
    QStringList branches;
    // Two payment states times two kinds make four branches. The join to the lines leaves out a
    // request none of whose lines pass the filters, and a request with some passing lines shows
    // only their sum, not its full amount.
    for (const bool paid : {true, false})
        for (const auto& kind : kKinds)
            branches << u"select "_s + db::sql::text(paid ? kPaid : kUnpaid) + u" as status, g.record, "_s
                            + db::sql::text(QString::fromUtf16(kind.mark))
                            + u" as zahtev, g.brojzahteva, g.datumisplate, g.brojdok, g.datumplacanja, "
                              "sum(s.iznos) as iznos from "_s
                            + QString::fromUtf16(kind.headers) + u" g, "_s + QString::fromUtf16(kind.lines)
                            + u" s where g.record=s.recfin"_s + who + PeriodCondition(u"g."_s + column, from, to, false)
                            + (paid ? u" and g.datumplacanja is not null"_s : u" and g.datumplacanja is null"_s)
                            + filterText + u" group by g.record"_s;
    // union all keeps equal rows of different branches, which plain union would merge and so lose
    // amounts. The order by date and number survives the later split by status, since rows are
    // appended as they come.
    const db::ResultSet requests = c.query(
        u"select u.status, u.zahtev, u.brojzahteva, u.datumisplate, u.brojdok, u.datumplacanja, u.iznos from ("_s
        + branches.join(u" union all "_s) + u") u order by u."_s + column + u", u.brojzahteva"_s);
    // The statuses the recipient's requests of the period have, paid first.
    QStringList statusBranches;
    // The line filters are left out here, so a status is listed even when they remove all its
    // requests; its group then prints without lines.
    for (const bool paid : {true, false})
        for (const auto& kind : kKinds)
            statusBranches << u"select "_s + db::sql::text(paid ? kPaid : kUnpaid) + u" as status from "_s
                                  + QString::fromUtf16(kind.headers) + u" g where g.datumplacanja is "_s
                                  + (paid ? u"not null"_s : u"null"_s) + who
                                  + PeriodCondition(u"g."_s + column, from, to, false);
    const db::ResultSet statuses = c.query(u"select status from ("_s + statusBranches.join(u" union all "_s)
                                           + u") u group by u.status order by status desc"_s);

    QMap<QString, QList<QVariantList>> rowsOf;
    QMap<QString, core::Money> totalOf;
    core::Money total;
    // One pass fills the lines, the status totals and the grand total, so the three agree by
    // construction. The paid amount stays empty for a request without a payment date.
    for (const auto& r : requests.rows) {
        const QString status = r[0].toString();
        const core::Money amount = ledger::MoneyOf(r[6]);
        const bool paid = !r[5].isNull();
        rowsOf[status].append({paid ? u"plaćen"_s : u"nije plaćen"_s, r[1], r[2], ShownDate(r[3].toDate()), r[4],
                               amount.text(), ShownDate(r[5].toDate()), paid ? amount.text() : QString()});
        totalOf[status] += amount;
        total += amount;
    }
    report::MemoryDataSource groups({u"status"_s, u"ukupno"_s});
    for (const auto& r : statuses.rows) {
        const QString status = r[0].toString();
        groups.addRow({status, totalOf.value(status).text()});
    }
    report::MemoryDataSource lines({u"oznaka"_s, u"zahtev"_s, u"brojzahteva"_s, u"datumisplate"_s, u"brojdok"_s,
                                    u"iznos"_s, u"datumplacanja"_s, u"placeno"_s});

    // Stays empty when the dataset is closed or empty, or stands on a record other than the chosen
    // recipient; the report is printed all the same.
    QString recipientName;
    // The grid's current row is the recipient.
    if (db::Dataset* all = podaci.dataset(u"SviPrimaoci"_s);
        all && all->active() && !all->isEmpty() && all->field(u"Sifra"_s).asString() == recipient)
        recipientName = all->field(u"KomNaz2"_s).asString();

    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    report::ReportDefinition def = ledger::StartFinReport(form, u"Pregled plaćenih i neplaćenih zahteva"_s, groups,
                                                          report::PageSetup::Orientation::Portrait);
    def.titleBand.addLabel({0, 30, 190, 5}, u"Primaoc: "_s + recipientName).named(u"Primaoc"_s);
    def.titleBand.height =
        36 + addParameters(def, 36, ShownDate(from), ShownDate(to),
                           {u"Ekon.klas.:"_s, u"Podek. klas.:"_s, u"Izvor fin.:"_s, u"Podizvor fin.:"_s,
                            u"Funkc.klas.:"_s, u"Sifra projekta:"_s, u"Šifra direktnog korisnika:"_s,
                            u"Šifra indirektnog korisnika"_s},
                           FilterCaptions(c, filters));

    const struct {
        const char16_t* heading;
        const char16_t* field;
        double left, width;
        // An align of 0 stands for the default, replaced below by 0x0001 | 0x0080, which is left
        // and vertically centred.
        int align;
    } columns[] = {{u"Status plaćanja", u"oznaka", 0, 21, 0},
                   {u"Vrsta zahteva", u"zahtev", 22, 15, 0},
                   {u"Broj zahteva", u"brojzahteva", 38, 17, 0},
                   {u"Očekivani datum plaćanja", u"datumisplate", 56, 22, kAlignCenter},
                   {u"Broj dokumenta", u"brojdok", 79, 40, 0},
                   {u"Iznos", u"iznos", 120, 24, kAlignRight},
                   {u"Datum plaćanja", u"datumplacanja", 145, 20, kAlignCenter},
                   {u"Plaćeni iznos", u"placeno", 166, 24, kAlignRight}};
    def.columnHeader.height = 11;
    def.detail.height = 6;
    def.detail.addField({0, 0.5, 60, 5}, u"status"_s).bold();
    report::SubDetail& sub = def.addSubDetail(lines);
    // Keeps the group of a status whose requests were all filtered out.
    sub.printIfEmpty = true;
    sub.band.height = 5;
    for (const auto& col : columns) {
        def.columnHeader.addLabel({col.left, 0, col.width, 9}, QString::fromUtf16(col.heading))
            .bold()
            .wrapped()
            .align(col.align ? col.align : 0x0001 | 0x0080);
        sub.band.addField({col.left, 0, col.width, 5}, QString::fromUtf16(col.field))
            .align(col.align ? col.align : 0x0001 | 0x0080)
            .source = &lines;
    }
    def.columnHeader.addLine({0, 10, 190, 10});
    // Refills `lines` for the status being printed, so the source holds one group at a time. The
    // lambda keeps references to locals, which is sound only because the engine runs before this
    // method returns.
    sub.prepare = [&lines, &rowsOf](const report::ReportContext& ctx) {
        lines.clear();
        for (const QVariantList& row : rowsOf.value(ctx.value(u"status"_s).toString()))
            lines.addRow(row);
    };
    sub.footer.height = 7;
    sub.footer.addLine({120, 0.5, 70, 0.5});
    sub.footer.addLabel({79, 1, 40, 5}, u"Ukupno:"_s).bold();
    sub.footer.addField({120, 1, 24, 5}, u"ukupno"_s).bold().align(kAlignRight).source = &groups;
    def.summary.height = 8;
    def.summary.addLine({0, 0.5, 190, 0.5});
    def.summary.addLabel({0, 1.5, 119, 5}, u"Ukupan iznos  plaćenih i neplaćenih zahteva:"_s).bold();
    def.summary.addLabel({120, 1.5, 24, 5}, total.text()).bold().align(kAlignRight).named(u"Ukupno"_s);
    return report::ReportLayoutEngine().run(def);
}

// Always yields a document: without the PrimaociZaht dataset, or with no rows in it, the table is
// empty and the totals are those of default Money values.
report::PageDocument LayOutPaidUnpaidByRecipient(shell::TPodaciF& podaci, const ledger::ReportRequest& request)
{
    const QDate from = ledger::RequestDate(request, u"DateTimePicker8"_s);
    const QDate to = ledger::RequestDate(request, u"DateTimePicker9"_s);
    const RequestLineFilters filters = ReviewFilters(request);
    // Must come before the rows are read below, since it is what gives the dataset the current
    // period, kind and filters.
    OpenRecipientTotals(podaci, u"g."_s + dateColumn(request), from, to,
                        RecipientKindCondition(request.values.value(u"ComboBox6"_s).toInt()), filters);

    report::MemoryDataSource rows({u"rb"_s, u"KomNaz"_s, u"pib"_s, u"ziroracun"_s, u"ukupno"_s, u"placeno"_s,
                                   u"razlika"_s});
    core::Money all, paid, left;
    if (db::Dataset* q = podaci.dataset(u"PrimaociZaht"_s)) {
        int n = 0;
        for (q->first(); !q->eof(); q->next()) {
            const core::Money a = q->field(u"ukupno"_s).asMoney();
            const core::Money p = q->field(u"placeno"_s).asMoney();
            // The remainder is taken from the query and not computed as total less paid, so its
            // column and its sum follow the SQL.
            const core::Money r = q->field(u"razlika"_s).asMoney();
            all += a;
            paid += p;
            left += r;
            // KomNaz is optional in the result; the plain naziv is printed when the query does not
            // supply it.
            const db::Field* name = q->findField(u"KomNaz"_s);
            rows.addRow({++n, name ? name->asString() : q->field(u"naziv"_s).asString(), q->field(u"pib"_s).value(),
                         q->field(u"ziroracun"_s).value(), a.text(), p.text(), r.text()});
        }
        // Leaves the dataset on its first record instead of past the end.
        q->first();
    }

    const QString kind = request.text(u"Edit25"_s);
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    report::ReportDefinition def =
        ledger::StartFinReport(form, u"Pregled plaćenih i neplaćenih zahteva (sumirano po primaocima)"_s, rows,
                               report::PageSetup::Orientation::Landscape);
    // Edit25 holds the name of the kind as text, while the query was filtered by the position of
    // ComboBox6; the two agree as long as the edit follows the box.
    def.titleBand.addLabel({0, 30, 190, 5}, kind.isEmpty() ? u"svi sifarnici"_s : kind).named(u"Vrsta"_s);
    def.titleBand.height =
        36 + addParameters(def, 36, ShownDate(from), ShownDate(to),
                           {u"Ekonom.klas.:"_s, u"Podekonom. klas..:"_s, u"Izvor finan.:"_s, u"Podzvor finan.:"_s,
                            u"Funkc.klas.:"_s, u"Sifra projekta:"_s, u"Šifra direktnog korisnika:"_s,
                            u"Šifra indirektnog korisnika:"_s},
                           FilterCaptions(podaci.budzet, filters));
    ledger::AddColumns(def,
                       {{u"Redni broj:"_s, u"rb"_s, 0, 18, kAlignRight},
                        {u"Primaoc sredstava:"_s, u"KomNaz"_s, 20, 85},
                        {u"PIB:"_s, u"pib"_s, 107, 25},
                        {u"Račun:"_s, u"ziroracun"_s, 134, 30},
                        {u"Svi zahtevi:"_s, u"ukupno"_s, 166, 35, kAlignRight},
                        {u"Plaćeni zahtevi:"_s, u"placeno"_s, 203, 35, kAlignRight},
                        {u"Ostatak za plaćanje:"_s, u"razlika"_s, 240, 37, kAlignRight}},
                       ledger::kLandscapeWidth);
    def.summary.height = 8;
    def.summary.addLine({0, 0.5, ledger::kLandscapeWidth, 0.5});
    def.summary.addLabel({107, 1.5, 57, 5}, u"Ukupno:"_s).bold();
    // The totals repeat the left edges and widths of their columns above (166 and 35, 203 and 35,
    // 240 and 37), so a moved column needs its total moved as well.
    def.summary.addLabel({166, 1.5, 35, 5}, all.text()).bold().align(kAlignRight).named(u"Ukupno"_s);
    def.summary.addLabel({203, 1.5, 35, 5}, paid.text()).bold().align(kAlignRight).named(u"Placeno"_s);
    def.summary.addLabel({240, 1.5, 37, 5}, left.text()).bold().align(kAlignRight).named(u"Razlika"_s);
    return report::ReportLayoutEngine().run(def);
}

// Returns null when the window cannot be opened. Controls are adapted in a set order: Edit26 and
// the name Label44 must exist before they are shown and captioned, and the search runs last, when
// its field and the recipient kind are set.
ledger::TIzvestajF* OpenPaidUnpaidReview(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    ui::BusyCursor busy;
    codelists::PositionOnOwnDirectUser(podaci);
    ledger::TIzvestajF* f = ledger::TIzvestajF::Open(window, kPaidUnpaidCaption);
    if (!f)
        return nullptr;
    // Refreshed before listRecipients binds the grid, so the page starts from current recipients.
    for (const QString& name : {u"SviPrimaoci"_s, u"MyIndirKorisnici"_s})
        if (db::Dataset* d = podaci.dataset(name))
            podaci.RefreshIfChanged(*d);
    f->showPage(u"1"_s);
    listRecipients(podaci, f);
    addEconomicFilter(f);
    if (auto* users = control<QComboBox>(f, u"ComboBox2"_s))
        users->setCurrentIndex(0);
    showAll(f, {u"CheckBox15", u"CheckBox8", u"Button2", u"Edit25", u"Edit26", u"Label35", u"Edit37", u"Edit27",
                u"Edit29", u"SpeedButton9"});
    showAll(f, {u"GroupBox2"}, false);
    if (auto* from = control<QDateEdit>(f, u"DateTimePicker8"_s))
        from->setDate(QDate(window.session().ActiveYear, 1, 1));
    // Tomorrow, because the reports exclude the last day: this way requests dated today are still
    // in the period.
    if (auto* to = control<QDateEdit>(f, u"DateTimePicker9"_s))
        to->setDate(QDate::currentDate().addDays(1));
    if (auto* search = control<QComboBox>(f, u"ComboBox9"_s)) {
        // Keeps clearing and refilling the box from emitting its change signals, which would
        // otherwise fire on a half-filled list; index 1 then selects Naziv.
        const QSignalBlocker quiet(search);
        search->clear();
        search->addItems({u"Sifra"_s, u"Naziv"_s, u"PIB"_s, u"ZiroRacun"_s, u"Prezime"_s, u"Ime"_s, u"Vrsta"_s});
        search->setCurrentIndex(1);
    }
    setText(f, u"Label44"_s, u"Ekonomska klasifik:"_s);
    setText(f, u"Label30"_s, u"Pregled po primaocima"_s);
    setText(f, u"Edit9"_s, kPaidUnpaidCaption);
    setText(f, u"Label32"_s, u"za primaoca"_s);
    setText(f, u"CheckBox15"_s, u"zbirno"_s);
    // The kind of recipients listed: the one last chosen in the code lists.
    auto* kinds = control<QComboBox>(f, u"ComboBox6"_s);
    if (kinds) {
        kinds->setCurrentIndex(
            std::clamp(codelists::EditorContext::of(podaci).analytics.AnalyticsKindIndex, 0, kinds->count() - 1));
        // The text is copied for the summary report, which prints Edit25 as the kind of
        // recipients.
        setText(f, u"Edit25"_s, kinds->currentText());
    }
    // Runs the search once by hand, since the box above was filled with its signals blocked.
    if (auto* search = control<QLineEdit>(f, u"Edit28"_s))
        f->searchChanged(search);
    return f;
}

void RegisterPaidUnpaidReview()
{
    // CheckBox15, captioned "zbirno", selects the summary by recipient. That layout returns a
    // plain document and is wrapped in an optional, because the per-request one may have nothing
    // to print and both pass through PrintReport.
    ledger::RegisterReportBuilder(kPaidUnpaidCaption, [](shell::TPodaciF& podaci, const ledger::ReportRequest& r) {
        if (r.checked(u"CheckBox15"_s))
            ledger::PrintReport(r, [&] { return std::optional(LayOutPaidUnpaidByRecipient(podaci, r)); });
        else
            ledger::PrintReport(r, [&] { return LayOutPaidUnpaidByRequest(podaci, r); });
    });
}

} // namespace treasury
