#include "admin/RestoreStatements.h"

#include "platform/core/Cp1250.h"
#include "platform/db/SqlLiteral.h"
#include "admin/Backup.h"
#include "admin/Restore.h"
#include "admin/SqlScanner.h"
#include "schema/KeptTable.h"
#include "schema/UpgradeStep.h"
#include "schema/YearIndexes.h"

#include <QStringList>

#include <cctype>

namespace admin {

namespace {

using Scanner = SqlScanner;

bool isServerDatabase(const QString& name)
{
    static const QStringList own = {QStringLiteral("mysql"), QStringLiteral("sys"),
                                    QStringLiteral("performance_schema"), QStringLiteral("information_schema")};
    return own.contains(name, Qt::CaseInsensitive);
}

/// Words that have no place in a table definition the server wrote: they
/// would read other data or files, write files, or reach another server.
bool forbiddenInDefinition(const QByteArray& word)
{
    static const QList<QByteArray> words = {
        "SELECT", "UNION", "INTO", "OUTFILE", "DUMPFILE", "LOAD_FILE", "DIRECTORY", "CONNECTION", "SLEEP",
        "BENCHMARK", "PARTITION", "PARTITIONS", "SUBPARTITION", "TABLESPACE", "GRANT", "DATABASE",
        "SCHEMA", "USER", "PASSWORD", "SERVER", "TRIGGER", "PROCEDURE", "FUNCTION", "EXECUTE", "CALL", "VALUES"};
    return words.contains(word);
}

/// Whether `word` stands anywhere in the bytes as a whole word, inside
/// quotes too: a table definition holding it is refused even where a reading
/// of its quotes would take it for text.
bool holdsWord(const QByteArray& statement, const QByteArray& word)
{
    const QByteArray upper = statement.toUpper();
    auto wordChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    };
    for (qsizetype at = upper.indexOf(word); at >= 0; at = upper.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !wordChar(upper.at(at - 1))) && (end == upper.size() || !wordChar(upper.at(end))))
            return true;
    }
    return false;
}

bool allowedEngine(const QByteArray& word)
{
    return word == "INNODB" || word == "MYISAM" || word == "ARIA" || word == "MEMORY";
}

/// Database and table of "<database>.<table>" as the writer names them.
bool qualifiedTable(Scanner& in, const QString& database, QString* refusal)
{
    const QString db = in.name();
    if (db.isEmpty() || !in.take('.') || in.name().isEmpty()) {
        *refusal = QStringLiteral("tabela nije navedena kao <baza>.<tabela>");
        return false;
    }
    if (database.isEmpty()) {
        *refusal = QStringLiteral("tabela dolazi pre naredbe CREATE DATABASE");
        return false;
    }
    if (db.compare(database, Qt::CaseInsensitive) != 0) {
        *refusal = QStringLiteral("tabela pripada bazi ") + db + QStringLiteral(", a ne bazi ") + database
            + QStringLiteral(" koja se raspakuje");
        return false;
    }
    return true;
}

bool createTable(Scanner& in, const QString& database, QString* refusal)
{
    if (!qualifiedTable(in, database, refusal))
        return false;
    if (!in.take('(')) {
        *refusal = QStringLiteral("tabela nema opis kolona");
        return false;
    }
    int depth = 1;
    bool engineNext = false;
    QByteArray word;
    while (!in.atEnd()) {
        if (in.atComment()) {
            *refusal = QStringLiteral("naredba sadrži komentar");
            return false;
        }
        const char c = in.peek();
        if (c == '(' || c == ')') {
            in.take(c);
            depth += c == '(' ? 1 : -1;
            if (depth < 0) {
                *refusal = QStringLiteral("zagrade se ne slažu");
                return false;
            }
            continue;
        }
        if (c == ';') {
            *refusal = QStringLiteral("naredba sadrži više naredbi");
            return false;
        }
        in.skipToken(&word);
        if (word.isEmpty())
            continue;
        if (forbiddenInDefinition(word)) {
            *refusal = QStringLiteral("opis tabele sadrži ") + QString::fromLatin1(word);
            return false;
        }
        if (engineNext) {
            engineNext = false;
            if (!allowedEngine(word)) {
                *refusal = QStringLiteral("nepoznat ENGINE ") + QString::fromLatin1(word);
                return false;
            }
            // A year's tables roll back with the transactions that write
            // them, and keep their rows over a restart of the server.
            if (schema::IsYearDatabase(database)
                && QString::fromLatin1(word).compare(schema::kYearTableEngine, Qt::CaseInsensitive) != 0) {
                *refusal = QStringLiteral("tabela godine je tipa ") + QString::fromLatin1(word)
                    + QStringLiteral(", a program tabele godine vodi samo kao ") + schema::kYearTableEngine;
                return false;
            }
        }
        if (depth == 0 && word == "ENGINE") {
            in.take('=');
            engineNext = true;
        }
    }
    if (depth != 0) {
        *refusal = QStringLiteral("zagrade se ne slažu");
        return false;
    }
    return true;
}

