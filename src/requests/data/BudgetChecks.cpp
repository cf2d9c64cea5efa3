#include "requests/data/BudgetChecks.h"

#include "edition/EditionPolicy.h"
#include "shell/MenuPlace.h"

#include "requests/data/BudgetSql.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/HeldWork.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "schema/BudgetBalances.h"
#include "schema/BudgetLimits.h"
#include "schema/CommitmentLines.h"
#include "schema/CurrentFrame.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QCryptographicHash>
#include <QHash>
#include <QObject>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

/// What the checks of one data module remember: the edition's budget-line
/// key and the names of the budget-line locks its `budzet` session holds.
/// Only names are kept: the context outlives the data module's connections
/// (it is a child of the module), and the server gives a session's locks back
/// when the connection ends.
class BudgetCheckContext : public QObject {
public:
    explicit BudgetCheckContext(shell::TPodaciF& podaci) : QObject(&podaci)
    {
        setObjectName(u"BudgetCheckContext"_s);
    }

    static BudgetCheckContext& of(shell::TPodaciF& podaci)
    {
        if (auto* c = podaci.findChild<BudgetCheckContext*>(u"BudgetCheckContext"_s, Qt::FindDirectChildrenOnly))
            return *c;
        return *new BudgetCheckContext(podaci);
    }

    core::Edition edition = core::Edition::ProgramBudget;
    QStringList held; // server names, in the order taken
    /// What the argument checks let through since the locks were last given
    /// back, per budget line and source (checkedKey): the amounts the
    /// command's request lines may still write without a check of their own.
    QHash<QString, core::Money> checked;
    /// Whether a save of the options row tells the year's rows the option.
    bool followsOptions = false;
};

/// The key of what was checked on a budget line (three-digit account, the
/// codes of the edition's key) of one source of financing, in the budget of
/// the year of `database` (empty, or the connection's own: the active year);
/// for source "01", through the month of `date`, which bounds its quotas.
QString checkedKey(shell::TPodaciF& podaci, const QString& database, const QString& account3, const QString& source,
                   const BudgetCodes& codes, const QDate& date)
{
    const bool own = database.isEmpty() || database.compare(podaci.budzet.database(), Qt::CaseInsensitive) == 0;
    const BudgetCodes stored = StoredCodes(codes);
    const QString storedSource = StoredSource(source);
    const QString month = storedSource == u"01"_s && date.isValid() ? QString::number(date.month()) : QString();
    QStringList key{own ? QString() : database.toLower(), account3, storedSource, month, stored.fk};
    if (BudgetCheckContext::of(podaci).edition == core::Edition::ProgramBudget)
        key << stored.program << stored.activity << stored.project;
    return key.join(u'\x1f');
}

enum class Part { Quota, Appropriation };

/// One check's question to the server: which budget line, which of its
/// parts, and what to leave out.
struct LineQuestion {
    Part part = Part::Quota;
    bool lineCheck = false; ///< the line checks' own forms of p6 and p7
    int ownKind = 0;        ///< the kind whose sum leaves `ownRecord` out (line checks)
    qint64 ownRecord = 0;
    qint64 excludedLedgerRecord = 0;
    QString k3;
    QString k49;
    int month = 12;         ///< quota: January through this month
    QString source;         ///< appropriation: the source of financing as typed
    int sourceNumber = 1;
    BudgetCodes codes;
    BudgetYear budgetYear; ///< the year whose budget is read (empty: the active year's)
};

/// The budget line's sums, each exact in cents.
struct LineSums {
    core::Money budget, p1, p5, p3, p6, p7;
    core::Money remaining() const { return budget - p1 - p5 - p3 - p6 + p7; }
};

QString like(const QString& column, const QString& prefix)
{
    return column + u" like "_s + db::sql::text(db::sql::likePattern(prefix + u'*'));
}

QString eitherLike(const QString& column, const QString& a, const QString& b)
{
    return u"(("_s + like(column, a) + u") or ("_s + like(column, b) + u"))"_s;
}

