#!/usr/bin/env bash
# The real window under Xvfb shows the same first screen as the replay tool's shot, at a whole
# scale; "j" ends the process with status 0 within 2 seconds.
# ZV_TEST_LIB names another host's pieces for the same test (tests/windows/lib.sh: under Wine).
. "${ZV_TEST_LIB:-$(dirname "$0")/lib.sh}"
start_xvfb 1600x1200
start_game
scale=$(window_shot "$WORK/window.png")
[ "$scale" -eq 2 ] || fail "expected a scale of 2 on a 1600 x 1200 screen, got $scale"
geometry=$(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ {print $2}')
[ "$geometry" = "1280x960" ] || fail "window is $geometry, expected 1280x960"

echo "key j" | "$REPLAY" --shots "$WORK/shots" - >/dev/null
convert "$WORK/shots/0001.png" -define png:color-type=2 "$WORK/replay.png"
diff=$(differing_pixels "$WORK/window.png" "$WORK/replay.png")
[ "$diff" = "0" ] || fail "window and replay shot differ in $diff pixels"

start=$(date +%s%N)
keys_ending_game j
wait_game 2
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$STATUS" = "0" ] || fail "after j: status $STATUS"
echo "PASS: window matches the replay shot at scale $scale; j ended it in ${elapsed} ms"
