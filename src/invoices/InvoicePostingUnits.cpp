/*
 * Posts invoice payments and invoices to the subsidiary ledger, takes those postings back, and
 * detaches a payment from its request. Each operation runs in one transaction: it locks the source
 * row, repeats the refusal checks that the matching refusal function offers without a lock, plans
 * or finds the ledger lines, takes the ledger locks, writes, and marks the source row. A refusal
 * inside the transaction is thrown as InvoicePostingRefused. A payment's rows may lie in another
 * year's database, chosen by the payment's `god`; documents are posted in the active year's own
 * database. Taking a posting back finds its lines by the source identity stored in them.
 */
#include "invoices/InvoicePostingUnits.h"

#include "invoices/InvoicePostingLines.h"
#include "invoices/PaymentRequestRefusal.h"
#include "invoices/Remainders.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/CurrentFieldText.h"
#include "platform/db/DatabaseExists.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "requests/posting/JournalSeries.h"
#include "requests/data/DocumentIdentity.h"
#include "requests/data/GeneratedPayees.h"
#include "requests/data/RequestDatasets.h"
#include "requests/data/RequestKinds.h"
#include "requests/posting/RequestPosting.h"
#include "schema/CodeForms.h"
#include "schema/RowRefusals.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

// Written to `VrstaKnjige` of the posted lines and compared with the order's when UnpostPayment
// looks up older rows by posting number, so both sides have to use the same value.
const QString kBook = u"Pomocna"_s;

// --- the texts of the refusals ---------------------------------------------

const QString kNotGenerated
    = u"Zahtev za placanje nije generisan. Prvo generisite zahtev za placanje.\r\nOperacija otkazana."_s;
const QString kPaymentPosted = u"Placanje je vec proknjizeno.\r\nOperacija otkazana."_s;
const QString kPaymentNotPosted = u"Placanje nije proknjizeno, tako da ne mozete obrisati nepostojeci nalog za "
                                  "knjizenje.\r\nOperacija otkazana."_s;
const QString kRequestOfPostedPayment = u"Na osnovu ovog Placanja je napravljen nalog za knjizenje.\r\nOperacija otkazana."_s;
const QString kNoRequestToRemove = u"Zahtev za placanje nije generisan, tako da ne mozete obrisati nepostojeci "
                                   "zahtev.\r\nOperacija otkazana."_s;
const QString kNoLinkedAdvance = u"Ovaj racun je [Konacni racun po racunu datih avansa], a za njega mora biti vezan "
                                 "neki racun za date avanse.\r\nOperacija otkazana."_s;
const QString kNoAssetAccount = u"Konto klase 0 nije unesen u okviru.\r\nOperacija otkazana."_s;
const QString kNoPaymentClassZero = u"Konto klase 0 u plaćanju nije popunjen.\r\nOperacija otkazana."_s;

// The edition decides more than the spelling of messages: it also decides which columns a posting
// writes and whether generatedFrom leaves out carried rows.
bool standard(shell::TPodaciF& podaci)
{
    return requests::RequestEditionOf(podaci) == core::Edition::Standard;
}

QString byHandText(shell::TPodaciF& podaci)
{
    return standard(podaci) ? u"Zahtev vezan za ovo placanje je ručno povezan.\r\nOperacija otkazana."_s
                            : u"Zahtev vezan za ovo placanje je rucno povezan.\r\nOperacija otkazana."_s;
}

QString closedAdvanceText(shell::TPodaciF& podaci)
{
    return standard(podaci) ? u"Avans je vezan za konačni račun po računu datih avansa.\r\nOperacija otkazana."_s
                            : u"Avans je vezan za konacni racun po racunu datih avansa.\r\nOperacija otkazana."_s;
}

QString documentPostedText(shell::TPodaciF& podaci, bool advance)
{
    const QString invoice = standard(podaci) ? u"Račun"_s : u"Racun"_s;
    return invoice + (advance ? u" za date avanse"_s : QString()) + u" je vec proknjižen.\r\nOperacija otkazana."_s;
}

QString advanceClassZeroText(shell::TPodaciF& podaci)
{
    return standard(podaci) ? u"Konto klase 0 u plaćanjima u vezanom avansu nije popunjen.\r\nOperacija otkazana."_s
                            : u"Konto klase 0 u placanjima u vezanom avansu nije popunjen.\r\nOperacija otkazana."_s;
}

QString pairMissingText(const QString& account)
{
    return u"Za konto klase 0 ["_s + account + u"] nije uparen konto klase 3.\r\nOperacija otkazana."_s;
}

QString orderMissingText(qint64 number)
{
    return u"Izabrani nalog za knjiženje broj ["_s + QString::number(number)
        + u"] više ne postoji.\r\nOperacija otkazana."_s;
}

// --- reading rows ------------------------------------------------------------

/// One row of a result, read by column name.
struct Row {
    // Only a reference is held, so the result set has to outlive the Row. Nothing checks that the
    // row `at` exists; callers test for an empty result before they build a Row.
    const db::ResultSet& rs;
    size_t at = 0;

    QVariant value(const QString& name) const
    {
        // A column that the query did not select reads as null, hence as an empty text, 0 or a
        // zero amount, and raises no error. A new column therefore has to be added to the select
        // as well as to the code that reads it.
        const int i = rs.columnIndex(name);
        return i < 0 ? QVariant() : rs.rows[at][static_cast<size_t>(i)];
    }
    QString text(const QString& name) const
    {
        const QVariant v = value(name);
        return v.isNull() ? QString() : v.toString();
    }
    // Null reads as 0, so a `finBroj` of NULL and one of 0 both mean that nothing is posted.
    qint64 integer(const QString& name) const { return value(name).toLongLong(); }
    core::Money money(const QString& name) const { return core::Money::fromAmount(value(name).toDouble()); }
};

/// A table as the statements name it: qualified with the target database
/// when that is another year's.
QString in(const QString& database, const QString& table)
{
    return database.isEmpty() ? table : db::sql::identifier(database) + u'.' + table;
}

// One list serves the checks, the posting and the removal of a payment, so each of them sees the
// same columns. A name dropped here would quietly read as blank in the ledger lines.
const QString kPaymentColumns
    = u"RecGla, vrsta, zahtevTabela, ZahtevBroj, ObavezaBroj, ObBrojStavka, god, IznosSaPDV, EK, IK, FK, PEK, IzF, "
      "PIF, SP, strProgram_Sifra, strPASifra, strEvidRacSifra, strStariProjekatSifra, strNepokr_Sifra, MestoTroska, "
      "KontoZatv, Konto0, finBroj, Rucno"_s;

