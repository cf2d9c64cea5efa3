#include "statements/RequestWorkbookImport.h"

#include "admin/ExcelImports.h"
#include "ledger/ImportPartners.h"
#include "ledger/ImportProgress.h"
#include "ledger/IzvestajF.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/office/ExcelAsTable.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/RequestWrites.h"
#include "requests/data/DraftSession.h"
#include "requests/entry/ImportOptionsDialog.h"
#include "requests/data/RequestImportPreparation.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "schema/CodeForms.h"
#include "schema/CommitmentLines.h"
#include "schema/BudgetLimits.h"
#include "schema/KeptLater.h"
#include "schema/RowRefusals.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace statements {

namespace {

const QString kWorkbookDocument = u"013X3"_s;
const QString kWorkbookDescription = u"Uvoz podataka"_s;
const QString kPosting = u"where (VrstaKnjige='Pomocna')"_s;

QString lit(const QString& text) { return db::sql::text(text); }

/// The posting orders "013X3" of the subsidiary ledger by date: the first
/// of that date, else a new one with the next numbers of both series.
class DateOrders {
public:
    explicit DateOrders(db::Connection& c) : c_(c) {}

    /// The order's key and posting number.
    std::pair<qint64, qint64> of(const QDate& date)
    {
        if (const auto found = orders_.constFind(date); found != orders_.constEnd())
            return *found;
        const QString d = db::sql::date(date);
        const db::ResultSet existing = c_.query(
            u"select record, brojknjizenja from finglava where vrstaKnjige='Pomocna' and sifradokumenta="_s
            + lit(kWorkbookDocument) + u" and datum="_s + d + u" order by record limit 1"_s);
        std::pair<qint64, qint64> order;
        if (!existing.empty()) {
            order = {existing.rows[0][0].toLongLong(), existing.rows[0][1].toLongLong()};
        } else {
            const qint64 n = shell::NextNumberInTable(c_, u"finglava"_s, u"BrojKnjizenja"_s, kPosting);
            const qint64 m = shell::NextNumberInTable(
                c_, u"finglava"_s, u"BrojKnjizenja"_s, kPosting + u" and (SifraDokumenta="_s + lit(kWorkbookDocument) + u')');
            c_.exec(u"insert into finglava(datum, datumvalute, brojknjizenja, broj, sifradokumenta, opis, vrstaKnjige) "
                    "values("_s
                    + d + u", "_s + d + u", "_s + db::sql::integer(n) + u", "_s + db::sql::integer(m) + u", "_s
                    + lit(kWorkbookDocument) + u", "_s + lit(kWorkbookDescription) + u", 'Pomocna')"_s);
            order = {static_cast<qint64>(c_.lastInsertId()), n};
        }
        orders_.insert(date, order);
        touched.insert(order.first);
        return order;
    }

