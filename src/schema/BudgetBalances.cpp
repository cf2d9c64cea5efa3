#include "schema/BudgetBalances.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/LockWaitLimit.h"
#include "platform/db/ProgramSqlMode.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "schema/UpgradeStep.h"

#include <map>
#include <optional>

namespace schema {

namespace {

/// The kept table, as `godina.sql` makes it. The codes keep the lines'
/// types and collation, so that the checks' conditions compare them as they
/// compare the lines'; `Kljuc` holds their exact bytes, NULL apart from an
/// empty text, and keys a row with its kind and month.
const QString kCreateBalances = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS %1 (\n"
    "  `Vrsta` tinyint(4) NOT NULL,\n"
    "  `Konto` varchar(30) NOT NULL DEFAULT '',\n"
    "  `IzF` varchar(20) NOT NULL DEFAULT '',\n"
    "  `FK` varchar(20) NOT NULL DEFAULT '',\n"
    "  `strProgram_Sifra` varchar(12) DEFAULT NULL,\n"
    "  `PASifra` varchar(20) DEFAULT NULL,\n"
    "  `SP` varchar(6) DEFAULT NULL,\n"
    "  `Mesec` int(11) NOT NULL,\n"
    "  `Kljuc` varbinary(255) NOT NULL,\n"
    "  `Iznos` decimal(24,3) NOT NULL DEFAULT 0,\n"
    "  PRIMARY KEY (`Vrsta`,`Mesec`,`Kljuc`),\n"
    "  KEY `budzet` (`Vrsta`,`IzF`,`FK`,`strProgram_Sifra`,`PASifra`,`SP`,`Konto`,`Mesec`,`Iznos`),\n"
    "  KEY `budzet_fk` (`Vrsta`,`IzF`,`FK`,`Konto`,`Mesec`,`Iznos`)\n"
    ") ENGINE=InnoDB DEFAULT CHARSET=latin1");

const QString kColumns =
    QStringLiteral("(`Vrsta`, `Konto`, `IzF`, `FK`, `strProgram_Sifra`, `PASifra`, `SP`, `Mesec`, `Kljuc`, `Iznos`)");
const QStringList kColumnNames = {QStringLiteral("Vrsta"),   QStringLiteral("Konto"), QStringLiteral("IzF"),
                                  QStringLiteral("FK"),      QStringLiteral("strProgram_Sifra"),
                                  QStringLiteral("PASifra"), QStringLiteral("SP"),    QStringLiteral("Mesec"),
                                  QStringLiteral("Kljuc"),   QStringLiteral("Iznos")};
const QString kAdd =
    QStringLiteral(" on duplicate key update `Iznos` = `budzetstanje`.`Iznos` + values(`Iznos`)");

/// A kind of counted line: its table and header, what links them, which
/// date bounds it, which of its lines count and what each adds.
struct BalanceSource {
    int kind;
    QString lines;
    QString header;
    QString link;       ///< the line's column naming its header's `Record`
    QString linkIndex;  ///< the lines' index that leads with `link`
    QString account;    ///< the line's account column
    QString headerDate; ///< the header's date column, or empty
    QString lineDate;   ///< the line's date column, or empty
    QString counted;    ///< the condition on a line `%1` that it counts, or empty
    QString amount;     ///< what a line `%1` adds, an exact decimal
    QStringList moving; ///< the line's columns besides its codes and link whose change moves its amount
};

QString exact(const QString& column)
{
    return QStringLiteral("cast(coalesce(%1, 0) as decimal(20,3))").arg(column);
}

const std::vector<BalanceSource>& balanceSources()
{
    static const std::vector<BalanceSource> all = [] {
        const QString iznos = exact(QStringLiteral("%1.`Iznos`"));
        std::vector<BalanceSource> s;
        for (int kind : {1, 3})
            s.push_back({kind, QStringLiteral("prilogstavke%1").arg(kind), QStringLiteral("priloggla%1").arg(kind),
                         QStringLiteral("RecFin"), QStringLiteral("recFin"), QStringLiteral("EK"), QStringLiteral("DatumIsplate"), {}, {},
                         iznos, {QStringLiteral("Iznos")}});
        s.push_back({5, QStringLiteral("prilogstavke5"), QStringLiteral("priloggla5"), QStringLiteral("RecFin"),
                     QStringLiteral("RecFin_RedniBroj"), QStringLiteral("EK"), {}, QStringLiteral("DatPl"), QStringLiteral("%1.`promena` = 0"), iznos,
                     {QStringLiteral("Iznos"), QStringLiteral("DatPl"), QStringLiteral("promena")}});
        s.push_back({6, QStringLiteral("prilogstavke6"), QStringLiteral("priloggla6"), QStringLiteral("RecFin"),
                     QStringLiteral("recFin"), QStringLiteral("EK"), {}, QStringLiteral("DatPl"), {}, iznos,
                     {QStringLiteral("Iznos"), QStringLiteral("DatPl")}});
        // Direct postings of the subsidiary ledger: a credit gives back, a
        // debit uses.
        s.push_back({kBalanceOfLedger, QStringLiteral("finstavke"), QStringLiteral("finglava"),
                     QStringLiteral("RecGla"), QStringLiteral("recgla"), QStringLiteral("SifraKonta"), QStringLiteral("Datum"), {},
                     QStringLiteral("%1.`prilog` is null and %1.`VrstaKnjige` = 'Pomocna'"),
                     exact(QStringLiteral("%1.`Potrazivanje`")) + QStringLiteral(" - ")
                         + exact(QStringLiteral("%1.`Dug`")),
                     {QStringLiteral("Potrazivanje"), QStringLiteral("Dug"), QStringLiteral("prilog"),
                      QStringLiteral("VrstaKnjige")}});
        return s;
    }();
    return all;
}

QString column(const QString& row, const QString& name)
{
    return row + QStringLiteral(".`") + name + u'`';
}

/// The month number of a date expression (see BudgetBalanceMonth); the
/// largest number for none, which no bound reaches.
QString monthOf(const QString& date)
{
    return QStringLiteral("if(%1 is null, 2147483647, year(%1) * 12 + month(%1) - 1 - (month(%1) > 0 and "
                          "dayofmonth(%1) = 0))")
        .arg(date);
}

/// The exact bytes of a line's account and codes, each quoted (NULL
/// unquoted), so that no two different sets of codes give one key.
QString keyOf(const BalanceSource& s, const QString& row)
{
    QStringList parts;
    for (const QString& c : {s.account, QStringLiteral("IzF"), QStringLiteral("FK"), QStringLiteral("strProgram_Sifra"),
                             QStringLiteral("PASifra"), QStringLiteral("SP")})
        parts << QStringLiteral("quote(") + column(row, c) + u')';
    return QStringLiteral("cast(concat(") + parts.join(QStringLiteral(", ")) + QStringLiteral(") as binary)");
}

/// The kept row's values for line `row`: its kind, codes and key, `month`
/// and `amount`; named as the kept columns when `named`.
QString keptValues(const BalanceSource& s, const QString& row, const QString& month, const QString& amount, bool named = false)
{
    const QStringList v = {QString::number(s.kind),
                           column(row, s.account),
                           column(row, QStringLiteral("IzF")),
                           column(row, QStringLiteral("FK")),
                           column(row, QStringLiteral("strProgram_Sifra")),
                           column(row, QStringLiteral("PASifra")),
                           column(row, QStringLiteral("SP")),
                           month,
                           keyOf(s, row),
                           amount};
    QStringList out;
    for (qsizetype i = 0; i < v.size(); ++i)
        out << (named ? v[i] + QStringLiteral(" as `") + kColumnNames[i] + u'`' : v[i]);
    return out.join(QStringLiteral(", "));
}

/// " and" the condition that line `row` counts, or nothing for a kind whose
/// every line counts.
QString counted(const BalanceSource& s, const QString& row)
{
    return s.counted.isEmpty() ? QString() : QStringLiteral(" and (") + s.counted.arg(row) + u')';
}

/// The date bounding a line `row` whose header is `header`.
QString dateOf(const BalanceSource& s, const QString& row, const QString& header)
{
    return s.headerDate.isEmpty() ? column(row, s.lineDate) : column(header, s.headerDate);
}

QString insertFromDerived(const QString& derived)
{
    QStringList picked;
    for (const QString& c : kColumnNames)
        picked << QStringLiteral("x.`") + c + u'`';
    return QStringLiteral("insert into `budzetstanje` ") + kColumns + QStringLiteral(" select ")
        + picked.join(QStringLiteral(", ")) + QStringLiteral(" from (") + derived + QStringLiteral(") x") + kAdd;
}

struct BalanceTrigger {
    QString name;
    QString event;
    QString table;
    QString body;
};

/// A line's own part, added (`sign` "") or taken away ("-"), read with its
/// header under a shared lock (see the header).
QString lineSelect(const BalanceSource& s, const QString& row, const QString& sign, const QString& also, bool named)
{
    return QStringLiteral("select ")
        + keptValues(s, row, monthOf(dateOf(s, row, QStringLiteral("h"))), sign + u'(' + s.amount.arg(row) + u')', named)
        + QStringLiteral(" from `") + s.header + QStringLiteral("` h where h.`Record` = ") + column(row, s.link)
        + counted(s, row) + also + QStringLiteral(" lock in share mode");
}

/// A header's lines (`header` NEW or OLD), grouped by their kept row. They
/// are read by the index of their link, whatever the size of the table: in
/// a trigger the read locks every row it passes (the statement is a write),
/// and a small table read whole would make a workstation writing a header
/// wait for another one's open lines.
QString headerSelect(const BalanceSource& s, const QString& header, const QString& sign, const QString& also, bool named)
{
    const QString date = dateOf(s, QStringLiteral("s"), header);
    return QStringLiteral("select ")
        + keptValues(s, QStringLiteral("s"), monthOf(date), sign + QStringLiteral("sum(") + s.amount.arg(QStringLiteral("s")) + u')',
                 named)
        + QStringLiteral(" from `") + s.lines + QStringLiteral("` s force index (`") + s.linkIndex
        + QStringLiteral("`) where s.`") + s.link + QStringLiteral("` = ")
        + column(header, QStringLiteral("Record")) + counted(s, QStringLiteral("s")) + also
        + QStringLiteral(" group by ") + keyOf(s, QStringLiteral("s"))
        + (s.headerDate.isEmpty() ? QStringLiteral(", ") + monthOf(date) : QString());
}

std::vector<BalanceTrigger> balanceTriggers()
{
    std::vector<BalanceTrigger> all;
    for (const BalanceSource& s : balanceSources()) {
        // A line: its part added, moved or taken away. An update that moves
        // nothing counted (a posting's marks) reads and locks nothing.
        QStringList same = {QStringLiteral("OLD.`") + s.link + QStringLiteral("` <=> NEW.`") + s.link + u'`',
                            keyOf(s, QStringLiteral("OLD")) + QStringLiteral(" = ") + keyOf(s, QStringLiteral("NEW"))};
        for (const QString& c : s.moving)
            same << QStringLiteral("OLD.`") + c + QStringLiteral("` <=> NEW.`") + c + u'`';
        const QString changed = QStringLiteral(" and not (") + same.join(QStringLiteral(" and ")) + u')';
        all.push_back({s.lines + QStringLiteral("_stanje_ai"), QStringLiteral("insert"), s.lines,
                       QStringLiteral("insert into `budzetstanje` ") + kColumns + u' '
                           + lineSelect(s, QStringLiteral("NEW"), {}, {}, false) + kAdd});
        all.push_back({s.lines + QStringLiteral("_stanje_au"), QStringLiteral("update"), s.lines,
                       insertFromDerived(u'(' + lineSelect(s, QStringLiteral("OLD"), QStringLiteral("-"), changed, true)
                                         + QStringLiteral(") union all (")
                                         + lineSelect(s, QStringLiteral("NEW"), {}, changed, false) + u')')});
        all.push_back({s.lines + QStringLiteral("_stanje_ad"), QStringLiteral("delete"), s.lines,
                       QStringLiteral("insert into `budzetstanje` ") + kColumns + u' '
                           + lineSelect(s, QStringLiteral("OLD"), QStringLiteral("-"), {}, false) + kAdd});

        // A header: its lines counted from its arrival, moved with its date
        // (or its key), taken away with it.
        QString moved = QStringLiteral("OLD.`Record` <=> NEW.`Record`");
        if (!s.headerDate.isEmpty())
            moved += QStringLiteral(" and ") + monthOf(column(QStringLiteral("OLD"), s.headerDate)) + QStringLiteral(" = ")
                + monthOf(column(QStringLiteral("NEW"), s.headerDate));
        const QString headerChanged = QStringLiteral(" and not (") + moved + u')';
        all.push_back({s.header + QStringLiteral("_stanje_ai"), QStringLiteral("insert"), s.header,
                       QStringLiteral("insert into `budzetstanje` ") + kColumns + u' '
                           + headerSelect(s, QStringLiteral("NEW"), {}, {}, false) + kAdd});
        all.push_back({s.header + QStringLiteral("_stanje_au"), QStringLiteral("update"), s.header,
                       insertFromDerived(headerSelect(s, QStringLiteral("OLD"), QStringLiteral("-"), headerChanged, true)
                                         + QStringLiteral(" union all ")
                                         + headerSelect(s, QStringLiteral("NEW"), {}, headerChanged, false))});
        all.push_back({s.header + QStringLiteral("_stanje_ad"), QStringLiteral("delete"), s.header,
                       QStringLiteral("insert into `budzetstanje` ") + kColumns + u' '
                           + headerSelect(s, QStringLiteral("OLD"), QStringLiteral("-"), {}, false) + kAdd});
    }
    return all;
}

QString inDatabase(const QString& database, const QString& table)
{
    return database.isEmpty() ? db::sql::identifier(table)
                              : db::sql::identifier(database) + u'.' + db::sql::identifier(table);
}

QString markWhere()
{
    return QStringLiteral("`Vrsta`=") + QString::number(kBalanceMark);
}

/// Whether `database` holds `table` (any case).
bool holdsTable(db::Connection& server, const QString& database, const QString& table)
{
    return server
               .scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema=")
                       + db::sql::text(database) + QStringLiteral(" and lower(table_name)=")
                       + db::sql::text(table.toLower()))
               .toLongLong()
        > 0;
}

} // namespace

