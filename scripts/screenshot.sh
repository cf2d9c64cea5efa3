#!/usr/bin/env bash
# Screenshots of the logged-in main window of both editions, taken under Xvfb
# against a private MariaDB server of this script (its own data folder and
# port, stopped again at the end):
#
#   scripts/screenshot.sh            -> docs/screenshots/main-window-pb.png
#                                       docs/screenshots/main-window-standard.png
#
# The script builds the two programs, creates a small catalogue with one firm,
# one business year and one user from src/schema, copies each program into a
# scratch folder with a konfiguracija.ini for that server, starts it, types
# the user's password into the login form with xdotool and saves the screen.
# Environment: BUILD_DIR (default build), SHOT_PORT (default 33480).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target Brenvik_PB Brenvik

port=${SHOT_PORT:-33480}
password=qivu
work=$(mktemp -d /tmp/brenvik-shot.XXXXXX)
datadir="$work/db"
cleanup() {
  scripts/mariadb-server.sh stop --datadir "$datadir" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
scripts/mariadb-server.sh start --datadir "$datadir" --port "$port" --password "$password"

sql() { mariadb --protocol=tcp -h 127.0.0.1 -P "$port" -uroot -p"$password" "$@"; }

# One firm, one year, one administrator (password "admin", stored as typed
# the way old databases hold it: the first login replaces it by its hash).
seed() {
  local edition=$1
  sql -e "drop database if exists konfiguracija; drop database if exists Kor1God2024;
          create database konfiguracija default character set latin1;
          create database Kor1God2024 default character set latin1;"
  sql konfiguracija < src/schema/konfiguracija.sql
  sql Kor1God2024 < src/schema/godina.sql
  sql konfiguracija -e "
    insert into kor (Broj, SifraDir, NazivFirme, AdresaSedista, MestoSedista) values
      (1, '12345', 'Ministarstvo X', 'Nemanjina 11', 'Beograd');
    insert into godine (Godina, Rec_Fir) values (2024, 1);
    insert into korisnici (KorisnickoIme, Sifra, ImeIPrezimeKorisnika, Rola, TrenAktGod, TrenAktFirm, TrenAktFirmNaziv)
      values ('admin', 'admin', 'Administrator programa', 'administrator', 2024, 1, 'Ministarstvo X');
    update opcije set KratkiSaveti=1;"
  if [ "$edition" = standard ]; then
    # A catalogue of the standard edition: its own counters, none of the other edition.
    sql konfiguracija -e "update opcije set Verzija1=2, Verzija2=6, Verzija3=8, Verzija4=1,
                           pb_ver1=NULL, pb_ver2=NULL, pb_ver3=NULL, pb_ver4=NULL;"
  fi
}

shoot() {
  local edition=$1 exe=$2 out=$3
  seed "$edition"
  local dir="$work/$edition"
  mkdir -p "$dir"
  cp "$exe" "$dir/"
  cat > "$dir/konfiguracija.ini" <<INI
[server]
server_name=127.0.0.1
port=$port
user=root
password=$password
INI
  local program="$dir/$(basename "$exe")"
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
    set -e
    '$program' > '$work/$edition.log' 2>&1 & pid=\$!
    win=\$(xdotool search --sync --onlyvisible --name 'Identifikacija korisnika' | head -1)
    sleep 1
    xdotool windowfocus --sync \"\$win\" type --delay 50 admin
    xdotool key --window \"\$win\" Return
    main=\$(xdotool search --sync --onlyvisible --name 'Softver za direktne budzetske korisnike' | head -1)
    xdotool windowmove \"\$main\" 0 0 windowsize \"\$main\" 1280 800
    sleep 3
    xdotool getwindowname \"\$main\" > '${out%.png}.txt'
    import -window root '$out'
    kill \$pid 2>/dev/null || true
  "
  echo "screenshot: $out ($(cat "${out%.png}.txt"))"
}

mkdir -p docs/screenshots
shoot pb "$build/src/apps/Brenvik_PB/Brenvik_PB" "$root/docs/screenshots/main-window-pb.png"
shoot standard "$build/src/apps/Brenvik/Brenvik" "$root/docs/screenshots/main-window-standard.png"
