#include "schema/BudgetBalances.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "schema/BudgetLimits.h"
#include "schema/CommitmentLines.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace schema {

namespace {

/// The kept table's columns and keys, as `godina.sql` makes them. The
/// codes keep the lines' types and collation, so that the checks'
/// conditions compare them as they compare the lines'; `Kljuc` holds their
/// exact bytes, NULL apart from an empty text, and keys a row with its kind
/// and month. The amount is in no secondary index: a unit that writes many
/// lines on one budget line updates the same rows again and again before it
/// commits, and an update that moves a secondary index's entry makes the
/// server walk back through the row's earlier versions of that unit to see
/// who holds the entries beside it, longer with every update (500 lines of
/// one journal on one line took about 1 s where the rows without the
/// amount in their indexes take a fraction).
const QString kDefinition = QStringLiteral(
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
    "  KEY `budzet` (`Vrsta`,`IzF`,`FK`,`strProgram_Sifra`,`PASifra`,`SP`,`Konto`,`Mesec`),\n"
    "  KEY `budzet_fk` (`Vrsta`,`IzF`,`FK`,`Konto`,`Mesec`)");

const QString kColumns =
    QStringLiteral("(`Vrsta`, `Konto`, `IzF`, `FK`, `strProgram_Sifra`, `PASifra`, `SP`, `Mesec`, `Kljuc`, `Iznos`)");
const QStringList kColumnNames = {QStringLiteral("Vrsta"),   QStringLiteral("Konto"), QStringLiteral("IzF"),
                                  QStringLiteral("FK"),      QStringLiteral("strProgram_Sifra"),
                                  QStringLiteral("PASifra"), QStringLiteral("SP"),    QStringLiteral("Mesec"),
                                  QStringLiteral("Kljuc"),   QStringLiteral("Iznos")};
const QString kAdd =
    QStringLiteral(" on duplicate key update `Iznos` = `budzetstanje`.`Iznos` + values(`Iznos`)");
/// The rows of a statement that writes several kept rows, in the order of
/// the table's key (`Vrsta`, `Mesec`, `Kljuc`: the first, eighth and ninth
/// of kColumns): a statement locks the rows it writes one after another, and
/// two workstations that take them in one order wait for each other instead
/// of meeting (KeptRowsFirst.h).
const QString kInKeyOrder = QStringLiteral(" order by 1, 8, 9");
/// The same, each kept row once: lines that share a row (or a gate) write
/// it once.
const QString kGroupedInKeyOrder = QStringLiteral(" group by 1, 8, 9") + kInKeyOrder;

/// The key of the gate of the FK `fk` (an SQL expression): its text as the
/// code columns compare it (letter case and trailing spaces aside), so that
/// two lines whose rows one check reads together meet at one gate.
QString gateKeyOf(const QString& fk)
{
    return QStringLiteral("weight_string(convert(rtrim(ifnull(%1, '')) using latin1))").arg(fk);
}

/// A select of the gate of the FK `fk` as the kept columns take it, with
/// what follows it (" from … where …").
QString gateSelect(const QString& fk, const QString& from)
{
    const QStringList values = {QString::number(kBalanceGate), QStringLiteral("''"), QStringLiteral("''"),
                                QStringLiteral("ifnull(%1, '')").arg(fk), QStringLiteral("NULL"), QStringLiteral("NULL"),
                                QStringLiteral("NULL"), QStringLiteral("0"), gateKeyOf(fk), QStringLiteral("0")};
    QStringList named;
    for (qsizetype i = 0; i < values.size(); ++i)
        named << values[i] + QStringLiteral(" as `") + kColumnNames[i] + u'`';
    return QStringLiteral("select distinct ") + named.join(QStringLiteral(", ")) + from;
}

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
    /// The condition that a line (`line`, whose header is `header`) counts,
    /// or empty. `database` is empty in a trigger (whose reads of other rows
    /// are locked) and names the year in its count (whose tables are named
    /// qualified with it and without aliases).
    std::function<QString(const QString& line, const QString& header, const QString& database)> counted;
    QString amount;     ///< what a line `%1` adds, an exact decimal
    QStringList moving; ///< the line's columns besides its codes and link whose change moves its amount
    QStringList headerMoving; ///< the header's columns besides its key and date whose change moves its lines
    /// What the count reads the lines from, named as the line table; empty:
    /// the table itself.
    std::function<QString(const QString& database)> countFrom;
    QStringList linkIndexRest = {}; ///< the columns of `linkIndex` after `link`, as the schema makes it
    QString headerCounted = {};     ///< the condition on its header `%1` that its lines count, or empty
    /// `counted` as a join, for a statement that reads many lines (`line`
    /// of `header`) at once; none: `counted` serves.
    std::function<UnchangedJoin(const QString& line, const QString& header)> countedInBulk = {};
};

QString exact(const QString& column)
{
    return QStringLiteral("cast(coalesce(%1, 0) as decimal(20,3))").arg(column);
}

/// The change lines' table as a statement names it: in a trigger, or
/// qualified with the year in its count.
QString changeTable(const QString& database)
{
    return database.isEmpty() ? QStringLiteral("`prilogstavke6`")
                              : db::sql::tableName(database + QStringLiteral(".prilogstavke6"));
}

