#include "LoadedYear.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "schema/BudgetBalances.h"
#include "schema/DrawnAmounts.h"
#include "schema/RowRefusals.h"

#include <QByteArray>

#include <algorithm>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

/// A number from 0 to 999 drawn for row `seq` of a table; `salt` tells the
/// draws of one row apart.
QString draw(quint32 seed, const char* salt)
{
    return QStringLiteral("(crc32(concat('%1', '%2', seq)) mod 1000)").arg(seed).arg(QLatin1String(salt));
}

/// The economic class of a line from the draw `u`: 411 a quarter, 423 an
/// eighth, 421 a tenth, 426 and 422 and 425 a few hundredths, the rest spread
/// over fourteen more.
QString account(const QString& u)
{
    return QStringLiteral("(case when %1<125 then '423' when %1<375 then '411' when %1<475 then '421' "
                          "when %1<550 then '426' when %1<600 then '422' when %1<650 then '425' else "
                          "elt(1 + %1 mod 14, '412','413','414','415','416','424','431','441','444','463','465',"
                          "'472','482','512') end)")
        .arg(u);
}

/// The year's five busiest budget lines, which hold 60 % of a table's
/// lines, by the draw `h` (0 to 999): below `heavy` the heavy line (the
/// first line of `first`'s class, source "01"), below 600 the first lines of
/// four more classes, a quarter of the rest each. The other lines of the
/// table are spread by account() and codes().
struct BusyLines {
    QString h;
    int heavy;

    QString onBusyLine() const { return QStringLiteral("%1<600").arg(h); }

    QString account(const QString& u, const LoadedLine& first) const
    {
        return QStringLiteral("(case when %1<%2 then %3 when %1<600 then elt(1 + (%1 - %2) mod 4, '411', '421', "
                              "'426', '422') else %4 end)")
            .arg(h)
            .arg(heavy)
            .arg(db::sql::text(first.account), bench::account(u));
    }

    QString source(const QString& drawn) const { return QStringLiteral("if(%1<%2, '01', %3)").arg(h).arg(heavy).arg(drawn); }
};

/// The codes of a line's budget line from the draw `c`: a hundred per class
/// (two FKs, five programs, ten activities, no project), the first of them
/// `first`'s; `busy`, when given, also gives a line the first codes.
QString codes(const QString& c, const LoadedLine& first, const QString& busy = {})
{
    const QString isFirst = busy.isEmpty() ? QStringLiteral("%1 mod 100 = 0").arg(c)
                                           : QStringLiteral("(%1 mod 100 = 0 or %2)").arg(c, busy);
    const auto firstOr = [&](const QString& code, const QString& drawn) {
        return QStringLiteral("if(%1, %2, %3)").arg(isFirst, db::sql::text(code), drawn);
    };
    return firstOr(first.fk, QStringLiteral("if(%1 mod 100 < 50, '130', '160')").arg(c)) + u", "_s
        + firstOr(first.program,
                  QStringLiteral("elt(1 + (%1 mod 100) div 10 mod 5, '0701', '0702', '0602', '1001', '2101')").arg(c))
        + u", "_s + firstOr(first.activity, QStringLiteral("lpad(1 + %1 mod 10, 4, '0')").arg(c)) + u", "_s
        + firstOr(first.project, QStringLiteral("''"));
}

/// The highest key of `table` in the connection's database.
qint64 highestKey(db::Connection& a, const QString& table)
{
    return a.scalar(QStringLiteral("select coalesce(max(Record), 0) from ") + db::sql::identifier(table)).toLongLong();
}

/// The last keys fillLoadedYear() left, by table.
std::map<QString, qint64>& kept()
{
    static std::map<QString, qint64> keys;
    return keys;
}

/// A working day of 2024 for row `seq` of `count`, in order through the
/// year (its 262 weekdays; 1 January is a Monday), December's 22 a quarter
/// busier than the others' as at a real year's end. Nothing is dated on a
/// Saturday or Sunday, so a bench whose commands run on one starts its day
/// with no commitment of the day.
QString day(qint64 count)
{
    // The year in hundredths of a day's weight: 240 days of 100, then 22
    // of 125.
    const QString w = QStringLiteral("((seq - 1) * 26750 div %1)").arg(count);
    const QString k = QStringLiteral("if(%1 < 24000, %1 div 100, 240 + (%1 - 24000) div 125)").arg(w);
    return QStringLiteral("date_add('2024-01-01', interval (%1) div 5 * 7 + (%1) mod 5 day)").arg(k);
}

