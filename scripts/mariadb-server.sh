#!/usr/bin/env bash
# Starts, stops or reports a private MariaDB server: its own data folder,
# loopback only, lower_case_table_names=1 (the system's SQL mixes the case of
# table and database names, as Windows servers allow).
#
#   mariadb-server.sh start|stop|status|install [--datadir D] [--port P] [--password X] [--scratch]
#
# install only makes the system tables of a new data folder (start does it
# when the folder has none).
#
# --scratch is for the tests' throw-away servers only: no flushing to disk and
# a small buffer pool, so that several of them start and run side by side
# quickly. A server that holds real data never uses it.
#
# Without options the port and root password come from konfiguracija.ini
# (section [server], keys port and password; the port defaults to 3306, the
# password has no default: start refuses without one) and the data folder is
# ~/.local/share/brenvik/mariadb.
# The environment variable BRENVIK_DB_PASSWORD, when set, gives the password
# without showing it in the process list, as --password would.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:-status}; shift || true

ini=${BRENVIK_INI:-$here/../konfiguracija.ini}
ini_get() { # key default
  local v=""
  if [ -f "$ini" ]; then
    v=$(awk -F= -v key="$1" '
      /^\[/ { sect=tolower($0) }
      sect=="[server]" { k=$1; gsub(/[ \t\r]/,"",k); if (tolower(k)==key) { sub(/^[^=]*=/,""); gsub(/\r/,""); print; exit } }' "$ini")
  fi
  [ -n "$v" ] && echo "$v" || echo "$2"
}

datadir=${XDG_DATA_HOME:-$HOME/.local/share}/brenvik/mariadb
port=$(ini_get port 3306)
password=${BRENVIK_DB_PASSWORD:-$(ini_get password '')}
scratch=0
while [ $# -gt 0 ]; do
  case "$1" in
    --scratch) scratch=1; shift;;
    --datadir) datadir=$2; shift 2;;
    --port) port=$2; shift 2;;
    --password) password=$2; shift 2;;
    *) echo "unknown option $1" >&2; exit 2;;
  esac
done