// With `lock` the row stays locked until the transaction ends, so two users cannot both find the
// payment unposted. The refusal functions read without it, because they only answer a question
// before the work starts.
db::ResultSet readPayment(db::Connection& budzet, qint64 record, bool lock)
{
    return budzet.query(u"select "_s + kPaymentColumns + u" from ulplacanja where Record="_s + db::sql::integer(record)
                        + (lock ? u" for update"_s : QString()));
}

// Both document tables are read through the same column names, so callers need no branch after
// this point.
db::ResultSet readDocument(db::Connection& budzet, bool advance, qint64 record, bool lock)
{
    return budzet.query(u"select BrojRacuna, VezBroj, Namena, OS, vrsta, SifraPartnera, IznosSaPDV, FinBroj from "_s
                        + (advance ? u"ulavansi"_s : u"ulracuni"_s) + u" where Record="_s + db::sql::integer(record)
                        + (lock ? u" for update"_s : QString()));
}

bool isAdvancePayment(const Row& payment)
{
    return payment.text(u"vrsta"_s) == u"avans"_s;
}

/// The request tables of a payment: kind 1 (`priloggla1`) when its
/// `zahtevTabela` is "1", kind 2 (`priloggla`) otherwise.
const requests::RequestKind& requestKindOf(const Row& payment)
{
    return requests::Kind(payment.text(u"zahtevTabela"_s).trimmed() == u"1"_s ? 1 : 2);
}

/// `konto1` and `konto2` of a row of `zaposleni` of that status and code.
std::pair<QString, QString> listAccounts(db::Connection& budzet, const QString& database, const QString& status,
                                         const QString& code)
{
    // When a code occurs twice the row with the lowest `Record` wins, which keeps the choice
    // stable between postings. A code that is not found gives two empty accounts; LinesRefusal
    // then refuses the posting if one of them is used in a line.
    const db::ResultSet rs = budzet.query(u"select konto1, Konto2 from "_s + in(database, u"zaposleni"_s)
                                          + u" where Status="_s + db::sql::text(status) + u" and Sifra="_s
                                          + db::sql::text(code) + u" order by Record limit 1"_s);
    if (rs.empty())
        return {};
    const Row r{rs};
    return {r.text(u"konto1"_s), r.text(u"Konto2"_s)};
}

QString pairedClassThree(db::Connection& budzet, const QString& database, const QString& account)
{
    // `kontazatv` holds the accounts paired with a row of `konta`, joined by `recgla`. Of several
    // class-3 partners the one with the lowest `record` is taken. An empty result means no pair,
    // which callers turn into a refusal.
    const QVariant v = budzet.scalar(u"select z.konto from "_s + in(database, u"konta"_s) + u" k, "_s
                                     + in(database, u"kontazatv"_s)
                                     + u" z where k.record=z.recgla and k.konto="_s + db::sql::text(account)
                                     + u" and z.konto like '3%' order by z.record limit 1"_s);
    return v.isNull() ? QString() : v.toString();
}

/// The locks an order's writing holds and the numbers of its new orders.
struct OrderLocks {
    // Callers move these into a variable declared outside the transaction; left in this object,
    // they would be released when the transaction body ends, before the commit.
    std::vector<std::unique_ptr<db::NamedLock>> locks;
    std::vector<std::pair<qint64, qint64>> numbers; ///< `BrojKnjizenja` and `Broj` of each new order
};

/// Takes the locks an order's writing needs in `database` and refuses a
/// ledger closed for the year. `newOrders` new orders of `code`: the book's
/// and the code's series, and their numbers, read by the statement that
/// checks the ledger; lines into an existing order (none new): the book's.
OrderLocks lockForOrders(db::Connection& budzet, const QString& database, const QString& code, qsizetype newOrders)
{
    OrderLocks out;
    // Lines added to an existing order need no new number, but they change the book, so the book's
    // lock and the check for a closed ledger still apply. The lock comes first, so the answer is
    // read while it is held.
    if (newOrders == 0) {
        out.locks.push_back(requests::LockSubsidiaryBook(budzet, database));
        if (requests::SubsidiaryLedgerIsClosed(budzet, database))
            throw InvoicePostingRefused(requests::kLedgerClosedMessage);
        return out;
    }
    out.locks = requests::LockSubsidiarySeries(budzet, {code}, database);
    // One number pair is asked for per new order, in one call: three requests give a list of the
    // same code three times. No value at all means that the ledger is closed.
    std::optional<std::vector<std::pair<qint64, qint64>>> numbers
        = requests::NextSubsidiaryJournalNumbersUnlessClosed(budzet, QStringList(newOrders, code), database);
    if (!numbers)
        throw InvoicePostingRefused(requests::kLedgerClosedMessage);
    out.numbers = std::move(*numbers);
    return out;
}

/// The key and posting number of the order the lines go into: the chosen
/// existing order (locked), or a new one (`header` with its numbers and the
/// totals of the lines it is written with).
std::pair<qint64, qint64> orderFor(db::Connection& budzet, const QString& database, const OrderChoice& choice,
                                   const requests::NewJournal& header)
{
    // The caller has to hold the locks of lockForOrders here, since the header carries numbers
    // that were read under them.
    if (!choice.existing)
        return requests::InsertSubsidiaryJournal(budzet, header, database);
    // The user chose the order by its posting number, while lines refer to it by key. A key of 0
    // means that the order has gone since it was chosen; the posting is then refused and no other
    // order is made in its place.
    const qint64 key = requests::LockSubsidiaryJournal(budzet, *choice.existing, database);
    if (key == 0)
        throw InvoicePostingRefused(orderMissingText(*choice.existing));
    return {key, *choice.existing};
}

/// Deletes the headers of `orders` left without lines and brings the totals
/// of the others up to date.
void settleOrders(db::Connection& budzet, const QString& database, const std::set<qint64>& orders)
{
    // Runs after the lines are deleted. If an order held two lines of this payment and two of
    // another, it stays and its totals are computed again; if it held only this payment's lines,
    // its header goes too. An empty set does nothing.
    for (const qint64 key : orders) {
        const QString k = db::sql::integer(key);
        if (budzet.scalar(u"select Record from "_s + in(database, u"finstavke"_s) + u" where RecGla="_s + k
                          + u" limit 1"_s)
                .isNull())
            budzet.exec(u"delete from "_s + in(database, u"finglava"_s) + u" where Record="_s + k);
        else
            requests::UpdateJournalSums(budzet, key, database);
    }
}

QString targetOf(shell::TPodaciF& podaci, const Row& payment)
{
    // Checking that the database exists turns a missing business year into a readable refusal
    // before a statement names its tables. An empty name means the active year's own database and
    // needs no check.
    const QString database = PaymentTargetDatabase(podaci, payment.value(u"god"_s));
    if (!database.isEmpty() && !db::DatabaseExists(podaci.budzet, database))
        throw InvoicePostingRefused(u"Baza podataka poslovne godine ["_s + payment.text(u"god"_s)
                                    + u"] ne postoji.\r\nOperacija otkazana."_s);
    return database;
}