/// Runs `fill` on `table` with its secondary indexes set aside and built
/// again afterwards from the sorted rows: the server builds an index of a
/// million rows in a fraction of the time that a million inserts into it
/// take.
void withIndexesAfter(db::Connection& a, const QString& table, const std::function<void()>& fill)
{
    const db::ResultSet keys = a.query(
        u"select index_name, non_unique, group_concat(concat('`', column_name, '`') order by seq_in_index) "
        "from information_schema.statistics where table_schema=database() and table_name="_s
        + db::sql::text(table) + u" and index_name<>'PRIMARY' group by index_name, non_unique"_s);
    QStringList drop, add;
    for (const auto& k : keys.rows) {
        drop << u"drop index `"_s + k[0].toString() + u'`';
        add << u"add "_s + (k[1].toInt() == 0 ? u"unique "_s : QString()) + u"index `"_s + k[0].toString() + u"` ("_s
                + k[2].toString() + u')';
    }
    if (!drop.isEmpty())
        a.exec(u"alter table "_s + table + u' ' + drop.join(u", "_s));
    fill();
    if (!add.isEmpty())
        a.exec(u"alter table "_s + table + u' ' + add.join(u", "_s));
}

} // namespace

const LoadedLine& benchLine()
{
    return qgetenv("BRENVIK_BENCH_LINE") == "light" ? kLightLine : kLoadedLine;
}

qint64 loadedYearLines()
{
    const QByteArray n = qgetenv("BRENVIK_BENCH_YEAR");
    return n.isEmpty() ? 0 : n.toLongLong();
}

