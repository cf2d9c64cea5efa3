#include "admin/RestoreStatements.h"

#include "platform/core/Cp1250.h"
#include "platform/db/SqlLiteral.h"
#include "admin/Backup.h"
#include "admin/Restore.h"

#include <QStringList>

#include <cctype>

namespace admin {

namespace {

/// A reader over the bytes of one statement: words, names, literals.
class Scanner {
public:
    explicit Scanner(const QByteArray& text)
        : s_(text)
    {
    }

    bool atEnd()
    {
        skipBlanks();
        return i_ >= s_.size();
    }
    qsizetype position() const { return i_; }
    char peek()
    {
        skipBlanks();
        return i_ < s_.size() ? s_.at(i_) : '\0';
    }
    /// Takes `c` when it comes next.
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++i_;
        return true;
    }
    /// Takes the keyword when it comes next (any case, as a whole word).
    bool keyword(const char* word)
    {
        skipBlanks();
        const qsizetype n = qstrlen(word);
        if (i_ + n > s_.size() || qstrnicmp(s_.constData() + i_, word, n) != 0)
            return false;
        if (i_ + n < s_.size() && isWordChar(s_.at(i_ + n)))
            return false;
        i_ += n;
        return true;
    }
    /// A plain name or one in backticks; empty when none comes next.
    QString name()
    {
        skipBlanks();
        if (i_ < s_.size() && s_.at(i_) == '`') {
            const qsizetype end = s_.indexOf('`', i_ + 1);
            if (end < 0)
                return {};
            const QString n = core::fromCp1250(s_.mid(i_ + 1, end - i_ - 1));
            if (!db::sql::isIdentifier(n))
                return {};
            i_ = end + 1;
            return n;
        }
        const qsizetype from = i_;
        while (i_ < s_.size() && isWordChar(s_.at(i_)))
            ++i_;
        const QString n = QString::fromLatin1(s_.mid(from, i_ - from));
        if (!db::sql::isIdentifier(n)) {
            i_ = from;
            return {};
        }
        return n;
    }
    /// A literal as the writer writes values: NULL, a number, a quoted text
    /// (with backslash escapes and doubled quotes), or hex bytes.
    bool literal()
    {
        skipBlanks();
        if (keyword("NULL"))
            return true;
        if (i_ >= s_.size())
            return false;
        const char c = s_.at(i_);
        if (c == '\'')
            return quoted();
        if (c == '0' && i_ + 1 < s_.size() && (s_.at(i_ + 1) == 'x' || s_.at(i_ + 1) == 'X')) {
            qsizetype j = i_ + 2;
            while (j < s_.size() && isxdigit(static_cast<unsigned char>(s_.at(j))))
                ++j;
            if (j == i_ + 2 || (j < s_.size() && isWordChar(s_.at(j))))
                return false;
            i_ = j;
            return true;
        }
        return number();
    }
    /// Skips a quoted text, a name in backticks or one bare character,
    /// giving a bare word whole in `*word` (empty for anything else).
    void skipToken(QByteArray* word)
    {
        word->clear();
        skipBlanks();
        if (i_ >= s_.size())
            return;
        const char c = s_.at(i_);
        if (c == '\'' || c == '"') {
            quoted();
            return;
        }
        if (c == '`') {
            const qsizetype end = s_.indexOf('`', i_ + 1);
            i_ = end < 0 ? s_.size() : end + 1;
            return;
        }
        if (isWordChar(c)) {
            const qsizetype from = i_;
            while (i_ < s_.size() && isWordChar(s_.at(i_)))
                ++i_;
            *word = s_.mid(from, i_ - from).toUpper();
            return;
        }
        ++i_;
    }
    /// Whether a comment begins at the current place (the reader keeps the
    /// server's executable /*! … */ comments in a statement).
    bool atComment()
    {
        skipBlanks();
        return s_.mid(i_, 2) == "/*" || s_.mid(i_, 2) == "--" || peek() == '#';
    }

private:
    static bool isWordChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    }
    void skipBlanks()
    {
        while (i_ < s_.size() && (s_.at(i_) == ' ' || s_.at(i_) == '\t' || s_.at(i_) == '\r' || s_.at(i_) == '\n'))
            ++i_;
    }
    bool quoted()
    {
        const char q = s_.at(i_);
        qsizetype j = i_ + 1;
        while (j < s_.size()) {
            const char c = s_.at(j);
            if (c == '\\') {
                j += 2;
                continue;
            }
            if (c == q) {
                if (j + 1 < s_.size() && s_.at(j + 1) == q) {
                    j += 2;
                    continue;
                }
                i_ = j + 1;
                return true;
            }
            ++j;
        }
        return false;
    }
    bool number()
    {
        qsizetype j = i_;
        if (j < s_.size() && (s_.at(j) == '-' || s_.at(j) == '+'))
            ++j;
        const qsizetype digits = j;
        while (j < s_.size() && isdigit(static_cast<unsigned char>(s_.at(j))))
            ++j;
        if (j < s_.size() && s_.at(j) == '.') {
            ++j;
            while (j < s_.size() && isdigit(static_cast<unsigned char>(s_.at(j))))
                ++j;
        }
        if (j == digits)
            return false;
        if (j < s_.size() && (s_.at(j) == 'e' || s_.at(j) == 'E')) {
            ++j;
            if (j < s_.size() && (s_.at(j) == '-' || s_.at(j) == '+'))
                ++j;
            const qsizetype exponent = j;
            while (j < s_.size() && isdigit(static_cast<unsigned char>(s_.at(j))))
                ++j;
            if (j == exponent)
                return false;
        }
        if (j < s_.size() && isWordChar(s_.at(j)))
            return false;
        i_ = j;
        return true;
    }

    const QByteArray& s_;
    qsizetype i_ = 0;
};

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
