// The request lines of kinds 1 to 6: defaults, numbers and limits of new
// lines, the checks before a post, the request's total and validity after
// every post and delete, and the refusal to delete a locked line.

#include "requests/data/RequestRecords.h"
#include "requests/data/DraftSession.h"

#include "codelists/CodeListsInternal.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/BudgetSql.h"
#include "requests/data/CommitmentChecks.h"
#include "requests/entry/CommitmentLookup.h"
#include "requests/data/LineValidators.h"
#include "schema/CommitmentLines.h"
#include "shell/DefF.h"
#include "shell/Numbering.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace requests::detail {

QString fieldText(const db::Dataset& ds, const QString& field)
{
    const db::Field* f = ds.findField(field);
    return f ? f->asString() : QString();
}

QDate today(shell::TPodaciF& podaci)
{
    return (podaci.clock ? podaci.clock() : QDateTime::currentDateTime()).date();
}

int activeYear(shell::TPodaciF& podaci)
{
    return podaci.session().ActiveYear;
}

namespace {

/// Whether the current row has every value its dataset requires.
bool postable(const db::Dataset& ds)
{
    for (const db::Field* f : ds.fields())
        if (f->required && f->kind() == db::FieldKind::Data && f->isNull() && f->name() != ds.keyField())
            return false;
    return true;
}

} // namespace

void holdRequest(shell::TPodaciF& podaci, const RequestKind& kind, qint64 headerRecord)
{
    podaci.budzet.query(u"select Record from "_s + kind.headerTable + u" where Record="_s
                        + db::sql::integer(headerRecord) + u" for update"_s);
}

void updateRequestTotals(shell::TPodaciF& podaci, const RequestKind& kind, qint64 headerRecord)
{
    // The kind's total and invalid-lines queries, as other windows read them.
    const QString condition = u"and g.record="_s + db::sql::integer(headerRecord);
    for (const QString& name : {kind.sumDataset, kind.invalidDataset})
        if (auto* q = qobject_cast<db::QueryDataset*>(podaci.dataset(name));
            q && q->sql().size() > 3 && q->sql()[3].startsWith(u"and g.record="_s)) {
            q->close();
            q->sql()[3] = condition;
            q->open();
        }
    // The total is added up line by line in cents, not taken from the
    // server's sum of doubles.
    core::Money total;
    int valid = 1;
    const db::ResultSet lines = podaci.budzet.query(u"select Iznos, Validate from "_s + kind.lineTable
                                                    + u" where RecFin="_s + db::sql::integer(headerRecord));
    for (const auto& row : lines.rows) {
        total += core::Money::fromAmount(row[0].toDouble());
        if (!row[1].isNull() && row[1].toInt() == 0)
            valid = 0;
    }

    db::Connection& c = podaci.budzet;
    c.exec(u"update "_s + kind.headerTable + u" set Iznos="_s + total.plainText() + u", Validate="_s
           + db::sql::integer(valid) + u" where Record="_s + db::sql::integer(headerRecord));

    db::Dataset* header = podaci.dataset(kind.headerDataset);
    if (!header || !header->active() || header->isEmpty() || header->field(u"Record"_s).asInteger() != headerRecord)
        return;
    const bool browsing = header->state() == db::Dataset::State::Browse;
    if (browsing && !postable(*header)) {
        // A request written without a value its dataset requires (a generated
        // one) is read again instead; its total is in the table already.
        podaci.RefreshKeepPosition(*header);
        return;
    }
    if (browsing) {
        header->edit();
        podaci.InternalUpdate = true; // after BeforeEdit, which clears it
    }
    header->field(u"Iznos"_s).setAsMoney(total);
    header->field(u"Validate"_s).setValue(valid);
    if (browsing)
        header->post();
}