    QSet<qint64> touched;

private:
    db::Connection& c_;
    QHash<QDate, std::pair<qint64, qint64>> orders_;
};

/// Sets the totals of the headers written from their lines.
void setTotals(db::Connection& c, const QString& table, const QString& lines, const QString& link,
               const QString& assignments, const QSet<qint64>& keys)
{
    QStringList list;
    for (qint64 k : keys)
        list << QString::number(k);
    for (qsizetype i = 0; i < list.size(); i += 1000)
        c.exec(u"update "_s + table + u" g set "_s + assignments.arg(lines, link) + u" where g.record in ("_s
               + list.mid(i, 1000).join(u',') + u')');
}

void setRequestTotals(db::Connection& c, const QString& suffix, const QSet<qint64>& keys)
{
    setTotals(c, u"priloggla"_s + suffix, u"prilogstavke"_s + suffix, u"recfin"_s,
              u"iznos=(select coalesce(sum(s.iznos),0) from %1 s where s.%2=g.record)"_s, keys);
}

void setOrderTotals(db::Connection& c, const QSet<qint64>& keys)
{
    setTotals(c, u"finglava"_s, u"finstavke"_s, u"recgla"_s,
              u"dug=(select coalesce(sum(s.dug),0) from %1 s where s.%2=g.record), "
              "potrazuje=(select coalesce(sum(s.potrazivanje),0) from %1 s where s.%2=g.record)"_s,
              keys);
}

/// A request header of one table by number: found (also one written in this
/// run) or inserted with `columns`/`values`; with the next line number.
struct Header {
    qint64 key = 0;
    int nextLine = 1;
};

Header requestHeader(db::Connection& c, const QString& suffix, const QString& number, const QString& columns,
                     const QString& values, QSet<qint64>& touched)
{
    Header h;
    const QVariant key = c.scalar(u"select record from priloggla"_s + suffix + u" where brojzahteva="_s + lit(number)
                                  + u" order by record limit 1"_s);
    if (key.isNull()) {
        h.key = requests::WritePaidRequestRows(c, u"priloggla"_s + suffix, columns, {u'(' + values + u')'})
                    .scalar()
                    .toLongLong();
    } else {
        h.key = key.toLongLong();
        h.nextLine = c.scalar(u"select coalesce(max(rednibroj),0)+1 from prilogstavke"_s + suffix + u" where recfin="_s
                              + QString::number(h.key))
                         .toInt();
    }
    touched.insert(h.key);
    return h;
}

/// The request headers of one run by table and number: the headers of the
/// run's numbers that a table holds already are read once per table, and a
/// header met again takes its next line number from the run, not from its
/// lines (which may not be written yet). A new header is only queued: the
/// queued ones go 500 to a statement with insertNew(), whose RETURNING gives
/// each its key, so a slot's key is known only after that.
class RunHeaders {
public:
    RunHeaders(db::Connection& c, const std::vector<WorkbookDate>& dates) : c_(c)
    {
        for (const WorkbookDate& date : dates)
            for (const WorkbookRequest& r : date.requests)
                numbers_ << lit(r.number);
        numbers_.removeDuplicates();
    }

    /// The header's slot and the line number the row takes on it.
    struct Place {
        std::size_t slot = 0;
        int line = 1;
    };

    Place of(const QString& suffix, const QString& number, const QString& columns, const QString& values)
    {
        const QString key = suffix + u'|' + number;
        auto found = seen_.find(key);
        if (found == seen_.end()) {
            readExisting(suffix);
            Header h;
            if (const auto stored = existing_.constFind(key); stored != existing_.constEnd()) {
                h.key = *stored;
                h.nextLine = c_.scalar(u"select coalesce(max(rednibroj),0)+1 from prilogstavke"_s + suffix
                                       + u" where recfin="_s + QString::number(h.key))
                                 .toInt();
            } else {
                queued_[suffix].push_back({slots_.size(), number, columns, values});
            }
            slots_.push_back({suffix, h.key});
            found = seen_.insert(key, {slots_.size() - 1, h.nextLine});
        }
        return Place{found->slot, found->nextLine++};
    }

    /// Inserts the queued headers and learns their keys.
    void insertNew()
    {
        for (auto& [suffix, queued] : queued_) {
            for (std::size_t i = 0; i < queued.size(); i += 500) {
                const std::size_t end = std::min(queued.size(), i + 500);
                QStringList rows;
                QHash<QString, std::size_t> slotOf;
                for (std::size_t j = i; j < end; ++j) {
                    rows << u'(' + queued[j].values + u')';
                    slotOf.insert(queued[j].number, queued[j].slot);
                }
                // The run queues one header per table and number, so the
                // number returned names its slot.
                const db::ResultSet keys = requests::WritePaidRequestRows(
                    c_, u"priloggla"_s + suffix, queued[i].columns, rows, u"brojzahteva, record"_s);
                if (keys.rows.size() != end - i)
                    throw db::DbError(u"Zaglavlja zahteva nisu upisana."_s);
                for (const auto& row : keys.rows) {
                    const auto slot = slotOf.constFind(row[0].toString());
                    if (slot == slotOf.constEnd())
                        throw db::DbError(u"Zaglavlja zahteva nisu upisana."_s);
                    slots_[*slot].key = row[1].toLongLong();
                }
            }
        }
        queued_.clear();
    }

    qint64 key(std::size_t slot) const { return slots_[slot].key; }

    /// The keys of the headers of table `suffix` the run wrote lines on.
    QSet<qint64> touched(const QString& suffix) const
    {
        QSet<qint64> keys;
        for (const Slot& s : slots_)
            if (s.suffix == suffix)
                keys.insert(s.key);
        return keys;
    }

private:
    /// The first header of each of the run's numbers in table `suffix`.
    void readExisting(const QString& suffix)
    {
        if (read_.contains(suffix))
            return;
        read_.insert(suffix);
        for (qsizetype i = 0; i < numbers_.size(); i += 1000)
            for (const auto& row : c_.query(u"select brojzahteva, record from priloggla"_s + suffix
                                            + u" where brojzahteva in ("_s + numbers_.mid(i, 1000).join(u',')
                                            + u") order by record"_s)
                                       .rows) {
                const QString key = suffix + u'|' + row[0].toString();
                if (!existing_.contains(key))
                    existing_.insert(key, row[1].toLongLong());
            }
    }

