/*
 * Turns stored compensations and the month's constants into the values from which payment requests
 * are built, and deletes such requests again. The two source readers share one row mapper, so a
 * commuting calculation and a per-employee document reach the callers in the same form. The
 * builders of payees, texts and planned requests only fill structures and write nothing. Deletion
 * reads the source twice, first without a lock to refuse early and then under the row's lock, and
 * clears `RecFin` in the same unit that removes the requests. The other workstations are notified
 * only after that unit has ended.
 */
#include "compensations/CompensationRequestRows.h"

#include "compensations/CompensationRequests.h"
#include "contracts/ContractRequestGeneration.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/DraftSession.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

// Maps columns by position: both callers must select the same twelve in the same order, or values
// land silently in the wrong field. " for update" is appended to the end of the text, so `sql`
// must end where that clause may follow. The lock lasts only as long as the surrounding
// transaction, so pass `forUpdate` inside one.
std::optional<RequestSource> sourceOf(db::Connection& c, const QString& sql, bool forUpdate)
{
    const db::ResultSet rs = c.query(sql + (forUpdate ? u" for update"_s : QString()));
    if (rs.empty())
        return std::nullopt;
    const auto& r = rs.rows.front();
    RequestSource s;
    contracts::CalculationHeader& h = s.header;
    h.record = r[0].toLongLong();
    h.number = r[1].toLongLong();
    h.kind = r[2].toString();
    h.date = h.paymentDate = r[3].toDate();
    s.month = r[4].toInt();
    h.ik = r[5].toString();
    h.fk = r[6].toString();
    h.verifier = r[7].toString();
    h.approver = r[8].toString();
    h.recFin = r[9].toInt();
    h.recFin2 = r[10].toInt();
    // The commuting reader selects NULL here, which leaves `documentDate` an invalid QDate; only
    // per-employee documents carry a date.
    s.documentDate = r[11].toDate();
    return s;
}

// Datasets that get a refresh note when requests are written or deleted. A list showing these
// requests but missing here would not be told of the change.
const QStringList kRequestLists = {u"MyPrilogGla"_s,      u"MyPrilogStavke"_s,  u"MyPrilogVezaEk"_s,
                                   u"MyPrilogVezaIF"_s,   u"MyPrilogGla1"_s,    u"MyPrilogStavke1"_s,
                                   u"MyPrilogVezaEk1"_s,  u"MyPrilogVezaIF1"_s, u"MyPrilogGla5"_s,
                                   u"MyPrilogStavke5"_s};

} // namespace

std::optional<RequestSource> ReadCommutingSource(db::Connection& c, qint64 record, bool forUpdate)
{
    return sourceOf(c,
                    u"select Record, BrojObracuna, coalesce(Vrsta, ''), DatumIsplate, coalesce(mesec, 0), IK, FK, "
                    "coalesce(Overava, ''), coalesce(Odobrava, ''), coalesce(RecFin, 0), coalesce(RecFin2, 0), "
                    "NULL from naknadegla where Record="_s
                        + db::sql::integer(record),
                    forUpdate);
}

std::optional<RequestSource> ReadDocumentSource(db::Connection& c, qint64 record, bool forUpdate)
{
    return sourceOf(c,
                    u"select Record, coalesce(BrojObracuna, 0), coalesce(vrstaNaknade, ''), DatumIsplate, "
                    "coalesce(mesec, 0), IK, FK, coalesce(Overava, ''), coalesce(Odobrava, ''), coalesce(RecFin, 0), "
                    "coalesce(RecFin2, 0), DatumDokumenta from naknadestavke where Record="_s
                        + db::sql::integer(record),
                    forUpdate);
}

RequestConstants ReadRequestConstants(db::Connection& c, int month)
{
    // Should a month have several rows, the one with the lowest `Record` counts.
    const db::ResultSet rs = c.query(
        u"select coalesce(Racun1, ''), coalesce(Racun2, ''), coalesce(Racun3, ''), coalesce(Racun5, ''), "
        "coalesce(Racun6, ''), coalesce(curKRDod, 0) from sifrarnici where Sifrarnik='Konstante' and "
        "Konstante='naknade' and Mesec="_s
        + db::sql::integer(month) + u" order by Record limit 1"_s);
    if (rs.empty())
        return {};
    const auto& r = rs.rows.front();
    // Filled by position: the order of the select must follow the order of the fields in
    // `RequestConstants`. `Racun4` is not read, so the fourth value is `Racun5`.
    return {r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
            core::Money::fromAmount(r[5].toDouble())};
}

// Only a missing row gives an empty payee. A bank listed without an account still comes back with
// its name and an empty account, so test the account, not the name.
Payee ForeignBank(db::Connection& c, const QString& code, const QString& employeeName)
{
    const db::ResultSet rs = c.query(u"select coalesce(Naziv, ''), coalesce(ZiroRacun, ''), coalesce(PIB, '') from "
                                     "zaposleni where Status='Banke' and Sifra="_s
                                     + db::sql::text(code) + u" order by Record limit 1"_s);
    if (rs.empty())
        return {};
    const QString name = rs.rows.front()[0].toString();
    return {rs.rows.front()[1].toString(), name + u" - "_s + employeeName, rs.rows.front()[2].toString()};
}