namespace {

// Empty, not NULL: code columns hold '' for an absent code.
const QString kEmpty = QStringLiteral("");

const QString kLocked = u"Nalog je zakljucan, nisu dozvoljene promene u stavkama.\r\nOperacija otkazana."_s;
const QString kLineLocked = u"Ova stavka je zakljucana, nije dozvoljeno brisanje.\r\nOperacija otkazana."_s;
const QString kSourceFormat = u"Polje [Izvor finansiranja] nije dobro formatirano.\r\nOperacija otkazana."_s;

QString limitMessage(int limit)
{
    return u"Zahtev ne moze imati vise od %1 stavki.\r\nOperacija otkazana."_s.arg(limit);
}

/// Which defaults slots fill which line columns: `codes` from slot `first`
/// on (`f1` is slot 0), and the project from `projectSlot` where the edition
/// copies it (-1: never).
struct LineDefaults {
    int first;
    QStringList codes;
    int projectSlot;
};

const LineDefaults& lineDefaults(int kind)
{
    static const LineDefaults table[] = {
        {0, {u"Opis"_s, u"IK"_s, u"FK"_s, u"EK"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s}, 7},
        {0, {u"Opis"_s}, -1},
        {0, {u"Opis"_s, u"DK"_s, u"IK"_s, u"FK"_s, u"EK"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s}, 8},
        {1, {u"Razlog"_s}, -1},
        {0, {u"Opis"_s, u"IK"_s, u"FK"_s, u"EK"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s}, 7},
        {0, {u"Razlog"_s}, -1},
    };
    return table[kind - 1];
}

QString lineNumberWhere(const db::Dataset& line)
{
    return u"where (T.RecFin="_s + db::sql::integer(line.field(u"RecFin"_s).asInteger()) + u')';
}

void lineAfterInsert(shell::TPodaciF& podaci, const RequestKind& kind, const RequestEditionRules& rules,
                     shell::SeriesNumber& number, db::Dataset& s)
{
    const int k = kind.number;
    const QStringList values = shell::ReadDefaultValues(podaci, kind.lineDefaults()).value_or(QStringList());
    const auto slot = [&values](int i) { return i < values.size() && !values[i].isNull() ? values[i] : kEmpty; };
    const LineDefaults& defaults = lineDefaults(k);
    for (int i = 0; i < defaults.codes.size(); ++i)
        s.field(defaults.codes[i]).setValue(slot(defaults.first + i));
    if (rules.projectFromDefaults && defaults.projectSlot >= 0)
        s.field(u"SP"_s).setValue(slot(defaults.projectSlot));

    s.field(u"Iznos"_s).setValue(0);
    if (k == 4)
        s.field(u"NedovrseniDok"_s).setValue(0);
    else
        s.field(u"Obavezaizmirenja"_s).setValue(0);
    const qint64 rb = shell::NextNumber(s, u"RedniBroj"_s, lineNumberWhere(s));
    s.field(u"RedniBroj"_s).setValue(rb);
    number.given(s);
    for (const QString& flag : {u"Validate"_s, u"Zaklj"_s, u"Sravnjeno"_s})
        s.field(flag).setValue(0);
    if (k == 5)
        s.field(u"promena"_s).setValue(0);
    if (k == 4)
        s.field(u"VrstaZahteva"_s).setValue(u"Sa preuzetom obavezom"_s);
    if (k != 3)
        s.field(u"DK"_s).setValue(ActiveDirectUser(podaci));

    if (kind.lineLimit > 0 && rb > kind.lineLimit) {
        ui::showMessage(limitMessage(kind.lineLimit));
        s.cancel();
        number.finish();
        ui::prompter().setBusyCursor(false);
        throw db::Abort();
    }
}

/// The source of financing of a line must be a number.
int sourceOf(db::Dataset& s)
{
    const QString izf = s.field(u"IzF"_s).asString();
    if (!shell::IsInteger(izf))
        codelists::detail::refuse(kSourceFormat);
    return izf.trimmed().toInt();
}

/// Source "01" against the quotas, others against the appropriation.
void checkBudget(shell::TPodaciF& podaci, int kind, db::Dataset& s, bool onlyOtherSourcesUpTo12)
{
    const int source = sourceOf(s);
    bool fits = true;
    if (StoredSource(s.field(u"IzF"_s).asString()) == u"01"_s)
        fits = CheckLineQuota(podaci, kind);
    else if (!onlyOtherSourcesUpTo12 || (source >= 2 && source <= 12))
        fits = CheckLineAppropriation(podaci, kind);
    if (!fits) {
        ui::prompter().setBusyCursor(false);
        throw db::Abort();
    }
}

void abortPost()
{
    ui::prompter().setBusyCursor(false);
    throw db::Abort();
}

/// The commitment line a payment or a change names, in the one form every
/// check, lock and kept amount finds it by: "1" and " 1" are stored as
/// "01". A text that names no line is refused; an empty one is left to the
/// checks that follow.
void commitmentLineInForm(db::Dataset& s)
{
    db::Field& podRb = s.field(u"PodRB"_s);
    const QString typed = podRb.asString();
    if (podRb.isNull() || typed.trimmed().isEmpty())
        return;
    const std::optional<qint64> n = schema::CommitmentLineNumber(typed);
    if (!n) {
        ui::showMessage(kCommitmentLineNotNamed);
        abortPost();
    }
    if (const QString stored = schema::CommitmentLineText(*n); stored != typed)
        podRb.setValue(stored);
}

/// A commitment line is changed once: a second change of it, however it is
/// posted (a new line, or one retyped to name it), is refused, as the line
/// dialog refuses it when the line is named. Two workstations naming the
/// same line wait for each other on its lock (given back after the commit).
void refuseSecondChange(shell::TPodaciF& podaci, db::Dataset& s)
{
    const QString number = s.field(u"BrojZahteva"_s).asString();
    const QString podRb = s.field(u"PodRB"_s).asString();
    if (number.trimmed().isEmpty() || podRb.trimmed().isEmpty())
        return;
    HoldCommitmentLine(podaci, number, podRb);
    const db::Field& key = s.field(u"Record"_s);
    if (!CommitmentLineChangedElsewhere(podaci.budzet, number, podRb, key.isNull() ? 0 : key.asInteger()))
        return;
    ui::showAfterUnit(kCommitmentLineChanged);
    abortPost();
}

void lineBeforePost(shell::TPodaciF& podaci, const RequestKind& kind, const RequestEditionRules& rules,
                    shell::SeriesNumber& number, db::Dataset& s)
{
    const int k = kind.number;
    const bool internal = podaci.InternalUpdate;
    switch (k) {
    case 1:
        if (internal)
            podaci.InternalUpdate = false;
        else
            checkBudget(podaci, 1, s, true);
        s.field(u"Validate"_s).setValue(IsLineValid(podaci, 1, s) ? 1 : 0);
        break;
    case 2:
        podaci.InternalUpdate = false;
        commitmentLineInForm(s);
        // Every post of a payment is checked against its commitment, however
        // it is posted, and a payment is a positive amount.
        if (s.field(u"Iznos"_s).asMoney() <= core::Money()) {
            ui::showMessage(kAmountNotPositive);
            abortPost();
        }
        TakeCommitmentLineProgram(podaci, s);
        if (!CheckPaymentAgainstCommitment(podaci, s))
            abortPost();
        podaci.PostOnClose = false;
        s.field(u"Validate"_s).setValue(1);
        if (s.state() == db::Dataset::State::Insert)
            s.field(u"intRBIzF"_s)
                .setValue(shell::NextNumber(s, u"intRBIzF"_s,
                                            u"where T.izf="_s + db::sql::text(StoredSource(s.field(u"IzF"_s).asString()))));
        break;
    case 3:
        if (internal)
            podaci.InternalUpdate = false;
        else
            checkBudget(podaci, 3, s, false);
        s.field(u"Validate"_s).setValue(!rules.checkTransferLines || IsTransferLineValid(podaci, s) ? 1 : 0);
        break;
    case 4:
        s.field(u"Validate"_s).setValue(IsLineValid(podaci, 4, s) ? 1 : 0);
        break;
    case 5:
        sourceOf(s);
        s.field(u"DatPl"_s).setAsDate(DayMonthDate(s.field(u"DatumPlacanja"_s).asString(), activeYear(podaci)));
        if (!podaci.SkipBudgetCheck)
            checkBudget(podaci, 5, s, false);
        s.field(u"Validate"_s).setValue(IsLineValid(podaci, 5, s) ? 1 : 0);
        break;
    case 6:
        commitmentLineInForm(s);
        refuseSecondChange(podaci, s);
        TakeCommitmentLineProgram(podaci, s);
        s.field(u"DatPl"_s).setAsDate(DayMonthDate(s.field(u"DatumPlacanja"_s).asString(), activeYear(podaci)));
        if (podaci.PostOnClose) {
            if (!CheckCommitmentChange(podaci, s))
                abortPost();
            podaci.PostOnClose = false;
        }
        s.field(u"Validate"_s).setValue(IsLineValid(podaci, 6, s) ? 1 : 0);
        break;
    }
    if (s.state() == db::Dataset::State::Insert) {
        // Two workstations adding lines to one request never save one number.
        number.claim(s, lineNumberWhere(s));
        if (kind.lineLimit > 0 && s.field(u"RedniBroj"_s).asInteger() > kind.lineLimit) {
            number.release();
            ui::showMessage(limitMessage(kind.lineLimit));
            abortPost();
        }
        podaci.ConventionBeforePost(s);
    }
    // Last, once nothing more is asked: the request before its line, whose
    // triggers take the line's gates and balance rows, and whose totals are
    // written into the request after it in the same unit.
    holdRequest(podaci, kind, s.field(u"RecFin"_s).asInteger());
}

/// Back on the line after the header's post has moved its lines.
void returnToLine(db::Dataset& s, const QVariant& key)
{
    if (s.active() && !key.isNull() && s.field(u"Record"_s).value() != key)
        s.locate(u"Record"_s, key);
}

void lineAfterPost(shell::TPodaciF& podaci, const RequestKind& kind, shell::SeriesNumber& number, db::Dataset& s)
{
    const QVariant key = s.field(u"Record"_s).value();
    const qint64 header = s.field(u"RecFin"_s).asInteger();
    // The line and the request's new total are committed together.
    updateRequestTotals(podaci, kind, header);
    s.connection().commit();
    number.finish();
    returnToLine(s, key);
}

void lineBeforeDelete(shell::TPodaciF& podaci, const RequestKind& kind, db::Dataset& s)
{
    const qint64 record = s.field(u"Record"_s).asInteger();
    db::Connection& c = podaci.budzet;
    if (c.scalar(u"select zaklj from "_s + kind.lineTable + u" where record="_s + db::sql::integer(record)).toInt() == 1)
        codelists::detail::refuse(kLineLocked);
    // The request before the line, as for a line saved (lineBeforePost()).
    holdRequest(podaci, kind, s.field(u"RecFin"_s).asInteger());
}

void lineAfterDelete(shell::TPodaciF& podaci, const RequestKind& kind, qint64 header, db::Dataset& s)
{
    updateRequestTotals(podaci, kind, header);
    podaci.ConventionAfterDelete(s);
}

} // namespace

