#pragma once

#include "platform/report/PageDocument.h"

#include <QString>

class QPainter;
class QPrintPreviewDialog;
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

/// The file types the preview saves to, as the save dialog's filter
/// ("description|pattern|..."): PDF, RTF, Excel workbook and plain text.
QString saveFilter();

/// Writes the document in the format that the extension of `path` names
/// (.pdf, .rtf, .xlsx, .txt, in any case); a path with another or no
/// extension gets ".pdf" appended. Returns the path written. Throws
/// ReportError (or the office layer's error for the workbook) when the file
/// cannot be written or the document has no pages.
QString saveDocument(const PageDocument& document, const QString& path);

/// The preview's "Snimi": asks for a file through the prompt seam's save
/// dialog (saveFilter()) and writes the document there; an error is shown as
/// a message. False when the dialog was cancelled or writing failed.
bool saveDocumentAs(const PageDocument& document, const QString& suggestedPath = {});

/// The preview window of the document: the print preview with the command
/// "Snimi" (objectName "SaveAction", saveDocumentAs) on its toolbar. The
/// caller owns the window; the document must outlive it.
QPrintPreviewDialog* createPreview(const PageDocument& document, QWidget* parent = nullptr);

/// Shows createPreview() modally, from where the user prints or saves the
/// document (the platform's Preview). Not for tests: it runs a dialog.
void previewDocument(const PageDocument& document, QWidget* parent = nullptr);

} // namespace report
