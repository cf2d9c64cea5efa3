/*
 * Posts a payment request into the subsidiary ledger, marks it paid without orders, and undoes a
 * posting or an assignment. A posting reads the request into plain structures, lets the planner
 * turn them into orders, checks these, and then writes orders and paid mark in one transaction.
 * The commands that change data lock the request's header row and test its state before they
 * write. The order numbers saved in `finbroj`, together with the kind and request number stored on
 * the ledger lines, are what a later undo uses to find its own lines.
 */
#include "requests/posting/RequestPosting.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "requests/posting/JournalSeries.h"
#include "requests/data/GeneratedPayees.h"
#include "requests/data/RequestKinds.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "schema/RowRefusals.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

const QString kBook = u"Pomocna"_s;

QString str(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

core::Money money(const QVariant& v)
{
    return core::Money::fromAmount(v.toDouble());
}

const RequestKind& kindOf(int kind)
{
    return Kind(kind);
}

/// The request's state row (header alias `g`), locked for the unit; empty
/// when it is gone.
db::ResultSet lockedState(db::Connection& budzet, const RequestKind& k, qint64 record, const QString& columns)
{
    // The lock lasts until the transaction ends, so callers must be inside one. `columns` goes
    // into the statement as it is, and callers read the result by position, so the order of the
    // expressions matters.
    return budzet.query(u"select "_s + columns + u" from "_s + db::sql::identifier(k.headerTable)
                        + u" g where g.Record="_s + db::sql::integer(record) + u" for update"_s);
}

/// The rows of an order's lines as an insert into `finstavke` lists them.
QStringList orderLineRows(const RequestForPosting& request, const OrderPlan& plan, qint64 key)
{
    QStringList rows;
    const QString kindText = QString::number(request.kind);
    for (const JournalLine& j : plan.lines) {
        // `j.line` is an index into the request's lines, not a record number; `at` throws if the
        // planner gives one out of range.
        const LineForPosting& l = request.lines.at(j.line);
        // The values must stay in the order of the column list in writeOrders. The kind goes to
        // `prilog` and the request number to `prilogBr`, the pair by which UndoRequestPosting
        // picks out the lines to delete.
        QStringList v{db::sql::integer(key),
                      db::sql::text(j.account),
                      j.debit.plainText(),
                      j.credit.plainText(),
                      u"1"_s,
                      db::sql::text(plan.userFromHeader ? request.userCode : l.dk),
                      db::sql::text(l.ik),
                      db::sql::text(l.fk),
                      db::sql::text(l.pek),
                      db::sql::text(l.izf),
                      db::sql::text(l.sp),
                      db::sql::text(l.pif),
                      db::sql::text(kBook),
                      db::sql::text(l.brojZahteva),
                      db::sql::text(l.podRb),
                      db::sql::text(kindText),
                      db::sql::integer(request.kind),
                      db::sql::text(request.number),
                      db::sql::text(l.postingAccount()),
                      db::sql::text(l.program),
                      db::sql::text(j.partner)};
        // Must come last, because writeOrders appends `PASifra` at the end of its column list for
        // these plans.
        if (plan.withProgramActivity)
            v << db::sql::text(l.paSifra);
        rows << u'(' + v.join(u", "_s) + u')';
    }
    return rows;
}

/// Writes the orders of `plans` (new headers, or lines added to existing
/// orders) with their totals: the new headers first, all in one statement,
/// each with the totals of the lines it is written with; the existing
/// orders locked; then the lines of all of them in one statement per column
/// list, then the totals of the existing orders from their lines.
/// `journalNumbers` are the numbers of the new orders, in order
/// (SubsidiaryJournalNumbersOf). Answers their `brojknjizenja`, in order.
QStringList writeOrders(db::Connection& budzet, const RequestForPosting& request, const std::vector<OrderPlan>& plans,
                        const std::vector<std::pair<qint64, qint64>>& journalNumbers)
{
    // A new order holds only the lines written with it: its totals are theirs.
    std::vector<NewJournal> headers;
    // `headers.size()` is the count of new orders collected so far, which is the index of this
    // one's number. For plans existing, new, new, the two new orders take numbers 0 and 1.
    for (const OrderPlan& plan : plans)
        if (!plan.existing)
            headers.push_back({plan.date, plan.code, plan.description, request.dueDate, request.number, {}, 0,
                               Totals(plan.lines), journalNumbers.at(headers.size())});
    const std::vector<std::pair<qint64, qint64>> written = InsertSubsidiaryJournals(budzet, headers);
    QStringList numbers;
    std::vector<qint64> keys;
    size_t next = 0;
    // Brings new and existing orders back into the order of `plans`, so that `keys[i]` belongs to
    // `plans[i]`. In each pair the first value is the header's record key and the second is the
    // order number; a key of 0 from the lock means that the order no longer exists.
    for (const OrderPlan& plan : plans) {
        std::pair<qint64, qint64> order;
        if (plan.existing) {
            order = {LockSubsidiaryJournal(budzet, *plan.existing), *plan.existing};
            if (order.first == 0)
                throw OrderMissing(*plan.existing);
        } else {
            order = written.at(next++);
        }
        keys.push_back(order.first);
        numbers << QString::number(order.second);
    }
    const QString columns = u"insert into finstavke (RecGla, SifraKonta, Dug, Potrazivanje, Kurs, sifraDir, "
                            "SifraIndir, FK, PEK, IzF, SP, PIF, VrstaKnjige, BrZahteva, PodRB, st, prilog, prilogBr, "
                            "konto4, strProgram_Sifra, SifProj"_s;
    // Rows with and without the program activity differ in length, 22 values against 21, and one
    // insert statement needs rows of equal length.
    for (const bool withProgramActivity : {false, true}) {
        QStringList rows;
        for (size_t i = 0; i < plans.size(); ++i)
            if (plans[i].withProgramActivity == withProgramActivity)
                rows += orderLineRows(request, plans[i], keys[i]);
        if (!rows.isEmpty())
            budzet.exec(columns + (withProgramActivity ? u", PASifra"_s : QString()) + u") values "_s
                        + rows.join(u", "_s));
    }
    // New headers already carry their totals; existing orders also hold earlier lines, so theirs
    // are summed again after the insert.
    for (size_t i = 0; i < plans.size(); ++i)
        if (plans[i].existing)
            UpdateJournalSums(budzet, keys[i]);
    return numbers;
}

/// Refuses a plan whose order would not balance or has a line without an
/// account.
void checkPlan(const OrderPlan& plan)
{
    // A line without an account is refused before the balance is looked at, since amounts can
    // agree while an account is missing.
    for (const JournalLine& l : plan.lines)
        if (l.account.isEmpty())
            throw PostingRefused(u"Stavka naloga za knjiženje nema konto: proverite kontiranje zahteva i "
                                 "uparivanje konta.\r\nOperacija otkazana."_s);
    // The comparison is exact, with no tolerance: 100.00 debit against 99.99 credit is refused.
    const auto [debit, credit] = Totals(plan.lines);
    if (debit != credit)
        throw PostingRefused(u"Nalog za knjiženje nije u ravnoteži (duguje ["_s + debit.text() + u"], potražuje ["_s
                             + credit.text() + u"]): proverite kontiranje zahteva.\r\nOperacija otkazana."_s);
}

} // namespace

