#!/usr/bin/env bash
# Alt+Enter on a 1920 x 1080 screen: the game takes the whole screen and its picture the full
# height, 1440 x 1080 in the middle (scale 2, 1280 x 960, would leave wide borders), the replay
# tool's shot of the same screen scaled sharp, black around it. Alt+Enter again: the window at
# scale 2 as it started, the picture pixel for pixel the shot scaled by 2.
# ZV_TEST_LIB names another host's pieces for the same test (tests/windows/lib.sh: under Wine).
. "${ZV_TEST_LIB:-$(dirname "$0")/lib.sh}"
start_xvfb 1920x1080
start_window_manager
start_game
echo "key j" | "$REPLAY" --shots "$WORK/shots" - >/dev/null
shot=$WORK/shots/0001.png

# Waits up to 20 s for the game's window to be $1 (WIDTHxHEIGHT) and its picture painted (under
# Wine, beside other whole ./test runs, 5 s were once not enough).
wait_window_size() {
    local size=""
    for _ in $(seq 400); do
        game_window "to measure"
        size=$(xwininfo -id "$WINDOW" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h}')
        [ "$size" = "$1" ] && sleep 0.3 && return 0
        sleep 0.05
    done
    fail "the window is $size, expected $1"
}

keys alt+Return
wait_window_size 1920x1080
import -window root "$WORK/screen.png"
"$SHARP_CHECK" "$WORK/screen.png" "$shot" 240 0 1440 1080 >"$WORK/check.txt" ||
    fail "full screen: the picture at 240,0 1440x1080 is not the shot scaled sharp: $(cat "$WORK/check.txt")"
for border in 240x1080+0+0 240x1080+1680+0; do
    colours=$(convert "$WORK/screen.png" -crop "$border" +repage -unique-colors -format '%k' info:)
    top=$(convert "$WORK/screen.png" -crop "$border" +repage -format '%[hex:p{0,0}]' info:)
    [ "$colours" = 1 ] && [ "${top:0:6}" = 000000 ] ||
        fail "full screen: the border $border is not black ($colours colours)"
done
echo "full screen: $(cat "$WORK/check.txt")"

keys alt+Return
wait_window_size 1280x960
scale=$(window_shot "$WORK/window.png")
[ "$scale" -eq 2 ] || fail "back in the window: scale $scale, expected 2"
convert "$shot" -define png:color-type=2 "$WORK/replay.png"
diff=$(differing_pixels "$WORK/window.png" "$WORK/replay.png")
[ "$diff" = "0" ] || fail "back in the window: the picture differs from the shot in $diff pixels"

keys_ending_game j
wait_game 2
[ "$STATUS" = "0" ] || fail "after j: status $STATUS"
echo "PASS: full screen 1440 x 1080 scaled sharp, the window back at scale 2"
