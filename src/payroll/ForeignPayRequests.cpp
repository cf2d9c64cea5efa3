#include "payroll/ForeignPayRequests.h"

#include "payroll/ForeignPayOutputs.h"

#include "contracts/ContractCalculationData.h"
#include "contracts/ContractRequestGeneration.h"
#include "payroll/ForeignPayLine.h"
#include "payroll/ForeignPayOperationGuard.h"
#include "payroll/ForeignPayOutputs.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/DraftSession.h"
#include "requests/data/GeneratedPayees.h"
#include "requests/data/RequestWrites.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

namespace payroll {

namespace {

using namespace Qt::StringLiterals;
using db::sql::text;
using requests::RowValues;

// One dinar payment order of the calculation.
struct RequestOrder {
    core::Money amount;
    QString dk, fk, ek4, ek2, izf, account, model, reference, paymentCode, recipient, ik, pif, pek, sp, konto7,
        documentNumber, program, activity, costKind;
};

std::vector<RequestOrder> requestOrders(db::Connection& budzet, const QString& record, bool net)
{
    const db::ResultSet rs = budzet.query(
        u"select cast(v.curIznos as decimal(18,3)), v.strDK, v.strFK, v.strEK4, v.strEK2, v.strIzF, v.strRacun,"
        " v.strModel, v.strProzivNaBroj, v.strSifraPlacanja, v.strPrimaoc_Sifra, v.strIK, v.strPIF, v.strPEK, v.strSP,"
        " v.strKonto7, v.strBrDok, v.strProgram_Sifra, v.strPASifra, v.strVrsteTr_Sifra from devzar_izv_virmani v"
        " where v.RecGla = %1 and %2"
        " order by v.Record"_s.arg(record, net ? u"v.strVrsteTr_Sifra = '001TDZ' and v.blnPorIDopr = 0"_s
                                               : u"v.strVrsteTr_Sifra <> '001TDZ'"_s));
    std::vector<RequestOrder> orders;
    for (const auto& r : rs.rows) {
        const auto s = [&](int i) { return r[size_t(i)].isNull() ? QString() : r[size_t(i)].toString(); };
        orders.push_back({core::Money::fromAmount(r[0].toDouble()), s(1), s(2), s(3), s(4), s(5), s(6), s(7), s(8),
                          s(9), s(10), s(11), s(12), s(13), s(14), s(15), s(16), s(17), s(18), s(19)});
    }
    return orders;
}

// What every request of one calculation takes from it and the session.
struct RequestFrame {
    int number = 0;            // intBrojObracuna
    QString approver, verifier;
    QDate paymentDate;         // the headers' DatumIsplate and the commitment's due date
    QDate created, document;   // dattimCreated, dattimDokument
    QDate today;
    QString directUser;
    core::Money commission;
    bool standard = false;
};

// The model of the reference ("97"), a number column: none when empty.
QString modelColumn(const QString& model)
{
    bool ok = false;
    const int n = model.trimmed().toInt(&ok);
    return ok ? QString::number(n) : u"null"_s;
}

RowValues headerColumns(const RequestFrame& f, const shell::Session& s, const RequestOrder& o, core::Money amount)
{
    return {
        {u"SifraKomitenta"_s, text(o.recipient)},
        {u"RacunKomitenta"_s, text(o.account)},
        {u"GenBroj"_s, text(o.reference)},
        {u"Modul"_s, modelColumn(o.model)},
        {u"BrojDok"_s, text(o.documentNumber)},
        {u"SifraKorisnika"_s, text(f.directUser)},
        {u"Odobrava"_s, text(f.approver)},
        {u"Overava"_s, text(f.verifier)},
        {u"DatumIsplate"_s, contracts::SqlDate(f.paymentDate)},
        {u"PratecaDokumentacija"_s, text(u"Ostalo"_s)},
        {u"vrstaDod"_s, text(u"devzar"_s)},
        {u"RecFinDod"_s, db::sql::integer(f.number)},
        {u"Validate"_s, u"1"_s},
        {u"Zaklj"_s, u"1"_s},
        {u"Sravnjen"_s, u"1"_s},
        {u"Iznos"_s, amount.plainText()},
        {u"SifraPriprema"_s, db::sql::integer(s.UserId)},
        {u"Priprema"_s, text(s.UserFullName)},
        {u"pripremaDatum"_s, contracts::SqlDate(f.today)},
        {u"odobravaDatum"_s, contracts::SqlDate(f.today)},
        {u"overavaDatum"_s, contracts::SqlDate(f.today)},
        {u"VrstaDod2"_s, text(QString())},
        {u"SifraPlacanja"_s, text(o.paymentCode)},
        {u"blnTrezor"_s, u"0"_s},
        {u"strDocType"_s, text(u"05"_s)},
        {u"dattimCreated"_s, contracts::SqlDate(f.created)},
        {u"dattimDokument"_s, contracts::SqlDate(f.document)},
    };
}

RowValues lineColumns(const RequestFrame& f, const RequestOrder& o, qint64 header, core::Money amount,
                      const QString& purpose)
{
    return {
        {u"RecFin"_s, db::sql::integer(header)},
        {u"RedniBroj"_s, u"1"_s},
        {u"IK"_s, text(o.ik)},
        {u"FK"_s, text(o.fk)},
        {u"EK"_s, text(o.ek4)},
        {u"PEK"_s, text(o.pek)},
        {u"IzF"_s, text(o.izf)},
        {u"PIF"_s, text(o.pif)},
        {u"SP"_s, text(o.sp)},
        {u"Iznos"_s, amount.plainText()},
        {u"Opis"_s, text(purpose)},
        {u"Validate"_s, u"1"_s},
        {u"Zaklj"_s, u"1"_s},
        {u"Sravnjeno"_s, u"1"_s},
        {u"Obavezaizmirenja"_s, u"1"_s},
        {u"DK"_s, text(f.directUser)},
        {u"strProgram_Sifra"_s, text(f.standard ? QString() : o.program)},
    };
}

// The commitment and the payment request of one order.
void writeOrderRequests(shell::TPodaciF& podaci, const RequestFrame& f, const RequestOrder& o, const QString& purpose,
                        requests::CommandNumbers& commitments, requests::CommandNumbers& payments)
{
    const shell::Session& s = podaci.session();
    db::Connection& c = podaci.budzet;
    const core::Money amount = o.amount + f.commission;

    RowValues commitment = commitments.take();
    const QString commitmentNumber = commitments.lastNumber();
    commitment << headerColumns(f, s, o, amount) << RowValues{{u"Primalac"_s, text(QString())}};
    const qint64 commitmentKey = requests::WriteRequestHeader(podaci, u"priloggla5"_s, commitment);
    const QDate due = f.paymentDate;
    RowValues commitmentLine = lineColumns(f, o, commitmentKey, amount, purpose);
    commitmentLine << RowValues{
        {u"DatumPlacanja"_s, text(due.isValid() ? due.toString(u"dd.MM"_s) : QString())},
        {u"DatPl"_s, contracts::SqlDate(due.isValid() ? QDate(s.ActiveYear, due.month(), due.day()) : QDate())},
        {u"promena"_s, u"0"_s},
    };
    if (!f.standard)
        commitmentLine << RowValues{{u"PASifra"_s, text(o.activity)}, {u"EK2"_s, text(o.ek2)}};
    requests::WriteRequestLines(podaci, u"prilogstavke5"_s, {commitmentLine});

    RowValues payment = payments.take();
    payment << headerColumns(f, s, o, amount)
            << RowValues{{u"SvrhaPlacanja"_s, text(QString())},
                         {u"strBrojZahtevaPO"_s, text(commitmentNumber)},
                         {u"strSvrha"_s, text(purpose)}};
    const qint64 paymentKey = requests::WriteRequestHeader(podaci, u"priloggla"_s, payment);
    RowValues paymentLine = lineColumns(f, o, paymentKey, amount, purpose);
    paymentLine << RowValues{{u"BrojZahteva"_s, text(commitmentNumber)}, {u"PodRB"_s, text(u"01"_s)}};
    if (!f.standard)
        paymentLine << RowValues{{u"PASifra"_s, text(o.activity)}};
    const qint64 lineKey = requests::WriteRequestLines(podaci, u"prilogstavke"_s, {paymentLine});
    // The line's account split: the class-2 account and the source's revenue account.
    QList<RowValues> links;
    for (const auto& [account, kind] : {std::pair{o.ek2, u"EK"_s}, std::pair{o.konto7, u"IF"_s}})
        links << RowValues{{u"RecGla"_s, db::sql::integer(lineKey)}, {u"SifraKonta"_s, text(account)},
                           {u"Vrsta"_s, text(kind)},         {u"Iznos"_s, amount.plainText()},
                           {u"Broj"_s, u"1"_s},              {u"varijanta"_s, u"1"_s}};
    requests::InsertRows(c, u"prilogveza"_s, links);
}

/// Whom the orders that requests pay (the net pay and the cost kinds) pay:
/// the bank of the general constants, and where each of its values is
/// entered.
requests::GeneratedPayee netPayee(const RequestOrder& o)
{
    return {o.recipient, o.account, u"primalac neto zarade (banka)"_s,
            u"„Devizne zarade” → „Sifarnici” → „Konstante (opste)”, polje „NBS:”"_s,
            u"„Pomocni sifarnici” → „Popis banaka”"_s};
}

/// Every reason the requests of calculation `record` cannot be made, in one
/// refusal; empty when there is none. First its lines calculated without a
/// coefficient or a rate, or with one below zero (a line's net order would
/// be 0, or negative, while its calculation is marked done: the line waits
/// to be saved again once the value is entered), then the payee of its paid
/// orders lacking its code or account, as the orders stand (the caller
/// brings their payee to the constants first). In the program budget a line
/// without its whole budget line (program, classification, activity) is
/// named too: its requests would be checked and sent on no line.
QString requestsRefusal(db::Connection& c, const QString& record, bool standard)
{
    QStringList lines;
    const db::ResultSet calculated = c.query(
        u"select concat_ws(' ', s.strZap_Sifra, z.Ime, z.Prezime), s.dblKoefDev, s.dblKoefDev2, s.dblKoefDin,"
        " s.dblKurs, coalesce(s.strProgram_Sifra, ''), coalesce(s.strFK, ''), coalesce(s.strPASifra, ''),"
        " coalesce(s.strSP, '')"
        " from devzar_stavke s left join zaposleni z on z.Record = (select min(Record) from zaposleni"
        " where Status = 'stalno zaposlen' and Sifra = s.strZap_Sifra) where s.RecGla = %1 order by s.Record"_s
            .arg(record));
    for (const auto& l : calculated.rows) {
        if (const QString gap = ForeignPayLineGap(l[0].toString(), l[1].toDouble(), l[2].toDouble(),
                                                  l[3].toDouble(), l[4].toDouble());
            !gap.isEmpty())
            lines << gap;
        if (!standard)
            if (const QString gap =
                    ForeignPayBudgetLineGap(l[0].toString(), l[5].toString().trimmed(), l[6].toString().trimmed(),
                                            l[7].toString().trimmed(), l[8].toString().trimmed());
                !gap.isEmpty())
                lines << gap;
    }
    if (!lines.isEmpty())
        lines << u"Posle unosa ponovo sačuvajte stavku obračuna."_s;
    std::vector<requests::GeneratedPayee> payees;
    // Nor is a request written whose payment could not book its liability
    // or its expense: the cost kind's accounts are named.
    QStringList accounts;
    for (const bool net : {true, false})
        for (const RequestOrder& o : requestOrders(c, record, net))
            if (o.amount > core::Money()) {
                payees.push_back(netPayee(o));
                for (const auto& [account, liability] : {std::pair{o.ek2, true}, std::pair{o.ek4, false}})
                    if (account.trimmed().isEmpty()) {
                        const QString line = u"Nije uneto konto: "_s
                                             + ForeignPayCostKindAccountWhere(c, o.costKind, liability) + u'.';
                        if (!accounts.contains(line))
                            accounts << line;
                    }
            }
    lines += requests::MissingPayees(payees);
    lines += accounts;
    if (lines.isEmpty())
        return {};
    return u"Zahtevi nisu napravljeni:\r\n"_s + lines.join(u"\r\n"_s) + u"\r\nOperacija otkazana."_s;
}

const QStringList kForeignPayRequestDatasets = {
    u"MyPrilogGla"_s,     u"MyPrilogStavke"_s,  u"MyPrilogVezaEk"_s,  u"MyPrilogVezaIF"_s, u"MyPrilogGla1"_s,
    u"MyPrilogStavke1"_s, u"MyPrilogVezaEk1"_s, u"MyPrilogVezaIF1"_s, u"MyPrilogGla5"_s,   u"MyPrilogStavke5"_s};

} // namespace

int GenerateForeignPayRequests(shell::TPodaciF& podaci, qint64 calculation, core::Edition edition)
{
    db::Connection& c = podaci.budzet;
    if (!CheckForeignPayOperationAllowed(c, calculation, u"generisanje"_s))
        return -1;
    const QString record = db::sql::integer(calculation);
    // A refusal waits for the user with no lock held: the payees are
    // brought to the constants and everything is checked before the
    // generation takes any lock, and a refusal met inside it is shown once
    // its unit is rolled back and the series are free again.
    QString early;
    {
        db::Transaction refresh(c);
        RefreshForeignPayOrderSettings(c, calculation);
        refresh.commit();
        early = requestsRefusal(c, record, edition == core::Edition::Standard);
        if (!c.autoCommit())
            c.commit(); // the reads keep no transaction open while the message waits
    }
    if (!early.isEmpty()) {
        ui::showMessage(early);
        return -1;
    }
    int written = 0;
    QString refusal;
    try {
        // The budget lines the commitments use stay locked until after the
        // commit; a refusal of their check is said once they are free.
        requests::BudgetLineHold hold(podaci);
        // The series' locks are held from the first number until after the commit.
        requests::CommandNumbers commitments(podaci, u"priloggla5"_s);
        requests::CommandNumbers payments(podaci, u"priloggla"_s);
        c.transaction([&](db::Transaction& unit) {
            written = 0;
            refusal = [&]() -> QString {
                const db::ResultSet h = c.query(u"select intBrojObracuna, strOdobravaSifra, strOveravaSifra, datDatum,"
                                                " datDatumIsplate, blnZahtevi from devzar_zagl where Record = %1 for update"_s
                                                    .arg(record));
                if (h.empty())
                    return contracts::DeletedCalculationRefusal();
                if (h.rows[0][5].toInt() == 1)
                    return u"Na osnovu ovog obračuna vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s;
                // The lines and the payees as they are under the calculation's lock
                // (another workstation may have saved a line or the constants
                // meanwhile).
                RefreshForeignPayOrderSettings(c, calculation);
                if (QString lacking = requestsRefusal(c, record, edition == core::Edition::Standard);
                    !lacking.isEmpty())
                    return lacking;
                const auto& row = h.rows[0];
                RequestFrame f;
                f.standard = edition == core::Edition::Standard;
                f.number = row[0].toInt();
                f.approver = row[1].toString();
                f.verifier = row[2].toString();
                f.today = requests::Today(podaci);
                const QDate date = row[3].toDate();
                // The standard edition keeps no payment date: the calculation's date
                // is paid, the requests are made and dated today. A calculation
                // without a payment date is paid on its own date.
                const QDate paid = row[4].toDate().isValid() ? row[4].toDate() : date;
                f.paymentDate = f.standard ? date : paid;
                f.created = f.standard ? f.today : date;
                f.document = f.standard ? f.today : paid;
                f.directUser = contracts::ReadFirmCodes(podaci).directUser;
                f.commission = core::Money::fromAmount(
                    c.scalar(u"select dblProvizija from devplate_konst where strVrsta = 'DevZarKonst' order by Record limit 1"_s)
                        .toDouble());
                std::vector<std::pair<QString, RequestOrder>> toPay; // each paid order with its purpose
                for (const bool net : {true, false}) {
                    const QString purpose = (net ? u"Uplata Neto devizne zarade br: "_s : u"Uplata Troskova devizne zarade br: "_s)
                                            + QString::number(f.number);
                    for (const RequestOrder& o : requestOrders(c, record, net))
                        if (o.amount > core::Money())
                            toPay.emplace_back(purpose, o);
                }
                for (const auto& [purpose, o] : toPay) {
                    writeOrderRequests(podaci, f, o, purpose, commitments, payments);
                    ++written;
                }
                c.exec(u"update devzar_zagl set blnZahtevi = 1 where Record = %1"_s.arg(record));
                return {};
            }();
            if (refusal.isEmpty())
                unit.commit();
        });
    } catch (const db::Abort&) {
        return -1; // the budget check has refused, and said why
    }
    if (!refusal.isEmpty()) {
        ui::showMessage(refusal);
        return -1;
    }
    for (const QString& name : kForeignPayRequestDatasets)
        if (db::Dataset* d = podaci.dataset(name))
            podaci.WriteRefreshNote(*d, 1, u"1"_s, u"insert"_s, 0);
    return written;
}

} // namespace payroll
