#include "schema/StatementLayout.h"

#include "platform/core/Cp1250.h"
#include "platform/db/Connection.h"
#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace schema {

namespace {
core::Edition layoutEdition = core::Edition::ProgramBudget;
} // namespace

void SetStatementLayoutEdition(core::Edition edition)
{
    layoutEdition = edition;
}

QString StatementLayoutScriptName(int year)
{
    const bool latest = year >= 2015 && layoutEdition == core::Edition::ProgramBudget;
    const int layout = latest ? 2015 : year >= 2007 ? 2007 : 2006;
    return QStringLiteral("obrazac5-%1.sql").arg(layout);
}

QString StatementLayoutScriptPath(int year)
{
    const QString name = StatementLayoutScriptName(year);
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        if (QFileInfo::exists(beside))
            return beside;
    }
    return QDir(QString::fromUtf8(BRENVIK_STATEMENT_SCRIPTS_BUILD_DIR)).filePath(name);
}

bool LoadStatementLayout(db::Connection& server, const QString& database, int year)
{
    QFile file(StatementLayoutScriptPath(year));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The statement scripts begin with three bytes the import skips.
    QString text = core::fromCp1250(file.readAll().mid(3));
    const qsizetype layoutLines = text.count(QStringLiteral("\n("));
    const QString table = db::sql::identifier(database) + QStringLiteral(".`obrazac5stavkeprazan`");
    // One unit, read and write: its end lets go of the table for the others.
    db::Transaction unit(server);
    if (server.scalar(QStringLiteral("select count(*) from ") + table).toLongLong() < layoutLines) {
        // The script names the table alone: here it is the table of `database`.
        text.replace(QStringLiteral("`obrazac5stavkeprazan`"), table);
        db::ScriptProcessor processor(server, QStringLiteral("UvozMySQL"));
        processor.setScript(text);
        processor.execute();
    }
    unit.commit();
    return true;
}

} // namespace schema
