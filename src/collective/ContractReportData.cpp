/*
 * Builds SQL condition fragments for contract reports and loads query results into in-memory
 * report rows. The fragments begin with " and ", so they must follow an existing condition in a
 * query that aliases its headers as g. PersonColumns and PersonValues go together into
 * LoadReportRows, as the extra names and the function computing their values.
 */
#include "collective/ContractReportData.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

using namespace Qt::StringLiterals;

namespace collective {

QString ContractKindCondition(const SelectorState& state, bool withConfiguration)
{
    const QString kind = state.contractKind;
    QString sql = u" and g.VrstaUgovora="_s + db::sql::text(kind);
    // "delo" adds the sub-kind whatever the flag says; "plate" with withConfiguration false
    // filters by kind alone.
    if (kind == u"delo"_s || (withConfiguration && (kind == u"plate"_s || kind == u"stimulacije"_s)))
        sql += u" and g.SifraVrstaUgovora="_s + db::sql::text(state.subKind);
    return sql;
}

QString CalculationCondition(const SelectorState& state)
{
    return u" and g.Record="_s + db::sql::integer(state.documentKey);
}

QString ContractPersonName(const QString& first, const QString& father, const QString& last)
{
    return first + u" ("_s + father + u") "_s + last;
}

int LoadReportRows(report::MemoryDataSource& rows, db::Connection& connection, const QString& sql,
                   const QStringList& extra,
                   const std::function<QVariantList(const std::function<QVariant(const QString&)>& value)>& compute)
{
    const db::ResultSet result = connection.query(sql);
    QStringList names;
    for (const db::ColumnInfo& c : result.columns)
        names << c.name;
    // Result columns come first, then the extras, so compute must return one value per extra name,
    // in that order.
    rows = report::MemoryDataSource(names + extra);
    for (const std::vector<QVariant>& row : result.rows) {
        QVariantList values(row.begin(), row.end());
        if (compute) {
            const auto value = [&result, &row](const QString& name) {
                const int i = result.columnIndex(name);
                // A column absent from the result gives an invalid QVariant, which PersonValues
                // reads as 0 or empty text.
                return i < 0 ? QVariant() : row[static_cast<size_t>(i)];
            };
            values += compute(value);
        }
        rows.addRow(values);
    }
    return rows.rowCount();
}

QStringList PersonColumns()
{
    return {u"zaposleni"_s, u"sumNetoBezOdbitka"_s};
}

QVariantList PersonValues(const std::function<QVariant(const QString&)>& value)
{
    const auto money = [&value](const QString& f) { return core::Money::fromAmount(value(f).toDouble()); };
    const core::Money net = money(u"sumNeto"_s) + money(u"sumOdbitak"_s) + money(u"sumOdbitak2"_s);
    // Same order as PersonColumns: name, then net.
    return {ContractPersonName(value(u"ime"_s).toString(), value(u"imeoca"_s).toString(), value(u"prezime"_s).toString()),
            net.toDouble()};
}

} // namespace collective