LineSums readSums(shell::TPodaciF& podaci, const LineQuestion& q)
{
    const bool pb = BudgetEdition(podaci) == core::Edition::ProgramBudget;
    const bool quota = q.part == Part::Quota;
    // The lines' conditions are spelt only for a sum that is sent.
    const auto lineKeys = [&] { return LineCodeConditions(u"s."_s, q.codes, pb); };
    const QString source = quota ? u"01"_s : StoredSource(q.source);
    const QString sourceCond = u" and s.IzF="_s + db::sql::text(source);
    // The tables of the year whose budget is checked: another year's are
    // named with their database.
    const auto t = [&q](const QString& table) {
        return q.budgetYear.database.isEmpty() ? table : db::sql::identifier(q.budgetYear.database) + u'.' + table;
    };
    const int year = q.budgetYear.year != 0 ? q.budgetYear.year : podaci.session().ActiveYear;
    const QDate boundDate = q.month >= 12 ? QDate(year + 1, 1, 1) : QDate(year, q.month + 1, 1);
    const QString bound = db::sql::date(boundDate);
    auto dated = [&](const QString& column) { return quota ? u" and "_s + column + u"<"_s + bound : QString(); };
    // The line left out of its kind's sum (`op` "<>"), or that line alone
    // ("="): what the kept balance holds of it.
    auto own = [&](int kind, const QString& op) {
        return q.ownKind == kind ? u" and s.Record"_s + op + db::sql::integer(q.ownRecord) : QString();
    };

    // Each sum is driven from the lines by the budget line's index and
    // joins the header by its key: the server would otherwise start from
    // the headers of the date range on a year where the line's account is
    // a common one, and read every line of them.
    // The budget line's current quota or appropriation: its kept column,
    // or (`frameKept` false) computed from the change lines of its year.
    const auto budgetOf = [&](bool frameKept) {
        QString budget;
        if (quota) {
            QStringList months;
            for (int m = 1; m <= q.month; ++m)
                months << CurrentQuotaColumn(m, frameKept, q.budgetYear.database);
            budget = u"select "_s + months.join(u'+') + u" from "_s + t(u"kvote"_s);
        } else {
            budget = u"select "_s + CurrentAppropriationColumn(q.sourceNumber, frameKept, q.budgetYear.database)
                + u" from "_s + t(u"aproprijacije"_s);
        }
        return budget + u" where Konto="_s + db::sql::text(q.k3) + BudgetCodeConditions(q.codes, pb)
            + u" order by Record limit 1"_s;
    };

    // Direct postings of the subsidiary ledger: a credit gives back, a debit uses.
    const QString k49Ledger = (q.lineCheck && !quota) ? q.k49 : u"49"_s + q.k3;
    const auto p1 = [&](const QString& op) {
        return u"select "_s + MoneySum(u"s.Iznos"_s)
            + u" from "_s + t(u"prilogstavke1"_s) + u" s straight_join "_s + t(u"priloggla1"_s)
            + u" g on g.Record=s.RecFin where "_s + like(u"s.EK"_s, q.k3)
            + dated(u"g.DatumIsplate"_s) + sourceCond + lineKeys() + own(1, op);
    };
    const auto p5 = [&](const QString& op) {
        return u"select "_s + MoneySum(u"s.Iznos"_s)
            + u" from "_s + t(u"prilogstavke5"_s) + u" s straight_join "_s + t(u"priloggla5"_s)
            + u" g on g.Record=s.RecFin where "_s
            + eitherLike(u"s.EK"_s, q.k3, q.k49) + dated(u"s.DatPl"_s) + sourceCond + lineKeys() + u" and "_s
            + schema::CommitmentLineUnchangedSql(u"s"_s, u"g"_s, t(u"prilogstavke6"_s), false) + own(5, op);
    };
    const auto p3 = [&](const QString& op) {
        return u"select "_s + MoneySum(u"s.Iznos"_s)
            + u" from "_s + t(u"prilogstavke3"_s) + u" s straight_join "_s + t(u"priloggla3"_s)
            + u" g on g.Record=s.RecFin where "_s
            + like(u"s.EK"_s, q.k49) + dated(u"g.DatumIsplate"_s) + sourceCond + lineKeys() + own(3, op);
    };
    const auto p6 = [&] {
        return u"select "_s + MoneySum(u"s.Iznos"_s)
            + u" from "_s + t(u"prilogstavke6"_s) + u" s straight_join "_s + t(u"priloggla6"_s)
            + u" g on g.Record=s.RecFin where "_s
            + (q.lineCheck ? like(u"s.EK"_s, q.k3) : eitherLike(u"s.EK"_s, q.k3, q.k49))
            + dated(u"s.DatPl"_s) + sourceCond + lineKeys() + u" and "_s
            + schema::LatestCommitmentChangeSql(u"s"_s, t(u"prilogstavke6"_s), false);
    };
    const auto p7 = [&](const QString& op) {
        QString sql = u"select "_s + MoneySum(u"s.Potrazivanje"_s) + u" - "_s + MoneySum(u"s.Dug"_s)
            + u" from "_s + t(u"finstavke"_s) + u" s straight_join "_s + t(u"finglava"_s)
            + u" g on g.Record=s.RecGla where "_s
            + eitherLike(u"s.SifraKonta"_s, q.k3, k49Ledger) + dated(u"g.Datum"_s) + sourceCond + lineKeys()
            + u" and s.prilog is null and s.VrstaKnjige='Pomocna' and "_s + schema::NotAClosingJournal(u"g"_s);
        if (!q.lineCheck)
            sql += u" and s.Record"_s + op + db::sql::integer(q.excludedLedgerRecord);
        return sql;
    };
    // The same five from the year's kept balances (schema/BudgetBalances.h)
    // while its mark is there: the rows of the budget line's accounts and
    // months, less the left-out line's own part. One pass over the line's
    // rows of the five kinds and the mark, each kind with its accounts; the
    // codes, the source and the months are said once for all. The standard
    // edition's line is its account and FK: it reads the rows kept at that
    // level.
    const int level = pb ? 0 : schema::kBalanceByAccountAndFk;
    const auto kind = [level](int v) { return QString::number(v + level); };
    const QString eitherAccount = eitherLike(u"b.Konto"_s, q.k3, q.k49);
    const QString kinds = u"(b.Vrsta="_s + kind(1) + u" and "_s + like(u"b.Konto"_s, q.k3) + u") or (b.Vrsta="_s
        + kind(5) + u" and "_s + eitherAccount + u") or (b.Vrsta="_s + kind(3) + u" and "_s + like(u"b.Konto"_s, q.k49)
        + u") or (b.Vrsta="_s + kind(6) + u" and "_s + (q.lineCheck ? like(u"b.Konto"_s, q.k3) : eitherAccount)
        + u") or (b.Vrsta="_s + kind(schema::kBalanceOfLedger) + u" and "_s
        + eitherLike(u"b.Konto"_s, q.k3, k49Ledger) + u')';
    const QString keptMonths = quota ? u" and b.Mesec<"_s + QString::number(schema::BudgetBalanceMonth(boundDate))
                                     : QString();
    const auto keptSum = [&](int v, const QString& leftOut) {
        const QString sum = u"ifnull(sum(if(b.Vrsta="_s + kind(v) + u", b.Iznos, 0)),0)"_s;
        return leftOut.isEmpty() ? sum : sum + u" - ("_s + leftOut + u')';
    };
    // A line check's own line, left out of its kind's kept sum.
    const auto ownLine = [&](int v, const auto& sum) {
        return q.ownKind == v && q.ownRecord != 0 ? sum(u"="_s) : QString();
    };
    const QStringList fromKept{
        keptSum(1, ownLine(1, p1)), keptSum(5, ownLine(5, p5)), keptSum(3, ownLine(3, p3)), keptSum(6, QString()),
        keptSum(schema::kBalanceOfLedger, !q.lineCheck && q.excludedLedgerRecord != 0 ? p7(u"="_s) : QString())};

    // The kept rows and the mark in one statement (one snapshot); the sums
    // only for a year without the mark, in a second one. A statement that
    // held both, the server choosing by the mark, cost the planning of the
    // five sums on every call: their ranges are looked up in the lines'
    // indexes even when they are not read.
    // The frame's mark comes with them: a year that keeps its balances but
    // not its current values (counted apart) reads the budget once more.
    db::ResultSet rs;
    bool marked = false;
    bool frameKept = false;
    try {
        rs = podaci.budzet.query(u"select ("_s + budgetOf(true) + u"), "_s + fromKept.join(u", "_s)
                                 + u", max(b.Vrsta="_s + QString::number(schema::kBalanceMark)
                                 + u"), (select count(*) from "_s + t(schema::kCurrentFrameTable) + u") from "_s
                                 + t(schema::kBudgetBalancesTable) + u" b where b.Vrsta="_s
                                 + QString::number(schema::kBalanceMark) + u" or (b.IzF="_s + db::sql::text(source)
                                 + LineCodeConditions(u"b."_s, q.codes, pb) + keptMonths + u" and ("_s + kinds
                                 + u"))"_s);
        marked = rs.rows.front().at(6).toLongLong() == 1;
        frameKept = rs.rows.front().at(7).toLongLong() == 1;
    } catch (const db::DbError& e) {
        if (e.serverErrno() != 1146) // a year the program has not yet reached keeps no balances
            throw;
    }
    if (!marked)
        rs = podaci.budzet.query(u"select ("_s + budgetOf(frameKept) + u"), ("_s + p1(u"<>"_s) + u"), ("_s
                                 + p5(u"<>"_s) + u"), ("_s + p3(u"<>"_s) + u"), ("_s + p6() + u"), ("_s + p7(u"<>"_s)
                                 + u")"_s);
    else if (!frameKept)
        rs.rows.front()[0] = podaci.budzet.scalar(budgetOf(false));
    const auto& row = rs.rows.front();
    LineSums sums;
    core::Money* out[] = {&sums.budget, &sums.p1, &sums.p5, &sums.p3, &sums.p6, &sums.p7};
    for (size_t i = 0; i < 6; ++i)
        *out[i] = MoneyOf(row[i]);
    return sums;
}

