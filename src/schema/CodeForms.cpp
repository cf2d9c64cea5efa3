#include "schema/CodeForms.h"

#include "platform/db/SqlLiteral.h"

#include <QStringList>

namespace schema {

namespace {

/// Blanks taken off both ends, as the server's trim() takes them.
QString withoutBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString column(const QString& name)
{
    return db::sql::identifier(name);
}

/// "set" the codes of `table`'s rows (`row` an alias, or empty) in form
/// " where not (" they are in form already ")", for an update: only the
/// rows that are not in form are written.
QString setInForm(const CodeTable& table, const QString& row)
{
    const QString prefix = row.isEmpty() ? QString() : row + u'.';
    QStringList set;
    QStringList same;
    for (const CodeColumn& c : table.columns) {
        const QString named = prefix + column(c.column);
        set << named + QStringLiteral(" = ") + CodeFormSql(c.kind, named);
        same << CodeInFormSql(c.kind, named);
    }
    return QStringLiteral(" set ") + set.join(QStringLiteral(", ")) + QStringLiteral(" where not (")
        + same.join(QStringLiteral(" and ")) + u')';
}

QString storedRowsInForm(const QString& database, const CodeTable& table)
{
    return QStringLiteral("update ") + db::sql::tableName(database + u'.' + table.table) + setInForm(table, {});
}

/// The update that puts the codes of whole `documents`' rows in form, where
/// `table` is their header or lines table.
QString documentRowsInForm(const KeptDocuments& documents, const CodeTable& table)
{
    const bool lines = table.table.compare(documents.lines, Qt::CaseInsensitive) == 0;
    return QStringLiteral("update `") + documents.header + QStringLiteral("` g straight_join `") + documents.lines
        + QStringLiteral("` s on g.`Record` = s.`") + documents.link + u'`'
        + setInForm(table, lines ? QStringLiteral("s") : QStringLiteral("g")) + QStringLiteral(" and (")
        + documents.where + u')';
}

/// The trigger body that puts a written row's codes in form.
QString rowInForm(const CodeTable& table)
{
    QStringList set;
    for (const CodeColumn& c : table.columns)
        set << QStringLiteral("NEW.") + column(c.column) + QStringLiteral(" = ")
                + CodeFormSql(c.kind, QStringLiteral("NEW.") + column(c.column));
    return QStringLiteral("set ") + set.join(QStringLiteral(", "));
}

} // namespace

QString CodeForm(CodeKind kind, const QString& code)
{
    const QString t = withoutBlanks(code);
    if (kind == CodeKind::LineCode) {
        for (const QChar c : t)
            if (c != u'0')
                return t;
        // Empty, not null: an absent code is '' wherever it goes.
        return QStringLiteral("");
    }
    if (!allDigits(t))
        return t;
    qsizetype zeros = 0;
    while (zeros < t.size() && t[zeros] == u'0')
        ++zeros;
    const QString significant = t.mid(zeros);
    return significant.rightJustified(2, u'0');
}

QString CodeFormSql(CodeKind kind, const QString& expression)
{
    const QString trimmed = QStringLiteral("trim(coalesce(%1, ''))").arg(expression);
    if (kind == CodeKind::LineCode)
        return QStringLiteral("if(%1 regexp '^0*$', '', %1)").arg(trimmed);
    const QString significant = QStringLiteral("trim(leading '0' from %1)").arg(trimmed);
    return QStringLiteral("if(%1 regexp '^[0-9]+$', lpad(%2, greatest(2, char_length(%2)), '0'), %1)")
        .arg(trimmed, significant);
}

QString CodeInFormSql(CodeKind kind, const QString& column)
{
    // Byte for byte: under the tables' collation "01 " equals "01".
    const QString bytes = QStringLiteral("cast(%1 as binary)");
    const QString trimmed = QStringLiteral("%1 is not null and ") + bytes.arg(QStringLiteral("%1"))
        + QStringLiteral(" = ") + bytes.arg(QStringLiteral("trim(%1)"));
    if (kind == CodeKind::LineCode)
        return (u'(' + trimmed + QStringLiteral(" and (") + bytes.arg(QStringLiteral("%1"))
                + QStringLiteral(" = '' or ") + bytes.arg(QStringLiteral("trim(leading '0' from %1)"))
                + QStringLiteral(" <> ''))"))
            .arg(column);
    // The empty code and any text of two characters are in form (two digits
    // are, and other text is kept as it is), and so is text that is not all
    // digits; digits are in form from three on without a leading zero. The
    // pattern is asked last: nearly every code is of two characters or none,
    // and a pattern costs the server far more than the rest.
    return (u'(' + trimmed + QStringLiteral(" and (char_length(%1) in (0, 2) or ") + bytes.arg(QStringLiteral("%1"))
            + QStringLiteral(" not regexp '^[0-9]+$' or (char_length(%1) > 2 and ")
            + bytes.arg(QStringLiteral("left(%1, 1)")) + QStringLiteral(" <> '0')))"))
        .arg(column);
}

const std::vector<CodeTable>& BudgetCodeTables()
{
    static const std::vector<CodeTable> all = [] {
        const std::vector<CodeColumn> lineCodes = {
            {QStringLiteral("strProgram_Sifra"), CodeKind::LineCode}, {QStringLiteral("PASifra"), CodeKind::LineCode},
            {QStringLiteral("SP"), CodeKind::LineCode},               {QStringLiteral("IzF"), CodeKind::TwoDigit},
            {QStringLiteral("PIF"), CodeKind::TwoDigit},              {QStringLiteral("PEK"), CodeKind::TwoDigit}};
        std::vector<CodeTable> t;
        for (const char* lines : {"prilogstavke", "prilogstavke1", "prilogstavke3", "prilogstavke4", "prilogstavke5",
                                  "prilogstavke6", "prilogstavke7", "prilogstavke8", "prilogstavke1temp",
                                  "prilogstavke2temp", "prilogstavke5temp", "finstavke"})
            t.push_back({QString::fromLatin1(lines), lineCodes});
        const std::vector<CodeColumn> frameCodes = {{QStringLiteral("strProgram"), CodeKind::LineCode},
                                                    {QStringLiteral("strPA"), CodeKind::LineCode},
                                                    {QStringLiteral("strSP"), CodeKind::LineCode}};
        t.push_back({QStringLiteral("kvote"), frameCodes});
        t.push_back({QStringLiteral("aproprijacije"), frameCodes});
        return t;
    }();
    return all;
}

QString StoredCode(const QString& column, const QString& code)
{
    // The request lines' code columns (the first table) are every line's.
    for (const CodeColumn& c : BudgetCodeTables().front().columns)
        if (c.column.compare(column, Qt::CaseInsensitive) == 0)
            return CodeForm(c.kind, code);
    return code;
}

const KeptTable& CodeFormsTable()
{
    static const KeptTable table = [] {
        KeptTable t = MarkOnlyTable(kCodeFormsTable, 1);
        for (const CodeTable& codes : BudgetCodeTables()) {
            t.sources << codes.table;
            for (const char* event : {"insert", "update"})
                t.triggers.push_back({codes.table + QStringLiteral("_sifre_b") + QLatin1Char(event[0]), codes.table,
                                      QString::fromLatin1(event), rowInForm(codes), QStringLiteral("before")});
        }
        t.prepare = [](const QString& database) {
            QStringList out;
            for (const CodeTable& codes : BudgetCodeTables())
                out << storedRowsInForm(database, codes);
            return out;
        };
        // Whole documents written with the triggers aside are put in form
        // once written, before the other kept tables count them.
        t.documentPart = [](const KeptDocuments& documents, const QString& sign) {
            QStringList out;
            if (!sign.isEmpty() || documents.codesInForm)
                return out;
            for (const CodeTable& codes : BudgetCodeTables())
                if (codes.table.compare(documents.lines, Qt::CaseInsensitive) == 0
                    || codes.table.compare(documents.header, Qt::CaseInsensitive) == 0)
                    out << documentRowsInForm(documents, codes);
            return out;
        };
        // Nothing is counted: the rows put in form before the triggers were
        // made are all the table stands for.
        t.count = [](const QString&) { return QStringList(); };
        return t;
    }();
    return table;
}

} // namespace schema
