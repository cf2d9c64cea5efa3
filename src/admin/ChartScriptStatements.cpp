#include "admin/ChartScriptStatements.h"

#include "admin/SqlScanner.h"

#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <vector>

namespace admin {

namespace {

using Token = SqlScanner::Token;
using Kind = Token::Kind;

/// The words of a query that read and compare values of the statement's
/// own tables; none of them reaches anything else.
bool queryWord(const QByteArray& upper)
{
    static const QList<QByteArray> words = {
        "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "XOR", "IS", "NULL", "IN", "EXISTS", "AS", "HAVING",
        "GROUP", "BY", "ORDER", "ASC", "DESC", "LIMIT", "OFFSET", "DUAL", "LIKE", "BETWEEN", "CASE", "WHEN",
        "THEN", "ELSE", "END", "DISTINCT", "ALL", "UNION", "VALUES", "SET", "ON", "DUPLICATE", "KEY", "UPDATE",
        "JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "TRUE", "FALSE", "DEFAULT", "DIV", "MOD", "ESCAPE", "SIGNED",
        "UNSIGNED", "CHAR", "DECIMAL", "INTEGER", "INT", "DATE", "DATETIME", "DOUBLE"};
    return words.contains(upper);
}

/// Functions of values: they compute from what the statement read and
/// read nothing of their own.
bool valueFunction(const QByteArray& upper)
{
    static const QList<QByteArray> functions = {
        "MIN",    "MAX",    "COUNT", "SUM",     "AVG",    "CONCAT",   "CONCAT_WS", "IFNULL", "ISNULL", "COALESCE",
        "NULLIF", "IF",     "TRIM",  "LTRIM",   "RTRIM",  "LEFT",     "RIGHT",     "SUBSTRING", "SUBSTR", "MID",
        "UPPER",  "LOWER",  "UCASE", "LCASE",   "LENGTH", "CHAR_LENGTH", "REPLACE", "ROUND",  "ABS",    "FLOOR",
        "CEIL",   "CEILING", "CAST", "LPAD",    "RPAD",   "LOCATE",   "INSTR",     "GREATEST", "LEAST", "VALUES"};
    return functions.contains(upper);
}

/// Words the server reads as a function even without parentheses: a name
/// the statement gives may not be one of them, or its later use would read
/// the server's account or clock where the check saw a name.
bool functionWithoutParentheses(const QByteArray& upper)
{
    static const QList<QByteArray> words = {"CURRENT_USER",      "CURRENT_ROLE", "CURRENT_DATE",   "CURRENT_TIME",
                                            "CURRENT_TIMESTAMP", "LOCALTIME",    "LOCALTIMESTAMP", "UTC_DATE",
                                            "UTC_TIME",          "UTC_TIMESTAMP", "NEXT",          "PREVIOUS"};
    return words.contains(upper);
}

/// The characters between words a query of values uses.
bool plainMark(char c)
{
    return QByteArray("(),.*=<>!+-/%").contains(c);
}

bool isName(const Token& t)
{
    return t.kind == Kind::Word || t.kind == Kind::Name;
}

QString shown(const Token& t)
{
    return QString::fromLatin1(t.text);
}

class ScriptStatement {
public:
    ScriptStatement(const QByteArray& statement, const ChartScriptTables& tables, const QSet<QString>& columns,
                    QString* refusal)
        : tables_(tables)
        , columns_(columns)
        , refusal_(refusal)
    {
        SqlScanner in(statement);
        for (Token t = in.token(); t.kind != Kind::End; t = in.token())
            tokens_.push_back(t);
    }

    bool check()
    {
        if (tokens_.empty())
            return fail(QStringLiteral("naredba je prazna"));
        for (const Token& t : tokens_)
            if (t.kind == Kind::Broken)
                return fail(QStringLiteral("navodnik nije zatvoren"));
        const QByteArray head = upper(0);
        if (head == "RENAME")
            return exactly({"RENAME", "TABLE", tables_.replaced, "TO", tables_.copy});
        if (head == "CREATE")
            return exactly({"CREATE", "TABLE", tables_.replaced, "LIKE", tables_.copy});
        if (head == "DELETE")
            return heads({"DELETE", "FROM"}) && body(2);
        if (head == "INSERT")
            return heads({"INSERT", "INTO"}) && body(2);
        if (head == "UPDATE")
            return body(1);
        return fail(QStringLiteral("skripta kontnog plana i obrasca 5 sadrži samo naredbe RENAME TABLE, CREATE "
                                   "TABLE … LIKE, DELETE, INSERT i UPDATE svojih tabela"));
    }

private:
    bool fail(const QString& why)
    {
        if (refusal_->isEmpty())
            *refusal_ = why;
        return false;
    }

