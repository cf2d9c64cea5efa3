#!/usr/bin/env bash
# Sets up a fresh machine and runs every test:
# installs the Debian packages, builds with CMake/Ninja (ccache outside the
# clone) with warnings as errors, and runs ctest. The database tests start their own private MariaDB
# server (own data folder under the build folder, loopback only,
# lower_case_table_names=1) and stop it when they are done.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=${BUILD_DIR:-build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/brenvik-ccache}
jobs=$(nproc)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENVIK_WERROR=ON
cmake --build "$build" -j "$jobs"
# A server left running by an interrupted earlier run is stopped first.
scripts/mariadb-server.sh stop --datadir "$build/testdb" >/dev/null 2>&1 || true
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
