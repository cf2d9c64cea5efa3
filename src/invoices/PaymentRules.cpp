#include "invoices/InvoiceRules.h"

#include "invoices/AdvanceCarryOver.h"
#include "invoices/FaktDM.h"
#include "requests/data/RevenueProposal.h"
#include "invoices/InvoiceFlags.h"
#include "invoices/InvoiceUnit.h"
#include "invoices/VatRules.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "requests/data/RequestDatasets.h"
#include "shell/DefF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDate>

#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace invoices::detail {

namespace {

const QString kHasRequests
    = u"Na osnovu ovog placanja su generisani zahtevi, prvo obrisite zahteve.\r\noperacija otkazana."_s;

/// The unit of a payment being saved or deleted: begun when its checks have
/// passed, it holds the payment's statement and its document's balances,
/// under the lock of the document's payments.
struct PaymentWork {
    PaymentLocks locks;
    std::unique_ptr<InvoiceUnit> unit;

    void reset()
    {
        unit.reset();
        locks = {};
    }
};

qint64 integerOf(const db::Dataset& d, const QString& name)
{
    const db::Field* f = d.findField(name);
    return f && !f->isNull() ? f->asInteger() : 0;
}

void setDefaults(shell::TPodaciF& podaci, db::Dataset& d, DocumentKind kind)
{
    d.field(u"vrsta"_s).setValue(PaymentKind(kind));
    const std::optional<QStringList> values
        = shell::ReadDefaultValues(podaci, kind == DocumentKind::Invoice ? u"Zahtevi UR"_s : u"Zahtevi UA"_s);
    const auto value = [&values](int n) { return values ? values->value(n - 1) : QString(); };
    const std::pair<const char16_t*, int> classification[] = {
        {u"IK", 1}, {u"FK", 2}, {u"EK", 3}, {u"PEK", 4}, {u"IzF", 5}, {u"PIF", 6}, {u"Overava", 8}, {u"Odobrava", 9}};
    for (const auto& [field, n] : classification)
        d.field(QString::fromUtf16(field)).setValue(value(n));
    // The standard edition's payments take the project too; the
    // program-budget edition's come with the program classification.
    if (requests::RequestEditionOf(podaci) == core::Edition::Standard)
        d.field(u"SP"_s).setValue(value(7));
    const shell::Session& session = podaci.session();
    d.field(u"Priprema"_s).setValue(session.UserFullName);
    d.field(u"SifraPriprema"_s).setValue(QString::number(session.UserId));
    const QDate today = QDate::currentDate();
    for (const QString& date : {u"overavaDatum"_s, u"odobravaDatum"_s, u"pripremaDatum"_s})
        d.field(date).setAsDate(today);
    for (const QString& zero : {u"finBroj"_s, u"forsOb"_s, u"forsBezOb"_s, u"Rucno"_s})
        d.field(zero).setValue(0);
}

/// The stored request link of a payment: whether it has a request number
/// and whether the link was made by hand.
struct RequestLink {
    bool number = false;
    bool byHand = false;
};

/// The link as stored; `forUpdate` reads it under the payment's row lock,
/// which a request's generation holds from its read of the payment to its
/// commit.
RequestLink storedLink(db::Connection& c, qint64 payment, bool forUpdate = false)
{
    const db::ResultSet rs = c.query(u"select ifnull(ZahtevBroj,''), ifnull(Rucno,0) from ulplacanja where Record="_s
                                     + db::sql::integer(payment) + (forUpdate ? u" for update"_s : QString()));
    if (rs.empty())
        return {};
    return {!rs.rows.front()[0].toString().trimmed().isEmpty(), rs.rows.front()[1].toInt() == 1};
}

/// The refusal of a change of a payment whose request was generated from
/// it (it is not changed until the request is deleted, both kinds of
/// payment), or of its deletion (`deleting`) once it has a request at all;
/// empty when it may.
QString requestedRefusal(const RequestLink& link, bool deleting)
{
    const bool requested = deleting ? link.number || link.byHand : link.number && !link.byHand;
    return requested ? kHasRequests : QString();
}

/// Refused at once when the edit begins; answers whether the edit goes past
/// the check (code that changes the request itself).
bool checkEdit(shell::TPodaciF& podaci, db::Dataset& d)
{
    if (InvoiceFlags::of(podaci).takeBypass())
        return true;
    if (const QString refusal = requestedRefusal(storedLink(d.connection(), integerOf(d, u"Record"_s)), false);
        !refusal.isEmpty())
        refuse(refusal);
    return false;
}

/// Under the lock of the document's payments: the refusal of an amount that
/// does not fit what is left to pay on the stored document, without the
/// payment's own stored amount, or of a payment of a document deleted
/// meanwhile; empty when it fits.
QString availableRefusal(db::Dataset& d, DocumentKind kind)
{
    const core::Money amount = d.field(u"IznosSaPDV"_s).asMoney();
    const std::optional<core::Money> left
        = AvailableFor(d.connection(), kind, integerOf(d, u"RecGla"_s), integerOf(d, u"Record"_s));
    if (!left)
        return kDocumentGone;
    const core::Money available = *left;
    if (amount > available)
        return u"Iznos je veci od dozvoljenog ["_s + RefusalAmountText(amount) + u" > "_s
            + RefusalAmountText(available) + u" ]"_s;
    return {};
}

/// Under the lock of the document's payments: the refusal of a payment of
/// an advance invoice carried into the next year, which takes its payments
/// there; empty otherwise.
QString carriedRefusal(shell::TPodaciF& podaci, db::Dataset& d, DocumentKind kind)
{
    return kind == DocumentKind::Advance ? CarriedAdvanceRefusal(podaci, integerOf(d, u"RecGla"_s)) : QString();
}

/// Shows `refusal` (when there is one) once the unit is rolled back and the
/// locks are released, and aborts.
void refuseUnlocked(const QString& refusal, PaymentLocks& locks, std::unique_ptr<InvoiceUnit>& unit)
{
    if (refusal.isEmpty())
        return;
    unit.reset();
    locks = {};
    refuse(refusal);
}

void recompute(shell::TPodaciF& podaci, DocumentKind kind)
{
    if (kind == DocumentKind::Invoice)
        RecomputeInvoiceBalance(podaci);
    else
        RecomputeAdvanceBalance(podaci);
}

/// A payment carries either a program activity or a project under its
/// program and functional classification, never both.
void installProgramClassification(db::Dataset& d)
{
    const auto clear = [](db::Dataset& ds, const QStringList& fields) {
        for (const QString& f : fields)
            if (db::Field* field = ds.findField(f))
                field->setValue(QString());
    };
    const auto detached = [clear](db::Dataset& ds, const QString& field) {
        db::Field* f = ds.findField(field);
        if (!f)
            return;
        auto rule = std::move(f->onChange);
        f->onChange = nullptr;
        clear(ds, {field});
        f->onChange = std::move(rule);
    };
    if (db::Field* f = d.findField(u"strProgram_Sifra"_s))
        f->onChange = [clear](db::Field& x) { clear(x.dataset(), {u"FK"_s, u"strPASifra"_s, u"SP"_s}); };
    if (db::Field* f = d.findField(u"FK"_s))
        f->onChange = [clear](db::Field& x) { clear(x.dataset(), {u"strPASifra"_s, u"SP"_s}); };
    if (db::Field* f = d.findField(u"SP"_s))
        f->onChange = [detached](db::Field& x) { detached(x.dataset(), u"strPASifra"_s); };
    if (db::Field* f = d.findField(u"strPASifra"_s))
        f->onChange = [detached](db::Field& x) { detached(x.dataset(), u"SP"_s); };
}

} // namespace