QString paymentRefusal(shell::TPodaciF& podaci, const db::ResultSet& rs, qint64 record)
{
    // The order of the checks decides which message the user sees. A request linked by hand comes
    // first, then a carried request, then a missing request, and last a payment that is already
    // posted.
    if (rs.empty())
        return kPaymentGone;
    const Row p{rs};
    if (p.integer(u"Rucno"_s) == 1)
        return byHandText(podaci);
    if (const QString carried = CarriedRequestRefusal(podaci, record); !carried.isEmpty())
        return carried;
    if (p.text(u"ZahtevBroj"_s).trimmed().isEmpty())
        return kNotGenerated;
    if (p.integer(u"finBroj"_s) != 0)
        return kPaymentPosted;
    return {};
}

QString unpostingRefusal(shell::TPodaciF& podaci, const db::ResultSet& rs, qint64 record)
{
    if (rs.empty())
        return kPaymentGone;
    const Row p{rs};
    // An advance payment's `RecGla` is the key of its advance invoice, and that invoice's own
    // `RecGla` is the key of the final invoice it is linked to. While such a link exists, the
    // advance's payments stay posted, because the final invoice's lines build on them. A null or
    // missing link reads as 0 and passes.
    if (isAdvancePayment(p)
        && podaci.budzet
                   .scalar(u"select RecGla from ulavansi where Record="_s + db::sql::integer(p.integer(u"RecGla"_s)))
                   .toLongLong()
            > 0)
        return closedAdvanceText(podaci);
    if (p.integer(u"Rucno"_s) == 1)
        return byHandText(podaci);
    if (const QString carried = CarriedRequestRefusal(podaci, record); !carried.isEmpty())
        return carried;
    if (p.integer(u"finBroj"_s) == 0)
        return kPaymentNotPosted;
    return {};
}

QString removalRefusal(shell::TPodaciF& podaci, const db::ResultSet& rs, qint64 record)
{
    if (rs.empty())
        return kPaymentGone;
    const Row p{rs};
    if (p.integer(u"Rucno"_s) == 1)
        return byHandText(podaci);
    if (const QString carried = CarriedRequestRefusal(podaci, record); !carried.isEmpty())
        return carried;
    // A posted payment has to be unposted before its request can be taken away, because the ledger
    // lines were made from that request. This is tested before the blank request number, so the
    // posting is what the user hears about.
    if (p.integer(u"finBroj"_s) != 0)
        return kRequestOfPostedPayment;
    if (p.text(u"ZahtevBroj"_s).trimmed().isEmpty())
        return kNoRequestToRemove;
    return {};
}

/// The business year of `target` (targetOf): the payment's `god`, or the
/// active year for its own database.
int targetYear(shell::TPodaciF& podaci, const Row& payment, const QString& target)
{
    // An empty target has to mean the active year here, even when the payment's `god` names
    // another year but the option for the next year is off.
    return target.isEmpty() ? podaci.session().ActiveYear : payment.integer(u"god"_s);
}

/// The condition that selects the requests or posting lines (no alias) that
/// payment `record` caused in the database `target` (targetOf): by the
/// payment's identity, its kind, key and year, so that a year's own payment
/// of the same key never takes the rows another year's payment wrote there,
/// nor the other way round. In another year's database a row written before
/// rows kept their document's year counts as the payment's when it also
/// matches `written` (the request or the order the payment names). The
/// program-budget edition leaves out rows carried from the previous year for
/// invoice payments (`proslagodina`).
QString generatedFrom(shell::TPodaciF& podaci, const Row& payment, qint64 record, const QString& target,
                      bool carriedApart, const QString& written = {})
{
    // The identity carries the active year, the year the payment itself belongs to, while
    // `holding` is the year of the database being searched. With 2024 active and a payment whose
    // rows lie in the 2025 database, the identity's year is 2024 and `holding` is 2025.
    const requests::DocumentIdentity identity{payment.text(u"vrsta"_s), record, podaci.session().ActiveYear};
    const int holding = targetYear(podaci, payment, target);
    QString where = identity.rowsIn(holding);
    // The looser match for older rows is added only in another year's database and only when the
    // caller passes `written`. It asks for `GodinaDod` to be null, so a row that does carry a year
    // is judged by the identity alone. The outer brackets keep the `or` from escaping the
    // conditions appended later.
    if (holding != identity.year && !written.isEmpty())
        where = u"(("_s + where + u") or (VrstaDod="_s + db::sql::text(identity.kind) + u" and RecFinDod="_s
            + db::sql::integer(record) + u" and GodinaDod is null and "_s + written + u"))"_s;
    // Appended after the bracketed part, so it limits both ways of matching.
    if (carriedApart && !standard(podaci))
        where += u" and proslagodina is null"_s;
    return where;
}

} // namespace

InvoicePostingOptions ReadInvoicePostingOptions(shell::TPodaciF& podaci)
{
    // The order of these names is the order of `values`, and the return statement fills the
    // options by position. A name inserted in the middle would shift the ones after it.
    const QStringList names{u"AvansiNovi"_s, u"UlRacNY"_s, u"knjObrSifre"_s, u"POJedinstven"_s};
    std::vector<int> values;
    db::Dataset* options = podaci.MyOpcije;
    // The open dataset is preferred, so the options in effect are those the program has loaded;
    // the table is read only when the dataset is missing, closed or empty. A null, an absent field
    // or an empty table counts as 0, which turns the option off.
    if (options && options->active() && !options->isEmpty()) {
        for (const QString& n : names) {
            const db::Field* f = options->findField(n);
            values.push_back(f && !f->isNull() ? static_cast<int>(f->asInteger()) : 0);
        }
    } else {
        podaci.konfig.ensureConnected();
        const db::ResultSet rs = podaci.konfig.query(u"select "_s + names.join(u", "_s) + u" from opcije limit 1"_s);
        for (int i = 0; i < names.size(); ++i)
            values.push_back(rs.empty() ? 0 : rs.rows[0][static_cast<size_t>(i)].toInt());
    }
    // The first three options are on at exactly 1, while the last is on at any value but 0.
    return {values[0] == 1, values[1] == 1, values[2] == 1, values[3] != 0};
}

QString PaymentTargetDatabase(shell::TPodaciF& podaci, const QVariant& god)
{
    const shell::Session& s = podaci.session();
    const int year = god.toInt();
    // A null or unreadable `god` becomes 0 and leaves the payment in the active year's database.
    // The options are read last, and only for a payment that names another year. With firm 3 and
    // year 2025 the result is "Kor3God2025".
    if (year == 0 || year == s.ActiveYear || !ReadInvoicePostingOptions(podaci).nextYear)
        return {};
    return u"Kor"_s + QString::number(s.ActiveFirmNumber) + u"God"_s + QString::number(year);
}

