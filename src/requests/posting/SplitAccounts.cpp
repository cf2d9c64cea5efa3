/*
 * Reads the accounts configured for an expense account or a source of financing, and loads, stores
 * and rescales the split rows of a request line. Split rows travel as plain SplitRow values, and
 * the caller names the split table. The functions open no transaction of their own, so grouping a
 * write with other changes is up to the caller.
 */
#include "requests/posting/SplitAccounts.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

#include <map>
#include <utility>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// The statement must select four columns in the field order of ConfiguredAccount.
std::vector<ConfiguredAccount> configured(db::Connection& c, const QString& sql)
{
    std::vector<ConfiguredAccount> out;
    for (const auto& r : c.query(sql).rows)
        out.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()});
    return out;
}

} // namespace

// `RecGla` points into `konta` for `Vrsta` '2' but into `sifrarnicistalni` for '7', so the filter
// on `Vrsta` keeps unrelated records with equal keys apart.
std::vector<ConfiguredAccount> PairingsOf(db::Connection& c, const QString& account)
{
    return configured(c, u"select z.Konto, z.Opis, z.Konto3Dug, z.Konto3Potr from kontazatv z join konta k "
                         "on k.Record=z.RecGla where z.Vrsta='2' and k.Konto="_s
                             + db::sql::text(account) + u" order by z.Record"_s);
}

std::vector<ConfiguredAccount> RevenueAccountsOf(db::Connection& c, const QString& source)
{
    return configured(c, u"select z.Konto, z.Opis, z.Konto3Dug, z.Konto3Potr from kontazatv z join "
                         "sifrarnicistalni i on i.Record=z.RecGla where z.Vrsta='7' and "
                         "i.Sifrarnik='Izvori finansiranja' and i.Sifra="_s
                             + db::sql::text(source) + u" order by z.Record"_s);
}

std::vector<SplitRow> SplitRowsOf(db::Connection& c, const QString& splitTable, qint64 line)
{
    std::vector<SplitRow> out;
    const auto rs = c.query(u"select Vrsta, varijanta, Broj, SifraKonta, Opis, Iznos from "_s + splitTable
                            + u" where RecGla="_s + db::sql::integer(line) + u" order by Record"_s);
    for (const auto& r : rs.rows)
        out.push_back({r[0].toString(), r[1].toInt(), r[2].toInt(), r[3].toString(), r[4].toString(),
                       core::Money::fromAmount(r[5].toDouble())});
    return out;
}

void InsertSplitRows(db::Connection& c, const QString& splitTable, qint64 line, const std::vector<SplitRow>& rows)
{
    // Without rows the statement would end after "values", which is not valid SQL.
    if (rows.empty())
        return;
    QString sql = u"insert into "_s + splitTable + u" (RecGla, SifraKonta, Vrsta, Iznos, Broj, Opis, varijanta) values "_s;
    bool first = true;
    for (const SplitRow& r : rows) {
        if (!first)
            sql += u", "_s;
        first = false;
        sql += u'(' + db::sql::integer(line) + u", "_s + db::sql::text(r.sifraKonta) + u", "_s
               + db::sql::text(r.vrsta) + u", "_s + r.iznos.plainText() + u", "_s + db::sql::integer(r.broj)
               + u", "_s + db::sql::text(r.opis) + u", "_s + db::sql::integer(r.varijanta) + u')';
    }
    c.exec(sql);
}

// `lineAmount` must not be zero, because the ratio divides by it. The rows keep their order,
// accounts and numbers; only the amounts change.
std::vector<SplitRow> ScaledSplitRows(const std::vector<SplitRow>& rows, core::Money lineAmount,
                                      core::Money otherAmount)
{
    std::vector<SplitRow> out = rows;
    const double ratio = otherAmount.toDouble() / lineAmount.toDouble();
    std::map<std::pair<QString, int>, std::vector<size_t>> groups;
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].iznos = core::Money::fromAmount(rows[i].iznos.toDouble() * ratio);
        groups[{rows[i].vrsta, rows[i].varijanta}].push_back(i);
    }
    for (const auto& group : groups) {
        const std::vector<size_t>& members = group.second;
        if (members.size() < 2)
            continue;
        core::Money source, scaled;
        for (size_t i : members) {
            source += rows[i].iznos;
            scaled += out[i].iznos;
        }
        // Rounding can lose a cent, so the last row takes the difference. Scaling 10.00 three
        // times from 30.00 to 10.00 gives 3.33 each, 9.99 in all, and the last becomes 3.34. A
        // group that did not add up to the line's amount has no total to meet and stays as
        // rounded.
        if (source == lineAmount)
            out[members.back()].iznos += otherAmount - scaled;
    }
    return out;
}

} // namespace requests
