#pragma once

#include "shell/Startup.h"

namespace app {

/// The start-up hooks of both editions: the schema upgrade and first run,
/// and every subsystem's commands on the main window.
shell::StartupHooks ProgramHooks();

} // namespace app
