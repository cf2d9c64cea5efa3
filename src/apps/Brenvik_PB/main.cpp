/*
 * Starts RunProgram with the program-budget edition and returns its exit code.
 */
#include "apps/common/ProgramHooks.h"

// The program-budget edition.
int main(int argc, char** argv)
{
    return shell::RunProgram(core::Edition::ProgramBudget, argc, argv, app::ProgramHooks());
}
