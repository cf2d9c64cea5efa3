// The transfer of marked drafts (payments without a commitment and
// commitments, with the payment drafts that draw on them) into requests.

#include "requests/lists/ListCommands.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/RequestWrites.h"
#include "requests/posting/PostingCommands.h"
#include "requests/data/RequestKinds.h"
#include "requests/data/ZahteviTempDM.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "schema/CommitmentLines.h"

using namespace Qt::StringLiterals;

namespace requests {

namespace {

const QString kNoLines = u"Ne moze da se eksportuje zahtev bez stavki"_s;
const QString kInvalid = u"Ne moze da se eksportuje nevalidan zahtev"_s;

/// A draft payment's commitment line as the request stores it: in the one
/// form of its number ("1" as "01"); NULL and other texts as they are.
QString podRbOf(const QVariant& draft)
{
    // A missing line number stays NULL in the request; toString would otherwise turn it into empty
    // text.
    return draft.isNull() ? db::sql::value(draft) : db::sql::text(schema::CommitmentLineKey(draft.toString()));
}

/// The draft kind of a list: 1 or 5 for the lists whose drafts are
/// transferred, 0 for any other list.
int draftKind(const ListContext& list)
{
    // The lines dataset is checked as well because the commands below use it without asking again.
    if (!list.header || !list.lines || !list.header->active())
        return 0;
    const QString table = list.header->tableName().toUpper();
    return table == u"PRILOGGLA1TEMP"_s ? 1 : table == u"PRILOGGLA5TEMP"_s ? 5 : 0;
}

// Passes the amount through Money so that the SQL gets a decimal amount and not the digits of a
// binary fraction. An empty value counts as 0.
QString money(const QVariant& v)
{
    return core::Money::fromAmount(v.toDouble()).plainText();
}

/// Whether the lines of every marked draft of the kind, summed by budget
/// line, still fit the budget on `date`.
bool markedDraftsFit(shell::TPodaciF& podaci, int kind, const QDate& date)
{
    const QString k = QString::number(kind);
    // Grouping over all marked drafts together catches those that fit one by one but not jointly:
    // with 100 left on a budget line, two drafts of 60 each form one group of 120. The sum covers
    // each marked draft in the table, whether or not the list shows it.
    const db::ResultSet groups = podaci.budzet.query(
        u"select sum(s.iznos), s.ek, s.izf, s.fk, s.strProgram_Sifra, s.PASifra, s.sp from priloggla"_s + k
        + u"temp g, prilogstavke"_s + k
        + u"temp s where g.record=s.recfin and g.eksport=1 group by s.ek, s.izf, s.fk, s.strProgram_Sifra, "
          "s.PASifra, s.sp"_s);
    return GroupsFitBudget(podaci, groups, date);
}

/// The header columns every transferred request takes from its draft.
RowValues headerFromDraft(RowValues numbers, const db::ResultSet& g, bool withDueDate, const QDate& date,
                          bool moduleZeroWhenEmpty)
{
    // The row starts with the columns that the number giver supplied; the draft's values are added
    // to them, and the draft's own number is not copied.
    RowValues row = std::move(numbers);
    for (const QString& name : {u"SifraKorisnika"_s, u"GenBroj"_s, u"SifraKomitenta"_s, u"RacunKomitenta"_s,
                                u"Overava"_s, u"Odobrava"_s, u"Priprema"_s, u"BrojDok"_s, u"SifraPriprema"_s})
        row.append({name, db::sql::value(Cell(g, 0, name))});
    row.append({u"Iznos"_s, money(Cell(g, 0, u"Iznos"_s))});
    // The chosen date becomes the due date of payments only. A commitment carries its date on its
    // lines instead.
    if (withDueDate)
        row.append({u"DatumIsplate"_s, db::sql::date(date)});
    const QVariant module = Cell(g, 0, u"Modul"_s);
    // A blank module is stored as 0 for the marked draft itself, while a payment taken along with
    // a commitment keeps what its draft holds.
    row.append({u"Modul"_s, moduleZeroWhenEmpty && module.toString().trimmed().isEmpty() ? u"0"_s
                                                                                         : db::sql::value(module)});
    // These states are set and not copied, so the request starts afresh whatever the draft held.
    // Double quotes are dropped from the recipient's name.
    row << RowValues{{u"Validate"_s, u"1"_s},
                     {u"Placen"_s, u"0"_s},
                     {u"Zaklj"_s, u"0"_s},
                     {u"Sravnjen"_s, u"0"_s},
                     {u"nazivPrimaoca"_s, db::sql::text(Cell(g, 0, u"nazivPrimaoca"_s).toString().remove(u'"'))}};
    return row;
}

/// The line columns every transferred line takes from its draft line, the
/// program and program-activity codes included.
RowValues lineFromDraft(qint64 key, const db::ResultSet& lines, size_t i, bool withDk)
{
    // `key` is the new request's key, so the header has to be written before its lines are built.
    RowValues row{{u"RecFin"_s, db::sql::integer(key)}};
    // `DK` is left out for payments that draw on a commitment; the other columns are the same for
    // both.
    for (const QString& name : {u"Opis"_s, u"DK"_s, u"IK"_s, u"FK"_s, u"EK"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s, u"SP"_s})
        if (withDk || name != u"DK"_s)
            row.append({name, db::sql::value(Cell(lines, i, name))});
    // Lines are numbered by their position in the result, starting at 1, so the order in which
    // linesOf reads them decides their numbers.
    row << RowValues{{u"Iznos"_s, money(Cell(lines, i, u"Iznos"_s))},
                     {u"RedniBroj"_s, db::sql::integer(static_cast<qint64>(i) + 1)},
                     {u"Validate"_s, u"1"_s},
                     {u"Sravnjeno"_s, u"0"_s},
                     {u"Zaklj"_s, u"0"_s},
                     {u"strProgram_Sifra"_s, db::sql::value(Cell(lines, i, u"strProgram_Sifra"_s))},
                     {u"PASifra"_s, db::sql::value(Cell(lines, i, u"PASifra"_s))}};
    return row;
}

db::ResultSet linesOf(db::Connection& c, const QString& table, qint64 record)
{
    // The record key breaks ties between equal line numbers and keeps the order stable.
    return c.query(u"select * from "_s + table + u" where RecFin="_s + db::sql::integer(record)
                   + u" order by RedniBroj, Record"_s);
}

void deleteDraft(db::Connection& c, const QString& headerTable, const QString& lineTable, qint64 record)
{
    // Lines go before their header, so that no line is without one at any step. The caller's
    // transaction keeps the two deletions together.
    c.exec(u"delete from "_s + lineTable + u" where RecFin="_s + db::sql::integer(record));
    c.exec(u"delete from "_s + headerTable + u" where Record="_s + db::sql::integer(record));
}

/// Transfers the draft `record` of `kind` and deletes it, in one
/// transaction. The draft is read again under a row lock, so a draft that
/// another workstation transferred meanwhile is passed over.
void transferDraft(shell::TPodaciF& podaci, int kind, qint64 record, const QDate& date)
{
    db::Connection& c = podaci.budzet;
    const QString k = QString::number(kind);
    const QString draftHeader = u"priloggla"_s + k + u"temp"_s, draftLines = u"prilogstavke"_s + k + u"temp"_s;
    // Both number givers are declared outside the transaction's body and so outlive it: whatever
    // they hold is not given up before the transaction has ended.
    CommandNumbers numbers(podaci, Kind(kind).headerTable);
    std::optional<CommandNumbers> paymentNumbers;
    // Only a commitment brings payment drafts along, and these take numbers from the payments' own
    // table.
    if (kind == 5)
        paymentNumbers.emplace(podaci, Kind(2).headerTable);
    c.transaction([&](db::Transaction& unit) {
        // The row lock lasts until the transaction ends. A second workstation transferring the
        // same draft waits here and then finds the row gone.
        const db::ResultSet g =
            c.query(u"select * from "_s + draftHeader + u" where Record="_s + db::sql::integer(record) + u" for update"_s);
        // Leaves before a number is taken or a row written, so a draft that was deleted or
        // unmarked in the meantime costs nothing.
        if (g.empty() || Cell(g, 0, u"eksport"_s).toInt() != 1)
            return;
        const qint64 key = WriteRequestHeader(podaci, Kind(kind).headerTable, headerFromDraft(numbers.take(), g, kind == 1, date, true));
        const db::ResultSet lines = linesOf(c, draftLines, record);
        QList<RowValues> rows;
        for (size_t i = 0; i < lines.rows.size(); ++i) {
            RowValues row = lineFromDraft(key, lines, i, true);
            // A commitment line gets the date chosen for the transfer in two forms, and the draft
            // line's own `DatumPlacanja` is not carried over. For 5 March 2024 the text column
            // gets "05.03" and `DatPl` the full date.
            if (kind == 5)
                row << RowValues{{u"Obavezaizmirenja"_s, db::sql::value(Cell(lines, i, u"Obavezaizmirenja"_s))},
                                 {u"DatumPlacanja"_s, db::sql::text(date.toString(u"dd.MM"_s))},
                                 {u"DatPl"_s, db::sql::date(date)}};
            rows.append(row);
        }
        WriteRequestLines(podaci, Kind(kind).lineTable, rows);

        if (kind == 5) {
            // The number just given to the new commitment. The payment drafts still refer to the
            // draft's number, so they are looked up by the old one and written with this one.
            const QString commitmentNumber = numbers.lastNumber();
            const shell::Session& s = podaci.session();
            // The drafts are found through their lines, and distinct keeps a draft with several
            // matching lines from being transferred twice. Their own mark is not asked for: they
            // follow the commitment. With `OwnDocumentsOnly` set, only those prepared by the
            // current user go along and the others stay drafts.
            const db::ResultSet payments = c.query(
                u"select distinct g.Record from priloggla2temp g, prilogstavke2temp s where g.record=s.recfin and "
                "s.brojzahteva="_s
                + db::sql::text(Cell(g, 0, u"BrojZahteva"_s).toString())
                + (s.OwnDocumentsOnly ? u" and g.SifraPriprema="_s + db::sql::integer(s.UserId) : QString())
                + u" order by g.Record for update"_s);
            for (const auto& p : payments.rows) {
                const qint64 draft = p[0].toLongLong();
                const db::ResultSet pg = c.query(u"select * from priloggla2temp where Record="_s + db::sql::integer(draft));
                const qint64 paymentKey =
                    WriteRequestHeader(podaci, Kind(2).headerTable, headerFromDraft(paymentNumbers->take(), pg, true, date, false));
                const db::ResultSet plines = linesOf(c, u"prilogstavke2temp"_s, draft);
                QList<RowValues> prow;
                for (size_t i = 0; i < plines.rows.size(); ++i) {
                    RowValues row = lineFromDraft(paymentKey, plines, i, false);
                    // The link to the commitment is rewritten here: the request's number replaces
                    // the draft's, and the line number is kept in its two-digit form.
                    row << RowValues{{u"BrojZahteva"_s, db::sql::text(commitmentNumber)},
                                     {u"PodRB"_s, podRbOf(Cell(plines, i, u"PodRB"_s))}};
                    prow.append(row);
                }
                WriteRequestLines(podaci, Kind(2).lineTable, prow);
                deleteDraft(c, u"priloggla2temp"_s, u"prilogstavke2temp"_s, draft);
            }
        }
        // Deleted last, after its contents have been read and written. Since it all happens in one
        // transaction, the draft and its request do not exist side by side for others.
        deleteDraft(c, draftHeader, draftLines, record);
        // A commitment transfer may write to both the commitment and the payment table, so both
        // are noted as changed. A list whose dataset does not exist in this session is passed
        // over.
        for (const int written : kind == 5 ? QList<int>{5, 2} : QList<int>{1})
            if (db::Dataset* ds = podaci.dataset(Kind(written).headerDataset))
                podaci.WriteRefreshNote(*ds, shell::ChangeNote, u"insert"_s, QString(), 0);
        unit.commit();
    });
}

} // namespace

void MarkDraftForTransfer(const ListContext& list)
{
    if (!draftKind(list) || list.header->isEmpty())
        return;
    db::Dataset& h = *list.header;
    const qint64 record = h.field(u"Record"_s).asInteger();
    // Counted in the table by the header's key, so the answer does not depend on which rows the
    // line dataset holds at the moment.
    const qint64 lines = list.podaci->budzet
                             .scalar(u"select count(*) from "_s + db::sql::identifier(list.lines->tableName())
                                     + u" where RecFin="_s + db::sql::integer(record))
                             .toLongLong();
    if (lines == 0) {
        ui::showMessage(kNoLines);
        return;
    }
    if (h.field(u"Validate"_s).asInteger() == 0) {
        ui::showMessage(kInvalid);
        return;
    }
    h.edit();
    // Works as a switch: a marked draft loses its mark, and any other value, an empty one
    // included, becomes 1.
    h.field(u"eksport"_s).setValue(h.field(u"eksport"_s).asInteger() == 1 ? 0 : 1);
    h.post();
}

void TransferMarkedDrafts(const ListContext& list)
{
    const int kind = draftKind(list);
    if (!kind)
        return;
    shell::TPodaciF& podaci = *list.podaci;
    const std::optional<QDate> date = AskDateWithOrderChooser(
        podaci, list.parent,
        kind == 1 ? u"Izaberite ocekivani datum isplate"_s
                  : u"Izaberite ocekivani datum zahteva za preuzimenje obaveze"_s,
        u"Datum zahteva:"_s);
    if (!date)
        return;

    ui::BusyCursor busy;
    // Taken before the budget is checked and kept until the function returns, so the hold spans
    // both the check and the writes that rely on it.
    BudgetLineHold held(podaci);
    // The drafts are judged together: if one budget line does not fit, none of them is
    // transferred.
    if (!markedDraftsFit(podaci, kind, *date))
        return;
    // The marked drafts the list shows, in its order.
    db::Dataset& h = *list.header;
    // The keys are gathered before the first transfer because each transfer deletes rows from the
    // table this list shows. The bookmark puts the user's position back after the walk.
    QList<qint64> marked;
    const db::Dataset::Bookmark place = h.bookmark();
    for (h.first(); !h.eof(); h.next())
        if (h.field(u"eksport"_s).asInteger() == 1)
            marked.append(h.field(u"Record"_s).asInteger());
    h.gotoBookmark(place);

    // Each draft has its own transaction, so an abort stops the run but keeps what was finished.
    // If the second of three aborts, the first is a request by then and the other two remain
    // drafts. Other exceptions pass on to the caller.
    try {
        for (const qint64 record : marked)
            transferDraft(podaci, kind, record, *date);
    } catch (const db::Abort&) {
    }
    // Reached after an abort too, since drafts transferred before it are already gone from the
    // tables.
    podaci.RefreshKeepPosition(h);
    podaci.RefreshKeepPosition(*list.lines);
    // Transferring a commitment can also remove payment drafts, which are shown by another dataset
    // than the list's own.
    if (TZahteviTempDM* drafts = TZahteviTempDM::of(podaci); drafts && kind == 5)
        podaci.RefreshKeepPosition(*drafts->MyPrilogGla);
    for (const int written : kind == 5 ? QList<int>{5, 2} : QList<int>{1})
        for (const QString& name : {Kind(written).headerDataset, Kind(written).lineDataset})
            if (db::Dataset* ds = podaci.dataset(name))
                podaci.RefreshKeepPosition(*ds);
}

} // namespace requests
