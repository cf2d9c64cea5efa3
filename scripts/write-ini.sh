#!/usr/bin/env bash
# Writes a new konfiguracija.ini for the local private server:
#   scripts/write-ini.sh <path of konfiguracija.ini>
#
# Does nothing when the file exists (an installation keeps its settings). The
# new file names the local server and holds its root password, made here at
# random (the private server is set up with it when it starts), readable and
# writable by its owner only. It holds no master password: an installation
# has a master login only when its administrator adds one (key
# master_password of section [server]; see the README).
set -euo pipefail
ini=${1:?usage: scripts/write-ini.sh <path of konfiguracija.ini>}
if [ -e "$ini" ]; then
  exit 0
fi
server_password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
(umask 077; set -o noclobber; cat > "$ini") <<INI
[server]
server_name=127.0.0.1
port=3306
user=root
password=$server_password
INI
echo "run: wrote $ini for the local server"
