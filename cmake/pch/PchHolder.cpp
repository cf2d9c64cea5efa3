// The one source of the targets that compile a precompiled header for the
// libraries (cmake/BrenvikHelpers.cmake); it holds nothing of its own.
namespace brenvik_pch {
int holder = 0;
}