/// The generated columns of the schema: their names, and the words their
/// expressions are written in. The server shows an expression in a form of
/// its own (it adds "char charset binary" to a cast, and arguments), so an
/// expression is checked word by word, not compared as a whole.
struct SchemaGenerated {
    QList<QByteArray> names;
    QList<QByteArray> words;
};

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

const SchemaGenerated& schemaGenerated()
{
    static const SchemaGenerated known = [] {
        SchemaGenerated out;
        // What the server adds when it shows a cast to binary.
        out.words = {"CHAR", "CHARSET"};
        for (const schema::YearIndex& ix : schema::LateYearIndexes()) {
            if (ix.generated.first.isEmpty())
                continue;
            out.names << ix.generated.first.toUpper().toLatin1();
            const QByteArray definition = ix.generated.second.toUpper().toLatin1();
            const qsizetype expression = definition.indexOf(" AS (");
            for (qsizetype i = expression; i >= 0 && i < definition.size();) {
                if (definition.at(i) == '\'' || definition.at(i) == '`') {
                    const qsizetype end = definition.indexOf(definition.at(i), i + 1);
                    i = end < 0 ? definition.size() : end + 1;
                } else if (isNameChar(definition.at(i))) {
                    qsizetype j = i;
                    while (j < definition.size() && isNameChar(definition.at(j)))
                        ++j;
                    out.words << definition.mid(i, j - i);
                    i = j;
                } else {
                    ++i;
                }
            }
        }
        return out;
    }();
    return known;
}

/// Whether a generated column's expression is written in the words of the
/// schema's own: its functions and names, the row's columns (no name with a
/// point), quoted texts, numbers, parentheses and commas, and nothing else:
/// no server variable (@@…), no function the schema does not use.
bool schemaExpression(const QByteArray& expression)
{
    const SchemaGenerated& known = schemaGenerated();
    for (qsizetype i = 0; i < expression.size();) {
        const char c = expression.at(i);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(' || c == ')' || c == ',') {
            ++i;
        } else if (c == '\'') {
            qsizetype j = i + 1;
            while (j < expression.size() && expression.at(j) != '\'')
                j += expression.at(j) == '\\' ? 2 : 1;
            if (j >= expression.size())
                return false;
            i = j + 1;
        } else if (c == '`') {
            const qsizetype end = expression.indexOf('`', i + 1);
            if (end < 0)
                return false;
            i = end + 1;
            while (i < expression.size() && expression.at(i) == ' ')
                ++i;
            if (i < expression.size() && expression.at(i) == '.')
                return false;
        } else if (isNameChar(c)) {
            qsizetype j = i;
            while (j < expression.size() && isNameChar(expression.at(j)))
                ++j;
            const QByteArray word = expression.mid(i, j - i).toUpper();
            bool number = true;
            for (const char d : word)
                number = number && d >= '0' && d <= '9';
            if (!number && !known.words.contains(word))
                return false;
            if (j < expression.size() && expression.at(j) == '.')
                return false;
            i = j;
        } else {
            return false;
        }
    }
    return true;
}

bool knownColumnType(const QByteArray& word)
{
    static const QList<QByteArray> types = {
        "TINYINT", "SMALLINT", "MEDIUMINT", "INT", "INTEGER", "BIGINT", "DECIMAL", "NUMERIC", "FLOAT", "DOUBLE",
        "REAL", "BIT", "CHAR", "VARCHAR", "BINARY", "VARBINARY", "TINYTEXT", "TEXT", "MEDIUMTEXT", "LONGTEXT",
        "TINYBLOB", "BLOB", "MEDIUMBLOB", "LONGBLOB", "DATE", "TIME", "DATETIME", "TIMESTAMP", "YEAR", "ENUM", "SET"};
    return types.contains(word);
}

