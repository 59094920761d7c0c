#!/usr/bin/env bash
# Speech in the real window. With a speech server of the test's own (the speech-dispatcher
# protocol on a private socket): speech is off at first and the game does not connect; Ctrl+Alt+S
# switches it on without the game seeing a key or the picture changing, says so and speaks the
# screen's text again; a question and its options are spoken as printed (the options' numbers
# punctuated), the player's key stopping what was still being said, and the verdict, which the
# game clears by itself, is heard to its end; Ctrl+Alt+R says the screen again; Ctrl+Alt+S again
# switches it off and says so; the setting is kept. When the server goes away meanwhile, and
# without any server, with speech on, a whole game plays as before and standard error says so
# once. GAME, REPLAY, ANSWER_KEY and SPOKEN_QUESTION name the programs.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/speech_services.sh"
start_xvfb 1280x1024

export TEST_HOME="$WORK/home" XDG_CONFIG_HOME=
setting="$TEST_HOME/.config/zelvorantiquembrasol/speech"
log="$WORK/ssip.log"
start_test_speech_server 50

# The texts spoken (one a line) and the number of commands so far.
spoken() { python3 -c 'import json,sys
for l in open(sys.argv[1]):
    e = json.loads(l)
    if "speak" in e: print(e["speak"])
    elif e.get("command", "").upper().startswith("CANCEL"): print("<cancel>")' "$log"; }
# The fate the server gave the message with text $1 (the last one of that text).
fate() { python3 -c 'import json,sys
ids = {}; fates = {}
for l in open(sys.argv[1]):
    e = json.loads(l)
    if "speak" in e: ids[e["speak"]] = e["id"]
    for f in ("ended", "stopped", "dropped"):
        if f in e: fates[e[f]] = f
print(fates.get(ids.get(sys.argv[2]), "none"))' "$log" "$1"; }
# The fate of the message with text $1 once the server has given it one (up to 10 s: on a loaded
# machine the end of a message is logged a while after the next ones have come).
settled_fate() {
    local f
    for _ in $(seq 500); do
        f=$(fate "$1")
        [ "$f" != none ] && break
        sleep 0.02
    done
    echo "$f"
}
# Waits until at least $1 texts and cancels have come.
wait_spoken() {
    for _ in $(seq 200); do [ "$(spoken | wc -l)" -ge "$1" ] && return; sleep 0.02; done
    fail "the speech server got $(spoken | wc -l) texts and cancels, not $1: $(cat "$log")"
}

title=$(echo 'key j' | "$REPLAY" --say - | python3 -c 'import json,sys
print(next(json.loads(l)["text"] for l in sys.stdin if "\"say\"" in l))')

start_game
sleep 0.5
[ ! -s "$log" ] || fail "speech is off by default, yet the game spoke: $(cat "$log")"
window_shot "$WORK/before.png" >/dev/null
keys ctrl+alt+s
wait_spoken 3
sleep 0.2
window_shot "$WORK/after.png" >/dev/null
[ "$(differing_pixels "$WORK/before.png" "$WORK/after.png")" = "0" ] ||
    fail "switching speech on changed the title screen"
grep -q '"SET SELF LANGUAGE es"' "$log" || fail "no Spanish asked for: $(cat "$log")"
[ "$(spoken)" = "$(printf '<cancel>\nVoz activada\n%s' "$title")" ] ||
    fail "the title was not spoken: $(spoken)"
grep -q '"priority": "message"' "$log" && ! grep -q '"priority": "text"' "$log" ||
    fail "not every message was queued at the message priority: $(cat "$log")"
[ "$(cat "$setting")" = "on" ] || fail "the setting was not kept: $(cat "$setting" 2>&1)"

keys x
found=""
for _ in $(seq 200); do found=$("$ANSWER_KEY" "$WINDOW") && break; sleep 0.01; done
[ -n "$found" ] || fail "no question on the window"
wait_spoken 6
mapfile -t said < <(spoken)
[ "${said[3]}" = "<cancel>" ] || fail "the question screen did not stop the title: ${said[*]}"
right=$("$SPOKEN_QUESTION" "${said[4]}" "${said[5]}") ||
    fail "the spoken lines are no question of the bank: '${said[4]}' '${said[5]}'"
[ "$right" = "${found% *}" ] || fail "the spoken question is not the one on the window"
keys ctrl+alt+r
wait_spoken 9
mapfile -t said < <(spoken)
expected=("<cancel>" "${said[4]}" "${said[5]}")
[ "${said[*]:6}" = "${expected[*]}" ] || fail "Ctrl+Alt+R did not say the screen again: ${said[*]:6}"
keys "$right"
wait_spoken 11
sleep 1.3 # the right answer's tune; then the title screen again, without a stop
wait_spoken 12
sleep 0.5
mapfile -t said < <(spoken)
expected=("<cancel>" "                        BIEN, MUY BIEN" "$title")
[ "${said[*]:9}" = "${expected[*]}" ] || fail "verdict and title not spoken in order: ${said[*]:9}"
verdict_fate=$(settled_fate "                        BIEN, MUY BIEN")
[ "$verdict_fate" = ended ] || fail "the verdict was not heard to its end: $verdict_fate"

keys ctrl+alt+s
wait_spoken 14
[ "$(spoken | tail -n2 | tr '\n' '|')" = "<cancel>|Voz desactivada|" ] ||
    fail "switching off did not stop the speech and say so: $(spoken | tail -n2)"
[ "$(cat "$setting")" = "off" ] || fail "the setting 'off' was not kept"
sleep 0.3
lines=$(grep -c '"command"\|"speak"' "$log")
keys x
sleep 0.5
[ "$(grep -c '"command"\|"speak"' "$log")" = "$lines" ] || fail "the game spoke while speech was off"
keys_ending_game 0 j
wait_game 3
[ "$STATUS" = "0" ] || fail "status $STATUS: $(cat "$WORK/game.err")"
[ ! -s "$WORK/game.err" ] || fail "unexpected messages: $(cat "$WORK/game.err")"

# The server goes away while speech is on: the game's next text finds its socket closed, and
# the game plays on to its end (the write fails, no SIGPIPE), saying so once.
echo on >"$setting"
: >"$log"
python3 "$(dirname "$0")/ssip_server.py" --socket "$WORK/gone.sock" --log "$log" --seconds 50 &
GONE_PID=$!
SERVICE_PIDS+=("$GONE_PID")
for _ in $(seq 100); do [ -S "$WORK/gone.sock" ] && break; sleep 0.05; done
SPEECHD_ADDRESS="unix_socket:$WORK/gone.sock" start_game
wait_spoken 1
kill -KILL "$GONE_PID"
wait "$GONE_PID" 2>/dev/null || true
keys x
sleep 0.5
if ! kill -0 "$GAME_PID" 2>/dev/null; then
    wait_game 1
    fail "the game ended (status $STATUS) when the speech server went away"
fi
keys 0
sleep 0.5
keys_ending_game j
wait_game 5
[ "$STATUS" = "0" ] || fail "status $STATUS after the speech server went away"
grep -q 'speech: the speech service stopped answering' "$WORK/game.err" &&
    [ "$(grep -c 'speech' "$WORK/game.err")" = "1" ] ||
    fail "expected one message about the service gone: $(cat "$WORK/game.err")"

# No server at all, speech on from the setting: a whole game, one message.
export SPEECHD_ADDRESS="unix_socket:$WORK/nobody.sock"
# In a sanitized build: the full stack of every allocation, so that the suppression of the
# client library's own leak on a failed connect finds it.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
start_game
for _ in $(seq 19); do keys x 0; done
keys x
sleep 0.5
keys_ending_game x x j x
wait_game 5
[ "$STATUS" = "0" ] || fail "status $STATUS of the game without a speech server"
[ "$(grep -c 'speech' "$WORK/game.err")" = "1" ] ||
    fail "expected one message about speech: $(cat "$WORK/game.err")"
echo "PASS: speech on, off and without a server ($(head -c 100 "$WORK/game.err")...)"
