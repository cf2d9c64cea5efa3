#!/usr/bin/env bash
# Pictures of the universal code-list editor ("Popis banaka" searched for
# "Ko": the list and the record page), drawn offscreen by its database test
# against the private test server:
#
#   scripts/screenshot-univer1.sh   -> docs/screenshots/univer1-banks-list.png
#                                      docs/screenshots/univer1-banks-record.png
#
# Environment: BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tests_codelists
mkdir -p docs/screenshots
cd "$build"
BRENVIK_SCREENSHOT_DIR="$root/docs/screenshots" QT_QPA_PLATFORM=offscreen \
  ctest -R '^(mariadb_start|mariadb_stop|dbtest_univer1_form)$' --output-on-failure
ls -l "$root"/docs/screenshots/univer1-*.png
