#pragma once

// What the budget check says of a budget line, read as a clerk reads its
// message: the budget and the five amounts used, in cents; whether what is
// left passes and one cent more is refused; and whether every table the year
// keeps from other rows equals a count made anew. Header-only; its users
// link the requests and schema libraries.

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"
#include "schema/CurrentFrame.h"
#include "schema/KeptTable.h"
#include "shell/PodaciF.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>

namespace budgetaudit {

/// The parts of a budget line's check.
enum Part { Budget, Transfers, Commitments, Changes, Payments, Ledger, kParts };

inline const char* const kPartNames[kParts] = {"budget", "transfers", "commitments", "commitment changes",
                                               "payments without commitment", "ledger"};

/// The line of the check's message that carries each part.
inline const QString kPartLines[kParts] = {QStringLiteral("Iznos tekuce "),
                                           QStringLiteral("Iznos na osnovu transfera sredstava "),
                                           QStringLiteral("Iznos na osnovu preuzetih obaveza "),
                                           QStringLiteral("Iznos na osnovu promena preuzetih obaveza "),
                                           QStringLiteral("Iznos na osnovu placanja bez preuzete obaveze "),
                                           QStringLiteral("Iznos iskljucivo iz pomocne knjige ")};

/// The budget and the five amounts, in cents; the ledger's part is what it
/// gives back (a debit is negative).
struct Five {
    qint64 cents[kParts] = {};
    qint64 remaining() const
    {
        return cents[Budget] - cents[Payments] - cents[Commitments] - cents[Transfers] - cents[Changes]
            + cents[Ledger];
    }
    bool operator==(const Five& o) const { return std::equal(std::begin(cents), std::end(cents), o.cents); }
    friend void PrintTo(const Five& f, std::ostream* os)
    {
        for (int p = 0; p < kParts; ++p)
            *os << (p ? ", " : "") << kPartNames[p] << " "
                << core::Money::fromCents(f.cents[p]).text().toStdString();
    }
};

/// A budget line as a check names it: its account (three digits), its
/// codes, and the quota through `month` of year `year` (source "01") or,
/// with `month` 0, the appropriation of `source`.
struct Place {
    const char* name;
    QString account;
    requests::BudgetCodes codes;
    int month = 0;
    QString source;
    int year = 2024;
};

/// The check of `amount` at `place`, as a command runs it (kind 1).
inline bool Check(shell::TPodaciF& podaci, const Place& place, core::Money amount)
{
    const QString account = place.account + QStringLiteral("111");
    if (place.month)
        return requests::CheckQuotaAvailable(podaci, 1, account, QDate(place.year, place.month, 28), amount,
                                             place.codes);
    return requests::CheckAppropriationAvailable(podaci, 1, account, QDate(place.year, 6, 28), amount, place.source,
                                                 place.codes);
}

/// The budget and the five amounts a check's message (or a refusal worded
/// as one) states.
inline Five ReadFive(const QString& text)
{
    Five f;
    bool found[kParts] = {};
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        for (int p = 0; p < kParts; ++p)
            if (line.startsWith(kPartLines[p])) {
                const qsizetype open = line.indexOf(u'['), close = line.indexOf(u']');
                f.cents[p] = core::Money::parse(line.mid(open + 1, close - open - 1)).cents();
                found[p] = true;
            }
    for (int p = 0; p < kParts; ++p)
        EXPECT_TRUE(found[p]) << kPartNames[p] << " in: " << text.toStdString();
    return f;
}

/// What the check says of `amount` at `place`, which it refuses; the locks
/// and the unit given back after.
inline QString CheckMessage(shell::TPodaciF& podaci, const Place& place, core::Money amount)
{
    ui::ScriptedPrompter p;
    p.expectMessage();
    {
        const requests::BudgetLineHold hold(podaci);
        EXPECT_FALSE(Check(podaci, place, amount));
        podaci.budzet.rollback();
    }
    return p.prompts.empty() ? QString() : p.prompts.back().text;
}

/// The check's message at `place` for an amount no line holds, read as its
/// amounts; the locks and the unit given back after.
inline Five Checked(shell::TPodaciF& podaci, const Place& place)
{
    return ReadFive(CheckMessage(podaci, place, core::Money::fromCents(Q_INT64_C(100000000000000))));
}

/// With the refusal on, `remaining` cents pass without a word and one cent
/// more is refused.
inline void ExpectEdge(shell::TPodaciF& podaci, const Place& place, qint64 remaining)
{
    ui::ScriptedPrompter p;
    {
        const requests::BudgetLineHold hold(podaci);
        EXPECT_TRUE(Check(podaci, place, core::Money::fromCents(remaining))) << "what is left passes";
        podaci.budzet.rollback();
    }
    EXPECT_TRUE(p.prompts.empty()) << (p.prompts.empty() ? std::string() : p.prompts.front().text.toStdString());
    p.expectMessage();
    {
        const requests::BudgetLineHold hold(podaci);
        EXPECT_FALSE(Check(podaci, place, core::Money::fromCents(remaining + 1))) << "one cent more is refused";
        podaci.budzet.rollback();
    }
    EXPECT_EQ(p.prompts.size(), 1u);
    p.dismiss();
}

/// What year `database` keeps from other rows (the budget lines' balances,
/// the drawn amounts, the frame's current values), as text. With
/// `frameCounted`, the frame's current values are the ones its count would
/// write (CurrentQuotaSql(), CurrentAppropriationSql(): the expressions the
/// count's statements set the columns to), read without writing them, in
/// the columns' own type.
inline QStringList KeptState(db::Connection& admin, const QString& database, bool frameCounted = false)
{
    const QString d = database + u'.';
    QStringList quotas, appropriations;
    for (int m = 1; m <= 12; ++m)
        quotas << (frameCounted ? QStringLiteral("cast(%1 as decimal(15,3))")
                                      .arg(schema::CurrentQuotaSql(m, QStringLiteral("`kvote`"),
                                                                   db::sql::tableName(d + QStringLiteral("prilogstavke8"))))
                                : QStringLiteral("m%1TK").arg(m));
    for (int s = 1; s <= 15; ++s)
        appropriations << (frameCounted ? QStringLiteral("cast(%1 as decimal(15,3))")
                                              .arg(schema::CurrentAppropriationSql(
                                                  s, QStringLiteral("`aproprijacije`"),
                                                  db::sql::tableName(d + QStringLiteral("prilogstavke7"))))
                                        : (s <= 12 ? QStringLiteral("I%1TA") : QStringLiteral("i%1TA")).arg(s));
    QStringList out;
    for (const QString& sql :
         {QStringLiteral("select concat_ws('|', 'balance', Vrsta, Mesec, hex(Kljuc), Iznos) from ") + d
              + QStringLiteral("budzetstanje where Vrsta>=0 and Iznos<>0 order by 1"),
          QStringLiteral("select concat_ws('|', 'drawn', BrojZahteva, PodRB, Iznos) from ") + d
              + QStringLiteral("prilogpovuceno where Iznos<>0 order by 1"),
          QStringLiteral("select concat_ws('|', 'quota', Konto, FK, strProgram, strPA, strSP, ") + quotas.join(u", ")
              + QStringLiteral(") from ") + d + QStringLiteral("kvote order by 1"),
          QStringLiteral("select concat_ws('|', 'appropriation', Konto, FK, strProgram, strPA, strSP, ")
              + appropriations.join(u", ") + QStringLiteral(") from ") + d + QStringLiteral("aproprijacije order by 1")})
        for (const auto& r : admin.query(sql).rows)
            out << r[0].toString();
    return out;
}

/// The kept state of `database` against a count made anew; the
/// differences as text, empty when they agree. `podaci`'s open unit ends
/// first, as a count needs.
///
/// The count is the program's own (each kept table's statements, in the
/// order and with the triggers KeepTable() runs them), made in one unit that
/// is rolled back: the triggers on a kept table itself step aside for it
/// (its KeptLaterVariable()) instead of being dropped and made again, which
/// cost a year's count half a second. The frame's current values are read
/// as its count would set them instead of being set: its count writes every
/// row of the frame once per month and source, through the frame's own
/// triggers, and took three quarters of the whole count (no other table's
/// count reads them). The year is counted for good (KeepTables()) only where
/// the two differ, or where a kept table has no mark to trust, so that what
/// follows starts from an exact year as before.
inline QString UnlikeRecount(db::Connection& admin, shell::TPodaciF& podaci, const QString& database)
{
    const QStringList kept = KeptState(admin, database);
    podaci.budzet.rollback();
    const QString d = database + u'.';
    admin.exec(QStringLiteral("commit"));
    bool everyMark = true;
    for (const schema::KeptTable* table : schema::KeptTables())
        everyMark = everyMark
            && admin.scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema=")
                            + db::sql::text(database.toLower()) + QStringLiteral(" and table_name=")
                            + db::sql::text(table->name))
                       .toInt()
                == 1
            && admin.scalar(QStringLiteral("select count(*) from ") + d + table->name + QStringLiteral(" where ")
                            + table->markWhere)
                       .toInt()
                == 1;
    QStringList counted;
    if (everyMark) {
        const db::SessionSetting mode = db::SessionSetting::programSqlMode(admin);
        admin.exec(QStringLiteral("start transaction"));
        try {
            for (const schema::KeptTable* table : schema::KeptTables()) {
                if (table->prepare && table != &schema::CurrentFrameTable())
                    for (const QString& statement : table->prepare(database))
                        admin.exec(statement);
                const QString aside = schema::KeptLaterVariable(table->name);
                admin.exec(QStringLiteral("set ") + aside + QStringLiteral(" = 1"));
                admin.exec(QStringLiteral("delete from ") + d + table->name);
                for (const QString& statement : table->count(database))
                    admin.exec(statement);
                admin.exec(QStringLiteral("insert into ") + d + table->name + u' ' + table->markValues);
                admin.exec(QStringLiteral("set ") + aside + QStringLiteral(" = NULL"));
            }
            counted = KeptState(admin, database, true);
        } catch (...) {
            admin.exec(QStringLiteral("rollback"));
            for (const schema::KeptTable* table : schema::KeptTables())
                admin.exec(QStringLiteral("set ") + schema::KeptLaterVariable(table->name) + QStringLiteral(" = NULL"));
            throw;
        }
        admin.exec(QStringLiteral("rollback"));
    }
    if (!everyMark || counted != kept) {
        schema::KeepTables(admin, database, 10);
        counted = KeptState(admin, database);
    }
    QStringList diff;
    for (const QString& r : kept)
        if (!counted.contains(r))
            diff << QStringLiteral("kept only ") + r;
    for (const QString& r : counted)
        if (!kept.contains(r))
            diff << QStringLiteral("counted only ") + r;
    return diff.join(QStringLiteral("; "));
}

} // namespace budgetaudit