const std::vector<BalanceSource>& balanceSources()
{
    static const std::vector<BalanceSource> all = [] {
        const QString iznos = exact(QStringLiteral("%1.`Iznos`"));
        std::vector<BalanceSource> s;
        for (int kind : {1, 3})
            s.push_back({kind, QStringLiteral("prilogstavke%1").arg(kind), QStringLiteral("priloggla%1").arg(kind),
                         QStringLiteral("RecFin"), QStringLiteral("recFin"), QStringLiteral("EK"), QStringLiteral("DatumIsplate"), {}, {},
                         iznos, {QStringLiteral("Iznos")}, {}, {}});
        // A commitment line counts while no change names it, a change only
        // while it is its commitment line's latest (CommitmentLines.h); the
        // triggers of commitmentChangeTriggers() move the others a change
        // line's arrival, departure or new key affects.
        s.push_back({5, QStringLiteral("prilogstavke5"), QStringLiteral("priloggla5"), QStringLiteral("RecFin"),
                     QStringLiteral("RecFin_RedniBroj"), QStringLiteral("EK"), {}, QStringLiteral("DatPl"),
                     [](const QString& line, const QString& header, const QString& database) {
                         return CommitmentLineUnchangedSql(line, header, changeTable(database), database.isEmpty());
                     },
                     iznos, {QStringLiteral("Iznos"), QStringLiteral("DatPl"), QStringLiteral("RedniBroj")},
                     {QStringLiteral("BrojZahteva")}, {}, {QStringLiteral("RedniBroj")}, {},
                     [](const QString& line, const QString& header) {
                         return CommitmentLineUnchangedJoin(line, header, QStringLiteral("c"));
                     }});
        s.push_back({6, QStringLiteral("prilogstavke6"), QStringLiteral("priloggla6"), QStringLiteral("RecFin"),
                     QStringLiteral("recFin"), QStringLiteral("EK"), {}, QStringLiteral("DatPl"),
                     [](const QString& line, const QString&, const QString& database) {
                         return database.isEmpty() ? LatestCommitmentChangeSql(line, changeTable(database), true)
                                                   : line + QStringLiteral(".`Najnovija` = 1");
                     },
                     iznos,
                     {QStringLiteral("Iznos"), QStringLiteral("DatPl"), QStringLiteral("BrojZahteva"),
                      QStringLiteral("PodRB")},
                     {}, ChangesWithLatestSql});
        // Direct postings of the subsidiary ledger: a credit gives back, a
        // debit uses.
        // The year's closing journals close what was spent: no spending nor
        // refund of a budget line.
        s.push_back({kBalanceOfLedger, QStringLiteral("finstavke"), QStringLiteral("finglava"),
                     QStringLiteral("RecGla"), QStringLiteral("recgla"), QStringLiteral("SifraKonta"), QStringLiteral("Datum"), {},
                     [](const QString& line, const QString&, const QString&) {
                         return QStringLiteral("%1.`prilog` is null and %1.`VrstaKnjige` = 'Pomocna'").arg(line);
                     },
                     exact(QStringLiteral("%1.`Potrazivanje`")) + QStringLiteral(" - ")
                         + exact(QStringLiteral("%1.`Dug`")),
                     {QStringLiteral("Potrazivanje"), QStringLiteral("Dug"), QStringLiteral("prilog"),
                      QStringLiteral("VrstaKnjige")},
                     {QStringLiteral("VrstaDod")}, {}, {QStringLiteral("prilog"), QStringLiteral("VrstaKnjige")},
                     NotAClosingJournal(QStringLiteral("%1"))});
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
/// unquoted), so that no two different sets of codes give one key; with
/// `byFk` only the account, the source and the FK.
QString keyOf(const BalanceSource& s, const QString& row, bool byFk = false)
{
    QStringList parts;
    QStringList codes = {s.account, QStringLiteral("IzF"), QStringLiteral("FK")};
    if (!byFk)
        codes << QStringLiteral("strProgram_Sifra") << QStringLiteral("PASifra") << QStringLiteral("SP");
    for (const QString& c : codes)
        parts << QStringLiteral("quote(") + column(row, c) + u')';
    return QStringLiteral("cast(concat(") + parts.join(QStringLiteral(", ")) + QStringLiteral(") as binary)");
}

/// Every line is kept at both levels at once: joined to these two rows, a
/// line gives its row of its whole budget line (`n` 0) and its row of its
/// account, source and FK alone (`n` 1), in the same statement.
const QString kLevels = QStringLiteral("(select 0 as `n` union all select 1) v");
const QString kByFk = QStringLiteral("v.`n`");

/// The same two rows after a third (`n` -1), which gives the line's FK's
/// gate (kBalanceGate) in the same read: a statement that writes a line's
/// rows takes its gate with them, first, without reading the line again.
const QString kLevelsWithGate = QStringLiteral("(select -1 as `n` union all select 0 union all select 1) v");
const QString kIsGate = QStringLiteral("v.`n` < 0");

/// `value` at the levels of the rows, `gate` at the gate's.
QString orGate(const QString& gate, const QString& value)
{
    return QStringLiteral("if(") + kIsGate + QStringLiteral(", ") + gate + QStringLiteral(", ") + value + u')';
}

/// The key of line `row`'s kept row at the level of kLevels' current row.
QString levelKeyOf(const BalanceSource& s, const QString& row)
{
    return QStringLiteral("if(%1, %2, %3)").arg(kByFk, keyOf(s, row, true), keyOf(s, row));
}

/// A budget-line code of line `row` as the level keeps it: none at the
/// level of the account and FK.
QString levelCode(const QString& row, const QString& code)
{
    return QStringLiteral("if(%1, NULL, %2)").arg(kByFk, column(row, code));
}

/// The kept row's values for line `row`: its kind, codes and key, `month`
/// and `amount`, at the level of kLevels' current row; named as the kept
/// columns when `named`.
QString keptValues(const BalanceSource& s, const QString& row, const QString& month, const QString& amount, bool named = false,
                   bool withGate = false)
{
    QStringList v = {QStringLiteral("%1 + %2 * %3").arg(s.kind).arg(kByFk).arg(kBalanceByAccountAndFk),
                     column(row, s.account),
                     column(row, QStringLiteral("IzF")),
                     column(row, QStringLiteral("FK")),
                     levelCode(row, QStringLiteral("strProgram_Sifra")),
                     levelCode(row, QStringLiteral("PASifra")),
                     levelCode(row, QStringLiteral("SP")),
                     month,
                     levelKeyOf(s, row),
                     amount};
    if (withGate) {
        // At kLevelsWithGate's first row, the gate of the line's FK as
        // gateSelect() gives it (the codes' levels give no program,
        // activity nor project there).
        const QString fk = column(row, QStringLiteral("FK"));
        v[0] = orGate(QString::number(kBalanceGate), v[0]);
        v[1] = orGate(QStringLiteral("''"), v[1]);
        v[2] = orGate(QStringLiteral("''"), v[2]);
        v[3] = orGate(QStringLiteral("ifnull(%1, '')").arg(fk), v[3]);
        v[7] = orGate(QStringLiteral("0"), v[7]);
        v[8] = orGate(gateKeyOf(fk), v[8]);
        v[9] = orGate(QStringLiteral("0"), v[9]);
    }
    QStringList out;
    for (qsizetype i = 0; i < v.size(); ++i)
        out << (named ? v[i] + QStringLiteral(" as `") + kColumnNames[i] + u'`' : v[i]);
    return out.join(QStringLiteral(", "));
}

/// " and" the condition that line `row` of header `header` counts, or
/// nothing for a kind whose every line counts (`database` as
/// BalanceSource::counted takes it).
QString counted(const BalanceSource& s, const QString& row, const QString& header, const QString& database = {})
{
    return s.counted ? QStringLiteral(" and (") + s.counted(row, header, database) + u')' : QString();
}

/// " and" the condition that the lines of header `header` count, or nothing.
QString headerCounted(const BalanceSource& s, const QString& header)
{
    return s.headerCounted.isEmpty() ? QString() : QStringLiteral(" and ") + s.headerCounted.arg(header);
}

/// The date bounding a line `row` whose header is `header`.
QString dateOf(const BalanceSource& s, const QString& row, const QString& header)
{
    return s.headerDate.isEmpty() ? column(row, s.lineDate) : column(header, s.headerDate);
}

/// The statement that adds the rows of `derived` (named as the kept
/// columns) to the kept table: the rows of one kept row summed first, and
/// what is taken away written before what is added. The rows that refuse a
/// budget line over its limit (BudgetLimits.h) judge each kept row as it is
/// written, so a line that moves (to another month, or a change line that
/// takes its commitment line's place) is seen once it has left its old
/// place, and an amount lowered on its own row as the lowering it is. The
/// gates among them (kBalanceGate) come before any of it, in the order of
/// their keys (KeptRowsFirst.h).
QString insertFromDerived(const QString& derived)
{
    QStringList picked;
    for (const QString& c : kColumnNames)
        picked << (c == u"Iznos" ? QStringLiteral("sum(x.`Iznos`)") : QStringLiteral("x.`") + c + u'`');
    return QStringLiteral("insert into `budzetstanje` ") + kColumns + QStringLiteral(" select ")
        + picked.join(QStringLiteral(", ")) + QStringLiteral(" from (") + derived
        + QStringLiteral(") x group by x.`Vrsta`, x.`Mesec`, x.`Kljuc` order by x.`Vrsta` <> ") + QString::number(kBalanceGate)
        + QStringLiteral(", if(x.`Vrsta` = ") + QString::number(kBalanceGate)
        + QStringLiteral(", x.`Kljuc`, NULL), sum(x.`Iznos`) > 0") + kAdd;
}

/// A line's own part, added (`sign` "") or taken away ("-"), read with its
/// header under a shared lock (see the header).
QString lineSelect(const BalanceSource& s, const QString& row, const QString& sign, const QString& also, bool named)
{
    return QStringLiteral("select ")
        + keptValues(s, row, monthOf(dateOf(s, row, QStringLiteral("h"))), sign + u'(' + s.amount.arg(row) + u')', named)
        + QStringLiteral(" from `") + s.header + QStringLiteral("` h join ") + kLevels
        + QStringLiteral(" where h.`Record` = ") + column(row, s.link) + counted(s, row, QStringLiteral("h"))
        + headerCounted(s, QStringLiteral("h")) + also
        + QStringLiteral(" lock in share mode");
}

/// Whether the lines of `s` count by a condition on the line alone (or
/// count all): their triggers read nothing but the line's header, by its
/// key, before they write (see lineWithGate()).
bool countedByTheLine(const BalanceSource& s)
{
    return !s.counted || s.kind == kBalanceOfLedger;
}

/// The condition that line `row` (NEW or OLD) of such a source counts
/// somewhere, asked of the line alone, or empty for a kind whose lines all
/// count.
QString countsByTheLine(const BalanceSource& s, const QString& row)
{
    return s.counted ? u'(' + s.counted(row, {}, {}) + u')' : QString();
}

/// The statement of a line's insert or delete trigger (`sign` "" or "-")
/// for a kind counted by the line alone: its FK's gate and its two rows,
/// in that order, from one read of its header under a shared lock. The
/// header is read by its key before the first row is written (the server
/// reads a table found by a constant key while it plans), and nothing else
/// is read, so the statement takes the header before the gate as a unit
/// that writes the header first does; the rows come in the order of the
/// levels (the gate, the whole budget line's row, the account's), which is
/// the table's key's.
QString lineWithGate(const BalanceSource& s, const QString& row, const QString& sign)
{
    return QStringLiteral("insert into `budzetstanje` ") + kColumns + QStringLiteral(" select ")
        + keptValues(s, row, monthOf(dateOf(s, row, QStringLiteral("h"))), sign + u'(' + s.amount.arg(row) + u')', false,
                     true)
        + QStringLiteral(" from `") + s.header + QStringLiteral("` h join ") + kLevelsWithGate
        + QStringLiteral(" where h.`Record` = ") + column(row, s.link) + headerCounted(s, QStringLiteral("h"))
        + QStringLiteral(" lock in share mode") + kAdd;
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
        + QStringLiteral("`) join ") + kLevels + QStringLiteral(" where s.`") + s.link + QStringLiteral("` = ")
        + column(header, QStringLiteral("Record")) + counted(s, QStringLiteral("s"), header) + headerCounted(s, header)
        + also
        + QStringLiteral(" group by ") + kByFk + QStringLiteral(", ") + levelKeyOf(s, QStringLiteral("s"))
        + (s.headerDate.isEmpty() ? QStringLiteral(", ") + monthOf(date) : QString());
}

/// " and" the condition that a ledger line `row` counts somewhere, asked of
/// the line alone; nothing for another kind, whose lines all take their
/// gate (a posting's ledger lines count nowhere and need none).
QString countsAlone(const BalanceSource& s, const QString& row)
{
    return s.kind == kBalanceOfLedger ? QStringLiteral(" and (") + s.counted(row, {}, {}) + u')' : QString();
}

/// The gate of line `row` (NEW or OLD) of `s` as a part of a statement's
/// rows, where `also` holds, read with its header under the shared lock the
/// line's own rows read it by: a statement reads all it reads before it
/// writes its first row, and so takes the gate after the header, as a
/// unit that writes or deletes a header and then its lines does.
QString gateOfLine(const BalanceSource& s, const QString& row, const QString& also = {})
{
    return QStringLiteral("select * from (")
        + gateSelect(column(row, QStringLiteral("FK")),
                     QStringLiteral(" from `") + s.header + QStringLiteral("` h where h.`Record` = ") + column(row, s.link)
                         + countsAlone(s, row) + headerCounted(s, QStringLiteral("h")) + also
                         + QStringLiteral(" lock in share mode"))
        + QStringLiteral(") gate");
}

/// The gates of the lines of `s` that `from` finds (" from … where …", the
/// lines named `s`), as a part of a statement's rows, read under a shared
/// lock as the rows' own reads read them.
QString gatesOfLines(const BalanceSource& s, const QString& from)
{
    return QStringLiteral("select * from (")
        + gateSelect(QStringLiteral("s.`FK`"),
                     from + countsAlone(s, QStringLiteral("s")) + QStringLiteral(" lock in share mode"))
        + QStringLiteral(") gate");
}

std::vector<KeptTrigger> balanceTriggers()
{
    std::vector<KeptTrigger> all;
    for (const BalanceSource& s : balanceSources()) {
        // A line: its part added, moved or taken away. An update that moves
        // nothing counted (a posting's marks) reads and locks nothing.
        QStringList same = {QStringLiteral("OLD.`") + s.link + QStringLiteral("` <=> NEW.`") + s.link + u'`',
                            keyOf(s, QStringLiteral("OLD")) + QStringLiteral(" = ") + keyOf(s, QStringLiteral("NEW"))};
        for (const QString& c : s.moving)
            same << QStringLiteral("OLD.`") + c + QStringLiteral("` <=> NEW.`") + c + u'`';
        // Asked by the trigger's IF, before its statement is run at all.
        const QString changed = QStringLiteral("not (") + same.join(QStringLiteral(" and ")) + u')';
        // Each takes its FK's gate with its rows, before them
        // (KeptRowsFirst.h): a unit that writes one line takes it here. A
        // line counted by itself alone (a ledger line of a posting counts
        // nowhere) is asked so before anything is read.
        const QString oldRow = QStringLiteral("OLD"), newRow = QStringLiteral("NEW");
        const auto lineTrigger = [&](const QString& event, const QString& row, const QString& sign) -> KeptTrigger {
            const QString name = s.lines + QStringLiteral("_stanje_a") + event.at(0);
            if (countedByTheLine(s))
                return {name, s.lines, event, lineWithGate(s, row, sign), QStringLiteral("after"), countsByTheLine(s, row)};
            // A line whose count reads other lines (a commitment line's
            // change lines) reads them all before its gate.
            return {name, s.lines, event,
                    insertFromDerived(u'(' + lineSelect(s, row, sign, {}, true) + QStringLiteral(") union all (")
                                      + gateOfLine(s, row) + u')')};
        };
        all.push_back(lineTrigger(QStringLiteral("insert"), newRow, {}));
        all.push_back({s.lines + QStringLiteral("_stanje_au"), s.lines, QStringLiteral("update"),
                       insertFromDerived(u'(' + lineSelect(s, oldRow, QStringLiteral("-"), {}, true)
                                         + QStringLiteral(") union all (") + lineSelect(s, newRow, {}, {}, false)
                                         + QStringLiteral(") union all (") + gateOfLine(s, oldRow)
                                         + QStringLiteral(") union all (") + gateOfLine(s, newRow) + u')'),
                       QStringLiteral("after"), changed});
        all.push_back(lineTrigger(QStringLiteral("delete"), oldRow, QStringLiteral("-")));

        // A header: its lines counted from its arrival, moved with its date
        // (or its key), taken away with it.
        QString moved = QStringLiteral("OLD.`Record` <=> NEW.`Record`");
        if (!s.headerDate.isEmpty())
            moved += QStringLiteral(" and ") + monthOf(column(QStringLiteral("OLD"), s.headerDate)) + QStringLiteral(" = ")
                + monthOf(column(QStringLiteral("NEW"), s.headerDate));
        for (const QString& c : s.headerMoving)
            moved += QStringLiteral(" and OLD.`") + c + QStringLiteral("` <=> NEW.`") + c + u'`';
        // Asked by the trigger's IF: a header's totals or marks written
        // (a request line's save writes its request's) run nothing.
        const QString headerChanged = QStringLiteral("not (") + moved + u')';
        all.push_back({s.header + QStringLiteral("_stanje_ai"), s.header, QStringLiteral("insert"),
                       QStringLiteral("insert into `budzetstanje` ") + kColumns + u' '
                           + headerSelect(s, QStringLiteral("NEW"), {}, {}, false) + kAdd});
        // A header that moves or takes away its lines takes their FKs'
        // gates with their rows, as a unit that writes several lines does.
        const QString linesOfHeader = QStringLiteral(" from `") + s.lines + QStringLiteral("` s force index (`")
            + s.linkIndex + QStringLiteral("`) where s.`") + s.link + QStringLiteral("` = OLD.`Record`");
        all.push_back({s.header + QStringLiteral("_stanje_au"), s.header, QStringLiteral("update"),
                       insertFromDerived(headerSelect(s, QStringLiteral("OLD"), QStringLiteral("-"), {}, true)
                                         + QStringLiteral(" union all ")
                                         + headerSelect(s, QStringLiteral("NEW"), {}, {}, false)
                                         + QStringLiteral(" union all ") + gatesOfLines(s, linesOfHeader)),
                       QStringLiteral("after"), headerChanged});
        all.push_back({s.header + QStringLiteral("_stanje_ad"), s.header, QStringLiteral("delete"),
                       insertFromDerived(headerSelect(s, QStringLiteral("OLD"), QStringLiteral("-"), {}, true)
                                         + QStringLiteral(" union all ") + gatesOfLines(s, linesOfHeader))});
    }
    return all;
}

/// A change line's arrival, departure or new key (number and line) also
/// moves what the change lines of the same commitment line do not: the
/// commitment line, which counts again once no change names it and counts
/// no more once one does, and the latest of the other changes of that line,
/// which counts once it is the latest again and no more once a later change
/// comes. `row` is OLD or NEW, the change line whose commitment line is
/// looked at; `before` and `after` say whether the event's OLD and NEW rows
/// exist. The rows the event touches are left to the line's own triggers.
QString commitmentChangeMoves(const BalanceSource& commitments, const BalanceSource& changes, const QString& row,
                              bool before, bool after, const QString& also = {})
{
    const QString named = NamesCommitmentLineSql(row) + also;
    const auto sameLine = [&](const QString& other) {
        return QStringLiteral("(%1 and %2.`BrojZahteva` = %3.`BrojZahteva` and %2.`PodRB` = %3.`PodRB`)")
            .arg(NamesCommitmentLineSql(other), other, row);
    };
    QStringList own; // the event's rows, which the others are read without
    if (before)
        own << QStringLiteral("OLD.`Record`");
    if (after)
        own << QStringLiteral("NEW.`Record`");
    const QString others = QStringLiteral("`prilogstavke6`.`BrojZahteva` = %1.`BrojZahteva` and `prilogstavke6`.`PodRB` = "
                                          "%1.`PodRB` and `prilogstavke6`.`Record` + 0 not in (%2)")
                               .arg(row, own.join(u','));
    // Whether the line had (has) a change before (after) the event.
    const QString changesOfLine = QStringLiteral("`prilogstavke6` force index (`BrojZahteva_PodRB`)");
    const QString othersExist = QStringLiteral("exists (select 1 from ") + changesOfLine + QStringLiteral(" where ")
        + others + QStringLiteral(" lock in share mode)");
    const QString changedBefore = before ? u'(' + othersExist + QStringLiteral(" or ") + sameLine(QStringLiteral("OLD")) + u')'
                                         : othersExist;
    const QString changedAfter = after ? u'(' + othersExist + QStringLiteral(" or ") + sameLine(QStringLiteral("NEW")) + u')'
                                       : othersExist;
    // Each read starts from the named line's own rows (the commitment by its
    // number, the change by its record): in a trigger a read locks what it
    // passes, and a plan starting elsewhere would wait for every other
    // workstation's open lines.
    const QString s = QStringLiteral("s");
    const QString commitment =
        QStringLiteral("select ")
        + keptValues(commitments, s, monthOf(column(s, QStringLiteral("DatPl"))),
                     QStringLiteral("if(") + changedAfter + QStringLiteral(", -1, 1) * sum(")
                         + commitments.amount.arg(s) + u')',
                     true)
        + QStringLiteral(" from `priloggla5` g force index (`BrojZahteva`) straight_join `prilogstavke5` s force index "
                         "(`RecFin_RedniBroj`) on s.`RecFin` = g.`Record` join ")
        + kLevels + QStringLiteral(" where ")
        + named + QStringLiteral(" and g.`BrojZahteva` = ") + row + QStringLiteral(".`BrojZahteva` and ")
        + CommitmentLineKeySql(QStringLiteral("cast(s.`RedniBroj` as char)")) + QStringLiteral(" = ") + row
        + QStringLiteral(".`PodRB` and (") + changedBefore + QStringLiteral(") <> (") + changedAfter
        + QStringLiteral(") group by ") + kByFk + QStringLiteral(", ") + levelKeyOf(commitments, s) + QStringLiteral(", ")
        + monthOf(column(s, QStringLiteral("DatPl"))) + QStringLiteral(" lock in share mode");

    // The latest of the other changes counts while no event's row is later.
    const QString p = QStringLiteral("p");
    const auto countsBeside = [&](const QString& event) {
        return QStringLiteral("not (") + sameLine(event) + QStringLiteral(" and ") + event
            + QStringLiteral(".`Record` > p.`Record`)");
    };
    const QString latestBefore = before ? countsBeside(QStringLiteral("OLD")) : QStringLiteral("1");
    const QString latestAfter = after ? countsBeside(QStringLiteral("NEW")) : QStringLiteral("1");
    const QString latest =
        QStringLiteral("select ")
        + keptValues(changes, p, monthOf(column(p, QStringLiteral("DatPl"))),
                     QStringLiteral("if(") + latestAfter + QStringLiteral(", 1, -1) * ") + changes.amount.arg(p), true)
        + QStringLiteral(" from `prilogstavke6` p straight_join `priloggla6` h on h.`Record` = p.`RecFin` join ")
        + kLevels + QStringLiteral(" where ")
        + named
        + QStringLiteral(" and p.`Record` = (select max(`prilogstavke6`.`Record`) from ") + changesOfLine
        + QStringLiteral(" where ") + others
        + QStringLiteral(" lock in share mode) and (") + latestBefore + QStringLiteral(") <> (") + latestAfter
        + QStringLiteral(") lock in share mode");
    return u'(' + commitment + QStringLiteral(") union all (") + latest + u')';
}

std::vector<KeptTrigger> commitmentChangeTriggers()
{
    const auto ofKind = [](int kind) -> const BalanceSource& {
        for (const BalanceSource& s : balanceSources())
            if (s.kind == kind)
                return s;
        throw std::logic_error("no balance source of that kind");
    };
    const BalanceSource& commitments = ofKind(5);
    const BalanceSource& changes = ofKind(6);
    const QString table = changes.lines;
    const QString oldRow = QStringLiteral("OLD"), newRow = QStringLiteral("NEW");
    // An update that keeps the line's key and record moves nothing here; the
    // line named after it is looked at only when it is another one.
    const QString rekeyed = QStringLiteral(" and not (OLD.`BrojZahteva` <=> NEW.`BrojZahteva` and OLD.`PodRB` <=> "
                                           "NEW.`PodRB` and OLD.`Record` <=> NEW.`Record`)");
    const QString another = QStringLiteral(" and not (") + NamesCommitmentLineSql(oldRow)
        + QStringLiteral(" and OLD.`BrojZahteva` = NEW.`BrojZahteva` and OLD.`PodRB` = NEW.`PodRB`)");
    const QString updated = commitmentChangeMoves(commitments, changes, oldRow, true, true, rekeyed)
        + QStringLiteral(" union all ")
        + commitmentChangeMoves(commitments, changes, newRow, true, true, rekeyed + another);
    const auto part = [&updated](const QString& sign) {
        return QStringLiteral("select * from (") + updated + QStringLiteral(") m where m.`Iznos` ") + sign
            + QStringLiteral(" 0");
    };
    // A change's arrival only takes away (its commitment line, or the
    // change before it, counts no more), its departure only gives back; an
    // update that names another line does both, in two triggers: the one
    // that takes away fires before the change line's own row is moved, the
    // one that gives back after it (BudgetBalancesTable()).
    // The first of a change line's triggers take its FK's gate with their
    // rows (the line's own triggers come after them); the one that gives
    // back fires after the line's own, which took it.
    const auto withGate = [&changes](const QString& moves, const QString& row, const QString& also) {
        return moves + QStringLiteral(" union all (") + gateOfLine(changes, row, also) + u')';
    };
    return {
        {table + QStringLiteral("_obaveza_ai"), table, QStringLiteral("insert"),
         insertFromDerived(withGate(commitmentChangeMoves(commitments, changes, newRow, false, true), newRow, {}))},
        {table + QStringLiteral("_obaveza_au"), table, QStringLiteral("update"),
         insertFromDerived(withGate(withGate(part(QStringLiteral("<")), oldRow, rekeyed), newRow, rekeyed))},
        {table + QStringLiteral("_obaveza_au_vraca"), table, QStringLiteral("update"),
         insertFromDerived(part(QStringLiteral(">")))},
        {table + QStringLiteral("_obaveza_ad"), table, QStringLiteral("delete"),
         insertFromDerived(withGate(commitmentChangeMoves(commitments, changes, oldRow, true, false), oldRow, {}))},
    };
}

QString inDatabase(const QString& database, const QString& table)
{
    return db::sql::tableName(database + u'.' + table);
}

/// The statements that fill the emptied table from `database`'s lines, one
/// per kind: under the count's lock the tables are named as they are
/// locked, without aliases, and each only once in a statement (a kind's
/// condition may read another kind's lines).
QStringList countOf(const QString& database)
{
    QStringList kinds;
    for (const BalanceSource& s : balanceSources()) {
        const QString lines = db::sql::identifier(s.lines), header = db::sql::identifier(s.header);
        const QString date = monthOf(dateOf(s, lines, header));
        kinds << QStringLiteral("insert into ") + inDatabase(database, kBudgetBalancesTable) + u' ' + kColumns
                + QStringLiteral(" select ")
                + keptValues(s, lines, date, QStringLiteral("sum(") + s.amount.arg(lines) + u')') + QStringLiteral(" from ")
                + (s.countFrom ? s.countFrom(database) : inDatabase(database, s.lines)) + QStringLiteral(" join ")
                + inDatabase(database, s.header)
                + QStringLiteral(" on ") + column(header, QStringLiteral("Record")) + QStringLiteral(" = ")
                + column(lines, s.link) + QStringLiteral(" join ") + kLevels + QStringLiteral(" where 1")
                + counted(s, lines, header, database) + headerCounted(s, header) + QStringLiteral(" group by ")
                + kByFk + QStringLiteral(", ") + levelKeyOf(s, lines) + QStringLiteral(", ") + date;
    }
    return kinds;
}

/// The statement that adds (`sign` "") or takes away ("-") `sums` at both
/// levels: a select of source `s`'s lines' codes (named as the lines name
/// them), `Mesec` and `Iznos`, grouped by their exact bytes and month, that
/// may read the common table expressions of `with` ("with …"), with the
/// gates of their FKs before them (KeptRowsFirst.h), from the same sums:
/// the statement groups, so it has read every line before it writes its
/// first row, and the lines are read once.
QString addedSums(const BalanceSource& s, const QString& sums, const QString& sign, const QString& with)
{
    const QString d = QStringLiteral("d");
    return QStringLiteral("insert into `budzetstanje` ") + kColumns + (with.isEmpty() ? QString() : u' ' + with)
        + QStringLiteral(" select ")
        + keptValues(s, d, QStringLiteral("d.`Mesec`"), sign + QStringLiteral("sum(d.`Iznos`)"), false, true)
        + QStringLiteral(" from (") + sums + QStringLiteral(") d straight_join ") + kLevelsWithGate
        + QStringLiteral(" group by ") + kByFk + QStringLiteral(", ")
        + orGate(gateKeyOf(column(d, QStringLiteral("FK"))), levelKeyOf(s, d)) + QStringLiteral(", ")
        + orGate(QStringLiteral("0"), QStringLiteral("d.`Mesec`")) + kInKeyOrder + kAdd;
}

/// The columns of a line of source `s` that key its kept row: its account
/// and budget codes.
QStringList codeColumns(const BalanceSource& s)
{
    return {s.account,
            QStringLiteral("IzF"),
            QStringLiteral("FK"),
            QStringLiteral("strProgram_Sifra"),
            QStringLiteral("PASifra"),
            QStringLiteral("SP")};
}

/// A select of the lines `row` of source `s` that `from` (" from … where …")
/// finds, summed by their codes' exact bytes and `month`: the codes named as
/// the lines name them, `Mesec`, and `Iznos` the sum of `amount`; read
/// under a shared lock when `locked`.
QString codeSums(const BalanceSource& s, const QString& row, const QString& month, const QString& amount,
                 const QString& from, bool locked)
{
    QStringList codes, bytes;
    for (const QString& c : codeColumns(s)) {
        codes << column(row, c);
        bytes << QStringLiteral("cast(") + column(row, c) + QStringLiteral(" as binary)");
    }
    return QStringLiteral("select ") + codes.join(QStringLiteral(", ")) + QStringLiteral(", ") + month
        + QStringLiteral(" as `Mesec`, sum(") + amount + QStringLiteral(") as `Iznos`") + from
        + QStringLiteral(" group by ") + bytes.join(QStringLiteral(", ")) + QStringLiteral(", ") + month
        + (locked ? QStringLiteral(" lock in share mode") : QString());
}

/// What `documents` count, added (`sign` "") or taken away ("-"), grouped
/// by the kept rows, with their lines read under a shared lock as the
/// triggers read them. The lines are reached by their link and summed by
/// their codes' exact bytes and month first; only those sums are joined to
/// the two levels and keyed: keyed line by line, 5,000 commitment lines of
/// one budget line took 75 ms where their sums take a fraction. Left free,
/// the server read a kind's counted lines of the whole year (an index on
/// the line's kind leads with what `counted` asks) once for each header
/// and level, 0.6 s for the 20 posting orders of a 5,000-request import on
/// a loaded year, where their own 30,000 lines take 0.15 s.
QStringList documentPartOf(const KeptDocuments& documents, const QString& sign)
{
    // A change line also moves its commitment line and the other changes of
    // that line, which belong to other documents: only its triggers keep
    // those.
    if (documents.lines.compare(QStringLiteral("prilogstavke6"), Qt::CaseInsensitive) == 0)
        throw std::logic_error("commitment change lines are kept by their triggers, not in bulk");
    QStringList out;
    for (const BalanceSource& s : balanceSources()) {
        if (s.header.compare(documents.header, Qt::CaseInsensitive) != 0
            || s.lines.compare(documents.lines, Qt::CaseInsensitive) != 0)
            continue;
        const QString date = monthOf(dateOf(s, QStringLiteral("s"), QStringLiteral("g")));
        const std::optional<UnchangedJoin> bulk =
            s.countedInBulk ? std::optional(s.countedInBulk(QStringLiteral("s"), QStringLiteral("g"))) : std::nullopt;
        const QString sums = codeSums(
            s, QStringLiteral("s"), date, s.amount.arg(QStringLiteral("s")),
            QStringLiteral(" from `") + s.header + QStringLiteral("` g straight_join `") + s.lines
                + QStringLiteral("` s force index (`") + s.linkIndex + QStringLiteral("`) on g.`Record` = ")
                + column(QStringLiteral("s"), s.link) + (bulk ? bulk->join : QString()) + QStringLiteral(" where (")
                + documents.where + u')'
                + (bulk ? QStringLiteral(" and ") + bulk->condition
                        : counted(s, QStringLiteral("s"), QStringLiteral("g")))
                + headerCounted(s, QStringLiteral("g")),
            true);
        // Their gates with them, from the sums of the lines that count:
        // a line that counts nowhere writes no row to be gated.
        out << addedSums(s, sums, sign, {});
    }
    return out;
}

/// The source whose lines are `lines`, or none.
const BalanceSource* sourceOfLines(const QString& lines)
{
    for (const BalanceSource& s : balanceSources())
        if (s.lines.compare(lines, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace

QString NotAClosingJournal(const QString& header)
{
    return QStringLiteral("not (%1.`VrstaDod` <=> ").arg(header) + db::sql::text(kClosingJournalKind) + u')';
}

void AddBalanceLines(db::Connection& c, const QString& linesTable, const std::vector<BalanceLine>& lines)
{
    // A writer knows what it wrote, not what a condition on other rows
    // says of it: a kind whose lines count by such a condition is kept so
    // only where the condition reads no more of a line than its header's
    // number and its own (a commitment line, which counts while no change
    // names it), and the statement asks it.
    const BalanceSource* source = sourceOfLines(linesTable);
    if (!source || (source->counted && !source->countedInBulk) || !source->headerCounted.isEmpty())
        throw std::logic_error("a writer adds the balances only of lines that all count or that name their commitment line");
    // A change line written before its commitment (by hand, by an import)
    // may name one of the lines. Where none of the lines' commitments is
    // named, which the change lines' index answers at once, every line
    // counts; otherwise each line goes with its number and the statement
    // asks the condition of it (a table of values costs the server some
    // 15 µs a row, ten times what the sums cost).
    std::optional<UnchangedJoin> bulk;
    if (source->countedInBulk && !lines.empty()) {
        QStringList numbers;
        for (const BalanceLine& l : lines)
            numbers << l.number;
        numbers.removeDuplicates();
        if (!c.query(ChangesOfCommitmentsSql(numbers)).rows.empty())
            bulk = source->countedInBulk(QStringLiteral("w"), QStringLiteral("w"));
    }
    // Summed here by the texts as written and the date (and, where the
    // condition asks, by the line); the statement keys them by their bytes
    // and month, at both levels.
    using Key = std::tuple<QString, QString, QString, QString, QString, QString, QDate, QString, int>;
    std::map<Key, core::Money> sums;
    for (const BalanceLine& l : lines)
        sums[{l.account, l.izf, l.fk, l.program, l.activity, l.project, l.date, bulk ? l.number : QString(),
              bulk ? l.line : 0}] += l.amount;
    // The lines that count are summed by their codes' bytes and month
    // before they are keyed, as in the grouped statement.
    const QString rows = codeSums(*source, QStringLiteral("w"), monthOf(QStringLiteral("cast(w.`Datum` as date)")),
                                  QStringLiteral("w.`Iznos`"),
                                  QStringLiteral(" from w")
                                      + (bulk ? bulk->join + QStringLiteral(" where ") + bulk->condition : QString()),
                                  bulk.has_value());
    QStringList columns;
    for (const QString& n : codeColumns(*source))
        columns << db::sql::identifier(n);
    QString values;
    int count = 0;
    const auto send = [&] {
        if (count == 0)
            return;
        // Their FKs' gates with them (KeptRowsFirst.h).
        c.exec(addedSums(*source, rows, {},
                         QStringLiteral("with w (") + columns.join(QStringLiteral(", "))
                             + QStringLiteral(", `Datum`, `Iznos`, `BrojZahteva`, `RedniBroj`) as (values ") + values
                             + u')'));
        values.clear();
        count = 0;
    };
    for (const auto& [key, amount] : sums) {
        const auto& [account, izf, fk, program, activity, project, date, number, line] = key;
        if (count > 0)
            values += u',';
        values += u'(';
        for (const QString* code : {&account, &izf, &fk, &program, &activity, &project})
            values += db::sql::text(*code) + u',';
        values += db::sql::date(date) + u',' + amount.plainText() + u',' + db::sql::text(number) + u','
            + QString::number(line) + u')';
        if (++count == 1000)
            send();
    }
    send();
}

QString BalanceRowsOfStoredLines(const QString& linesTable, const QString& where)
{
    const BalanceSource* s = sourceOfLines(linesTable);
    if (!s)
        return {};
    // The rows of the lines that count, as the lines' delete trigger finds
    // them: no row is made for a line that counts nowhere (a posting's).
    // Their FKs' gates come first, the lowest keys of the table, from the
    // same read; grouped, every line is read before the first row is
    // written, and each row is written once.
    const QString line = QStringLiteral("s");
    return QStringLiteral("insert into `budzetstanje` ") + kColumns + QStringLiteral(" select ")
        + keptValues(*s, line, monthOf(dateOf(*s, line, QStringLiteral("h"))), QStringLiteral("0"), false, true)
        + QStringLiteral(" from `") + s->lines + QStringLiteral("` s join `") + s->header
        + QStringLiteral("` h on h.`Record` = ") + column(line, s->link) + QStringLiteral(" join ") + kLevelsWithGate
        + QStringLiteral(" where (") + where + u')' + counted(*s, line, QStringLiteral("h"))
        + headerCounted(*s, QStringLiteral("h")) + kGroupedInKeyOrder + kAdd;
}

QString BalanceRowsOfLines(const QString& linesTable, const std::vector<BalanceLine>& lines)
{
    const BalanceSource* s = sourceOfLines(linesTable);
    if (!s || lines.empty())
        return {};
    QStringList columns;
    for (const QString& n : codeColumns(*s))
        columns << db::sql::identifier(n);
    QStringList values;
    for (const BalanceLine& l : lines) {
        QString v(u'(');
        for (const QString* code : {&l.account, &l.izf, &l.fk, &l.program, &l.activity, &l.project})
            v += db::sql::text(*code) + u',';
        values << v + db::sql::date(l.date) + u')';
    }
    // Their FKs' gates come first, the lowest keys of the table, whoever
    // writes the rows afterwards.
    const QString line = QStringLiteral("w");
    return QStringLiteral("insert into `budzetstanje` ") + kColumns + QStringLiteral(" with w (")
        + columns.join(QStringLiteral(", ")) + QStringLiteral(", `Datum`) as (values ") + values.join(u',')
        + QStringLiteral(") select ")
        + keptValues(*s, line, monthOf(QStringLiteral("cast(w.`Datum` as date)")), QStringLiteral("0"), false, true)
        + QStringLiteral(" from w join ") + kLevelsWithGate + QStringLiteral(" where ") + kIsGate + QStringLiteral(" or ")
        + KeptLaterVariable(s->lines) + QStringLiteral(" is null") + kGroupedInKeyOrder + kAdd;
}

int BudgetBalanceMonth(const QDate& firstOfMonth)
{
    return firstOfMonth.year() * 12 + firstOfMonth.month() - 1;
}

const KeptTable& BudgetBalancesTable()
{
    static const KeptTable table = [] {
        KeptTable t;
        t.name = kBudgetBalancesTable;
        t.definition = kDefinition;
        t.markWhere = QStringLiteral("`Vrsta`=") + QString::number(kBalanceMark);
        t.markValues = QStringLiteral("(`Vrsta`, `Mesec`, `Kljuc`, `Iznos`) values (") + QString::number(kBalanceMark)
            + QStringLiteral(", 0, '', 0)");
        for (const BalanceSource& s : balanceSources()) {
            t.sources << s.lines << s.header;
            // The codes as the kept row holds them: a wider account or one
            // compared otherwise would not fit it, or not be found by it.
            t.copiedColumns.push_back({s.lines, s.account, QStringLiteral("Konto")});
            for (const QString& code : {QStringLiteral("IzF"), QStringLiteral("FK"), QStringLiteral("strProgram_Sifra"),
                                        QStringLiteral("PASifra"), QStringLiteral("SP")})
                t.copiedColumns.push_back({s.lines, code, {}});
            t.indexes.push_back({s.lines, s.linkIndex, s.link, s.linkIndexRest});
        }
        // A change line's triggers find its commitment by its number.
        t.indexes.push_back({QStringLiteral("priloggla5"), QStringLiteral("BrojZahteva"), QStringLiteral("BrojZahteva")});
        t.indexes.push_back({QStringLiteral("prilogstavke6"), QStringLiteral("BrojZahteva_PodRB"),
                             QStringLiteral("BrojZahteva"), {QStringLiteral("PodRB")}});
        // Triggers of one table and event fire in the order they are made.
        // Of a change line's, those that take its commitment line (or the
        // change before it) away come before the change's own row, those
        // that give one back after it: the rows that refuse a budget line
        // over its limit then never see a change and the line it replaces
        // counted at once.
        t.triggers = balanceTriggers();
        const std::vector<KeptTrigger> moves = commitmentChangeTriggers();
        const auto ownRows = std::find_if(t.triggers.begin(), t.triggers.end(), [](const KeptTrigger& k) {
            return k.table.compare(QStringLiteral("prilogstavke6"), Qt::CaseInsensitive) == 0;
        });
        const auto takesAway = [](const KeptTrigger& k) {
            return k.event == u"insert" || k.name.endsWith(QStringLiteral("_obaveza_au"));
        };
        std::vector<KeptTrigger> before, after;
        for (const KeptTrigger& k : moves)
            (takesAway(k) ? before : after).push_back(k);
        t.triggers.insert(ownRows, before.begin(), before.end());
        t.triggers.insert(t.triggers.end(), after.begin(), after.end());
        for (KeptTrigger& limit : BalanceLimitTriggers())
            t.triggers.push_back(std::move(limit));
        // The rows that refuse an overrun read the frame, and the frame's
        // rows that refuse a current value lowered below what is used read
        // the balances: they come and go with the balances' table, so that
        // no frame row ever names a table a year no longer keeps (every
        // write of the frame would fail), and a count locks the frame.
        for (KeptTrigger& limit : FrameLimitTriggers())
            t.triggers.push_back(std::move(limit));
        t.sources << QStringLiteral("kvote") << QStringLiteral("aproprijacije");
        t.count = countOf;
        t.documentPart = documentPartOf;
        return t;
    }();
    return table;
}

} // namespace schema
