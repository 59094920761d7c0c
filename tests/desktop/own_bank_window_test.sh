#!/usr/bin/env bash
# A bank of the player's own in the real window: a bank that cannot be played is refused before
# the window opens (status 2, the file, line and column in Spanish and English); the example
# bank given with --banco is played whole, its questions shown as the game's own are (read off
# the window pixel for pixel; the name prompt and the score as the replay tool's with the same
# bank, on the game's test clock), and its records line goes to its own file beside RECORDS.TXT,
# which stays untouched; a bank dropped on the window at the title screen starts the next game
# with it, and one that cannot be played is refused in a message box while the game goes on.
. "$(dirname "$0")/lib.sh"
start_xvfb 1600x1200
TEST_HOME=$WORK/home
mkdir -p "$TEST_HOME/Desktop"
bank=$EXAMPLE_BANK
own_records=$TEST_HOME/Desktop/RECORDS-CINE-DE-LOS-ANOS-NOVENTA.TXT
printf 't\xc3\xadtulo: Mal\n\n\xc2\xbfUna?\n1. a\n' >"$WORK/bad.txt"

# Refused before the window: status 2 at once, both lines on standard error.
status=0
HOME=$TEST_HOME timeout 10 "$GAME" --banco "$WORK/bad.txt" >/dev/null 2>"$WORK/refused.err" ||
    status=$?
[ "$status" -eq 2 ] || fail "a bad bank: status $status, not 2"
grep -qxF "zelvorantiquembrasol: $WORK/bad.txt:4:5: falta la opción 2; cada pregunta tiene cuatro." \
    "$WORK/refused.err" || fail "a bad bank: standard error holds $(cat "$WORK/refused.err")"
grep -qxF "zelvorantiquembrasol: $WORK/bad.txt:4:5: option 2 is missing; every question has four." \
    "$WORK/refused.err" || fail "a bad bank: no English line in $(cat "$WORK/refused.err")"
status=0
HOME=$TEST_HOME timeout 10 "$GAME" --banco >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--banco without a file: status $status, not 2"

# The example bank, played whole to its records line on the game's test clock: the name
# prompt's picture and the score are the replay tool's with the same bank.
GAME_ARGS=(--banco "$bank")
export ZV_TEST_START_TICK=786520 ANSWER_BANK=$bank
start_game
play_to_name_prompt
keys A n a Return
expect_records_line "$own_records" Ana
[ ! -e "$TEST_HOME/Desktop/RECORDS.TXT" ] || fail "a bank's game wrote RECORDS.TXT"
expect_replayed_score "$own_records" Ana
keys x x j # the credits, the replay prompt, the goodbye screen
keys_ending_game x
wait_game 5
[ "$STATUS" = "0" ] || fail "status $STATUS after the bank's game"
score=$(sed -n 's/^"Ana",\([0-9]*\),.*/\1/p' "$own_records")

# Dropped on the window: a bad bank is refused in a box, a good one starts the next game.
unset ZV_TEST_START_TICK ANSWER_BANK
GAME_ARGS=()
start_game
keys x
expect_question "" "no question of the game's own before the drop"
keys 0 # back at the title screen
sleep 0.2
"$DROP_FILE" "$WINDOW" "$WORK/bad.txt" || fail "the window took no drop"
# SDL's message box is a window of its own, named as the game's, without the game's process id.
box=""
for _ in $(seq 100); do
    for id in $(xwininfo -root -children | awk '/"ZELVORANTIQUEMBRASOL"/ { print $1 }'); do
        [ "$((id))" != "$WINDOW" ] && box=$((id)) && break
    done
    [ -n "$box" ] && break
    sleep 0.05
done
[ -n "$box" ] || fail "no message box for the bad bank: $(cat "$WORK/game.err")"
grep -qxF "zelvorantiquembrasol: $WORK/bad.txt:4:5: option 2 is missing; every question has four." \
    "$WORK/game.err" || fail "standard error holds: $(cat "$WORK/game.err")"
"$CLOSE_WINDOW" "$box"
for _ in $(seq 100); do
    xwininfo -id "$box" >/dev/null 2>&1 || break
    sleep 0.05
done
xwininfo -id "$box" >/dev/null 2>&1 && fail "the message box did not close"
keys x
expect_question "" "after the refused bank, not the game's own questions"
keys 0
sleep 0.2
"$DROP_FILE" "$WINDOW" "$bank" || fail "the window took no drop of the example bank"
keys x
# The new game's title screen came first (a new start-up); this key asked the bank's question.
expect_question "$bank" "after the drop, no question of the bank"
"$ANSWER_KEY" "$WINDOW" >/dev/null && fail "after the drop, a question of the game's own"
keys 0
keys_ending_game j
wait_game 5
[ "$STATUS" = "0" ] || fail "status $STATUS after the drops"
echo "PASS: refused before the window; the example bank played to $score points in its own" \
    "records file; dropped: refused in a box, then played"
