#pragma once

#include "platform/report/PageDocument.h"

#include <QString>
#include <QStringList>

namespace report {

/// The receiving end of the export filters: rows of cells taken from a
/// laid-out document. The office layer implements it to write a workbook;
/// TextRowExporter writes tab-separated text.
class RowExporter {
public:
    virtual ~RowExporter() = default;
    virtual void beginDocument(const QString& title) { (void)title; }
    /// One printed band line: its texts from left to right.
    virtual void addRow(const QStringList& cells, BandKind band) = 0;
    virtual void endDocument() {}
};

/// Hands the document to an exporter row by row: every printed band gives
/// one row per line of text in it (texts whose tops lie within half a
/// millimetre), cells from left to right. Page headers, column headers and
/// page footers repeat on every page; only the first page's header and
/// column header are exported, page footers never.
void exportRows(const PageDocument& document, RowExporter& exporter);

/// Collects rows as tab-separated lines.
class TextRowExporter : public RowExporter {
public:
    void addRow(const QStringList& cells, BandKind) override { lines_.append(cells.join(u'\t')); }
    const QStringList& lines() const { return lines_; }

private:
    QStringList lines_;
};

/// The plain-text export: the lines of every page (Page::lines()), pages
/// separated by a form feed.
QString toPlainText(const PageDocument& document);

/// Writes text as UTF-8 under a temporary name and renames it when
/// complete. Throws ReportError when the file cannot be written.
void writeTextFile(const QString& text, const QString& path);
/// Writes `bytes` to `path` under a temporary name and renames it when
/// complete; ReportError when the file cannot be written.
void writeFileBytes(const QByteArray& bytes, const QString& path);

} // namespace report