bool refuses(shell::TPodaciF& podaci)
{
    return OptionAprKvZabrana(podaci) == 1;
}

/// Whether `amount` fits in what the line has left.
bool fits(core::Money remaining, core::Money amount)
{
    return remaining - amount >= core::Money();
}

/// The innermost scope of the thread that checks (two workstations of a
/// test, or the program's own, check on threads of their own).
BudgetWarningsOnce*& currentWarnings()
{
    static thread_local BudgetWarningsOnce* current = nullptr;
    return current;
}

} // namespace

void WarnOfOverrun(shell::TPodaciF& podaci, const QString& warning)
{
    if (!BudgetWarningsOnce::firstTime(warning))
        return;
    const edition::Policy policy(BudgetEdition(podaci));
    ui::showAfterUnit(u"Upozorenje!!!\r\n"_s + warning
                    + u"\r\nIznos se propušta jer opcija \"Aproprijacije i kvote (zabrana)\" nije uključena; "
                      "uključena, prekoračenje se odbija ("_s
                    + shell::MenuPlace(policy, u"Opcije1"_s) + u")."_s);
}

namespace {

const QString kNothingMade =
    u"\r\nIznos prekoračuje raspoloživo, pa ništa nije napravljeno ni snimljeno.\r\nOperacija otkazana."_s;

/// The decision every check shares: fits, refused, or warned and let through.
/// The warning names the option that would refuse instead. The check holds
/// its budget line's lock until the caller's commit, so the refusal or the
/// warning is said once the caller has given it back (ui::showAfterUnit).
bool decide(core::Money remaining, core::Money amount, const QString& refusal, const QString& warning,
            shell::TPodaciF& podaci)
{
    if (fits(remaining, amount))
        return true;
    if (refuses(podaci)) {
        // A refused check undoes the whole document it guards: say so, the
        // sums alone read like a warning.
        ui::showAfterUnit(refusal + kNothingMade);
        return false;
    }
    WarnOfOverrun(podaci, warning);
    return true;
}

QString bracket(const QString& before, const QString& value, const QString& after)
{
    return before + u'[' + value + u']' + after;
}

/// Lines 2 to 9 of the texts; `ledgerFirst` swaps the ledger and the
/// payment lines (the line appropriation check's order).
QString messageBody(const LineSums& s, core::Money amount, Part part, bool ledgerFirst)
{
    const bool quota = part == Part::Quota;
    QStringList lines;
    lines << bracket(quota ? u"Iznos tekuce kvote "_s : u"Iznos tekuce aproprijacije "_s, s.budget.text(), u"."_s);
    lines << bracket(u"Iznos na osnovu transfera sredstava "_s, s.p3.text(), u" do ove stavke."_s);
    lines << bracket(u"Iznos na osnovu preuzetih obaveza "_s, s.p5.text(), u" do ove stavke."_s);
    lines << bracket(u"Iznos na osnovu promena preuzetih obaveza "_s, s.p6.text(), u" do ove stavke."_s);
    const QString payments = bracket(u"Iznos na osnovu placanja bez preuzete obaveze "_s, s.p1.text(), u" do ove stavke."_s);
    const QString ledger = bracket(u"Iznos iskljucivo iz pomocne knjige "_s, s.p7.text(), u" do ove stavke."_s);
    if (ledgerFirst)
        lines << ledger << payments;
    else
        lines << payments << ledger;
    lines << bracket(u"Iznos ove stavke "_s, amount.text(), u"."_s);
    lines << bracket(quota ? u"Proracunata kvota "_s : u"Proracunata aproprijacija "_s,
                     (s.remaining() - amount).text(), QString());
    return lines.join(u"\r\n"_s);
}

QString twoDigits(int month)
{
    return u"%1"_s.arg(month, 2, 10, QLatin1Char('0'));
}

/// The month of a date as the checks take it; nullopt for an empty date.
std::optional<int> monthOf(const QDate& date)
{
    if (!date.isValid())
        return std::nullopt;
    return date.month();
}

const QString kBadSource = u"Polje [Izvor finansiranja] nije dobro formatirano.\r\nOperacija otkazana."_s;
const QString kBadDate = u"Polje [Datum isplate] nije dobro formatirano.\r\nOperacija otkazana."_s;

/// The text the user reads of a refusal the year's rows signal: a budget
/// line's (schema/BudgetLimits.h) worded as the checks word their own, any
/// other as it came.
QString rowRefusalText(const QString& text)
{
    const std::optional<schema::BudgetRefusal> r = schema::ReadBudgetRefusal(text);
    if (!r)
        return text;
    LineSums sums;
    sums.budget = r->budget;
    sums.p1 = r->payments;
    sums.p3 = r->transfers;
    sums.p5 = r->commitments;
    sums.p6 = r->changes;
    sums.p7 = r->ledger;
    return r->head + u"\r\n"_s + messageBody(sums, r->amount, r->quota ? Part::Quota : Part::Appropriation, false)
        + kNothingMade;
}

bool quotaCheck(shell::TPodaciF& podaci, LineQuestion q, core::Money amount, const QDate& date, bool lineCheck)
{
    const auto month = monthOf(date);
    if (!month) {
        ui::showAfterUnit(kBadDate);
        return false;
    }
    q.part = Part::Quota;
    q.month = *month;
    q.lineCheck = lineCheck;
    HoldCommandLock(podaci, BudgetLineLockName(podaci, q.k3, q.codes), q.budgetYear.database);
    const LineSums sums = readSums(podaci, q);
    // The texts are built only for a line that is short.
    if (fits(sums.remaining(), amount))
        return true;
    const QString mm = twoDigits(q.month);
    const bool pb = BudgetEdition(podaci) == core::Edition::ProgramBudget;
    QString refusalHead;
    QString warningHead;
    if (lineCheck && pb) {
        const QString rest = bracket(u"Program "_s, q.codes.program, u", "_s) + bracket(u"FK "_s, q.codes.fk, u", "_s)
            + bracket(u"Programska aktivnost "_s, q.codes.activity, u", "_s)
            + bracket(u"Projekat "_s, q.codes.project, u" "_s) + bracket(u"za Konto "_s, q.k3, u" "_s)
            + bracket(u"zakljucno sa mesecom "_s, mm, QString());
        refusalHead = u"Iznos je prekoracio dozvoljenu kvotu za "_s + rest;
        warningHead = u"Iznos je prekoracio dozvoljenu kvotu "_s + rest;
    } else {
        refusalHead = bracket(u"Iznos je prekoracio dozvoljenu kvotu FK "_s, q.codes.fk, u" "_s)
            + bracket(u"za konto "_s, q.k3, u" "_s) + bracket(u"zakljucno sa mesecom "_s, mm, QString());
        warningHead = refusalHead;
    }
    const QString body = messageBody(sums, amount, Part::Quota, false);
    return decide(sums.remaining(), amount, refusalHead + u"\r\n"_s + body, warningHead + u"\r\n"_s + body, podaci);
}

bool appropriationCheck(shell::TPodaciF& podaci, LineQuestion q, core::Money amount, const QString& source,
                        bool lineCheck)
{
    const auto number = SourceNumber(source);
    if (!number) {
        ui::showAfterUnit(kBadSource);
        return false;
    }
    q.part = Part::Appropriation;
    q.source = source;
    q.sourceNumber = *number;
    q.lineCheck = lineCheck;
    HoldCommandLock(podaci, BudgetLineLockName(podaci, q.k3, q.codes), q.budgetYear.database);
    const LineSums sums = readSums(podaci, q);
    if (fits(sums.remaining(), amount))
        return true;
    const QString text = bracket(u"Iznos je prekoracio dozvoljenu aproprijaciju FK "_s, q.codes.fk, u" "_s)
        + bracket(u"za konto "_s, q.k3, u" "_s) + bracket(u"za izvor finansiranja "_s, source, QString())
        + u"\r\n"_s + messageBody(sums, amount, Part::Appropriation, lineCheck);
    return decide(sums.remaining(), amount, text, text, podaci);
}

LineQuestion argumentQuestion(const QString& account, const BudgetCodes& codes, qint64 excludedLedgerRecord)
{
    LineQuestion q;
    q.k3 = account.left(3);
    q.k49 = u"49"_s + q.k3;
    q.codes = codes;
    q.excludedLedgerRecord = excludedLedgerRecord;
    return q;
}

LineQuestion lineQuestion(int kind, const LineValues& line, bool quota)
{
    LineQuestion q;
    q.codes = line.codes;
    q.ownKind = kind;
    q.ownRecord = line.record;
    if (kind == 3) {
        q.k3 = line.ek.mid(2, 3);
        q.k49 = line.ek.left(5);
    } else if (kind == 5 && quota && line.ek.startsWith(u"49"_s)) {
        q.k3 = line.ek.mid(2, 3);
        q.k49 = line.ek;
    } else {
        q.k3 = line.ek.left(3);
        q.k49 = u"49"_s + q.k3;
    }
    return q;
}

/// The values of the current line of the request-line dataset of `kind`.
LineValues currentLine(shell::TPodaciF& podaci, int kind)
{
    db::Dataset* lines = podaci.dataset(u"MyPrilogStavke%1"_s.arg(kind));
    if (!lines)
        throw std::logic_error("the request lines of kind " + std::to_string(kind) + " are not created");
    LineValues v;
    v.ek = lines->field(u"EK"_s).asString();
    v.source = lines->field(u"IzF"_s).asString();
    v.codes.fk = lines->field(u"FK"_s).asString();
    v.codes.program = lines->field(u"strProgram_Sifra"_s).asString();
    if (const db::Field* pa = lines->findField(u"PASifra"_s))
        v.codes.activity = pa->asString();
    v.codes.project = lines->field(u"SP"_s).asString();
    v.amount = lines->field(u"Iznos"_s).asMoney();
    v.record = lines->field(u"Record"_s).asInteger();
    if (kind == 5) {
        v.date = lines->field(u"DatPl"_s).asDate();
    } else {
        db::Dataset* header = podaci.dataset(u"MyPrilogGla%1"_s.arg(kind));
        if (!header)
            throw std::logic_error("the request headers of kind " + std::to_string(kind) + " are not created");
        v.date = header->field(u"DatumIsplate"_s).asDate();
    }
    return v;
}

} // namespace