    QByteArray upper(qsizetype i) const
    {
        return i < qsizetype(tokens_.size()) && tokens_[i].kind == Kind::Word ? tokens_[i].text.toUpper()
                                                                             : QByteArray();
    }
    QString nameAt(qsizetype i) const
    {
        return i < qsizetype(tokens_.size()) && isName(tokens_[i]) ? QString::fromLatin1(tokens_[i].text)
                                                                   : QString();
    }
    bool markAt(qsizetype i, char c) const
    {
        return i < qsizetype(tokens_.size()) && tokens_[i].kind == Kind::Mark && tokens_[i].text.at(0) == c;
    }

    /// The words of the statement, one for one (a table's name in any case,
    /// in backticks or not).
    bool exactly(const QStringList& words)
    {
        bool same = tokens_.size() == size_t(words.size()) && !words.contains(QString());
        for (qsizetype i = 0; same && i < words.size(); ++i)
            same = nameAt(i).compare(words[i], Qt::CaseInsensitive) == 0;
        if (same)
            return true;
        return fail(QStringLiteral("naredba ne preimenuje i ne pravi tabelu skripte kao što skripta to čini (")
                    + words.join(u' ') + u')');
    }

    bool heads(const QList<QByteArray>& words)
    {
        for (qsizetype i = 0; i < words.size(); ++i)
            if (upper(i) != words[i])
                return fail(QStringLiteral("naredba ne počinje kao što skripta počinje naredbe"));
        return true;
    }

    bool ownTable(const QString& name, bool written) const
    {
        if (name.compare(tables_.replaced, Qt::CaseInsensitive) == 0)
            return true;
        if (written)
            return false;
        if (!tables_.copy.isEmpty() && name.compare(tables_.copy, Qt::CaseInsensitive) == 0)
            return true;
        return tables_.read.contains(name, Qt::CaseInsensitive);
    }

    /// Whether the token before `i` makes `i` the place of a table.
    bool tablePlace(qsizetype i) const
    {
        const QByteArray before = i > 0 ? upper(i - 1) : QByteArray();
        return before == "FROM" || before == "JOIN";
    }

    /// The names the statement gives tables and values: after AS, and
    /// after a query in a table's place (a table's own name needs AS, so
    /// that no word of the server's, INTO or FOR, is taken for one).
    void collectAliases(qsizetype from)
    {
        std::vector<bool> derived; // per open parenthesis: it opened in a table's place
        for (qsizetype i = from; i < qsizetype(tokens_.size()); ++i) {
            bool named = false;
            if (markAt(i, '(')) {
                derived.push_back(tablePlace(i));
            } else if (markAt(i, ')')) {
                named = !derived.empty() && derived.back();
                if (!derived.empty())
                    derived.pop_back();
            } else if (upper(i) == "AS") {
                named = true;
            }
            if (!named)
                continue;
            qsizetype next = i + 1;
            if (upper(i) != "AS" && upper(next) == "AS")
                ++next;
            if (next < qsizetype(tokens_.size()) && isName(tokens_[next])
                && !(tokens_[next].kind == Kind::Word && queryWord(upper(next))))
                aliases_ << QString::fromLatin1(tokens_[next].text).toLower();
        }
    }

    /// The statement after its head: the written table, then words of a
    /// query over the script's tables.
    bool body(qsizetype from)
    {
        if (from >= qsizetype(tokens_.size()) || !isName(tokens_[from]) || !ownTable(nameAt(from), true))
            return fail(QStringLiteral("naredba menja tabelu koja nije tabela skripte (") + tables_.replaced
                        + QStringLiteral(" jeste)"));
        collectAliases(from + 1);
        for (const QString& a : std::as_const(aliases_))
            if (functionWithoutParentheses(a.toUpper().toLatin1()))
                return fail(QStringLiteral("naziv ") + a + QStringLiteral(" je naziv funkcije servera"));
        // Per open parenthesis (and the statement itself): whether a FROM
        // list is being read there, where a comma would name a second
        // table (or a name given elsewhere, taken for a table).
        std::vector<bool> inFrom{false};
        for (qsizetype i = from + 1; i < qsizetype(tokens_.size()); ++i) {
            const Token& t = tokens_[i];
            const QByteArray up = upper(i);
            if (up == "FROM")
                inFrom.back() = true;
            else if (up == "WHERE" || up == "GROUP" || up == "HAVING" || up == "ORDER" || up == "LIMIT"
                     || up == "UNION" || up == "ON" || up == "SET")
                inFrom.back() = false;
            else if (markAt(i, '('))
                inFrom.push_back(false);
            else if (markAt(i, ')') && inFrom.size() > 1)
                inFrom.pop_back();
            else if (markAt(i, ',') && inFrom.back())
                return fail(QStringLiteral("naredba navodi posle FROM više tabela zarezom"));
            switch (t.kind) {
            case Kind::Text:
            case Kind::Number:
                if (i > 0 && tokens_[i - 1].kind == Kind::Word && !queryWord(upper(i - 1)))
                    return fail(QStringLiteral("vrednost ispred koje stoji ") + shown(tokens_[i - 1]));
                continue;
            case Kind::Mark:
                if (tablePlace(i) && !markAt(i, '('))
                    return fail(QStringLiteral("posle FROM ne stoji tabela"));
                // A comment the server runs (/*! … */) is the server's
                // text, not the script's.
                if (markAt(i, '/') && markAt(i + 1, '*'))
                    return fail(QStringLiteral("naredba sadrži komentar"));
                if (!plainMark(t.text.at(0)))
                    return fail(QStringLiteral("naredba sadrži znak ") + shown(t)
                                + (t.text == "@" ? QStringLiteral(" (promenljivu servera)") : QString()));
                continue;
            case Kind::Word:
            case Kind::Name:
                if (!name(i))
                    return false;
                continue;
            case Kind::End:
            case Kind::Broken:
                break;
            }
        }
        return true;
    }

