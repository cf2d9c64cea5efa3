#!/usr/bin/env bash
# Screenshots of both editions, taken under Xvfb against a private MariaDB
# server of this script (its own data folder and port, stopped again at the
# end):
#
#   scripts/screenshot.sh  -> docs/screenshots/
#     first-run-pb.png, first-run-year-pb.png   the first start on an empty server
#     first-login-pb.png, first-password-pb.png the first login of admin/admin: the
#     first-main-pb.png                         new password it asks for, and the
#                                               main window with the firm's name
#     main-window-pb.png, main-window-standard.png   the logged-in main window
#     partner-page-*.png, options-*.png,        windows opened through the main
#     users-*.png, user-page-*.png              window's menu items (both editions)
#
# The first run is the real program, driven with xdotool. For the rest the
# script creates a small catalogue with one firm, one business year, one
# partner and one user from src/schema; the main window is the real program
# too, the other windows are drawn by tests/screens (the program's start-up
# pieces, the real login and the menu items). The first-run pictures are the
# same for both editions.
# Environment: BUILD_DIR (default build), SHOT_PORT (default 33480).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target Brenvik_PB Brenvik brenvik_screens

port=${SHOT_PORT:-33480}
password=qivu
work=$(mktemp -d /tmp/brenvik-shot.XXXXXX)
datadir="$work/db"
cleanup() {
  scripts/mariadb-server.sh stop --datadir "$datadir" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
BRENVIK_DB_PASSWORD=$password scripts/mariadb-server.sh start --datadir "$datadir" --port "$port"

# The password reaches the client through an option file only its owner reads.
(umask 077; printf '[client]\npassword="%s"\n' "$password" > "$work/client.cnf")
sql() { mariadb --defaults-file="$work/client.cnf" --protocol=tcp -h 127.0.0.1 -P "$port" -uroot "$@"; }

# konfiguracija.ini for that server, readable by its owner only.
write_ini() {
  (umask 077; cat > "$1") <<INI
[server]
server_name=127.0.0.1
port=$port
user=root
password=$password
INI
  chmod 600 "$1"
}

drop_all() {
  local d
  for d in $(sql -N -e "show databases" | grep -iE '^(konfiguracija|praznagodina|kor[0-9]+god[0-9]+)$'); do
    sql -e "drop database \`$d\`"
  done
}

# One firm, one year, one partner, one administrator (password "Brenvik-1",
# stored as typed the way old databases hold it: the first login replaces it
# by its hash).
user_password=Brenvik-1
seed() {
  local edition=$1
  drop_all
  sql -e "
          create database konfiguracija default character set latin1;
          create database Kor1God2024 default character set latin1;"
  sql konfiguracija < src/schema/konfiguracija.sql
  sql Kor1God2024 < src/schema/godina.sql
  sql konfiguracija -e "
    insert into kor (Broj, SifraDir, NazivFirme, AdresaSedista, MestoSedista) values
      (1, '12345', 'Ministarstvo X', 'Nemanjina 11', 'Beograd');
    insert into godine (Godina, Rec_Fir) values (2024, 1);
    insert into korisnici (KorisnickoIme, Sifra, ImeIPrezimeKorisnika, Rola, TrenAktGod, TrenAktFirm, TrenAktFirmNaziv)
      values ('admin', '$user_password', 'Administrator programa', 'administrator', 2024, 1, 'Ministarstvo X');
    update opcije set KratkiSaveti=1;"
  sql Kor1God2024 -e "
    insert into zaposleni (Status, SifraGla, SifraSuf, Sifra, Naziv, ZiroRacun, KucnaAdresa, PTTBroj, Grad,
                           PIB, MaticniBroj, RegistracioniBroj, SifraDelatnosti, Kucnitelefon, Email, WebPrezentacija)
      values ('komitent', '101', '1', '101/1', 'Kancelarijski materijal d.o.o.', '160-0000000012345-67',
              'Bulevar kralja Aleksandra 73', '11000', 'Beograd', '100200300', '07654321', 'BD 12345/2010',
              '4762', '011 123 4567', 'prodaja@primer.rs', 'www.primer.rs');"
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
  write_ini "$dir/konfiguracija.ini"
  local program="$dir/$(basename "$exe")"
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
    set -e
    '$program' > '$work/$edition.log' 2>&1 & pid=\$!
    win=\$(xdotool search --sync --onlyvisible --name 'Identifikacija korisnika' | head -1)
    sleep 1
    xdotool windowfocus --sync \"\$win\" type --delay 50 '$user_password'
    xdotool key --window \"\$win\" Return
    main=\$(xdotool search --sync --onlyvisible --name 'Softver za direktne budzetske korisnike' | head -1)
    xdotool windowmove \"\$main\" 0 0 windowsize \"\$main\" 1280 800
    sleep 3
    xdotool getwindowname \"\$main\" > '${out%.png}.txt'
    import -window root '$out'
    kill \$pid 2>/dev/null || true
  "
  echo "screenshot: $out ($(cat "${out%.png}.txt"))"
  # The program above was ended without logging out.
  sql konfiguracija -e "delete from log"
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
    "$build/tests/brenvik_screens" "$edition" "$dir/konfiguracija.ini" "$root/docs/screenshots" admin "$user_password"
  echo "screenshot: windows of the $edition edition"
}

# The first start on an empty server, the set-up and the first login with
# the installation's password, in the real program.
first_run() {
  drop_all
  local dir="$work/first-run" shots="$root/docs/screenshots"
  mkdir -p "$dir"
  cp "$build/src/apps/Brenvik_PB/Brenvik_PB" "$dir/"
  write_ini "$dir/konfiguracija.ini"
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
    set -e
    wait_for() { timeout 60 xdotool search --sync --onlyvisible --name \"\$1\" | head -1; }
    '$dir/Brenvik_PB' > '$work/first-run.log' 2>&1 & pid=\$!
    win=\$(wait_for 'Promena korisnika i poslovne godine')
    sleep 2
    import -window root '$shots/first-run-pb.png'
    xdotool windowfocus --sync \"\$win\" key Return
    year=\$(wait_for 'Otvaranje godine')
    sleep 1
    xdotool windowfocus --sync \"\$year\" type --delay 30 'Ministarstvo za primer'
    sleep 1
    import -window root '$shots/first-run-year-pb.png'
    xdotool key Return
    login=\$(wait_for 'Identifikacija korisnika')
    sleep 1
    xdotool windowfocus --sync \"\$login\" type --delay 50 admin
    xdotool key Return
    sleep 2
    import -window root '$shots/first-login-pb.png'
    xdotool key Return
    change=\$(wait_for 'Promena sifre')
    sleep 1
    xdotool windowfocus --sync \"\$change\" type --delay 30 admin
    xdotool key Tab
    xdotool type --delay 30 'Nova-2024'
    xdotool key Tab
    xdotool type --delay 30 'Nova-2024'
    sleep 1
    import -window root '$shots/first-password-pb.png'
    xdotool key Return
    main=\$(wait_for 'Softver za direktne budzetske korisnike')
    xdotool windowmove \"\$main\" 0 0 windowsize \"\$main\" 1280 800
    sleep 2
    import -window root '$shots/first-main-pb.png'
    xdotool getwindowname \"\$main\" > '$shots/first-run-pb.txt'
    kill \$pid 2>/dev/null || true
  "
  echo "screenshot: first run ($(cat "$shots/first-run-pb.txt"))"
}

mkdir -p docs/screenshots
first_run
shoot pb "$build/src/apps/Brenvik_PB/Brenvik_PB" "$root/docs/screenshots/main-window-pb.png"
shoot standard "$build/src/apps/Brenvik/Brenvik" "$root/docs/screenshots/main-window-standard.png"
