#include "admin/Restore.h"

#include "platform/core/Cp1250.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ScriptProcessor.h"

#include <QFile>

#include <stdexcept>

namespace admin {

QString ReadCp1250File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The file cannot be read: " + path.toStdString() + ": "
                                 + file.errorString().toStdString());
    return core::fromCp1250(file.readAll());
}

void RestoreBackup(db::ScriptProcessor& processor, const QString& path)
{
    const QString text = ReadCp1250File(path);
    processor.clear();
    processor.add(QStringLiteral("start transaction;"));
    processor.add(text);
    processor.add(QStringLiteral(";commit;"));
    try {
        processor.execute();
    } catch (...) {
        try {
            processor.connection().rollback();
        } catch (const db::DbError&) {
            // the connection is gone; the server rolled the transaction back
        }
        processor.clear();
        throw;
    }
    processor.clear();
}

} // namespace admin
