#!/usr/bin/env bash
# Files in the user's folders that are not what they should be never hold the game up: a FIFO or
# a sparse 4 GB file as the speech setting (the title screen still appears) or as user-dirs.dirs
# (the records line goes to HOME/Desktop at once). A process without any home (HOME unset, no entry in the user
# database) writes no records file, not even in a Desktop folder of the working folder: error 76,
# status 1.
. "$(dirname "$0")/lib.sh"
start_xvfb 1600x1200
# The game's test clock: a game reaches the name prompt in seconds, with the replay tool's score.
export ZV_TEST_START_TICK=786520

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

# Makes $1 a sparse file of 4 GB (one valid line, then holes); returns 1 where the file system
# cannot hold one.
huge_file() {
    printf '%s\n' "$2" >"$1"
    truncate -s 4G "$1" 2>/dev/null
}

# Plays to the name prompt, types Eva, and waits up to 5 s for the line in HOME/Desktop; then
# closes the window, which must end the game with status 0.
line_goes_to_desktop() {
    local what=$1
    play_to_name_prompt
    keys E v a Return
    wait_for_line "$TEST_HOME/Desktop/RECORDS.TXT" 5 '"Eva",' ||
        fail "$what: no records line in HOME/Desktop within 5 s"
    expect_replayed_score "$TEST_HOME/Desktop/RECORDS.TXT" Eva
    "$CLOSE_WINDOW" "$WINDOW"
    wait_game 2
    [ "$STATUS" = "0" ] || fail "$what: status $STATUS after closing"
}

# The speech setting is a FIFO that no one writes; user-dirs.dirs is a sparse 4 GB file that
# names another folder. Neither is read: the title screen shows, the line goes to HOME/Desktop.
TEST_HOME="$WORK/fifo-speech"
mkdir -p "$TEST_HOME/.config/zelvorantiquembrasol" "$TEST_HOME/Desktop" "$TEST_HOME/Escritorio"
mkfifo "$TEST_HOME/.config/zelvorantiquembrasol/speech"
huge_file "$TEST_HOME/.config/user-dirs.dirs" 'XDG_DESKTOP_DIR="$HOME/Escritorio"' ||
    rm "$TEST_HOME/.config/user-dirs.dirs"
start_game
# A loaded machine may paint the first frame late: look again for up to 10 s.
for _ in $(seq 20); do
    window_shot "$WORK/window.png" >/dev/null
    diff=$(differing_pixels "$WORK/window.png" "$WORK/title.png")
    [ "$diff" = "0" ] && break
    sleep 0.5
done
[ "$diff" = "0" ] || fail "speech setting FIFO: the window is not the title screen ($diff pixels differ)"
line_goes_to_desktop "speech setting FIFO, 4 GB user-dirs.dirs"
[ ! -e "$TEST_HOME/Escritorio/RECORDS.TXT" ] || fail "the 4 GB user-dirs.dirs was read"
echo "speech setting FIFO, 4 GB user-dirs.dirs: title screen shown, line in HOME/Desktop, status 0"

# user-dirs.dirs is a FIFO that no one writes; the speech setting is a sparse 4 GB file.
TEST_HOME="$WORK/fifo-user-dirs"
mkdir -p "$TEST_HOME/.config/zelvorantiquembrasol" "$TEST_HOME/Desktop"
mkfifo "$TEST_HOME/.config/user-dirs.dirs"
huge_file "$TEST_HOME/.config/zelvorantiquembrasol/speech" on ||
    rm "$TEST_HOME/.config/zelvorantiquembrasol/speech"
start_game
line_goes_to_desktop "user-dirs.dirs FIFO, 4 GB speech setting"
echo "user-dirs.dirs FIFO, 4 GB speech setting: line in HOME/Desktop, status 0"

# No home at all: HOME unset and a user that the user database does not know.
uid=54321
while getent passwd "$uid" >/dev/null; do uid=$((uid + 1)); done
if [ "$(id -u)" != 0 ]; then
    echo "no home: SKIPPED (needs root to run as a user without a database entry)"
else
    [ -e /.config ] && root_config_before=1 || root_config_before=0
    chmod 711 "$WORK"
    mkdir -m 777 "$WORK/cwd" "$WORK/cwd/Desktop" # a desktop relative to the working folder
    # The sanitizers' suppressions may lie where that user cannot read them: it gets a copy.
    if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]*) ]]; then
        install -m 644 "${BASH_REMATCH[1]}" "$WORK/lsan.supp"
        export LSAN_OPTIONS=${LSAN_OPTIONS/"${BASH_REMATCH[1]}"/$WORK/lsan.supp}
    fi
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
    keys_ending_game E v a Return
    wait_game 10
    [ "$STATUS" = "1" ] || fail "no home: status $STATUS, expected 1: $(cat "$WORK/game.err")"
    grep -qx "Error 76 at pgm-ctr: 5" "$WORK/game.err" || fail "no home: $(cat "$WORK/game.err")"
    [ "$(ls -A "$WORK/cwd")" = Desktop ] && [ -z "$(ls -A "$WORK/cwd/Desktop")" ] ||
        fail "no home: written in the working folder: $(ls -AR "$WORK/cwd")"
    [ "$root_config_before" = 1 ] || [ ! -e /.config ] || fail "no home: /.config was made"
    echo "no home: Error 76 at pgm-ctr: 5, status 1, nothing made"
fi
echo "PASS: special files and a missing home hold nothing up"