# Each server keeps its temporary tables in a folder of its own: a MariaDB
# server that starts removes every "#sql..." file of its temporary folder,
# so with the shared /tmp one server's start deleted the temporary tables
# another server was using at that moment.
tmpdir=$datadir-tmp
datadir=${datadir%/}
durability=(--innodb-flush-log-at-trx-commit=1)
nosync_preload=
if [ $scratch -eq 1 ]; then
  # Temporary tables in the data folder: nothing else on the machine can remove them.
  # The server would take the folder for a database (a test that drops every
  # user database dropped it, and the next statement that needed a temporary
  # table on disk failed): it is told that the folder is none.
  tmpdir=$datadir/tmp
  durability=(--innodb-flush-log-at-trx-commit=0 --innodb-flush-method=nosync --innodb-doublewrite=0
              --innodb-buffer-pool-size=64M --innodb-log-file-size=48M --ignore-db-dirs=tmp)
  # The server still syncs its DDL log and system tables on every CREATE and
  # DROP (hundreds per test database): a throw-away server skips that too.
  for lib in /usr/lib/*/libeatmydata.so /usr/lib/libeatmydata.so; do
    [ -e "$lib" ] && { nosync_preload=$lib; break; }
  done
  # The tests make and drop thousands of databases and triggers, from many
  # connections at once: with a memory arena per thread the server's memory
  # grew past 10 GB (what it used stayed under 1 GB) until the machine killed
  # it in the middle of a run. Two arenas keep it near what it uses.
  export MALLOC_ARENA_MAX=2
fi

sock="$datadir/mysqld.sock"
pidfile="$datadir/mysqld.pid"
log="$datadir/mysqld.err"
me=$(id -un)

# Whether process $1 lives: a process that ended but was not yet reaped by
# its parent (a zombie, where nothing reaps orphans) does not.
alive() {
  local state
  state=$(awk '/^State:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

running() {
  [ -f "$pidfile" ] && alive "$(cat "$pidfile")"
}

# The root password never stands on a command line (where every user of the
# machine sees it in the process list): the clients read it from an option
# file that only its owner can read, and SQL that names it reads it from
# standard input, as a quoted literal.
umask 077
secrets=$(mktemp -d "${TMPDIR:-/tmp}/brenvik-db.XXXXXX")
install_work=
trap 'rm -rf "$secrets" ${install_work:+"$install_work"}' EXIT
option_value() { # a value for a client option file: in double quotes, \ and " escaped
  local v=${1//\\/\\\\}
  printf '"%s"' "${v//\"/\\\"}"
}
sql_text() { # a quoted SQL string literal: \ and ' escaped
  local v=${1//\\/\\\\}
  printf "'%s'" "${v//\'/\'\'}"
}
with_password="$secrets/root.cnf"
printf '[client]\npassword=%s\n' "$(option_value "$password")" > "$with_password"
without_password="$secrets/socket.cnf"
printf '[client]\n' > "$without_password"

client() { mariadb --defaults-file="$without_password" -S "$sock" -u root "$@"; }
client_pw() { mariadb --defaults-file="$with_password" -S "$sock" -u root "$@"; }

# Waits for the server's answer for as long as its process lives: a busy
# machine starts it later, and that is no failure.
wait_ready() {
  while :; do
    if mariadb-admin --defaults-file="$with_password" -S "$sock" -u root ping >/dev/null 2>&1 \
       || mariadb-admin --defaults-file="$without_password" -S "$sock" -u root ping >/dev/null 2>&1; then
      return 0
    fi
    alive "$server_pid" || { echo "mariadb-server: the server did not start; see $log" >&2; tail -20 "$log" >&2 || true; return 1; }
    sleep 0.25
  done
}

# The system tables of a new data folder, made by a bootstrap server in a
# folder of its own beside the data folder (with its own temporary folder,
# see tmpdir above: under load another server's start removed the
# bootstrap's temporary tables and the installation failed with "Unknown
# table 'mysql.tmp_user_sys'") and moved into the data folder once complete.
# A failed attempt shows its log and is made again from nothing.
install_db() {
  local attempt
  mkdir -p "$datadir"
  for attempt in 1 2 3; do
    install_work=$(mktemp -d "$(dirname "$datadir")/.install.XXXXXX")
    mkdir "$install_work/tmp"
    if mariadb-install-db --no-defaults --user="$me" --datadir="$install_work/data" --tmpdir="$install_work/tmp" \
         --auth-root-authentication-method=socket --skip-test-db >"$install_work/install.log" 2>&1; then
      (shopt -s dotglob && mv "$install_work/data"/* "$datadir"/)
      mv "$install_work/install.log" "$datadir/install.log"
      rm -rf "$install_work"
      install_work=
      return 0
    fi
    echo "mariadb-server: making the system tables of $datadir failed (attempt $attempt of 3):" >&2
    cat "$install_work/install.log" >&2
    rm -rf "$install_work"
    install_work=
    sleep 1
  done
  return 1
}

# Root may log in over TCP from loopback with the configured password, and
# over the data folder's socket (used only by this script).
grant_root() {
  local pw sql
  pw=$(sql_text "$password")
  sql="
    ALTER USER root@localhost IDENTIFIED VIA unix_socket OR mysql_native_password USING PASSWORD($pw);
    CREATE USER IF NOT EXISTS root@'127.0.0.1' IDENTIFIED BY $pw;
    ALTER USER root@'127.0.0.1' IDENTIFIED BY $pw;
    GRANT ALL ON *.* TO root@'127.0.0.1' WITH GRANT OPTION;
    CREATE USER IF NOT EXISTS root@'::1' IDENTIFIED BY $pw;
    ALTER USER root@'::1' IDENTIFIED BY $pw;
    GRANT ALL ON *.* TO root@'::1' WITH GRANT OPTION;
    FLUSH PRIVILEGES;"
  client 2>/dev/null <<<"$sql" || client_pw <<<"$sql"
}

case "$cmd" in
  start)
    if running; then echo "mariadb-server: running on port $port ($datadir)"; exit 0; fi
    if [ -z "$password" ]; then
      echo "mariadb-server: no root password configured (key password of section [server] in $ini," \
           "or BRENVIK_DB_PASSWORD)" >&2
      exit 1
    fi
    [ -d "$datadir/mysql" ] || install_db
    mkdir -p "$tmpdir"
    LD_PRELOAD=${nosync_preload:-} mariadbd --no-defaults --user="$me" --datadir="$datadir" --socket="$sock" --pid-file="$pidfile" \
      --port="$port" --bind-address=127.0.0.1 --skip-name-resolve --tmpdir="$tmpdir" \
      --lower-case-table-names=1 --character-set-server=latin1 --collation-server=latin1_swedish_ci \
      "${durability[@]}" --max-connections=500 \
      --log-error="$log" >/dev/null 2>&1 &
    server_pid=$!
    wait_ready
    grant_root
    echo "mariadb-server: started on port $port ($datadir)"
    ;;
  stop)
    if ! running; then echo "mariadb-server: not running"; exit 0; fi
    pid=$(cat "$pidfile")
    kill "$pid"
    # Stopped once the process is gone, however long a busy machine takes.
    while alive "$pid"; do sleep 0.25; done
    echo "mariadb-server: stopped"
    ;;
  install)
    [ -d "$datadir/mysql" ] || install_db
    ;;
  status)
    if running; then echo "mariadb-server: running on port $port ($datadir)"; else echo "mariadb-server: not running"; exit 1; fi
    ;;
  *) echo "usage: $0 start|stop|status|install [--datadir D] [--port P] [--password X] [--scratch]" >&2; exit 2;;
esac
