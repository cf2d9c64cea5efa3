#include "contracts/ContractRequestWriters.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/CommitmentChecks.h"
#include "requests/data/RequestKinds.h"
#include "requests/data/RequestNumbers.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QHash>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace contracts {

using requests::RowValues;

core::Money PlannedRequest::amount() const
{
    core::Money sum;
    for (const PlannedLine& l : lines)
        sum += l.amount;
    return sum;
}

QString PurposePrefixOf(const QString& kind)
{
    static const QHash<QString, QString> prefixes{{u"autor"_s, u"Autorski honorar br.: "_s},
                                                  {u"delo"_s, u"Ugovor o delu br.: "_s},
                                                  {u"angazovanje"_s, u"Ugovor o angazovanju br.: "_s}};
    return prefixes.value(kind);
}

QString CommitmentLineText(qint64 number)
{
    return number < 10 ? u"0"_s + QString::number(number) : QString::number(number);
}

/// The numbers of one request table: the series' lock and the next number,
/// read once and counted on while the lock is held.
struct RequestWriter::Series {
    Series(shell::TPodaciF& podaci, const QString& table) : numbers(podaci, table) {}
    RowValues take()
    {
        if (next == 0) {
            RowValues first = numbers.take();
            next = numbers.lastNumber().toLongLong() + 1;
            last = numbers.lastNumber();
            return first;
        }
        RowValues row = numbers.numberColumns(requests::CheckRequestNumber(next, numbers.prefix()));
        last = requests::RequestNumberText(next);
        ++next;
        return row;
    }
    requests::CommandNumbers numbers;
    qint64 next = 0;
    QString last; ///< six digits
};

/// The rows written and not yet stored: per request table its headers in
/// the order written, each with its lines and the accounts of each line's
/// two links ("EK" and "IF", as SQL; empty: the line takes none).
struct RequestWriter::Pending {
    struct Header {
        RowValues row;
        QString number; ///< `BrojZahteva`, by which the stored header is found
        QList<RowValues> lines;
        QStringList links;
    };
    struct Table {
        QString headers, lines, links; ///< `links` empty: the lines take none
        std::vector<Header> rows;
    };
    /// Commitments first: the requests under them follow.
    std::array<Table, 3> tables{Table{u"priloggla5"_s, u"prilogstavke5"_s, {}, {}},
                                Table{u"priloggla"_s, u"prilogstavke"_s, u"prilogveza"_s, {}},
                                Table{u"priloggla1"_s, u"prilogstavke1"_s, u"prilogveza1"_s, {}}};
    size_t size = 0;
    /// The columns every header takes from the calculation and the session,
    /// by payment date, once each.
    QHash<QDate, RowValues> calculationColumns;

    Header& add(size_t table, RowValues row, const QString& number)
    {
        ++size;
        return tables[table].rows.emplace_back(Header{std::move(row), number, {}, {}});
    }
};

RequestWriter::RequestWriter(const RequestWriteContext& context) : c_(context), pending_(std::make_unique<Pending>()) {}

RequestWriter::~RequestWriter() = default;

namespace {

QString commitmentDayMonth(const QDate& d)
{
    return d.isValid() ? d.toString(u"dd.MM"_s) : QString();
}

/// The columns a request header takes only when they are set.
void addWhenSet(RowValues& row, const QString& column, const QString& value)
{
    if (!value.isEmpty())
        row << std::pair{column, db::sql::text(value)};
}

/// The headers a writer collects before it stores them.
constexpr size_t kBatch = 1000;

/// The columns every request or commitment line takes from its planned
/// line: number, user codes and budget classification, amount (its
/// header's key goes first when it is stored).
RowValues lineColumns(qint64 number, const QString& ik, const QString& fk, const PlannedLine& l)
{
    return {
        {u"RedniBroj"_s, db::sql::integer(number)},
        {u"IK"_s, db::sql::text(ik)},
        {u"FK"_s, db::sql::text(fk)},
        {u"EK"_s, db::sql::text(l.konto)},
        {u"PEK"_s, db::sql::text(l.pek)},
        {u"IzF"_s, db::sql::text(l.izf)},
        {u"PIF"_s, db::sql::text(l.pif)},
        {u"SP"_s, db::sql::text(l.sp)},
        {u"Iznos"_s, l.amount.plainText()},
    };
}

} // namespace

