#!/usr/bin/env bash
# The built programs hold neither the server's password nor the master
# password the system used to have built in: both are settings that the
# installation writes into konfiguracija.ini. Reads each program as 8-bit
# text and as UTF-16 (the form a QStringLiteral keeps), as `strings` does.
#
#   binaries_hold_no_password.sh <program>...
set -euo pipefail

# The two passwords the system has always had.
passwords=(qivu marvo7tisa)
patterns=()
for p in "${passwords[@]}"; do patterns+=(-e "$p"); done

status=0
for program in "$@"; do
  if [ ! -s "$program" ]; then
    echo "FAIL: no program at $program" >&2
    status=1
    continue
  fi
  for encoding in s l; do
    if found=$(strings -a -e "$encoding" "$program" | grep -i -F "${patterns[@]}"); then
      echo "FAIL: $program holds a password (strings -a -e $encoding): $found" >&2
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "no password in: $*"
exit $status
