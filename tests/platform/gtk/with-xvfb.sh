#!/usr/bin/env bash
# Runs one test program of the desktop front on a private X server (Xvfb),
# so tests never draw on the developer's screen and run side by side.
# Without Xvfb the program runs without a display: its tests then skip with
# a message, except under CI (CI=true), where a missing X server fails them.
set -u

for argument in "$@"; do
  # Listing the tests needs no display.
  if [ "$argument" = "--gtest_list_tests" ]; then
    exec "$@"
  fi
done

unset WAYLAND_DISPLAY
if ! command -v Xvfb >/dev/null 2>&1; then
  unset DISPLAY
  export KESTRO_NO_DISPLAY_REASON="Xvfb is not installed (Debian package xvfb)"
  exec "$@"
fi

workdir="$(mktemp -d "${TMPDIR:-/tmp}/kestro-xvfb-XXXXXX")"
trap 'rm -rf "$workdir"' EXIT
# -displayfd picks a free display number itself and writes it once ready.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$workdir/display" \
  >"$workdir/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 200); do
  [ -s "$workdir/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$workdir/display" ]; then
  kill "$xvfb" 2>/dev/null
  unset DISPLAY
  export KESTRO_NO_DISPLAY_REASON="Xvfb did not start: $(tr '\n' ' ' <"$workdir/xvfb.log")"
  "$@"
  exit $?
fi
export DISPLAY=":$(head -n1 "$workdir/display")"
"$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
