#!/usr/bin/env bash
# Runs one benchmark on the benchmarks' private server (started by CTest with
# tests/scripts/test-servers.sh under DIR; its port is in DIR/s0/port):
#
#   run-on-bench-server.sh DIR BENCHMARK [ARGUMENTS...]
#
# The server is the run's own, so whatever databases a benchmark before this
# one left there (one that stopped half-way cannot drop its own) are dropped
# first: a benchmark refuses a server that holds any but the server's own.
# The root password comes from BRENVIK_TEST_DB_PASSWORD, never the command
# line. The benchmark's exit status is the run's: an error in a benchmark (a
# yardstick whose rows differ from the program's) fails it.
set -euo pipefail
dir=${1:?usage: $0 DIR BENCHMARK [ARGUMENTS...]}
shift
[ $# -ge 1 ] || { echo "usage: $0 DIR BENCHMARK [ARGUMENTS...]" >&2; exit 2; }
port=$(cat "$dir/s0/port")
export BRENVIK_TEST_DB_PORT=$port

client() {
  MYSQL_PWD=$BRENVIK_TEST_DB_PASSWORD mariadb --protocol=tcp -h 127.0.0.1 -P "$port" -u root -N -B "$@"
}
leftovers=$(client -e "select schema_name from information_schema.schemata where schema_name not in
  ('mysql', 'information_schema', 'performance_schema', 'sys')")
for db in $leftovers; do
  client -e "drop database if exists \`$db\`"
done

exec "$@"
