#!/usr/bin/env bash
# The sound of the real window, captured with SDL's disk audio driver: one question answered
# wrong, one right. The capture must hold the wrong answer's tune (D in octaves 0 to 3, 116
# queue ticks each, sounding 102) and the right answer's (A in octaves 0 to 5, 97 ticks,
# sounding 85): every note at its divisor's frequency, lasting its ticks to the sample, on the
# tune's time line, without a gap and without an alias product less than 60 dB below its
# fundamental. ANALYSIS and ANSWER_KEY name the benchmarks' analysis and answer tools.
# ZV_TEST_LIB names another host's pieces for the same test (tests/windows/lib.sh: under Wine).
# With ZV_TEST_STALL (MS/N) the game's thread is held busy MS milliseconds after every N-th
# wait for sound: the tunes must come out the same. Every tune's first note must be meant to be
# heard at most 60 ms after its verdict's picture is shown, or after the capture driver has
# played what came before it (see first_note_delays).
. "${ZV_TEST_LIB:-$(dirname "$0")/lib.sh}"

tune() { # NAME DIVISOR OCTAVES SOUND SILENT
    local notes="" o
    for ((o = 0; o < $3; ++o)); do
        notes+="${notes:+,}$(($2 >> o)):$4:$5"
    done
    echo "--tune=$1=$notes"
}

# Starts a question, reads it on the window and answers it: $1 is right or wrong.
answer() {
    keys x
    local found=""
    for _ in $(seq 200); do
        found=$("$ANSWER_KEY" "$WINDOW") && break
        sleep 0.01
    done
    [ -n "$found" ] || fail "no question of the bank on the window"
    if [ "$1" = right ]; then keys "${found% *}"; else keys "${found#* }"; fi
    # The verdict replaces the question before the next key is sent.
    for _ in $(seq 200); do
        "$ANSWER_KEY" "$WINDOW" >/dev/null || return 0
        sleep 0.01
    done
    fail "the question stays on the window after the answer"
}

start_xvfb 1280x1024
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/capture.raw"
export ZV_TEST_TIMING_LOG="$WORK/timing.log"
start_game
answer wrong
answer right # typed ahead: the question comes once the wrong answer's tune has played
sleep 1.3    # the right answer's tune lasts 1.0 s
keys_ending_game j # the title screen: leave at once
wait_game 5
[ "$STATUS" = "0" ] || fail "status $STATUS after j"

"$ANALYSIS" --notes "$(tune wrong 16070 4 102 14)" "$(tune right 10847 6 85 12)" \
    "$WORK/capture.raw" >"$WORK/analysis.txt" ||
    fail "the capture does not keep to the schedule: $(cat "$WORK/analysis.txt")"
tunes=$(grep '^tunes' "$WORK/analysis.txt")
[ "$tunes" = "tunes right 1 wrong 1" ] || fail "expected one tune of each: $(cat "$WORK/analysis.txt")"
summary=$(grep '^summary' "$WORK/analysis.txt")
alias_db=$(echo "$summary" | awk '{ for (i = 1; i < NF; ++i) if ($i == "worst_alias_db") print $(i + 1) }')
awk -v a="$alias_db" 'BEGIN { exit !(a <= -60) }' ||
    fail "an alias product only ${alias_db#-} dB below its fundamental: $(cat "$WORK/analysis.txt")"
[ -s "$WORK/timing.log" ] || fail "no timing log"
first_note_delays "$WORK/timing.log" 16070,10847 >"$WORK/delays.txt"
[ "$(wc -l <"$WORK/delays.txt")" = 2 ] || fail "expected two first notes: $(cat "$WORK/delays.txt")"
delays=$(cut -d' ' -f1 "$WORK/delays.txt" | paste -sd ' ')
behind=$(cut -d' ' -f2 "$WORK/delays.txt" | paste -sd ' ')
asked=$(cut -d' ' -f3 "$WORK/delays.txt" | paste -sd ' ')
for d in $behind; do
    awk -v d="$d" 'BEGIN { exit !(d <= 60) }' ||
        fail "a first note $d ms behind its picture (bar 60 ms); from the picture $delays, behind $behind"
done
echo "PASS: $tunes; $summary; first_note_delay_ms $delays behind_picture_ms $behind device_asked_ms $asked${ZV_TEST_STALL:+; stalls $ZV_TEST_STALL}"
