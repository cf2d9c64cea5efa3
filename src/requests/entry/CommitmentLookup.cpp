/*
 * Resolves the commitment number and line number typed into a payment or change line, and fills
 * that line from the commitment it names. CheckCommitmentLine sends payments to paymentLine and
 * changes to changeLine; both read the source line, copy its codes, subtract payments and return
 * an outcome with a message. Nothing is posted here: the functions set fields of the caller's
 * dataset and leave cancelling or posting to the caller. CommitmentNumberExists and
 * MarkCommitmentReference just look, while TakeCommitmentLineProgram copies the program codes
 * separately.
 */
#include "requests/entry/CommitmentLookup.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/CommitmentChecks.h"
#include "requests/data/RequestDatasets.h"
#include "requests/data/RequestRecords.h"
#include "schema/CommitmentLines.h"
#include "shell/PodaciF.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// The order must match kCodeColumns and the select lists in paymentLine and changeLine, since
// results are read by position: codes at 0 to 6, the amount at 7.
const QStringList kCodes = {u"IK"_s, u"FK"_s, u"EK"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s, u"SP"_s};
const QString kCodeColumns = u"ik, fk, ek, pek, izf, pif, sp"_s;

// Drafts keep commitments in priloggla5temp and prilogstavke5temp. Payment tables use another
// suffix, "2temp", which paymentLine builds itself.
QString tableSuffix(ReferenceKind kind)
{
    return kind.draft ? u"temp"_s : QString();
}

/// The key of the commitment header numbered `number`.
std::optional<qint64> commitmentHeader(db::Connection& c, ReferenceKind kind, const QString& number)
{
    const db::ResultSet rs = c.query(u"select record from priloggla5"_s + tableSuffix(kind)
                                     + u" where brojzahteva="_s + db::sql::text(number) + u" limit 1"_s);
    if (rs.rows.empty())
        return std::nullopt;
    return rs.rows.front()[0].toLongLong();
}

/// A commitment line: its codes and amount.
struct SourceRow {
    QStringList codes;
    core::Money amount;
};

std::optional<SourceRow> commitmentLine(db::Connection& c, ReferenceKind kind, qint64 header, qint64 number)
{
    const db::ResultSet rs = c.query(u"select "_s + kCodeColumns + u", iznos from prilogstavke5"_s
                                     + tableSuffix(kind) + u" where recfin="_s + db::sql::integer(header)
                                     + u" and rednibroj="_s + db::sql::integer(number) + u" limit 1"_s);
    if (rs.rows.empty())
        return std::nullopt;
    SourceRow row;
    for (int i = 0; i < kCodes.size(); ++i)
        row.codes << rs.rows.front()[i].toString();
    row.amount = core::Money::fromAmount(rs.rows.front()[kCodes.size()].toDouble());
    return row;
}

// Each amount becomes Money before it is added, so floating-point errors do not build up over many
// rows. No rows leave the default Money.
core::Money sumOf(db::Connection& c, const QString& sql)
{
    core::Money sum;
    for (const auto& row : c.query(sql).rows)
        sum += core::Money::fromAmount(row[0].toDouble());
    return sum;
}

void copyCodes(db::Dataset& line, const QStringList& codes)
{
    for (int i = 0; i < kCodes.size(); ++i)
        line.field(kCodes[i]).setValue(codes.value(i));
}

