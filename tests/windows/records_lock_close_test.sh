#!/usr/bin/env bash
# Another game holds the records lock (the writer program, under Wine too): the game waits for it
# after the name, and closing the window meanwhile ends it at once with status 0, nothing
# written and no error reported.
. "$(dirname "$0")/lib.sh"
# The game's test clock: a top-band game reaches the name prompt in seconds.
export ZV_TEST_START_TICK=786520
start_xvfb 1600x1200
writer=$WINDOWS_BUILD/tests/windows/zv_records_writer.exe
[ -f "$writer" ] || fail "no $writer"
records=$DESKTOP/RECORDS.TXT
old=$'"Old",150,"01-01-1995"\r\n'
printf '%s' "$old" >"$records"

wine "$writer" hold "$(winepath -w "$DESKTOP")" 120 >"$WORK/holder.out" 2>&1 &
holder=$!
for _ in $(seq 500); do
    grep -q '^held' "$WORK/holder.out" 2>/dev/null && break
    kill -0 "$holder" 2>/dev/null || fail "the holder ended: $(cat "$WORK/holder.out")"
    sleep 0.02
done
grep -q '^held' "$WORK/holder.out" || fail "the holder did not take the lock"

start_game
play_to_name_prompt
keys E v a Return
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the game did not wait for the lock: $(cat "$WORK/game.err")"
start=$(date +%s%N)
"$CLOSE_WINDOW" "$WINDOW"
wait_game 5
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$STATUS" = "0" ] || fail "closing while waiting for the lock: status $STATUS: $(cat "$WORK/game.err")"
[ "$elapsed" -le 500 ] || fail "closing while waiting for the lock took $elapsed ms"
! grep -q '^Error' "$WORK/game.err" || fail "the game reported: $(cat "$WORK/game.err")"
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
cmp -s "$records" <(printf '%s' "$old") || fail "the held file changed: $(od -An -c "$records")"
echo "PASS: closing the window while another game held the records lock ended the game in" \
    "$elapsed ms with status 0, nothing written"