OrderMissing::OrderMissing(qint64 n)
    : std::runtime_error("order missing: " + std::to_string(n)), number(n)
{
}

// When the record is not found, the result holds just the kind and the record, with no lines. No
// lock is taken here.
RequestForPosting ReadRequestForPosting(db::Connection& budzet, int kind, qint64 record)
{
    const RequestKind& k = kindOf(kind);
    RequestForPosting r;
    r.kind = kind;
    r.record = record;
    // The header, its lines and their split rows in one statement: a line
    // comes once per split row (once, with null split columns, when it has
    // none), a header without lines as one row whose line columns are null.
    const bool splits = !k.splitTable.isEmpty();
    // Values are read by position below: 0 to 14 belong to the line, 15 to 18 to the header, and
    // 19 to 24 to the split row, which are selected only for kinds with a split table. A column
    // added in the middle shifts all the later indexes.
    const db::ResultSet rows = budzet.query(
        u"select s.IK, s.FK, s.PEK, s.IzF, s.PIF, s.SP, s.Iznos, s.EK, s.BrojZahteva, s.PodRB, s.Record, s.DK, "
        "s.KontoNIP, s.strProgram_Sifra, s.PASifra, g.BrojZahteva, g.SifraKomitenta, g.SifraKorisnika, "
        "g.DatumIsplate"_s
        + (splits ? u", v.Vrsta, v.varijanta, v.SifraKonta, v.Iznos, v.Broj, v.Record"_s : QString()) + u" from "_s
        + db::sql::identifier(k.headerTable) + u" g left join "_s + db::sql::identifier(k.lineTable)
        + u" s on s.RecFin=g.Record"_s
        + (splits ? u" left join "_s + db::sql::identifier(k.splitTable) + u" v on v.RecGla=s.Record"_s : QString())
        + u" where g.Record="_s + db::sql::integer(record));
    if (rows.empty())
        return r;
    // Lines in their order, each line's split rows in theirs: sorted here,
    // which spares the server a temporary table for the few rows.
    std::vector<std::pair<std::pair<qint64, qint64>, size_t>> order;
    // The key is the line's record, then the split's record. Rows (12,40), (11,38), (12,39) come
    // out as (11,38), (12,39), (12,40).
    for (size_t i = 0; i < rows.rows.size(); ++i)
        order.push_back({{rows.rows[i][10].toLongLong(), splits ? rows.rows[i][24].toLongLong() : 0}, i});
    std::sort(order.begin(), order.end());
    // The join repeats the header values in every row, so the first one is enough.
    const auto& h = rows.rows[0];
    r.number = str(h[15]);
    r.partner = str(h[16]);
    r.userCode = str(h[17]);
    r.dueDate = h[18].toDate();

    for (const auto& entry : order) {
        const std::vector<QVariant>& row = rows.rows[entry.second];
        if (row[10].isNull())
            continue; // the header alone
        const qint64 line = row[10].toLongLong();
        // Sorting has put the rows of a line side by side, so comparing with the last line is
        // sufficient. A line with three split rows is created once and then receives three splits.
        if (r.lines.empty() || r.lines.back().record != line) {
            LineForPosting l;
            l.ik = str(row[0]);
            l.fk = str(row[1]);
            l.pek = str(row[2]);
            l.izf = str(row[3]);
            l.pif = str(row[4]);
            l.sp = str(row[5]);
            l.amount = money(row[6]);
            l.ek = str(row[7]);
            l.brojZahteva = str(row[8]);
            l.podRb = str(row[9]);
            l.record = line;
            l.dk = str(row[11]);
            l.kontoNip = str(row[12]);
            l.program = str(row[13]);
            l.paSifra = str(row[14]);
            r.lines.push_back(std::move(l));
        }
        if (!splits || row[19].isNull())
            continue; // a line without split rows
        LineForPosting& l = r.lines.back();
        // Upper-cased so that "ek" and "EK" land in the same list. Combinations not named below
        // are left out of the result.
        const QString vrsta = str(row[19]).toUpper();
        const int variant = row[20].toInt();
        PostingSplit split{str(row[21]), money(row[22]), row[23].toInt()};
        if (vrsta == u"EK"_s && variant == 1)
            l.ek1.push_back(split);
        else if (vrsta == u"EK"_s && variant == 2)
            l.ek2.push_back(split);
        else if (vrsta == u"EK"_s && variant == 3)
            l.ek3.push_back(split);
        else if (vrsta == u"IF"_s && variant == 1)
            l.if1.push_back(split);
        else if (vrsta == u"IF"_s && variant == 2)
            l.if2.push_back(split);
    }
    return r;
}

