#include "contracts/ContractRequestWriters.h"

#include "requests/data/RequestWrites.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/CommitmentChecks.h"
#include "requests/data/RequestKinds.h"
#include "requests/data/RequestNumbers.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "schema/BudgetBalances.h"
#include "schema/CodeForms.h"
#include "schema/CommitmentLines.h"
#include "schema/DrawnAmounts.h"
#include "schema/KeptLater.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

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

QString ComponentCode(RequestComponent component)
{
    switch (component) {
    case RequestComponent::Fund:
        return u"fond"_s;
    case RequestComponent::Health:
        return u"zdravstveno"_s;
    case RequestComponent::ServicesTax:
        return u"porezusluge"_s;
    case RequestComponent::IncomeTax:
        return u"porez"_s;
    case RequestComponent::Pension:
        return u"pio"_s;
    case RequestComponent::Net:
        return u"neto"_s;
    case RequestComponent::Deduction:
        return u"obustava"_s;
    case RequestComponent::Deduction2:
        return u"obustava2"_s;
    }
    return {};
}

QString PaysNetSql(const QString& alias)
{
    const QString g = alias + u'.';
    return u"coalesce("_s + g + u"Komponenta="_s + db::sql::text(ComponentCode(RequestComponent::Net)) + u", 0)"_s;
}

std::vector<RequestComponent> RequestedComponents(const QString& kind, bool measureRequests)
{
    using C = RequestComponent;
    const bool author = kind == u"autor"_s;
    std::vector<C> c;
    if (kind == u"delo"_s)
        c.push_back(C::ServicesTax);
    c.insert(c.end(), {C::IncomeTax, C::Pension, C::Net, author ? C::Fund : C::Health});
    if (measureRequests)
        c.push_back(C::Deduction);
    if (!author)
        c.push_back(C::Deduction2);
    return c;
}

double RequestedAmount(const CalculationLine& l, RequestComponent component)
{
    switch (component) {
    case RequestComponent::Fund:
        return l.fund;
    case RequestComponent::Health:
        return l.health;
    case RequestComponent::ServicesTax:
        return l.servicesTax;
    case RequestComponent::IncomeTax:
        return l.incomeTax;
    case RequestComponent::Pension:
        return l.pension;
    case RequestComponent::Net:
        return l.net;
    case RequestComponent::Deduction:
        return l.deduction * l.netShare;
    case RequestComponent::Deduction2:
        return l.deduction2 * l.netShare;
    }
    return 0;
}

int SchemeRowOf(const QString& kind, RequestComponent component)
{
    switch (component) {
    case RequestComponent::Net:
    case RequestComponent::Deduction2:
        return 2;
    case RequestComponent::Pension:
        return 3;
    case RequestComponent::IncomeTax:
        return 4;
    case RequestComponent::ServicesTax:
        return 5;
    case RequestComponent::Fund:
    case RequestComponent::Health:
        return kind == u"delo"_s ? 6 : 5;
    case RequestComponent::Deduction:
        return 0;
    }
    return 0;
}

QStringList MissingSchemeAccounts(const QString& kind, const std::vector<PlannedRequest>& requests)
{
    QStringList out;
    for (const PlannedRequest& r : requests) {
        const int row = SchemeRowOf(kind, r.component);
        if (row == 0 || !r.linkAccount.trimmed().isEmpty() || r.amount() <= core::Money())
            continue;
        const QString missing = u"Nije uneto konto: šema knjiženja "_s + SchemeKindOf(kind) + u", red "_s
                                + QString::number(row) + u'.';
        if (!out.contains(missing))
            out << missing;
    }
    return out;
}

