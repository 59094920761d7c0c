# Shared pieces of the desktop tests: a private Xvfb display, the game's window, screenshots.
# Sourced by the tests; GAME and REPLAY name the executables.
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts Xvfb on a free display (screen WIDTHxHEIGHT) and exports DISPLAY.
start_xvfb() {
    local size=${1:-1600x1200}
    command -v Xvfb >/dev/null || fail "Xvfb is not installed (Debian package xvfb)"
    WORK=$(mktemp -d)
    Xvfb -displayfd 8 -screen 0 "${size}x24" -nolisten tcp -noreset 8>"$WORK/displayfd" 2>"$WORK/xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$WORK/displayfd" ] && break
        sleep 0.05
    done
    [ -s "$WORK/displayfd" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(head -n1 "$WORK/displayfd")"
    trap cleanup EXIT
}

# The processes a test starts beside the game (speech servers, sound), stopped by cleanup.
SERVICE_PIDS=()

# Stops process $1 (with signal $2, TERM by default) if it is still a child of this script: one
# that has ended leaves its number free, and on a busy machine another test's program may have
# it by now.
stop_child() {
    local stat parent
    [ -n "${1:-}" ] || return 0
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) } # past the program's name, which may hold blanks and parentheses
    read -r _ parent _ <<<"$stat"
    [ "$parent" = "$$" ] || [ "$parent" = "$BASHPID" ] || return 0
    kill -s "${2:-TERM}" "$1" 2>/dev/null || true
}

cleanup() {
    stop_child "${GAME_PID:-}"
    for pid in "${SERVICE_PIDS[@]}"; do stop_child "$pid"; done
    stop_child "${WM_PID:-}"
    stop_child "${XVFB_PID:-}"
    # KEEP_WORK names a folder that receives a copy of the test's folder (logs, captures).
    [ -n "${KEEP_WORK:-}" ] && mkdir -p "$KEEP_WORK" && cp -r "$WORK" "$KEEP_WORK/"
    rm -rf "$WORK"
}

# Starts a window manager (openbox) on the display and waits for it, unless one runs there
# already; cleanup stops it.
start_window_manager() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    command -v openbox >/dev/null || fail "openbox is not installed (Debian package openbox)"
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    fail "the window manager did not start: $(cat "$WORK/openbox.log")"
}

# The arguments the game is started with (start_game): none, or a bank file's.
GAME_ARGS=()

# Starts the game (audio from $SDL_AUDIODRIVER, dummy by default) with GAME_ARGS and waits for
# its window.
start_game() {
    # A background job of a script ignores SIGINT; the game gets the signals as a terminal would.
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} HOME="${TEST_HOME:-$WORK}" \
        env --default-signal=INT,TERM "$GAME" "${GAME_ARGS[@]}" \
        >"$WORK/game.out" 2>"$WORK/game.err" &
    GAME_PID=$!
    WINDOW=""
    wait_for_window ||
        fail "the game's window did not appear: $(cat "$WORK/game.err")"
    sleep 0.3 # first frame
}

# Waits up to 10 s for the game's window to be on the screen and sets WINDOW. Only a window of
# this game's process counts: an earlier game's window may still be going away, and its id
# would be gone by the time a key is sent to it.
wait_for_window() {
    local id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --pid "$GAME_PID" --name '^ZELVORANTIQUEMBRASOL$' \
            2>/dev/null | head -n1) || true
        if [ -n "$id" ]; then
            WINDOW=$id
            return 0
        fi
        kill -0 "$GAME_PID" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# Makes WINDOW the game's window again if the one found is gone. A game that has ended, or a
# window that does not come back, fails the test with what $1 was for and how the game ended.
game_window() {
    xwininfo -id "$WINDOW" >/dev/null 2>&1 && return 0
    wait_for_window && return 0
    if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
        wait_game 1
        fail "no game window $1: the game ended with status $STATUS: $(cat "$WORK/game.err")"
    fi
    fail "no game window $1: $(cat "$WORK/game.err")"
}

# Sends keys (xdotool key names) to the game, one after another, once its window is there.
keys() {
    game_window "to send $* to"
    xdotool key --window "$WINDOW" --delay 30 "$@"
}

# Sends keys the last of which ends the game at once: its window may be gone before xdotool
# has released that key, which is no failure. But a key sent to the window with the focus goes
# through the X server's keyboard (XTEST), and xdotool may then leave it down: it stops at the
# release when the window is gone, or sends the release to the window, no longer focused, as an
# event that does not lift the key. The key then repeats, and the next window to get the focus
# (the next game's) reads it as pressed. So every key is released here through the keyboard
# (a key that is not down is left as it is).
keys_ending_game() {
    local status=0 key
    keys "$@" 2>"$WORK/keys.err" || status=$?
    for key in "$@"; do
        xdotool keyup "$key" 2>/dev/null || true
    done
    [ "$status" = 0 ] || grep -q BadWindow "$WORK/keys.err" || fail "sending $*: $(cat "$WORK/keys.err")"
}