    /// A name at `i`: a table where a table stands, a function before its
    /// parentheses, a table or an alias before a point (a column after it),
    /// else a word of the query, a column, a table or an alias.
    bool name(qsizetype& i)
    {
        const Token& t = tokens_[i];
        const bool word = t.kind == Kind::Word;
        const QByteArray up = t.text.toUpper();
        const QString lower = QString::fromLatin1(t.text).toLower();
        if (tablePlace(i)) {
            if (markAt(i + 1, '.'))
                return fail(QStringLiteral("naredba čita tabelu druge baze (") + shown(t)
                            + QStringLiteral(".…), a skripta čita samo svoje tabele"));
            if ((word && up == "DUAL") || ownTable(lower, false))
                return true;
            return fail(QStringLiteral("naredba čita tabelu ") + shown(t)
                        + QStringLiteral(", a skripta čita samo svoje tabele"));
        }
        if (word && queryWord(up))
            return true;
        if (markAt(i + 1, '(')) {
            if (word && valueFunction(up))
                return true;
            return fail(QStringLiteral("naredba poziva funkciju ") + shown(t) + QStringLiteral(" koju skripta ne koristi"));
        }
        if (markAt(i + 1, '.')) {
            if (!ownTable(lower, false) && !aliases_.contains(lower))
                return fail(QStringLiteral("naredba navodi ") + shown(t) + u'.'
                            + (i + 2 < qsizetype(tokens_.size()) ? shown(tokens_[i + 2]) : QString())
                            + QStringLiteral(", a skripta čita samo svoje tabele"));
            i += 2;
            if (markAt(i, '*'))
                return true;
            if (i >= qsizetype(tokens_.size()) || !isName(tokens_[i])
                || !columns_.contains(QString::fromLatin1(tokens_[i].text).toLower()))
                return fail(QStringLiteral("naredba navodi kolonu ") + shown(t) + u'.'
                            + (i < qsizetype(tokens_.size()) ? shown(tokens_[i]) : QString())
                            + QStringLiteral(" koje tabele skripte nemaju"));
            return true;
        }
        if (columns_.contains(lower) || ownTable(lower, false) || aliases_.contains(lower))
            return true;
        return fail(QStringLiteral("naredba sadrži reč ") + shown(t)
                    + QStringLiteral(" koja nije ni kolona tabela skripte ni deo upita nad njima"));
    }

    const ChartScriptTables& tables_;
    const QSet<QString>& columns_;
    QString* refusal_;
    std::vector<Token> tokens_;
    QStringList aliases_;
};

} // namespace

ChartScriptKind ChartScriptKindOf(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    if (name.startsWith(QLatin1String("kontniplanuparivanje20")))
        return ChartScriptKind::Pairing;
    if (name.startsWith(QLatin1String("kontniplan20")))
        return ChartScriptKind::Chart;
    if (name.startsWith(QLatin1String("obrazac5")))
        return ChartScriptKind::Statement;
    return ChartScriptKind::None;
}

ChartScriptTables ChartScriptTablesOf(ChartScriptKind kind)
{
    switch (kind) {
    case ChartScriptKind::Chart:
        return {QStringLiteral("konta"), QStringLiteral("konta_bck"), {}};
    case ChartScriptKind::Pairing:
        return {QStringLiteral("kontazatv"), QStringLiteral("kontazatv_bck"), {QStringLiteral("konta")}};
    case ChartScriptKind::Statement:
        return {QStringLiteral("obrazac5stavkeprazan"), {}, {}};
    case ChartScriptKind::None:
        break;
    }
    return {};
}

bool CheckChartScriptStatement(const QByteArray& statement, ChartScriptKind kind, const QSet<QString>& columns,
                               QString* refusal)
{
    refusal->clear();
    const ChartScriptTables tables = ChartScriptTablesOf(kind);
    if (tables.replaced.isEmpty()) {
        *refusal = QStringLiteral("fajl nije skripta kontnog plana ni obrasca 5");
        return false;
    }
    return ScriptStatement(statement, tables, columns, refusal).check();
}

} // namespace admin
