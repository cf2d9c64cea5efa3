#include "schema/BudgetLimits.h"

#include "schema/BudgetBalances.h"
#include "schema/CodeForms.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace schema {

namespace {

/// The user variable a refusing trigger puts its text in: a SIGNAL takes
/// its message from a variable or a literal only.
const QString kRefusalVariable = QStringLiteral("@brenvik_prekoracenje");
/// What opens the line of amounts after the message's first line.
const QString kAmountsMark = QStringLiteral("#");

QString decimalAmount(const QString& value)
{
    return QStringLiteral("cast(ifnull(%1, 0) as decimal(20,3))").arg(value);
}

/// A budget line as a trigger's statement names it, each an SQL expression:
/// whether it is the line of an account, source and FK alone (`byFk`), its
/// source, FK, program, activity and project (as its kept rows hold them),
/// and its three-digit account.
struct Line {
    QString byFk, source, fk, program, activity, project, k3;
};

/// The kept rows of `line` (alias b), dated before the month number
/// `bound` (none: the whole year, as an appropriation counts): every kind's
/// rows on the line's account or on the transfer account "49" before it.
/// A trigger's read locks every row it passes until the unit ends, so the
/// rows are read by the balances' index of the whole line, its every part
/// named (the level's kinds one by one; a row of the account, source and FK
/// alone has no program, activity nor project), and the account asked of
/// each row found: a range of accounts would have the read lock the first
/// row past it too, another line's, which another workstation's open unit
/// may be writing. So the read passes over the rows of its own codes only.
QString keptRowsOf(const Line& l, const QString& bound)
{
    const QString base = QStringLiteral("if(%1, %2, 0)").arg(l.byFk).arg(kBalanceByAccountAndFk);
    QStringList kinds;
    for (int kind : {kBalanceOfLedger, 1, 3, 5, 6})
        kinds << QStringLiteral("%1 + %2").arg(base).arg(kind);
    const auto code = [&l](const QString& column, const QString& value) {
        return QStringLiteral(" and b.`%1` <=> if(%2, NULL, %3)").arg(column, l.byFk, value);
    };
    QString sql = QStringLiteral(" from `budzetstanje` b force index (`budzet`) where b.`Vrsta` in (")
        + kinds.join(QStringLiteral(", ")) + QStringLiteral(") and b.`IzF` = ") + l.source
        + QStringLiteral(" and b.`FK` = ") + l.fk + code(QStringLiteral("strProgram_Sifra"), l.program)
        + code(QStringLiteral("PASifra"), l.activity) + code(QStringLiteral("SP"), l.project)
        + QStringLiteral(" and (left(b.`Konto`, 3) = ") + l.k3
        + QStringLiteral(" or left(b.`Konto`, 5) = concat('49', ") + l.k3 + QStringLiteral("))");
    if (!bound.isEmpty())
        sql += QStringLiteral(" and b.`Mesec` < ") + bound;
    return sql;
}

/// What a kept row `b` of `line` adds to the budget checks' part of `kind`
/// (0 the ledger's, what it gives back): payments without commitment on the
/// line's account, transfers on the account "49" before it, commitments,
/// their changes and direct ledger lines on either.
QString partOf(const Line& l, int kind)
{
    const QString ofKind = QStringLiteral("b.`Vrsta` mod 10 = %1").arg(kind);
    if (kind == 1)
        return QStringLiteral("if(%1 and b.`Konto` like concat(%2, '%'), b.`Iznos`, 0)").arg(ofKind, l.k3);
    if (kind == 3)
        return QStringLiteral("if(%1 and b.`Konto` like concat('49', %2, '%'), b.`Iznos`, 0)").arg(ofKind, l.k3);
    return QStringLiteral("if(%1, b.`Iznos`, 0)").arg(ofKind);
}

/// What `line` has used, dated before `bound`: the four kinds less what
/// the ledger gives back.
QString usedOf(const Line& l, const QString& bound)
{
    return QStringLiteral("(select ifnull(sum(") + partOf(l, 1) + QStringLiteral(" + ") + partOf(l, 3)
        + QStringLiteral(" + ") + partOf(l, 5) + QStringLiteral(" + ") + partOf(l, 6) + QStringLiteral(" - ")
        + partOf(l, kBalanceOfLedger) + QStringLiteral("), 0)") + keptRowsOf(l, bound) + u')';
}

/// The line of amounts after the message's head: the budget, then the
/// parts as the message lists them (transfers, commitments, changes,
/// payments, ledger), each less `own(kind)` (what the refused row itself
/// holds of it), and what the refused write adds.
QString amountsOf(const Line& l, const QString& bound, const QString& budget, const std::function<QString(int)>& own,
                  const QString& amount)
{
    QStringList parts{budget};
    for (int kind : {3, 5, 6, 1, kBalanceOfLedger})
        parts << QStringLiteral("ifnull(sum(%1), 0) - %2").arg(partOf(l, kind), own(kind));
    parts << amount;
    return QStringLiteral("(select concat_ws(';', ") + parts.join(QStringLiteral(", ")) + u')' + keptRowsOf(l, bound)
        + u')';
}

QString lineBreak()
{
    return QStringLiteral("char(13, 10)");
}

/// The first line of the quota check's message (BudgetChecks.cpp words it
/// the same): the program-budget line's codes, or the account and FK.
QString quotaHead(const Line& l, const QString& month)
{
    const QString mm = QStringLiteral("lpad(%1, 2, '0')").arg(month);
    return QStringLiteral("if(%1, concat('Iznos je prekoracio dozvoljenu kvotu FK [', %2, '] za konto [', %3, "
                          "'] zakljucno sa mesecom [', %4, ']'), concat('Iznos je prekoracio dozvoljenu kvotu za "
                          "Program [', ifnull(%5, ''), '], FK [', %2, '], Programska aktivnost [', ifnull(%6, ''), "
                          "'], Projekat [', ifnull(%7, ''), '] za Konto [', %3, '] zakljucno sa mesecom [', %4, "
                          "']'))")
        .arg(l.byFk, l.fk, l.k3, mm, l.program, l.activity, l.project);
}

QString appropriationHead(const Line& l)
{
    return QStringLiteral("concat('Iznos je prekoracio dozvoljenu aproprijaciju FK [', %1, '] za konto [', %2, "
                          "'] za izvor finansiranja [', %3, ']')")
        .arg(l.fk, l.k3, l.source);
}

/// The condition that the writer's session refuses an overrun: asked
/// before anything is read.
QString refusalOn()
{
    return kOverrunRefusedVariable + QStringLiteral(" = 1");
}

/// The condition that the year keeps its balances exactly (their mark is
/// there). Asked last, once a frame row would be refused: a trigger's read
/// of a row locks it until the unit ends, and a count takes the mark away
/// first; a unit that took it on every write would hold every count until
/// it ended. The balances' own rows never ask: their triggers are made
/// after the count, with the mark, and go with the table.
QString balancesKept()
{
    return QStringLiteral("exists (select 1 from `budzetstanje` mk where mk.`Vrsta` = %1)").arg(kBalanceMark);
}

/// The business year of the database the trigger sits in, from its name
/// ("kor1god2024"); `otherwise` for a database that names none.
QString businessYear(const QString& otherwise)
{
    return QStringLiteral("if(database() regexp 'god[0-9]{4}$', cast(right(database(), 4) as signed), %1)")
        .arg(otherwise);
}

/// The current quota of the frame row `f` from January through `month`.
QString quotasThrough(const QString& f, const QString& month)
{
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("if(%1 >= %2, %3, 0)").arg(month).arg(m).arg(decimalAmount(f + QStringLiteral(".`m%1TK`").arg(m)));
    return u'(' + months.join(QStringLiteral(" + ")) + u')';
}

/// The current appropriation of the frame row `f` of source number
/// `number` (an expression; NULL for a source without a column).
QString appropriationOf(const QString& f, const QString& number)
{
    QString sql = QStringLiteral("case ") + number;
    for (int s = 1; s <= 15; ++s)
        sql += QStringLiteral(" when %1 then %2").arg(s).arg(
            decimalAmount(f + (s <= 12 ? QStringLiteral(".`I%1TA`") : QStringLiteral(".`i%1TA`")).arg(s)));
    return sql + QStringLiteral(" when 56 then ") + decimalAmount(f + QStringLiteral(".`i56TA`")) + QStringLiteral(" end");
}

/// A trigger's statement that refuses the write where `refused` holds. It
/// stands inside the trigger's IF of what is cheap to ask (`when`): the
/// server prepares and cleans up a statement's whole text each time it
/// runs it, whether or not its first conditions already decide, and the
/// refusal's reads of the frame and the line's rows are most of the text. A
/// kept row that cannot be refused (a gate, a row given back, a session
/// that refuses nothing) costs the trigger the small IF alone.
QString refusedIf(const QString& refused)
{
    return QStringLiteral("if ") + refused + QStringLiteral(" then signal sqlstate '45000' set message_text = ")
        + kRefusalVariable + QStringLiteral("; end if");
}

// --- the balances' rows ---------------------------------------------------------

/// A kept row's triggers (`insert` or `update`) of the quota (`quota`) or
/// the appropriation part.
KeptTrigger balanceLimit(bool quota, bool update)
{
    const QString n = QStringLiteral("NEW.");
    const QString delta = update ? QStringLiteral("(NEW.`Iznos` - OLD.`Iznos`)") : QStringLiteral("NEW.`Iznos`");
    // What the row's change uses of its line: a ledger row holds what it
    // gives back.
    const QString used = QStringLiteral("if(NEW.`Vrsta` mod 10 = 0, -%1, %1)").arg(delta);
    Line l;
    l.byFk = QStringLiteral("NEW.`Vrsta` >= %1").arg(kBalanceByAccountAndFk);
    l.source = QStringLiteral("NEW.`IzF`");
    l.fk = QStringLiteral("NEW.`FK`");
    l.program = QStringLiteral("NEW.`strProgram_Sifra`");
    l.activity = QStringLiteral("NEW.`PASifra`");
    l.project = QStringLiteral("NEW.`SP`");
    // A payment's line is its account's; a transfer's, a commitment's, a
    // change's and a ledger line's on a "49" account is the account after
    // it, as the checks take them.
    l.k3 = QStringLiteral("if(NEW.`Vrsta` mod 10 <> 1 and NEW.`Konto` like '49%', substr(NEW.`Konto`, 3, 3), "
                          "left(NEW.`Konto`, 3))");
    const QString year = businessYear(QStringLiteral("NEW.`Mesec` div 12"));
    const QString month = QStringLiteral("(NEW.`Mesec` mod 12 + 1)");
    const QString bound = quota ? QStringLiteral("(%1 * 12 + %2)").arg(year, month) : QString();
    // The frame's row of the line: of its account and FK without a program
    // (the standard edition's), or of its account and every code.
    const QString frame = quota ? QStringLiteral("kvote") : QStringLiteral("aproprijacije");
    const QString frameRow = QStringLiteral(" from `%1` f force index (`budzetska_linija`) where f.`Konto` = %2 and "
                                            "f.`FK` = NEW.`FK` and if(%3, ifnull(f.`strProgram`, '') = '', "
                                            "f.`strProgram` = NEW.`strProgram_Sifra` and ifnull(f.`strPA`, '') = "
                                            "ifnull(NEW.`PASifra`, '') and ifnull(f.`strSP`, '') = ifnull(NEW.`SP`, "
                                            "'')) order by f.`Record` limit 1")
                                 .arg(frame, l.k3, l.byFk);
    const QString number = QStringLiteral("if(NEW.`IzF` regexp '^[0-9]+$', cast(NEW.`IzF` as unsigned), 0)");
    const QString budget = quota ? quotasThrough(QStringLiteral("f"), month) : appropriationOf(QStringLiteral("f"), number);
    const auto own = [&delta](int kind) {
        return QStringLiteral("if(NEW.`Vrsta` mod 10 = %1, %2, 0)").arg(kind).arg(delta);
    };
    const QString head = quota ? quotaHead(l, month) : appropriationHead(l);
    const QString message = QStringLiteral("concat(") + head + QStringLiteral(", ") + lineBreak()
        + QStringLiteral(", '") + kAmountsMark + QStringLiteral("', ") + amountsOf(l, bound, budget, own, used)
        + u')';
    const QString refused = u'(' + kRefusalVariable + QStringLiteral(" := (select if(") + budget + QStringLiteral(" - ")
        + usedOf(l, bound) + QStringLiteral(" < 0, ") + message + QStringLiteral(", NULL)") + frameRow
        + QStringLiteral(")) is not null");

    QStringList when{refusalOn(), QStringLiteral("NEW.`Vrsta` >= 0"), used + QStringLiteral(" > 0"),
                     quota ? QStringLiteral("NEW.`IzF` = '01'") : QStringLiteral("NEW.`IzF` <> '01'"),
                     // The whole line's row of a line without a program has
                     // no frame row of its own: its account and FK's has.
                     QStringLiteral("(%1 or ifnull(NEW.`strProgram_Sifra`, '') <> '')").arg(l.byFk),
                     // A transfer is on a "49" account, whose line is the
                     // account after it.
                     QStringLiteral("(NEW.`Vrsta` mod 10 <> 3 or NEW.`Konto` like '49%')")};
    if (quota)
        // A row dated after the year uses none of its quotas.
        when << QStringLiteral("NEW.`Mesec` < (%1 + 1) * 12").arg(year);
    return {kBudgetBalancesTable + (quota ? QStringLiteral("_kvota_a") : QStringLiteral("_aproprijacija_a"))
                + (update ? u'u' : u'i'),
            kBudgetBalancesTable,
            update ? QStringLiteral("update") : QStringLiteral("insert"),
            refusedIf(refused),
            QStringLiteral("after"),
            when.join(QStringLiteral(" and "))};
}

// --- the frame's rows -------------------------------------------------------------

/// The budget line of the frame row NEW, its codes in their stored form
/// (the codes' own trigger may come after this one).
Line frameLine(const QString& source)
{
    const auto code = [](const QString& column) {
        return CodeFormSql(CodeKind::LineCode, QStringLiteral("NEW.`%1`").arg(column));
    };
    Line l;
    l.byFk = QStringLiteral("(%1 = '')").arg(code(QStringLiteral("strProgram")));
    l.source = source;
    l.fk = QStringLiteral("NEW.`FK`");
    l.program = code(QStringLiteral("strProgram"));
    l.activity = code(QStringLiteral("strPA"));
    l.project = code(QStringLiteral("strSP"));
    l.k3 = QStringLiteral("NEW.`Konto`");
    return l;
}

/// A trigger's refusal of the first of `items` (a derived table `x` of one
/// column `n`, in order) where `lowered` (the frame row's value lowered
/// there) and `left` (what the line has left there, below zero) hold, with
/// `message` as its text.
QString firstRefused(const QString& items, const QString& lowered, const QString& left, const QString& message)
{
    return u'(' + kRefusalVariable + QStringLiteral(" := (select ") + message + QStringLiteral(" from ") + items
        + QStringLiteral(" x where ") + lowered + QStringLiteral(" and ") + left
        + QStringLiteral(" < 0 order by x.`n` limit 1)) is not null");
}

QString numbers(const QList<int>& values)
{
    QStringList out;
    for (int v : values)
        out << QStringLiteral("select %1 as `n`").arg(v);
    return u'(' + out.join(QStringLiteral(" union all ")) + u')';
}

KeptTrigger quotaLimit()
{
    const Line l = frameLine(QStringLiteral("'01'"));
    const QString month = QStringLiteral("x.`n`");
    const QString year = businessYear(QStringLiteral("NULL"));
    const QString bound = QStringLiteral("(%1 * 12 + %2)").arg(year, month);
    const QString now = quotasThrough(QStringLiteral("NEW"), month), before = quotasThrough(QStringLiteral("OLD"), month);
    QStringList lowered;
    for (int m = 1; m <= 12; ++m)
        lowered << QStringLiteral("%1 < %2").arg(decimalAmount(QStringLiteral("NEW.`m%1TK`").arg(m)),
                                                 decimalAmount(QStringLiteral("OLD.`m%1TK`").arg(m)));
    const QString message = QStringLiteral("concat(") + quotaHead(l, month) + QStringLiteral(", ") + lineBreak()
        + QStringLiteral(", '") + kAmountsMark + QStringLiteral("', ")
        + amountsOf(l, bound, now, [](int) { return QStringLiteral("0"); }, QStringLiteral("0")) + u')';
    const QStringList when{refusalOn(), u'(' + lowered.join(QStringLiteral(" or ")) + u')',
                           QStringLiteral("database() regexp 'god[0-9]{4}$'")};
    const QString refused = firstRefused(numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
                                         now + QStringLiteral(" < ") + before,
                                         now + QStringLiteral(" - ") + usedOf(l, bound), message)
        + QStringLiteral(" and ") + balancesKept();
    return {QStringLiteral("kvote_zabrana_bu"), QStringLiteral("kvote"), QStringLiteral("update"), refusedIf(refused),
            QStringLiteral("before"), when.join(QStringLiteral(" and "))};
}

KeptTrigger appropriationLimit()
{
    // Source "01" is held by its quotas: its appropriation bounds them, not
    // the lines.
    const QList<int> sources{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 56};
    const Line l = frameLine(QStringLiteral("lpad(x.`n`, 2, '0')"));
    const QString now = appropriationOf(QStringLiteral("NEW"), QStringLiteral("x.`n`"));
    const QString before = appropriationOf(QStringLiteral("OLD"), QStringLiteral("x.`n`"));
    QStringList lowered;
    for (int s : sources) {
        const QString column = s <= 12 ? QStringLiteral("`I%1TA`").arg(s) : QStringLiteral("`i%1TA`").arg(s);
        lowered << QStringLiteral("%1 < %2").arg(decimalAmount(QStringLiteral("NEW.") + column),
                                                 decimalAmount(QStringLiteral("OLD.") + column));
    }
    const QString message = QStringLiteral("concat(") + appropriationHead(l) + QStringLiteral(", ") + lineBreak()
        + QStringLiteral(", '") + kAmountsMark + QStringLiteral("', ")
        + amountsOf(l, {}, now, [](int) { return QStringLiteral("0"); }, QStringLiteral("0")) + u')';
    const QStringList when{refusalOn(), u'(' + lowered.join(QStringLiteral(" or ")) + u')'};
    const QString refused = firstRefused(numbers(sources), now + QStringLiteral(" < ") + before,
                                         now + QStringLiteral(" - ") + usedOf(l, {}), message)
        + QStringLiteral(" and ") + balancesKept();
    return {QStringLiteral("aproprijacije_zabrana_bu"), QStringLiteral("aproprijacije"), QStringLiteral("update"),
            refusedIf(refused), QStringLiteral("before"), when.join(QStringLiteral(" and "))};
}

} // namespace

