#pragma once

#include <QIcon>

namespace shell {

/// The program's icon, drawn once: the windows of both editions, the
/// windows inside the main window and the dialogs carry it.
QIcon ProgramIcon();

} // namespace shell