BudgetWarningsOnce::BudgetWarningsOnce() : outer_(currentWarnings())
{
    currentWarnings() = this;
}

BudgetWarningsOnce::~BudgetWarningsOnce()
{
    currentWarnings() = outer_;
}

bool BudgetWarningsOnce::firstTime(const QString& warning)
{
    BudgetWarningsOnce* scope = currentWarnings();
    if (!scope)
        return true;
    if (scope->shown_.contains(warning))
        return false;
    scope->shown_ << warning;
    return true;
}

// --- edition and locks ---------------------------------------------------------

void SetBudgetEdition(shell::TPodaciF& podaci, core::Edition edition)
{
    BudgetCheckContext& context = BudgetCheckContext::of(podaci);
    context.edition = edition;
    // A budget line the rows refuse reads as the checks' own refusal.
    db::SetRefusalText(rowRefusalText);
    // The rows refuse by the option as the checks read it: read now where
    // the options can be read, again by every check, and whenever the
    // options' dataset opens or the options window saves it.
    if ((podaci.MyOpcije && podaci.MyOpcije->active()) || podaci.konfig.isConnected())
        OptionAprKvZabrana(podaci);
    if (!context.followsOptions && podaci.MyOpcije) {
        context.followsOptions = true;
        for (db::Dataset::Handler* event : {&podaci.MyOpcije->afterOpen, &podaci.MyOpcije->afterPost})
            *event = [&podaci, before = *event](db::Dataset& d) {
                if (before)
                    before(d);
                OptionAprKvZabrana(podaci);
            };
    }
}

