#!/usr/bin/env bash
# The system tables of a new data folder are made whatever other servers do
# meanwhile. A MariaDB server that starts removes every "#sql..." file of its
# temporary folder; here a loop removes them from the folder the environment
# names as the temporary one (as a server starting beside it would), all the
# while the script installs. The installation's bootstrap keeps its temporary
# tables in a folder of its own, so it completes.
#
#   server_install_keeps_its_temporary_tables.sh <path to scripts/mariadb-server.sh>
set -euo pipefail
script=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/brenvik-install.XXXXXX")
mkdir "$work/shared"
remover=
cleanup() {
  [ -n "$remover" ] && kill "$remover" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

( while :; do rm -f "$work/shared/"\#sql*; done ) &
remover=$!
if ! TMPDIR="$work/shared" "$script" install --datadir "$work/db" >"$work/install.out" 2>&1; then
  cat "$work/install.out" >&2
  echo "FAIL: the installation did not complete" >&2
  exit 1
fi
[ -d "$work/db/mysql" ] || { echo "FAIL: no system tables in the data folder" >&2; exit 1; }
if ls -A "$(dirname "$work/db")" | grep -q '^\.install\.'; then
  echo "FAIL: the installation's working folder was left behind" >&2
  exit 1
fi
echo "1 passed, 0 failed"
