#!/usr/bin/env bash
# The sound of the real window, captured with SDL's disk audio driver: questions are answered
# with any digit until the capture holds a wrong answer's tune (D in octaves 0 to 3, 116 queue
# ticks each, sounding 102) and a right answer's (A in octaves 0 to 5, 97 ticks, sounding 85).
# Every note must have its divisor's frequency, last its ticks to the sample, keep to the tune's
# time line, have no gap and no alias product less than 60 dB below its fundamental. ANALYSIS
# names the analysis tool.
. "$(dirname "$0")/lib.sh"

tune() { # NAME DIVISOR OCTAVES SOUND SILENT
    local spec="" o
    for ((o = 0; o < $3; ++o)); do
        spec+="${spec:+,}$(($2 >> o)):$4:$5"
    done
    echo "--tune=$1=$spec"
}
tunes=("$(tune wrong 16070 4 102 14)" "$(tune right 10847 6 85 12)")

count() { # NAME: how many of that tune the capture holds so far (the last one may be unfinished)
    { "$ANALYSIS" "${tunes[@]}" "$WORK/capture.raw" || true; } | awk -v name="$1" '
        $1 == "tunes" { for (i = 2; i < NF; i += 2) if ($i == name) n = $(i + 1) }
        END { print n + 0 }'
}

start_xvfb 1280x1024
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/capture.raw"
start_game
answered=0
while [ "$(count wrong)" -eq 0 ] || [ "$(count right)" -eq 0 ]; do
    [ "$answered" -lt 38 ] || fail "no right and wrong answer in $answered questions"
    if [ "$answered" -gt 0 ] && [ $((answered % 19)) -eq 0 ]; then
        keys x x x c # the score, the verdict, the replay prompt: a new game
        sleep 0.5
    fi
    keys x $((answered % 4 + 1))
    answered=$((answered + 1))
    sleep 1.3 # the longer tune lasts 1.0 s
done
keys j # the title screen: leave at once
wait_game 5
[ "$STATUS" = "0" ] || fail "status $STATUS after j"

"$ANALYSIS" --notes "${tunes[@]}" "$WORK/capture.raw" >"$WORK/analysis.txt" ||
    fail "the capture does not keep to the schedule: $(cat "$WORK/analysis.txt")"
summary=$(grep '^summary' "$WORK/analysis.txt")
alias_db=$(echo "$summary" | awk '{ for (i = 1; i < NF; ++i) if ($i == "worst_alias_db") print $(i + 1) }')
awk -v a="$alias_db" 'BEGIN { exit !(a <= -60) }' ||
    fail "an alias product only ${alias_db#-} dB below its fundamental: $(cat "$WORK/analysis.txt")"
echo "PASS: $answered answers; $(grep '^tunes' "$WORK/analysis.txt"); $summary"