core::Edition BudgetEdition(shell::TPodaciF& podaci)
{
    return BudgetCheckContext::of(podaci).edition;
}

QString BudgetLineLockName(shell::TPodaciF& podaci, const QString& account3, const BudgetCodes& codes)
{
    // The codes may be long; the server's lock names are not (64 characters
    // with the database's name in front), so the key is hashed.
    // One line is one lock, however its codes were spelt.
    const BudgetCodes stored = StoredCodes(codes);
    QStringList key{account3, stored.fk};
    if (BudgetEdition(podaci) == core::Edition::ProgramBudget)
        key << stored.program << stored.activity << stored.project;
    const QByteArray digest = QCryptographicHash::hash(key.join(u'\x1f').toUtf8(), QCryptographicHash::Md5);
    return u"budzet."_s + QString::fromLatin1(digest.toHex());
}

namespace {

/// Takes the guarded line's lock `lockName` on `budzet` unless the data
/// module holds it already. The same statement reads the session's isolation
/// level: the reads after the lock count the other workstations' committed
/// rows only when each statement reads the latest committed state (READ
/// COMMITTED) or reads under locks (SERIALIZABLE). Under REPEATABLE READ a
/// transaction that has read anything before keeps its old view, and the
/// check would pass a line another workstation has just used up; so it
/// refuses to run at all.
void holdGuardedLines(shell::TPodaciF& podaci, const QList<std::pair<QString, QString>>& locks)
{
    BudgetCheckContext& context = BudgetCheckContext::of(podaci);
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    QStringList wanted;
    for (const auto& [lockName, database] : locks) {
        const QString name = db::NamedLock::serverName(c, lockName, database);
        if (!context.held.contains(name) && !wanted.contains(name))
            wanted << name;
    }
    if (wanted.isEmpty())
        return;
    // Several locks in one statement, each asked for only once the ones
    // before it are granted; it answers how many were.
    const int wait = db::NamedLock::userWaitSeconds();
    const auto getLock = [&](qsizetype i) {
        return u"get_lock("_s + db::sql::text(wanted.at(i)) + u',' + db::sql::integer(wait) + u')';
    };
    QString ask = wanted.size() == 1 ? getLock(0) : QString::number(wanted.size());
    for (qsizetype i = wanted.size() > 1 ? wanted.size() - 1 : -1; i >= 0; --i)
        ask = u"if("_s + getLock(i) + u"=1, "_s + ask + u", "_s + QString::number(i) + u')';
    const db::ResultSet rs = c.query(u"select "_s + ask + u", @@session.tx_isolation"_s);
    const QVariant answer = rs.rows.empty() ? QVariant() : rs.rows.front()[0];
    const qsizetype granted = answer.isNull() ? 0 : std::clamp<qsizetype>(answer.toLongLong(), 0, wanted.size());
    const auto giveBack = [&] {
        if (granted == 0)
            return;
        QStringList each;
        for (qsizetype i = 0; i < granted; ++i)
            each << u"release_lock("_s + db::sql::text(wanted.at(i)) + u')';
        c.scalar(u"select "_s + each.join(u", "_s));
    };
    if (granted < wanted.size()) {
        giveBack();
        throw db::NamedLock::notGranted(c, wanted.at(granted), wait);
    }
    const QString isolation = rs.rows.front()[1].toString().toUpper();
    if (isolation != u"READ-COMMITTED"_s && isolation != u"SERIALIZABLE"_s) {
        giveBack();
        throw db::DbError(u"Provera raspoloživih sredstava nije moguća: veza sa bazom radi u režimu "_s + isolation
                          + u" umesto READ-COMMITTED."_s);
    }
    context.held << wanted;
    db::NoteNamedLocksTaken(c, wanted);
}

void holdGuardedLine(shell::TPodaciF& podaci, const QString& lockName, const QString& database = {})
{
    holdGuardedLines(podaci, {{lockName, database}});
}

} // namespace

