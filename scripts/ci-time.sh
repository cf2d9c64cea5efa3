#!/usr/bin/env bash
# Measures what CI measures: a clean clone of a branch (main by default),
# built and tested by .ci/run on two cores from a cold compiler cache.
# Prints the total, the build's and the tests' times and the ten slowest test
# entries, and keeps the whole output in the clone's folder.
#
#   scripts/ci-time.sh [--cores 0,1] [--branch main] [--keep] [--note TEXT]
#
# The clone goes to a temporary folder (its path is printed; removed at the
# end unless --keep). The run is held to the given cores (taskset) and builds
# with the compiler cache off (CCACHE_DISABLE=1), so that neither this
# machine's other cores nor an earlier build speed it up. The packages are
# expected to be installed already (scripts/install-deps.sh), as on a machine
# that has run CI once. How busy the machine was matters: the load average at
# the start and at the end is printed with the figures.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cores=0,1
branch=main
keep=0
note=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2;;
    --branch) branch=$2; shift 2;;
    --keep) keep=1; shift;;
    --note) note=$2; shift 2;;
    *) echo "usage: $0 [--cores LIST] [--branch NAME] [--keep] [--note TEXT]" >&2; exit 2;;
  esac
done

work=$(mktemp -d /tmp/brenvik-ci-time.XXXXXX)
clone=$work/clone
git clone --quiet --branch "$branch" "$here" "$clone"
[ $keep -eq 1 ] || trap 'rm -rf "$work"' EXIT
log=$work/run.log
echo "ci-time: $(git -C "$clone" log -1 --format='%h %s') on cores $cores, cache off; output in $log"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

start=$(date +%s)
# The build ends with ninja's last step, the tests begin with ctest's first
# line: the two times are read from the output's own time stamps.
set +e
(cd "$clone" && CI=true CCACHE_DISABLE=1 taskset -c "$cores" bash .ci/run) 2>&1 |
  while IFS= read -r line; do printf '%s %s\n' "$(date +%s)" "$line"; done > "$log"
status=${PIPESTATUS[0]}
set -e
end=$(date +%s)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

tests_start=$(awk '/ Test project / { print $1; exit }' "$log")
tests_start=${tests_start:-$end}
minutes() { awk -v s="$1" 'BEGIN { printf "%.1f", s / 60 }'; }
echo "ci-time: exit $status${note:+ ($note)}"
echo "total $(minutes $((end - start))) min: build (packages, configure, build) $(minutes $((tests_start - start))) min," \
     "tests $(minutes $((end - tests_start))) min"
echo "load average before $load_before, after $load_after; $(nproc) cores on the machine, run held to $cores"
grep -E ' (tests passed|tests failed)' "$log" | cut -d' ' -f2- || true
echo "the ten slowest test entries:"
grep -E ' +Test +#[0-9]+: ' "$log" | cut -d' ' -f2- |
  sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' | sort -rn | head -10 |
  awk '{ printf "  %8.1f s  %s\n", $1, $2 }'
exit "$status"
