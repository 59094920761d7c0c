#!/usr/bin/env bash
# Closing the window (as the window manager's close button does) ends the game at once with
# status 0, on the title screen and on a question.
. "$(dirname "$0")/lib.sh"
start_xvfb 1600x1200
report=""
for screen in title question; do
    start_game
    [ "$screen" = question ] && keys x && sleep 0.3
    start=$(date +%s%N)
    "$CLOSE_WINDOW" "$WINDOW"
    wait_game 5
    elapsed=$((($(date +%s%N) - start) / 1000000))
    [ "$STATUS" = "0" ] || fail "closing at the $screen screen: status $STATUS"
    [ "$elapsed" -le 500 ] || fail "closing at the $screen screen took $elapsed ms"
    report+="${report:+, }$screen in $elapsed ms"
done
echo "PASS: closing the window ended the game with status 0: $report"