    struct Slot {
        QString suffix;
        qint64 key = 0;
    };
    struct Queued {
        std::size_t slot = 0;
        QString number;
        QString columns;
        QString values;
    };
    struct Seen {
        std::size_t slot = 0;
        int nextLine = 1;
    };

    db::Connection& c_;
    QStringList numbers_;
    QSet<QString> read_;
    QHash<QString, qint64> existing_;
    QHash<QString, Seen> seen_;
    std::vector<Slot> slots_;
    std::map<QString, std::vector<Queued>> queued_;
};

/// Rows written as multi-row statements, per table and columns, 500 rows at
/// a time and at flush(). The requests' rows are the opening balance's, paid
/// already (requests::WritePaidRequestRows).
class BatchedRows {
public:
    explicit BatchedRows(db::Connection& c) : c_(c) {}

    void add(const QString& table, const QString& columns, const QString& row)
    {
        QStringList& rows = pending_[{table, columns}];
        rows << row;
        if (rows.size() >= 500)
            write({table, columns}, rows);
    }

    void flush()
    {
        for (auto& [head, rows] : pending_)
            write(head, rows);
    }

private:
    using Head = std::pair<QString, QString>;

    void write(const Head& head, QStringList& rows)
    {
        if (rows.isEmpty())
            return;
        if (requests::IsRequestTable(head.first))
            requests::WritePaidRequestRows(c_, head.first, head.second, rows);
        else
            c_.exec(u"insert into "_s + head.first + u'(' + head.second + u") values "_s + rows.join(u", "_s));
        rows.clear();
    }

    db::Connection& c_;
    std::map<Head, QStringList> pending_;
};

/// The import items of `dates` that ledger lines carry already.
QSet<qint64> itemsImported(db::Connection& c, const std::vector<WorkbookDate>& dates)
{
    QStringList items;
    for (const WorkbookDate& date : dates)
        for (const WorkbookRequest& r : date.requests)
            items << QString::number(r.item);
    QSet<qint64> found;
    for (qsizetype i = 0; i < items.size(); i += 1000)
        for (const auto& row : c.query(u"select distinct uvozstavka from finstavke where uvozstavka in ("_s
                                       + items.mid(i, 1000).join(u',') + u')')
                                   .rows)
            found.insert(row[0].toLongLong());
    return found;
}

const QString kHeaderColumns = u"brojnaloga, brojzahteva, datumPlacanja, datumIsplate, sifraKomitenta, racunKomitenta, "
                               "validate, zaklj, sravnjen, placen, sifraKorisnika"_s;

QString headerValues(const WorkbookRequest& r, const QString& d, const QString& partner, const QString& f)
{
    return r.number + u", "_s + lit(r.number) + u", "_s + d + u", "_s + d + u", "_s + lit(partner) + u", "_s
        + lit(r.account) + u", 1, 1, 1, 1, "_s + lit(f);
}

// The lines name every budget code they store, the program and the activity
// as none ('', their form): left out, they would be stored as the columns'
// NULL, and the bulk import's rows put in form one by one afterwards.
const QString kLedgerColumns = u"recgla, brzahteva, prilogbr, podrb, st, kurs, sifraDir, sifraIndir, fk, pek, izf, sp, "
                               "pif, strProgram_Sifra, PASifra, vrstaKnjige, konto4, uvozstavka, sifrakonta, dug, "
                               "potrazivanje, SifProj, prilog"_s;

} // namespace