QString PaymentPostingRefusal(shell::TPodaciF& podaci, qint64 record)
{
    podaci.budzet.ensureConnected();
    // The answer can be out of date by the time the user confirms, so PostPayment asks the same
    // question again under the row lock.
    return paymentRefusal(podaci, readPayment(podaci.budzet, record, false), record);
}

// Reads and checks everything first, then writes one set of lines for each request of the payment,
// into the chosen order or into a new order per request, and last marks the requests and the
// payment as paid. A refusal thrown on the way undoes the whole transaction. Returns the posting
// number stored in the payment.
qint64 PostPayment(shell::TPodaciF& podaci, qint64 record, const OrderChoice& choice)
{
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    const InvoicePostingOptions options = ReadInvoicePostingOptions(podaci);
    const bool pb = !standard(podaci);
    std::vector<std::unique_ptr<db::NamedLock>> locks; // held until after the commit
    qint64 posted = 0;
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&] {
        // Should the body run a second time, locks from the first run are let go before new ones
        // are taken.
        locks.clear();
        const db::ResultSet rs = readPayment(budzet, record, true);
        if (const QString refusal = paymentRefusal(podaci, rs, record); !refusal.isEmpty())
            throw InvoicePostingRefused(refusal);
        const Row p{rs};
        const bool advance = isAdvancePayment(p);
        const QString target = targetOf(podaci, p);
        // The document is only read here and never changed, so it is not locked.
        const db::ResultSet doc = readDocument(budzet, advance, p.integer(u"RecGla"_s), false);
        if (doc.empty())
            throw InvoicePostingRefused(kDocumentGone);
        const Row d{doc};

        // Everything the lines need is read and checked before anything is written.
        PaymentScheme scheme;
        scheme.advance = advance;
        scheme.extended = options.extended;
        scheme.newInvoice = d.text(u"vrsta"_s) == kNewInvoiceKind;
        // The pair is switched off in just one case: the payment of a final invoice whose rows lie
        // in another year's database.
        scheme.classZeroPair = target.isEmpty() || advance || scheme.newInvoice;
        scheme.amount = p.money(u"IznosSaPDV"_s);
        scheme.ek = p.text(u"EK"_s);
        scheme.costCentre = p.text(u"MestoTroska"_s);
        scheme.closingAccount = p.text(u"KontoZatv"_s);
        scheme.classZero = p.text(u"Konto0"_s).trimmed();
        scheme.purpose = d.text(u"Namena"_s);
        // The accounts come from the code lists of the target database, so lines written into
        // another year use that year's accounts.
        std::tie(scheme.purposeDebit, scheme.purposeCredit)
            = listAccounts(budzet, target, u"Namene"_s, scheme.purpose);
        if (advance && options.extended)
            scheme.assetAccount = listAccounts(budzet, target, u"Avansi OS"_s, d.text(u"OS"_s)).first;
        // Where the pair is required, a blank `Konto0` or one outside class 0 stops the posting. A
        // final invoice's payment with a blank `Konto0` passes this test and the next one, and is
        // posted without the pair.
        if (PaymentNeedsClassZeroPair(scheme) && !scheme.classZero.startsWith(u'0'))
            throw InvoicePostingRefused(kNoPaymentClassZero);
        if (PaymentWritesClassZeroPair(scheme)) {
            scheme.pairedClassThree = pairedClassThree(budzet, target, scheme.classZero);
            if (scheme.pairedClassThree.isEmpty())
                throw InvoicePostingRefused(pairMissingText(scheme.classZero));
        }

        const requests::RequestKind& kind = requestKindOf(p);
        // Carried rows are left out only for invoice payments of the extended scheme; the request
        // number serves to recognise older rows in another year's database.
        const QString where = generatedFrom(podaci, p, record, target, options.extended && !advance,
                                            u"BrojZahteva="_s + db::sql::text(p.text(u"ZahtevBroj"_s)));
        // The requests stay locked, so they cannot be changed between the planning and the
        // marking. The fixed order by `Record` also lets `planned`, the order numbers and the
        // request rows share one index.
        const db::ResultSet requestRows
            = budzet.query(u"select DatumIsplate, BrojZahteva, SifraKorisnika, "_s
                           + requests::GeneratedRecipientSql(u"g"_s) + u" as SifraKomitenta, Record from "_s
                           + in(target, kind.headerTable) + u" g where "_s + where + u" order by Record for update"_s);
        if (requestRows.empty())
            throw InvoicePostingRefused(u"Zahtev za plaćanje broj ["_s + p.text(u"ZahtevBroj"_s)
                                        + u"] nije pronađen.\r\nOperacija otkazana."_s);
        // The lines of every request are planned and judged before an order is numbered, so a bad
        // account in the last request stops the posting before the first one is written. The plans
        // differ only in the partner, which comes from the request's recipient.
        std::vector<std::vector<requests::JournalLine>> planned;
        for (size_t i = 0; i < requestRows.rows.size(); ++i) {
            scheme.partner = Row{requestRows, i}.text(u"SifraKomitenta"_s);
            planned.push_back(PaymentLines(scheme));
            if (const QString refusal = LinesRefusal(planned.back()); !refusal.isEmpty())
                throw InvoicePostingRefused(refusal);
        }

        const QString code = advance ? u"014X3"_s : u"015X3"_s;
        // A chosen order asks for no new numbers; otherwise two requests ask for two. The ledger
        // locks are taken only now, after the checks on the payment's own data, which keeps the
        // time they are held short.
        OrderLocks held = lockForOrders(budzet, target, code, choice.existing ? 0 : requestRows.rows.size());
        locks = std::move(held.locks);
        const QString description = (advance ? u"Pl RZDA br. "_s : u"Pl UR br. "_s) + d.text(u"BrojRacuna"_s)
            + u" | Vez. dok: "_s + d.text(u"VezBroj"_s);
        const QString zahtevTabela = p.text(u"zahtevTabela"_s).trimmed();
        // A blank value becomes 2, the same default that requestKindOf uses, so the line points to
        // the kind of request that was read above. Going through a number keeps other text out of
        // the statement, where this value stands without quotes.
        const QString prilog = zahtevTabela.isEmpty() ? u"2"_s : db::sql::integer(zahtevTabela.toLongLong());
        // 2 marks a payment that has a commitment number, 1 one without.
        const QString st = p.text(u"ObavezaBroj"_s).trimmed().isEmpty() ? u"1"_s : u"2"_s;
        // The order and its lines carry the payment's year where another year's database holds them.
        const int holding = targetYear(podaci, p, target);
        // 0 means that the rows stay in the payment's own year and need no year mark. With 2024
        // active and a 2025 target it is 2024, and generatedFrom later uses that mark to tell this
        // payment from a 2025 payment with the same key.
        const int foreignYear = holding == podaci.session().ActiveYear ? 0 : podaci.session().ActiveYear;
        QStringList requestKeys;
        for (size_t i = 0; i < requestRows.rows.size(); ++i) {
            const Row r{requestRows, i};
            const QString number = r.text(u"BrojZahteva"_s);
            // A new order holds only the lines written with it: its totals are theirs.
            requests::NewJournal header{choice.date,
                                        code,
                                        description,
                                        r.value(u"DatumIsplate"_s).toDate(),
                                        number,
                                        p.text(u"vrsta"_s),
                                        record,
                                        requests::Totals(planned[i]),
                                        choice.existing ? std::nullopt : std::optional(held.numbers.at(i))};
            header.sourceYear = foreignYear;
            // With a chosen order each pass returns the same order again; without one each request
            // gets an order of its own, with the numbers reserved at its index.
            const auto [key, postingNumber] = orderFor(budzet, target, choice, header);
            requestKeys << db::sql::integer(r.integer(u"Record"_s));
            // Names and values are matched by position alone. The conditions that append columns
            // here have to stay the same, and in the same order, as those that append values in
            // the loop below.
            QString columns = u"RecGla, SifraKonta, Dug, Potrazivanje, Kurs, sifraDir, SifraIndir, FK, PEK, IzF, SP, "
                              "PIF, VrstaKnjige, st, prilog, prilogBr, SifProj, Opis, VrstaDod, RecFinDod, BrZahteva, "
                              "PodRB, konto4, strProgram_Sifra"_s;
            if (options.extended)
                columns += u", strEvidRacSifra"_s;
            if (options.extended && pb)
                columns += u", PASifra, strAnalitika2, strStariProjekatSifra"_s;
            if (foreignYear != 0)
                columns += u", GodinaDod"_s;
            QStringList rows;
            // One row per planned line; the request supplies the user and its number, the payment
            // supplies the classification. `SifProj` takes the line's analytic code, which is the
            // cost centre on the `EK` line and the supplier on the 252111 line.
            for (const requests::JournalLine& l : planned[i]) {
                QStringList v{db::sql::integer(key),
                              db::sql::text(l.account),
                              l.debit.plainText(),
                              l.credit.plainText(),
                              u"1"_s,
                              db::sql::text(r.text(u"SifraKorisnika"_s)),
                              db::sql::text(p.text(u"IK"_s)),
                              db::sql::text(p.text(u"FK"_s)),
                              db::sql::text(p.text(u"PEK"_s)),
                              db::sql::text(p.text(u"IzF"_s)),
                              db::sql::text(p.text(u"SP"_s)),
                              db::sql::text(p.text(u"PIF"_s)),
                              db::sql::text(kBook),
                              st,
                              prilog,
                              db::sql::text(number),
                              db::sql::text(l.partner),
                              db::sql::text(description),
                              db::sql::text(p.text(u"vrsta"_s)),
                              db::sql::integer(record),
                              db::sql::text(p.text(u"ObavezaBroj"_s)),
                              db::sql::text(p.text(u"ObBrojStavka"_s)),
                              db::sql::text(p.text(u"EK"_s)),
                              db::sql::text(p.text(u"strProgram_Sifra"_s))};
                if (options.extended)
                    v << db::sql::text(p.text(u"strEvidRacSifra"_s));
                // The real-estate code goes into `strAnalitika2`, so the names on the two sides
                // differ although the positions agree.
                if (options.extended && pb)
                    v << db::sql::text(p.text(u"strPASifra"_s)) << db::sql::text(p.text(u"strNepokr_Sifra"_s))
                      << db::sql::text(p.text(u"strStariProjekatSifra"_s));
                if (foreignYear != 0)
                    v << db::sql::integer(foreignYear);
                rows << u'(' + v.join(u", "_s) + u')';
            }
            budzet.exec(u"insert into "_s + in(target, u"finstavke"_s) + u" ("_s + columns + u") values "_s
                        + rows.join(u", "_s));
            // Other lines may already be in the chosen order, so its totals are summed again from
            // the table. A new order was inserted with the totals of exactly these lines.
            if (choice.existing)
                requests::UpdateJournalSums(budzet, key, target);
            // When several requests make several orders, the payment keeps the number of the last
            // one; the others are still found through the identity stored in their lines.
            posted = postingNumber;
        }
        // The requests' and the payment's marks in one statement.
        const QString date = db::sql::date(choice.date);
        // The requests are marked by the keys collected in the loop, so exactly those that were
        // posted become paid, on the order's date. The join needs no condition between the two
        // tables, because each side is fixed by its own keys.
        budzet.exec(u"update ulplacanja p, "_s + in(target, kind.headerTable) + u" g set p.finBroj="_s
                    + db::sql::integer(posted) + u", p.Placen=1, p.DatumPlacanja="_s + date + u", g.Placen=1, "
                    "g.DatumPlacanja="_s + date + u" where p.Record="_s + db::sql::integer(record)
                    + u" and g.Record in ("_s + requestKeys.join(u", "_s) + u')');
    });
    return posted;
}