void fillLoadedYear(db::Connection& a, const QString& database, qint64 ledgerLines, const LoadedLine& line,
                    quint32 seed)
{
    a.exec(QStringLiteral("use ") + db::sql::identifier(database));
    // The ledger's lines from requests are written as their posting wrote
    // them.
    const schema::RowWriterMark asPosting(a, schema::RowWriter::Posting);
    const auto n = [](qint64 v) { return QString::number(v); };
    const qint64 journals = std::max<qint64>(1, ledgerLines / 1000), commitments = ledgerLines * 6 / 100,
                 payments = ledgerLines * 4 / 100, transfers = ledgerLines / 200, changes = ledgerLines / 200;
    const QString u = draw(seed, "k"), c = draw(seed, "c"), s = draw(seed, "s"), m = draw(seed, "m"),
                  h = draw(seed, "h");
    const QString source = QStringLiteral("if(%1 mod 5 = 0, '04', '01')").arg(s);
    const QString lineCodes = QStringLiteral("FK, strProgram_Sifra, PASifra, SP");
    // The heavy line's share per table (per mille): its direct ledger lines
    // and commitments as a busy budget line holds them, and 40 % of the
    // payments without commitment.
    const BusyLines ledgerBusy{h, 160};

    // Counted once the rows are in (a year's count, as at a start), not by
    // the triggers row by row.
    schema::ForgetTable(a, database, schema::BudgetBalancesTable());

    a.exec(QStringLiteral("insert into finglava (Record, VrstaKnjige, Opis, Datum) select seq, 'Pomocna', '', ")
           + day(journals) + QStringLiteral(" from seq_1_to_") + n(journals));
    // A tenth posted directly (no request behind it); one line in eight a
    // credit.
    withIndexesAfter(a, u"finstavke"_s, [&] {
        a.exec(QStringLiteral("insert into finstavke (RecGla, SifraKonta, Dug, Potrazivanje, IzF, ") + lineCodes
               + QStringLiteral(", VrstaKnjige, prilog, prilogBr) select 1 + (seq - 1) div 1000, concat(")
               + ledgerBusy.account(u, line)
               + QStringLiteral(", '111'), if(%1 mod 8 = 0, 0, 10 + seq mod 990), if(%1 mod 8 = 0, 5 + seq mod 50, 0), ")
                     .arg(m)
               + ledgerBusy.source(source) + u", "_s + codes(c, line, ledgerBusy.onBusyLine())
               + QStringLiteral(", 'Pomocna', if(%1 mod 10 = 0, NULL, 1 + %1 mod 6), if(%1 mod 10 = 0, NULL, seq) "
                                "from seq_1_to_")
                     .arg(m)
               + n(ledgerLines));
    });

    struct Kind {
        int kind;
        qint64 lines;
        int perHeader;
        int heavy; ///< the heavy line's share, per mille
    };
    for (const Kind& k : {Kind{1, payments, 2, 400}, Kind{3, transfers, 2, 160}, Kind{5, commitments, 10, 160},
                          Kind{6, changes, 2, 160}}) {
        if (k.lines == 0)
            continue;
        const qint64 headers = (k.lines + k.perHeader - 1) / k.perHeader;
        const bool headerDated = k.kind == 1 || k.kind == 3;
        // A commitment has its number, which the payments drawing on its
        // lines name: outside the series the benches' commands number on (a
        // letter before the digits), so that each bench's yardstick numbers
        // its own requests from one, as on a year without them.
        const bool numbered = k.kind == 5;
        a.exec(QStringLiteral("insert into priloggla%1 (Record%2%3) select seq%4%5 from seq_1_to_")
                   .arg(k.kind)
                   .arg(headerDated ? QStringLiteral(", DatumIsplate") : QString(),
                        numbered ? QStringLiteral(", BrojZahteva") : QString(),
                        headerDated ? u", "_s + day(headers) : QString(),
                        numbered ? QStringLiteral(", concat('O', lpad(seq, 6, '0'))") : QString())
               + n(headers));
        const BusyLines busy{h, k.heavy};
        const QString ek = k.kind == 3 ? u"concat('49', "_s + busy.account(u, line) + u", '1')"_s
                                       : u"concat("_s + busy.account(u, line) + (k.kind == 1 ? u", '111')"_s : u", '211')"_s);
        const bool lineDated = k.kind == 5 || k.kind == 6;
        a.exec(QStringLiteral("insert into prilogstavke%1 (RecFin, RedniBroj, EK, IzF, %2, Iznos%3) select "
                              "1 + (seq - 1) div %4, 1 + (seq - 1) mod %4, ")
                   .arg(k.kind)
                   .arg(lineCodes, lineDated ? QStringLiteral(", DatPl") : QString())
                   .arg(k.perHeader)
               + ek + u", "_s + busy.source(source) + u", "_s + codes(c, line, busy.onBusyLine())
               + QStringLiteral(", 10 + seq mod 1000")
               + (lineDated ? u", "_s + day(k.lines) : QString()) + QStringLiteral(" from seq_1_to_") + n(k.lines));
    }
    if (commitments > 0) {
        // A commitment's total is its lines'.
        a.exec(QStringLiteral("update priloggla5 g join (select RecFin, sum(Iznos) total from prilogstavke5 group by "
                              "RecFin) s on s.RecFin=g.Record set g.Iznos=s.total"));
        // Four commitment lines in five are paid, each by one line of a
        // payment request (kind 2) two lines to a request, for the line's
        // amount and on its budget line, dated as the lines come through
        // the year; the requests are numbered as the commitments are. What
        // they draw on each line is counted once they are in.
        const qint64 drawing = commitments - commitments / 5;
        const qint64 requests = (drawing + 1) / 2;
        schema::ForgetTable(a, database, schema::DrawnAmountsTable());
        a.exec(QStringLiteral("insert into priloggla (Record, BrojZahteva, DatumIsplate, Validate, Zaklj) "
                              "select seq, concat('Z', lpad(seq, 6, '0')), ")
               + day(requests) + QStringLiteral(", 1, 1 from seq_1_to_") + n(requests));
        a.exec(QStringLiteral("insert into prilogstavke (RecFin, RedniBroj, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
                              "Iznos, BrojZahteva, PodRB, Obavezaizmirenja) select 1 + (x.n - 1) div 2, 1 + (x.n - 1) "
                              "mod 2, x.EK, x.IzF, x.FK, x.strProgram_Sifra, x.PASifra, x.SP, x.Iznos, x.BrojZahteva, "
                              "lpad(x.RedniBroj, 2, '0'), 1 from (select row_number() over (order by s.Record) n, s.RedniBroj, "
                              "s.EK, s.IzF, s.FK, s.strProgram_Sifra, s.PASifra, s.SP, s.Iznos, g.BrojZahteva from "
                              "prilogstavke5 s join priloggla5 g on g.Record=s.RecFin where s.Record mod 5 <> 0) x"));
        a.exec(QStringLiteral("update priloggla g join (select RecFin, sum(Iznos) total from prilogstavke group by "
                              "RecFin) s on s.RecFin=g.Record set g.Iznos=s.total"));
        schema::KeepTable(a, database, schema::DrawnAmountsTable(), 600);
    }

    // The budget lines: twenty classes of a hundred lines each, and the
    // checked line's with a project.
    const QString classes = QStringLiteral("elt(1 + seq div 100, '423','411','421','426','422','425','412','413','414',"
                                           "'415','416','424','431','441','444','463','465','472','482','512')");
    const QString lines = u" from seq_0_to_1999 union all select "_s + db::sql::text(line.account) + u", "_s
        + db::sql::text(line.fk) + u", "_s + db::sql::text(line.program) + u", "_s + db::sql::text(line.activity)
        + u", 'P1', "_s;
    QStringList months;
    for (int i = 1; i <= 12; ++i)
        months << QStringLiteral("m%1TK").arg(i);
    QStringList quotas;
    for (int i = 1; i <= 12; ++i)
        quotas << QStringLiteral("1e10");
    a.exec(QStringLiteral("insert into kvote (Konto, FK, strProgram, strPA, strSP, ") + months.join(u',')
           + QStringLiteral(") select ") + classes + u", "_s + codes(QStringLiteral("seq"), line) + u", "_s
           + quotas.join(u',') + lines + quotas.join(u','));
    a.exec(QStringLiteral("insert into aproprijacije (Konto, FK, strProgram, strPA, strSP, I1, I1TA, I4, I4TA) select ")
           + classes + u", "_s + codes(QStringLiteral("seq"), line) + QStringLiteral(", 1e11, 1e11, 1e11, 1e11") + lines
           + QStringLiteral("1e11, 1e11, 1e11, 1e11"));
    const QStringList filled = {u"finglava"_s,      u"finstavke"_s,     u"priloggla1"_s, u"prilogstavke1"_s,
                                u"priloggla3"_s,    u"prilogstavke3"_s, u"priloggla5"_s, u"prilogstavke5"_s,
                                u"priloggla6"_s,    u"prilogstavke6"_s, u"priloggla"_s,  u"prilogstavke"_s,
                                u"kvote"_s,         u"aproprijacije"_s};
    a.exec(u"analyze table "_s + filled.join(u", "_s));
    schema::KeepTable(a, database, schema::BudgetBalancesTable(), 600);
    a.exec(u"analyze table "_s + schema::kBudgetBalancesTable);
    for (const QString& table : filled)
        kept()[table] = highestKey(a, table);
}