void installLineRules(shell::TPodaciF& podaci, const RequestKind& kind, db::Dataset& line,
                      const RequestEditionRules& rules)
{
    shell::TPodaciF* p = &podaci;
    const RequestKind* k = &kind;
    auto number = std::make_shared<shell::SeriesNumber>(u"RedniBroj"_s);
    auto deletedFrom = std::make_shared<qint64>(0);

    if (kind.number == 1)
        line.beforeInsert = [p, k](db::Dataset&) {
            const db::Dataset* header = p->dataset(k->headerDataset);
            if (header && header->active() && !header->isEmpty() && header->field(u"Zaklj"_s).asInteger() == 1)
                codelists::detail::refuse(kLocked);
        };
    line.afterInsert = [p, k, rules, number](db::Dataset& s) { lineAfterInsert(*p, *k, rules, *number, s); };
    // A budget check holds its budget line until the line is committed; a
    // refused, failed or cancelled post gives it back at once, so another
    // workstation never waits on a line that is still being typed.
    line.beforePost = [p, k, rules, number](db::Dataset& s) {
        try {
            lineBeforePost(*p, *k, rules, *number, s);
        } catch (...) {
            ReleaseBudgetLines(*p);
            throw;
        }
    };
    line.afterPost = [p, k, number](db::Dataset& s) {
        try {
            lineAfterPost(*p, *k, *number, s);
        } catch (...) {
            ReleaseBudgetLines(*p);
            throw;
        }
        ReleaseBudgetLines(*p);
    };
    line.postError = [p, number](db::Dataset&) {
        number->release();
        ReleaseBudgetLines(*p);
    };
    line.afterCancel = [p, number](db::Dataset& s) {
        p->ConventionAfterCancel(s);
        number->finish();
        ReleaseBudgetLines(*p);
    };
    line.beforeDelete = [p, k, deletedFrom](db::Dataset& s) {
        lineBeforeDelete(*p, *k, s);
        *deletedFrom = s.field(u"RecFin"_s).asInteger();
    };
    line.afterDelete = [p, k, deletedFrom](db::Dataset& s) { lineAfterDelete(*p, *k, *deletedFrom, s); };

    if (rules.clearDependentCodes && (kind.number == 2 || kind.number == 5))
        line.afterOpen = [](db::Dataset& s) {
            // Program > functional classification > project / activity.
            const auto clear = [&s](std::initializer_list<QString> names) {
                for (const QString& n : names)
                    if (db::Field* f = s.findField(n)) {
                        const auto handler = std::move(f->onChange);
                        f->onChange = nullptr;
                        f->setValue(kEmpty);
                        f->onChange = handler;
                    }
            };
            if (db::Field* f = s.findField(u"strProgram_Sifra"_s))
                f->onChange = [clear](db::Field&) { clear({u"FK"_s, u"PASifra"_s, u"SP"_s}); };
            if (db::Field* f = s.findField(u"FK"_s))
                f->onChange = [clear](db::Field&) { clear({u"PASifra"_s, u"SP"_s}); };
            if (db::Field* f = s.findField(u"SP"_s))
                f->onChange = [clear](db::Field&) { clear({u"PASifra"_s}); };
            if (db::Field* f = s.findField(u"PASifra"_s))
                f->onChange = [clear](db::Field&) { clear({u"SP"_s}); };
        };
}

} // namespace requests::detail