QString PaymentUnpostingRefusal(shell::TPodaciF& podaci, qint64 record)
{
    podaci.budzet.ensureConnected();
    // Gives the caller the reason before it asks for confirmation; UnpostPayment repeats the check
    // on the locked row.
    return unpostingRefusal(podaci, readPayment(podaci.budzet, record, false), record);
}

// Deletes the payment's ledger lines, settles the orders that held them, and returns the requests
// and the payment to unpaid. The same target database is worked out again from `god`, so the rows
// are sought where PostPayment wrote them.
void UnpostPayment(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    std::unique_ptr<db::NamedLock> book; // held until after the commit
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&] {
        book.reset();
        const db::ResultSet rs = readPayment(budzet, record, true);
        if (const QString refusal = unpostingRefusal(podaci, rs, record); !refusal.isEmpty())
            throw InvoicePostingRefused(refusal);
        const Row p{rs};
        const bool advance = isAdvancePayment(p);
        const QString target = targetOf(podaci, p);
        // For older rows without a year mark the payment's posting number leads to the order:
        // lines count only if their order has that number and belongs to this book. Rows that
        // carry the identity are found without it.
        const QString lines = generatedFrom(
            podaci, p, record, target, !advance,
            u"RecGla in (select Record from "_s + in(target, u"finglava"_s) + u" where BrojKnjizenja="_s
                + db::sql::integer(p.integer(u"finBroj"_s)) + u" and VrstaKnjige="_s + db::sql::text(kBook) + u')');
        const QString requestRows = generatedFrom(podaci, p, record, target, !advance,
                                                  u"BrojZahteva="_s + db::sql::text(p.text(u"ZahtevBroj"_s)));
        // The lock is taken before the lines are read, and the closed state is checked under it,
        // so no other posting that takes this lock can add to these orders until their totals are
        // settled.
        book = requests::LockSubsidiaryBook(budzet, target);
        if (requests::SubsidiaryLedgerIsClosed(budzet, target))
            throw InvoicePostingRefused(requests::kLedgerClosedMessage);
        // The orders have to be collected before the lines are deleted, because afterwards nothing
        // tells which orders the payment had lines in. The set keeps each order once.
        std::set<qint64> orders;
        for (const auto& row : budzet
                                   .query(u"select distinct RecGla from "_s + in(target, u"finstavke"_s) + u" where "_s
                                          + lines + u" for update"_s)
                                   .rows)
            orders.insert(row[0].toLongLong());
        budzet.exec(u"update "_s + in(target, requestKindOf(p).headerTable)
                    + u" set Placen=0, DatumPlacanja=NULL where "_s + requestRows);
        // The lines go before the headers: for older rows `lines` looks up the header in
        // `finglava`, and would match nothing once settleOrders had deleted it.
        budzet.exec(u"delete from "_s + in(target, u"finstavke"_s) + u" where "_s + lines);
        settleOrders(budzet, target, orders);
        // With `finBroj` at 0 the payment can be posted again, or its request can be removed.
        budzet.exec(u"update ulplacanja set finBroj=0, Placen=0, DatumPlacanja=NULL where Record="_s
                    + db::sql::integer(record));
    });
}

