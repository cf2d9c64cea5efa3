/*
 * Hands start-up to shell::RunProgram, whose result becomes the exit code.
 */
#include "apps/common/ProgramHooks.h"

// The standard edition.
int main(int argc, char** argv)
{
    return shell::RunProgram(core::Edition::Standard, argc, argv, app::ProgramHooks());
}