qint64 keptRows(const QString& table)
{
    const auto at = kept().find(table.toLower());
    return at == kept().end() ? 0 : at->second;
}

QString afterKept(const QString& table, const QString& alias)
{
    return (alias.isEmpty() ? QString() : alias + u'.') + u"Record>"_s + QString::number(keptRows(table));
}

void removeRowsAfter(db::Connection& c, const QString& table, qint64 lastKey)
{
    const schema::RowWriterMark asPosting(c, schema::RowWriter::Posting);
    c.exec(QStringLiteral("delete from ") + db::sql::identifier(table) + QStringLiteral(" where Record>")
           + QString::number(lastKey));
    c.exec(QStringLiteral("alter table ") + db::sql::identifier(table) + QStringLiteral(" auto_increment=")
           + QString::number(lastKey + 1));
}

void removeBenchRows(db::Connection& c, const QString& database, QStringList tables)
{
    const auto commitment = [](const QString& t) {
        return t.compare(u"priloggla5"_s, Qt::CaseInsensitive) == 0
            || t.compare(u"prilogstavke5"_s, Qt::CaseInsensitive) == 0;
    };
    std::stable_partition(tables.begin(), tables.end(), [&](const QString& t) { return !commitment(t); });
    const schema::RowWriterMark asPosting(c, schema::RowWriter::Posting);
    for (const QString& t : tables)
        c.exec(u"delete from "_s + db::sql::tableName(database + u'.' + t)
               + (keptRows(t) > 0 ? u" where "_s + afterKept(t) : QString()));
}

} // namespace bench