/// An amount as the number messages of the payment check show it: decimal
/// comma, no grouping, no trailing zeros ("1000", "-200", "1234,5").
QString generalText(core::Money amount)
{
    QString text = amount.plainText();
    // The test for a point protects the zeros of whole numbers: "1000.00" shrinks to "1000." and
    // stops, then loses the point, while "1234.50" becomes "1234.5" and finally "1234,5".
    while (text.endsWith(u'0') && text.contains(u'.'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', u',');
}

QString referenceText(const QString& number, const QString& podRb)
{
    return number + u" (red.br. "_s + podRb + u")"_s;
}

// Finds the commitment line and its latest change, copies the codes, then subtracts the other
// payments to propose an amount. The codes are written before the settled test, so a Cancel
// outcome leaves the line already altered.
CommitmentLineCheck paymentLine(shell::TPodaciF& podaci, ReferenceKind kind, db::Dataset& line,
                                const QString& number, const QString& podRb)
{
    db::Connection& c = podaci.budzet;
    const std::optional<qint64> n = schema::CommitmentLineNumber(podRb);
    const std::optional<qint64> header = commitmentHeader(c, kind, number);
    // Requests store the line's number in one form (drafts as typed).
    const QString key = kind.draft ? podRb : schema::CommitmentLineKey(podRb);

    // The latest state of the commitment line: its latest change, if any
    // (drafts have no changes).
    struct Change {
        SourceRow row;
        QDate since;
        QString number;
        QString line;
    };
    std::optional<Change> change;
    if (!kind.draft) {
        // The change with the highest record is taken as the latest. It replaces the commitment
        // line as the source of both codes and amount.
        const db::ResultSet rs = c.query(
            u"select s.ik, s.fk, s.ek, s.pek, s.izf, s.pif, s.sp, s.iznos, s.datumplacanja, s.rednibroj, "
            "g.brojzahteva from prilogstavke6 s, priloggla6 g where g.record=s.recfin and s.brojzahteva="_s
            + db::sql::text(number) + u" and s.PodRB="_s + db::sql::text(key) + u" order by s.record desc limit 1"_s);
        if (!rs.rows.empty()) {
            const auto& r = rs.rows.front();
            Change ch;
            for (int i = 0; i < kCodes.size(); ++i)
                ch.row.codes << r[i].toString();
            ch.row.amount = core::Money::fromAmount(r[7].toDouble());
            try {
                ch.since = DayMonthDate(r[8].toString(), detail::activeYear(podaci));
            } catch (const db::DbError&) {
                // A change without a day counts every payment.
            }
            ch.line = r[9].toString();
            ch.number = r[10].toString();
            change = ch;
        }
    }
    // Neither a change nor a header means the number itself is unknown, which gives the outcome
    // Nothing. A known header without a matching line is reported as LineUnknown further down.
    if (!change && !header)
        return {};

    // A line number that cannot be read leaves own empty and base at the default amount; a change
    // found by its text key can still supply the source.
    std::optional<SourceRow> own;
    if (header && n)
        own = commitmentLine(c, kind, *header, *n);
    const core::Money base = own ? own->amount : core::Money();
    const SourceRow* source = change ? &change->row : own ? &*own : nullptr;
    if (!source)
        return {CommitmentLineCheck::Outcome::LineUnknown, kCommitmentLineUnknown};
    copyCodes(line, source->codes);

    const QString suffix = kind.draft ? u"2temp"_s : QString();
    QString sql = u"select s.iznos from prilogstavke"_s + suffix + u" s, priloggla"_s + suffix
        + u" g where g.record=s.recfin and s.brojzahteva="_s + db::sql::text(number) + u" and s.PodRB="_s
        + db::sql::text(key);
    // A payment that is already stored must not count against itself, or reopening it would
    // propose too little.
    if (const db::Field& record = line.field(u"Record"_s); !record.isNull())
        sql += u" and s.record<>"_s + db::sql::integer(record.asInteger());
    // Payments due before the change's day are left out of the sum. An invalid date adds no
    // condition.
    if (change && change->since.isValid())
        sql += u" and g.DatumIsplate>="_s + db::sql::date(change->since);
    const core::Money used = sumOf(c, sql);
    const core::Money changed = change ? change->row.amount : core::Money();
    // Without a change, changed is zero and base is used. With a base of 1000, a change to 1500
    // and 300 used, 1200 remains.
    const core::Money remaining = (changed.isZero() ? base : changed) - used;
    // An exact zero ends the entry; an overdrawn line continues and gets a negative amount
    // proposed.
    if (remaining.isZero())
        return {CommitmentLineCheck::Outcome::Cancel, kCommitmentSettled};

    line.field(u"Iznos"_s).setAsMoney(remaining);
    QString message = u"Zahtev za preuzimanje obaveze br: "_s + referenceText(number, key) + u" iznosi: "_s
        + generalText(base) + u".\r\n"_s;
    if (change)
        message += u"Zahtev za promenu preuzete obaveze br: "_s + referenceText(change->number, change->line)
            + u" iznosi: "_s + generalText(changed) + u".\r\nIznos zahteva pocev od promene preuzete obaveze: "_s;
    else
        message += u"Iznos zahteva pocev od preuzete obaveze: "_s;
    message += generalText(used) + u".\r\nOstalo neiskorisceno "_s + generalText(remaining) + u"."_s;
    return {CommitmentLineCheck::Outcome::Proposed, message};
}

// Works on the stored requests, without regard to drafts. Unlike paymentLine it starts from the
// commitment's original amount and subtracts the payments whatever their date.
CommitmentLineCheck changeLine(db::Connection& c, db::Dataset& line, const QString& number, const QString& typed)
{
    // Two forms of the same number are needed: n matches the numeric rednibroj of the commitment,
    // podRb the text that payments store.
    const std::optional<qint64> n = schema::CommitmentLineNumber(typed);
    const QString podRb = schema::CommitmentLineKey(typed);
    if (!n)
        return {CommitmentLineCheck::Outcome::LineUnknown, kCommitmentLineUnknown};
    const db::ResultSet rs = c.query(u"select s.ik, s.fk, s.ek, s.pek, s.izf, s.pif, s.sp, s.iznos from priloggla5 g, "
                                     "prilogstavke5 s where g.record=s.recfin and g.brojzahteva="_s
                                     + db::sql::text(number) + u" and s.rednibroj="_s + db::sql::integer(*n)
                                     + u" limit 1"_s);
    if (rs.rows.empty())
        return {CommitmentLineCheck::Outcome::LineUnknown, kCommitmentLineUnknown};
    const auto& r = rs.rows.front();
    const core::Money amount = core::Money::fromAmount(r[7].toDouble());
    const core::Money paid = sumOf(c, u"select s.iznos from priloggla g, prilogstavke s where g.record=s.recfin and "
                                      "s.brojzahteva="_s
                                          + db::sql::text(number) + u" and s.PodRB="_s + db::sql::text(podRb));
    QStringList codes;
    for (int i = 0; i < kCodes.size(); ++i)
        codes << r[i].toString();
    copyCodes(line, codes);

    // A line being inserted counts as new even if its Record is already filled, and passes 0. A
    // stored line passes its own key, so that it can be told apart from another change of the same
    // commitment line.
    const bool stored = line.state() != db::Dataset::State::Insert && !line.field(u"Record"_s).isNull();
    if (CommitmentLineChangedElsewhere(c, number, podRb, stored ? line.field(u"Record"_s).asInteger() : 0))
        return {CommitmentLineCheck::Outcome::Cancel, kCommitmentLineChanged};

    // For a commitment of 1000 with 300 paid, 700 is proposed. A fully paid line gets 0 here and
    // is not cancelled.
    const core::Money possible = amount - paid;
    line.field(u"Iznos"_s).setAsMoney(possible);
    return {CommitmentLineCheck::Outcome::Proposed,
            u"Preuzeta obaveza po zahtevu br: "_s + referenceText(number, podRb) + u" iznosi "_s + amount.text()
                + u".\r\nZahtevi za placanje sa preuzetom obavezom vezani za taj zahtev iznose: "_s + paid.text()
                + u".\r\nMoguci iznos do: "_s + possible.text() + u"."_s};
}

} // namespace

bool CommitmentNumberExists(shell::TPodaciF& podaci, ReferenceKind kind, const QString& number)
{
    if (kind.kind != 2)
        return true;
    podaci.budzet.ensureConnected();
    return commitmentHeader(podaci.budzet, kind, number).has_value();
}

// The reference is read from the line's current field values, so both must be set before the call.
// Kinds without a reference return Nothing before the database is touched.
CommitmentLineCheck CheckCommitmentLine(shell::TPodaciF& podaci, ReferenceKind kind, db::Dataset& line)
{
    if (kind.kind != 2 && kind.kind != 6)
        return {};
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const QString number = line.field(u"BrojZahteva"_s).asString();
    const QString podRb = line.field(u"PodRB"_s).asString();
    return kind.kind == 6 ? changeLine(c, line, number, podRb) : paymentLine(podaci, kind, line, number, podRb);
}

ReferenceMarks MarkCommitmentReference(shell::TPodaciF& podaci, ReferenceKind kind, const QString& number,
                                       const QString& podRb)
{
    if (kind.kind != 2 && kind.kind != 6)
        return {};
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    // The draft flag is forced to false, so the marks always refer to stored commitments, even
    // when the caller passes a draft kind.
    const std::optional<qint64> header = commitmentHeader(c, {kind.kind, false}, number);
    // Without a header the line number cannot be right either, so both fields are marked.
    if (!header)
        return {true, true};
    // An empty line number on a payment is marked without a query. For a change it goes through
    // CommitmentLineNumber like other text.
    if (kind.kind == 2 && podRb.isEmpty())
        return {false, true};
    const std::optional<qint64> n = schema::CommitmentLineNumber(podRb);
    return {false, !n || !commitmentLine(c, {kind.kind, false}, *header, *n)};
}

void TakeCommitmentLineProgram(shell::TPodaciF& podaci, db::Dataset& line)
{
    if (BudgetEdition(podaci) != core::Edition::ProgramBudget)
        return;
    const std::optional<qint64> n = schema::CommitmentLineNumber(line.field(u"PodRB"_s).asString());
    if (!n)
        return;
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    // Ordering by record makes the choice repeatable if several lines match: the one with the
    // lowest key is used.
    const db::ResultSet rs = c.query(u"select s.strProgram_Sifra, s.PASifra, s.SP, s.FK from priloggla5 g, prilogstavke5 s "
                                     "where g.record=s.recfin and g.brojzahteva="_s
                                     + db::sql::text(line.field(u"BrojZahteva"_s).asString())
                                     + u" and s.rednibroj="_s + db::sql::integer(*n) + u" order by s.record limit 1"_s);
    if (rs.rows.empty())
        return;
    // An absent code is stored as '', never as NULL.
    const auto code = [&rs](int i) { return rs.rows.front()[i].isNull() ? u""_s : rs.rows.front()[i].toString(); };
    const QString activity = code(1);
    // Where the rules clear dependent codes, an activity rules out a project: with an activity
    // present SP is written as '', otherwise the commitment's SP is copied.
    const bool withoutProject = RequestRulesOf(podaci).clearDependentCodes && !activity.isEmpty();
    const std::pair<QString, QString> codes[] = {{u"strProgram_Sifra"_s, code(0)},
                                                 {u"FK"_s, code(3)},
                                                 {u"PASifra"_s, activity},
                                                 {u"SP"_s, withoutProject ? u""_s : code(2)}};
    // Written as one set: the handlers that clear the codes below a changed
    // one would otherwise empty what the next assignment has just written.
    for (const auto& [name, value] : codes) {
        db::Field& f = line.field(name);
        // The handler is parked, the field is set to nullptr explicitly because a move need not
        // leave it empty, and the handler is put back after the write. Effects that these handlers
        // normally have therefore do not occur for the four fields.
        const auto handler = std::move(f.onChange);
        f.onChange = nullptr;
        f.setValue(value);
        f.onChange = handler;
    }
}

} // namespace requests