void AddressDeductionRequest(PlannedRequest& r, const ContractPerson& person, const QString& contractNumber,
                             const ContractConstants& constants,
                             const std::function<std::pair<QString, QString>(const QString&)>& payeeOf,
                             const QString& netAccount)
{
    const bool measure = r.component == RequestComponent::Deduction;
    r.recipient = measure ? constants.measureRecipient : constants.measure2Recipient;
    std::tie(r.recipientAccount, r.paymentCode) = payeeOf(r.recipient);
    r.model97 = true;
    r.documentNumber = contractNumber;
    r.reference = measure ? shell::ReferenceCheckDigits(u"601"_s + person.jmbg) + u"-601"_s + person.jmbg
                          : constants.measure2Reference;
    r.linkAccount = measure ? u"254111"_s : netAccount;
    r.owedTo = person.code;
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
/// the order written and their lines, each line with its header's place
/// and the accounts of its two links ("EK" and "IF", as SQL; empty: the
/// line takes none).
struct RequestWriter::Pending {
    struct Table {
        QString headers, lines, links; ///< `links` empty: the lines take none
        requests::RowBatch headerRows, lineRows;
        QStringList numbers; ///< each header's `BrojZahteva`, by which the stored header is found
        std::vector<qsizetype> headerOf; ///< each line's header
        std::vector<int> lineNumber;     ///< each line's `RedniBroj`
        /// Each line's "EK" and "IF" accounts (SQL literals; null: the line
        /// takes no links).
        std::vector<std::pair<QString, QString>> linkAccounts;
        /// Each line's "EK" link's `Opis` (an SQL literal): whose liability it is.
        std::vector<QString> owedTo;
        std::optional<QDate> calculationDate; ///< of the calculation's columns every header takes
        /// What the lines draw on commitment lines, for a unit that keeps
        /// their drawn amounts itself (schema::KeptByWriter()).
        std::vector<schema::DrawnLine> drawn;
        /// Each line as the budget balances count it, for a unit that keeps
        /// them itself.
        std::vector<schema::BalanceLine> balances;

        /// Starts a header numbered `number`.
        requests::RowBatch& addHeader(const QString& number)
        {
            numbers << number;
            headerRows.addRow();
            return headerRows;
        }
        /// Starts line `number` of the last header.
        requests::RowBatch& addLine(int number, std::pair<QString, QString> accounts = {},
                                    const QString& owedToLiteral = u"null"_s)
        {
            headerOf.push_back(numbers.size() - 1);
            lineNumber.push_back(number);
            linkAccounts.push_back(std::move(accounts));
            owedTo.push_back(owedToLiteral);
            lineRows.addRow();
            return lineRows;
        }
        /// Sets on the last header the calculation's columns (`columns`,
        /// of payment date `paid`) and its amount: for every header of the
        /// batch at once when they are those of its first header.
        void setCalculationColumns(const RowValues& columns, const QDate& paid, core::Money amount)
        {
            if (!calculationDate) {
                calculationDate = paid;
                for (const auto& [column, literal] : columns)
                    headerRows.setEveryRow(column, literal);
            } else if (*calculationDate != paid) {
                headerRows.set(columns);
            }
            headerRows.set(u"Iznos"_s, amount.plainText());
        }
        void clear()
        {
            calculationDate.reset();
            headerRows.clear();
            lineRows.clear();
            numbers.clear();
            headerOf.clear();
            lineNumber.clear();
            linkAccounts.clear();
            owedTo.clear();
            drawn.clear();
            balances.clear();
        }
    };
    /// Commitments first: the requests under them follow.
    std::array<Table, 3> tables{
        Table{u"priloggla5"_s, u"prilogstavke5"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
        Table{u"priloggla"_s, u"prilogstavke"_s, u"prilogveza"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
        Table{u"priloggla1"_s, u"prilogstavke1"_s, u"prilogveza1"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}};
    size_t size = 0;
    /// The columns every header takes from the calculation and the session,
    /// by payment date, once each.
    QHash<QDate, RowValues> calculationColumns;
    /// Literals every row of the writer repeats, written once.
    QString directUser;
    /// The text of the lines and the purpose of a request that gives none
    /// of its own: the context's, or the prefix and the calculation's number.
    QString calculationText;
    /// The text literal of `value`, the one before given again when the
    /// value repeats.
    const QString& literal(const QString& value)
    {
        if (value != lastValue || lastLiteral.isNull()) {
            lastValue = value;
            lastLiteral = db::sql::text(value);
        }
        return lastLiteral;
    }
    QString lastValue, lastLiteral;
};

RequestWriter::RequestWriter(const RequestWriteContext& context) : c_(context), pending_(std::make_unique<Pending>())
{
    pending_->directUser = db::sql::text(c_.firm.directUser);
}

RequestWriter::~RequestWriter() = default;

namespace {

QString commitmentDayMonth(const QDate& d)
{
    return d.isValid() ? d.toString(u"dd.MM"_s) : QString();
}

/// The columns a request header takes only when they are set.
void addWhenSet(requests::RowBatch& row, const QString& column, const QString& value)
{
    if (!value.isEmpty())
        row.setText(column, value);
}

/// The headers a writer collects before it stores them.
constexpr size_t kBatch = 1000;

/// The columns every request or commitment line takes from its planned
/// line: number, user codes, budget classification and program codes,
/// amount (its header's key is set when it is stored). Every budget code is
/// stored in its one form, as the line's triggers would store it: the
/// writer's documents are not put in form again (schema::KeptDocuments).
/// The standard edition keeps no activity: it is stored empty. Answers
/// the line as the budget balances count it, dated `date`.
schema::BalanceLine setLineColumns(requests::RowBatch& line, qint64 number, const QString& ik, const QString& fk,
                                   const PlannedLine& l, const QString& program, const QString& activity,
                                   const QDate& date)
{
    using schema::CodeForm;
    using schema::CodeKind;
    schema::BalanceLine counted{l.konto,
                                CodeForm(CodeKind::TwoDigit, l.izf),
                                fk,
                                CodeForm(CodeKind::LineCode, program),
                                CodeForm(CodeKind::LineCode, activity),
                                CodeForm(CodeKind::LineCode, l.sp),
                                date,
                                l.amount};
    line.setInteger(u"RedniBroj"_s, number);
    line.setText(u"IK"_s, ik);
    line.setText(u"FK"_s, counted.fk);
    line.setText(u"EK"_s, counted.account);
    line.setText(u"PEK"_s, CodeForm(CodeKind::TwoDigit, l.pek));
    line.setText(u"IzF"_s, counted.izf);
    line.setText(u"PIF"_s, CodeForm(CodeKind::TwoDigit, l.pif));
    line.setText(u"SP"_s, counted.project);
    line.setText(u"strProgram_Sifra"_s, counted.program);
    line.setText(u"PASifra"_s, counted.activity);
    line.set(u"Iznos"_s, l.amount.plainText());
    return counted;
}

} // namespace

const RowValues& RequestWriter::calculationColumns(const QDate& paid) const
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
    return *it;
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
    const RowValues numbers = commitments_->take();
    r.commitmentNumber = commitments_->last;
    Pending::Table& table = pending_->tables[0];
    requests::RowBatch& header = table.addHeader(r.commitmentNumber);
    ++pending_->size;
    header.set(numbers);
    header.set(u"SifraKorisnika"_s, pending_->directUser);
    const QDate paid = c_.collective && !standard ? h.paymentDate : h.date;
    table.setCalculationColumns(calculationColumns(paid), paid, amount);
    header.setText(u"Primalac"_s, (r.longText.isEmpty() ? c_.fixedText : r.longText).left(255));
    header.set(u"blnTrezor"_s, u"0");
    // A bonus commitment is a document of its own type.
    header.setText(u"strDocType"_s, standard && !c_.compensation                        ? u"04"_s
                                     : c_.collective && h.kind == u"stimulacije"_s ? u"07"_s
                                                                                   : u"05"_s);
    header.set(u"dattimCreated"_s, SqlDate(c_.compensation ? c_.created : stampedToday() ? c_.today : h.date));
    header.set(u"dattimDokument"_s,
               SqlDate(c_.compensation ? c_.documentDay : stampedToday() ? c_.today : h.paymentDate));
    // The commitment takes the recipient of the request written under it.
    header.setText(u"SifraKomitenta"_s, r.recipient);
    header.setText(u"RacunKomitenta"_s, r.recipientAccount.left(30));
    header.setText(u"BrojDok"_s, r.documentNumber);
    header.setText(u"SifraPlacanja"_s, r.paymentCode);
    header.set(u"Modul"_s, r.model97 ? u"97" : u"null");
    header.setText(u"GenBroj"_s, r.reference.left(50));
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
    if (table.lineRows.isEmpty())
        setLineConstants(table.lineRows, {{u"promena"_s, u"0"_s}});
    int number = 0;
    for (const PlannedLine& l : lines) {
        requests::RowBatch& line = table.addLine(++number);
        schema::BalanceLine counted = setLineColumns(line, number, h.ik, standard ? h.fk : r.fk, l, r.program,
                                                     standard ? QString() : r.activity, datpl);
        counted.number = r.commitmentNumber;
        counted.line = number;
        table.balances.push_back(std::move(counted));
        line.setText(u"Opis"_s, text.left(200));
        line.setText(u"DatumPlacanja"_s, commitmentDayMonth(due));
        line.set(u"DatPl"_s, SqlDate(datpl));
        if (!standard)
            line.setText(u"EK2"_s, l.ek2);
    }
    r.commitmentLine = schema::CommitmentLineText(1);
    if (pending_->size >= kBatch)
        flush();
}

void RequestWriter::setLineConstants(requests::RowBatch& lines, const RowValues& more) const
{
    for (const QString& column : {u"Validate"_s, u"Zaklj"_s, u"Sravnjeno"_s, u"Obavezaizmirenja"_s})
        lines.setEveryRow(column, u"1");
    lines.setEveryRow(u"DK"_s, pending_->directUser);
    for (const auto& [column, literal] : more)
        lines.setEveryRow(column, literal);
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
        // The rest is read from the kept drawn amounts, which hold this
        // writer's earlier payments only while their triggers keep them.
        if (schema::KeptLaterOn(podaci.budzet, u"prilogstavke"_s))
            throw std::logic_error("a payment on a chosen commitment is written with its drawn amounts kept later");
        requests::HoldCommitmentLine(podaci, r.commitmentNumber, r.commitmentLine);
        const requests::CommitmentRest rest =
            requests::PaymentCommitmentRest(podaci.budzet, {r.commitmentNumber, r.commitmentLine, 0, r.amount()});
        if (rest.exceeded()) {
            // Said once the generation's unit and locks are given back.
            ui::showAfterUnit(requests::kCommitmentExceeded);
            throw db::Abort();
        }
        copyRecipientToCommitment(r);
    }

    std::unique_ptr<Series>& series = withCommitment ? withCommitment_ : withoutCommitment_;
    const QString table = withCommitment ? u"priloggla"_s : u"priloggla1"_s;
    if (!series)
        series = std::make_unique<Series>(podaci, table);
    const RowValues numbers = series->take();
    r.writtenNumber = series->last;
    Pending::Table& pending = pending_->tables[withCommitment ? 1 : 2];
    requests::RowBatch& header = pending.addHeader(r.writtenNumber);
    ++pending_->size;
    header.setText(u"SifraKomitenta"_s, r.recipient);
    header.setText(u"SifraKomitentaGen"_s, r.recipient);
    header.setText(u"RacunKomitenta"_s, r.recipientAccount.left(30));
    header.setText(u"GenBroj"_s, r.reference.left(50));
    header.set(u"Modul"_s, r.model97 ? u"97" : u"null");
    header.setText(u"Komponenta"_s, ComponentCode(r.component));
    header.setText(u"BrojDok"_s, r.documentNumber);
    header.set(u"SifraKorisnika"_s, pending_->directUser);
    addWhenSet(header, u"nazivPrimaoca"_s, r.recipientName.left(200));
    if (withCommitment)
        addWhenSet(header, u"strBanka_PIB"_s, r.bankTaxNumber.left(20));
    addWhenSet(header, u"vrstaUpl"_s, r.paymentKind);
    header.set(numbers);
    const QDate paid = withCommitment && !standard ? h.paymentDate : h.date;
    pending.setCalculationColumns(calculationColumns(paid), paid, r.amount());
    header.setText(u"SifraPlacanja"_s, r.paymentCode);
    header.setText(u"SvrhaPlacanja"_s, r.purpose);
    if (withCommitment || (standard && !c_.compensation)) {
        header.set(u"blnTrezor"_s, u"0");
        header.setText(u"strDocType"_s, standard && !c_.compensation ? u"04"_s : u"05"_s);
        header.set(u"dattimCreated"_s, SqlDate(c_.compensation ? c_.created : stampedToday() ? c_.today : h.date));
        header.set(u"dattimDokument"_s,
                   SqlDate(c_.compensation ? c_.documentDay : stampedToday() ? c_.today : h.paymentDate));
    }
    if (pending_->calculationText.isNull())
        pending_->calculationText =
            c_.fixedText.isEmpty() ? c_.purposePrefix + QString::number(h.number) : c_.fixedText;
    if (withCommitment) {
        header.setText(u"strBrojZahtevaPO"_s, r.commitmentNumber);
        header.setText(u"strSvrha"_s,
                       QStringView(!r.longText.isEmpty() ? r.longText : pending_->calculationText).left(255));
    }

    const QString text = (!r.lineText.isEmpty() ? r.lineText : pending_->calculationText).left(200);
    const QString linkAccount = c_.compensation ? QString() : db::sql::text(r.linkAccount);
    const QString owedTo = r.owedTo.isEmpty() ? u"null"_s : db::sql::text(r.owedTo);
    if (pending.lineRows.isEmpty())
        setLineConstants(pending.lineRows, {});
    int number = 0;
    for (const PlannedLine& l : r.lines) {
        ++number;
        requests::RowBatch& line =
            pending.addLine(number,
                            c_.compensation ? std::pair<QString, QString>()
                                            : std::pair{linkAccount, pending_->literal(l.kontoPlac)},
                            owedTo);
        // The budget line the request is checked on is the one it is
        // counted on: the planned request's in the program budget, as its
        // commitment's, the header's in the standard edition.
        // The program activity keys the budget line a request uses, with
        // or without a commitment.
        pending.balances.push_back(setLineColumns(line, number, h.ik, standard ? h.fk : r.fk, l, r.program,
                                                  standard ? QString() : r.activity, paid));
        line.setText(u"Opis"_s, text);
        addWhenSet(line, u"vrstaNakn"_s, l.costKind);
        // Only a request under a commitment names a commitment line.
        if (withCommitment) {
            const QString drawnLine = r.commitmentPerLine ? schema::CommitmentLineText(number)
                                                          : schema::CommitmentLineKey(r.commitmentLine);
            line.setText(u"BrojZahteva"_s, r.commitmentNumber);
            line.setText(u"PodRB"_s, drawnLine);
            pending.drawn.push_back({r.commitmentNumber, drawnLine, l.amount});
            if (!standard) {
                // A bonus kind's obligation account goes on its tax line too.
                if (r.component == RequestComponent::Net || !l.ek2.isEmpty())
                    line.setText(u"EK2"_s, l.ek2);
            }
        }
    }
    if (pending_->size >= kBatch)
        flush();
}

void RequestWriter::flush()
{
    db::Connection& c = c_.podaci.budzet;
    for (Pending::Table& t : pending_->tables) {
        if (t.numbers.isEmpty())
            continue;
        // The headers in one statement answering their keys, found by
        // their numbers' digits (six, the series' number).
        QHash<qint64, qint64> keyOf;
        keyOf.reserve(t.numbers.size());
        for (const auto& row :
             requests::WriteRequestHeaders(c_.podaci, t.headers, t.headerRows, u"Record, BrojZahteva"_s).rows)
            keyOf.insert(row[1].toString().toLongLong(), row[0].toLongLong());
        if (keyOf.size() != t.numbers.size())
            throw db::DbError(u"Zahtevi upisani u "_s + t.headers + u" nisu nađeni po brojevima."_s);
        std::vector<QString> keys;
        keys.reserve(static_cast<size_t>(t.numbers.size()));
        for (const QString& n : t.numbers)
            keys.push_back(db::sql::integer(keyOf.value(n.toLongLong())));
        // The lines with their header's key.
        QString accounts;
        accounts.reserve(static_cast<qsizetype>(t.headerOf.size()) * 40);
        for (size_t i = 0; i < t.headerOf.size(); ++i) {
            const QString& key = keys[static_cast<size_t>(t.headerOf[i])];
            t.lineRows.set(static_cast<qsizetype>(i), u"RecFin"_s, key);
            const auto& [ek, fi] = t.linkAccounts[i];
            if (ek.isNull())
                continue;
            accounts += u'(';
            accounts += key;
            accounts += u',';
            accounts += QString::number(t.lineNumber[i]);
            accounts += u',';
            accounts += ek;
            accounts += u',';
            accounts += fi;
            accounts += u',';
            accounts += t.owedTo[i];
            accounts += u"),";
        }
        accounts.chop(1);
        const qint64 firstLine = requests::WriteRequestLines(c_.podaci, t.lines, t.lineRows);
        // Their drawn amounts and balances from what was written, where the
        // unit keeps them so; otherwise the lines' triggers or the unit
        // count them.
        if (schema::KeptByWriter(c, schema::kDrawnAmountsTable, t.lines))
            schema::AddDrawnLines(c, t.drawn);
        if (schema::KeptByWriter(c, schema::kBudgetBalancesTable, t.lines))
            schema::AddBalanceLines(c, t.lines, t.balances);
        // Each line's two links from the line itself (its key and amount),
        // the accounts sent by the line's header key and number: "EK" then
        // "IF", in the lines' order.
        if (!t.links.isEmpty() && !accounts.isEmpty())
            c.exec(u"insert into "_s + t.links + u" (RecGla, SifraKonta, Vrsta, Iznos, Broj, varijanta, Opis) with m (h, "
                   "r, ek, fi, ow) as (values "_s + accounts + u") select s.Record, if(k.k = 0, m.ek, m.fi), "
                   "if(k.k = 0, 'EK', 'IF'), s.Iznos, 1, 1, if(k.k = 0, m.ow, null) from m join "_s + t.lines + u" s on s.RecFin=m.h and "
                   "s.RedniBroj=m.r and s.Record>="_s + db::sql::integer(firstLine)
                   + u" join (select 0 k union all select 1) k order by s.Record, k.k"_s);
        t.clear();
    }
    pending_->size = 0;
}

void WriteRequestsInUnit(const RequestWriteContext& context,
                         const std::function<void(db::Transaction& unit, RequestWriter& writer)>& unit)
{
    std::optional<RequestWriter> writer;
    context.podaci.budzet.transaction([&](db::Transaction& t) {
        writer.emplace(context);
        unit(t, *writer);
    });
}

} // namespace contracts