void InstallPaymentRules(shell::TPodaciF& podaci, db::Dataset& payments, db::Dataset& document, DocumentKind kind)
{
    shell::TPodaciF* p = &podaci;
    db::Dataset* doc = &document;
    auto work = std::make_shared<PaymentWork>();
    // Whether the payment's edit went past the request check.
    auto bypassed = std::make_shared<bool>(false);
    payments.afterOpen = [](db::Dataset& d) {
        installProgramClassification(d);
        // The closing account is proposed with the payment's source.
        requests::ProposeRevenueAccountFromSource(d, u"IzF"_s, u"KontoZatv"_s);
    };
    payments.afterInsert = [p, kind](db::Dataset& d) { setDefaults(*p, d, kind); };
    payments.beforeEdit = [p, bypassed](db::Dataset& d) { *bypassed = checkEdit(*p, d); };
    payments.beforePost = [p, doc, kind, work, bypassed](db::Dataset& d) {
        work->reset();
        // From here the payment and its document's balances are one unit;
        // the payments of one document are checked and written one at a time.
        PaymentLocks locks = LockPayments(d.connection(), kind, integerOf(d, u"RecGla"_s));
        auto unit = std::make_unique<InvoiceUnit>(*p);
        // A request generated on another workstation while the payment was
        // being changed here was written from what the payment held: the
        // change waits for that generation's commit and is refused.
        if (d.state() == db::Dataset::State::Edit && !std::exchange(*bypassed, false))
            refuseUnlocked(requestedRefusal(storedLink(d.connection(), integerOf(d, u"Record"_s), true), false), locks,
                           unit);
        refuseUnlocked(carriedRefusal(*p, d, kind), locks, unit);
        refuseUnlocked(availableRefusal(d, kind), locks, unit);
        SplitPaymentVat(d, *doc);
        p->ConventionBeforePost(d);
        work->locks = std::move(locks);
        work->unit = std::move(unit);
    };
    payments.postError = [work](db::Dataset&) { work->reset(); };
    payments.afterPost = [p, kind, work](db::Dataset& d) {
        PaymentWork done = std::move(*work);
        if (!done.unit) {
            p->ConventionAfterPost(d);
            return;
        }
        recompute(*p, kind);
        done.unit->commit();
    };
    payments.afterCancel = [p, work](db::Dataset& d) {
        work->reset();
        p->ConventionAfterCancel(d);
    };
    payments.beforeDelete = [p, kind, work](db::Dataset& d) {
        work->reset();
        const bool bypass = InvoiceFlags::of(*p).takeBypass();
        const qint64 payment = integerOf(d, u"Record"_s);
        if (!bypass)
            if (const QString refusal = requestedRefusal(storedLink(d.connection(), payment), true); !refusal.isEmpty())
                refuse(refusal);
        PaymentLocks locks = LockPayments(d.connection(), kind, integerOf(d, u"RecGla"_s));
        auto unit = std::make_unique<InvoiceUnit>(*p);
        // Asked again under the payment's row lock: a request generated
        // meanwhile keeps its payment.
        if (!bypass)
            refuseUnlocked(requestedRefusal(storedLink(d.connection(), payment, true), true), locks, unit);
        refuseUnlocked(carriedRefusal(*p, d, kind), locks, unit);
        work->locks = std::move(locks);
        work->unit = std::move(unit);
    };
    payments.afterDelete = [p, kind, work](db::Dataset& d) {
        PaymentWork done = std::move(*work);
        if (done.unit) {
            recompute(*p, kind);
            done.unit->commit();
        } else {
            d.connection().commit();
        }
        p->WriteRefreshNote(d, shell::ChangeNote, u"delete"_s, QString(), 0);
    };
}

} // namespace invoices::detail