/// The columns every generated header (request or commitment) takes from
/// the calculation and the session, `paid` as its payment date.
RowValues RequestWriter::calculationColumns(const QDate& paid, core::Money amount) const
{
    auto it = pending_->calculationColumns.constFind(paid);
    if (it == pending_->calculationColumns.constEnd()) {
        const shell::Session& s = c_.podaci.session();
        const CalculationHeader& h = c_.header;
        it = pending_->calculationColumns.insert(
            paid, {
                      {u"Odobrava"_s, db::sql::text(h.approver)},
                      {u"Overava"_s, db::sql::text(h.verifier)},
                      {u"DatumIsplate"_s, SqlDate(paid)},
                      {u"PratecaDokumentacija"_s, db::sql::text(u"Ostalo"_s)},
                      {u"vrstaDod"_s, db::sql::text(h.kind)},
                      {u"RecFinDod"_s, db::sql::integer(h.number)},
                      {u"Validate"_s, u"1"_s},
                      {u"Zaklj"_s, u"1"_s},
                      {u"Sravnjen"_s, u"1"_s},
                      {u"SifraPriprema"_s, db::sql::integer(s.UserId)},
                      {u"Priprema"_s, db::sql::text(s.UserFullName)},
                      {u"pripremaDatum"_s, SqlDate(c_.today)},
                      {u"odobravaDatum"_s, SqlDate(c_.today)},
                      {u"overavaDatum"_s, SqlDate(c_.today)},
                      {u"VrstaDod2"_s, db::sql::text(SubKindSelects(h.kind) ? h.subKind : QString())},
                  });
    }
    RowValues row = *it;
    row << std::pair{u"Iznos"_s, amount.plainText()};
    return row;
}

bool RequestWriter::stampedToday() const
{
    return c_.edition == core::Edition::Standard || (c_.collective && c_.header.kind == u"stimulacije"_s);
}