// Among several paired accounts that begin with 3, the one with the lowest record in `kontazatv`
// wins; the result is empty when there is none.
QString PairedClassThreeAccount(db::Connection& budzet, const QString& account)
{
    return str(budzet.scalar(u"select z.konto from konta k, kontazatv z where k.record=z.recgla and k.konto="_s
                             + db::sql::text(account) + u" and z.konto like '3%' order by z.record limit 1"_s));
}

// Returns the order numbers joined by commas, as "15,16", which is also what goes into `finbroj`.
// Without a planner, or when it plans no orders, the ledger gets no lines and the request is just
// marked paid with an empty `finbroj`. A refusal is thrown out of the transaction body.
QString PostRequest(shell::TPodaciF& podaci, int kind, qint64 record, const PostingPlanner& planner,
                    const QDate& paidDate)
{
    const RequestKind& k = kindOf(kind);
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    // Declared outside the transaction body so that the locks outlive it. If they were released
    // before the commit, another workstation could read the series without these orders and arrive
    // at the same numbers.
    std::vector<std::unique_ptr<db::NamedLock>> locks; // held until after the commit
    QString finBroj;
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&] {
        // Drops locks left by an earlier run of the body before new ones are taken.
        locks.clear();
        RequestForPosting request;
        std::vector<OrderPlan> plans;
        if (planner) {
            request = ReadRequestForPosting(budzet, kind, record);
            plans = planner(request);
        }
        // Checked before any lock or write, so a bad plan holds up nobody else.
        for (const OrderPlan& plan : plans)
            checkPlan(plan);
        // The set names each series once for locking, while `newCodes` keeps one entry per order.
        // Orders with codes A, B, A give the set {A, B} and the list A, B, A.
        std::set<QString> codes;
        QStringList newCodes; // one per new order, in order
        for (const OrderPlan& plan : plans)
            if (!plan.existing) {
                codes.insert(plan.code);
                newCodes << plan.code;
            }
        locks = LockSubsidiarySeries(budzet, codes);
        // Lines added to existing orders only: the book's lock still keeps
        // the year's closing out for the unit.
        if (!plans.empty() && codes.empty())
            locks.push_back(LockSubsidiaryBook(budzet));
        // The request's row, locked for the unit, comes with whether the
        // ledger is closed and the numbers of the new orders (both read
        // under the series' locks).
        const bool posting = !plans.empty();
        const QStringList numberColumns = SubsidiaryJournalNumberColumns(newCodes);
        // Positions in the result: 0 paid, 1 generated, 2 request number, 3 ledger closed when
        // posting, then the order numbers. These therefore start at 4 when posting and at 3
        // otherwise, as the slice further down expects.
        QStringList columns{u"Placen"_s, GeneratedRequestSql(u"g"_s), u"BrojZahteva"_s};
        if (posting)
            columns << u'(' + SubsidiaryLedgerClosedQuery() + u')';
        columns += numberColumns;
        const db::ResultSet state = lockedState(budzet, k, record, columns.join(u", "_s));
        // A missing request gives no row and so no answer to the subquery, hence the separate
        // question. A value that is not null means closed, and this refusal comes before the one
        // for a request that is gone or already paid.
        if (posting && (state.empty() ? SubsidiaryLedgerIsClosed(budzet) : !state.rows[0][3].isNull()))
            throw PostingRefused(kLedgerClosedMessage);
        // Tested on the locked row, so of two workstations posting the same request the second one
        // stops here.
        if (state.empty() || state.rows[0][0].toInt() == 1)
            throw AlreadyPosted();
        // Its calculation's payment posting posts it and marks it paid; a
        // second posting here would book its money twice.
        if (state.rows[0][1].toInt() != 0)
            throw PostingRefused(GeneratedRequestRefusal(str(state.rows[0][2])));
        const std::vector<QVariant> numberValues(state.rows[0].begin() + (posting ? 4 : 3), state.rows[0].end());
        // The numbers cover existing orders that received lines as well as new ones, because an
        // undo has to visit both.
        const QStringList numbers =
            writeOrders(budzet, request, plans, SubsidiaryJournalNumbersOf(newCodes, numberValues, numberColumns));
        finBroj = numbers.join(u',');
        // In the same transaction as the orders, so neither the orders nor the paid mark can be
        // saved without the other.
        budzet.exec(u"update "_s + db::sql::identifier(k.headerTable) + u" set Placen=1, DatumPlacanja="_s
                    + db::sql::date(paidDate) + u", finbroj="_s + db::sql::text(finBroj) + u" where Record="_s
                    + db::sql::integer(record));
    });
    return finBroj;
}

