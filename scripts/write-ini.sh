#!/usr/bin/env bash
# Writes a new konfiguracija.ini for the local private server:
#   scripts/write-ini.sh <path of konfiguracija.ini>
#
# Does nothing when the file exists (an installation keeps its settings). The
# new file names the local server and holds its root password, readable and
# writable by its owner only. It holds no master password: an installation
# has a master login only when its administrator adds one (key
# master_password of section [server]; see the README).
#
# Both editions (and every build folder) use the one private server of this
# account (scripts/mariadb-server.sh, ~/.local/share/brenvik/mariadb), so
# every file written here names the same password: the one kept beside the
# server's data folder (owner only), or the one of the other edition's file
# beside this one (the editions' folders Brenvik and Brenvik_PB of a build),
# or one made here at random on the first run. The server is set up with it
# when it starts.
set -euo pipefail
ini=${1:?usage: scripts/write-ini.sh <path of konfiguracija.ini>}
if [ -e "$ini" ]; then
  exit 0
fi
kept=${XDG_DATA_HOME:-$HOME/.local/share}/brenvik/server-password
server_password=""
if [ -s "$kept" ]; then
  server_password=$(head -n 1 "$kept")
else
  for other in "$(dirname "$ini")"/../Brenvik/konfiguracija.ini "$(dirname "$ini")"/../Brenvik_PB/konfiguracija.ini; do
    [ -f "$other" ] && [ ! "$other" -ef "$ini" ] || continue
    server_password=$(awk -F= '/^password=/{sub(/^password=/, ""); print; exit}' "$other" | tr -d '\r')
    [ -n "$server_password" ] && break
  done
fi
if [ -z "$server_password" ]; then
  server_password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
fi
if [ ! -s "$kept" ]; then
  mkdir -p "$(dirname "$kept")"
  (umask 077; printf '%s\n' "$server_password" > "$kept")
fi
(umask 077; set -o noclobber; cat > "$ini") <<INI
[server]
server_name=127.0.0.1
port=3306
user=root
password=$server_password
INI
echo "run: wrote $ini for the local server"
