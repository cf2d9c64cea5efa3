/*
 * Builds the SQL fragments with which budget checks and change requests read amounts and find
 * budget lines, and turns the server's answers back into money. Callers join the fragments into a
 * select on kvote or aproprijacije. Codes and sources pass through their stored form first, so
 * different spellings of one code reach the same row. The last function also passes the overrun
 * option on to the server sessions.
 */
#include "requests/data/BudgetSql.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "schema/BudgetLimits.h"
#include "schema/CodeForms.h"
#include "schema/CurrentFrame.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace requests {

QString MoneyColumn(const QString& column)
{
    return u"cast(ifnull("_s + column + u",0) as decimal(20,3))"_s;
}

QString MoneySum(const QString& column)
{
    return u"ifnull(sum("_s + MoneyColumn(column) + u"),0)"_s;
}

core::Money MoneyOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    // The server's decimal passes through a double here, so the sums themselves are left to the
    // server and only the final figure is converted.
    return core::Money::fromAmount(value.toDouble());
}

QString AppropriationColumn(int source)
{
    return InitialAppropriationColumn(source) + u"TA"_s;
}

QString InitialAppropriationColumn(int source)
{
    // The letter's case follows the column names: source 12 gives I12, source 13 gives i13. The
    // number is not checked, so it should come from SourceNumber.
    return (source <= 12 ? u"I%1"_s : u"i%1"_s).arg(source);
}

std::optional<int> SourceNumber(const QString& source)
{
    bool ok = false;
    const int n = source.trimmed().toInt(&ok);
    // " 01" and "1" both give 1, while "16", "0" and "abc" give nullopt.
    if (!ok || !((n >= 1 && n <= 15) || n == 56))
        return std::nullopt;
    return n;
}

QString CodeCondition(const QString& column, const QString& code)
{
    // The parentheses keep the "or" inside this one condition; without them it would split the
    // whole chain of "and" conditions the text is appended to.
    if (code.isEmpty())
        return u" and ("_s + column + u"='' or "_s + column + u" is null)"_s;
    return u" and "_s + column + u'=' + db::sql::text(code);
}

BudgetCodes StoredCodes(const BudgetCodes& codes)
{
    using schema::CodeKind;
    // FK is passed on as given; only the other three codes are brought to their stored form.
    return {codes.fk, schema::CodeForm(CodeKind::LineCode, codes.program),
            schema::CodeForm(CodeKind::LineCode, codes.activity), schema::CodeForm(CodeKind::LineCode, codes.project)};
}

QString StoredSource(const QString& source)
{
    return schema::CodeForm(schema::CodeKind::TwoDigit, source);
}

QString LineCodeConditions(const QString& prefix, const BudgetCodes& codes, bool programBudget)
{
    const BudgetCodes stored = StoredCodes(codes);
    QString out = CodeCondition(prefix + u"FK"_s, stored.fk);
    if (programBudget)
        out += CodeCondition(prefix + u"strProgram_Sifra"_s, stored.program)
            + CodeCondition(prefix + u"PASifra"_s, stored.activity) + CodeCondition(prefix + u"SP"_s, stored.project);
    return out;
}

QString BudgetCodeConditions(const BudgetCodes& codes, bool programBudget)
{
    const BudgetCodes stored = StoredCodes(codes);
    QString out = CodeCondition(u"FK"_s, stored.fk);
    if (programBudget)
        out += CodeCondition(u"strProgram"_s, stored.program) + CodeCondition(u"strPA"_s, stored.activity)
            + CodeCondition(u"strSP"_s, stored.project);
    return out;
}

namespace {

/// A change table of the year in `database` (empty: the connection's own).
QString changesOf(const QString& database, const QString& table)
{
    return database.isEmpty() ? db::sql::identifier(table) : db::sql::tableName(database + u'.' + table);
}

} // namespace

QString CurrentQuotaColumn(int month, bool kept, const QString& database)
{
    return kept ? MoneyColumn(u"m%1TK"_s.arg(month))
                : schema::CurrentQuotaSql(month, u"`kvote`"_s, changesOf(database, u"prilogstavke8"_s));
}

QString CurrentAppropriationColumn(int source, bool kept, const QString& database)
{
    // Only sources 1 to 15 are computed from the changes, so 56 is read from its own column even
    // when kept is false.
    if (kept || source > 15)
        return MoneyColumn(AppropriationColumn(source));
    return schema::CurrentAppropriationSql(source, u"`aproprijacije`"_s, changesOf(database, u"prilogstavke7"_s));
}

bool FrameKept(shell::TPodaciF& podaci)
{
    podaci.budzet.ensureConnected();
    return schema::CurrentFrameKept(podaci.budzet);
}

int OptionAprKvZabrana(shell::TPodaciF& podaci)
{
    // An open options dataset with a row is preferred to a query, so its current field value
    // counts.
    const int option = podaci.MyOpcije && podaci.MyOpcije->active() && !podaci.MyOpcije->isEmpty()
        ? static_cast<int>(podaci.MyOpcije->field(u"AprKvZabrana"_s).asInteger())
        : podaci.konfig.scalar(u"select AprKvZabrana from opcije limit 1"_s).toInt();
    // The year's rows refuse an overrun by the option as the checks read it
    // (schema/BudgetLimits.h): every connection of the data module says it
    // to its session, by a statement only when it changed.
    for (db::Connection* c : {&podaci.budzet, &podaci.konfig, &podaci.MySql, &podaci.NY, &podaci.PY})
        c->setSessionVariable(schema::kOverrunRefusedVariable, option == 1 ? 1 : 0);
    return option;
}

} // namespace requests
