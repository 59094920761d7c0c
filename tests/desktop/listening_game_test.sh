#!/usr/bin/env bash
# A blind player's whole game by ear, through Debian's speech-dispatcher with espeak-ng at its
# default rate (a private server playing into a null sink): each question is answered right the
# moment the server reports the end of its options (speech_ends.py follows the server's log),
# the next title key is typed ahead. The time spent hearing the questions is not charged: the
# game scores at least 150 and writes its records line. The same game with speech off, each
# answer two seconds late, is charged all of its time. GAME and ANSWER_KEY name the programs.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/speech_services.sh"
start_xvfb 1280x1024

export TEST_HOME="$WORK/home" XDG_CONFIG_HOME= XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TEST_HOME/.config/zelvorantiquembrasol" "$TEST_HOME/Desktop" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
start_private_pulseaudio "$WORK"
start_private_speech_dispatcher "$WORK"
log="$WORK/sd-log/speech-dispatcher.log"
touch "$log"
records="$TEST_HOME/Desktop/RECORDS.TXT"

now_ms() { date +%s%3N; }

# Speech on: the game's own voice, as a blind player has it.
echo on >"$TEST_HOME/.config/zelvorantiquembrasol/speech"
start_game
mkfifo "$WORK/ends"
python3 "$(dirname "$0")/speech_ends.py" "$log" >"$WORK/ends" &
SERVICE_PIDS+=($!)
exec 3<"$WORK/ends"
listened=() # milliseconds from the question's key to the end of its options
keys x
for q in $(seq 19); do
    shown=$(now_ms)
    answer=$(answer_on_window)
    # The end of the options (the line with the numbered options), as the server reports it.
    while read -r -t 60 fate text <&3; do
        case "$text" in *"1, "*"; "*"2, "*) [ "$fate" = ended ] && break ;; esac
    done || fail "question $q: the server reported no end of the options"
    listened+=($(($(now_ms) - shown)))
    keys "$answer" x # the answer, and the next title key typed ahead
done
score=$(score_on_window)
echo "speech on: ${listened[*]} ms of listening; score $score"
[ "$score" -ge 150 ] || fail "speech on, answered at the end of each question's options: $score points"
name_into_records "$score" "$records"
keys x x j # the credits, the replay prompt, the goodbye
keys_ending_game x
wait_game 10
[ "$STATUS" = 0 ] || fail "speech on: status $STATUS"
exec 3<&-

# Speech off: the same game, each answer 2 s after its question: all of the time is charged.
echo off >"$TEST_HOME/.config/zelvorantiquembrasol/speech"
rm -f "$records"
start_game
keys x
waited=0
for q in $(seq 19); do
    answer=$(answer_on_window)
    sleep 2
    waited=$((waited + 2000))
    keys "$answer" x
done
off=$(score_on_window)
echo "speech off: $off points after waiting $waited ms"
[ "$off" -le $((score - waited / 1000 + 2)) ] ||
    fail "speech off: $off points, yet $waited ms of waiting were to be charged (on: $score)"
keys_ending_game x x x # the verdict (no records line below 140), the replay prompt
wait_game 10
[ "$STATUS" = 0 ] || fail "speech off: status $STATUS"
[ ! -e "$records" ] || fail "speech off: a records line was written: $(cat "$records")"
echo "PASS: by ear $score points, the records line written; speech off $off points"
