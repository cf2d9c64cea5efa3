#pragma once

// A workbook read back by an independent reader: openpyxl under Debian's
// interpreter (python3-openpyxl).

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace treasurytest {

/// The lines a short openpyxl script prints for the given arguments.
inline QStringList RunOpenpyxl(const QString& script, const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    EXPECT_TRUE(python.waitForFinished(-1));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

/// Every non-empty cell of the workbook's active sheet as "A1=value"
/// (formulas as written), then "freeze=" with the frozen pane and "filter="
/// with the AutoFilter range.
inline QStringList ReadWorkbookCells(const QString& path)
{
    return RunOpenpyxl(QStringLiteral("import sys, openpyxl\n"
                                      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                      "for row in ws.iter_rows():\n"
                                      "    for c in row:\n"
                                      "        if c.value is not None: print(f'{c.coordinate}={c.value}')\n"
                                      "print(f'freeze={ws.freeze_panes}')\n"
                                      "print(f'filter={ws.auto_filter.ref}')\n"),
                       {path});
}

/// Every non-empty cell of the named sheet as "A1=value" (formulas as written).
inline QStringList ReadSheetCells(const QString& path, const QString& sheet)
{
    return RunOpenpyxl(QStringLiteral("import sys, openpyxl\n"
                                      "ws = openpyxl.load_workbook(sys.argv[1])[sys.argv[2]]\n"
                                      "for row in ws.iter_rows():\n"
                                      "    for c in row:\n"
                                      "        if c.value is not None: print(f'{c.coordinate}={c.value}')\n"),
                       {path, sheet});
}

/// The values the named cells of a sheet show to a reader that does not
/// recalculate (openpyxl's cached values: a formula's stored result), as
/// "A1=value" in the order asked; "A1=None" for a cell without one.
inline QStringList ReadShownValues(const QString& path, const QString& sheet, const QStringList& cells)
{
    return RunOpenpyxl(QStringLiteral("import sys, openpyxl\n"
                                      "ws = openpyxl.load_workbook(sys.argv[1], data_only=True)[sys.argv[2]]\n"
                                      "for a in sys.argv[3:]: print(f'{a}={ws[a].value}')\n"),
                       QStringList{path, sheet} + cells);
}

} // namespace treasurytest
