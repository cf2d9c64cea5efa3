// Makes the files of the budget-execution statement from its line-list
// data file: the statement scripts of every layout ("obrazac5-<year>.sql")
// and the empty workbooks of the layouts the workbooks use, with the
// consolidation workbook of the 2007 layout, into each folder named.
//
//   brenvik_make_statement_files <data file> <folder> [<folder> ...]

#include "statements/StatementLayouts.h"
#include "statements/StatementTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: brenvik_make_statement_files <data file> <folder>...\n");
        return 2;
    }
    try {
        const auto layouts = statements::ReadStatementLayouts(args[1]);
        // The workbook of each layout that a workbook is made from.
        const std::pair<const char*, const char*> workbooks[] = {{"2007", "Obr.5 2005 - Prazan - 2007.xlsx"},
                                                                 {"2015", "Obrazac_br5_2015.xlsx"}};
        for (qsizetype i = 2; i < args.size(); ++i) {
            const QDir folder(args[i]);
            QDir().mkpath(folder.path());
            for (const auto& [year, lines] : layouts) {
                QSaveFile script(folder.filePath(QStringLiteral("obrazac5-%1.sql").arg(year)));
                if (!script.open(QIODevice::WriteOnly) || script.write(statements::StatementScript(lines)) < 0
                    || !script.commit()) {
                    std::fprintf(stderr, "%s\n", qPrintable(script.errorString()));
                    return 1;
                }
            }
            for (const auto& [year, name] : workbooks)
                statements::WriteStatementTemplate(folder.filePath(QString::fromLatin1(name)),
                                                   statements::TemplateLinesOf(layouts.at(QString::fromLatin1(year))));
            // The consolidation workbook of the 2007 layout.
            statements::WriteStatementTemplate(
                folder.filePath(QStringLiteral("Obr.5 2005 - Prazan Konsolidacija - 2007.xlsx")),
                statements::TemplateLinesOf(layouts.at(QStringLiteral("2007"))), true);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
