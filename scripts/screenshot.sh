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
#     request-list-*.png, request-posting-list-*.png, commitment-list-*.png
#                                               request lists (both editions)
#     subsidiary-journals-*.png,                the journal views of both books and
#     journal-page-*.png, general-journals-*.png the journal page (both editions)
#     supplier-overview-*.png                   the supplier overview of incoming invoices
#     compensation-categories-*.png,            code lists kept in the partners' table, each
#     contract-kinds-*.png                      with its own columns
#     journal-print-*.png                       F10's posting-order page (both editions)
#     year-closing-*.png                        the subsidiary ledger's first closing list with
#                                               what "Kreiraj" makes (both editions)
#     project-picker-empty-standard.png         the project picker of a firm without projects
#     plans-pb.png, plan-page-pb.png,           the plans and the page of a filled plan,
#     plan-browser-pb.png, ...                  the plan browser and its entry (tests/screens)
#     update.png                                the update program's form (tests/screens)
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
# A throw-away server's root password, made for this run.
password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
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
  # The template holds one statement a line; its triggers' bodies hold
  # semicolons of their own, so the client is told where each line ends.
  { echo 'delimiter ;;'; sed 's/;[[:space:]]*$/;;/' src/schema/godina.sql; } | sql Kor1God2024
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
  if [ "$edition" = pb ]; then
    # A program-budget plan of the firm's direct user with one activity and
    # one project, their planned amounts and a few postings of the year. Texts
    # are stored as code page 1250 bytes, as the program writes them.
    cp1250() { iconv -f UTF-8 -t CP1250 | sql --default-character-set=latin1 "$@"; }
    cp1250 Kor1God2024 <<<"
      insert into sifrarnicistalni (record, Sifrarnik, Sifra, Naziv, recgla) values
        (9001, 'Sifre programa', '1801', 'Primarna zdravstvena zaštita', NULL),
        (9002, 'Funkcionalne klasifikacije', '721', 'Opšte medicinske usluge', 9001),
        (9003, 'PA', '0001', 'Funkcionisanje ustanova primarne zdravstvene zaštite', 9002),
        (9004, 'Sifre projekta', '5001', 'Izgradnja ambulante u Čačku', 9002),
        (9005, 'Izvori finansiranja', '01', 'Opšti prihodi i primanja budžeta', NULL),
        (9006, 'Izvori finansiranja', '04', 'Sopstveni prihodi budžetskih korisnika', NULL);
      insert into konta (konto, naziv) values ('411', 'Plate, dodaci i naknade zaposlenih (zarade)'),
        ('412', 'Socijalni doprinosi na teret poslodavca'), ('4111', 'Plate, dodaci i naknade zaposlenih'),
        ('4121', 'Doprinos za penzijsko i invalidsko osiguranje'), ('4251', 'Tekuće popravke i održavanje zgrada'),
        ('41111', 'Plate po osnovu cene rada'), ('42511', 'Zidarski radovi');
      insert into mydirkorisnici (Sifra, Naziv) values ('12345', 'Ministarstvo X');
      insert into aproprijacije (Konto, I1TA, I4TA, FK, strProgram, strPA, strSP) values
        ('411', 1200000, 150000, '721', '1801', '0001', ''), ('412', 210000, 0, '721', '1801', '0001', '');
      insert into finglava (Opis) values ('Nalog 1');
      insert into finstavke (RecGla, SifraKonta, Dug, Kurs, sifraDir, FK, IzF, VrstaKnjige, strProgram_Sifra, PASifra, SP)
        values (LAST_INSERT_ID(), '411111', 95000, 1, '12345', '721', '01', 'Pomocna', '1801', '0001', ''),
               (LAST_INSERT_ID(), '412111', 16000, 1, '12345', '721', '01', 'Pomocna', '1801', '0001', ''),
               (LAST_INSERT_ID(), '411111', 12000, 1, '12345', '721', '04', 'Pomocna', '1801', '0001', '');"
    cp1250 konfiguracija <<<"
      insert into sifarnici (Sifrarnik, SifraGla, Sifra, Naziv, intPeriodPocetak, intPeriodKraj, intRashodiNivo)
        values ('pb_period', 1, '0001', 'Finansijski plan 2024-2026', 2024, 2026, 5);
      insert into pb_sifarnik (DK, FK, Program, PA, PR, blnAktivan, RecGla) values
        ('12345', '721', '1801', '0001', '', 1, LAST_INSERT_ID()), ('12345', '721', '1801', '', '5001', 1, LAST_INSERT_ID());
      insert into pb_aproprijacijeplan (RecGla, EK, strGodina1, strGodina2, strGodina3)
        select Record, '4111', 1250000, 1300000, 1350000 from pb_sifarnik where PA='0001';
      insert into pb_aproprijacijeplan (RecGla, EK, strGodina1, strGodina2, strGodina3)
        select Record, '4121', 220000, 230000, 240000 from pb_sifarnik where PA='0001';
      insert into pb_rashodiplan (RecGla, EK, IzF, strGodina1, strGodina2, strGodina3)
        select Record, '41111', '01', 1100000, 1150000, 1200000 from pb_aproprijacijeplan where EK='4111';
      insert into pb_rashodiplan (RecGla, EK, IzF, strGodina1, strGodina2, strGodina3)
        select Record, '41111', '04', 150000, 150000, 150000 from pb_aproprijacijeplan where EK='4111';"
  fi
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
  xvfb-run -a -s "-screen 0 1366x768x24" bash -c "
    set -e
    '$program' > '$work/$edition.log' 2>&1 & pid=\$!
    win=\$(xdotool search --sync --onlyvisible --name 'Identifikacija korisnika' | head -1)
    sleep 1
    xdotool windowfocus --sync \"\$win\" type --delay 50 '$user_password'
    xdotool key --window \"\$win\" Return
    main=\$(xdotool search --sync --onlyvisible --name 'Softver za direktne budzetske korisnike' | head -1)
    xdotool windowmove \"\$main\" 0 0 windowsize \"\$main\" 1366 768
    sleep 3
    xdotool getwindowname \"\$main\" > '${out%.png}.txt'
    import -window root '$out'
    kill \$pid 2>/dev/null || true
  "
  echo "screenshot: $out ($(cat "${out%.png}.txt"))"
  # The program above was ended without logging out.
  sql konfiguracija -e "delete from log"
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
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
  xvfb-run -a -s "-screen 0 1366x768x24" bash -c "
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
    xdotool windowmove \"\$main\" 0 0 windowsize \"\$main\" 1366 768
    sleep 2
    import -window root '$shots/first-main-pb.png'
    xdotool getwindowname \"\$main\" > '$shots/first-run-pb.txt'
    # The first start's peak memory, from the empty server to the main window.
    grep VmHWM /proc/\$pid/status > '$work/first-run-peak.txt' || true
    kill \$pid 2>/dev/null || true
  "
  echo "screenshot: first run ($(cat "$shots/first-run-pb.txt"); peak $(cat "$work/first-run-peak.txt" 2>/dev/null))"
}

mkdir -p docs/screenshots
first_run
shoot pb "$build/src/apps/Brenvik_PB/Brenvik_PB" "$root/docs/screenshots/main-window-pb.png"
shoot standard "$build/src/apps/Brenvik/Brenvik" "$root/docs/screenshots/main-window-standard.png"
