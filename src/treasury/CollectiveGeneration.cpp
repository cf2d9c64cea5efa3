/*
 * Turns chosen configuration lines into a batch of paired commitments and payments with their
 * ledger postings, and removes such a batch again. Generation first checks the payees without
 * locks, then writeBatch takes the numbering locks, checks each line again and writes everything
 * in one transaction. Posting rows and batch lines are collected while the requests are written
 * and inserted after the loop, before the order totals are updated. A missing account travels back
 * as text so that its message appears after the locks are released; other refusals throw from
 * inside. Deletion finds the requests by the batch key stored in their headers.
 */
#include "treasury/CollectiveGeneration.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/GeneratedPayees.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/DraftSession.h"
#include "requests/posting/JournalSeries.h"
#include "requests/data/RequestKinds.h"
#include "requests/data/RequestWrites.h"
#include "shell/Numbering.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "schema/RowRefusals.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

// The one value used for the book of the orders, the book of their posting rows and the choice of
// the number series to lock and draw from; these must agree.
const QString kBook = u"Pomocna"_s;
const QString kSourceFormat = u"Polje [Izvor finansiranja] nije dobro formatirano.\r\nOperacija otkazana."_s;
// Debited by the commitment order and credited by the payment order for the same amount, so over a
// whole pair it comes back to zero.
const QString kClassOneAccount = u"131211"_s;
// Stands in when the recipient has no liability account of his own in konto1.
const QString kDefaultPartnerAccount = u"252111"_s;
// Credited in the payment order against the debit that clears the recipient's liability.
const QString kRevenueAccount = u"791111"_s;

using requests::Cell;
using requests::RowValues;

// Reads the first row only, so callers test the result for emptiness beforehand. A null column
// becomes an empty text, which lets later code test for "not set" with isEmpty alone.
QString text(const db::ResultSet& rs, const QString& column)
{
    const QVariant v = Cell(rs, 0, column);
    return v.isNull() ? QString() : v.toString();
}

/// The locks of the subsidiary book's number series that new orders take:
/// the book's first, then each document code's (the ledger's own journals
/// take them in the same order).
std::vector<std::unique_ptr<db::NamedLock>> lockOrderSeries(db::Connection& budzet, const std::set<QString>& codes)
{
    // The set arrives sorted and without duplicates, so two workstations lock the same codes in
    // the same order whichever code is the commitment's. With the codes "B" and "A" the locks are
    // book, A, B; with "A" for both orders they are book, A. The caller must keep the returned
    // vector alive, because destroying it gives the locks back.
    std::vector<std::unique_ptr<db::NamedLock>> locks;
    locks.push_back(std::make_unique<db::NamedLock>(
        budzet, shell::SeriesNumber::lockName(u"finglava"_s, requests::JournalBookSeries(kBook))));
    for (const QString& code : codes)
        locks.push_back(std::make_unique<db::NamedLock>(
            budzet, shell::SeriesNumber::lockName(u"finglava"_s, requests::JournalCodeSeries(code))));
    return locks;
}

// What later steps need from a new order: its key for the posting rows and the batch header, and,
// for the payment order, the number and date that both requests of a pair carry as finbroj and
// DatumPlacanja.
struct Order {
    qint64 record = 0;
    qint64 number = 0; ///< BrojKnjizenja
    QDate date;
};

// Expects the locks from lockOrderSeries to be held already, since both numbers are read from the
// table and used in a separate insert. Each call inserts its row before returning, so the second
// order draws its numbers with the first one already in the table.
Order insertOrder(db::Connection& budzet, const QString& code, const QDate& date, const QString& description)
{
    Order o;
    o.date = date;
    // An order carries two numbers: BrojKnjizenja from the series of the whole book and Broj from
    // the series of its document code.
    o.number = shell::NextNumberInTable(budzet, u"finglava"_s, u"BrojKnjizenja"_s, requests::JournalBookSeries(kBook));
    const qint64 change = shell::NextNumberInTable(budzet, u"finglava"_s, u"Broj"_s, requests::JournalCodeSeries(code));
    o.record = requests::InsertRow(budzet, u"finglava"_s,
                                   {{u"Datum"_s, db::sql::date(date)},
                                    {u"BrojKnjizenja"_s, db::sql::integer(o.number)},
                                    {u"Broj"_s, db::sql::integer(change)},
                                    {u"SifraDokumenta"_s, db::sql::text(code)},
                                    {u"Opis"_s, db::sql::text(description)},
                                    {u"VrstaKnjige"_s, db::sql::text(kBook)}});
    return o;
}

