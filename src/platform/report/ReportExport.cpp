/*
 * Turns a laid-out document back into data, as rows of cells for a RowExporter or as plain text,
 * and writes bytes to disk. exportRows() regroups a page's texts by band instance, sorts them into
 * lines and flushes a row whenever the top moves. The file helpers meet in writeFileBytes(), where
 * a failure becomes a ReportError.
 */
#include "platform/report/ReportExport.h"

#include "platform/report/ReportDefinition.h"
#include "platform/core/PrivateFile.h"


#include <algorithm>
#include <cmath>
#include <map>

namespace report {

void exportRows(const PageDocument& document, RowExporter& exporter)
{
    exporter.beginDocument(document.title);
    for (int i = 0; i < document.pageCount(); ++i) {
        // Band instances in the order they were produced, each with its texts.
        std::map<int, std::vector<const PagePrimitive*>> bands;
        for (const PagePrimitive& p : document.page(i).items) {
            if (p.kind != PagePrimitive::Kind::Text || p.band == BandKind::PageFooter)
                continue;
            if (i > 0 && (p.band == BandKind::PageHeader || p.band == BandKind::ColumnHeader))
                continue;
            bands[p.bandInstance].push_back(&p);
        }
        for (auto& [instance, texts] : bands) {
            std::stable_sort(texts.begin(), texts.end(), [](const PagePrimitive* a, const PagePrimitive* b) {
                if (std::abs(a->rect.top() - b->rect.top()) >= 0.5)
                    return a->rect.top() < b->rect.top();
                return a->rect.left() < b->rect.left();
            });
            QStringList cells;
            // An entry exists only because a text was pushed into it, so front() is valid.
            double top = texts.front()->rect.top();
            for (const PagePrimitive* p : texts) {
                // The row's first top stays the reference: tops 10.0 and 10.3 share a row, 11.0
                // opens the next.
                if (std::abs(p->rect.top() - top) >= 0.5) {
                    exporter.addRow(cells, texts.front()->band);
                    cells.clear();
                    top = p->rect.top();
                }
                cells.append(p->text);
            }
            // The loop hands over a row only when another begins, so the last one is still pending
            // here.
            exporter.addRow(cells, texts.front()->band);
        }
    }
    exporter.endDocument();
}

QString toPlainText(const PageDocument& document)
{
    QString out;
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0)
            out += u'\f';
        for (const QString& line : document.page(i).lines())
            out += line + u'\n';
    }
    return out;
}

void writeFileBytes(const QByteArray& bytes, const QString& path)
{
    core::PrivateSaveFile file(path);
    // The chain stops at the first failure, so commit() is reached only after every byte was
    // accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ReportError(core::WriteFailure(path, file).toStdString());
}

void writeTextFile(const QString& text, const QString& path)
{
    writeFileBytes(text.toUtf8(), path);
}

} // namespace report
