/*
 * Recognises request tables by name and installs the guard that refuses unchecked inserts into
 * them on a connection.
 */
#include "schema/RequestTables.h"

#include "platform/db/Connection.h"
#include "platform/db/InsertGuard.h"

#include <QRegularExpression>

#include <stdexcept>

namespace schema {

bool IsRequestTable(const QString& table)
{
    static const QRegularExpression request(QStringLiteral("^prilog(gla|stavke)[1-8]?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Keeps what follows the last dot, without backquotes: `kor1god2024`.`prilogstavke5` is tested
    // as prilogstavke5. The pattern's anchors then leave out longer names such as priloggla1temp.
    QString name = table.section(u'.', -1);
    name.remove(u'`');
    return request.match(name.trimmed()).hasMatch();
}

void RefuseRequestTable(const QString& table)
{
    if (!db::GuardedInsertsOpen::open() && IsRequestTable(table))
        throw std::logic_error("a request row of " + table.toStdString()
                               + " is written through requests::WriteRequestLines / WriteRequestHeader");
}

void GuardRequestTables(db::Connection& c)
{
    c.setInsertGuard(&RefuseRequestTable);
}

} // namespace schema
