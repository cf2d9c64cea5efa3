/*
 * Turns the current line of a request into a commitment reference and shows what happened to that
 * commitment line. ShowCommitmentHistory first checks the kind and the line, then has
 * CommitmentOfLine work out the number and line, and passes them to CommitmentHistorySql. The
 * query's rows go into a local dataset, which gets its fields declared before it is opened and its
 * labels after. The table window then reads that dataset.
 */
#include "requests/entry/CommitmentHistory.h"

#include "platform/db/Dataset.h"
#include "requests/data/RequestRecords.h"
#include "requests/lists/TableWindow.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"
#include "schema/CommitmentLines.h"


using namespace Qt::StringLiterals;

namespace requests {

namespace {

/// The history's columns in words.
void labelColumns(db::Dataset& history)
{
    static const std::pair<const char16_t*, const char16_t*> labels[] = {
        {u"vrsta", u"Vrsta zahteva"}, {u"iznos", u"Iznos"},           {u"datum", u"Datum"},
        {u"brojzahteva", u"Broj zahteva"}, {u"konto", u"Ekonomska klasifikacija"}, {u"nivo", u"Redosled"},
        {u"RB", u"Redni broj"},        {u"storno", u"Promenjena"},     {u"pl", u"Datum plaćanja"},
    };
    // Columns are looked up by name and skipped when the dataset lacks them, so a label for a
    // missing field does no harm.
    for (const auto& [name, label] : labels)
        if (db::Field* f = history.findField(QString::fromUtf16(name)))
            f->setDisplayLabel(QString::fromUtf16(label));
}

} // namespace

std::optional<CommitmentLineRef> CommitmentOfLine(int kind, const db::Dataset& header, const db::Dataset& line)
{
    // The commitment's own line holds a number, which is turned into the text form that referring
    // lines store, so 7 becomes "07". Payments and changes already hold text in PodRB, which
    // CommitmentLineKey brings to the stored form.
    switch (kind) {
    case 5: {
        const qint64 n = line.field(u"RedniBroj"_s).asInteger();
        return CommitmentLineRef{detail::fieldText(header, u"BrojZahteva"_s), schema::CommitmentLineText(n)};
    }
    case 2:
    case 6:
        return CommitmentLineRef{detail::fieldText(line, u"BrojZahteva"_s),
                                 schema::CommitmentLineKey(detail::fieldText(line, u"PodRB"_s))};
    default:
        return std::nullopt;
    }
}

QString CommitmentHistorySql(const CommitmentLineRef& ref)
{
    const QString n = db::sql::text(ref.number);
    const QString r = db::sql::text(ref.line);
    // The first select names the columns and the other two match it by position, so a column must
    // be added to all three. Ordering uses the raw date dat, because the formatted datum would
    // sort by day of month first. On equal dates nivo puts the commitment (1) before changes (2)
    // and payments (3). The commitment's own line number is numeric, hence the cast of "07" to 7,
    // while PodRB is compared as text.
    return u"select t.vrsta, t.iznos, t.datum, t.brojzahteva, t.konto, t.nivo, t.RB, t.storno, t.pl\n"
           "from\n"
           "(select 'zahtev za preuzimanje obaveze' as vrsta, s.iznos, date_format(s.datpl, '%d.%m.%Y') as datum, "
           "g.BrojZahteva, s.ek as konto, 1 as nivo, s.redniBroj as RB, s.datpl as dat, "
           "if("_s + schema::CommitmentLineUnchangedSql(u"s"_s, u"g"_s, u"prilogstavke6"_s, false)
        + u", 0, 1) as storno, s.datpl as pl from prilogstavke5 s, priloggla5 g where g.record=s.recfin and "
          "g.brojzahteva="_s
        + n + u" and s.rednibroj=cast("_s + r
        + u" as signed)\n"
          "union\n"
          "select 'zahtev za placanje sa preuzetom obavezom', s.iznos, date_format(g.datumisplate, '%d.%m.%Y'), "
          "g.brojzahteva, s.ek, 3, s.RedniBroj, g.datumisplate, '', g.datumplacanja from prilogstavke s, priloggla g "
          "where g.record=s.recfin and s.brojzahteva="_s
        + n + u" and s.PodRB="_s + r
        + u"\n"
          "union\n"
          "select 'zahtev za promenu preuzete obaveze', s.iznos, date_format(s.datpl, '%d.%m.%Y'), g.brojzahteva, "
          "s.ek, 2, s.RedniBroj, s.datpl, '', s.datpl from prilogstavke6 s, priloggla6 g "
          "where g.record=s.recfin and s.brojzahteva="_s
        + n + u" and s.PodRB="_s + r + u") t\norder by t.dat, t.nivo"_s;
}

void ShowCommitmentHistory(shell::TPodaciF& podaci, QWidget* parent, int kind, const db::Dataset& header,
                           const db::Dataset& line)
{
    if (kind != 2 && kind != 5 && kind != 6)
        return;
    // Without a current record the field reads below would have no line to work on.
    if (!line.active() || line.isEmpty())
        return;
    if (line.field(u"Validate"_s).asInteger() != 1) {
        ui::showMessage(kHistoryNeedsValidLine);
        return;
    }
    const std::optional<CommitmentLineRef> ref = CommitmentOfLine(kind, header, line);
    if (!ref)
        return;

    db::QueryDataset history(podaci.budzet, u"ObavezaIstorija"_s, CommitmentHistorySql(*ref).split(u'\n'));
    DeclareHistoryFields(history, false);
    {
        // The inner block ends the busy cursor before the modal window opens.
        ui::BusyCursor busy;
        history.open();
        labelColumns(history);
    }
    TableWindowRequest request;
    request.caption = u"Obaveza - za zahtev ["_s + ref->number + u"] redni broj ["_s + ref->line + u']';
    // The request keeps a pointer to the local dataset, so the window must be finished with it
    // before this function returns.
    request.dataset = &history;
    // vrsta2, iznosPlus and iznosMinus are not in the query's select list; they have to exist as
    // declared fields of the dataset.
    request.columns = {u"vrsta2"_s, u"iznosPlus"_s, u"iznosMinus"_s, u"datum"_s, u"pl"_s, u"brojzahteva"_s, u"RB"_s,
                       u"konto"_s};
    ShowTableWindow(podaci, parent, request);
}

} // namespace requests