/// Options of a table as the server shows them, with a name, a number or a
/// text for a value.
bool knownTableOption(const QByteArray& word)
{
    static const QList<QByteArray> options = {
        "AUTO_INCREMENT", "CHARSET", "COLLATE", "COMMENT", "ROW_FORMAT", "PACK_KEYS", "CHECKSUM", "STATS_PERSISTENT",
        "STATS_AUTO_RECALC", "STATS_SAMPLE_PAGES", "AVG_ROW_LENGTH", "MAX_ROWS", "MIN_ROWS", "KEY_BLOCK_SIZE",
        "PAGE_CHECKSUM", "TRANSACTIONAL", "DELAY_KEY_WRITE"};
    return options.contains(word);
}

/// Reads a table definition the way the server shows one ("show create
/// table"), which is all the backup writer writes: columns of plain types
/// with constant defaults, the schema's own generated columns, keys over the
/// table's columns and the table's options. No name of another database or
/// table, no foreign key, no check, no expression the server would compute
/// when the rows go in.
class TableDefinition {
public:
    TableDefinition(const QByteArray& statement, QString* refusal)
        : in_(statement)
        , refusal_(refusal)
    {
    }

    bool read()
    {
        if (!in_.keyword("CREATE") || !in_.keyword("TABLE") || in_.name().isEmpty() || !in_.take('.')
            || in_.name().isEmpty() || !in_.take('('))
            return fail(QStringLiteral("opis tabele nije u obliku koji program piše"));
        do {
            if (!item())
                return false;
        } while (in_.take(','));
        if (!in_.take(')'))
            return fail(QStringLiteral("opis tabele nije u obliku koji program piše"));
        return options();
    }

private:
    bool fail(const QString& why)
    {
        if (refusal_->isEmpty())
            *refusal_ = why;
        return false;
    }

    /// A name of the table's own; a name with a point names another database's.
    bool ownName(QString* name = nullptr)
    {
        const QString n = in_.name();
        if (n.isEmpty())
            return fail(QStringLiteral("opis tabele nije u obliku koji program piše"));
        if (in_.peek() == '.')
            return fail(QStringLiteral("opis tabele navodi naziv iz druge baze ili tabele (") + n
                        + QStringLiteral(".…), a program ih ne piše"));
        if (name)
            *name = n;
        return true;
    }

    bool item()
    {
        const QByteArray word = in_.peekWord();
        if (word == "CONSTRAINT" || word == "FOREIGN" || word == "REFERENCES")
            return fail(QStringLiteral("opis tabele sadrži strani ključ, a program ih ne piše"));
        if (word == "CHECK" || word == "PERIOD")
            return fail(QStringLiteral("opis tabele sadrži ") + QString::fromLatin1(word)
                        + QStringLiteral(", a program ga ne piše"));
        if (in_.keyword("PRIMARY"))
            return in_.keyword("KEY") && keyParts();
        if (in_.keyword("UNIQUE") || in_.keyword("FULLTEXT")) {
            if (!in_.keyword("KEY"))
                in_.keyword("INDEX");
            return (in_.peek() == '(' || ownName()) && keyParts();
        }
        if (in_.keyword("KEY") || in_.keyword("INDEX"))
            return (in_.peek() == '(' || ownName()) && keyParts();
        return column();
    }

    bool keyParts()
    {
        if (!in_.take('('))
            return fail(QStringLiteral("ključ tabele nije u obliku koji program piše"));
        do {
            if (!ownName())
                return false;
            if (in_.take('(') && (!in_.count() || !in_.take(')')))
                return fail(QStringLiteral("ključ tabele nije u obliku koji program piše"));
            if (!in_.keyword("ASC"))
                in_.keyword("DESC");
        } while (in_.take(','));
        if (!in_.take(')'))
            return fail(QStringLiteral("ključ tabele nije u obliku koji program piše"));
        for (;;) {
            if (in_.keyword("USING")) {
                if (!in_.keyword("BTREE") && !in_.keyword("HASH"))
                    return fail(QStringLiteral("ključ tabele nije u obliku koji program piše"));
            } else if (in_.keyword("COMMENT")) {
                if (!in_.text())
                    return fail(QStringLiteral("ključ tabele nije u obliku koji program piše"));
            } else {
                return true;
            }
        }
    }

