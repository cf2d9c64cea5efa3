#!/usr/bin/env bash
# The server script never shows the root password to other users of the
# machine: while it installs, starts and sets up a private server, no
# process's command line holds the password; the password still works
# afterwards, quotes, backslash and all.
#
#   server_script_hides_password.sh <path to scripts/mariadb-server.sh>
set -euo pipefail
script=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/brenvik-ps.XXXXXX")
datadir="$work/db"
password="Ps'w\"d\\#-$$-$RANDOM"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cleanup() {
  "$script" stop --datadir "$datadir" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

BRENVIK_DB_PASSWORD=$password "$script" start --datadir "$datadir" --port "$port" >"$work/start.log" 2>&1 &
starter=$!
# (the pattern is read from a file, or this check would show it itself)
printf '%s\n' "$password" >"$work/pattern"
seen=0
while kill -0 "$starter" 2>/dev/null; do
  if ps -eo args= | grep -F -f "$work/pattern" >>"$work/seen.txt"; then
    seen=1
  fi
done
wait "$starter" || { cat "$work/start.log" >&2; echo "FAIL: the server did not start" >&2; exit 1; }
if [ "$seen" = 1 ]; then
  echo "FAIL: the password stood on a command line:" >&2
  sort -u "$work/seen.txt" >&2
  exit 1
fi

umask 077
v=${password//\\/\\\\}
printf '[client]\npassword="%s"\n' "${v//\"/\\\"}" >"$work/client.cnf"
if [ "$(mariadb --defaults-file="$work/client.cnf" --protocol=tcp -h 127.0.0.1 -P "$port" -u root -N -e 'select 1')" != 1 ]; then
  echo "FAIL: the password does not open the server" >&2
  exit 1
fi
echo "1 passed, 0 failed"
