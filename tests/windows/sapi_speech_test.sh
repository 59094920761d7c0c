#!/usr/bin/env bash
# Speech of the Windows host through SAPI under Wine. Wine's own voice refuses to speak, so a
# voice of the test's own (recording_voice.dll, registered for the user of the test's prefix)
# writes down every Speak call: Ctrl+Alt+S switches speech on ("Voz activada", then the title
# again), the key leaving a screen stops what is said, a question and its options follow in
# order, the verdict is not stopped by the game's own clear, Ctrl+Alt+R says the screen again,
# and Ctrl+Alt+S switches it off ("Voz desactivada"). The game never sees the combinations. Of
# the two voices the test's voice server registers, an English one first and a Spanish one, the
# game chooses the Spanish one.
. "${ZV_TEST_LIB:-$(dirname "$0")/lib.sh}"
start_xvfb 1280x1024
install_recording_voice
log=$VOICE_LOG
# The voice's calls so far, one a line, but for the choice of a voice.
calls() { grep -v '^voice ' "$log" || true; }
wait_calls() {
    for _ in $(seq 300); do [ "$(calls | wc -l)" -ge "$1" ] && return; sleep 0.02; done
    cat "$WORK/game.err" >&2; fail "the voice got $(calls | wc -l) calls, not $1: $(calls)"
}

start_game
sleep 0.5
[ ! -s "$log" ] || fail "speech is off without a screen reader, yet the game spoke: $(calls)"
keys ctrl+alt+s
wait_calls 3
mapfile -t said < <(calls)
voices=$(grep '^voice ' "$log" || true)
[[ "$voices" == "voice "*ZvTestSpanish ]] || fail "the Spanish voice was not chosen: $voices"
[ "${said[0]}" = purge ] && [ "${said[1]}" = "speak Voz activada" ] &&
    [[ "${said[2]}" == "speak "*"ZELVORANTIQUEMBRASOL?" ]] ||
    fail "switching on did not say so and the title: ${said[*]}"

keys x
found=""
for _ in $(seq 300); do found=$("$ANSWER_KEY" "$WINDOW" 2>/dev/null) && break; sleep 0.02; done
[ -n "$found" ] || fail "no question on the window"
wait_calls 6
mapfile -t said < <(calls)
[ "${said[3]}" = purge ] || fail "the key leaving the title did not stop it: ${said[*]:3}"
[[ "${said[5]}" == "speak "*"1, "*"; "*"2, "* ]] ||
    fail "the question and its options not in order: ${said[*]:4}"
keys ctrl+alt+r
wait_calls 9
mapfile -t said < <(calls)
[ "${said[*]:6}" = "purge ${said[4]} ${said[5]}" ] || fail "Ctrl+Alt+R: ${said[*]:6}"
keys "${found%% *}"
wait_calls 11
sleep 1.5 # the right answer's tune; then the title again, with no stop
wait_calls 12
mapfile -t said < <(calls)
[ "${said[9]}" = purge ] && [ "${said[10]}" = "speak                         BIEN, MUY BIEN" ] &&
    [[ "${said[11]}" == "speak "*"ZELVORANTIQUEMBRASOL?" ]] ||
    fail "the verdict and the title: ${said[*]:9}"
keys ctrl+alt+s
wait_calls 14
mapfile -t said < <(calls)
[ "${said[*]:12}" = "purge speak Voz desactivada" ] || fail "switching off: ${said[*]:12}"
echo "PASS: SAPI speech under Wine, $(calls | wc -l) calls of the voice"