QString RequestRemovalRefusal(shell::TPodaciF& podaci, qint64 record)
{
    podaci.budzet.ensureConnected();
    // Read without a lock, for use before the question to the user; RemovePaymentRequest checks
    // again.
    return removalRefusal(podaci, readPayment(podaci.budzet, record, false), record);
}

namespace {

/// The refusal of a removal whose request (of `kind`, numbered `number`)
/// holds no line of the payment.
QString requestNotFoundText(const requests::RequestKind& kind, const QString& number)
{
    // Kind 5 is the commitment request, the others are payment requests; RemovePaymentRequest can
    // meet this refusal with either.
    return (kind.number == 5 ? u"Zahtev za preuzimanje obaveze %1 nema stavku sa šiframa ovog plaćanja"_s
                             : u"Zahtev za plaćanje %1 nema stavku sa šiframa ovog plaćanja"_s)
               .arg(number)
        + u", pa nije skinut, a plaćanje ostaje vezano za njega.\r\nOperacija otkazana."_s;
}

/// Takes amount `paid` off the request `number` of `kind` in `database`:
/// from its first line of the given codes (those of `codes` as column =
/// value), a line of exactly that amount first, deleting the line when it carried that amount alone and the whole
/// request when it was all the request held; the request's `Iznos` is the
/// sum of its lines afterwards. Amounts compare in cents.

void takeOffRequest(db::Connection& budzet, const QString& database, const requests::RequestKind& kind,
                    const QString& number, const std::vector<std::pair<QString, QString>>& codes, core::Money paid)
{
    // Has to run inside the caller's transaction: the chosen row is locked by the select, and a
    // refusal for the commitment has to undo what was already taken off the payment request.
    const QString header = in(database, kind.headerTable);
    const QString lineTable = in(database, kind.lineTable);
    // The lines hold their codes in the year's one form; the payment's are
    // compared in it ("0000" is no project, "1" source 01).
    QString where = u"g.Record=s.RecFin and g.BrojZahteva="_s + db::sql::text(number);
    for (const auto& [column, value] : codes)
        where += u" and s."_s + column + u'=' + db::sql::text(schema::StoredCode(column, value));
    // A line of exactly the paid amount sorts first, then the lowest `Record`. With lines of
    // 300.00 and 500.00 under the same codes and 500.00 paid, the second line is taken whole
    // instead of the first being reduced below zero.
    const db::ResultSet rs = budzet.query(u"select s.Record, s.Iznos, g.Iznos as HeaderIznos, g.Record as HeaderRecord "
                                          "from "_s
                                          + header + u" g, "_s + lineTable + u" s where "_s + where
                                          + u" order by round(s.Iznos, 2)="_s + paid.plainText()
                                          + u" desc, s.Record limit 1 for update"_s);
    // Splits hang on the line's key and are found through the line table, so they have to be
    // deleted while the lines still exist. Kinds without a split table skip this.
    const auto splitsOf = [&](const QString& lineCondition) {
        if (!kind.splitTable.isEmpty())
            budzet.exec(u"delete from "_s + in(database, kind.splitTable) + u" where RecGla in (select Record from "_s
                        + lineTable + u" where "_s + lineCondition + u')');
    };
    // Nothing of the payment found under the request's number: the link is
    // kept, so that the request it names is neither left live without it
    // nor made again beside it.
    if (rs.empty())
        throw InvoicePostingRefused(requestNotFoundText(kind, number));
    const Row r{rs};
    const QString line = db::sql::integer(r.integer(u"Record"_s));
    // A request whose total equals the paid amount held nothing else, so its splits, lines and
    // header go in that order. The return skips the new total, since no header is left to carry
    // it.
    if (r.money(u"HeaderIznos"_s) == paid) {
        const QString g = db::sql::integer(r.integer(u"HeaderRecord"_s));
        splitsOf(u"RecFin="_s + g);
        budzet.exec(u"delete from "_s + lineTable + u" where RecFin="_s + g);
        budzet.exec(u"delete from "_s + header + u" where Record="_s + g);
        return;
    }
    // With lines of 500.00 and 700.00 and 500.00 paid, the first line is deleted. With one line of
    // 800.00 among others and the same payment, that line stays with 300.00.
    if (r.money(u"Iznos"_s) == paid) {
        splitsOf(u"Record="_s + line);
        budzet.exec(u"delete from "_s + lineTable + u" where Record="_s + line);
    } else {
        budzet.exec(u"update "_s + lineTable + u" set Iznos=Iznos-"_s + paid.plainText() + u" where Record="_s + line);
    }
    // The total is summed from the remaining lines instead of being lowered by `paid`, so it
    // agrees with them even if it did not before. The cast makes the sum decimal, which avoids the
    // drift of adding floating-point values, and coalesce gives 0 when no line is left.
    budzet.exec(u"update "_s + header + u" g set Iznos=(select coalesce(sum(cast(s.Iznos as decimal(20,3))),0) from "_s
                + lineTable + u" s where s.RecFin=g.Record) where g.BrojZahteva="_s + db::sql::text(number));
}

} // namespace

