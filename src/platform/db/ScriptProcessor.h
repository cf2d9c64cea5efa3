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
/// Throws DbError at the first failing statement. execute() leaves the
/// statements before it executed (or pending in a transaction the caller
/// holds on the connection); executeInTransaction() runs the script as one
/// unit of work that lands whole or not at all.
///
/// @code
///   podaci.Uvoz.setScript(QStringList{deleteMonth, copyPrevious});
///   podaci.Uvoz.executeInTransaction();   // both or neither
/// @endcode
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
    /// Runs the script inside one db::Transaction and commits it; a failing
    /// statement rolls the whole script back and its DbError reaches the
    /// caller. Connects the connection first when it is closed.
    void executeInTransaction();

    /// Splits a script into its statements (without the delimiters, trimmed,
    /// empty statements dropped).
    static QStringList split(const QString& script);

private:
    Connection* connection_;
    QString name_;
    QStringList lines_;
};

} // namespace db
