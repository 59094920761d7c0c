#!/usr/bin/env bash
# A bank of the player's own under Wine: the example bank of the ZIP dropped on the .exe (the
# program started with the file alone) is played whole on the game's test clock, its questions
# read off the window pixel for pixel, its name prompt and its score the replay tool's with the
# same bank, and its records line goes to its own file on the Desktop, RECORDS.TXT untouched; a bank that cannot
# be played, named with --banco, is refused in the message box with the file, the line and the
# column, in Spanish and English, status 2 and no window; a bank dropped on the window at the
# title screen starts the next game with it.
. "$(dirname "$0")/lib.sh"
start_xvfb 1600x1200
READ_BOX=$WINDOWS_BUILD/tests/windows/zv_read_message_box.exe
[ -f "$READ_BOX" ] || fail "no $READ_BOX"
bank=$(dirname "$GAME")/cine-de-los-noventa.txt
[ -f "$bank" ] || fail "no example bank beside the program"
own_records=$DESKTOP/RECORDS-CINE-DE-LOS-ANOS-NOVENTA.TXT

# Dropped on the .exe: Explorer starts the program with the file's path alone.
GAME_ARGS=("$(winepath -w "$bank" | tr -d '\r')")
export ZV_TEST_START_TICK=786520 ANSWER_BANK=$bank
start_game
play_to_name_prompt
keys A n a Return
expect_records_line "$own_records" Ana
[ ! -e "$DESKTOP/RECORDS.TXT" ] || fail "a bank's game wrote RECORDS.TXT"
expect_replayed_score "$own_records" Ana
keys x x j
keys x
wait_game 10
[ "$STATUS" = "0" ] || fail "status $STATUS after the bank's game"
score=$(sed -n 's/^"Ana",\([0-9]*\),.*/\1/p' "$own_records")

unset ZV_TEST_START_TICK ANSWER_BANK

# Refused before the window, in the message box.
printf 't\xc3\xadtulo: Mal\r\n\r\n\xc2\xbfUna?\r\n1. a\r\n' >"$DESKTOP/mal.txt"
bad=$(winepath -w "$DESKTOP/mal.txt" | tr -d '\r')
(cd "$(dirname "$GAME")" && SDL_AUDIODRIVER=dummy exec wine "$GAME" --banco "$bad" \
    >"$WORK/game.out" 2>"$WORK/game.err") &
GAME_PID=$!
wine "$READ_BOX" 30 >"$WORK/box.raw" 2>"$WORK/read.err" ||
    fail "no message box for the bad bank: $(cat "$WORK/read.err") $(cat "$WORK/game.err")"
tr -d '\r' <"$WORK/box.raw" >"$WORK/box"
wait_game 10
[ "$STATUS" = "2" ] || fail "a bad bank: status $STATUS, not 2"
grep -qxF "zelvorantiquembrasol: $bad:4:5: falta la opción 2; cada pregunta tiene cuatro." "$WORK/box" ||
    fail "the box says: $(cat "$WORK/box")"
grep -qxF "zelvorantiquembrasol: $bad:4:5: option 2 is missing; every question has four." "$WORK/box" ||
    fail "the box says: $(cat "$WORK/box")"

# Dropped on the window at the title screen.
GAME_ARGS=()
start_game
keys x
expect_question "" "no question of the game's own before the drop"
keys 0
sleep 0.3
"$DROP_FILE" "$WINDOW" "$bank" || fail "the window took no drop"
keys x
expect_question "$bank" "after the drop, no question of the bank"
keys 0 j
wait_game 10
[ "$STATUS" = "0" ] || fail "status $STATUS after the drop"
echo "PASS: dropped on the .exe, played to $score points in its own records file; refused in the" \
    "box with line and column, status 2; dropped on the window, played"