void HoldBudgetLine(shell::TPodaciF& podaci, const QString& account3, const BudgetCodes& codes)
{
    holdGuardedLine(podaci, BudgetLineLockName(podaci, account3, codes));
}

void HoldCommandLock(shell::TPodaciF& podaci, const QString& lockName, const QString& database)
{
    holdGuardedLine(podaci, lockName, database);
}

void HoldCommandLocks(shell::TPodaciF& podaci, const QList<std::pair<QString, QString>>& locks)
{
    holdGuardedLines(podaci, locks);
}

QString CommitmentLineLockName(const QString& commitmentNumber, const QString& commitmentLine)
{
    // One lock per line, whatever the spelling of its number a caller has
    // ("1" or "01").
    const std::optional<qint64> line = schema::CommitmentLineNumber(commitmentLine);
    const QString key =
        commitmentNumber.trimmed() + u'\x1f' + (line ? QString::number(*line) : commitmentLine.trimmed());
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5);
    return u"obaveza."_s + QString::fromLatin1(digest.toHex());
}

void HoldCommitmentLine(shell::TPodaciF& podaci, const QString& commitmentNumber, const QString& commitmentLine,
                        const QString& database)
{
    holdGuardedLine(podaci, CommitmentLineLockName(commitmentNumber, commitmentLine), database);
}

