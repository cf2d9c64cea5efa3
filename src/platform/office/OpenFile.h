#pragma once

#include <QString>

#include <functional>

namespace office {

/// Opens a written file with the desktop's default application (a workbook
/// in the spreadsheet program). Returns false when the desktop could not
/// start it.
bool openWithDefaultApplication(const QString& path);

/// Replaces what openWithDefaultApplication does (tests record the paths
/// instead of starting a program); an empty function restores the desktop.
/// Returns the previous one.
using FileOpener = std::function<bool(const QString& path)>;
FileOpener setFileOpener(FileOpener opener);

} // namespace office
