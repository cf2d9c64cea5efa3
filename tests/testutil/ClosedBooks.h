#pragma once

// What a calculation leaves in the subsidiary book once its journal and the
// journal of its payment are posted: the balance of every account its journal
// booked and of every analytic card of those accounts (a person, a supplier,
// a bank). A calculation paid in full leaves all of them at 0,00.
//
// @code
//   const closedbooks::Books books = closedbooks::PostAndPay(podaci, ref);
//   EXPECT_EQ(books.open, QStringList{});
//   EXPECT_EQ(books.unbalanced, 0);
// @endcode
//
// Header-only; its users link the contracts library.

#include "contracts/ContractPostings.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace closedbooks {

/// The books of one calculation.
struct Books {
    /// "account|analytic|balance" (balance = debit - credit, "1.234,56") of
    /// every card of an account the calculation's journal booked whose
    /// balance is not 0,00 after both journals, in the order of accounts
    /// and analytics.
    QStringList open;
    /// "account|balance" of every account the calculation's journal booked
    /// (131211 and the liabilities), whatever its balance.
    QStringList accounts;
    /// The journals of the calculation (its own and its payment's) and how
    /// many of them do not balance.
    int journals = 0, unbalanced = 0;
    /// Their lines without an account.
    int unaccounted = 0;

    friend void PrintTo(const Books& b, std::ostream* os)
    {
        *os << "journals " << b.journals << " (unbalanced " << b.unbalanced << ", lines without account "
            << b.unaccounted << ")";
        for (const QString& t : b.accounts)
            *os << "\n    " << t.toStdString();
        for (const QString& t : b.open)
            *os << "\n    open card " << t.toStdString();
    }
};

/// The books of the calculation numbered `number` whose journals carry
/// `VrstaDod` `kind` (its payment's) or `kind` followed by "Obr" (its own),
/// read on `c` in the firm-year database `database`.
inline Books ReadBooks(db::Connection& c, const QString& database, const QString& kind, qint64 number)
{
    const QString d = database + u'.';
    const QString ours = QStringLiteral(" g.VrstaKnjige='Pomocna' and g.RecFinDod=") + db::sql::integer(number)
                         + QStringLiteral(" and g.VrstaDod in (") + db::sql::text(kind) + u',' +
                         db::sql::text(kind + QStringLiteral("Obr")) + u')';
    const QString booked = QStringLiteral("s.SifraKonta in (select distinct b.SifraKonta from ") + d
                           + QStringLiteral("finstavke b join ") + d
                           + QStringLiteral("finglava o on o.Record=b.RecGla where o.VrstaKnjige='Pomocna' and "
                                            "o.RecFinDod=")
                           + db::sql::integer(number) + QStringLiteral(" and o.VrstaDod=")
                           + db::sql::text(kind + QStringLiteral("Obr")) + u')';
    // In cents, each line's amounts rounded to the cent as stored.
    const QString balance =
        QStringLiteral("sum(round(coalesce(s.Dug, 0) * 100)) - sum(round(coalesce(s.Potrazivanje, 0) * 100))");
    Books b;
    for (const auto& r : c.query(QStringLiteral("select s.SifraKonta, coalesce(s.SifProj, ''), ") + balance
                                 + QStringLiteral(" from ") + d + QStringLiteral("finstavke s join ") + d
                                 + QStringLiteral("finglava g on g.Record=s.RecGla where") + ours
                                 + QStringLiteral(" and ") + booked
                                 + QStringLiteral(" group by 1, 2 order by 1, 2"))
                             .rows) {
        const core::Money m = core::Money::fromCents(r[2].toLongLong());
        if (!m.isZero())
            b.open << r[0].toString() + u'|' + r[1].toString() + u'|' + m.text();
    }
    for (const auto& r : c.query(QStringLiteral("select s.SifraKonta, ") + balance + QStringLiteral(" from ") + d
                                 + QStringLiteral("finstavke s join ") + d
                                 + QStringLiteral("finglava g on g.Record=s.RecGla where") + ours
                                 + QStringLiteral(" and ") + booked + QStringLiteral(" group by 1 order by 1"))
                             .rows)
        b.accounts << r[0].toString() + u'|' + core::Money::fromCents(r[1].toLongLong()).text();
    const db::ResultSet journals =
        c.query(QStringLiteral("select count(*), coalesce(sum((select ") + balance + QStringLiteral(" from ") + d
                + QStringLiteral("finstavke s where s.RecGla=g.Record) <> 0), 0) from ") + d
                + QStringLiteral("finglava g where") + ours);
    b.journals = journals.rows.front()[0].toInt();
    b.unbalanced = journals.rows.front()[1].toInt();
    return b;
}