int BudgetBalanceMonth(const QDate& firstOfMonth)
{
    return firstOfMonth.year() * 12 + firstOfMonth.month() - 1;
}

const QStringList& BudgetBalanceSources()
{
    static const QStringList tables = [] {
        QStringList t;
        for (const BalanceSource& s : balanceSources())
            t << s.lines << s.header;
        return t;
    }();
    return tables;
}

const std::vector<SchemaColumn>& BudgetBalanceColumns()
{
    static const std::vector<SchemaColumn> columns = [] {
        const QString latin1 = QStringLiteral("latin1_swedish_ci");
        const auto codes = [&](const QString& table, const QString& account) {
            return std::vector<SchemaColumn>{{table, account, QStringLiteral("varchar(30)"), latin1},
                                             {table, QStringLiteral("IzF"), QStringLiteral("varchar(20)"), latin1},
                                             {table, QStringLiteral("FK"), QStringLiteral("varchar(20)"), latin1},
                                             {table, QStringLiteral("strProgram_Sifra"), QStringLiteral("varchar(12)"),
                                              latin1},
                                             {table, QStringLiteral("PASifra"), QStringLiteral("varchar(20)"), latin1},
                                             {table, QStringLiteral("SP"), QStringLiteral("varchar(6)"), latin1}};
        };
        const QString key = QStringLiteral("int(11)"), amount = QStringLiteral("double(15,3)"),
                      date = QStringLiteral("date");
        std::vector<SchemaColumn> c;
        for (const BalanceSource& s : balanceSources()) {
            for (const SchemaColumn& code : codes(s.lines, s.account))
                c.push_back(code);
            c.push_back({s.lines, QStringLiteral("Record"), key, {}});
            c.push_back({s.lines, s.link, key, {}});
            c.push_back({s.header, QStringLiteral("Record"), key, {}});
            if (!s.headerDate.isEmpty())
                c.push_back({s.header, s.headerDate, date, {}});
            if (!s.lineDate.isEmpty())
                c.push_back({s.lines, s.lineDate, date, {}});
        }
        for (const int kind : {1, 3, 5, 6})
            c.push_back({QStringLiteral("prilogstavke%1").arg(kind), QStringLiteral("Iznos"), amount, {}});
        c.push_back({QStringLiteral("prilogstavke5"), QStringLiteral("promena"), QStringLiteral("tinyint(1)"), {}});
        c.push_back({QStringLiteral("finstavke"), QStringLiteral("Potrazivanje"), amount, {}});
        c.push_back({QStringLiteral("finstavke"), QStringLiteral("Dug"), amount, {}});
        c.push_back({QStringLiteral("finstavke"), QStringLiteral("prilog"), QStringLiteral("smallint(6)"), {}});
        c.push_back({QStringLiteral("finstavke"), QStringLiteral("VrstaKnjige"), QStringLiteral("varchar(30)"), latin1});
        // The kept table's own.
        for (const SchemaColumn& code : codes(kBudgetBalancesTable, QStringLiteral("Konto")))
            c.push_back(code);
        c.push_back({kBudgetBalancesTable, QStringLiteral("Vrsta"), QStringLiteral("tinyint(4)"), {}});
        c.push_back({kBudgetBalancesTable, QStringLiteral("Mesec"), key, {}});
        c.push_back({kBudgetBalancesTable, QStringLiteral("Kljuc"), QStringLiteral("varbinary(255)"), {}});
        c.push_back({kBudgetBalancesTable, QStringLiteral("Iznos"), QStringLiteral("decimal(24,3)"), {}});
        return c;
    }();
    return columns;
}