/// The request a posting line books: its kind (5 the commitment, 2 the
/// payment), its number and, for the payment, the commitment it pays. The
/// marks keep the payment's expense line out of the budget line's direct
/// postings: the commitment already uses it.
struct BookedRequest {
    int kind;
    QString number;
    QString commitment;
};

/// A posting row of the batch statement.
QString postingRow(qint64 order, const QString& account, const core::Money& debit, const core::Money& credit,
                   const QString& directUser, const db::ResultSet& line, const QString& partner, bool programBudget,
                   const BookedRequest& request)
{
    // The values are positional and must stay in the order of the column list in writeBatch's
    // insert into finstavke: 20 values, or 21 with the programme activity. The partner lands in
    // SifProj, and the request kind is written twice, to prilog and st.
    QStringList v{db::sql::integer(order),
                  db::sql::text(account),
                  debit.plainText(),
                  credit.plainText(),
                  db::sql::text(directUser),
                  db::sql::text(text(line, u"strIK_Sifra"_s)),
                  db::sql::text(text(line, u"strFK_Sifra"_s)),
                  db::sql::text(text(line, u"strPEK_Sifra"_s)),
                  db::sql::text(text(line, u"strIzF_Sifra"_s)),
                  db::sql::text(text(line, u"strPIF_Sifra"_s)),
                  db::sql::text(text(line, u"strSP_Sifra"_s)),
                  db::sql::text(partner),
                  u"1"_s,
                  db::sql::text(kBook),
                  db::sql::text(text(line, u"strProgram_Sifra"_s)),
                  db::sql::integer(request.kind),
                  db::sql::integer(request.kind),
                  db::sql::text(request.number),
                  request.commitment.isEmpty() ? u"NULL"_s : db::sql::text(request.commitment),
                  request.commitment.isEmpty() ? u"NULL"_s : db::sql::text(u"01"_s)};
    // The insert adds the PASifra column under the same condition; the two must change together or
    // the value count no longer matches the columns.
    if (programBudget)
        v << db::sql::text(text(line, u"PASifra"_s));
    // The row comes out in its own parentheses, so that many rows can be joined by commas into a
    // single insert.
    return u'(' + v.join(u',') + u')';
}

/// A code copied only when set; NULL otherwise.
QString whenSet(const QString& value)
{
    // Keeps an empty text out of columns where "not set" has to be NULL.
    return value.isEmpty() ? u"NULL"_s : db::sql::text(value);
}

/// Whom a configuration line's requests pay: its recipient at his giro
/// account in the list of partners.
requests::GeneratedPayee payeeOf(const QString& recipient, const QString& account)
{
    // The last two texts name the screen and field that hold the recipient and his account, so the
    // order of the five values matters.
    return {recipient, account, u"primalac"_s,
            u"„Konfiguracija zbirnog zahteva za plaćanje” – „Primalac:”"_s,
            u"„Imenik pravnih lica” – „Racun”"_s};
}

/// The recipient's giro account (`ziroracun`) and liability account
/// (`konto1`); empty texts for a recipient not in the list of partners.
std::pair<QString, QString> recipientAccounts(db::Connection& c, const QString& recipient)
{
    // The table holds more than partners, so the status condition is needed to keep another kind
    // of row with the same code from being taken for the recipient.
    const db::ResultSet partner = c.query(
        u"select ziroracun, konto1 from zaposleni where status='komitent' and sifra="_s + db::sql::text(recipient));
    if (partner.empty())
        return {};
    return {text(partner, u"ziroracun"_s), text(partner, u"konto1"_s)};
}

/// The payees of the configuration lines `configRecords` (a line no longer
/// in the configuration has none).
std::vector<requests::GeneratedPayee> payeesOf(db::Connection& c, const QList<qint64>& configRecords)
{
    // One entry is made per configuration line, so a recipient paid by two lines appears twice.
    std::vector<requests::GeneratedPayee> payees;
    for (const qint64 record : configRecords) {
        const db::ResultSet line =
            c.query(u"select strPrimalac_Sifra from zpzbirni_konfig where Record="_s + db::sql::integer(record));
        if (line.empty())
            continue;
        // Only the giro account matters for completeness; a missing liability account is not a
        // reason to refuse, because writeBatch falls back to a default.
        const QString recipient = text(line, u"strPrimalac_Sifra"_s);
        payees.push_back(payeeOf(recipient, recipientAccounts(c, recipient).first));
    }
    return payees;
}

