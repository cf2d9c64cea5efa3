#include "platform/db/SortKeys.h"

#include "platform/db/SqlLiteral.h"

#include <QHash>
#include <QMutex>
#include <QSet>

namespace db {

namespace {

struct Registry {
    QMutex mutex;
    QHash<QString, QString> keys;     // "table.column" -> key, lower case
    QHash<QString, QString> equality; // "table.column" -> equality key, lower case
    QSet<QString> missing;            // "database.table", lower case
};

Registry& registry()
{
    static Registry r;
    return r;
}

/// Names `key` in `keys` (a member of the registry) for `column` of `table`.
void remember(QHash<QString, QString> Registry::*keys, const QString& table, const QString& column, const QString& key)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    (r.*keys).insert(table.toLower() + u'.' + column.toLower(), key);
}

/// The key `keys` names for `column` of `table`, empty when none or the
/// table of `database` lacks its keys.
QString keyIn(QHash<QString, QString> Registry::*keys, const QString& database, const QString& table,
              const QString& column)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    const auto it = (r.*keys).constFind(table.toLower() + u'.' + column.toLower());
    if (it == (r.*keys).constEnd() || r.missing.contains(database.toLower() + u'.' + table.toLower()))
        return {};
    return *it;
}

} // namespace

void registerSortKey(const QString& table, const QString& column, const QString& key)
{
    remember(&Registry::keys, table, column, key);
}

QString sortKeyOf(const QString& database, const QString& table, const QString& column)
{
    return keyIn(&Registry::keys, database, table, column);
}

void registerEqualityKey(const QString& table, const QString& column, const QString& key)
{
    remember(&Registry::equality, table, column, key);
}

QString equalityKeyOf(const QString& database, const QString& table, const QString& column)
{
    return keyIn(&Registry::equality, database, table, column);
}

bool hasSortKeys(const QString& database, const QString& table)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    if (r.missing.contains(database.toLower() + u'.' + table.toLower()))
        return false;
    const QString start = table.toLower() + u'.';
    for (const QHash<QString, QString>* keys : {&r.keys, &r.equality})
        for (auto it = keys->constBegin(); it != keys->constEnd(); ++it)
            if (it.key().startsWith(start))
                return true;
    return false;
}

void sortKeysMissing(const QString& database, const QString& table)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    r.missing.insert(database.toLower() + u'.' + table.toLower());
}

namespace sql {

QString sortKeyStartsWith(const QString& key, const QString& prefix)
{
    if (key.isEmpty() || prefix.isEmpty())
        return {};
    const QString weight = QStringLiteral("weight_string(convert(_binary'") + escape(prefix)
        + QStringLiteral("' using cp1250) collate cp1250_croatian_ci)");
    // Every key that begins with the weight lies between the weight and the
    // weight followed by the highest bytes (a key is at most 255 bytes).
    return u'(' + key + QStringLiteral(" between ") + weight + QStringLiteral(" and concat(") + weight
        + QStringLiteral(", repeat(X'FF', 255)))");
}

QString equalityKeyEquals(const QString& key, const QString& value)
{
    if (key.isEmpty())
        return {};
    QString text = value;
    while (text.endsWith(u' '))
        text.chop(1);
    return key + QStringLiteral(" = weight_string(convert(_binary'") + escape(text)
        + QStringLiteral("' using cp1250) collate cp1250_croatian_ci)");
}

} // namespace sql

} // namespace db