// Takes the payment's amount off its payment request, and off its commitment request where it has
// one, then clears the link in the payment. Either both requests and the link change or nothing
// does, since it is one transaction.
void RemovePaymentRequest(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    const InvoicePostingOptions options = ReadInvoicePostingOptions(podaci);
    budzet.transaction([&] {
        const db::ResultSet rs = readPayment(budzet, record, true);
        if (const QString refusal = removalRefusal(podaci, rs, record); !refusal.isEmpty())
            throw InvoicePostingRefused(refusal);
        const Row p{rs};
        // Has to be worked out before the last statement clears `god`, which is what leads to the
        // other year's database.
        const QString target = targetOf(podaci, p);
        const core::Money paid = p.money(u"IznosSaPDV"_s);
        // These six codes tell the payment's line from lines of other payments in a request that
        // gathers several of them.
        std::vector<std::pair<QString, QString>> codes;
        for (const QString& c : {u"EK"_s, u"FK"_s, u"IzF"_s, u"PIF"_s, u"PEK"_s, u"SP"_s})
            codes.emplace_back(c, p.text(c));
        takeOffRequest(budzet, target, requestKindOf(p), p.text(u"ZahtevBroj"_s), codes, paid);
        const QString commitment = p.text(u"ObavezaBroj"_s).trimmed();
        // The commitment's line is sought by `EK` alone. With the option for a single commitment
        // on, the commitment request is left as it is, and only the payment's reference to it is
        // cleared below.
        if (!options.singleCommitment && !commitment.isEmpty())
            takeOffRequest(budzet, target, requests::Kind(5), commitment, {{u"EK"_s, p.text(u"EK"_s)}}, paid);
        budzet.exec(u"update ulplacanja set zahtevTabela='', ZahtevBroj='', ObavezaBroj='', ObBrojStavka='', "
                    "god=NULL where Record="_s
                    + db::sql::integer(record));
    });
}

QString DocumentPostingRefusal(shell::TPodaciF& podaci, bool advance, qint64 record)
{
    podaci.budzet.ensureConnected();
    const db::ResultSet rs = readDocument(podaci.budzet, advance, record, false);
    if (rs.empty())
        return kDocumentGone;
    // A `FinBroj` other than 0 is the number of the order that the document is already in.
    return Row{rs}.integer(u"FinBroj"_s) != 0 ? documentPostedText(podaci, advance) : QString();
}

// Plans the lines from the document, its code lists and, for a final invoice, its linked advances,
// then writes them into one order and stores the order's number in the document. Works in the
// active year's own database throughout. A `payment` of 0 means that no payment supplies the
// register codes.
qint64 PostDocument(shell::TPodaciF& podaci, bool advance, qint64 record, const OrderChoice& choice,
                    const DocumentClassification& classification, qint64 payment)
{
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    const InvoicePostingOptions options = ReadInvoicePostingOptions(podaci);
    const bool pb = !standard(podaci);
    std::vector<std::unique_ptr<db::NamedLock>> locks; // held until after the commit
    qint64 posted = 0;
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&] {
        locks.clear();
        // The lock makes a second posting of the same document wait; it then finds `FinBroj` set
        // and is refused.
        const db::ResultSet rs = readDocument(budzet, advance, record, true);
        if (rs.empty())
            throw InvoicePostingRefused(kDocumentGone);
        const Row d{rs};
        if (d.integer(u"FinBroj"_s) != 0)
            throw InvoicePostingRefused(documentPostedText(podaci, advance));
        const QString r = db::sql::integer(record);

        DocumentScheme scheme;
        scheme.advance = advance;
        scheme.extended = options.extended;
        // An advance invoice is never a final one, whatever its `vrsta` says.
        scheme.finalInvoice = !advance && d.text(u"vrsta"_s) != kNewInvoiceKind;
        scheme.amount = d.money(u"IznosSaPDV"_s);
        scheme.purpose = d.text(u"Namena"_s);
        scheme.partner = d.text(u"SifraPartnera"_s);
        std::tie(scheme.purposeDebit, scheme.purposeCredit) = listAccounts(budzet, {}, u"Namene"_s, scheme.purpose);
        if (scheme.finalInvoice) {
            // Advances point to their final invoice through `RecGla`. A final invoice without one
            // is refused, because both schemes reckon its lines from the advances. The lowest
            // `Record` comes first and is the one whose payments supply the class-0 account.
            const db::ResultSet linked
                = budzet.query(u"select Record from ulavansi where RecGla="_s + r + u" order by Record"_s);
            if (linked.empty())
                throw InvoicePostingRefused(kNoLinkedAdvance);
            if (options.extended) {
                if (scheme.purpose == kFixedAssetPurpose) {
                    // Only the payments of the first linked advance are searched, and only for an
                    // account in class 0. Without one the asset cannot be entered and the posting
                    // is refused; the paired class-3 account is derived from the one found.
                    const QVariant zero = budzet.scalar(
                        u"select Konto0 from ulplacanja where vrsta='avans' and Konto0 like '0%' and RecGla="_s
                        + db::sql::integer(linked.rows[0][0].toLongLong()) + u" order by Record limit 1"_s);
                    if (zero.isNull())
                        throw InvoicePostingRefused(advanceClassZeroText(podaci));
                    scheme.assetAccount = listAccounts(budzet, {}, u"Avansi OS"_s, d.text(u"OS"_s)).first;
                    if (scheme.assetAccount.isEmpty())
                        throw InvoicePostingRefused(kNoAssetAccount);
                    scheme.classZero = zero.toString();
                    scheme.pairedClassThree = pairedClassThree(budzet, {}, scheme.classZero);
                    if (scheme.pairedClassThree.isEmpty())
                        throw InvoicePostingRefused(pairMissingText(scheme.classZero));
                }
                const core::Money linkedTotal = core::Money::fromAmount(
                    budzet.scalar(u"select sum(IznosSaPDV) from ulavansi where RecGla="_s + r).toDouble());
                // Advances may add up to more than the invoice; the part taken back then stops at
                // the invoice. With advances of 1200.00 on an invoice of 1000.00 it is 1000.00,
                // which leaves the supplier account level.
                scheme.advances = std::min(linkedTotal, scheme.amount);
            } else {
                // What the advance invoices closed into it leave of the invoice.
                const core::Money closed = core::Money::fromAmount(
                    budzet.scalar(u"select sum(IznosSaPDV) from ulavansi where zaklj=1 and RecGla="_s + r).toDouble());
                // Here the field holds the remainder, not the advance part: an invoice of 1000.00
                // with closed advances of 400.00 posts 600.00. Without closed advances the sum is
                // null, reads as 0, and the whole amount remains.
                scheme.advances = scheme.amount - closed;
            }
        }
        const std::vector<requests::JournalLine> lines = DocumentLines(scheme);
        // Judged before a lock is taken or a number is asked for, so a blank account costs no
        // order number.
        if (const QString refusal = LinesRefusal(lines); !refusal.isEmpty())
            throw InvoicePostingRefused(refusal);

        // The register-account codes come from the document's payment.
        QString evidence;
        QString oldProject;
        // Without a payment, or when its row is gone, both codes stay empty and are written as
        // empty texts, which does not stop the posting.
        if (payment != 0) {
            const db::ResultSet pr = budzet.query(
                u"select strEvidRacSifra, strStariProjekatSifra from ulplacanja where Record="_s
                + db::sql::integer(payment));
            if (!pr.empty()) {
                evidence = Row{pr}.text(u"strEvidRacSifra"_s);
                oldProject = Row{pr}.text(u"strStariProjekatSifra"_s);
            }
        }

        const QString code = advance ? u"017X3"_s : u"016X3"_s;
        // A document makes one order at most, so one number is enough for a new one and none is
        // needed for a chosen one.
        OrderLocks held = lockForOrders(budzet, {}, code, choice.existing ? 0 : 1);
        locks = std::move(held.locks);
        const QString description = (advance ? u"RZDA br. "_s : u"UR br. "_s) + d.text(u"BrojRacuna"_s)
            + u" | Vez. dok: "_s + d.text(u"VezBroj"_s);
        const QString sourceKind = advance ? u"ulavans"_s : u"ulracun"_s;
        // The header's totals come from the same lines that are inserted below. The reserved
        // number is read only for a new order, since the list is empty when an existing one was
        // chosen.
        const auto [key, number] = orderFor(
            budzet, {}, choice,
            {choice.date, code, description, {}, {}, sourceKind, record, requests::Totals(lines),
             choice.existing ? std::nullopt : std::optional(held.numbers.front())});
        // The full classification is written only for invoices of the extended scheme and only
        // when the caller has supplied it whole; otherwise just the source goes into `IzF`.
        const bool classified = options.extended && !advance && classification.full;
        // As with payments, the columns appended here and the values appended in the loop have to
        // follow the same conditions in the same order.
        QString columns = u"RecGla, SifraKonta, Dug, Potrazivanje, Kurs, VrstaKnjige, SifProj, Opis, VrstaDod, "
                          "RecFinDod, IzF"_s;
        if (classified)
            columns += u", sifraDir, SifraIndir, FK, PEK, SP, PIF"_s;
        if (options.extended)
            columns += u", strEvidRacSifra"_s;
        if (classified && pb)
            columns += u", strProgram_Sifra, PASifra, strAnalitika2"_s;
        if (options.extended && pb)
            columns += u", strStariProjekatSifra"_s;
        QStringList rows;
        for (const requests::JournalLine& l : lines) {
            // The kind and the key written here are what UnpostDocument searches by, so the two
            // places have to change together.
            QStringList v{db::sql::integer(key),
                          db::sql::text(l.account),
                          l.debit.plainText(),
                          l.credit.plainText(),
                          u"1"_s,
                          db::sql::text(kBook),
                          db::sql::text(l.partner),
                          db::sql::text(description),
                          db::sql::text(advance ? u"UlAvans"_s : u"ulracun"_s),
                          r,
                          db::sql::text(classification.source)};
            if (classified)
                v << db::sql::text(classification.directUser) << db::sql::text(classification.indirectUser)
                  << db::sql::text(classification.fk) << db::sql::text(classification.subAccount)
                  << db::sql::text(classification.project) << db::sql::text(classification.subSource);
            if (options.extended)
                v << db::sql::text(evidence);
            if (classified && pb)
                v << db::sql::text(classification.program) << db::sql::text(classification.activity)
                  << db::sql::text(classification.realEstate);
            if (options.extended && pb)
                v << db::sql::text(oldProject);
            rows << u'(' + v.join(u", "_s) + u')';
        }
        budzet.exec(u"insert into finstavke ("_s + columns + u") values "_s + rows.join(u", "_s));
        // Only an order that may already hold other lines needs its totals summed again.
        if (choice.existing)
            requests::UpdateJournalSums(budzet, key);
        // This number is what blocks a second posting and what allows the document to be unposted.
        budzet.exec(u"update "_s + (advance ? u"ulavansi"_s : u"ulracuni"_s) + u" set FinBroj="_s
                    + db::sql::integer(number) + u" where Record="_s + r);
        posted = number;
    });
    return posted;
}

