// The request headers of kinds 1 to 6: defaults and number of a new
// request, the direct user on every post, the commit of each post, and the
// deletion of a request with its lines and split rows.

#include "requests/data/RequestRecords.h"
#include "requests/data/DraftSession.h"

#include "codelists/CodeListsInternal.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "requests/data/RequestNumbers.h"
#include "schema/KeptRowsFirst.h"
#include "shell/DefF.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDateTime>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace requests::detail {

namespace {

/// Which defaults slot fills which header column, by kind (`f1` is slot 0).
struct Slot {
    int index;
    const char16_t* field;
};

std::vector<Slot> headerSlots(int kind)
{
    switch (kind) {
    case 1:
    case 2:
        return {{0, u"SifraKomitenta"}, {1, u"BrojDok"}, {4, u"GenBroj"}, {5, u"Overava"}, {6, u"Odobrava"}};
    case 3:
    case 4:
        return {{0, u"Overava"}, {1, u"Odobrava"}};
    default:
        return {{0, u"SifraKomitenta"}, {1, u"Overava"}, {2, u"Odobrava"}};
    }
}

/// The stored display form of the number, where the table keeps one.
void storeNumberDisplay(db::Dataset& h)
{
    if (db::Field* f = h.findField(u"strBrojZahtevaDispl"_s); f && f->kind() == db::FieldKind::Data)
        f->setValue(RequestNumberDisplay(fieldText(h, u"BrojZahteva"_s), fieldText(h, u"strBrojZahtevaSuf"_s)));
}

/// Commitments and their changes are entered without a due date box, yet
/// the header needs one: the day they are entered.
void fillHiddenDueDate(int kind, db::Dataset& h, const QDate& day)
{
    if (kind != 5 && kind != 6)
        return;
    db::Field* due = h.findField(u"DatumIsplate"_s);
    if (due && due->isNull())
        due->setAsDate(day);
}

void headerAfterInsert(shell::TPodaciF& podaci, const RequestKind& kind, RequestNumber& number, db::Dataset& h)
{
    const shell::Session& session = podaci.session();
    const int k = kind.number;
    h.field(u"strBrojZahtevaSuf"_s).setValue(RequestNumberSuffix(session.ActiveYear));
    if (k == 1 || k == 2)
        h.field(u"Modul"_s).clear();

    const QStringList values = shell::ReadDefaultValues(podaci, kind.headerDefaults()).value_or(QStringList());
    const auto slot = [&](int i) { return i < values.size() && !values[i].isNull() ? values[i] : QStringLiteral(""); };
    for (const Slot& s : headerSlots(k))
        h.field(QString::fromUtf16(s.field)).setValue(slot(s.index));
    if ((k == 1 || k == 2) && shell::IsInteger(slot(3)))
        h.field(u"Modul"_s).setValue(slot(3).trimmed().toInt());

    if (k <= 3)
        h.field(u"PratecaDokumentacija"_s).setValue(u"Racun"_s);
    h.field(u"Iznos"_s).setValue(0);
    h.field(u"Validate"_s).setValue(1);
    for (const QString& flag : {u"Zaklj"_s, u"Sravnjen"_s, u"Placen"_s})
        h.field(flag).setValue(0);

    const qint64 next = RequestNumber::next(h, session.RequestPrefix);
    if (!InRequestSeries(next, session.RequestPrefix)) {
        h.cancel();
        codelists::detail::refuse(RequestSeriesFull(session.RequestPrefix));
    }
    RequestNumber::set(h, next);
    number.given(h);
    storeNumberDisplay(h);

    h.field(u"SifraPriprema"_s).setValue(session.UserId);
    h.field(u"Priprema"_s).setValue(session.UserFullName);
    const QDate now = today(podaci);
    for (const QString& f : {u"pripremaDatum"_s, u"odobravaDatum"_s, u"overavaDatum"_s})
        h.field(f).setAsDate(now);
    h.field(u"blnKonDok"_s).setValue(1);
    if (k == 1 || k == 2 || k == 5)
        h.field(u"blnTrezor"_s).setValue(0);
    if (k == 2 || k == 5)
        for (const QString& f : {u"dattimCreated"_s, u"dattimDokument"_s})
            h.field(f).setAsDateTime(QDateTime(now, QTime(0, 0)));
    fillHiddenDueDate(k, h, now);

    if (db::Dataset* lines = podaci.dataset(kind.lineDataset))
        podaci.RefreshIfChanged(*lines);
}

void headerBeforePost(shell::TPodaciF& podaci, const RequestKind& kind, RequestNumber& number, db::Dataset& h)
{
    h.field(u"SifraKorisnika"_s).setValue(ActiveDirectUser(podaci));
    fillHiddenDueDate(kind.number, h, today(podaci));
    if (h.state() != db::Dataset::State::Insert)
        return;
    number.claim(h, podaci.session().RequestPrefix);
    storeNumberDisplay(h);
    podaci.ConventionBeforePost(h);
}

/// The request with its lines and split rows, whole or not at all. The
/// dataset's own delete that follows finds the header gone.
void deleteRequest(shell::TPodaciF& podaci, const RequestKind& kind, db::Dataset& h)
{
    const db::Field& key = h.field(u"Record"_s);
    if (key.isNull())
        return;
    podaci.budzet.transaction([&] {
        deleteRequestRows(podaci, kind, key.asInteger());
    });
}

} // namespace

