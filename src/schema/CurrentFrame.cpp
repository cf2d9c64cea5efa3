#include "schema/CurrentFrame.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"

#include <tuple>
#include <vector>

namespace schema {

namespace {

/// A frame table, the change lines counted in it and its columns.
struct FrameKind {
    QString lines;      ///< "prilogstavke8"
    QString frame;      ///< "kvote"
    QString code;       ///< the line's column naming the month or source
    QString suffix;     ///< what follows the row's account in a line's `EK`
    bool reversible;    ///< a row without a program counts revenue changes the other way
    struct Column {
        QString text;    ///< "03": how a line names it
        QString initial; ///< "m3"
        QString current; ///< "m3TK"
    };
    std::vector<Column> columns;
};

const FrameKind& quotas()
{
    static const FrameKind kind = [] {
        FrameKind k{QStringLiteral("prilogstavke8"), QStringLiteral("kvote"), QStringLiteral("Mesec"),
                    QStringLiteral("0"), false, {}};
        for (int m = 1; m <= 12; ++m)
            k.columns.push_back({QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), QStringLiteral("m%1").arg(m),
                                 QStringLiteral("m%1TK").arg(m)});
        return k;
    }();
    return kind;
}

const FrameKind& appropriations()
{
    static const FrameKind kind = [] {
        FrameKind k{QStringLiteral("prilogstavke7"), QStringLiteral("aproprijacije"), QStringLiteral("IzF"), {}, true, {}};
        for (int s = 1; s <= 15; ++s) {
            const QString initial = (s <= 12 ? QStringLiteral("I%1") : QStringLiteral("i%1")).arg(s);
            k.columns.push_back({QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0')), initial, initial + QStringLiteral("TA")});
        }
        return k;
    }();
    return kind;
}

/// The frame tables' index on a budget line's account, FK and codes, which
/// the triggers find their rows by.
const QString kFrameLineIndex = QStringLiteral("budzetska_linija");

QString col(const QString& row, const QString& name)
{
    return row + QStringLiteral(".`") + name + u'`';
}

QString decimalOf(const QString& value)
{
    return QStringLiteral("cast(ifnull(%1, 0) as decimal(20,3))").arg(value);
}

QString same(const QString& a, const QString& b)
{
    return QStringLiteral("ifnull(%1, '') = ifnull(%2, '')").arg(a, b);
}

QString withoutProgram(const QString& row)
{
    return QStringLiteral("ifnull(%1, '') = ''").arg(col(row, QStringLiteral("strProgram")));
}

/// Whether the change line `line` names the frame row `row` (see the
/// header: by the row's own form).
QString names(const FrameKind& k, const QString& row, const QString& line)
{
    return u'(' + col(line, QStringLiteral("EK")) + QStringLiteral(" = concat(") + col(row, QStringLiteral("Konto"))
        + QStringLiteral(", '") + k.suffix + QStringLiteral("') and ")
        + same(col(line, QStringLiteral("FK")), col(row, QStringLiteral("FK"))) + QStringLiteral(" and (")
        + withoutProgram(row) + QStringLiteral(" or (") + same(col(line, QStringLiteral("strProgram_Sifra")), col(row, QStringLiteral("strProgram")))
        + QStringLiteral(" and ") + same(col(line, QStringLiteral("PASifra")), col(row, QStringLiteral("strPA")))
        + QStringLiteral(" and ") + same(col(line, QStringLiteral("SP")), col(row, QStringLiteral("strSP")))
        + QStringLiteral(")))");
}

/// What the change line `line` adds to the frame row `row`.
QString change(const FrameKind& k, const QString& row, const QString& line)
{
    const QString plus = decimalOf(col(line, QStringLiteral("plus"))), minus = decimalOf(col(line, QStringLiteral("minus")));
    if (!k.reversible)
        return plus + QStringLiteral(" - ") + minus;
    return QStringLiteral("if(") + withoutProgram(row) + QStringLiteral(" and (") + col(row, QStringLiteral("Konto"))
        + QStringLiteral(" like '7%' or ") + col(row, QStringLiteral("Konto")) + QStringLiteral(" like '3%'), ")
        + minus + QStringLiteral(" - ") + plus + QStringLiteral(", ") + plus + QStringLiteral(" - ") + minus + u')';
}

QString computed(const FrameKind& k, const FrameKind::Column& c, const QString& row, const QString& changes)
{
    const QString line = u'`' + k.lines + u'`';
    return QStringLiteral("(") + decimalOf(col(row, c.initial)) + QStringLiteral(" + (select ifnull(sum(")
        + change(k, row, line) + QStringLiteral("), 0) from ") + changes + QStringLiteral(" where ")
        + col(line, k.code) + QStringLiteral(" = '") + c.text + QStringLiteral("' and ") + names(k, row, line)
        + QStringLiteral("))");
}

/// The account of the frame rows a change line `line` may name, for the
/// frame's index.
QString accountOf(const FrameKind& k, const QString& line)
{
    const QString ek = col(line, QStringLiteral("EK"));
    return k.suffix.isEmpty() ? ek : QStringLiteral("left(%1, char_length(%1) - %2)").arg(ek).arg(k.suffix.size());
}

/// The trigger statement of `event`: each of the event's rows (`OLD`
/// taken away, `NEW` added) moves its amount in the rows it names.
QString triggerBody(const FrameKind& k, bool before, bool after)
{
    const QString row = QStringLiteral("f");
    QStringList rows;
    if (before)
        rows << QStringLiteral("OLD");
    if (after)
        rows << QStringLiteral("NEW");
    QStringList sets;
    for (const FrameKind::Column& c : k.columns) {
        QString value = decimalOf(col(row, c.current));
        for (const QString& r : rows)
            value += (r == u"OLD" ? QStringLiteral(" - if(") : QStringLiteral(" + if(")) + col(r, k.code)
                + QStringLiteral(" = '") + c.text + QStringLiteral("' and ") + names(k, row, r) + QStringLiteral(", ")
                + change(k, row, r) + QStringLiteral(", 0)");
        sets << col(row, c.current) + QStringLiteral(" = ") + value;
    }
    // The rows are found by the frame's index on their account, FK and
    // program, the row's own program or none: in a trigger the update locks
    // every row its index read passes, and a read of the whole account (or
    // of the FK, which the optimizer may prefer on a small frame) would wait
    // for another workstation changing another budget line. The index is
    // named, so that no statistics choose another.
    QStringList named;
    for (const QString& r : rows)
        named << u'(' + col(row, QStringLiteral("Konto")) + QStringLiteral(" = ") + accountOf(k, r)
                + QStringLiteral(" and (%1 = ifnull(%2, '') or (%1 is null and ifnull(%2, '') = ''))")
                      .arg(col(row, QStringLiteral("FK")), col(r, QStringLiteral("FK")))
                + QStringLiteral(" and (%1 is null or %1 in ('', ifnull(%2, '')))")
                      .arg(col(row, QStringLiteral("strProgram")), col(r, QStringLiteral("strProgram_Sifra")))
                + QStringLiteral(" and ") + names(k, row, r) + u')';
    QString where = u'(' + named.join(QStringLiteral(" or ")) + u')';
    if (before && after) {
        // An update that changes nothing counted (a lock, a description)
        // touches no row of the frame.
        QStringList kept;
        for (const QString& c : {QStringLiteral("EK"), QStringLiteral("FK"), QStringLiteral("strProgram_Sifra"),
                                 QStringLiteral("PASifra"), QStringLiteral("SP"), k.code, QStringLiteral("plus"),
                                 QStringLiteral("minus")})
            kept << QStringLiteral("OLD.`%1` <=> NEW.`%1`").arg(c);
        where += QStringLiteral(" and not (") + kept.join(QStringLiteral(" and ")) + u')';
    }
    return QStringLiteral("update `") + k.frame + QStringLiteral("` f force index (`") + kFrameLineIndex
        + QStringLiteral("`) set ") + sets.join(QStringLiteral(", "))
        + QStringLiteral(" where ") + where;
}

} // namespace

QString CurrentQuotaSql(int month, const QString& row, const QString& changes)
{
    return computed(quotas(), quotas().columns.at(static_cast<size_t>(month - 1)), row, changes);
}

QString CurrentAppropriationSql(int source, const QString& row, const QString& changes)
{
    return computed(appropriations(), appropriations().columns.at(static_cast<size_t>(source - 1)), row, changes);
}

bool CurrentFrameKept(db::Connection& c)
{
    try {
        return c.scalar(QStringLiteral("select count(*) from ") + db::sql::identifier(kCurrentFrameTable)).toLongLong()
            == 1;
    } catch (const db::DbError& e) {
        if (e.serverErrno() == 1146) // a year the program has not yet reached
            return false;
        throw;
    }
}

const KeptTable& CurrentFrameTable()
{
    static const KeptTable table = [] {
        KeptTable t = MarkOnlyTable(kCurrentFrameTable, 0);
        for (const FrameKind* k : {&appropriations(), &quotas()}) {
            t.sources << k->lines << k->frame;
            t.indexes.push_back({k->frame, kFrameLineIndex, QStringLiteral("Konto"),
                                 {QStringLiteral("FK"), QStringLiteral("strProgram"), QStringLiteral("strPA"),
                                  QStringLiteral("strSP")}});
            for (const auto& [event, before, after] : {std::tuple{"insert", false, true}, std::tuple{"update", true, true},
                                                       std::tuple{"delete", true, false}})
                t.triggers.push_back({k->lines + QStringLiteral("_tekuce_a") + QLatin1Char(event[0]), k->lines,
                                      QString::fromLatin1(event), triggerBody(*k, before, after)});
        }
        // Every row's current values from its initial ones and the change
        // lines, one column a statement (under the count's lock a statement
        // names each table once).
        t.prepare = [](const QString& database) {
            QStringList out;
            for (const FrameKind* k : {&appropriations(), &quotas()}) {
                const QString changes = db::sql::tableName(database + u'.' + k->lines);
                for (const FrameKind::Column& c : k->columns)
                    out << QStringLiteral("update ") + db::sql::tableName(database + u'.' + k->frame) + QStringLiteral(" set ")
                            + col(u'`' + k->frame + u'`', c.current) + QStringLiteral(" = ")
                            + computed(*k, c, u'`' + k->frame + u'`', changes);
            }
            return out;
        };
        t.count = [](const QString&) { return QStringList(); };
        return t;
    }();
    return table;
}

} // namespace schema