// Marks the request paid without writing any order and leaves `finbroj` as it was. Throws
// AlreadyPosted when the request is gone or already paid.
void ApproveRequest(shell::TPodaciF& podaci, int kind, qint64 record, const QDate& date)
{
    const RequestKind& k = kindOf(kind);
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    budzet.transaction([&] {
        const db::ResultSet state = lockedState(budzet, k, record, u"Placen"_s);
        if (state.empty() || state.rows[0][0].toInt() == 1)
            throw AlreadyPosted();
        budzet.exec(u"update "_s + db::sql::identifier(k.headerTable) + u" set Placen=1, DatumPlacanja="_s
                    + db::sql::date(date) + u" where Record="_s + db::sql::integer(record));
    });
}

// Keeps the order of first appearance and drops repeats, blanks and parts that are not numbers:
// "15, 16,,x,15" gives 15 and 16.
std::vector<qint64> OrderNumbersOf(const QString& finBroj)
{
    std::vector<qint64> numbers;
    for (const QString& part : finBroj.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = part.trimmed().toLongLong(&ok);
        if (ok && std::find(numbers.begin(), numbers.end(), n) == numbers.end())
            numbers.push_back(n);
    }
    return numbers;
}

// Deletes only the ledger lines that carry this request's kind and number, so lines of other
// requests in the same order stay. Every refusal returns before the first write and leaves the
// data unchanged.
UndoOutcome UndoRequestPosting(shell::TPodaciF& podaci, int kind, qint64 record)
{
    const RequestKind& k = kindOf(kind);
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    // Just these kinds have `finbroj` read, searched and cleared; for the others the undo resets
    // the paid mark and the date.
    const bool ledgerKind = kind == 1 || kind == 2 || kind == 3 || kind == 5;
    UndoOutcome outcome = UndoOutcome::Done;
    std::unique_ptr<db::NamedLock> book; // held until after the commit
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&] {
        outcome = UndoOutcome::Done;
        book.reset();
        // Kinds 6 to 8 have no order numbers.
        const QString generated = GeneratedRequestSql(u"g"_s);
        const db::ResultSet state =
            lockedState(budzet, k, record,
                        u"Placen, "_s + generated + (ledgerKind ? u", BrojZahteva, finbroj"_s : QString()));
        if (state.empty()) {
            outcome = UndoOutcome::Nothing;
            return;
        }
        // Asked before the paid mark, so a generated request answers Generated even when it is not
        // paid.
        if (state.rows[0][1].toLongLong() != 0) {
            outcome = UndoOutcome::Generated;
            return;
        }
        if (state.rows[0][0].toInt() != 1) {
            outcome = UndoOutcome::Nothing;
            return;
        }
        if (ledgerKind) {
            const QString number = str(state.rows[0][2]);
            const std::vector<qint64> orders = OrderNumbersOf(str(state.rows[0][3]));
            // A request marked paid without orders touches no ledger data, so it can be undone
            // even when the ledger is closed.
            if (!orders.empty()) {
                book = LockSubsidiaryBook(budzet);
                if (SubsidiaryLedgerIsClosed(budzet)) {
                    outcome = UndoOutcome::LedgerClosed;
                    return;
                }
            }
            for (const qint64 order : orders) {
                // An order that has disappeared is passed over, since it has no lines left to
                // remove; writeOrders, by contrast, throws in that case.
                const qint64 key = LockSubsidiaryJournal(budzet, order);
                if (key == 0)
                    continue;
                budzet.exec(u"delete from finstavke where RecGla="_s + db::sql::integer(key) + u" and prilog="_s
                            + db::sql::integer(kind) + u" and prilogBr="_s + db::sql::text(number));
                // An order left without lines is deleted, otherwise its totals are summed again.
                // If requests 7 and 8 share an order, undoing 7 keeps it with the lines of 8, and
                // undoing 8 afterwards removes the header.
                if (budzet.scalar(u"select Record from finstavke where RecGla="_s + db::sql::integer(key)
                                  + u" limit 1"_s)
                        .isNull())
                    budzet.exec(u"delete from finglava where Record="_s + db::sql::integer(key));
                else
                    UpdateJournalSums(budzet, key);
            }
        }
        // `finbroj` is emptied as well, so that the old order numbers do not stay with an unpaid
        // request.
        budzet.exec(u"update "_s + db::sql::identifier(k.headerTable) + u" set Placen=0, DatumPlacanja=NULL"_s
                    + (ledgerKind ? u", finbroj=''"_s : QString()) + u" where Record="_s
                    + db::sql::integer(record));
    });
    return outcome;
}