RequestImportResult WriteRequestImport(db::Connection& c, const std::vector<WorkbookDate>& dates,
                                       const requests::ImportOptions& options, const QString& directUser)
{
    // The Treasury has paid these requests: their amounts are counted on
    // their budget lines, whatever those have left, and never refused.
    const schema::OverrunsNotRefused facts(c);
    c.ensureConnected();
    // The import writes (and its wipe deletes) posted journals.
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    requests::WipeForRequestImport(c, options);
    RequestImportResult result;
    ledger::ImportPartners partners(c);
    DateOrders orders(c);
    RunHeaders headers(c, dates);
    BatchedRows batched(c);
    // An item already on a ledger line is passed over, also one met earlier
    // in the same workbook.
    QSet<qint64> imported = options.checkExisting ? itemsImported(c, dates) : QSet<qint64>();
    const QString f = lit(directUser);
    const QString ownAccountFor0413 = options.edit.trimmed().isEmpty() ? u"791111"_s : options.edit.trimmed();
    // First each row's order, partner and places on its headers, the new
    // headers queued; then the headers inserted, and the lines written with
    // their keys.
    struct Planned {
        const WorkbookRequest* r = nullptr;
        QString d;
        QString shortDate;
        qint64 orderKey = 0;
        qint64 postingNumber = 0;
        int kind = 1;
        QString partner;
        QString ik;
        QString dk;
        RunHeaders::Place place;
        RunHeaders::Place payment;  ///< kind 2: the payment beside its commitment
    };
    std::vector<Planned> plan;
    for (const WorkbookDate& date : dates) {
        const QString d = db::sql::date(date.date);
        const QString shortDate = date.date.toString(u"dd.MM"_s);
        for (const WorkbookRequest& r : date.requests) {
            if (options.checkExisting && imported.contains(r.item))
                continue;
            Planned p;
            p.r = &r;
            p.d = d;
            p.shortDate = shortDate;
            std::tie(p.orderKey, p.postingNumber) = orders.of(date.date);
            p.kind = r.ek.startsWith(u"49"_s) ? 3 : r.mark == u"PL"_s ? 1 : 2;
            p.ik = u"0000"_s;
            p.dk = directUser;
            if (p.kind == 3) {
                const db::ResultSet user = c.query(
                    u"select i.sifra, d.sifra from myindirkorisnici i left join mydirkorisnici d on d.record=i.recgla "
                    "where i.racun="_s
                    + lit(r.account) + u" limit 1"_s);
                if (!user.empty()) {
                    p.ik = user.rows[0][0].toString();
                    if (!user.rows[0][1].isNull())
                        p.dk = user.rows[0][1].toString();
                }
            } else {
                p.partner = partners.code(r.account, r.name);
            }
            const QString finbroj = u", finbroj"_s;
            const QString header = headerValues(r, d, p.partner, directUser);
            const QString withPosting = header + u", "_s + lit(QString::number(p.postingNumber));
            if (p.kind == 1) {
                p.place = headers.of(u"1"_s, r.number, kHeaderColumns + finbroj, withPosting);
            } else if (p.kind == 2) {
                p.place = headers.of(u"5"_s, r.number, kHeaderColumns, header);
                p.payment = headers.of(QString(), r.number, kHeaderColumns + finbroj, withPosting);
            } else {
                p.place = headers.of(u"3"_s, r.number, kHeaderColumns + finbroj, withPosting);
            }
            plan.push_back(std::move(p));
            imported.insert(r.item);
        }
    }
    // The requests without a commitment, the transfers and the commitments
    // keep their budget balances once per kept row, not line by line (the
    // payments against a commitment keep their drawn amounts row by row:
    // the import reads them back).
    // Each kind's documents by the numbers of its own rows: a kind the
    // workbook has no row of keeps nothing.
    std::map<int, QStringList> numbers;
    for (const Planned& p : plan)
        numbers[p.kind == 2 ? 5 : p.kind] << lit(p.r->number);
    std::vector<schema::KeptDocuments> documents;
    for (auto& [kind, of] : numbers) {
        of.removeDuplicates();
        const QString n = QString::number(kind);
        documents.push_back({u"priloggla"_s + n, u"prilogstavke"_s + n, u"RecFin"_s,
                             u"g.BrojZahteva in ("_s + of.join(u',') + u')', true});
    }
    // The orders' lines likewise (they post requests: no budget line counts
    // them, but their codes are put in form).
    QStringList orderKeys;
    for (const qint64 key : orders.touched)
        orderKeys << QString::number(key);
    if (!orderKeys.isEmpty())
        documents.push_back(
            {u"finglava"_s, u"finstavke"_s, u"RecGla"_s, u"g.Record in ("_s + orderKeys.join(u',') + u')', true});
    // The documents say their codes are in form, so nothing puts them in
    // form after the writes: the one code the workbook gives (the source of
    // its amount's column) goes through the form here, and the other codes
    // are written as constants in form ('00', '').
    schema::WriteKeptLater(c, documents, [&] {
        headers.insertNew();
        for (const Planned& p : plan) {
            const WorkbookRequest& r = *p.r;
            const QString source = lit(schema::CodeForm(schema::CodeKind::TwoDigit, r.source()));
            const QString amount = r.amount.plainText();
            static const char16_t* const funding[] = {u"791111", nullptr, u"731121", nullptr};
            const QString fundingAccount = funding[r.sourceColumn] ? QString::fromUtf16(funding[r.sourceColumn])
                                                                   : ownAccountFor0413;
            const QString lineStart = u"'0000', "_s;
            const QString lineCommon = lit(r.fk) + u", "_s + lit(r.ek) + u", '00', "_s + source
                + u", '00', '', '', '', "_s + amount + u", "_s + lit(kWorkbookDescription) + u", 1, 1, 1, "_s;
            const QString lineColumns = u"recFin, redniBroj, ik, fk, ek, pek, izF, pif, sp, strProgram_Sifra, PASifra, "
                                        "iznos, opis, validate, zaklj, sravnjeno, obavezaIzmirenja, brojZahteva, podRB"_s;
            const auto line = [&](const QString& suffix, const RunHeaders::Place& h, const QString& ikValue,
                                  const QString& rest, const QString& extraColumns) {
                batched.add(u"prilogstavke"_s + suffix, lineColumns + extraColumns,
                            u'(' + QString::number(headers.key(h.slot)) + u", "_s + QString::number(h.line) + u", "_s
                                + ikValue + lineCommon + rest + u')');
            };
            if (p.kind == 1) {
                line(u"1"_s, p.place, lineStart, u"0, '', '', '', null"_s, u", datumplacanja, datpl"_s);
            } else if (p.kind == 2) {
                line(u"5"_s, p.place, lineStart, u"0, '', '', "_s + lit(p.shortDate) + u", "_s + p.d + u", 0"_s,
                     u", datumplacanja, datpl, promena"_s);
                line(QString(), p.payment, lineStart, u"1, "_s + lit(r.number) + u", '', '', null"_s,
                     u", datumplacanja, datpl"_s);
            } else {
                line(u"3"_s, p.place, lit(p.ik) + u", "_s, u"0, '', '', "_s + lit(p.dk), u", dk"_s);
            }
            const QString supplier = p.kind == 3 ? u"254112"_s : u"252111"_s;
            const QString common = QString::number(p.orderKey) + u", "_s + lit(r.number) + u", "_s + lit(r.number)
                + u", '', "_s + QString::number(p.kind) + u", 1, "_s + f + u", "_s + lit(p.ik) + u", "_s + lit(r.fk)
                + u", '00', "_s + source + u", '', '00', '', '', 'Pomocna', "_s + lit(r.ek) + u", "_s
                + QString::number(r.item) + u", "_s;
            QStringList lines;
            const auto ledgerLine = [&](const QString& account, bool debit, const QString& project) {
                lines << u'(' + common + lit(account) + u", "_s + (debit ? amount : u"0"_s) + u", "_s
                        + (debit ? u"0"_s : amount) + u", "_s + lit(project) + u", "_s + QString::number(p.kind) + u')';
            };
            ledgerLine(u"131211"_s, true, QString());
            ledgerLine(supplier, false, p.partner);
            ledgerLine(r.ek, true, QString());
            ledgerLine(u"131211"_s, false, QString());
            ledgerLine(supplier, true, p.partner);
            ledgerLine(fundingAccount, false, QString());
            batched.add(u"finstavke"_s, kLedgerColumns, lines.join(u", "_s));
            ++result.rows;
        }
        batched.flush();
        // The headers' totals are part of the documents: set with the
        // triggers aside too. With them in place, every header's update ran
        // its balance trigger's read of the header's lines, though no total
        // moves a balance: 1.8 s of a 5,000-request import.
        setRequestTotals(c, u"1"_s, headers.touched(u"1"_s));
        setRequestTotals(c, QString(), headers.touched(QString()));
        setRequestTotals(c, u"3"_s, headers.touched(u"3"_s));
        setRequestTotals(c, u"5"_s, headers.touched(u"5"_s));
        setOrderTotals(c, orders.touched);
    });
    result.partnersAdded = partners.added();
    return result;
}