void RequestWriter::writeCommitment(PlannedRequest& r)
{
    shell::TPodaciF& podaci = c_.podaci;
    const shell::Session& s = podaci.session();
    const CalculationHeader& h = c_.header;
    const bool standard = c_.edition == core::Edition::Standard;
    if (!commitments_)
        commitments_ = std::make_unique<Series>(podaci, u"priloggla5"_s);
    const core::Money amount = r.amount();
    RowValues header = commitments_->take();
    r.commitmentNumber = commitments_->last;
    header << RowValues{{u"SifraKorisnika"_s, db::sql::text(c_.firm.directUser)}}
           << calculationColumns(c_.collective && !standard ? h.paymentDate : h.date, amount);
    header << RowValues{
        {u"Primalac"_s, db::sql::text((r.longText.isEmpty() ? c_.fixedText : r.longText).left(255))},
        {u"blnTrezor"_s, u"0"_s},
        // A bonus commitment is a document of its own type.
        {u"strDocType"_s, db::sql::text(standard && !c_.compensation                        ? u"04"_s
                                        : c_.collective && h.kind == u"stimulacije"_s ? u"07"_s
                                                                                      : u"05"_s)},
        {u"dattimCreated"_s, SqlDate(c_.compensation ? c_.created : stampedToday() ? c_.today : h.date)},
        {u"dattimDokument"_s, SqlDate(c_.compensation ? c_.documentDay : stampedToday() ? c_.today : h.paymentDate)},
        // The commitment takes the recipient of the request written under it.
        {u"SifraKomitenta"_s, db::sql::text(r.recipient)},
        {u"RacunKomitenta"_s, db::sql::text(r.recipientAccount.left(30))},
        {u"BrojDok"_s, db::sql::text(r.documentNumber)},
        {u"SifraPlacanja"_s, db::sql::text(r.paymentCode)},
        {u"Modul"_s, r.model97 ? u"97"_s : u"null"_s},
        {u"GenBroj"_s, db::sql::text(r.reference.left(50))},
    };
    Pending::Header& pending = pending_->add(0, std::move(header), r.commitmentNumber);
    const QDate due = standard ? h.date : h.paymentDate;
    const QDate datpl = due.isValid() ? QDate(s.ActiveYear, due.month(), due.day()) : QDate();
    const QString text = c_.compensation && !r.commitmentText.isEmpty() ? r.commitmentText
                         : !r.lineText.isEmpty()                         ? r.lineText
                         : !c_.fixedText.isEmpty()                       ? c_.fixedText
                         : standard || c_.collective ? r.commitmentText + QString::number(h.number)
                                           : r.commitmentText + u" ;Redni br.ug: "_s + QString::number(h.number);
    // One line of the whole amount on the first line's classification, or
    // one per line of the request.
    std::vector<PlannedLine> lines;
    if (r.commitmentPerLine) {
        lines = r.lines;
    } else {
        lines.push_back(r.lines.front());
        lines.front().amount = amount;
        lines.front().ek2 = r.commitmentEk2;
    }
    qint64 number = 0;
    for (const PlannedLine& l : lines) {
        RowValues line = lineColumns(++number, h.ik, standard ? h.fk : r.fk, l);
        line << RowValues{
            {u"Opis"_s, db::sql::text(text.left(200))},
            {u"Validate"_s, u"1"_s},
            {u"Zaklj"_s, u"1"_s},
            {u"Sravnjeno"_s, u"1"_s},
            {u"DatumPlacanja"_s, db::sql::text(commitmentDayMonth(due))},
            {u"Obavezaizmirenja"_s, u"1"_s},
            {u"DatPl"_s, SqlDate(datpl)},
            {u"promena"_s, u"0"_s},
            {u"DK"_s, db::sql::text(c_.firm.directUser)},
            {u"strProgram_Sifra"_s, db::sql::text(r.program)},
        };
        if (!standard)
            line << RowValues{{u"PASifra"_s, db::sql::text(r.activity)}, {u"EK2"_s, db::sql::text(l.ek2)}};
        pending.lines << line;
    }
    r.commitmentLine = CommitmentLineText(1);
    if (pending_->size >= kBatch)
        flush();
}

void RequestWriter::copyRecipientToCommitment(const PlannedRequest& r)
{
    c_.podaci.budzet.exec(u"update priloggla5 set SifraKomitenta="_s + db::sql::text(r.recipient)
                          + u", RacunKomitenta="_s + db::sql::text(r.recipientAccount.left(30)) + u", BrojDok="_s
                          + db::sql::text(r.documentNumber) + u", SifraPlacanja="_s + db::sql::text(r.paymentCode)
                          + u", Modul="_s + (r.model97 ? u"97"_s : u"null"_s) + u", GenBroj="_s
                          + db::sql::text(r.reference.left(50)) + u" where BrojZahteva="_s
                          + db::sql::text(r.commitmentNumber));
}

