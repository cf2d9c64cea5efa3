#!/usr/bin/env bash
# Sets up a fresh machine and starts the program on its own local MariaDB
# server:  scripts/run.sh [pb|standard]   (program-budget edition by default)
#
# Installs what is missing, builds, starts the private server (or uses the
# server that an existing konfiguracija.ini names), writes konfiguracija.ini
# next to the program when there is none (scripts/write-ini.sh), and starts the chosen edition.
# Without a display it runs the program under Xvfb for a few seconds and
# saves a picture of its screen in the build folder (<build>/latest-run.png).
# The server keeps running for the next start; `scripts/run.sh stop` ends it.
set -euo pipefail
cd "$(dirname "$0")/.."

edition=${1:-pb}
if [ "$edition" = stop ]; then
  exec scripts/mariadb-server.sh stop
fi

scripts/install-deps.sh
build=${BUILD_DIR:-build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/brenvik-ccache}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the two programs (and what they need): the tests and benchmarks are
# built by scripts/test.sh.
cmake --build "$build" -j "$(nproc)" --target Brenvik_PB Brenvik

case "$edition" in
  pb|PB|Brenvik_PB) exe="$build/src/apps/Brenvik_PB/Brenvik_PB";;
  standard|Brenvik) exe="$build/src/apps/Brenvik/Brenvik";;
  *) echo "usage: scripts/run.sh [pb|standard|stop]" >&2; exit 2;;
esac

# konfiguracija.ini lives next to the program unless BRENVIK_INI names
# another file; the program and the server script both read the one named.
ini=${BRENVIK_INI:-"$(dirname "$exe")/konfiguracija.ini"}
export BRENVIK_INI="$ini"
scripts/write-ini.sh "$ini"
chmod 600 "$ini"

host=$(awk -F= '/^server_name=/{print $2}' "$ini" | tr -d '\r')
if [ "$host" = 127.0.0.1 ] || [ "$host" = localhost ] || [ -z "$host" ]; then
  scripts/mariadb-server.sh start
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe"
fi

shot="$(cd "$build" && pwd)/latest-run.png"
echo "run: no display here; running the program under Xvfb and taking a screenshot"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
  '$exe' & pid=\$!
  sleep 4
  import -window root '$shot' 2>/dev/null || xwd -root -silent -out '${shot%.png}.xwd'
  kill \$pid 2>/dev/null || true
"
echo "run: screenshot in $shot"
