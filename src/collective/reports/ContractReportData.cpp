/*
 * Turns report choices into SQL conditions and loads contract lines into in-memory rows for the
 * layouts. The conditions start with " and ", so they can only follow an open where clause, such
 * as the one from `ContractLinesOfPersons`. Both sum loaders join that clause, the caller's
 * condition and one shared grouping, then run the text through `LoadReportRows`, which appends the
 * computed columns.
 */
#include "collective/reports/ContractReportData.h"
#include "shell/PersonNames.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

using namespace Qt::StringLiterals;

namespace collective {

QString ContractKindCondition(const SelectorState& state, bool withConfiguration)
{
    const QString kind = state.contractKind;
    QString sql = u" and g.VrstaUgovora="_s + db::sql::text(kind);
    // Work contracts are narrowed by sub-kind even when `withConfiguration` is false; the flag
    // matters only for "plate" and "stimulacije".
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
    return shell::NameWithFather(first, father, last);
}

int LoadReportRows(report::MemoryDataSource& rows, db::Connection& connection, const QString& sql,
                   const QStringList& extra,
                   const std::function<QVariantList(const std::function<QVariant(const QString&)>& value)>& compute)
{
    const db::ResultSet result = connection.query(sql);
    QStringList names;
    for (const db::ColumnInfo& c : result.columns)
        names << c.name;
    // The source is replaced, not appended to, so rows it held before are lost; this happens only
    // once the query has returned.
    rows = report::MemoryDataSource(names + extra);
    for (const std::vector<QVariant>& row : result.rows) {
        QVariantList values(row.begin(), row.end());
        if (compute) {
            const auto value = [&result, &row](const QString& name) {
                const int i = result.columnIndex(name);
                return i < 0 ? QVariant() : row[static_cast<size_t>(i)];
            };
            // Computed values follow the SQL ones, so `compute` must return them in the order of
            // `extra`.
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
    // A net of 1000.00 with deductions of 150.25 and 49.75 gives 1200.00. A null amount counts as
    // 0.
    const core::Money net = money(u"sumNeto"_s) + money(u"sumOdbitak"_s) + money(u"sumOdbitak2"_s);
    return {ContractPersonName(value(u"ime"_s).toString(), value(u"imeoca"_s).toString(), value(u"prezime"_s).toString()),
            net.toDouble()};
}

QString ContractLinesOfPersons(const QString& status)
{
    return u"from zaposleni z, ugovoristavke u, ugovorigl g\nwhere g.record=u.recgla and z.sifra=u.sifrazaposlenog "
           "and z.status="_s
        + db::sql::text(status);
}

namespace {

// The contract number is part of the group, so a person with two contracts gets two rows. The name
// columns are grouped because both loaders select them without an aggregate.
const QString kPersonGroups = u"\ngroup by u.Sifrazaposlenog, z.prezime, z.imeoca, z.ime, u.Brojugovora\n"
                              "order by u.Sifrazaposlenog, u.Brojugovora"_s;

} // namespace

// The aliases `sumNeto`, `sumOdbitak` and `sumOdbitak2` are read by name in `PersonValues`;
// renaming one here without the other would make that amount 0.
int LoadContractPersonSums(report::MemoryDataSource& rows, db::Connection& connection, const QString& condition)
{
    return LoadReportRows(
        rows, connection,
        u"select z.prezime, z.imeoca, z.ime, u.Sifrazaposlenog, sum(u.bruto) as brutosum, "
        "sum(u.BrutoDelo) as sumBrutoDelo, sum(u.PorezUsluge) as sumPorezUsluge, "
        "sum(u.Iznosnormtroskova) as sumINT, sum(u.Oporeziviprihod) as sumOP, sum(u.Porezdohodak) as sumPD, "
        "sum(u.Porezfondzarada) as sumPFZ, sum(u.DoprinosPIO) as sumPIO, sum(u.ZdrPrimaoc) as sumZdrPrimaoc, "
        "sum(u.neto) as sumNeto, u.Brojugovora, sum(u.dblOdbitak) as sumOdbitak, sum(u.dblOdbitak2) as sumOdbitak2\n"_s
            + ContractLinesOfPersons(u"autor"_s) + condition + kPersonGroups,
        PersonColumns(), PersonValues);
}

int LoadSalaryPrincipleSums(report::MemoryDataSource& rows, db::Connection& connection, const QString& status,
                            const QString& condition)
{
    // A group can span several calculations, so `min` picks one number of each sort to show: with
    // calculations 3 and 8 the row shows 3, while the amounts cover both.
    return LoadReportRows(
        rows, connection,
        u"select min(u.BrojObracuna) as BrObracuna, min(u.BrojDokumenta) as BrDokumenta, z.prezime, z.imeoca, z.ime, "
        "u.Brojugovora, sum(u.Bruto) as Bruto, sum(u.OporeziviPrihod) as OP, sum(u.PorezDohodak) as Porez, "
        "sum(u.DoprinosPIO) as PIOZap, sum(u.ZdrPrimaoc) as ZdrZap, sum(u.dblPlateNezapZap) as NezapZap, "
        "sum(u.dblPlatePIOPosl) as PIOPosl, sum(u.dblPlateZdrPosl) as ZdrPosl, sum(u.dblPlateNezapPosl) as NezapPosl, "
        "sum(u.Neto) as Neto, sum(u.dblOdbitak) as Odbitak, sum(u.dblOdbitak2) as Odbitak2\n"_s
            + ContractLinesOfPersons(status) + condition + kPersonGroups,
        {u"zaposleni"_s, u"NetoSaOdbitkom"_s}, [](const auto& value) -> QVariantList {
            const auto money = [&value](const QString& f) { return core::Money::fromAmount(value(f).toDouble()); };
            // Here the deductions are taken off, unlike in `PersonValues`, which adds them back:
            // 1000.00 less 150.25 and 49.75 gives 800.00.
            return {ContractPersonName(value(u"ime"_s).toString(), value(u"imeoca"_s).toString(),
                                       value(u"prezime"_s).toString()),
                    (money(u"Neto"_s) - money(u"Odbitak"_s) - money(u"Odbitak2"_s)).toDouble()};
        });
}

} // namespace collective
