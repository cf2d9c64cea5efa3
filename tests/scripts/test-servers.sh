#!/usr/bin/env bash
# Starts or stops the database tests' private servers: COUNT throw-away
# MariaDB servers, each with its own data folder under DIR (s0, s1, ...), so
# that as many database tests run at once. The data folder is made once and
# copied, which is quicker than initialising each server.
#
# Server k listens on PORT+k when that port is free; a port another program
# holds (another clone's test servers, a developer's server) is passed over
# for PORT+k+COUNT, PORT+k+2*COUNT, ... The port taken is written to the data
# folder (s<k>/port), where the tests read it, so that the tests of two
# clones on one machine never meet each other's servers.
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

# Whether a program listens on a port of the loopback.
listening() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Starts server k on the first of its ports that is free, and notes the port.
start_one() {
  local k=$1 p attempt
  for attempt in $(seq 0 63); do
    p=$((port + k + attempt * count))
    [ "$p" -le 65535 ] || break
    listening "$p" && continue
    : > "$dir/s$k/mysqld.err"
    if "$server" start --scratch --datadir "$dir/s$k" --port "$p"; then
      echo "$p" > "$dir/s$k/port"
      return 0
    fi
    # Taken between the look and the start (or held for a moment by a
    # passing connection): the next port. Any other failure is final.
    grep -q "Address already in use" "$dir/s$k/mysqld.err" || return 1
  done
  echo "test-servers: no free port for server $k from $((port + k))" >&2
  return 1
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
      start_one "$k" &
      pids+=($!)
    done
    failed=0
    for p in "${pids[@]}"; do wait "$p" || failed=1; done
    [ $failed -eq 0 ] || { stop_all; exit 1; }
    ;;
  stop)
    # A server that ended during the run (a crash, or the machine killing
    # it for memory) fails every later test on it with a refused
    # connection: say which, with the end of its log, and fail too.
    # A server stopped as it should removes its process file; one that was
    # killed or crashed leaves it behind.
    died=0
    for d in "$dir"/s*/; do
      [ -f "$d/port" ] && [ -f "$d/mysqld.pid" ] || continue
      state=$(awk '/^State:/ { print $2 }' "/proc/$(cat "$d/mysqld.pid")/status" 2>/dev/null) || state=
      if [ -z "$state" ] || [ "$state" = Z ]; then
        echo "test-servers: the server on port $(cat "$d/port") ($d) ended during the run; the end of its log:" >&2
        tail -25 "$d/mysqld.err" >&2 || true
        rm -f "$d/mysqld.pid"
        died=1
      fi
    done
    stop_all
    exit $died
    ;;
  *) echo "usage: $0 start|stop --dir DIR --count N --port P" >&2; exit 2;;
esac