void RequestWriter::write(PlannedRequest& r)
{
    if (r.lines.empty() || r.amount() <= core::Money())
        return;
    shell::TPodaciF& podaci = c_.podaci;
    const CalculationHeader& h = c_.header;
    const bool standard = c_.edition == core::Edition::Standard;
    const bool withCommitment = r.commitment != CommitmentUse::None;
    if (r.commitment == CommitmentUse::New) {
        writeCommitment(r);
    } else if (r.commitment == CommitmentUse::Chosen) {
        // The line of a chosen commitment is drawn on by others too: take
        // its lock and count what it has left under it, this writer's
        // requests on it stored.
        flush();
        requests::HoldCommitmentLine(podaci, r.commitmentNumber, r.commitmentLine);
        const requests::CommitmentRest rest =
            requests::PaymentCommitmentRest(podaci.budzet, {r.commitmentNumber, r.commitmentLine, 0, r.amount()});
        if (rest.exceeded()) {
            ui::showMessage(requests::kCommitmentExceeded);
            throw db::Abort();
        }
        copyRecipientToCommitment(r);
    }

    std::unique_ptr<Series>& series = withCommitment ? withCommitment_ : withoutCommitment_;
    const QString table = withCommitment ? u"priloggla"_s : u"priloggla1"_s;
    if (!series)
        series = std::make_unique<Series>(podaci, table);
    RowValues header{
        {u"SifraKomitenta"_s, db::sql::text(r.recipient)},
        {u"RacunKomitenta"_s, db::sql::text(r.recipientAccount.left(30))},
        {u"GenBroj"_s, db::sql::text(r.reference.left(50))},
        {u"Modul"_s, r.model97 ? u"97"_s : u"null"_s},
        {u"BrojDok"_s, db::sql::text(r.documentNumber)},
        {u"SifraKorisnika"_s, db::sql::text(c_.firm.directUser)},
    };
    addWhenSet(header, u"nazivPrimaoca"_s, r.recipientName.left(200));
    if (withCommitment)
        addWhenSet(header, u"strBanka_PIB"_s, r.bankTaxNumber.left(20));
    addWhenSet(header, u"vrstaUpl"_s, r.paymentKind);
    header << series->take();
    r.writtenNumber = series->last;
    const QDate paid = withCommitment && !standard ? h.paymentDate : h.date;
    header << calculationColumns(paid, r.amount());
    header << RowValues{
        {u"SifraPlacanja"_s, db::sql::text(r.paymentCode)},
        {u"SvrhaPlacanja"_s, db::sql::text(r.purpose)},
    };
    if (withCommitment || (standard && !c_.compensation)) {
        header << RowValues{
            {u"blnTrezor"_s, u"0"_s},
            {u"strDocType"_s, db::sql::text(standard && !c_.compensation ? u"04"_s : u"05"_s)},
            {u"dattimCreated"_s, SqlDate(c_.compensation ? c_.created : stampedToday() ? c_.today : h.date)},
            {u"dattimDokument"_s, SqlDate(c_.compensation ? c_.documentDay : stampedToday() ? c_.today : h.paymentDate)},
        };
    }
    if (withCommitment) {
        header << RowValues{
            {u"strBrojZahtevaPO"_s, db::sql::text(r.commitmentNumber)},
            {u"strSvrha"_s, db::sql::text((!r.longText.isEmpty()    ? r.longText
                                           : c_.fixedText.isEmpty() ? c_.purposePrefix + QString::number(h.number)
                                                                    : c_.fixedText)
                                              .left(255))},
        };
    }
    Pending::Header& pending = pending_->add(withCommitment ? 1 : 2, std::move(header), r.writtenNumber);

    const QString text = (!r.lineText.isEmpty()    ? r.lineText
                          : c_.fixedText.isEmpty() ? c_.purposePrefix + QString::number(h.number)
                                                   : c_.fixedText)
                             .left(200);
    int number = 0;
    for (const PlannedLine& l : r.lines) {
        RowValues line = lineColumns(++number, h.ik, withCommitment && !standard ? r.fk : h.fk, l);
        line << RowValues{
            {u"Opis"_s, db::sql::text(text)},
            {u"Validate"_s, u"1"_s},
            {u"Zaklj"_s, u"1"_s},
            {u"Sravnjeno"_s, u"1"_s},
            {u"Obavezaizmirenja"_s, u"1"_s},
            {u"DK"_s, db::sql::text(c_.firm.directUser)},
            {u"strProgram_Sifra"_s, db::sql::text(r.program)},
        };
        addWhenSet(line, u"vrstaNakn"_s, l.costKind);
        // Only a request under a commitment names a commitment line.
        if (withCommitment) {
            line << RowValues{{u"BrojZahteva"_s, db::sql::text(r.commitmentNumber)},
                              {u"PodRB"_s, db::sql::text(r.commitmentPerLine ? CommitmentLineText(number)
                                                                             : r.commitmentLine)}};
            if (!standard) {
                line << RowValues{{u"PASifra"_s, db::sql::text(r.activity)}};
                // A bonus kind's obligation account goes on its tax line too.
                if (r.component == RequestComponent::Net || !l.ek2.isEmpty())
                    line << RowValues{{u"EK2"_s, db::sql::text(l.ek2)}};
            }
        }
        pending.lines << line;
        pending.links << (c_.compensation ? QString()
                                          : db::sql::text(r.linkAccount) + u',' + db::sql::text(l.kontoPlac));
    }
    if (pending_->size >= kBatch)
        flush();
}

