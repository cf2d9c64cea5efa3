#pragma once

#include "platform/report/PageDocument.h"

#include <QByteArray>
#include <QString>

namespace report {

/// The RTF export filter: every page of a laid-out document becomes a
/// section of its own paper size and orientation, and every text primitive a
/// frame positioned on the page where the layout put it (absolute position
/// in twips from the paper's top left corner), with its font, size, weight,
/// alignment and frame border. Texts follow the page's reading order (top to
/// bottom, then left to right), so a reader that ignores positions still
/// gets the lines in order. Lines, rectangles and images are not exported.
///
/// The document is plain 7-bit RTF: letters beyond ASCII are written as
/// Unicode escapes (\uN) with "?" as the fallback, so any RTF reader shows
/// "Čačak" as it was printed.
///
/// @code
///   report::PageDocument doc = report::ReportLayoutEngine().run(def);
///   report::writeRtf(doc, dir.filePath("spisak.rtf"));
/// @endcode
QByteArray toRtf(const PageDocument& document);

/// Writes toRtf(document) under a temporary name and renames it when
/// complete. Throws ReportError when the document has no pages or the file
/// cannot be written (no file is left then).
void writeRtf(const PageDocument& document, const QString& path);

} // namespace report