    bool column()
    {
        QString name;
        if (!ownName(&name))
            return false;
        const QString of = QStringLiteral("kolona ") + name;
        QByteArray type = in_.peekWord();
        if (!knownColumnType(type))
            return fail(of + QStringLiteral(" je nepoznatog tipa"));
        in_.keyword(type.constData());
        if (in_.take('(')) {
            do {
                if (!in_.count() && !in_.text())
                    return fail(of + QStringLiteral(" nema tip u obliku koji program piše"));
            } while (in_.take(','));
            if (!in_.take(')'))
                return fail(of + QStringLiteral(" nema tip u obliku koji program piše"));
        }
        in_.keyword("UNSIGNED");
        in_.keyword("ZEROFILL");
        for (;;) {
            const char next = in_.peek();
            if (next == ',' || next == ')')
                return true;
            if (in_.keyword("CHARACTER")) {
                if (!in_.keyword("SET") || in_.name().isEmpty())
                    return fail(of + QStringLiteral(" nema kodnu stranu u obliku koji program piše"));
            } else if (in_.keyword("COLLATE")) {
                if (in_.name().isEmpty())
                    return fail(of + QStringLiteral(" nema kodnu stranu u obliku koji program piše"));
            } else if (in_.keyword("NOT")) {
                if (!in_.keyword("NULL"))
                    return fail(of + QStringLiteral(" nije opisana kao što program piše"));
            } else if (in_.keyword("NULL") || in_.keyword("AUTO_INCREMENT") || in_.keyword("INVISIBLE")) {
            } else if (in_.keyword("COMMENT")) {
                if (!in_.text())
                    return fail(of + QStringLiteral(" nije opisana kao što program piše"));
            } else if (in_.keyword("DEFAULT")) {
                if (!constant())
                    return fail(of + QStringLiteral(" ima za podrazumevanu vrednost izraz, a program piše samo "
                                                    "stalne vrednosti"));
            } else if (in_.keyword("ON")) {
                if (!in_.keyword("UPDATE") || !currentTimestamp())
                    return fail(of + QStringLiteral(" nije opisana kao što program piše"));
            } else if (in_.keyword("GENERATED")) {
                if (!generated(name))
                    return fail(of + QStringLiteral(" se računa izrazom koji šema programa nema"));
            } else {
                const QByteArray word = in_.peekWord();
                if (word == "REFERENCES")
                    return fail(QStringLiteral("opis tabele sadrži strani ključ, a program ih ne piše"));
                return fail(of + QStringLiteral(" nije opisana kao što program piše")
                            + (word.isEmpty() ? QString() : QStringLiteral(" (") + QString::fromLatin1(word) + u')'));
            }
        }
    }

    /// A default the server shows for a value the column starts with.
    bool constant()
    {
        return in_.literal() || in_.bits() || currentTimestamp();
    }

    /// current_timestamp() or current_timestamp(<digits>), as the server shows it.
    bool currentTimestamp()
    {
        if (!in_.keyword("CURRENT_TIMESTAMP") || !in_.take('('))
            return false;
        in_.count();
        return in_.take(')');
    }

    /// GENERATED ALWAYS AS (<expression>) VIRTUAL|PERSISTENT|STORED [INVISIBLE],
    /// of one of the schema's generated columns only.
    bool generated(const QString& name)
    {
        QByteArray expression;
        if (!in_.keyword("ALWAYS") || !in_.keyword("AS") || !in_.parenthesised(&expression))
            return false;
        if (!schemaGenerated().names.contains(name.toUpper().toLatin1()) || !schemaExpression(expression))
            return false;
        if (!in_.keyword("VIRTUAL") && !in_.keyword("PERSISTENT"))
            in_.keyword("STORED");
        return true;
    }

    bool options()
    {
        while (!in_.atEnd()) {
            in_.keyword("DEFAULT");
            const QByteArray word = in_.peekWord();
            if (word == "ENGINE") {
                in_.keyword("ENGINE");
                in_.take('=');
                if (!allowedEngine(in_.peekWord()))
                    return fail(QStringLiteral("nepoznat ENGINE ") + QString::fromLatin1(in_.peekWord()));
                in_.name();
                continue;
            }
            if (word == "CHARACTER") {
                in_.keyword("CHARACTER");
                if (!in_.keyword("SET"))
                    return fail(QStringLiteral("opis tabele nije u obliku koji program piše"));
            } else if (!knownTableOption(word)) {
                return fail(QStringLiteral("opis tabele sadrži opciju ")
                            + (word.isEmpty() ? QStringLiteral("koju") : QString::fromLatin1(word) + QStringLiteral(" koju"))
                            + QStringLiteral(" program ne piše"));
            } else {
                in_.keyword(word.constData());
            }
            in_.take('=');
            if (!in_.count() && !in_.text() && in_.name().isEmpty())
                return fail(QStringLiteral("opcija ") + QString::fromLatin1(word) + QStringLiteral(" nema vrednost"));
        }
        return true;
    }

