#!/usr/bin/env bash
# On a 2560 x 1600 screen with a task bar at the bottom (the work area that a panel makes the
# window manager announce, _NET_WORKAREA), the first window and its frame fit inside the usable
# area, at the largest whole scale that fits: 1920 x 1440 with a 48 px bar, 1280 x 960 with a
# 160 px one (where the whole screen's 90 % would still give 1920 x 1440).
# ZV_TEST_LIB names another host's pieces for the same test (tests/windows/lib.sh: under Wine).
. "${ZV_TEST_LIB:-$(dirname "$0")/lib.sh}"
start_xvfb 2560x1600
start_window_manager

# The client area's and the frame's numbers of window $1: x y width height left right top bottom.
window_numbers() {
    local info extents
    info=$(xwininfo -id "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
    [ -n "$extents" ] || extents="0 0 0 0"
    echo "$(awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}' <<<"$info") $extents"
}

for bar_and_size in 48:1920x1440 160:1280x960; do
    bar=${bar_and_size%%:*}
    size=${bar_and_size#*:}
    usable=$((1600 - bar))
    xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 2560, $usable"
    start_game
    sleep 0.5 # the window manager's frame, and a second placement if it changed the first
    game_window "to measure for the $bar px bar"
    read -r x y w h left right top bottom <<<"$(window_numbers "$WINDOW")"
    [ "${w}x${h}" = "$size" ] ||
        fail "$bar px bar: the window is ${w}x${h}, expected $size ($(window_numbers "$WINDOW"))"
    [ "$top" -gt 0 ] || fail "$bar px bar: no frame from the window manager"
    [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le 2560 ] &&
        [ $((y + h + bottom)) -le "$usable" ] ||
        fail "$bar px bar: window ${w}x${h}+$x+$y with frame $left $right $top $bottom leaves 2560x$usable"
    echo "$bar px bar: ${w}x${h} at $x,$y, frame $left/$right/$top/$bottom, inside 2560x$usable"
    keys_ending_game j
    wait_game 5
    [ "$STATUS" = "0" ] || fail "$bar px bar: status $STATUS after j"
    # Wine reads the work area when its session starts: the next case starts a new one.
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
done
echo "PASS: the first window and its frame fit the usable area (48 and 160 px task bars)"
