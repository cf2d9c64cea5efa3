#!/usr/bin/env bash
# Starts or stops the database tests' private servers: COUNT throw-away
# MariaDB servers on consecutive ports from PORT, each with its own data
# folder under DIR (s0, s1, ...), so that as many database tests run at once.
# The data folder is made once and copied, which is quicker than initialising
# each server.
#
#   test-servers.sh start|stop --dir DIR --count COUNT --port PORT
#
# The root password comes from BRENVIK_DB_PASSWORD, never the command line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
server=$here/../../scripts/mariadb-server.sh
cmd=${1:-}; shift || true
dir=""; count=1; port=""
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2;;
    --count) count=$2; shift 2;;
    --port) port=$2; shift 2;;
    *) echo "unknown option $1" >&2; exit 2;;
  esac
done
[ -n "$dir" ] && [ -n "$port" ] || { echo "usage: $0 start|stop --dir DIR --count N --port P" >&2; exit 2; }

stop_all() {
  local d
  for d in "$dir" "$dir"/s*/; do
    [ -d "$d" ] && "$server" stop --datadir "${d%/}" >/dev/null 2>&1 &
  done
  wait
}

case "$cmd" in
  start)
    # Servers left by an interrupted run are stopped and their data dropped.
    stop_all
    rm -rf "$dir"
    mkdir -p "$dir"
    "$server" install --datadir "$dir/template"
    pids=()
    for k in $(seq 0 $((count - 1))); do
      cp -a "$dir/template" "$dir/s$k"
      # A port that a passing connection holds for a moment is tried again.
      ( "$server" start --scratch --datadir "$dir/s$k" --port $((port + k)) \
        || { sleep 1; "$server" start --scratch --datadir "$dir/s$k" --port $((port + k)); } ) &
      pids+=($!)
    done
    failed=0
    for p in "${pids[@]}"; do wait "$p" || failed=1; done
    [ $failed -eq 0 ] || { stop_all; exit 1; }
    ;;
  stop)
    stop_all
    ;;
  *) echo "usage: $0 start|stop --dir DIR --count N --port P" >&2; exit 2;;
esac