/// The books of the firm-year databases `databases` read on `c` as one
/// book, for years that hold one calculation's journals: every card of a
/// liability (class 2), of the accruals 131211 and of the advances (122…,
/// 123…) whose balance over all of them is not 0,00, in `open` (a payment
/// posted in the next year settles there what its document booked in its
/// own); every journal, those that do not balance (debits, credits and
/// header totals) and the lines without an account.
inline Books ReadBooksOfYears(db::Connection& c, const QStringList& databases)
{
    Books b;
    QStringList lines;
    for (const QString& database : databases)
        lines << QStringLiteral("select SifraKonta, coalesce(SifProj, '') SifProj, Dug, Potrazivanje from ") + database
                + QStringLiteral(".finstavke where SifraKonta like '2%' or SifraKonta='131211' or SifraKonta like "
                                 "'122%' or SifraKonta like '123%'");
    for (const auto& r : c.query(QStringLiteral("select SifraKonta, SifProj, sum(round(coalesce(Dug, 0) * 100)) - "
                                                "sum(round(coalesce(Potrazivanje, 0) * 100)) from (")
                                 + lines.join(QStringLiteral(" union all "))
                                 + QStringLiteral(") x group by 1, 2 order by 1, 2"))
                             .rows) {
        const core::Money m = core::Money::fromCents(r[2].toLongLong());
        if (!m.isZero())
            b.open << r[0].toString() + u'|' + r[1].toString() + u'|' + m.text();
    }
    for (const QString& database : databases) {
        const QString d = database + u'.';
        const QString sum = QStringLiteral("(select round(coalesce(sum(%1), 0) * 100) from ") + d
                            + QStringLiteral("finstavke s where s.RecGla=g.Record)");
        const db::ResultSet journals =
            c.query(QStringLiteral("select count(*), coalesce(sum(round(g.dug * 100)<>round(g.potrazuje * 100) or "
                                   "round(g.dug * 100)<>")
                    + sum.arg(QStringLiteral("s.Dug")) + QStringLiteral(" or round(g.potrazuje * 100)<>")
                    + sum.arg(QStringLiteral("s.Potrazivanje")) + QStringLiteral("), 0) from ") + d
                    + QStringLiteral("finglava g"));
        b.journals += journals.rows.front()[0].toInt();
        b.unbalanced += journals.rows.front()[1].toInt();
        b.unaccounted += c.scalar(QStringLiteral("select count(*) from ") + d
                                  + QStringLiteral("finstavke where coalesce(SifraKonta, '')=''"))
                             .toInt();
    }
    return b;
}

/// The books of the whole firm-year `database` read on `c` (ReadBooksOfYears
/// of that year alone).
inline Books ReadYearBooks(db::Connection& c, const QString& database)
{
    return ReadBooksOfYears(c, {database});
}

/// A posting chooser that answers `day`.
inline contracts::PostingDateChooser On(const QDate& day)
{
    return [day]() -> std::optional<QDate> { return day; };
}

/// Posts the contract calculation `ref` (its journal dated `posted`) and its
/// payment (dated `paid`) through the commands of the calculation window,
/// with no message expected, and answers the calculation's books read on
/// `reader` in `database`. A refused posting fails the test and answers the
/// books as they stand.
inline Books PostAndPay(shell::TPodaciF& podaci, const contracts::CalculationRef& ref, db::Connection& reader,
                        const QString& database, qint64 number, const QDate& posted = QDate(2024, 3, 20),
                        const QDate& paid = QDate(2024, 3, 25))
{
    {
        ui::ScriptedPrompter p;
        EXPECT_TRUE(contracts::PostContractCalculation(podaci, ref, On(posted)));
        EXPECT_TRUE(contracts::PostContractPayment(podaci, ref, On(paid)));
        EXPECT_EQ(p.problems(), "");
    }
    return ReadBooks(reader, database, ref.kind, number);
}

} // namespace closedbooks
