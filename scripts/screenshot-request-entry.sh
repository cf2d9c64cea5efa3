#!/usr/bin/env bash
# Pictures of the request entry form (kinds 1, 5 and 7, a new request, in
# both editions), drawn offscreen by its database test against the private
# test server:
#
#   scripts/screenshot-request-entry.sh -> docs/screenshots/request-entry-kind{1,5,7}-{pb,standard}.png
#
# Environment: BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tests_requests
mkdir -p docs/screenshots
cd "$build"
BRENVIK_SCREENSHOT_DIR="$root/docs/screenshots" QT_QPA_PLATFORM=offscreen \
  ctest -R '^(mariadb_start|mariadb_stop|dbtest_request_entry)$' --output-on-failure
ls -l "$root"/docs/screenshots/request-entry-*.png
