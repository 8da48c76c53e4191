#!/usr/bin/env bash
# own_display.sh: runs started together each get a display of their own, the command's exit status
# comes back unchanged, and no X server is left running afterwards.
set -uo pipefail
wrapper="$(dirname "$0")/own_display.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
fail() { echo "FAILED: $*"; status=1; }

# Each run records its display and its server (a child of the wrapper) while the others are up.
for i in 1 2 3 4; do
  "$wrapper" sh -c 'echo "$DISPLAY" >"$1.display"
    for s in /proc/[0-9]*/stat; do
      { read -r pid comm state ppid rest <"$s"; } 2>/dev/null || continue
      [ "$comm" = "(Xvfb)" ] && [ "$ppid" = "$PPID" ] && echo "$pid"
    done >"$1.server"
    sleep 1' sh "$out/$i" &
done
wait
seen=$(cat "$out"/[1-4].display 2>/dev/null | sort)
[ "$(printf '%s\n' "$seen" | grep -c '^:[0-9][0-9]*$')" -eq 4 ] || fail "expected 4 live displays, got [$seen]"
[ "$(printf '%s\n' "$seen" | sort -u | wc -l)" -eq 4 ] || fail "two runs shared a display: [$seen]"

for want in 0 3; do
  "$wrapper" sh -c "exit $want"
  got=$?
  [ "$got" -eq "$want" ] || fail "exit status $want came back as $got"
done

servers=$(cat "$out"/[1-4].server 2>/dev/null)
[ "$(printf '%s\n' "$servers" | grep -c '^[0-9][0-9]*$')" -eq 4 ] || fail "expected 4 servers, got [$servers]"
for pid in $servers; do
  kill -0 "$pid" 2>/dev/null && fail "the X server $pid is still running"
done
exit $status
