#!/usr/bin/env bash
# Speech in the real window through Debian's speech-dispatcher itself: a private server (its own
# socket, configuration and log at level 5) with the espeak-ng module, playing into a null sink
# of a private PulseAudio. From the server's log: on the title, a question, a verdict that the
# game clears by itself, the finale and the credits, every message the game sent is synthesised
# to its end, in the printed order; the only messages cut or never synthesised are those that
# the player's key stopped; the name is echoed as it is typed. GAME and ANSWER_KEY name the
# programs.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/speech_services.sh"
start_xvfb 1280x1024
# The game's test clock: the tunes take no time, and the game clears the verdict at once.
export ZV_TEST_START_TICK=786520

export TEST_HOME="$WORK/home" XDG_CONFIG_HOME= XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TEST_HOME/.config/zelvorantiquembrasol" "$TEST_HOME/Desktop" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
echo on >"$TEST_HOME/.config/zelvorantiquembrasol/speech"
start_private_pulseaudio "$WORK"
# The fastest rate (the game sets none): every message is still synthesised and played to its
# end, in less than half the time.
start_private_speech_dispatcher "$WORK" 100
log="$WORK/sd-log/speech-dispatcher.log"

# The fate of every message so far, one JSON object a line (speechd_log.py).
fates() { python3 "$(dirname "$0")/speechd_log.py" "$log"; }
# Waits until every message sent so far has been synthesised to its end or stopped.
wait_quiet() {
    local before="" now
    for _ in $(seq 600); do
        now=$(fates)
        if [ -n "$now" ] && ! grep -q '"fate": "\(queued\|speaking\)"' <<<"$now" &&
            [ "$now" = "$before" ]; then
            return
        fi
        before=$now
        sleep 0.1
    done
    fail "speech did not finish: $(fates | tail -n 5)"
}
# The texts of the messages from the $1-th (1 first) on, with their fates.
messages_from() { fates | grep '"text"' | tail -n "+$1" | python3 -c 'import json,sys
for l in sys.stdin:
    e = json.loads(l); print(e["fate"], e["priority"], e["text"])'; }
count() { fates | grep -c '"text"' || true; }
# Waits until at least $1 messages have been sent.
wait_count() {
    for _ in $(seq 300); do [ "$(count)" -ge "$1" ] && return; sleep 0.1; done
    cat "$WORK/game.err" >&2
    fail "only $(count) messages were sent, not $1: $(fates | tail -n 5)"
}

start_game
wait_quiet
title=$(messages_from 1)
[ -n "$title" ] || fail "nothing was said on the title screen"
! grep -qv '^ended 2 ' <<<"$title" || fail "the title was not heard whole: $title"

# A question: the question and its options, both to their end, in this order.
seen=$(count)
keys x
found=""
for _ in $(seq 200); do found=$("$ANSWER_KEY" "$WINDOW") && break; sleep 0.01; done
[ -n "$found" ] || fail "no question on the window"
wait_quiet
mapfile -t question < <(messages_from $((seen + 1)))
[ "${#question[@]}" = 2 ] || fail "the question screen was not said as two messages: ${question[*]}"
for m in "${question[@]}"; do
    [ "${m%% *}" = ended ] || fail "a line of the question screen was not heard to its end: $m"
done
spoken_options="${question[1]#ended 2 }"
case "$spoken_options" in
*1,\ *\;*2,\ *\;*3,\ *\;*4,\ *) ;;
*) fail "the options were not said with their numbers: $spoken_options" ;;
esac

# The verdict: the game clears it by itself after its tune; it is heard to its end all the same.
seen=$(count)
keys "${found%% *}"
wait_count $((seen + 1))
wait_quiet
mapfile -t after < <(messages_from $((seen + 1)))
[ "${after[0]}" = "ended 2                         BIEN, MUY BIEN" ] ||
    fail "the verdict was not heard whole: ${after[*]}"
