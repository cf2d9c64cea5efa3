#pragma once

#include <QString>

namespace office {

/// The program's own folder for workbooks it writes only to be looked at (a
/// ledger card, a journal, a list): "Brenvik pregled" in the user's
/// documents folder (the home folder where there is none), so that the user
/// finds the files again, and readable by its owner only (0700), so that no
/// other local user reads a firm's data there. Created when missing; an
/// existing folder with wider rights is narrowed. Messages name it.
///
/// Throws std::runtime_error (a Serbian text) when it cannot be made.
QString ViewingFolder();

/// A new file in ViewingFolder(): "<stem> <yyyyMMdd-HHmmss-zzz>.xlsx", with
/// " (2)", " (3)" … before the extension while a file of that name exists,
/// so an earlier workbook is never replaced. The name is only chosen; the
/// caller writes the file.
QString NewViewingWorkbookPath(const QString& stem);

/// The same choice of a new name in `folder` (which must exist).
QString NewWorkbookPathIn(const QString& folder, const QString& stem);

/// Points ViewingFolder() elsewhere (tests); empty restores the default.
void setViewingFolderForTests(const QString& folder);

} // namespace office