const std::vector<SchemaIndex>& BudgetBalanceIndexes()
{
    static const std::vector<SchemaIndex> indexes = [] {
        std::vector<SchemaIndex> i;
        for (const BalanceSource& s : balanceSources())
            i.push_back({s.lines, s.linkIndex, s.link});
        return i;
    }();
    return indexes;
}

QStringList BudgetBalanceTriggers(const QString& database)
{
    QStringList out;
    for (const BalanceTrigger& t : balanceTriggers())
        out << QStringLiteral("CREATE TRIGGER ") + inDatabase(database, t.name) + QStringLiteral(" AFTER ")
                + t.event.toUpper() + QStringLiteral(" ON ") + inDatabase(database, t.table)
                + QStringLiteral(" FOR EACH ROW ") + t.body;
    return out;
}

QStringList BudgetBalanceUnmarkStatements(const QString& database)
{
    return {kCreateBalances.arg(inDatabase(database, kBudgetBalancesTable)),
            QStringLiteral("delete from ") + inDatabase(database, kBudgetBalancesTable) + QStringLiteral(" where ")
                + markWhere(),
            QStringLiteral("commit")};
}

QStringList BudgetBalanceCountStatements(const QString& database)
{
    const QString kept = inDatabase(database, kBudgetBalancesTable);
    QStringList locks{kept + QStringLiteral(" write")};
    for (const QString& t : BudgetBalanceSources())
        locks << inDatabase(database, t) + QStringLiteral(" write");
    QStringList out{QStringLiteral("lock tables ") + locks.join(QStringLiteral(", "))};
    // Each trigger made anew in one statement, the one it replaces taken
    // away by it.
    for (const QString& made : BudgetBalanceTriggers(database))
        out << QStringLiteral("CREATE OR REPLACE") + made.mid(QStringLiteral("CREATE").size());
    out << QStringLiteral("delete from ") + kept;
    // Every kind in one statement. Under the lock the tables are named as
    // they are locked, without aliases.
    QStringList kinds;
    for (const BalanceSource& s : balanceSources()) {
        const QString lines = db::sql::identifier(s.lines), header = db::sql::identifier(s.header);
        const QString date = monthOf(dateOf(s, lines, header));
        kinds << QStringLiteral("select ")
                + keptValues(s, lines, date, QStringLiteral("sum(") + s.amount.arg(lines) + u')') + QStringLiteral(" from ")
                + inDatabase(database, s.lines) + QStringLiteral(" join ") + inDatabase(database, s.header)
                + QStringLiteral(" on ") + column(header, QStringLiteral("Record")) + QStringLiteral(" = ")
                + column(lines, s.link) + QStringLiteral(" where 1") + counted(s, lines) + QStringLiteral(" group by ")
                + keyOf(s, lines) + QStringLiteral(", ") + date;
    }
    out << QStringLiteral("insert into ") + kept + u' ' + kColumns + u' ' + kinds.join(QStringLiteral(" union all "));
    out << QStringLiteral("insert into ") + kept + QStringLiteral(" (`Vrsta`, `Mesec`, `Kljuc`, `Iznos`) values (")
            + QString::number(kBalanceMark) + QStringLiteral(", 0, '', 0)");
    out << QStringLiteral("commit") << QStringLiteral("unlock tables");
    return out;
}

