#pragma once

#include "platform/report/PageDocument.h"
#include "platform/report/ReportDefinition.h"

#include <QObject>

#include <atomic>
#include <vector>

namespace report {

/// Lays a ReportDefinition out into a PageDocument: walks the data source
/// once, places the bands page by page and keeps the running totals. A
/// page number is written as its page is laid out; the count of "page N of
/// M" is read into the pages once the last one is laid out
/// (PageDocument::countPagesIn), so no page is unpacked or laid out again
/// for it and a source of any length is walked once.
///
/// Page order: page header (top of every page), title (first page), column
/// header (every page), group headers, detail and sub-detail rows, group
/// footers, summary (after the last row), page footer (bottom of every page).
/// Page totals include exactly the detail rows placed on that page.
///
/// @code
///   report::ReportLayoutEngine engine;
///   QObject::connect(&engine, &report::ReportLayoutEngine::pageFinished, ...);
///   report::PageDocument doc = engine.run(definition);
///   report::writePdf(doc, path);
/// @endcode
///
/// Errors: throws ReportError for a definition without a source, a band
/// taller than the space a page leaves for it, or an unknown total; errors
/// of the data source and of the callbacks pass through. After cancel() the
/// run stops at the next row and returns the pages laid out so far
/// (cancelled() tells).
class ReportLayoutEngine : public QObject {
    Q_OBJECT
public:
    explicit ReportLayoutEngine(QObject* parent = nullptr) : QObject(parent) {}

    PageDocument run(const ReportDefinition& definition);
    /// Several reports one after the other in one document (the platform's
    /// composite report); each numbers its own pages.
    PageDocument runComposite(const std::vector<const ReportDefinition*>& definitions);

    bool cancelled() const { return cancelled_; }

public Q_SLOTS:
    /// Safe to call from another thread or from a pageFinished handler.
    void cancel() { cancelRequested_ = true; }

Q_SIGNALS:
    /// A page is complete (1-based number within the current report).
    void pageFinished(int pageNumber);

private:
    std::atomic<bool> cancelRequested_{false};
    bool cancelled_ = false;
};

} // namespace report
