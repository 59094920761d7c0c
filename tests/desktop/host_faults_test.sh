#!/usr/bin/env bash
# Closing the window at each kind of screen, and SIGINT and SIGTERM, end the game at once with
# status 0; the records file is untouched unless its line was already written.
#   host_faults_test.sh screens|records_lock|tune|fanfare_cut
# screens and records_lock play on the game's test clock (ZV_TEST_START_TICK): their games reach
# the name prompt in seconds. tune and fanfare_cut end the game in the middle of a wait for
# sound, which only the real clock makes last: the verdict's tune, and the fanfare playing out
# after a records failure at the end of a whole game.
. "$(dirname "$0")/lib.sh"
group=${1:?which cases: screens, records_lock, tune or fanfare_cut}
case $group in
screens | records_lock) export ZV_TEST_START_TICK=786520 ;;
tune | fanfare_cut) ;;
*) fail "no group of cases $group" ;;
esac
start_xvfb 1600x1200
TEST_HOME="$WORK/home"
mkdir -p "$TEST_HOME/Desktop"
records="$TEST_HOME/Desktop/RECORDS.TXT"
# An end at once takes about 40 ms here on a quiet machine, up to 340 ms beside the whole ./test
# on 15 cores; the shortest wait a close has to cut, the rest of the verdict's tune 0.3 s after
# its start, is 0.7 s.
limit_ms=${ZV_CLOSE_LIMIT_MS:-500}

# Ends the game with $1 (close, INT or TERM) with status 0, and notes in LATE when it took longer
# than the limit.
end_game() {
    local how=$1 what=$2
    local start
    start=$(date +%s%N)
    if [ "$how" = close ]; then
        "$CLOSE_WINDOW" "$WINDOW"
    else
        kill -s "$how" "$GAME_PID"
    fi
    wait_game 2
    local ms=$((($(date +%s%N) - start) / 1000000))
    [ "$STATUS" = "0" ] || fail "$what, $how: status $STATUS"
    if [ "$ms" -gt "$limit_ms" ]; then
        LATE="$what, $how: took $ms ms"
    else
        echo "$what, $how: ended in $ms ms"
    fi
}

# Runs a case (a command that starts a game and ends it with end_game). A case that ended late
# is played once more: a loaded machine can hold up one exit now and then, while a game that
# waits for something before it ends (a tune, a pause, a lock) is late every time.
run_case() {
    LATE=""
    "$@"
    [ -n "$LATE" ] || return 0
    echo "$LATE; once more"
    LATE=""
    "$@"
    [ -z "$LATE" ] || fail "$LATE, twice in a row"
}

# Plays 19 questions (passing them with "0") up to the score line.
to_score_line() {
    for _ in $(seq 19); do
        keys x 0
    done
    keys x
    sleep 0.5
}

# The cases: each starts its game, brings it to its screen and ends it there ($1: how).
at_title() {
    start_game
    end_game "$1" "title screen"
}
at_question() {
    start_game
    keys x
    sleep 0.3
    end_game "$1" "question screen"
}
at_score_line() {
    start_game
    to_score_line
    end_game "$1" "score line"
}
at_replay_prompt() {
    start_game
    to_score_line
    keys x x
    sleep 0.3
    end_game "$1" "replay prompt"
}
at_goodbye() {
    start_game
    to_score_line
    keys x x j
    sleep 0.3
    end_game "$1" "goodbye screen"
}
at_name_prompt() {
    start_game
    play_to_name_prompt
    keys A n a
    sleep 0.2
    end_game "$1" "name prompt"
}
# The records line is written before the credits: a case played again starts without it.
at_credits() {
    rm -f "$records"
    start_game
    play_to_name_prompt
    keys E v a Return x
    sleep 0.3
    end_game "$1" "credits"
}
# Another program holds the records file's lock: the game waits for it after the name, and a
# window close or SIGTERM meanwhile ends it at once with status 0, nothing written.
waiting_for_lock() {
    local holder
    printf '"Old",150,"01-01-1995"\r\n' >"$records"
    # The holder is the sleep itself, so that killing it frees the lock at once.
    (exec 9<>"$records" && flock 9 && exec sleep 60) >/dev/null 2>&1 &
    holder=$!
    while flock -n "$records" true; do sleep 0.02; done
    start_game
    play_to_name_prompt
    keys E v a Return
    sleep 0.5
    end_game "$1" "waiting for the records lock"
    kill "$holder"
    wait "$holder" 2>/dev/null || true
    [ "$(cat "$records")" = $'"Old",150,"01-01-1995"\r' ] || fail "the held file changed: $(cat "$records")"
}
during_tune() {
    start_game
    keys x 1
    sleep 0.3
    end_game "$1" "verdict while its tune plays"
}

case $group in
screens)
    rm -f "$records"
    run_case at_title close
    run_case at_title INT
    run_case at_question close
    run_case at_question TERM
    run_case at_score_line close
    run_case at_replay_prompt close
    run_case at_goodbye close
    [ ! -e "$records" ] || fail "a records file was written"
    run_case at_name_prompt close
    [ ! -e "$records" ] || fail "closing at the name prompt wrote a records file"
    run_case at_credits close
    lines=$(wc -l <"$records")
    [ "$lines" -eq 1 ] || fail "expected the one records line written before the credits, got $lines"
    grep -q '^"Eva",' "$records" || fail "records line: $(cat "$records")"
    expect_replayed_score "$records" Eva
    echo "PASS: every screen ends at once"
    ;;
records_lock)
    run_case waiting_for_lock close
    run_case waiting_for_lock TERM
    echo "PASS: the wait for the records lock ends at once"
    ;;
tune)
    run_case during_tune close
    echo "PASS: the wait for the verdict's tune ends at once"
    ;;
fanfare_cut)
    # A records failure (no desktop folder) whose fanfare is cut by a signal while it plays out: the
    # report is still printed and the status is 1.
    rm -rf "$TEST_HOME/Desktop"
    start_game
    play_to_name_prompt
    keys_ending_game E v a Return
    # The failure closes the window at once, and the fanfare then plays out: the signal comes then
    # (a fixed wait came before the name's Enter had been read, once, in a fresh root).
    for _ in $(seq 500); do xwininfo -id "$WINDOW" >/dev/null 2>&1 || break; sleep 0.02; done
    kill -s TERM "$GAME_PID"
    wait_game 2
    [ "$STATUS" = "1" ] || fail "records failure cut short: status $STATUS"
    grep -qx "Error 76 at pgm-ctr: 5" "$WORK/game.err" || fail "records failure cut short: $(cat "$WORK/game.err")"
    [ ! -e "$TEST_HOME/Desktop" ] || fail "the desktop folder was created"
    echo "records failure, TERM while the music plays out: report printed, status 1"
    echo "PASS: the fanfare cut short after a records failure"
    ;;
esac