void ReleaseBudgetLines(shell::TPodaciF& podaci)
{
    BudgetCheckContext& context = BudgetCheckContext::of(podaci);
    context.checked.clear();
    const QStringList names = std::exchange(context.held, {});
    db::NoteNamedLocksReleased(podaci.budzet, names);
    if (names.isEmpty() || !podaci.budzet.isConnected())
        return; // nothing held, or the server has given them back with the session
    // All of them in one statement.
    QStringList each;
    for (const QString& name : names)
        each << u"release_lock("_s + db::sql::text(name) + u')';
    podaci.budzet.scalar(u"select "_s + each.join(u", "_s));
}

int HeldBudgetLines(shell::TPodaciF& podaci)
{
    return static_cast<int>(BudgetCheckContext::of(podaci).held.size());
}

// --- the checks -----------------------------------------------------------------

namespace {

/// Notes what an argument check let through, for the request lines the
/// command writes next (TakeCheckedAmount).
bool noteChecked(shell::TPodaciF& podaci, bool passed, const QString& database, const QString& account,
                 const QString& source, const BudgetCodes& codes, core::Money amount, const QDate& date)
{
    if (passed && amount > core::Money())
        BudgetCheckContext::of(podaci).checked[checkedKey(podaci, database, account.left(3), source, codes, date)] +=
            amount;
    return passed;
}

} // namespace

bool CheckQuotaAvailable(shell::TPodaciF& podaci, int, const QString& account, const QDate& date, core::Money amount,
                         const BudgetCodes& codes, qint64 excludedLedgerRecord)
{
    return noteChecked(podaci,
                       quotaCheck(podaci, argumentQuestion(account, codes, excludedLedgerRecord), amount, date, false),
                       {}, account, u"01"_s, codes, amount, date);
}

bool CheckAppropriationAvailable(shell::TPodaciF& podaci, int, const QString& account, const QDate&,
                                 core::Money amount, const QString& source, const BudgetCodes& codes,
                                 qint64 excludedLedgerRecord)
{
    return noteChecked(
        podaci,
        appropriationCheck(podaci, argumentQuestion(account, codes, excludedLedgerRecord), amount, source, false),
        {}, account, source, codes, amount, {});
}

core::Money TakeCheckedAmount(shell::TPodaciF& podaci, const QString& account3, const QString& source,
                              const BudgetCodes& codes, core::Money amount, const QDate& date, const QString& database)
{
    auto& checked = BudgetCheckContext::of(podaci).checked;
    const auto found = checked.find(checkedKey(podaci, database, account3, source, codes, date));
    if (found == checked.end() || !(amount > core::Money()))
        return {};
    const core::Money taken = std::min(*found, amount);
    *found -= taken;
    return taken;
}

bool CheckQuotaAvailableIn(shell::TPodaciF& podaci, const BudgetYear& year, const QString& account,
                           const QDate& date, core::Money amount, const BudgetCodes& codes)
{
    LineQuestion q = argumentQuestion(account, codes, 0);
    q.budgetYear = year;
    return noteChecked(podaci, quotaCheck(podaci, q, amount, date, false), year.database, account, u"01"_s, codes,
                       amount, date);
}

bool CheckAppropriationAvailableIn(shell::TPodaciF& podaci, const BudgetYear& year, const QString& account,
                                   core::Money amount, const QString& source, const BudgetCodes& codes)
{
    LineQuestion q = argumentQuestion(account, codes, 0);
    q.budgetYear = year;
    return noteChecked(podaci, appropriationCheck(podaci, q, amount, source, false), year.database, account, source,
                       codes, amount, {});
}

bool CheckLineQuotaValues(shell::TPodaciF& podaci, int kind, const LineValues& line)
{
    return quotaCheck(podaci, lineQuestion(kind, line, true), line.amount, line.date, true);
}

bool CheckLineAppropriationValues(shell::TPodaciF& podaci, int kind, const LineValues& line)
{
    // The line's date is read but bounds nothing: the appropriation is yearly.
    return appropriationCheck(podaci, lineQuestion(kind, line, false), line.amount, line.source, true);
}

