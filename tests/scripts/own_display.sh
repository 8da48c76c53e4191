#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, so window tests can run side by side: windows
# on one shared display can take focus and input from each other. The X server picks a free
# display number itself (-displayfd), so servers started at the same moment never collide.
# Usage: own_display.sh COMMAND [ARGUMENT...]
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/own_display.XXXXXX") || exit 1
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$dir/display" 2>"$dir/log" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
# The number is written once the server accepts connections (up to 20 s on a loaded machine).
for _ in $(seq 400); do
  [ -s "$dir/display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "own_display.sh: the X server did not start:" >&2
    cat "$dir/log" >&2
    exit 1
  fi
  sleep 0.05
done
read -r number <"$dir/display" || true
if ! [[ ${number:-} =~ ^[0-9]+$ ]]; then
  echo "own_display.sh: no display number from the X server" >&2
  cat "$dir/log" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