/// The batch as GenerateCollectiveBatch writes it, once its payees were
/// found complete. A recipient whose account is gone since then leaves its
/// refusal in `refusal` and nothing written.
CollectiveBatch writeBatch(shell::TPodaciF& podaci, const CollectiveParams& p, const QList<qint64>& configRecords,
                           bool programBudget, QString& refusal);

} // namespace

CollectiveBatch GenerateCollectiveBatch(shell::TPodaciF& podaci, const CollectiveParams& p,
                                        const QList<qint64>& configRecords, bool programBudget)
{
    // The Treasury takes no request without its recipient's account: the
    // batch is refused before any lock is taken, and again, after its
    // rollback and with every lock given back, when an account went since.
    podaci.budzet.ensureConnected();
    // This early check reads without locking the configuration lines, so it can only refuse early;
    // the check inside writeBatch is the one that decides.
    if (!requests::PayeesComplete(payeesOf(podaci.budzet, configRecords)))
        throw db::Abort();
    // Filled by writeBatch through the reference. The returned batch means something only while
    // this text stays empty.
    QString refusal;
    const CollectiveBatch batch = writeBatch(podaci, p, configRecords, programBudget, refusal);
    if (!refusal.isEmpty()) {
        // The message is shown directly here, because writeBatch has returned and its locks and
        // transaction objects are already destroyed.
        ui::showMessage(refusal);
        throw db::Abort();
    }
    return batch;
}

// The serial number is the line's intRB, the order number kept in the configuration, and not its
// Record; for intRB 3 the text speaks of configuration line "broj 3".
QString ModelRefusal(int serialNumber)
{
    return u"Model poziva na broj u stavci konfiguracije broj %1 nije ceo broj.\r\nOperacija otkazana."_s.arg(
        serialNumber);
}

namespace {

CollectiveBatch writeBatch(shell::TPodaciF& podaci, const CollectiveParams& p, const QList<qint64>& configRecords,
                           bool programBudget, QString& refusal)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const shell::Session& session = podaci.session();
    const QString directUser = requests::ActiveDirectUser(podaci);
    // One date is read once and used for the preparation, approval and certification of every
    // request, so a batch running over midnight does not carry two dates.
    const QDate today = requests::Today(podaci);
    const QDateTime created(today, QTime(0, 0));