QStringList BudgetBalanceRemovalStatements(const QString& database)
{
    QStringList out{QStringLiteral("delete from ") + inDatabase(database, kBudgetBalancesTable)
                        + QStringLiteral(" where ") + markWhere(),
                    QStringLiteral("commit")};
    for (const BalanceTrigger& t : balanceTriggers())
        out << QStringLiteral("drop trigger if exists ") + inDatabase(database, t.name);
    out << QStringLiteral("drop table if exists ") + inDatabase(database, kBudgetBalancesTable);
    return out;
}

void KeepBudgetBalances(db::Connection& server, const QString& database, int lockWaitSeconds)
{
    server.ensureConnected();
    if (!holdsTable(server, database, balanceSources().front().lines))
        return;
    server.exec(QStringLiteral("commit"));
    const db::ProgramSqlMode mode(server);
    const db::LockWaitLimit wait(server, lockWaitSeconds);
    // The mark goes first, whatever follows: a year that cannot be counted
    // now is summed, and the next start tries again.
    for (const QString& sql : BudgetBalanceUnmarkStatements(database))
        server.exec(sql);

    // The kept table is the program's own: one on another engine or of
    // another shape (made by hand) is made anew, its triggers with it.
    std::vector<SchemaColumn> own;
    for (const SchemaColumn& c : BudgetBalanceColumns())
        if (c.table == kBudgetBalancesTable)
            own.push_back(c);
    if (!NonTransactionalTables(server, database, {kBudgetBalancesTable}).isEmpty()
        || !ColumnsUnlikeSchema(server, database, own).isEmpty()) {
        ForgetBudgetBalances(server, database, lockWaitSeconds);
        for (const QString& sql : BudgetBalanceUnmarkStatements(database))
            server.exec(sql);
    }

    // A year these balances cannot follow loses its triggers too: on a table
    // without transactions they would keep what a rollback takes away, into
    // a column narrower than the line's they would refuse the line, and
    // without the index they name every row of its table.
    QStringList tables = BudgetBalanceSources();
    tables << kBudgetBalancesTable;
    QString refusal;
    if (const QStringList without = NonTransactionalTables(server, database, tables); !without.isEmpty())
        refusal = QStringLiteral("tabele bez transakcija (") + without.join(QStringLiteral(", ")) + u')';
    else if (const QStringList unlike = ColumnsUnlikeSchema(server, database, BudgetBalanceColumns()); !unlike.isEmpty())
        refusal = QStringLiteral("kolone drugačije od šeme (") + unlike.join(QStringLiteral(", ")) + u')';
    else if (const QStringList missing = MissingIndexes(server, database, BudgetBalanceIndexes()); !missing.isEmpty())
        refusal = QStringLiteral("nema indeksa (") + missing.join(QStringLiteral(", ")) + u')';
    if (!refusal.isEmpty()) {
        ForgetBudgetBalances(server, database, lockWaitSeconds);
        throw db::DbError(QStringLiteral("Stanja budžetskih linija godine ") + database
                          + QStringLiteral(" se ne vode: ") + refusal + u'.');
    }

    bool locked = false;
    try {
        for (const QString& sql : BudgetBalanceCountStatements(database)) {
            server.exec(sql);
            if (sql.startsWith(QStringLiteral("lock tables")))
                locked = true;
            else if (sql == QStringLiteral("unlock tables"))
                locked = false;
        }
    } catch (...) {
        try {
            if (locked) {
                server.exec(QStringLiteral("rollback"));
                server.exec(QStringLiteral("unlock tables"));
            }
        } catch (const db::DbError&) {
            // A lost connection gave its locks back with it.
        }
        throw;
    }
}

