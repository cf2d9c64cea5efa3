#include "invoices/InvoiceRules.h"

#include "invoices/InvoiceFlags.h"
#include "invoices/InvoiceUnit.h"
#include "invoices/VatRules.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "shell/DefF.h"
#include "shell/Numbering.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDate>

#include <memory>

using namespace Qt::StringLiterals;

namespace invoices::detail {

namespace {

const QString kHasPayments = u"Prvo morate da izbrisete placanja vezana za ovaj dokument."_s + kCancelled;
const QString kHasAdvance
    = u"Za ovaj racun je vezan racun za date avanse, prvo morate njega da izbrisete."_s + kCancelled;
const QString kInvoicePosted = u"Na osnovu ovog racuna napravljen je nalog za knjizenje."_s + kCancelled;
const QString kAdvanceClosed = u"Izabrani racun za date avanse je vezan za racun"_s + kCancelled;
const QString kAdvancePosted
    = u"Na osnovu ovog racuna za date avanse napravljen je nalog za knjizenje."_s + kCancelled;
const QString kAdvanceConsumed
    = u"Ovaj racun za avanse je usao u konacni racun, tako da je nedozvoljeno brisanje."_s + kCancelled;

const QString kAdvanceKind = u"Racuni za date avanse"_s;

/// Every amount of a document that starts at 0.
const QStringList& amountColumns(DocumentKind kind)
{
    static const QStringList common = {
        u"IznosSaPDV"_s,      u"IznosBezPDV"_s,     u"IznosPDV"_s,        u"zaokr"_s,           u"Osnovica1"_s,
        u"Osnovica2"_s,       u"Osnovica3"_s,       u"Osnovica4"_s,       u"odb1"_s,            u"odb2"_s,
        u"odb3"_s,            u"odb4"_s,            u"bezOdb1"_s,         u"BezOdb2"_s,         u"BezOdb3"_s,
        u"BezOdb4"_s,         u"OsnovicaOdb1"_s,    u"OsnovicaOdb2"_s,    u"OsnovicaOdb4"_s,    u"OsnovicaBezOdb1"_s,
        u"OsnovicaBezOdb2"_s, u"OsnovicaBezOdb4"_s, u"PlacOst2"_s,        u"placenoOstatak"_s};
    static const QStringList invoice = [] {
        QStringList l = common;
        l << u"AvansneUplate"_s << u"AvUpl2"_s;
        for (const QString& x : {u"odb1"_s, u"odb2"_s, u"odb3"_s, u"odb4"_s, u"BezOdb1"_s, u"BezOdb2"_s,
                                 u"BezOdb3"_s, u"BezOdb4"_s, u"Osnovica1"_s, u"Osnovica2"_s, u"Osnovica3"_s,
                                 u"Osnovica4"_s, u"IznosSaPDV"_s, u"IznosBezPDV"_s, u"IznosPDV"_s, u"zaokr"_s,
                                 u"OsnovicaBezOdb1"_s, u"OsnovicaBezOdb2"_s, u"OsnovicaBezOdb4"_s,
                                 u"OsnovicaOdb1"_s, u"OsnovicaOdb2"_s, u"OsnovicaOdb4"_s})
            l << u"Razlika"_s + x;
        return l;
    }();
    return kind == DocumentKind::Invoice ? invoice : common;
}

QString numberingWhere(DocumentKind kind)
{
    // The year's own advance invoices are numbered from 1: those carried
    // over from the previous year have negative numbers and do not count.
    return kind == DocumentKind::Invoice
        ? QString()
        : u"where (Vrsta="_s + db::sql::text(kAdvanceKind) + u") and (BrojRacuna>0)"_s;
}

QString firmValue(shell::TPodaciF& podaci, const QString& field)
{
    db::Dataset* firm = podaci.MyAktFirma;
    if (!firm || !firm->active() || firm->isEmpty())
        return {};
    const db::Field* f = firm->findField(field);
    return f ? f->asString() : QString();
}

/// A column of the supplier `code` in the partner list.
QVariant partnerValue(db::Connection& budzet, const QString& code, const QString& column)
{
    return budzet.scalar(u"select "_s + db::sql::identifier(column)
                         + u" from zaposleni where Status='komitent' and Sifra="_s + db::sql::text(code) + u" limit 1"_s);
}

qint64 recordOf(const db::Dataset& d)
{
    const db::Field& f = d.field(u"Record"_s);
    return f.isNull() ? 0 : f.asInteger();
}

bool exists(db::Connection& budzet, const QString& sql)
{
    return !budzet.query(sql + u" limit 1"_s).empty();
}

QString brojDok(qint64 number, int year)
{
    return QString::number(number) + u'/' + QString::number(year);
}

void setDefaults(shell::TPodaciF& podaci, db::Dataset& d, DocumentKind kind)
{
    const std::optional<QStringList> values
        = shell::ReadDefaultValues(podaci, kind == DocumentKind::Invoice ? u"Racuni UR"_s : u"Racuni UA"_s);
    const auto value = [&values](int n) { return values ? values->value(n - 1) : QString(); };
    d.field(u"VrstaUlPr"_s).setValue(value(1));
    d.field(u"Namena"_s).setValue(value(2));
    d.field(u"SifraPartnera"_s).setValue(value(3));
    if (shell::IsInteger(value(4)))
        d.field(u"Modul"_s).setValue(value(4).toInt());
    else
        d.field(u"Modul"_s).clear();
    d.field(u"Poziv"_s).setValue(value(5));
    const QDate today = QDate::currentDate();
    for (const QString& date : {u"DatumKnj"_s, u"DatumPrijema"_s, u"DatumIzdavanja"_s, u"DatumDPO"_s, u"DatumPDV"_s})
        d.field(date).setAsDate(today);
    for (const QString& amount : amountColumns(kind))
        d.field(amount).setValue(0.0);
    const qint64 number = shell::NextNumber(d, u"BrojRacuna"_s, numberingWhere(kind));
    d.field(u"BrojRacuna"_s).setValue(number);
    d.field(u"BrojPromene"_s).setValue(number);
    d.field(u"RacunDob"_s).setValue(partnerValue(d.connection(), value(3), u"ZiroRacun"_s).toString());
    d.field(u"Rac"_s).setValue(firmValue(podaci, u"ZiroRacun"_s));
    d.field(u"NacinPlacanja"_s).setValue(u"u celosti"_s);
    d.field(u"FinBroj"_s).setValue(0);
    d.field(u"BrojDok"_s).setValue(brojDok(number, podaci.session().ActiveYear));
    if (kind == DocumentKind::Advance) {
        d.field(u"zaklj"_s).setValue(0);
        d.field(u"vrsta"_s).setValue(kAdvanceKind);
        d.field(u"RecGla"_s).setValue(0);
    }
}

/// A new row's number was taken by another workstation meanwhile and the
/// row got the next one: the sequence number and the document number follow.
void followRenumbering(shell::TPodaciF& podaci, db::Dataset& d, qint64 before)
{
    const qint64 after = d.field(u"BrojRacuna"_s).asInteger();
    if (after == before)
        return;
    if (d.field(u"BrojPromene"_s).asInteger() == before)
        d.field(u"BrojPromene"_s).setValue(after);
    const int year = podaci.session().ActiveYear;
    if (d.field(u"BrojDok"_s).asString() == brojDok(before, year))
        d.field(u"BrojDok"_s).setValue(brojDok(after, year));
}

void setRemaindersOfNewRow(db::Dataset& d, DocumentKind kind)
{
    const core::Money total = d.field(u"IznosSaPDV"_s).asMoney();
    if (kind == DocumentKind::Invoice) {
        d.field(u"PlacenoOstatak"_s).setAsMoney(total - d.field(u"AvansneUplate"_s).asMoney());
        d.field(u"PlacOst2"_s).setAsMoney(total - d.field(u"AvUpl2"_s).asMoney());
    } else {
        d.field(u"placenoOstatak"_s).setAsMoney(total);
        d.field(u"PlacOst2"_s).setAsMoney(total);
    }
}

/// VAT applies to the document when the institution and the supplier are VAT payers.
void setVatFlag(shell::TPodaciF& podaci, db::Dataset& d)
{
    int flag = 0;
    if (firmValue(podaci, u"PDV"_s).toInt() == 1)
        flag = partnerValue(d.connection(), d.field(u"SifraPartnera"_s).asString(), u"Sindikat"_s).toInt();
    d.field(u"PDV"_s).setValue(flag);
}

QString paymentsOf(DocumentKind kind, qint64 record)
{
    return u"select Record from ulplacanja where RecGla="_s + db::sql::integer(record) + u" and vrsta="_s
        + db::sql::text(PaymentKind(kind));
}

/// An invoice is neither changed nor deleted while it has payments or a
/// linked advance invoice, or once it is posted (a posted document keeps
/// its posting order: it is unposted first): the refusal, empty when none.
QString protectedInvoiceRefusal(db::Connection& c, qint64 record)
{
    const QString key = db::sql::integer(record);
    if (exists(c, paymentsOf(DocumentKind::Invoice, record)))
        return kHasPayments;
    if (exists(c, u"select Record from ulavansi where RecGla="_s + key))
        return kHasAdvance;
    if (c.scalar(u"select ifnull(FinBroj,0) from ulracuni where Record="_s + key).toLongLong() != 0)
        return kInvoicePosted;
    return {};
}

/// An advance invoice is not deleted once it is closed into a final
/// invoice, while it has payments, or once it is posted: the refusal,
/// empty when none.
QString protectedAdvanceRefusal(db::Connection& c, qint64 record)
{
    const QString key = db::sql::integer(record);
    if (c.scalar(u"select ifnull(zaklj,0) from ulavansi where Record="_s + key).toInt() == 1)
        return kAdvanceConsumed;
    if (exists(c, paymentsOf(DocumentKind::Advance, record)))
        return kHasPayments;
    if (c.scalar(u"select ifnull(FinBroj,0) from ulavansi where Record="_s + key).toLongLong() != 0)
        return kAdvancePosted;
    return {};
}

void checkEdit(shell::TPodaciF& podaci, db::Dataset& d, DocumentKind kind)
{
    if (InvoiceFlags::of(podaci).takeBypass())
        return;
    db::Connection& c = d.connection();
    const qint64 record = recordOf(d);
    const QString key = db::sql::integer(record);
    if (kind == DocumentKind::Invoice) {
        if (const QString refusal = protectedInvoiceRefusal(c, record); !refusal.isEmpty())
            refuse(refusal);
        return;
    }
    const db::ResultSet rs = c.query(u"select ifnull(zaklj,0), ifnull(FinBroj,0) from ulavansi where Record="_s + key);
    if (rs.empty())
        return;
    if (rs.rows.front()[0].toInt() == 1)
        refuse(kAdvanceClosed);
    if (rs.rows.front()[1].toLongLong() != 0)
        refuse(kAdvancePosted);
}

/// Checks and deletes the stored row in one unit, under the lock of its
/// payments, so that no payment is written for it meanwhile; the dataset's
/// own delete then finds the row gone. A refusal waits for the user once
/// the unit is rolled back and the lock released.
void deleteChecked(shell::TPodaciF& podaci, db::Dataset& d, DocumentKind kind)
{
    const bool bypass = InvoiceFlags::of(podaci).takeBypass();
    db::Connection& c = d.connection();
    const qint64 record = recordOf(d);
    QString refusal;
    {
        db::NamedLock lock(c, PaymentLockName(kind, record));
        InvoiceUnit unit(podaci);
        if (!bypass)
            refusal = kind == DocumentKind::Invoice ? protectedInvoiceRefusal(c, record)
                                                    : protectedAdvanceRefusal(c, record);
        if (refusal.isEmpty()) {
            c.exec(u"delete from "_s + DocumentTable(kind) + u" where Record="_s + db::sql::integer(record));
            unit.commit();
        }
    }
    if (!refusal.isEmpty())
        refuse(refusal);
}

} // namespace

void refuse(const QString& message)
{
    ui::prompter().setBusyCursor(false);
    // Said once the refused step has given back what it held.
    ui::showAfterUnit(message);
    throw db::Abort();
}

void InstallDocumentRules(shell::TPodaciF& podaci, db::Dataset& document, DocumentKind kind)
{
    shell::TPodaciF* p = &podaci;
    auto number = std::make_shared<shell::SeriesNumber>(u"BrojRacuna"_s);
    // Whatever the handlers do, the series' lock goes with the end of the row's post.
    struct Finish {
        shell::SeriesNumber& number;
        ~Finish() { number.finish(); }
    };
    document.afterInsert = [p, kind, number](db::Dataset& d) {
        setDefaults(*p, d, kind);
        number->given(d);
    };
    document.beforeEdit = [p, kind](db::Dataset& d) { checkEdit(*p, d, kind); };
    document.beforePost = [p, kind, number](db::Dataset& d) {
        if (d.state() == db::Dataset::State::Insert) {
            const qint64 before = d.field(u"BrojRacuna"_s).asInteger();
            number->claim(d, numberingWhere(kind));
            followRenumbering(*p, d, before);
            setRemaindersOfNewRow(d, kind);
        }
        setVatFlag(*p, d);
        p->ConventionBeforePost(d);
    };
    document.postError = [number](db::Dataset&) { number->release(); };
    document.afterPost = [p, number](db::Dataset& d) {
        Finish finish{*number};
        // Inside a unit the unit commits (a payment's balances, an advance closed with its totals).
        if (!InvoiceUnit::isOpen(*p))
            p->ConventionAfterPost(d);
    };
    document.afterCancel = [p, number](db::Dataset& d) {
        Finish finish{*number};
        if (!InvoiceUnit::isOpen(*p))
            p->ConventionAfterCancel(d);
    };
    document.beforeDelete = [p, kind](db::Dataset& d) { deleteChecked(*p, d, kind); };
    document.afterDelete = [p](db::Dataset& d) { p->ConventionAfterDelete(d); };
    // A supplier typed by its code brings its account ("Racun 1" of its
    // card), as one picked from the register does.
    document.afterOpen = [inner = document.afterOpen](db::Dataset& d) {
        if (inner)
            inner(d);
        if (db::Field* supplier = d.findField(u"SifraPartnera"_s))
            supplier->onChange = [](db::Field& code) {
                db::Dataset& doc = code.dataset();
                if (doc.state() == db::Dataset::State::Browse)
                    return;
                doc.field(u"RacunDob"_s)
                    .setValue(partnerValue(doc.connection(), code.asString().trimmed(), u"ZiroRacun"_s).toString());
            };
    };
}

} // namespace invoices::detail