    // What is refused under the locks is said once they are given back;
    // the budget lines the commitments use stay locked until after the
    // commit.
    requests::BudgetLineHold hold(podaci);
    // The numbering locks are held until after the commit (the objects are
    // destroyed after `unit`).
    requests::CommandNumbers commitmentNumbers(podaci, requests::Kind(5).headerTable);
    // The commitment numbers are locked before the payment numbers, and the order series after
    // both. Other code that takes several of these locks has to follow the same order, or two
    // workstations could wait for each other.
    requests::CommandNumbers paymentNumbers(podaci, requests::Kind(2).headerTable);
    // The two codes may be equal; the set then holds one entry and the series is locked once.
    const auto orderLocks = lockOrderSeries(c, {p.commitmentCode, p.paymentCode});
    // No subsidiary order and no request once the year is closed (the rows
    // refuse them too); the closing journal is written under the book's
    // lock held here.
    if (requests::SubsidiaryLedgerIsClosed(c)) {
        ui::showAfterUnit(requests::kLedgerClosedMessage);
        throw db::Abort();
    }
    CollectiveBatch batch;
    // Declared before the transaction starts, so the mark covers every write in it and is still in
    // place when the commit runs.
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    c.transaction([&](db::Transaction& unit) {
        // Both results live outside the body, so they are reset on entry; the row collections are
        // local to it and start empty anyway.
        batch = {};
        refusal.clear();
        // Both orders come before the batch header, which stores their keys, and before the loop,
        // where the requests need the payment order's number and date.
        const Order o = insertOrder(c, p.commitmentCode, p.commitmentOrderDate,
                                    u"Nalog kreiran na osnovu zbirnog konf fajla (obaveza)"_s);
        const Order pay = insertOrder(c, p.paymentCode, p.paymentOrderDate,
                                      u"Nalog kreiran na osnovu zbirnog konf fajla (plaćanje)"_s);
        batch.commitmentOrder = o.record;
        batch.paymentOrder = pay.record;
        // The header's key has to exist before the loop: each request stores it as intRecZbirni,
        // which is how DeleteCollectiveBatch finds the requests later.
        batch.header = requests::InsertRow(c, u"zpzbirni_gla"_s,
                                           {{u"datObaveza"_s, db::sql::date(p.commitmentDate)},
                                            {u"datPlacanje"_s, db::sql::date(p.paymentDate)},
                                            {u"intRecFinO"_s, db::sql::integer(o.record)},
                                            {u"intRecFinP"_s, db::sql::integer(pay.record)}});

        // The commitment line stores the payment day twice, as text without a year and as a full
        // date in the active year. With a commitment date of 15 March 2023 and active year 2024,
        // this gives "15.03" and 15 March 2024. Without an active year the date's own year is
        // kept.
        const QString dayMonth = p.commitmentDate.toString(u"dd.MM"_s);
        const QDate lineDate(session.ActiveYear > 0 ? session.ActiveYear : p.commitmentDate.year(),
                             p.commitmentDate.month(), p.commitmentDate.day());
        const QString paidOn = db::sql::date(pay.date);
        const QString paidBy = db::sql::text(QString::number(pay.number));
        // Collected for all lines and written after the loop, so the ledger rows of the batch go
        // in with one statement.
        QStringList postings;
        QList<RowValues> batchLines;

        for (const qint64 record : configRecords) {
            // Read under a shared lock to the commit: a line changed or deleted
            // on another workstation meanwhile waits for the batch, which pays
            // what the line holds when it is written.
            const db::ResultSet line = c.query(u"select * from zpzbirni_konfig where Record="_s + db::sql::integer(record)
                                               + u" lock in share mode"_s);
            // A skipped line has taken no request number yet, because all checks stand before the
            // take() calls; the numbers of the batch therefore run on without a hole for it.
            if (line.empty())
                continue;
            const int serial = Cell(line, 0, u"intRB"_s).toInt();
            const QString modelText = text(line, u"strModel"_s).trimmed();
            // The model is converted with toLongLong further down, which would quietly give 0 for
            // text that is not a number. Spaces around it are allowed: " 97 " is trimmed and
            // stored as 97.
            if (!shell::IsInteger(modelText)) {
                ui::showAfterUnit(ModelRefusal(serial));
                throw db::Abort();
            }
            if (!shell::IsInteger(text(line, u"strIzF_Sifra"_s))) {
                // The message is queued and the exception leaves the transaction body before its
                // commit, so the pairs written for earlier lines are undone as well.
                ui::showAfterUnit(kSourceFormat);
                throw db::Abort();
            }
            const QString recipient = text(line, u"strPrimalac_Sifra"_s);
            auto [account, partnerAccount] = recipientAccounts(c, recipient);
            // The account is read again here because it may have been cleared since the first
            // check. Returning without unit.commit() discards what earlier lines wrote, and the
            // text left in refusal tells the caller why.
            refusal = requests::MissingPayeesRefusal({payeeOf(recipient, account)});
            if (!refusal.isEmpty())
                return;
            // The default is chosen once, so the commitment order's credit and the payment order's
            // debit use the same account and cancel out.
            if (partnerAccount.isEmpty())
                partnerAccount = kDefaultPartnerAccount;
            // The amount is converted once. The requests, their lines and the batch line all take
            // the same text, and the posting rows format the same Money value, so their amounts
            // cannot differ.
            const core::Money amount = core::Money::fromAmount(Cell(line, 0, u"curIznos"_s).toDouble());
            const QString amountText = amount.plainText();
            const QString sp = text(line, u"strSP_Sifra"_s);
            const QString pa = text(line, u"PASifra"_s);
            const QString ik = text(line, u"strIK_Sifra"_s);

            // Both numbers are taken before either request is written, because each refers to the
            // other: the commitment stores the payment's number in strZahtevZaPlacanje, and the
            // payment stores the commitment's in strBrojZahtevaPO.
            commitmentNumbers.take();
            const QString commitmentNumber = commitmentNumbers.lastNumber();
            paymentNumbers.take();
            const QString paymentNumber = paymentNumbers.lastNumber();

            // What both requests of the pair carry: the recipient, the document
            // and payment model, the signatures, the state (locked, assigned,
            // paid by the payment order) and the batch.
            const RowValues shared{{u"Iznos"_s, amountText},
                                   {u"SifraKorisnika"_s, db::sql::text(directUser)},
                                   {u"SifraKomitenta"_s, db::sql::text(recipient)},
                                   {u"RacunKomitenta"_s, db::sql::text(account)},
                                   {u"BrojDok"_s, db::sql::text(text(line, u"strBrDok"_s))},
                                   {u"Modul"_s, db::sql::integer(modelText.toLongLong())},
                                   {u"GenBroj"_s, db::sql::text(text(line, u"strPozivNaBroj"_s))},
                                   {u"strDocType"_s, db::sql::text(text(line, u"strVrstaDok_Sifra"_s))},
                                   {u"strDocSubType"_s, db::sql::text(text(line, u"strPodvrstaDok"_s))},
                                   {u"SifraPlacanja"_s, db::sql::text(text(line, u"strSifPl_Sifra"_s))},
                                   {u"Overava"_s, db::sql::text(p.certifies)},
                                   {u"Odobrava"_s, db::sql::text(p.approves)},
                                   {u"IK"_s, db::sql::text(ik)},
                                   {u"Validate"_s, u"1"_s},
                                   {u"Zaklj"_s, u"1"_s},
                                   {u"Sravnjen"_s, u"1"_s},
                                   {u"Placen"_s, u"1"_s},
                                   {u"intRecZbirni"_s, db::sql::integer(batch.header)},
                                   {u"DatumPlacanja"_s, paidOn},
                                   {u"finbroj"_s, paidBy},
                                   {u"blnKonDok"_s, u"1"_s},
                                   {u"blnTrezor"_s, u"0"_s},
                                   {u"SifraPriprema"_s, db::sql::integer(session.UserId)},
                                   {u"Priprema"_s, db::sql::text(session.UserFullName)},
                                   {u"pripremaDatum"_s, db::sql::date(today)},
                                   {u"odobravaDatum"_s, db::sql::date(today)},
                                   {u"overavaDatum"_s, db::sql::date(today)},
                                   {u"dattimCreated"_s, db::sql::dateTime(created)},
                                   {u"dattimDokument"_s, db::sql::dateTime(created)}};
            // The budget line both request lines carry.
            const RowValues budgetLine{{u"RedniBroj"_s, u"1"_s},
                                       {u"DK"_s, db::sql::text(directUser)},
                                       {u"IK"_s, db::sql::text(ik)},
                                       {u"EK"_s, db::sql::text(text(line, u"strEK_Sifra"_s))},
                                       {u"PEK"_s, db::sql::text(text(line, u"strPEK_Sifra"_s))},
                                       {u"IzF"_s, db::sql::text(text(line, u"strIzF_Sifra"_s))},
                                       {u"PIF"_s, db::sql::text(text(line, u"strPIF_Sifra"_s))},
                                       {u"strProgram_Sifra"_s, db::sql::text(text(line, u"strProgram_Sifra"_s))},
                                       {u"FK"_s, db::sql::text(text(line, u"strFK_Sifra"_s))},
                                       {u"SP"_s, programBudget ? whenSet(sp) : db::sql::text(sp)},
                                       {u"PASifra"_s, programBudget ? whenSet(pa) : u"NULL"_s},
                                       {u"Iznos"_s, amountText},
                                       // A payment line names the commitment it pays.
                                       {u"BrojZahteva"_s, db::sql::text(commitmentNumber)},
                                       {u"Validate"_s, u"1"_s},
                                       {u"Zaklj"_s, u"1"_s},
                                       {u"Sravnjeno"_s, u"1"_s}};

            // The commitment.
            RowValues commitment = commitmentNumbers.numberColumns(commitmentNumber.toLongLong());
            commitment << shared
                       << RowValues{{u"DatumIsplate"_s, db::sql::date(p.commitmentDate)},
                                    {u"strOpis"_s, db::sql::text(text(line, u"strOpis"_s))},
                                    {u"blnPlacanje"_s, u"1"_s},
                                    {u"strZahtevZaPlacanje"_s, db::sql::text(paymentNumber)}};
            // The header goes first, since its key is the RecFin that ties the line to it.
            const qint64 commitmentKey = requests::WriteRequestHeader(podaci, u"priloggla5"_s, commitment);
            RowValues commitmentLine{{u"RecFin"_s, db::sql::integer(commitmentKey)}};
            commitmentLine << budgetLine
                           << RowValues{{u"PodRB"_s, db::sql::text(u"1"_s)},
                                        {u"EK2"_s, programBudget ? whenSet(text(line, u"EK2"_s)) : u"NULL"_s},
                                        {u"Obavezaizmirenja"_s, u"1"_s},
                                        {u"promena"_s, u"0"_s},
                                        {u"DatumPlacanja"_s, db::sql::text(dayMonth)},
                                        {u"DatPl"_s, db::sql::date(lineDate)}};
            // Each request has exactly one line, carrying the full amount, so the header and line
            // amounts agree without any summing.
            requests::WriteRequestLines(podaci, u"prilogstavke5"_s, {commitmentLine});

            // The payment request that pays it in full.
            RowValues payment = paymentNumbers.numberColumns(paymentNumber.toLongLong());
            payment << shared
                    << RowValues{{u"strBrojZahtevaPO"_s, db::sql::text(commitmentNumber)},
                                 {u"strSvrha"_s, db::sql::text(text(line, u"strSvrha"_s))},
                                 {u"DatumIsplate"_s, db::sql::date(p.paymentDate)},
                                 {u"PratecaDokumentacija"_s, db::sql::text(u"Racun"_s)}};
            // The payment is written after the commitment and its line, so the commitment number
            // it refers to already stands in the table.
            const qint64 paymentKey = requests::WriteRequestHeader(podaci, u"priloggla"_s, payment);
            RowValues paymentLine{{u"RecFin"_s, db::sql::integer(paymentKey)}};
            paymentLine << budgetLine << RowValues{{u"PodRB"_s, db::sql::text(u"01"_s)}};
            requests::WriteRequestLines(podaci, u"prilogstavke"_s, {paymentLine});

            // For an amount of 1000 the commitment order gets 131211 debit 1000 and the partner
            // account credit 1000. The payment order gets the expense account debit 1000, 131211
            // credit 1000, the partner account debit 1000 and 791111 credit 1000. Each order
            // balances, at 1000 and 2000, and over the pair 131211 and the partner account return
            // to zero. Only the rows on the partner account carry the recipient.
            const core::Money zero;
            const BookedRequest committed{5, commitmentNumber, {}};
            const BookedRequest paid{2, paymentNumber, commitmentNumber};
            postings << postingRow(o.record, kClassOneAccount, amount, zero, directUser, line, {}, programBudget, committed)
                     << postingRow(o.record, partnerAccount, zero, amount, directUser, line, recipient, programBudget,
                                   committed)
                     << postingRow(pay.record, text(line, u"strEK_Sifra"_s), amount, zero, directUser, line, {},
                                   programBudget, paid)
                     << postingRow(pay.record, kClassOneAccount, zero, amount, directUser, line, {}, programBudget, paid)
                     << postingRow(pay.record, partnerAccount, amount, zero, directUser, line, recipient, programBudget,
                                   paid)
                     << postingRow(pay.record, kRevenueAccount, zero, amount, directUser, line, {}, programBudget, paid);

            // Raised before it is used as intRB, so batch lines are numbered from 1 by pairs
            // written, not by position in the selection. With three chosen lines of which the
            // second is gone, the batch lines are 1 and 2.
            ++batch.pairs;
            batchLines.append({{u"RecGla"_s, db::sql::integer(batch.header)},
                               {u"strBrojZahtevaO"_s, db::sql::text(commitmentNumber)},
                               {u"strBrojZahtevaP"_s, db::sql::text(paymentNumber)},
                               {u"strPrimaoc_Sifra"_s, db::sql::text(recipient)},
                               {u"curIznos"_s, amountText},
                               {u"strBrDok"_s, db::sql::text(text(line, u"strBrDok"_s))},
                               {u"intRB"_s, db::sql::integer(batch.pairs)}});
        }

        requests::InsertRows(c, u"zpzbirni_stavke"_s, batchLines);
        // When every chosen line was skipped there are no rows, and an insert with nothing after
        // "values" would be a syntax error. The two orders and the header then stay without lines,
        // and pairs is 0.
        if (!postings.isEmpty())
            c.exec(u"insert into finstavke(recgla, SifraKonta, Dug, Potrazivanje, SifraDir, SifraIndir, FK, PEK, IzF, "
                   "PIF, SP, SifProj, Kurs, Vrstaknjige, strProgram_Sifra, prilog, st, prilogBr, BrZahteva, PodRB"_s
                   + (programBudget ? u", PASifra"_s : QString()) + u") values "_s + postings.join(u','));
        // The totals can be updated only now, when the posting rows of both orders are in the
        // table.
        requests::UpdateJournalSums(c, o.record);
        requests::UpdateJournalSums(c, pay.record);
        // The notes are written before the commit, together with the rows they announce. A dataset
        // that is not registered in this module gets no note.
        for (const QString& name : {u"MyPrilogGla5"_s, u"MyPrilogGla"_s, u"MyFinDokum"_s, u"tabZPZbirni_Gla"_s})
            if (db::Dataset* ds = podaci.dataset(name))
                podaci.WriteRefreshNote(*ds, shell::ChangeNote, u"insert"_s, QString(), 0);
        // The only way for the batch to be kept: every refusal above leaves the body before this
        // call.
        unit.commit();
    });
    // The keys gathered in batch belong to rows that were rolled back, so an empty batch is
    // returned instead.
    if (!refusal.isEmpty())
        return {};
    return batch;
}

} // namespace

