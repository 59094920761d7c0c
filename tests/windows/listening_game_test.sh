#!/usr/bin/env bash
# A whole game by ear through SAPI under Wine: the test's voice (recording_voice.dll, 20 ms a
# character) reports the end of each text's stream; each question is answered right the moment
# the voice reports the end of its options, the next title key typed ahead. The time spent
# hearing the questions is not charged: at least 150 points and the records line written.
. "${ZV_TEST_LIB:-$(dirname "$0")/lib.sh}"
start_xvfb 1280x1024
install_recording_voice
log=$VOICE_LOG
ends=$WORK/ends.log
touch "$ends"
ZV_VOICE_END_LOG=$(winepath -w "$ends")
export ZV_VOICE_END_LOG ZV_VOICE_MS_PER_CHARACTER=20
records=$DESKTOP/RECORDS.TXT

# The voice's streams so far, one a line: line N is stream N.
streams() { grep -v '^voice ' "$log" || true; }

start_game
keys ctrl+alt+s
for _ in $(seq 300); do streams | grep -q 'ZELVORANTIQUEMBRASOL' && break; sleep 0.02; done
keys x
for q in $(seq 19); do
    answer=$(answer_on_window)
    # The stream of the options (the numbered list), then the report of its end.
    stream=""
    for _ in $(seq 500); do
        stream=$(streams | grep -n 'speak .*1, .*; .*2, ' | tail -n 1 | cut -d: -f1)
        [ -n "$stream" ] && [ "$stream" -gt "${last:-0}" ] && break
        sleep 0.01
    done
    [ -n "$stream" ] && [ "$stream" -gt "${last:-0}" ] || fail "question $q: the options were not said"
    last=$stream
    for _ in $(seq 1000); do grep -qx "end $stream" "$ends" && break; sleep 0.01; done
    grep -qx "end $stream" "$ends" || fail "question $q: the voice reported no end of the options"
    keys "$answer" x # the answer, and the next title key typed ahead
done
score=$(score_on_window)
[ "$score" -ge 150 ] || fail "answered at the end of each question's options: $score points"
name_into_records "$score" "$records"
echo "PASS: by ear through SAPI $score points, the records line written"