    Scanner in_;
    QString* refusal_;
};

bool insertRows(Scanner& in, const QString& database, QString* refusal)
{
    if (!qualifiedTable(in, database, refusal))
        return false;
    *refusal = QStringLiteral("redovi nisu u obliku koji program piše");
    if (!in.take('('))
        return false;
    do {
        if (in.name().isEmpty())
            return false;
    } while (in.take(','));
    if (!in.take(')') || !in.keyword("values"))
        return false;
    do {
        if (!in.take('('))
            return false;
        do {
            if (!in.literal())
                return false;
        } while (in.take(','));
        if (!in.take(')'))
            return false;
    } while (in.take(','));
    if (!in.atEnd())
        return false;
    refusal->clear();
    return true;
}

/// Whether the statement begins exactly as the writer begins it,
/// "<keyword><database>.": the restore points that head at its working
/// database, so no other spelling may pass.
bool writersHead(const QByteArray& statement, const QByteArray& keyword, const QString& database, QString* refusal)
{
    const QByteArray head = keyword + core::toCp1250(database) + '.';
    if (statement.size() >= head.size() && qstrnicmp(statement.constData(), head.constData(), head.size()) == 0)
        return true;
    *refusal = QStringLiteral("naredba ne počinje kao što je program piše (") + QString::fromLatin1(head)
        + QStringLiteral("…)");
    return false;
}

/// Only the writer's own settings, byte for byte: any other sql_mode could
/// make the server end a quoted text where this check does not
/// (NO_BACKSLASH_ESCAPES, ANSI_QUOTES) and so run what the check took for text.
bool setting(const QByteArray& statement)
{
    return BackupSqlDump::kSessionSettings.contains(statement);
}

} // namespace

bool CheckBackupStatement(const QByteArray& statement, const QString& database, BackupStatement* out,
                          QString* refusal)
{
    refusal->clear();
    BackupStatement result;
    Scanner in(statement);
    bool ok = false;
    if (in.keyword("SET")) {
        result.kind = BackupStatement::Kind::Setting;
        ok = setting(statement);
        if (!ok)
            *refusal = QStringLiteral("program piše samo podešavanja ")
                + QString::fromLatin1(BackupSqlDump::kSessionSettings.join("; "));
    } else if (in.keyword("CREATE") && in.keyword("DATABASE")) {
        result.kind = BackupStatement::Kind::CreateDatabase;
        result.database = in.name();
        if (result.database.isEmpty() || !in.atEnd()) {
            *refusal = QStringLiteral("naziv baze nije ispravan");
        } else if (isServerDatabase(result.database)) {
            *refusal = QStringLiteral("baza ") + result.database + QStringLiteral(" je baza samog servera");
        } else if (IsRestoreLeftover(result.database)) {
            *refusal = QStringLiteral("naziv baze ") + result.database + QStringLiteral(" je radni naziv raspakivanja");
        } else {
            ok = true;
        }
    } else if (Scanner again(statement); again.keyword("CREATE") && again.keyword("TABLE")) {
        result.kind = BackupStatement::Kind::CreateTable;
        ok = createTable(again, database, refusal) && writersHead(statement, "CREATE TABLE ", database, refusal);
        for (const char* word : {"SELECT", "DIRECTORY"}) {
            if (ok && holdsWord(statement, word)) {
                ok = false;
                *refusal = QStringLiteral("opis tabele sadrži ") + QString::fromLatin1(word);
            }
        }
        ok = ok && TableDefinition(statement, refusal).read();
    } else if (Scanner insert(statement); insert.keyword("INSERT") && insert.keyword("INTO")) {
        result.kind = BackupStatement::Kind::Insert;
        ok = insertRows(insert, database, refusal) && writersHead(statement, "INSERT INTO ", database, refusal);
    } else {
        *refusal = QStringLiteral("program u arhivu piše samo naredbe SET, CREATE DATABASE, CREATE TABLE i "
                                  "INSERT INTO");
    }
    if (ok && out)
        *out = result;
    return ok;
}

} // namespace admin