QString DocumentUnpostingRefusal(shell::TPodaciF& podaci, bool advance, qint64 record)
{
    podaci.budzet.ensureConnected();
    const db::ResultSet rs = readDocument(podaci.budzet, advance, record, false);
    if (rs.empty())
        return kDocumentGone;
    // The reverse of DocumentPostingRefusal: a stored order number is the condition for unposting,
    // so it gives no refusal.
    if (Row{rs}.integer(u"FinBroj"_s) != 0)
        return {};
    return advance ? u"Racun za date avanse nije proknjizen, tako da ne mozete obrisati nepostojeci nalog za "
                     "knjizenje.\r\nOperacija otkazana."_s
                   : u"Ulazni racun nije proknjizen, tako da ne mozete obrisati nepostojeci nalog za knjizenje.\r\n"
                     "Operacija otkazana."_s;
}

// Deletes the document's ledger lines, removes or updates the orders that held them, and sets the
// document's number back to 0 so that it can be posted again.
void UnpostDocument(shell::TPodaciF& podaci, bool advance, qint64 record)
{
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    std::unique_ptr<db::NamedLock> book; // held until after the commit
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&] {
        book.reset();
        const QString table = advance ? u"ulavansi"_s : u"ulracuni"_s;
        const QString r = db::sql::integer(record);
        // Run only for its lock; the result is not needed. The refusal check below then reads a
        // row that no one else can change, and reports a document that has been deleted.
        budzet.query(u"select Record from "_s + table + u" where Record="_s + r + u" for update"_s);
        if (const QString refusal = DocumentUnpostingRefusal(podaci, advance, record); !refusal.isEmpty())
            throw InvoicePostingRefused(refusal);
        // The closed state is checked after the lock is held, and before the first line is
        // deleted.
        book = requests::LockSubsidiaryBook(budzet);
        if (requests::SubsidiaryLedgerIsClosed(budzet))
            throw InvoicePostingRefused(requests::kLedgerClosedMessage);
        // Repeats the kind and key that PostDocument stores in each line. The order's number is
        // not needed, so the lines are found wherever they are, and lines of other documents in
        // the same order are left alone.
        const QString lines = u"VrstaDod="_s + db::sql::text(advance ? u"UlAvans"_s : u"ulracun"_s)
            + u" and RecFinDod="_s + r;
        std::set<qint64> orders;
        for (const auto& row :
             budzet.query(u"select distinct RecGla from finstavke where "_s + lines + u" for update"_s).rows)
            orders.insert(row[0].toLongLong());
        // The orders were noted above, since after this statement no line leads to them.
        // settleOrders has to follow the delete, because it decides by the lines that remain.
        budzet.exec(u"delete from finstavke where "_s + lines);
        settleOrders(budzet, {}, orders);
        budzet.exec(u"update "_s + table + u" set FinBroj=0 where Record="_s + r);
    });
}

} // namespace invoices