requests::GeneratedPayee ConstantBankPayee(db::Connection& c, const QString& code, const QString& label)
{
    // Only the account is taken from the bank, so the employee's name is left empty; the joined
    // name this produces is dropped.
    return {code, ForeignBank(c, code, {}).account, u"primalac (banka)"_s,
            u"„Konstante za naknade troskova” – „"_s + label + u'”', u"„Popis banaka”"_s};
}

contracts::PlannedRequest CompensationRequest(const RequestCodes& codes, const QString& linkAccount,
                                              const std::vector<std::pair<QString, core::Money>>& lines,
                                              const QString& ek2)
{
    contracts::PlannedRequest r;
    r.program = codes.program;
    r.fk = codes.fk;
    r.activity = codes.activity;
    r.linkAccount = linkAccount;
    r.paymentKind = u"NetoNaknada"_s;
    // Each pair becomes a line, zero amounts included: a caller that wants none of those must
    // leave them out of `lines`. All lines share the codes and `ek2`, and differ only in account
    // and amount.
    for (const auto& [account, amount] : lines)
        r.lines.push_back({account, codes.pek, codes.izf, codes.pif, codes.sp, codes.kontoPlac, ek2, amount});
    return r;
}

void ToEmployee(contracts::PlannedRequest& r, const PaidEmployee& e)
{
    r.recipient = e.code;
    r.recipientAccount = e.account;
    // Code and account are set already; name, reference and contract stay as the request had them.
    if (!e.bankListed)
        return;
    r.recipientName = e.recipientName;
    r.reference = e.reference;
    r.documentNumber = e.contract;
}

// The recipient code remains the employee's while account, name and tax number are the bank's, so
// the request is still tied to the person for whom the money is meant.
void ToBank(contracts::PlannedRequest& r, const QString& employee, const Payee& bank, const QString& reference)
{
    r.recipient = employee;
    r.recipientAccount = bank.account;
    r.recipientName = bank.name;
    r.bankTaxNumber = bank.bankTaxNumber;
    r.reference = reference;
}

contracts::RequestWriteContext RequestContextOf(shell::TPodaciF& podaci, const RequestSource& source,
                                                core::Edition edition, const QDate& created,
                                                const QDate& documentDay)
{
    contracts::RequestWriteContext context{podaci, source.header, edition, QString(), contracts::ReadFirmCodes(podaci),
                                           requests::Today(podaci)};
    context.compensation = true;
    context.created = created;
    context.documentDay = documentDay;
    return context;
}

QString DeletedCompensationRefusal()
{
    return u"Naknada je obrisana u međuvremenu.\r\nOperacija otkazana."_s;
}

QString RequestsExistRefusal()
{
    return u"Na osnovu ove naknade već su napravljeni zahtevi.\r\nOperacija otkazana!"_s;
}

// The order decides the message: with `RecFin` and `RecFin2` both 1 the user hears that the
// payment is posted. For `RecFin`, every value other than 1 counts as having no requests.
bool RequestsMayBeDeleted(const contracts::CalculationHeader& h)
{
    // Also read under the row's lock: said once it is given back.
    if (h.recFin2 == 1) {
        ui::showAfterUnit(u"Izabrana naknada je proknjižena, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s);
        return false;
    }
    if (h.recFin != 1) {
        ui::showAfterUnit(u"Na osnovu ove naknade nisu generisani zahtevi.\r\nOperacija otkazana"_s);
        return false;
    }
    return true;
}

bool DeleteSourceRequests(shell::TPodaciF& podaci, qint64 record, const std::function<bool()>& confirm,
                          RequestSourceKind kind)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const bool commuting = kind == RequestSourceKind::Commuting;
    // Both readers have the same signature, so the unlocked and the locked read below are sure to
    // use the same table.
    const auto read = commuting ? &ReadCommutingSource : &ReadDocumentSource;
    const std::optional<RequestSource> source = read(c, record, false);
    // Checked before `confirm`, so the user is not asked about a deletion that would be refused
    // anyway. An empty `confirm` means no question, and a source that is gone ends without a
    // message.
    if (!source || !RequestsMayBeDeleted(source->header) || (confirm && !confirm()))
        return false;
    // Starts after the question has been answered, so the dialog does not appear under a busy
    // cursor.
    ui::BusyCursor busy;
    {
        // A refusal read under the row's lock is said once it is rolled back.
        ui::MessagesAfterUnit messages;
        bool deleted = false;
        c.transaction([&](db::Transaction& unit) {
            const std::optional<RequestSource> locked = read(c, record, true);
            // The stored kind must fit the requested source: "prevoz" belongs to `Commuting`
            // alone. A document row whose kind is "prevoz" gives true != false and is left
            // untouched, without a message.
            if (!locked || (locked->header.kind == u"prevoz"_s) != commuting)
                return;
            // The flags are tested again because another workstation may have posted or deleted
            // while the question was open. Returning from here skips the commit, so nothing is
            // changed.
            if (!RequestsMayBeDeleted(locked->header) || !contracts::OwnRequestsOnly(podaci, locked->header))
                return;
            contracts::DeleteGeneratedRequests(c, locked->header);
            // Must stay in one unit with the deletion above: a `RecFin` left at 1 would claim
            // requests that no longer exist.
            c.exec((commuting ? u"update naknadegla set RecFin=0 where Record="_s
                              : u"update naknadestavke set RecFin=0 where Record="_s)
                   + db::sql::integer(record));
            unit.commit();
            // Set after the commit, so a commit that throws never counts as a deletion.
            deleted = true;
        });
        if (!deleted)
            return false;
    }
    NoteCompensationRequestChange(podaci, u"delete"_s);
    return true;
}

