#pragma once

// A program-budget line's codes as the program-budget code lists hang them:
// the functional classification under its program, the program activity and
// the project under that classification. Header-only.

#include "platform/db/SqlLiteral.h"

#include <QString>
#include <QStringList>

namespace testutil {

struct BudgetLineCodes {
    QString program, programName;
    QString fk, fkName;
    QString activity, activityName; ///< empty: none
    QString project, projectName;   ///< empty: none
};

/// The statements that enter `c` into the year database `schema` (empty: the
/// connection's own).
inline QStringList BudgetLineCodeRows(const QString& schema, const BudgetLineCodes& c)
{
    using db::sql::text;
    const QString table =
        (schema.isEmpty() ? QString() : schema + QStringLiteral(".")) + QStringLiteral("sifrarnicistalni");
    const QString program = QStringLiteral(" from ") + table
        + QStringLiteral(" where Sifrarnik='Sifre programa' and Sifra=") + text(c.program);
    QStringList rows = {
        QStringLiteral("insert into ") + table + QStringLiteral(" (Sifrarnik, Sifra, Naziv) values ('Sifre programa', ")
            + text(c.program) + QStringLiteral(", ") + text(c.programName) + QStringLiteral(")"),
        QStringLiteral("insert into ") + table
            + QStringLiteral(" (Sifrarnik, Sifra, Naziv, recgla) select 'Funkcionalne klasifikacije', ") + text(c.fk)
            + QStringLiteral(", ") + text(c.fkName) + QStringLiteral(", record") + program,
    };
    const auto underClass = [&](const QString& list, const QString& code, const QString& name) {
        if (code.isEmpty())
            return;
        rows << QStringLiteral("insert into ") + table + QStringLiteral(" (Sifrarnik, Sifra, Naziv, recgla) select ")
                + text(list) + QStringLiteral(", ") + text(code) + QStringLiteral(", ") + text(name)
                + QStringLiteral(", f.record from ") + table + QStringLiteral(" f join ") + table
                + QStringLiteral(" p on p.record=f.recgla and p.Sifrarnik='Sifre programa' and p.Sifra=")
                + text(c.program) + QStringLiteral(" where f.Sifrarnik='Funkcionalne klasifikacije' and f.Sifra=")
                + text(c.fk);
    };
    underClass(QStringLiteral("PA"), c.activity, c.activityName);
    underClass(QStringLiteral("Sifre projekta"), c.project, c.projectName);
    return rows;
}

} // namespace testutil