bool CheckLineQuota(shell::TPodaciF& podaci, int kind)
{
    return CheckLineQuotaValues(podaci, kind, currentLine(podaci, kind));
}

bool CheckLineAppropriation(shell::TPodaciF& podaci, int kind)
{
    return CheckLineAppropriationValues(podaci, kind, currentLine(podaci, kind));
}

// --- guards of the initial quotas and appropriations ------------------------------

namespace {

QString frameText(const QString& konto, core::Money quotas, core::Money appropriation)
{
    return bracket(u"Iznos kvote za tekucu godinu za konto "_s, konto, u" je prekoracio dozvoljenu aproprijaciju."_s)
        + u"\r\n"_s + bracket(u"Iznos Kvota "_s, quotas.text(), u"."_s) + u"\r\n"_s
        + bracket(u"Iznos Aproprijacije "_s, appropriation.text(), u"."_s) + u"\r\n"_s
        + bracket(u"Razlika "_s, (quotas - appropriation).text(), u"."_s);
}

/// Quotas above the appropriation: refused (false) or warned (true).
bool frameDecision(shell::TPodaciF& podaci, const QString& konto, core::Money quotas, core::Money appropriation)
{
    if (quotas <= appropriation)
        return true;
    const QString text = frameText(konto, quotas, appropriation);
    if (refuses(podaci)) {
        ui::showMessage(text);
        return false;
    }
    WarnOfOverrun(podaci, text);
    return true;
}

} // namespace

bool GuardQuotaChange(shell::TPodaciF& podaci, int month, const QString& konto, core::Money newInitial,
                      const BudgetCodes& codes)
{
    const bool pb = BudgetEdition(podaci) == core::Edition::ProgramBudget;
    // The changes that name the row, as its current values count them: a
    // row with a program by all its codes, one without by its FK.
    const QString changes = u"select Record from prilogstavke8 s where s.Mesec="_s + db::sql::text(twoDigits(month))
        + u" and s.EK="_s + db::sql::text(konto + u'0') + LineCodeConditions(u"s."_s, codes, !codes.program.isEmpty())
        + u" limit 1"_s;
    if (!podaci.budzet.query(changes).empty()) {
        ui::showMessage(u"Ne mozete da menjate kvotu za izabrani mesec zato sto je prethodno izvrsen zahtev za "
                        "promenu kvote.\r\nOperacija otkazana."_s);
        return false;
    }
    const bool kept = FrameKept(podaci);
    QStringList others;
    for (int m = 1; m <= 12; ++m)
        if (m != month)
            others << CurrentQuotaColumn(m, kept);
    const QString row = u" where Konto="_s + db::sql::text(konto) + BudgetCodeConditions(codes, pb)
        + u" order by Record limit 1"_s;
    const core::Money quotas =
        newInitial + MoneyOf(podaci.budzet.scalar(u"select "_s + others.join(u'+') + u" from kvote"_s + row));
    const core::Money appropriation = MoneyOf(
        podaci.budzet.scalar(u"select "_s + CurrentAppropriationColumn(1, kept) + u" from aproprijacije"_s + row));
    return frameDecision(podaci, konto, quotas, appropriation);
}

bool GuardAppropriationChange(shell::TPodaciF& podaci, const QString& source, const QString& konto,
                              core::Money newInitial, const BudgetCodes& codes)
{
    const auto number = SourceNumber(source);
    if (!number) {
        ui::showMessage(kBadSource);
        return false;
    }
    const bool pb = BudgetEdition(podaci) == core::Edition::ProgramBudget;
    const QString changes = u"select Record from prilogstavke7 s where s.IzF="_s + db::sql::text(source)
        + u" and s.EK="_s + db::sql::text(konto) + LineCodeConditions(u"s."_s, codes, !codes.program.isEmpty())
        + u" limit 1"_s;
    if (!podaci.budzet.query(changes).empty()) {
        ui::showMessage(u"Ne mozete da menjate aproprijaciju za izabran izvor finansiranja zato sto je prethodno "
                        "izvrsen zahtev za promenu aproprijacije.\r\nOperacija otkazana."_s);
        return false;
    }
    const QString row = u" where Konto="_s + db::sql::text(konto) + BudgetCodeConditions(codes, pb)
        + u" order by Record limit 1"_s;
    const bool kept = FrameKept(podaci);
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << CurrentQuotaColumn(m, kept);
    const core::Money quotas = MoneyOf(podaci.budzet.scalar(u"select "_s + months.join(u'+') + u" from kvote"_s + row));
    core::Money appropriation = newInitial;
    if (!pb) {
        // The standard edition sets the year's quotas against the sources 1 to
        // 12 together: the other eleven current appropriations count too.
        QStringList otherSources;
        for (int s = 1; s <= 12; ++s)
            if (s != *number)
                otherSources << CurrentAppropriationColumn(s, kept);
        appropriation += MoneyOf(
            podaci.budzet.scalar(u"select "_s + otherSources.join(u'+') + u" from aproprijacije"_s + row));
    }
    return frameDecision(podaci, konto, quotas, appropriation);
}

} // namespace requests
