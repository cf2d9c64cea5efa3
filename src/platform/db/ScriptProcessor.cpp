/*
 * Joins the kept lines, splits them into statements and sends these in order over one connection,
 * with or without a transaction around them.
 */
#include "platform/db/ScriptProcessor.h"

#include "platform/db/Connection.h"
#include "platform/db/StatementReader.h"
#include "platform/db/Transaction.h"

#include <QBuffer>

namespace db {

ScriptProcessor::ScriptProcessor(Connection& connection, QString name)
    : connection_(&connection)
    , name_(std::move(name))
{
}

QStringList ScriptProcessor::split(const QString& script)
{
    QByteArray bytes = script.toUtf8(); // the separators are ASCII, so UTF-8 splits as the text does
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    StatementReader reader(buffer);
    QStringList out;
    QByteArray statement;
    while (reader.next(statement)) {
        const QString s = QString::fromUtf8(statement).trimmed();
        if (!s.isEmpty())
            out.append(s);
    }
    return out;
}

void ScriptProcessor::execute()
{
    connection_->ensureConnected();
    // The whole script is split before the first statement is sent. Joining with line breaks lets
    // a statement span several lines.
    const QStringList statements = split(lines_.join(u'\n'));
    for (const QString& statement : statements)
        connection_->exec(statement);
}

void ScriptProcessor::executeInTransaction()
{
    connection_->ensureConnected();
    Transaction unit(*connection_);
    // An exception from here passes commit() by, so the unit is left uncommitted.
    execute();
    unit.commit();
}

} // namespace db
