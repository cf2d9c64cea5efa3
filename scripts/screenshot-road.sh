#!/usr/bin/env bash
# Pictures of the main road of one payment through the real program, in both
# editions, taken offscreen by the road's database test against the private
# test server, each window at the moment the user fills or confirms it:
#
#   scripts/screenshot-road.sh -> docs/screenshots/road-NN-<step>-{pb,standard}.png
#     00 firm, 01 programs, 02 activities (program-budget edition only), 01 projects
#     (standard edition only), 03 appropriation, 04 quota, 05 partner, 05 signers,
#     06 commitment, 07 commitment-line, 08 commitment-entered,
#     09 payment, 10 assignment, 11 posting, 12 card, 13 treasury,
#     14 payment-over-the-rest; 20-23 the invoice, 30-32 the person under contract;
#     40 employee, 41 categories, 42 trip-constants (and saved), 43 trip-advance (and maximised),
#     44 trip-advance-costs, 45 trip-advance-requests, 46 trip-dates, 47 trip-closing-view,
#     trip-closing-costs and trip-costs,
#     48 trip-closed, 49 trip-paid; 01 classes (program-budget edition only); 34 work-contract-kinds,
#     35 work-contract-rates; 50-59 foreign pay (the page, the reference, the files, the header
#     refused, the bank of the net pay, the employee, the cost kind, the rates shown as proposals,
#     the requests made, the files refused before the payees' accounts); 60 year-closing (the
#     second week's first closing list, before "Kreiraj"); refusal-01 to refusal-05 (the refusals
#     of the year's rows, each box over its window: commitment-line, clone, change, header-date,
#     closed-year)
#
# The offscreen screen is 1366x768 while pictures are taken (tests/testutil/WidgetApp.h).
# Environment: BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tests_apps
mkdir -p docs/screenshots
cd "$build"
BRENVIK_SCREENSHOT_DIR="$root/docs/screenshots" QT_QPA_PLATFORM=offscreen \
  ctest -R '^(mariadb_start|mariadb_stop|dbtest_main_road.*)$' --output-on-failure
ls -l "$root"/docs/screenshots/road-*.png
