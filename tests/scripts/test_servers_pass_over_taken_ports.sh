#!/usr/bin/env bash
# The tests' private servers start beside another program that holds one of
# their ports (another clone's test servers, a developer's server): the server
# whose port is taken goes to one of its next ports, the others keep to their
# own, and each data folder notes the port its server listens on.
#
#   test_servers_pass_over_taken_ports.sh <path to tests/scripts/test-servers.sh>
set -euo pipefail
servers=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/brenvik-ports.XXXXXX")
export BRENVIK_DB_PASSWORD="pw-$$"
holder_pid=
cleanup() {
  "$servers" stop --dir "$work/db" --count 2 --port 1 >/dev/null 2>&1 || true
  [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Another program listens on the first port and says so once it does.
coproc HOLDER { exec python3 -c '
import signal, socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print(s.getsockname()[1], flush=True)
signal.pause()'; }
holder_pid=$HOLDER_PID
read -r base <&"${HOLDER[0]}"

"$servers" start --dir "$work/db" --count 2 --port "$base" >"$work/start.log" 2>&1 \
  || { cat "$work/start.log" >&2; echo "FAIL: the servers did not start" >&2; exit 1; }

failed=0
check() { # server: its port is one of its own (PORT+k, PORT+k+2, ...), not the held one, and it answers there
  local noted
  noted=$(cat "$work/db/s$1/port" 2>/dev/null || echo 0)
  if [ "$noted" -le "$base" ] && [ "$1" -eq 0 ] || [ $(( (noted - base - $1) % 2 )) -ne 0 ] || [ "$noted" -lt "$base" ]; then
    echo "FAIL: server $1 noted port $noted (the held port is $base)" >&2; failed=1; return
  fi
  set -- "$1" "$noted"
  umask 077
  printf '[client]\npassword="%s"\n' "$BRENVIK_DB_PASSWORD" >"$work/client.cnf"
  local answer
  answer=$(mariadb --defaults-file="$work/client.cnf" --protocol=tcp -h 127.0.0.1 -P "$2" -u root -N \
             -e 'select @@datadir' 2>&1 || true)
  case "$answer" in
    "$work/db/s$1/"*) ;;
    *) echo "FAIL: port $2 is not server $1's: $answer" >&2; failed=1;;
  esac
}
check 0
check 1
kill -0 "$holder_pid" || { echo "FAIL: the program holding port $base is gone" >&2; failed=1; }
[ $failed -eq 0 ] || exit 1
echo "1 passed, 0 failed"