# Waits up to $1 seconds for the game to end; sets STATUS to its exit status or "timeout".
wait_game() {
    local steps=$(($1 * 100))
    STATUS=timeout
    for _ in $(seq "$steps"); do
        if ! kill -0 "$GAME_PID" 2>/dev/null; then
            STATUS=0
            wait "$GAME_PID" || STATUS=$?
            GAME_PID=
            return
        fi
        sleep 0.01
    done
}

# The delays in milliseconds from each verdict's picture to its tune's first note (a tone of a
# divisor in $2, a comma-separated list), one line each, from the host's timing log
# (ZV_TEST_TIMING_LOG): the picture is the last one shown before the note was handed over (the
# host puts a tune's picture up first), the note's time the one the output meant it to be heard at. Three figures: from the picture; from
# the picture or, if later, from the end of the sound before the note on the device (SDL's disk
# driver, which the capture tests use, falls a few per cent behind the clock while it plays, more
# on a busy machine, so a tune typed ahead may wait for the one before it); and from the picture
# to the device's asking for the note (which adds the driver's lateness since the hand-over).
first_note_delays() {
    awk -v firsts="$2" -f "$(dirname "${BASH_SOURCE[0]}")/first_note_delays.awk" "$1"
}

# The window's picture, scaled back to 640 x 480, as an 8-bit PNG.
window_shot() {
    local out=$1
    import -window "$WINDOW" "$WORK/raw.png"
    local size
    size=$(identify -format '%w %h' "$WORK/raw.png")
    local w=${size% *} h=${size#* }
    local scale=$((w / 640 < h / 480 ? w / 640 : h / 480))
    local x=$(((w - 640 * scale) / 2)) y=$(((h - 480 * scale) / 2))
    convert "$WORK/raw.png" -crop "$((640 * scale))x$((480 * scale))+$x+$y" +repage \
        -sample 640x480 "$out"
    echo "$scale"
}

# Takes the window's picture into $1 until the command after it succeeds on that picture, for up
# to 5 s; fails (status 1) if it never does.
shot_until() {
    local file=$1
    shift
    for _ in $(seq 50); do
        window_shot "$file" >/dev/null
        "$@" "$file" && return 0
        sleep 0.1
    done
    return 1
}

# Number of pixels that differ between two pictures.
differing_pixels() {
    compare -metric AE "$1" "$2" null: 2>&1 || true
}

# The colour (#RRGGBB) of pixel x,y of a picture.
pixel() {
    convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6
}

# Waits up to 5 s for a question of the bank file $1 (the game's own when empty) on the window
# (ANSWER_KEY); fails, saying $2, when none comes.
expect_question() {
    for _ in $(seq 200); do
        "$ANSWER_KEY" "$WINDOW" ${1:+"$1"} >/dev/null 2>&1 && return 0
        sleep 0.025
    done
    fail "$2"
}

# Waits up to 10 s for the question on the window to give way to its verdict (ANSWER_KEY).
wait_for_verdict() {
    for _ in $(seq 400); do
        "$ANSWER_KEY" "$WINDOW" ${ANSWER_BANK:+"$ANSWER_BANK"} >/dev/null 2>&1 || return 0
        sleep 0.025
    done
    fail "the question stays on the window after the answer"
}

# Plays 19 questions answered right, read off the window (ANSWER_KEY), up to the name prompt.
# The questions are the game's own, or those of the bank file ANSWER_BANK, which the game was
# given. The keys are kept, as a replay script, in $WORK/played.txt. On the game's own test clock
# (ZV_TEST_START_TICK) the tunes take no time: each answer waits only for the verdict to replace
# the question; and the name prompt must show what the replay tool (REPLAY) shows for the same
# keys. Otherwise each answer waits for the right answer's tune to play.
play_to_name_prompt() {
    local answer
    : >"$WORK/played.txt"
    for _ in $(seq 19); do
        keys x
        answer=""
        for _ in $(seq 200); do
            answer=$("$ANSWER_KEY" "$WINDOW" ${ANSWER_BANK:+"$ANSWER_BANK"} 2>/dev/null) && break
            sleep 0.025
        done
        [ -n "$answer" ] || fail "no question of the bank on the screen"
        keys "${answer%% *}"
        printf 'key x\nkey %s\n' "${answer%% *}" >>"$WORK/played.txt"
        if [ -n "${ZV_TEST_START_TICK:-}" ]; then
            wait_for_verdict
        else
            sleep 1.1 # the right answer's tune
        fi
    done
    keys x x # the twentieth title key; the score line
    printf 'key x\nkey x\n' >>"$WORK/played.txt"
    if [ -n "${ZV_TEST_START_TICK:-}" ]; then
        expect_window_as_replayed "the name prompt"
    else
        sleep 0.5
    fi
}

# Fails unless the window comes to show, within 5 s, the replay tool's picture at the end of the
# keys played so far ($WORK/played.txt), on the same start tick; $1 says what it shows.
expect_window_as_replayed() {
    local dir=$WORK/replayed-shots diff=""
    rm -rf "$dir"
    mkdir -p "$dir"
    "$REPLAY" --start-tick "$ZV_TEST_START_TICK" --records-dir "$dir" --shots "$dir" \
        ${ANSWER_BANK:+--banco "$ANSWER_BANK"} "$WORK/played.txt" >/dev/null 2>"$WORK/replay.err" ||
        [ $? = 3 ] ||
        fail "$1: the replay of the keys played failed: $(cat "$WORK/replay.err")"
    convert "$dir/final.png" -define png:color-type=2 "$dir/final-rgb.png"
    for _ in $(seq 50); do
        window_shot "$WORK/window.png" >/dev/null
        diff=$(differing_pixels "$WORK/window.png" "$dir/final-rgb.png")
        [ "$diff" = 0 ] && return 0
        sleep 0.1
    done
    fail "$1: $diff pixels of the window differ from the replay tool's picture"
}

# The score that the replay tool (REPLAY) writes in RECORDS.TXT (or the records file of the bank
# ANSWER_BANK) for the game of play_to_name_prompt on the same start tick, named $1.
replayed_score() {
    local dir=$WORK/replayed
    rm -rf "$dir"
    mkdir -p "$dir"
    { cat "$WORK/played.txt"; echo "type $1"; echo "key enter"; } >"$dir/script.txt"
    local status=0
    "$REPLAY" --start-tick "$ZV_TEST_START_TICK" --records-dir "$dir" \
        ${ANSWER_BANK:+--banco "$ANSWER_BANK"} "$dir/script.txt" >"$dir/log.json" \
        2>"$dir/replay.err" || status=$?
    # 3: the script ran out of keys after the name, as it should.
    [ "$status" = 3 ] || fail "the replay of the game played ended with status $status: $(cat "$dir/replay.err")"
    # RECORDS.TXT, or the records file of the bank played.
    records_score "$(find "$dir" -maxdepth 1 -name 'RECORDS*.TXT' | head -n 1)" "$1"
}

# Waits up to 5 s for the records file $1 to hold a top-band line of the name $2 (140 points or
# more, a date, CR LF); fails otherwise.
expect_records_line() {
    for _ in $(seq 100); do
        grep -q "^\"$2\",1[4-9][0-9],\"[0-9-]*\""$'\r''$' "$1" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "no records line of $2 in $1: $(cat "$1" 2>/dev/null)"
}

# The score of the records line of the name $2 in the records file $1 (its last such line).
records_score() {
    tr -d '\r' <"$1" | sed -n "s/^\"$2\",\([^,]*\),.*/\1/p" | tail -n 1
}

# Fails unless the records file $1 holds the line of the name $2 with the score that the replay
# tool gives the same game.
expect_replayed_score() {
    local want got
    want=$(replayed_score "$2")
    got=$(records_score "$1" "$2")
    [ -n "$want" ] || fail "the replay of the game played wrote no records line"
    [ "$got" = "$want" ] || fail "records line of $2: score '$got', the replay tool's '$want'"
}

# The right answer of the question on the window, once it is there (ANSWER_KEY).
answer_on_window() {
    local found=""
    for _ in $(seq 300); do found=$("$ANSWER_KEY" "$WINDOW" 2>/dev/null) && break; sleep 0.01; done
    [ -n "$found" ] || fail "no question on the window"
    echo "${found%% *}"
}

# The score on the window's score line, once it is there.
score_on_window() {
    local score=""
    for _ in $(seq 300); do score=$("$ANSWER_KEY" --score "$WINDOW" 2>/dev/null) && break; sleep 0.02; done
    [ -n "$score" ] || fail "no score line on the window"
    echo "$score"
}

# From the score line of a top-band game: the verdict's key, the name Ana, and the line of
# $1 points that must then stand in the records file $2.
name_into_records() {
    keys x # the verdict; the name prompt follows with the fanfare
    sleep 1
    keys A n a Return
    for _ in $(seq 200); do [ -s "$2" ] && break; sleep 0.05; done
    grep -q "^\"Ana\",$1,\"" "$2" || fail "no records line for $1 points: $(cat "$2" 2>&1)"
}
