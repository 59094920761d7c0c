#!/usr/bin/env bash
# Without a Desktop folder, a top-band game's records line cannot be written: once the window has
# closed, a message box shows "Error 76 at pgm-ctr: 5" (also on standard error), and after it the
# game exits with status 1. Nothing is created: neither the folder nor the file.
. "$(dirname "$0")/lib.sh"
# The game's test clock: a top-band game reaches the name prompt in seconds.
export ZV_TEST_START_TICK=786520
start_xvfb 1600x1200
rm -rf "$DESKTOP"

start_game
play_to_name_prompt
keys E v a Return
# The window closes, and the message box comes.
box=$(other_window 10 '^ZELVORANTIQUEMBRASOL$') || fail "no message box: $(cat "$WORK/game.err")"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game did not wait for the message box"
xdotool search --onlyvisible --name '^ZELVORANTIQUEMBRASOL$' | grep -qx "$WINDOW" &&
    fail "the game's window is still open behind the message box"
if [ -n "${ZV_WINDOWS_SHOTS:-}" ]; then
    mkdir -p "$ZV_WINDOWS_SHOTS"
    import -window root "$ZV_WINDOWS_SHOTS/error-box.png"
fi
grep -qx 'Error 76 at pgm-ctr: 5.\?' "$WORK/game.err" || fail "standard error: $(cat "$WORK/game.err")"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
wait_game 5
[ "$STATUS" = "1" ] || fail "status $STATUS after the message box, not 1"

[ ! -e "$DESKTOP" ] || fail "the Desktop folder was created"
[ -z "$(find "$WINEPREFIX" -iname RECORDS.TXT)" ] || fail "a RECORDS.TXT was written"
echo "PASS: error 76 in a message box after the window closed, status 1, nothing created"
