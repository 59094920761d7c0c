#!/usr/bin/env bash
# The .exe under Wine opens its window at a whole scale (2 on a 1600 x 1200 screen), shows the
# same first screen as the replay tool's shot pixel for pixel, and "j" ends it with status 0.
# Then a second start: closing the window ends the game at once with status 0.
. "$(dirname "$0")/lib.sh"
start_desktop 1600x1200
use_wine_prefix
install_game
start_game
scale=$(window_shot "$WORK/window.png")
[ "$scale" -eq 2 ] || fail "expected a scale of 2 on a 1600 x 1200 screen, got $scale"
geometry=$(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ {print $2}')
[ "$geometry" = "1280x960" ] || fail "window is $geometry, expected 1280x960"

echo "key j" | "$REPLAY" --shots "$WORK/shots" - >/dev/null
convert "$WORK/shots/0001.png" -define png:color-type=2 "$WORK/replay.png"
diff=$(differing_pixels "$WORK/window.png" "$WORK/replay.png")
[ "$diff" = "0" ] || fail "window and replay shot differ in $diff pixels"

keys j
wait_game 5
[ "$STATUS" = "0" ] || fail "after j: status $STATUS"

start_game
start=$(date +%s%N)
"$CLOSE_WINDOW" "$WINDOW"
wait_game 5
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$STATUS" = "0" ] || fail "after closing the window: status $STATUS"
echo "PASS: window matches the replay shot at scale $scale; j ended it with 0; closing ended it in ${elapsed} ms with 0"
