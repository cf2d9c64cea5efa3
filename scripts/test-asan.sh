#!/usr/bin/env bash
# Builds the program tests with AddressSanitizer in a build folder of their
# own and runs the road of a new user and the walks of the programs' windows
# under it (a use after free or a write past a buffer fails the run).
#
#   scripts/test-asan.sh [ctest arguments]   (default: -L tests_apps, the program folder)
#
# Environment: ASAN_BUILD_DIR (default build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=${ASAN_BUILD_DIR:-build-asan}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/brenvik-ccache}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
jobs=$(nproc)
tests=$(( jobs < 4 ? 4 : jobs ))

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g -fsanitize=address -fno-omit-frame-pointer -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address" \
  -DBRENVIK_TEST_DB_SERVERS="$tests" -DBRENVIK_TEST_DB_PORT="${ASAN_TEST_DB_PORT:-26306}"
cmake --build "$build" -j "$jobs" --target tests_apps
cd "$build"
# Qt and the server's client library keep memory until the process ends:
# leaks are not what this run looks for.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
if [ $# -eq 0 ]; then set -- -L tests_apps; fi
ctest --output-on-failure -j "$tests" "$@"