// The orders are reached through the keys in the batch header, the requests through intRecZbirni
// and the batch lines through RecGla. The header row is therefore read first and deleted last. If
// the row is already gone, the orders are skipped but the requests and batch lines are still
// removed.
void DeleteCollectiveBatch(shell::TPodaciF& podaci, qint64 header)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    c.transaction([&] {
        // The row lock makes a second deletion of the same batch wait until this transaction ends.
        const db::ResultSet h = c.query(u"select intRecFinO, intRecFinP from zpzbirni_gla where Record="_s
                                        + db::sql::integer(header) + u" for update"_s);
        const QString batch = db::sql::integer(header);
        if (!h.empty()) {
            // The row has two columns, the commitment order and the payment order, and both are
            // treated alike; a null means there is no such order to delete.
            for (const QVariant& order : h.rows.front()) {
                if (order.isNull())
                    continue;
                const QString key = db::sql::integer(order.toLongLong());
                // Posting rows go before the order they belong to, so no row is left pointing to a
                // deleted order.
                c.exec(u"delete from finstavke where RecGla="_s + key);
                c.exec(u"delete from finglava where Record="_s + key);
            }
        }
        // The requests go with their lines, also those that have none left.
        c.exec(u"delete s from prilogstavke s, priloggla g where g.Record=s.RecFin and g.intRecZbirni="_s + batch);
        // The payment headers follow their lines, because the lines do not hold the batch key and
        // are found only by joining to the header. With the headers deleted first, the join would
        // match nothing and the lines would remain.
        c.exec(u"delete from priloggla where intRecZbirni="_s + batch);
        c.exec(u"delete s from prilogstavke5 s, priloggla5 g where g.Record=s.RecFin and g.intRecZbirni="_s + batch);
        // The commitments keep the same order for the same reason.
        c.exec(u"delete from priloggla5 where intRecZbirni="_s + batch);
        c.exec(u"delete from zpzbirni_stavke where RecGla="_s + batch);
        // When the header dataset's before-delete hook calls this function, the row is gone from
        // the table before the dataset carries out its own delete.
        c.exec(u"delete from zpzbirni_gla where Record="_s + batch);
        // The same four datasets are announced as on generation, so other lists learn of a removed
        // batch just as they learn of a new one.
        for (const QString& name : {u"MyPrilogGla5"_s, u"MyPrilogGla"_s, u"MyFinDokum"_s, u"tabZPZbirni_Gla"_s})
            if (db::Dataset* ds = podaci.dataset(name))
                podaci.WriteRefreshNote(*ds, shell::ChangeNote, u"delete"_s, QString(), 0);
    });
}

} // namespace treasury
