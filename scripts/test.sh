#!/usr/bin/env bash
# Sets up a fresh machine and runs every test:
# installs the Debian packages, builds with CMake/Ninja (ccache outside the
# clone) with warnings as errors, and runs ctest. The database tests start
# their own private MariaDB servers (one per parallel test, own data folders
# under the build folder, loopback only, lower_case_table_names=1) and stop
# them when they are done. docs/build.md says how the build is kept quick.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=${BUILD_DIR:-build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/brenvik-ccache}
# Precompiled headers are cached too; clones in other folders share hits.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
jobs=$(nproc)
# The database tests mostly wait for their server: run a few more than cores.
tests=$(( jobs < 4 ? 4 : jobs ))

# The tests are built optimised but without debug information, which halves
# the compile and link time; a developer's build keeps RelWithDebInfo.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DBRENVIK_WERROR=ON -DBRENVIK_TEST_DB_SERVERS="$tests"
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$tests" "$@"