bool CheckCommitmentRequestNumber(db::Connection& c, const QString& number)
{
    c.ensureConnected();
    if (c.scalar(u"select count(*) from priloggla5 where brojzahteva="_s + lit(number)).toInt() == 0) {
        ui::showMessage(u"Izabrani broj zahteva za preuzimanje obaveze ne postoji.\r\nOperacija otkazana."_s);
        return false;
    }
    static const QRegularExpression six(u"^[0-9]{6}$"_s);
    if (!six.match(number).hasMatch()) {
        ui::showMessage(u"Izabrani broj zahteva nije pravilno unesen (Format: 6 cifara).\r\nOperacija otkazana."_s);
        return false;
    }
    return true;
}

RequestImportResult WriteCommitmentImport(db::Connection& c, const std::vector<WorkbookDate>& dates,
                                          const QString& commitment, const QString& directUser)
{
    // The Treasury has paid these requests: their amounts are counted on
    // their budget lines, whatever those have left, and never refused.
    const schema::OverrunsNotRefused facts(c);
    c.ensureConnected();
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    RequestImportResult result;
    ledger::ImportPartners partners(c);
    DateOrders orders(c);
    QSet<qint64> touched;
    const QString f = lit(directUser);
    const qint64 commitmentKey =
        c.scalar(u"select record from priloggla5 where brojzahteva="_s + lit(commitment) + u" order by record limit 1"_s)
            .toLongLong();
    for (const WorkbookDate& date : dates) {
        const QString d = db::sql::date(date.date);
        for (const WorkbookRequest& r : date.requests) {
            const QString amount = r.amount.plainText();
            const QString done = c.scalar(
                u"select (select count(*) from priloggla g, prilogstavke s where s.recfin=g.record and g.brojzahteva="_s
                + lit(r.number) + u" and s.ek="_s + lit(r.ek) + u" and s.iznos="_s + amount
                + u") > 0 and (select count(*) from finstavke where uvozstavka="_s + QString::number(r.item)
                + u" and sifrakonta="_s + lit(r.ek) + u" and dug="_s + amount + u") > 0"_s)
                                     .toString();
            if (done == u"1"_s)
                continue;
            const auto [orderKey, postingNumber] = orders.of(date.date);
            const QString partner = partners.code(r.account, r.name);
            Header payment = requestHeader(c, QString(), r.number, kHeaderColumns + u", finbroj"_s,
                                           headerValues(r, d, partner, directUser) + u", "_s
                                               + lit(QString::number(postingNumber)),
                                           touched);
            const int sub = c.scalar(u"select coalesce(max(rednibroj),0)+1 from prilogstavke5 where recfin="_s
                                     + QString::number(commitmentKey))
                                .toInt();
            const QString subNumber = schema::CommitmentLineText(sub);
            requests::WritePaidRequestRows(
                c, u"prilogstavke"_s,
                u"recFin, redniBroj, ik, fk, ek, pek, izF, pif, sp, iznos, opis, validate, zaklj, sravnjeno, "
                "obavezaIzmirenja, brojZahteva, podRB, datumplacanja, datpl"_s,
                {u'(' + QString::number(payment.key) + u", "_s + QString::number(payment.nextLine) + u", '0000', "_s
                 + lit(r.fk) + u", "_s + lit(r.ek) + u", '00', "_s + lit(r.source()) + u", '00', '', "_s + amount
                 + u", "_s + lit(kWorkbookDescription) + u", 1, 1, 1, 1, "_s + lit(commitment)
                 + u", '01', '', null)"_s});
            // The commitment import has no account of its own for source 04:
            // the designed account of the options dialog serves.
            static const char16_t* const funding[] = {u"791111", u"791111", u"731121", u"791111"};
            const QString common = QString::number(orderKey) + u", "_s + lit(r.number) + u", "_s + lit(r.number)
                + u", "_s + lit(subNumber) + u", 2, 1, "_s + f + u", '0000', "_s + lit(r.fk) + u", '00', "_s
                + lit(r.source()) + u", '', '00', '', '', 'Pomocna', "_s + lit(r.ek) + u", "_s
                + QString::number(r.item) + u", "_s;
            QStringList lines;
            const auto ledgerLine = [&](const QString& account, bool debit, const QString& project) {
                lines << u'(' + common + lit(account) + u", "_s + (debit ? amount : u"0"_s) + u", "_s
                        + (debit ? u"0"_s : amount) + u", "_s + (project.isNull() ? u"null"_s : lit(project)) + u", 2)"_s;
            };
            ledgerLine(r.ek, true, QString());
            ledgerLine(u"245193"_s, false, partner);
            ledgerLine(u"245193"_s, true, partner);
            ledgerLine(QString::fromUtf16(funding[r.sourceColumn]), false, QString());
            c.exec(u"insert into finstavke("_s + kLedgerColumns + u") values"_s + lines.join(u", "_s));
            ++result.rows;
        }
    }
    setRequestTotals(c, QString(), touched);
    setOrderTotals(c, orders.touched);
    result.partnersAdded = partners.added();
    return result;
}

