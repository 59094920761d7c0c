#!/usr/bin/env bash
# Files in the user's folders that are not what they should be never hold the game up: a FIFO as
# the speech setting (the title screen still appears), a FIFO as user-dirs.dirs (the records line
# goes to HOME/Desktop at once). A process without any home (HOME unset, no entry in the user
# database) writes no records file, not even in a Desktop folder of the working folder: error 76,
# status 1.
. "$(dirname "$0")/lib.sh"
start_xvfb 1600x1200

# Waits up to $2 seconds for the file $1 to hold a line starting with $3.
wait_for_line() {
    for _ in $(seq $(($2 * 20))); do
        grep -q "^$3" "$1" 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}

echo "key j" | "$REPLAY" --shots "$WORK/shots" - >/dev/null
convert "$WORK/shots/0001.png" -define png:color-type=2 "$WORK/title.png"

# The speech setting is a FIFO that no one writes.
TEST_HOME="$WORK/fifo-speech"
mkdir -p "$TEST_HOME/.config/zelvorantiquembrasol"
mkfifo "$TEST_HOME/.config/zelvorantiquembrasol/speech"
start_game
window_shot "$WORK/window.png" >/dev/null
diff=$(differing_pixels "$WORK/window.png" "$WORK/title.png")
[ "$diff" = "0" ] || fail "speech setting FIFO: the window is not the title screen ($diff pixels differ)"
"$CLOSE_WINDOW" "$WINDOW"
wait_game 2
[ "$STATUS" = "0" ] || fail "speech setting FIFO: status $STATUS after closing"
echo "speech setting FIFO: title screen shown, closed with status 0"

# user-dirs.dirs is a FIFO that no one writes: it counts as missing.
TEST_HOME="$WORK/fifo-user-dirs"
mkdir -p "$TEST_HOME/.config" "$TEST_HOME/Desktop" "$TEST_HOME/Escritorio"
mkfifo "$TEST_HOME/.config/user-dirs.dirs"
start_game
play_to_name_prompt
keys E v a Return
wait_for_line "$TEST_HOME/Desktop/RECORDS.TXT" 5 '"Eva",' ||
    fail "user-dirs.dirs FIFO: no records line in HOME/Desktop within 5 s"
"$CLOSE_WINDOW" "$WINDOW"
wait_game 2
[ "$STATUS" = "0" ] || fail "user-dirs.dirs FIFO: status $STATUS after closing"
echo "user-dirs.dirs FIFO: the line went to HOME/Desktop, closed with status 0"

# No home at all: HOME unset and a user that the user database does not know.
uid=54321
while getent passwd "$uid" >/dev/null; do uid=$((uid + 1)); done
if [ "$(id -u)" != 0 ]; then
    echo "no home: SKIPPED (needs root to run as a user without a database entry)"
else
    [ -e /.config ] && root_config_before=1 || root_config_before=0
    chmod 711 "$WORK"
    mkdir -m 777 "$WORK/cwd" "$WORK/cwd/Desktop" # a desktop relative to the working folder
    (cd "$WORK/cwd" && SDL_AUDIODRIVER=dummy env -u HOME -u XDG_CONFIG_HOME \
        --default-signal=INT,TERM setpriv --reuid="$uid" --regid="$uid" --clear-groups \
        "$GAME" >"$WORK/game.out" 2>"$WORK/game.err") &
    GAME_PID=$!
    for _ in $(seq 100); do
        WINDOW=$(xdotool search --name '^ZELVORANTIQUEMBRASOL$' 2>/dev/null | head -n1) || true
        [ -n "$WINDOW" ] && break
        sleep 0.05
    done
    [ -n "$WINDOW" ] || fail "no home: the game's window did not appear: $(cat "$WORK/game.err")"
    sleep 0.3
    play_to_name_prompt
    keys E v a Return
    wait_game 10
    [ "$STATUS" = "1" ] || fail "no home: status $STATUS, expected 1: $(cat "$WORK/game.err")"
    grep -qx "Error 76 at pgm-ctr: 5" "$WORK/game.err" || fail "no home: $(cat "$WORK/game.err")"
    [ "$(ls -A "$WORK/cwd")" = Desktop ] && [ -z "$(ls -A "$WORK/cwd/Desktop")" ] ||
        fail "no home: written in the working folder: $(ls -AR "$WORK/cwd")"
    [ "$root_config_before" = 1 ] || [ ! -e /.config ] || fail "no home: /.config was made"
    echo "no home: Error 76 at pgm-ctr: 5, status 1, nothing made"
fi
echo "PASS: special files and a missing home hold nothing up"
