/*
 * Pads report data to whole pages for forms with a fixed number of lines. FixedRows must run
 * first, because the other functions read the `Rb` and `PrintRowValues` columns it adds, and the
 * same `perPage` has to be used throughout.
 */
#include "collective/reports/FixedRowPages.h"

using namespace Qt::StringLiterals;

namespace collective {

report::MemoryDataSource FixedRows(report::ReportDataSource& data, int perPage)
{
    const QStringList names = data.fieldNames();
    report::MemoryDataSource rows(names + QStringList{u"Rb"_s, u"PrintRowValues"_s});
    int n = 0;
    for (data.first(); !data.eof(); data.next()) {
        QVariantList values;
        values.reserve(names.size() + 2);
        for (const QString& name : names)
            values << data.value(name);
        values << ++n << true;
        rows.addRow(values);
    }
    // Rounds up to whole pages: with 10 lines a page, 23 rows give (23 + 9) / 10 = 3 pages, so 30
    // rows.
    const int total = n == 0 ? perPage : ((n + perPage - 1) / perPage) * perPage;
    while (n < total) {
        QVariantList values;
        for (qsizetype i = 0; i < names.size(); ++i)
            values << QVariant();
        values << ++n << false;
        rows.addRow(values);
    }
    return rows;
}

void BreakEveryRows(report::ReportDefinition& def, int perPage)
{
    report::Group& g = def.addGroup(u"strana"_s, [perPage](const report::ReportContext& c) -> QVariant {
        // Rows 1 to 10 give 0 and row 11 gives 1, which starts the next group.
        return (c.value(u"Rb"_s).toInt() - 1) / perPage;
    });
    g.startNewPage = true;
}

int LineOnPage(const report::ReportContext& context, int perPage)
{
    return (context.value(u"Rb"_s).toInt() - 1) % perPage + 1;
}

bool PrintsValues(const report::ReportContext& context)
{
    return context.value(u"PrintRowValues"_s).toBool();
}

} // namespace collective
