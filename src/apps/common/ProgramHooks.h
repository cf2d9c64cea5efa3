#pragma once

#include "shell/Startup.h"

namespace app {

/// The start-up hooks of both editions: the schema upgrade and first run,
/// every subsystem's commands on the main window, and the firm and year
/// form that the login offers when the last firm and year cannot be opened.
shell::StartupHooks ProgramHooks();

} // namespace app
