#!/usr/bin/env bash
# A whole game in the real window, driven by xdotool: 19 questions passed with "0", the score
# line, the verdict, the replay prompt and the goodbye screen; the process ends with status 0.
# ZV_TEST_LIB names another host's pieces for the same test (tests/windows/lib.sh: under Wine).
. "${ZV_TEST_LIB:-$(dirname "$0")/lib.sh}"
start_xvfb 1600x1200
start_game
for _ in $(seq 19); do
    keys x 0 # a title key starts a turn; "0" passes the question
done
keys x # the twentieth title key ends the game
# Row 8 (y 112-127) carries "  HAS LOGRADO :": its text is white; the left-edge lines are green.
score_screen() {
    local white
    [ "$(pixel "$1" 0 300)" = "00AA00" ] || return 1
    white=$(convert "$1" -crop 640x16+0+112 +repage -fill black +opaque white \
        -format '%[fx:mean*w*h]' info:)
    [ "${white%.*}" -gt 100 ]
}
replay_prompt() { [ "$(pixel "$1" 5 100)" = "00AAAA" ]; }
goodbye_screen() {
    local expected
    for expected in "5 100 00AAAA" "10 100 00AA00" "15 100 FFFF55" "20 100 AA0000" "620 440 AA0000"; do
        set -- "$1" $expected
        [ "$(pixel "$1" "$2" "$3")" = "$4" ] || return 1
    done
}
# The screens come as fast as the machine lets them: each is looked for up to 5 s.
shot_until "$WORK/score.png" score_screen || fail "no score line on row 8 beside the left-edge lines"
keys x # the verdict
sleep 0.3
keys x # the replay prompt
shot_until "$WORK/replay.png" replay_prompt || fail "no cyan frame on the replay prompt"
keys j # the goodbye screen
shot_until "$WORK/goodbye.png" goodbye_screen || fail "the goodbye screen's colours are not there"
keys_ending_game x
wait_game 3
[ "$STATUS" = "0" ] || fail "status $STATUS after the goodbye key"
echo "PASS: whole game in the window"