// Returns the whole request to unassigned: split rows deleted, line flags and header flag cleared,
// in one transaction.
UndoOutcome UndoRequestAssignment(shell::TPodaciF& podaci, int kind, qint64 record)
{
    const RequestKind& k = kindOf(kind);
    // Kinds without a split table have no assignment to undo.
    if (k.splitTable.isEmpty())
        return UndoOutcome::Nothing;
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    UndoOutcome outcome = UndoOutcome::Done;
    budzet.transaction([&] {
        outcome = UndoOutcome::Done;
        const db::ResultSet state =
            lockedState(budzet, k, record, GeneratedRequestSql(u"g"_s) + u", Sravnjen, Placen"_s);
        if (state.empty()) {
            outcome = UndoOutcome::Nothing;
            return;
        }
        if (state.rows[0][0].toLongLong() != 0) {
            outcome = UndoOutcome::Generated;
            return;
        }
        if (state.rows[0][1].toInt() != 1) {
            outcome = UndoOutcome::Nothing;
            return;
        }
        // Ledger orders may rest on this assignment, so the posting has to be undone first;
        // UndoRequestPosting sets `Placen` to 0 and lets the request pass here.
        if (state.rows[0][2].toInt() != 0) {
            outcome = UndoOutcome::Posted;
            return;
        }
        const QString lines = db::sql::identifier(k.lineTable);
        const QString r = db::sql::integer(record);
        budzet.exec(u"delete from "_s + db::sql::identifier(k.splitTable) + u" where RecGla in (select Record from "_s
                    + lines + u" where RecFin="_s + r + u')');
        budzet.exec(u"update "_s + lines + u" set Sravnjeno=0 where RecFin="_s + r);
        // The `RecFin` emptied here is the header's own column. The lines keep theirs, which ties
        // them to the request.
        budzet.exec(u"update "_s + db::sql::identifier(k.headerTable) + u" set Sravnjen=0, RecFin=NULL where Record="_s
                    + r);
    });
    return outcome;
}

} // namespace requests