std::vector<KeptTrigger> BalanceLimitTriggers()
{
    return {balanceLimit(true, false), balanceLimit(true, true), balanceLimit(false, false),
            balanceLimit(false, true)};
}

std::vector<KeptTrigger> FrameLimitTriggers()
{
    return {quotaLimit(), appropriationLimit()};
}

OverrunsNotRefused::OverrunsNotRefused(db::Connection& connection)
    : connection_(connection)
    , before_(connection.sessionVariable(kOverrunRefusedVariable))
{
    if (before_.value_or(0) != 0)
        connection_.setSessionVariable(kOverrunRefusedVariable, 0);
}

OverrunsNotRefused::~OverrunsNotRefused()
{
    if (before_.value_or(0) == 0)
        return;
    try {
        connection_.setSessionVariable(kOverrunRefusedVariable, *before_);
    } catch (const db::DbError&) {
        // A connection lost meanwhile sets the value again as it connects.
    }
}

std::optional<BudgetRefusal> ReadBudgetRefusal(const QString& text)
{
    const qsizetype lineEnd = text.indexOf(QStringLiteral("\r\n") + kAmountsMark);
    if (lineEnd < 0)
        return std::nullopt;
    BudgetRefusal r;
    r.head = text.left(lineEnd);
    if (r.head.startsWith(QStringLiteral("Iznos je prekoracio dozvoljenu kvotu")))
        r.quota = true;
    else if (r.head.startsWith(QStringLiteral("Iznos je prekoracio dozvoljenu aproprijaciju")))
        r.quota = false;
    else
        return std::nullopt;
    const QStringList amounts = text.mid(lineEnd + 2 + kAmountsMark.size()).trimmed().split(u';');
    if (amounts.size() != 7)
        return std::nullopt;
    core::Money* out[] = {&r.budget, &r.transfers, &r.commitments, &r.changes, &r.payments, &r.ledger, &r.amount};
    for (qsizetype i = 0; i < amounts.size(); ++i) {
        bool ok = false;
        const double value = amounts[i].toDouble(&ok);
        if (!ok)
            return std::nullopt;
        *out[i] = core::Money::fromAmount(value);
    }
    return r;
}

} // namespace schema
