#include "contracts/ContractPostings.h"

#include "contracts/ConfigurationAccounts.h"
#include "contracts/ContractRequestWriters.h"
#include "contracts/OperationGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/GeneratedPayees.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"

#include <QSet>
#include "requests/posting/JournalSeries.h"
#include "shell/PodaciF.h"
#include "schema/RowRefusals.h"

using namespace Qt::StringLiterals;

namespace contracts {

QString UnbalancedRequestRefusal(const QString& number)
{
    return u"Iznos stavke zahteva "_s + number
           + u" ne odgovara iznosu njene veze sa izvorom finansiranja.\r\nOperacija otkazana."_s;
}

namespace {

QString paymentText(const QString& kind)
{
    static const QHash<QString, QString> texts{
        {u"autor"_s, u"Zahtevi generisani na osnovu autorskog honorara br. "_s},
        {u"delo"_s, u"Zahtevi generisani na osnovu ugovora o delu br. "_s},
        {u"angazovanje"_s, u"Zahtevi generisani na osnovu ugovora o angazovanju br. "_s},
        {u"plate"_s, u"Zahtevi generisani na osnovu ugovora o privremenim i povremenim poslovima br. "_s},
        {u"stimulacije"_s, u"Zahtevi generisani na osnovu stimulacija zaposlenima br. "_s}};
    return texts.value(kind);
}

QString paymentMarker(const QString& kind)
{
    static const QHash<QString, QString> markers{
        {u"autor"_s, u"01U"_s}, {u"delo"_s, u"02U"_s}, {u"angazovanje"_s, u"03U"_s}, {u"plate"_s, u"04U"_s}};
    return markers.value(kind);
}

/// The requests of the calculation that its payment covers: those of the
/// sub-kind (or configuration) for the kinds counted by one.
QString paidRequestCondition(const CalculationHeader& h)
{
    QString s = u"g.vrstaDod="_s + db::sql::text(h.kind) + u" and g.RecFinDod="_s + db::sql::integer(h.number);
    if (SubKindSelects(h.kind))
        s += u" and g.VrstaDod2="_s + db::sql::text(h.subKind);
    return s;
}

struct PaidRequestLine {
    QString ek, ik, fk, pek, izf, pif, sp, program, activity, ek2, commitment, commitmentLine;
    core::Money amount;
    qint64 record = 0;
};

struct PaidRequest {
    QString number, directUser;
    QString recipient; ///< as the generator wrote it
    QDate date;
    bool net = false; ///< pays a person's net, as its generator wrote it
    std::vector<PaidRequestLine> lines;
};

struct PaidRequestLink {
    QString kind, account;
    core::Money amount;
    QString owedTo; ///< an "EK" link's: the person whose pay its liability is owed from
};

/// The requests of one request table with their lines and links, three
/// statements for any number of requests.
std::vector<PaidRequest> readPaidRequests(db::Connection& c, const QString& suffix, const QString& where,
                                      QHash<qint64, std::vector<PaidRequestLink>>& links)
{
    const bool withCommitment = suffix.isEmpty();
    std::vector<PaidRequest> out;
    QHash<qint64, size_t> at;
    const db::ResultSet headers = c.query(
        u"select g.Record, g.BrojZahteva, g.SifraKorisnika, "_s + requests::GeneratedRecipientSql(u"g"_s)
        + u", g.DatumIsplate, "_s + PaysNetSql(u"g"_s) + u" from priloggla"_s + suffix + u" g where "_s + where + u" order by g.Record"_s);
    for (const auto& r : headers.rows) {
        at.insert(r[0].toLongLong(), out.size());
        out.push_back({r[1].toString(), r[2].toString(), r[3].toString(), r[4].toDate(), r[5].toInt() == 1, {}});
    }
    const db::ResultSet lines = c.query(
        u"select s.RecFin, s.Record, s.EK, coalesce(s.IK, ''), s.FK, s.PEK, s.IzF, s.PIF, coalesce(s.SP, ''), "
        "coalesce(s.strProgram_Sifra, ''), coalesce(s.PASifra, ''), coalesce(s.EK2, ''), "
        "coalesce(s.BrojZahteva, ''), coalesce(s.PodRB, ''), s.Iznos from prilogstavke"_s
        + suffix + u" s join priloggla"_s + suffix + u" g on s.RecFin=g.Record where "_s + where
        + u" order by s.RecFin, s.RedniBroj, s.Record"_s);
    for (const auto& r : lines.rows) {
        const auto it = at.constFind(r[0].toLongLong());
        if (it == at.constEnd())
            continue;
        PaidRequestLine l{r[2].toString(), r[3].toString(), r[4].toString(), r[5].toString(), r[6].toString(),
                      r[7].toString(), r[8].toString(), r[9].toString(), r[10].toString(),
                      withCommitment ? r[11].toString() : QString(), r[12].toString(), r[13].toString(),
                      core::Money::fromAmount(r[14].toDouble()), r[1].toLongLong()};
        out[*it].lines.push_back(std::move(l));
    }
    const db::ResultSet rs = c.query(u"select v.RecGla, v.Vrsta, v.SifraKonta, v.Iznos, coalesce(v.Opis, '') from prilogveza"_s + suffix
                                     + u" v join prilogstavke"_s + suffix + u" s on v.RecGla=s.Record join priloggla"_s
                                     + suffix + u" g on s.RecFin=g.Record where "_s + where
                                     + u" order by v.Record"_s);
    for (const auto& r : rs.rows)
        links[r[0].toLongLong()].push_back(
            {r[1].toString(), r[2].toString(), core::Money::fromAmount(r[3].toDouble()), r[4].toString()});
    return out;
}

/// The person whose liability a request's "EK" link settles, as the
/// calculation's journal credited it (empty for the taxes and
/// contributions, which it credits without one): the person the generator
/// wrote on the link (a deduction withheld from that person's pay), else
/// the recipient the generator wrote the request to when it is one of the
/// calculation's persons and the request that person's net (also one
/// generated before the links named the person).
QString liabilityAnalytic(const PaidRequest& r, const PaidRequestLink& link, const QSet<QString>& persons)
{
    if (!link.owedTo.isEmpty())
        return link.owedTo;
    return r.net && persons.contains(r.recipient) ? r.recipient : QString();
}


/// Writes the payment journal of calculation `h` in the caller's unit, the
/// calculation's row locked: its lines, the requests and commitments marked
/// paid on `day`, `RecFin2` = 1. Answers the refusal when it writes nothing.
QString writePayment(shell::TPodaciF& podaci, const CalculationHeader& h, const CalculationRef& ref, const QDate& day,
                     const QString& code, const QString& marker, const QString& evidence)
{
    db::Connection& c = podaci.budzet;
    const bool standard = ref.edition == core::Edition::Standard;
    const std::optional<CalculationHeader> locked = ReadCalculationHeader(c, ref, true);
    if (!locked || locked->recFin2 != 0)
        return u"Izabrani ugovor je proknjizen.\r\nOperacija otkazana!"_s;
    const QString where = paidRequestCondition(h);
    QHash<qint64, std::vector<PaidRequestLink>> links1, links;
    const std::vector<PaidRequest> without = readPaidRequests(c, u"1"_s, where, links1);
    const std::vector<PaidRequest> with = readPaidRequests(c, QString(), where, links);
    const PaidRequest* first = !without.empty() ? &without.front() : (!with.empty() ? &with.front() : nullptr);
    if (!first)
        return u"Za ovaj ugovor nije pronadjen nijedan generisani zahtev.\r\nOperacija otkazana."_s;
    // The journal balances when every line's source-of-financing links pay
    // its amount: a line changed since it was generated is refused. No line
    // of it is written without its account.
    for (const auto& [requests, kind, linksOf] :
         {std::tuple{&without, 1, &links1}, std::tuple{&with, 2, &links}}) {
        for (const PaidRequest& r : *requests) {
            for (const PaidRequestLine& l : r.lines) {
                core::Money financed;
                bool accounted = !l.ek.trimmed().isEmpty() || l.amount.isZero();
                for (const PaidRequestLink& v : linksOf->value(l.record)) {
                    if (v.kind == u"IF"_s)
                        financed += v.amount;
                    const bool ownAccount = v.kind != u"EK"_s || kind != 2 || standard || l.ek2.isEmpty();
                    if ((v.kind == u"IF"_s || v.kind == u"EK"_s) && ownAccount && v.account.trimmed().isEmpty()
                        && !l.amount.isZero())
                        accounted = false;
                }
                if (financed != l.amount)
                    return UnbalancedRequestRefusal(r.number);
                if (!accounted)
                    return MissingAccountRefusal(u"kontiranje zahteva "_s + r.number);
            }
        }
    }
    // A payment under a commitment draws on its line: take the line's
    // lock, as every payment saved against it does.
    for (const PaidRequest& r : with)
        for (const PaidRequestLine& l : r.lines)
            if (!l.commitment.isEmpty())
                requests::HoldCommitmentLine(podaci, l.commitment, l.commitmentLine);
    // The persons of the calculation's lines: a net paid to one of them
    // settles that person's liability.
    QSet<QString> persons;
    for (const auto& row : c.query(u"select distinct SifraZaposlenog from ugovoristavke where RecGla="_s
                                   + db::sql::integer(h.record) + u" and SifraZaposlenog is not null"_s)
                               .rows)
        persons.insert(row[0].toString());

    requests::NewJournal header{day, code, (paymentText(h.kind) + QString::number(h.number)).left(200), first->date,
                                first->number};
    header.sourceKind = h.kind;
    header.sourceRecord = h.number;
    const qint64 key = InsertContractJournal(c, header, h.subKind);

    requests::RowBatch batch;
    const QString keyText = db::sql::integer(key), bookText = db::sql::text(u"Pomocna"_s),
                  evidenceText = db::sql::text(evidence);
    // The columns a request line gives its four journal lines.
    const auto lineColumns = [&](const PaidRequest& r, const PaidRequestLine& l, int kind) {
        return requests::RowValues{
            {u"sifraDir"_s, db::sql::text(r.directUser)},
            {u"SifraIndir"_s, db::sql::text(l.ik)},
            {u"FK"_s, db::sql::text(l.fk)},
            {u"PEK"_s, db::sql::text(l.pek)},
            {u"IzF"_s, db::sql::text(l.izf)},
            {u"SP"_s, db::sql::text(l.sp)},
            {u"PIF"_s, db::sql::text(l.pif)},
            {u"strProgram_Sifra"_s, db::sql::text(l.program)},
            {u"PASifra"_s, standard ? u"null"_s : db::sql::text(l.activity)},
            {u"konto4"_s, db::sql::text(l.ek)},
            {u"prilogBr"_s, db::sql::text(r.number)},
            {u"st"_s, db::sql::integer(kind)},
            {u"prilog"_s, db::sql::integer(kind)},
            {u"BrZahteva"_s, kind == 2 ? db::sql::text(l.commitment) : u"null"_s},
            {u"PodRB"_s, kind == 2 ? db::sql::text(l.commitmentLine.left(2)) : u"null"_s},
        };
    };
    const auto line = [&](const requests::RowValues& common, const QString& account, core::Money dug,
                          core::Money potrazuje, const std::optional<QString>& project) {
        if (batch.isEmpty()) {
            // what every line of the journal takes alike
            batch.setEveryRow(u"RecGla"_s, keyText);
            batch.setEveryRow(u"Kurs"_s, u"1");
            batch.setEveryRow(u"VrstaKnjige"_s, bookText);
            batch.setEveryRow(u"strEvidRacSifra"_s, evidenceText);
        }
        batch.addRow();
        batch.setText(u"SifraKonta"_s, account);
        batch.set(u"Dug"_s, dug.plainText());
        batch.set(u"Potrazivanje"_s, potrazuje.plainText());
        if (project)
            batch.setText(u"SifProj"_s, *project);
        else
            batch.set(u"SifProj"_s, u"null");
        batch.set(common);
        if (batch.size() == 1000) {
            batch.insert(c, u"finstavke"_s);
            batch.clear();
        }
    };
    for (const auto& [requests, kind, linksOf] :
         {std::tuple{&without, 1, &links1}, std::tuple{&with, 2, &links}}) {
        for (const PaidRequest& r : *requests) {
            for (const PaidRequestLine& l : r.lines) {
                // A line of nothing pays nothing: it is left out alone.
                if (l.amount.isZero())
                    continue;
                const requests::RowValues common = lineColumns(r, l, kind);
                line(common, l.ek, l.amount, {}, std::nullopt);
                for (const PaidRequestLink& v : linksOf->value(l.record)) {
                    if (v.kind != u"EK"_s)
                        continue;
                    line(common, u"131211"_s, {}, v.amount, marker);
                    const QString account = kind == 2 && !standard && !l.ek2.isEmpty() ? l.ek2 : v.account;
                    line(common, account, v.amount, {}, liabilityAnalytic(r, v, persons));
                }
                for (const PaidRequestLink& v : linksOf->value(l.record))
                    if (v.kind == u"IF"_s)
                        line(common, v.account, {}, v.amount, std::nullopt);
            }
        }
    }
    batch.insert(c, u"finstavke"_s);
    requests::UpdateJournalSums(c, key);
    for (const QString& n : {u""_s, u"1"_s, u"5"_s})
        c.exec(u"update priloggla"_s + n + u" g set g.Placen=1, g.DatumPlacanja="_s + SqlDate(day) + u" where "_s
               + where);
    c.exec(u"update ugovorigl set RecFin2=1 where Record="_s + db::sql::integer(h.record));
    return {};
}

} // namespace

bool PostContractPayment(shell::TPodaciF& podaci, const CalculationRef& ref, const PostingDateChooser& date)
{
    const QString code = PaymentDocumentCode(ref.kind);
    if (code.isEmpty() || (ref.edition == core::Edition::Standard && ref.kind == u"stimulacije"_s))
        return false;
    if (!CheckContractOperationAllowed(podaci, u"placanje"_s, ref.record))
        return false;
    db::Connection& c = podaci.budzet;
    const std::optional<CalculationHeader> found = ReadCalculationHeader(c, ref, false);
    if (!found || !OwnRequestsOnly(podaci, *found))
        return false;
    // The date is asked with no mark held; the flags are read again under
    // the calculation's row lock.
    const std::optional<QDate> day = date ? date() : std::nullopt;
    if (!day)
        return false;
    // What is found under the mark and the locks is said once they are
    // given back.
    ui::MessagesAfterUnit messages;
    const CalculationMark mark(podaci, ref.record);
    if (!mark.held() || !OwnRequestsOnly(podaci, *found))
        return false;
    ui::BusyCursor busy;
    const CalculationHeader& h = *found;
    const bool standard = ref.edition == core::Edition::Standard;
    const QString marker = standard ? paymentMarker(h.kind) : QString();
    const QString evidence = h.kind == u"plate"_s || h.kind == u"stimulacije"_s ? QString() : ref.evidenceAccount;
    if (!SubsidiaryBookOpen(c))
        return false;
    // A refusal found under the locks is shown once the unit is rolled back
    // and the locks are given back.
    QString refusal;
    {
        requests::BudgetLineHold hold(podaci);
        const auto series = requests::LockSubsidiarySeries(c, {code});
        const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
        c.transaction([&](db::Transaction& unit) {
            refusal = writePayment(podaci, h, ref, *day, code, marker, evidence);
            if (refusal.isEmpty())
                unit.commit();
        });
    }
    if (!refusal.isEmpty()) {
        ui::showAfterUnit(refusal);
        return false;
    }
    NoteContractChange(podaci,
                       {u"MyPrilogGla"_s, u"MyPrilogStavke"_s, u"MyPrilogVezaEk"_s, u"MyPrilogVezaIF"_s,
                        u"MyPrilogGla1"_s, u"MyPrilogStavke1"_s, u"MyPrilogVezaEk1"_s, u"MyPrilogVezaIF1"_s,
                        u"MyFinDokum"_s, u"MyFinStavke"_s},
                       u"insert"_s, u"ugKnj"_s);
    return true;
}

bool UnpostContractPayment(shell::TPodaciF& podaci, const CalculationRef& ref)
{
    if (PaymentDocumentCode(ref.kind).isEmpty() || ref.record == 0)
        return false;
    if (!ConfirmDeletion())
        return false;
    // The refusals wait for the calculation's mark, the book's lock and the
    // calculation's row to be given back.
    ui::MessagesAfterUnit messages;
    const CalculationMark mark(podaci, ref.record);
    if (!mark.held())
        return false;
    ui::BusyCursor busy;
    db::Connection& c = podaci.budzet;
    if (!SubsidiaryBookOpen(c))
        return false;
    const auto book = requests::LockSubsidiaryBook(c);
    {
        bool unposted = false;
        const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
        c.transaction([&](db::Transaction& unit) {
            const std::optional<CalculationHeader> h = LockFlaggedHeader(
                c, ref, &CalculationHeader::recFin2, u"Ovaj ugovor nije proknjizen.\r\nOperacija otkazana"_s);
            if (!h || !OwnRequestsOnly(podaci, *h))
                return;
            const QString where = u" where "_s + GeneratedRequestCondition(*h);
            const QString journals = where + u" and g.VrstaKnjige='Pomocna'"_s;
            c.exec(u"delete s from finstavke s join finglava g on s.RecGla=g.Record"_s + journals);
            c.exec(u"delete g from finglava g"_s + journals);
            for (const QString& n : {u""_s, u"1"_s, u"5"_s})
                c.exec(u"update priloggla"_s + n + u" g set g.Placen=0, g.DatumPlacanja=null"_s + where);
            c.exec(u"update ugovorigl set RecFin2=0 where Record="_s + db::sql::integer(h->record));
            unit.commit();
            unposted = true;
        });
        if (!unposted)
            return false;
    }
    NoteContractChange(podaci,
                       {u"MyPrilogGla"_s, u"MyPrilogStavke"_s, u"MyPrilogVezaEk"_s, u"MyPrilogVezaIF"_s,
                        u"MyPrilogGla1"_s, u"MyPrilogStavke1"_s, u"MyPrilogVezaEk1"_s, u"MyPrilogVezaIF1"_s,
                        u"MyPrilogGla5"_s, u"MyPrilogStavke5"_s, u"MyFinDokum"_s, u"MyFinStavke"_s},
                       u"delete"_s, u"ugKnj"_s);
    return true;
}

} // namespace contracts