void NoteCompensationRequestChange(shell::TPodaciF& podaci, const QString& operation)
{
    // A deletion is noted under "naknada", every other operation under "naknade".
    const QString source = operation == u"delete"_s ? u"naknada"_s : u"naknade"_s;
    for (const QString& name : kRequestLists)
        if (db::Dataset* d = podaci.dataset(name))
            podaci.WriteRefreshNote(*d, 1, source, operation, 0);
}

QString CostKindLineText(const QString& costKind, const QString& shortText, qint64 number)
{
    static const QHash<QString, QString> texts{
        {u"dnevnice za sluzbeno putovanje u zemlji"_s, u"Dnev. sl.put br: "_s},
        {u"troskovi smestaja na sluzbenom putu"_s, u"Smeštaj sl.put br: "_s},
        {u"troskovi prevoza na sluzbenom putu"_s, u"Prevoz sl.put br: "_s}};
    // The number is appended directly, so `shortText` must be a prefix without a number, ending in
    // its own space. For lodging and number 12 the result is "Smeštaj sl.put br: 12"; a cost kind
    // not in the table gets `shortText` followed by 12.
    return texts.value(costKind, shortText) + QString::number(number);
}

// Trips and cars return before `stage` is looked at. Any other kind, even an unknown one, falls
// through to the foreign per diem texts.
RequestTexts CompensationRequestTexts(const QString& kind, qint64 number, RequestStage stage)
{
    const QString n = QString::number(number);
    if (kind == u"put"_s)
        return {u"Naknada troskova za sluzbeni put br: "_s + n, u"Nakn.sl.put br: "_s + n, {}};
    if (kind == u"automobil"_s)
        return {u"Naknada troskova (auto. u sl.svrhe) br: "_s + n, u"Nakn.auto.sl.svr. br: "_s + n, {}};
    switch (stage) {
    case RequestStage::Advance:
        return {u"Naknada troskova (devizne dnevnice) br: "_s + n, u"Dev. dnevnice br: "_s + n,
                u"Dev. dnevnice(kurs razl.) br: "_s + n};
    case RequestStage::Closing:
        return {u"Naknada troskova (devizne dnevnice) br: "_s + n, u"Nakn.dev.dn. br: "_s + n, {}};
    case RequestStage::FinalCalculation:
        break;
    }
    return {u"Naknada troskova deviznih dnevnica br: "_s + n, u"Nakn.sl.put br: "_s + n, {}};
}

TaxRecipient ReadTaxRecipient(db::Connection& c, const QString& code)
{
    const db::ResultSet rs = c.query(u"select coalesce(ZiroRacun, ''), coalesce(strSifraPlac_Sifra, '') from "
                                     "zaposleni where Sifra="_s
                                     + db::sql::text(code) + u" order by Record limit 1"_s);
    // An empty code is refused even if the query found a row, since a row with an empty `Sifra`
    // would otherwise lend its account to a recipient nobody entered. The code itself is returned
    // in both cases, so a message can still name it.
    if (code.isEmpty() || rs.empty())
        return {code, {}, {}};
    return {code, rs.rows.front()[0].toString(), rs.rows.front()[1].toString()};
}

requests::GeneratedPayee EmployeePayee(const QString& code, const QString& account)
{
    return {code, account, u"zaposleni"_s, u"„Stalno zaposleni”"_s, u"„Stalno zaposleni”, tekući račun"_s};
}

// Checks nothing itself: the refusal text travels with the payee for whoever tests its
// completeness. Month 3 makes it end its first sentence with "za mesec [3].".
requests::GeneratedPayee TaxRecipientPayee(const TaxRecipient& recipient, int month, const QString& taxed,
                                           const QString& municipality)
{
    return {recipient.code,
            recipient.account,
            u"primalac poreza"_s,
            u"„Konstante za naknade troskova” – „Porez i dopr.(Racun):”"_s,
            u"„Popis racuna iz javnog sektora”"_s,
            u"U konstantama nije popunjen primalac poreza (sa računom) za mesec ["_s + QString::number(month)
                + u"].\r\nOperacija otkazana."_s,
            taxed,
            municipality};
}

QString EmployeeTaxed(const QString& code)
{
    return u"Zaposleni ["_s + code + u']';
}

} // namespace compensations
