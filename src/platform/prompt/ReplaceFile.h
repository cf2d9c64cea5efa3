#pragma once

#include <QString>

namespace ui {

/// The one rule for an output file whose name is taken: the user is asked
/// ("<name> već postoji.\r\nDa li želite da ga zamenite?", Yes/No) before
/// it is replaced. True when no file of that name exists or the user
/// answered Yes; false (write nothing) on No.
bool MayReplaceFile(const QString& path);

} // namespace ui