for m in "${after[@]}"; do
    [ "${m%% *}" = ended ] || fail "after the verdict, a line was not heard to its end: $m"
done

# Eighteen more questions, answered at once: the answer key stops the question; then, after
# the twentieth title key, the finale and the name prompt are heard to their end.
for _ in $(seq 18); do
    keys x
    found=""
    for _ in $(seq 200); do found=$("$ANSWER_KEY" "$WINDOW" 2>/dev/null) && break; sleep 0.02; done
    [ -n "$found" ] || fail "no question on the window"
    keys "${found%% *}"
    wait_for_verdict
done
keys x
sleep 0.5
wait_quiet
seen=$(count)
keys x
# The finale ends with the name prompt: it is all sent once that is (a loaded machine took longer
# than a fixed wait, and the finale seemed cut short).
for _ in $(seq 300); do
    messages_from $((seen + 1)) | grep -q ' NOMBRE:$' && break
    sleep 0.1
done
wait_quiet
mapfile -t finale < <(messages_from $((seen + 1)))
[ "${#finale[@]}" -ge 3 ] || fail "the finale was not said: ${finale[*]}"
for m in "${finale[@]}"; do
    [ "${m%% *}" = ended ] || fail "a line of the finale was not heard to its end: $m"
done
[ "${finale[-1]}" = "ended 2    NOMBRE:" ] || fail "the name prompt was not said last: ${finale[*]}"

# The name, echoed as typed, then the credits to their end and in order.
seen=$(count)
keys A n a Return
sleep 0.3
keys x # the game waits for a key before the credits, and says so
wait_count $((seen + 11))
wait_quiet
mapfile -t credits < <(messages_from $((seen + 1)))
echoes=$(printf '%s\n' "${credits[@]:0:3}" | cut -d' ' -f3 | tr -d '\n')
[ "$echoes" = "Ana" ] || fail "the name was not echoed as typed: ${credits[*]:0:3}"
expected=("   NOMBRE:       Ana"
    "Pulsa una tecla"
    "                  Juego programado por Tolvasen"
    "         colaborador y asesor = Vost_"
    "                   Escribenos a zelvorantiquembrasol@example.com"
    "    Por haberte acabado el juego, si dejas tu e-mail.."
    "        ¡te mandaremos más juegos y programas completos gratis!"
    "Pulsa una tecla")
for i in "${!expected[@]}"; do
    [ "${credits[$((i + 3))]}" = "ended 2 ${expected[$i]}" ] ||
        fail "credit line $i not heard whole and in order: ${credits[*]:3}"
done

# Over the whole game: each message was queued at the message priority, and every message cut
# or dropped was followed by the game's cancel, which only a key of the player sends.
cancels=$(fates | grep -c '"cancel"' || true)
messages=$(count)
cut=$(fates | grep -c '"fate": "\(stopped\|dropped\)"' || true)
bad=$(fates | python3 -c 'import json,sys
events = [json.loads(l) for l in sys.stdin]
bad = 0
for i, e in enumerate(events):
    if e.get("priority", 2) != 2:
        bad += 1
    if e.get("fate") in ("stopped", "dropped"):
        # A cancel of the game comes before any later message is heard.
        for later in events[i + 1:]:
            if "cancel" in later:
                break
            if later["fate"] in ("ended", "speaking", "stopped"):
                bad += 1
                break
print(bad)')
[ "$bad" = 0 ] || fail "$bad messages cut without the player's key or not at the message priority"
# 20 answers, 20 title keys, the score line's key, 4 keys of the name and the credits' key, and
# nothing else, may cancel.
[ "$cancels" -le 46 ] || fail "$cancels cancels for 46 keys of the player"
keys_ending_game x x # the replay prompt, the goodbye
wait_game 10
[ "$STATUS" = "0" ] || fail "status $STATUS"
echo "PASS: $messages messages to the real speech-dispatcher, $cut cut by $cancels keys of the player"