void ForgetBudgetBalances(db::Connection& server, const QString& database, int lockWaitSeconds)
{
    server.ensureConnected();
    const db::LockWaitLimit wait(server, lockWaitSeconds);
    QStringList statements = BudgetBalanceRemovalStatements(database);
    if (!holdsTable(server, database, kBudgetBalancesTable))
        statements = statements.mid(2); // no mark to take away
    for (const QString& sql : statements)
        server.exec(sql);
}

QStringList KeepBudgetBalancesEverywhere(db::Connection& mysql, int lockWaitSeconds)
{
    mysql.ensureConnected();
    QStringList names;
    for (const BalanceTrigger& t : balanceTriggers())
        names << db::sql::text(t.name);
    QStringList counted{db::sql::text(kBudgetBalancesTable)};
    for (const QString& t : BudgetBalanceSources())
        counted << db::sql::text(t);
    // The years with lines, those with the kept table, how many of the
    // triggers, of the indexes they name and of the counted columns as the
    // schema makes them each has, and those with a table an engine without
    // transactions holds (whose mark the count takes away).
    const QString yearSchemas = YearDatabaseCondition(QStringLiteral("table_schema"));
    const db::ResultSet found = mysql.query(
        QStringLiteral("select 'T', table_schema, lower(table_name) from information_schema.tables where ") + yearSchemas
        + QStringLiteral(" and table_name in (") + db::sql::text(balanceSources().front().lines) + QStringLiteral(", ")
        + db::sql::text(kBudgetBalancesTable)
        + QStringLiteral(") union all select 'G', trigger_schema, count(*) from information_schema.triggers where ")
        + YearDatabaseCondition(QStringLiteral("trigger_schema")) + QStringLiteral(" and trigger_name in (")
        + names.join(u',')
        + QStringLiteral(") group by trigger_schema union all select 'E', table_schema, count(*) from "
                         "information_schema.tables where ")
        + yearSchemas + QStringLiteral(" and table_name in (") + counted.join(u',')
        + QStringLiteral(") and coalesce(upper(engine), '')<>'INNODB' group by table_schema union all select 'I', "
                         "table_schema, count(*) from information_schema.statistics where ")
        + yearSchemas + QStringLiteral(" and ") + SchemaIndexesCondition(BudgetBalanceIndexes())
        + QStringLiteral(" group by table_schema union all select 'C', table_schema, count(*) from "
                         "information_schema.columns where ")
        + yearSchemas + QStringLiteral(" and ") + SchemaColumnsCondition(BudgetBalanceColumns())
        + QStringLiteral(" group by table_schema"));
    struct Year {
        bool lines = false, kept = false, withoutTransactions = false;
        qsizetype triggers = 0, indexes = 0, columns = 0;
    };
    std::map<QString, Year> years;
    for (const auto& row : found.rows) {
        Year& y = years[row.at(1).toString()];
        if (row.at(0).toString() == QStringLiteral("G"))
            y.triggers = row.at(2).toLongLong();
        else if (row.at(0).toString() == QStringLiteral("E"))
            y.withoutTransactions = true;
        else if (row.at(0).toString() == QStringLiteral("I"))
            y.indexes = row.at(2).toLongLong();
        else if (row.at(0).toString() == QStringLiteral("C"))
            y.columns = row.at(2).toLongLong();
        else if (row.at(2).toString() == kBudgetBalancesTable)
            y.kept = true;
        else
            y.lines = true;
    }
    QStringList marked;
    {
        QStringList withTable;
        for (const auto& [database, y] : years)
            if (y.kept)
                withTable << QStringLiteral("select ") + db::sql::text(database)
                        + QStringLiteral(" from dual where exists (select 1 from ")
                        + inDatabase(database, kBudgetBalancesTable) + QStringLiteral(" where ") + markWhere() + u')';
        if (!withTable.isEmpty())
            for (const auto& row : mysql.query(withTable.join(QStringLiteral(" union all "))).rows)
                marked << row.at(0).toString();
    }

    QStringList made;
    std::optional<ui::BusyCursor> busy; // counting a large year takes a moment
    for (const auto& [database, y] : years) {
        if (!y.lines
            || (marked.contains(database) && y.triggers == names.size() && !y.withoutTransactions
                && y.indexes == static_cast<qsizetype>(BudgetBalanceIndexes().size())
                && y.columns == static_cast<qsizetype>(BudgetBalanceColumns().size())))
            continue;
        if (!busy)
            busy.emplace();
        try {
            KeepBudgetBalances(mysql, database, lockWaitSeconds);
            made << database;
        } catch (const db::ConnectionLost&) {
            throw;
        } catch (const db::DbError&) {
            // Held open by a workstation, refused, or not this login's to
            // change: its readers sum until a start can count it.
        }
    }
    return made;
}

} // namespace schema
