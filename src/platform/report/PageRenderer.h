#pragma once

#include "platform/report/PageDocument.h"

#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace report {

/// Paints one page with the painter's origin at the paper's top left corner;
/// `dotsPerMm` is the device resolution. Renderers only paint a laid-out
/// PageDocument; they never read data.
void paintPage(QPainter& painter, const Page& page, double dotsPerMm);

/// Writes the document as a PDF file, page by page with each page's own
/// size and orientation. The file is written under a temporary name and
/// renamed when complete. Needs a QGuiApplication. Throws ReportError when
/// the file cannot be written or the document has no pages.
void writePdf(const PageDocument& document, const QString& path, int resolution = 300);

/// Paints the document on a printer that the caller set up (and owns).
/// Throws ReportError when painting cannot start on it.
void printDocument(const PageDocument& document, QPrinter& printer);

/// Shows the document in a modal print preview window from which the user
/// can print (the platform's Preview). Not for tests: it runs a dialog.
void previewDocument(const PageDocument& document, QWidget* parent = nullptr);

} // namespace report