namespace {

const QStringList& requestImportDatasets()
{
    static const QStringList names = {u"MyPrilogGla1"_s, u"MyPrilogStavke1"_s, u"MyPrilogGla"_s, u"MyPrilogStavke"_s,
                                      u"MyPrilogGla3"_s, u"MyPrilogStavke3"_s, u"MyPrilogGla5"_s, u"MyPrilogStavke5"_s,
                                      u"MyFinDokum"_s,   u"MyFinStavke"_s,     u"MyImeFirme"_s};
    return names;
}

/// The workbook the user picks, read and checked whole; nothing when it was
/// refused (said already) or the dialog was cancelled.
std::optional<std::vector<WorkbookDate>> pickWorkbook(shell::TPodaciF& podaci, const QString& onlyMark, bool withW,
                                                      bool* hasRows)
{
    const QString path = ui::prompter().openFile(QString(), QString(), admin::kExcelFilter);
    if (!admin::OpenExcelAsDatabase(podaci, path))
        return std::nullopt;
    std::optional<std::vector<WorkbookDate>> dates;
    const bool read = admin::ReadOpenSheet(podaci, kRequestWorkbookSheet, [&](const office::SheetTable& sheet) {
        *hasRows = RequestWorkbookHasRows(sheet);
        QString error;
        dates = ReadRequestWorkbook(sheet, onlyMark, withW, &error);
        return dates ? QString() : error;
    });
    if (!read)
        return std::nullopt;
    return dates;
}

void runUnit(shell::TPodaciF& podaci, TIzvestajF* window, const std::function<RequestImportResult()>& work)
{
    const ui::BusyCursor busy;
    ledger::ImportProgress progress(window);
    std::vector<db::Dataset*> datasets;
    for (const QString& name : requestImportDatasets())
        if (db::Dataset* d = podaci.dataset(name))
            datasets.push_back(d);
    RequestImportResult result;
    if (!admin::ImportAsOneUnit(podaci, datasets, [&] { result = work(); }))
        return;
    for (db::Dataset* d : datasets)
        if (d->active())
            podaci.RefreshKeepPosition(*d);
    progress.done(result.rows);
}

} // namespace

