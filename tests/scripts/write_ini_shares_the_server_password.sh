#!/usr/bin/env bash
# Both editions' konfiguracija.ini, and those of another build folder, name the
# one password of the account's private server, and each file and the kept
# password are readable by their owner only; an existing file is left alone.
set -euo pipefail
write_ini=${1:?usage: $0 <scripts/write-ini.sh>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
password_of() { awk -F= '/^password=/{sub(/^password=/, ""); print}' "$1"; }

# A build folder whose standard edition got its file before the kept password
# existed (an earlier run): the program-budget edition's new file takes its password.
export XDG_DATA_HOME=$work/data
mkdir -p "$work/old/Brenvik" "$work/old/Brenvik_PB"
printf '[server]\nserver_name=127.0.0.1\nport=3306\nuser=root\npassword=earlierSecret1\n' > "$work/old/Brenvik/konfiguracija.ini"
"$write_ini" "$work/old/Brenvik_PB/konfiguracija.ini" >/dev/null
[ "$(password_of "$work/old/Brenvik_PB/konfiguracija.ini")" = earlierSecret1 ] \
  || fail "the second edition's file names another password than the first's"

# A fresh account: the first file makes the password, the others name it.
export XDG_DATA_HOME=$work/fresh
mkdir -p "$work/a/Brenvik_PB" "$work/a/Brenvik" "$work/b/Brenvik"
"$write_ini" "$work/a/Brenvik_PB/konfiguracija.ini" >/dev/null
"$write_ini" "$work/a/Brenvik/konfiguracija.ini" >/dev/null
"$write_ini" "$work/b/Brenvik/konfiguracija.ini" >/dev/null
first=$(password_of "$work/a/Brenvik_PB/konfiguracija.ini")
[ ${#first} -ge 24 ] || fail "the password made is too short: ${#first} characters"
for f in "$work/a/Brenvik/konfiguracija.ini" "$work/b/Brenvik/konfiguracija.ini"; do
  [ "$(password_of "$f")" = "$first" ] || fail "$f names another password than the first file"
done
for f in "$work"/a/*/konfiguracija.ini "$work/b/Brenvik/konfiguracija.ini" "$XDG_DATA_HOME/brenvik/server-password"; do
  [ "$(stat -c %a "$f")" = 600 ] || fail "$f is readable by others: $(stat -c %a "$f")"
done

# A file that exists is an installation's own: not rewritten.
printf '[server]\npassword=ownSecret\n' > "$work/b/Brenvik/konfiguracija.ini"
"$write_ini" "$work/b/Brenvik/konfiguracija.ini" >/dev/null
[ "$(password_of "$work/b/Brenvik/konfiguracija.ini")" = ownSecret ] || fail "an existing file was rewritten"
echo "ok"
