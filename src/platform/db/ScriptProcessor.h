#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

/// Runs a multi-statement script on one connection (the stand-in for the
/// platform's SQL processor). Statements are separated as StatementReader
/// separates them: by ";" outside quotes and comments.
///
/// The script is kept as lines, as callers build it line by line.
/// Throws DbError at the first failing statement; the statements before it
/// stay executed (scripts that change data frame themselves with
/// "start transaction;" ... "commit;").
class ScriptProcessor {
public:
    explicit ScriptProcessor(Connection& connection, QString name = {});

    QString name() const { return name_; }
    Connection& connection() const { return *connection_; }

    QStringList& script() { return lines_; }
    void setScript(const QStringList& lines) { lines_ = lines; }
    void setScript(const QString& text) { lines_ = text.split(u'\n'); }
    void clear() { lines_.clear(); }
    void add(const QString& line) { lines_.append(line); }

    /// Runs the script; connects the connection first when it is closed.
    void execute();

    /// Splits a script into its statements (without the delimiters, trimmed,
    /// empty statements dropped).
    static QStringList split(const QString& script);

private:
    Connection* connection_;
    QString name_;
    QStringList lines_;
};

} // namespace db