void ImportRequestsFromWorkbook(shell::TPodaciF& podaci, TIzvestajF* window)
{
    bool hasRows = false;
    const std::optional<std::vector<WorkbookDate>> dates = pickWorkbook(podaci, QString(), true, &hasRows);
    if (!dates || !hasRows)
        return;
    const std::optional<requests::ImportOptions> options = requests::TUvozF::of(podaci).askForRequests();
    if (!options)
        return;
    const QString directUser = requests::ActiveDirectUser(podaci);
    runUnit(podaci, window, [&] { return WriteRequestImport(podaci.budzet, *dates, *options, directUser); });
}

void ImportRequestsForCommitment(shell::TPodaciF& podaci, TIzvestajF* window)
{
    bool hasRows = false;
    const std::optional<std::vector<WorkbookDate>> dates = pickWorkbook(podaci, u"PO"_s, false, &hasRows);
    if (!dates || !hasRows)
        return;
    const std::optional<requests::ImportOptions> options = requests::TUvozF::of(podaci).askForCommitmentPayments();
    if (!options)
        return;
    const QString commitment = options->edit.trimmed();
    if (!CheckCommitmentRequestNumber(podaci.budzet, commitment))
        return;
    const QString directUser = requests::ActiveDirectUser(podaci);
    runUnit(podaci, window, [&] { return WriteCommitmentImport(podaci.budzet, *dates, commitment, directUser); });
}

} // namespace statements
