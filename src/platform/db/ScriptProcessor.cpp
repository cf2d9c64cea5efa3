#include "platform/db/ScriptProcessor.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace db {

ScriptProcessor::ScriptProcessor(Connection& connection, QString name)
    : connection_(&connection)
    , name_(std::move(name))
{
}

QStringList ScriptProcessor::split(const QString& script)
{
    QStringList out;
    QString current;
    const qsizetype n = script.size();
    QChar quote;          // the open quote character, null outside quotes
    bool lineComment = false;
    bool blockComment = false;

    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            out.append(s);
        current.clear();
    };

    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (lineComment) {
            if (c == u'\n') {
                lineComment = false;
                current += c;
            }
            continue;
        }
        if (blockComment) {
            if (c == u'*' && next == u'/') {
                blockComment = false;
                ++i;
                current += u' ';
            }
            continue;
        }
        if (!quote.isNull()) {
            current += c;
            if (c == u'\\' && quote != u'`' && i + 1 < n) {
                current += script[++i];
            } else if (c == quote) {
                if (next == quote) { // doubled quote inside the literal
                    current += script[++i];
                } else {
                    quote = QChar();
                }
            }
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
            current += c;
        } else if (c == u'-' && next == u'-' && (i + 2 >= n || script[i + 2].isSpace())) {
            lineComment = true;
            ++i;
        } else if (c == u'#') {
            lineComment = true;
        } else if (c == u'/' && next == u'*' && !(i + 2 < n && script[i + 2] == u'!')) {
            blockComment = true;
            ++i;
        } else if (c == u';') {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return out;
}

void ScriptProcessor::execute()
{
    connection_->ensureConnected();
    const QStringList statements = split(lines_.join(u'\n'));
    for (const QString& statement : statements)
        connection_->exec(statement);
}

void ScriptProcessor::executeInTransaction()
{
    connection_->ensureConnected();
    Transaction unit(*connection_);
    execute();
    unit.commit();
}

} // namespace db