void RequestWriter::flush()
{
    db::Connection& c = c_.podaci.budzet;
    for (Pending::Table& t : pending_->tables) {
        if (t.rows.empty())
            continue;
        // The headers in one statement, then their keys found by their
        // numbers among the rows from the first key on (the numbers are
        // this writer's under their series' lock).
        QList<RowValues> headers;
        QStringList numbers;
        for (Pending::Header& p : t.rows) {
            headers << std::move(p.row);
            numbers << db::sql::text(p.number);
        }
        const qint64 first = requests::InsertRows(c, t.headers, headers);
        QHash<QString, qint64> keyOf;
        for (const auto& row : c.query(u"select Record, BrojZahteva from "_s + t.headers + u" where Record>="_s
                                       + db::sql::integer(first) + u" and BrojZahteva in ("_s + numbers.join(u',')
                                       + u')')
                                   .rows)
            keyOf.insert(row[1].toString(), row[0].toLongLong());
        if (keyOf.size() != static_cast<qsizetype>(t.rows.size()))
            throw db::DbError(u"Zahtevi upisani u "_s + t.headers + u" nisu nađeni po brojevima."_s);
        // The lines with their header's key.
        QList<RowValues> lines;
        QStringList accounts;
        for (const Pending::Header& p : t.rows) {
            const QString key = db::sql::integer(keyOf.value(p.number));
            for (const RowValues& l : p.lines)
                lines << (RowValues{{u"RecFin"_s, key}} << l);
            for (qsizetype i = 0; i < p.links.size(); ++i)
                if (!p.links[i].isEmpty())
                    accounts << u"("_s + key + u',' + QString::number(i + 1) + u',' + p.links[i] + u')';
        }
        const qint64 firstLine = requests::InsertRows(c, t.lines, lines);
        // Each line's two links from the line itself (its key and amount),
        // the accounts sent by the line's header key and number: "EK" then
        // "IF", in the lines' order.
        if (!t.links.isEmpty() && !accounts.isEmpty())
            c.exec(u"insert into "_s + t.links + u" (RecGla, SifraKonta, Vrsta, Iznos, Broj, varijanta) with m (h, r, "
                   "ek, fi) as (values "_s + accounts.join(u',') + u") select s.Record, if(k.k = 0, m.ek, m.fi), "
                   "if(k.k = 0, 'EK', 'IF'), s.Iznos, 1, 1 from m join "_s + t.lines + u" s on s.RecFin=m.h and "
                   "s.RedniBroj=m.r and s.Record>="_s + db::sql::integer(firstLine)
                   + u" join (select 0 k union all select 1) k order by s.Record, k.k"_s);
        t.rows.clear();
    }
    pending_->size = 0;
}

} // namespace contracts