void deleteRequestRows(shell::TPodaciF& podaci, const RequestKind& kind, qint64 record)
{
    const QString rec = db::sql::integer(record);
    db::Connection& c = podaci.budzet;
    // The header first: a workstation writing a line that refers to this
    // request (a payment drawing on a commitment) reads the header first
    // too, and waits here instead of holding it while this one waits for
    // its line.
    holdRequest(podaci, kind, record);
    // Then its lines' gates and balance rows, before anything is written:
    // a command writing a request takes them before its lines and split
    // rows, and a deletion that locked split rows first met it there.
    schema::TakeKeptRowsOfStored(c, kind.lineTable, u"s.RecFin="_s + rec);
    // A payment request made from a commitment ("Kreiraj zahtev za placanje
    // sa preuzetom obavezom") frees the commitment whose mark names it, by
    // what it draws on: wherever it is deleted, the commitment takes a new
    // one, and no mark names a number the series hands out again.
    if (kind.number == 2)
        c.exec(u"update priloggla5 c join "_s + kind.headerTable
               + u" p on p.Record="_s + rec
               + u" set c.blnPlacanje=0, c.strZahtevZaPlacanje='' where c.blnPlacanje=1 and "
                 "c.strZahtevZaPlacanje=p.BrojZahteva and c.BrojZahteva<>'' and exists(select 1 from "_s
               + kind.lineTable + u" s where s.RecFin=p.Record and s.BrojZahteva=c.BrojZahteva)"_s);
    // The split rows by their lines' index, not by reading every split row
    // of the year.
    if (!kind.splitTable.isEmpty())
        c.exec(u"delete v from "_s + kind.lineTable + u" s straight_join "_s + kind.splitTable
               + u" v on v.RecGla=s.Record where s.RecFin="_s + rec);
    c.exec(u"delete from "_s + kind.lineTable + u" where RecFin="_s + rec);
    c.exec(u"delete from "_s + kind.headerTable + u" where Record="_s + rec);
}

void installHeaderRules(shell::TPodaciF& podaci, const RequestKind& kind, db::Dataset& header)
{
    shell::TPodaciF* p = &podaci;
    const RequestKind* k = &kind;
    auto number = std::make_shared<RequestNumber>();
    // Payments with and without a commitment and commitments leave the
    // commit of an internal update to the post that follows it.
    const bool deferInternal = kind.number == 1 || kind.number == 2 || kind.number == 5;

    header.afterInsert = [p, k, number](db::Dataset& h) { headerAfterInsert(*p, *k, *number, h); };
    header.beforePost = [p, k, number](db::Dataset& h) { headerBeforePost(*p, *k, *number, h); };
    header.beforeEdit = [p](db::Dataset&) { p->InternalUpdate = false; };
    header.afterPost = [p, number, deferInternal](db::Dataset& h) {
        const bool deferred = p->InternalUpdate && deferInternal;
        p->InternalUpdate = false;
        if (!deferred)
            h.connection().commit();
        // The numbering lock is not kept for a commit left to a later post:
        // other workstations would wait for it until then.
        number->finish();
    };
    header.postError = [number](db::Dataset&) { number->release(); };
    header.afterCancel = [p, number](db::Dataset& h) {
        p->ConventionAfterCancel(h);
        number->finish();
    };
    header.beforeDelete = [p, k](db::Dataset& h) {
        if (k->number == 1)
            p->WriteRefreshNote(h, shell::ChangeNote, u"delete"_s, QString(), 0);
        deleteRequest(*p, *k, h);
    };
    header.afterDelete = [p](db::Dataset& h) { p->ConventionAfterDelete(h); };
}

} // namespace requests::detail
