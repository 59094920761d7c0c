#!/usr/bin/env bash
# The Linux and the Windows programs on one records folder, as for a player who plays both
# (Wine's Desktop is the player's own): their games exclude each other with one lock.
# 1. For ZV_RECORDS_ACROSS_SECONDS (20) seconds, as fast as they go: two Windows writers (the
#    Windows records code under Wine), two Linux writers (the POSIX records code) and the Linux
#    replay tool playing top-band games one after another; one write in 7 fails at its write and
#    one in 11 at its close, and is undone. The file starts with a line and an end-of-file mark.
#    Every line a side reported saved is in the file once, whole, and nothing else is.
# 2. A Windows program holds the lock: a Linux game (the replay tool) waits, then writes.
# 3. A Linux program holds the lock: the Windows game in its window waits after the name, then
#    writes once the lock is let go, and goes on to the credits.
# RECORDS_WRITER is the Linux build's zv_records_writer.
. "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
seconds=${ZV_RECORDS_ACROSS_SECONDS:-20}
start_xvfb 1600x1200
# The game's test clock: the Windows game of part 3 reaches the name prompt in seconds.
export ZV_TEST_START_TICK=786520
windows_writer=$WINDOWS_BUILD/tests/windows/zv_records_writer.exe
[ -f "$windows_writer" ] || fail "no $windows_writer"
[ -x "$RECORDS_WRITER" ] || fail "no $RECORDS_WRITER"
checker=$here/../support/check_records_lines.py
records=$WORK/records
mkdir "$records"
folder=$(winepath -w "$records")
old=$'"Old",150,"01-01-1995"\r\n'

# The replay tool's top-band game, its player named $1.
top_band_game() {
    sed "s/^type .*/type $1/" "$here/../../docs/screenshots/scripts/top-band.txt"
}

# Waits for the holder whose output is $1 to say it holds the lock.
wait_held() {
    for _ in $(seq 500); do
        grep -q '^held' "$1" 2>/dev/null && return 0
        sleep 0.02
    done
    fail "the holder did not take the lock: $(cat "$1")"
}

# 1. Both systems at once.
printf '%s\x1Azz' "$old" >"$records/RECORDS.TXT"
pids=()
for side in W1 W2; do
    wine "$windows_writer" loop "$folder" "$side" "$seconds" >"$WORK/$side.out" \
        2>"$WORK/$side.err" &
    pids+=($!)
done
for side in L1 L2; do
    "$RECORDS_WRITER" loop "$records" "$side" "$seconds" >"$WORK/$side.out" 2>"$WORK/$side.err" &
    pids+=($!)
done
(
    end=$(($(date +%s) + seconds))
    n=0
    while [ "$(date +%s)" -lt "$end" ]; do
        n=$((n + 1))
        status=0
        top_band_game "R-$n" | "$REPLAY" --records-dir "$records" - >/dev/null 2>&1 || status=$?
        if [ "$status" = 0 ]; then echo "saved R-$n"; else echo "failed R-$n $status"; fi
    done
) >"$WORK/R.out" &
pids+=($!)
for pid in "${pids[@]}"; do
    wait "$pid" || fail "a writer failed: $(cat "$WORK"/*.err)"
done
for side in W1 W2 L1 L2 R; do
    grep -q '^saved' "$WORK/$side.out" || fail "$side saved no line: $(head -n 3 "$WORK/$side.out")"
done
together=$(python3 "$checker" "$records/RECORDS.TXT" "$old" "$WORK"/{W1,W2,L1,L2,R}.out 2>&1) ||
    fail "$together"

# 2. A Windows holder; the Linux game waits for it.
printf '%s' "$old" >"$records/RECORDS.TXT"
wine "$windows_writer" hold "$folder" 2 >"$WORK/holder.out" 2>&1 &
holder=$!
wait_held "$WORK/holder.out"
start=$(date +%s%N)
top_band_game Lina | "$REPLAY" --records-dir "$records" - >/dev/null 2>"$WORK/replay.err" ||
    fail "the Linux game: $(cat "$WORK/replay.err")"
linux_waited=$((($(date +%s%N) - start) / 1000000))
wait "$holder"
[ "$linux_waited" -ge 1000 ] || fail "the Linux game did not wait for the lock ($linux_waited ms)"
grep -qa '^"Lina",' "$records/RECORDS.TXT" || fail "no line of the Linux game"

# 3. A Linux holder; the Windows game waits for it after the name.
records=$DESKTOP
printf '%s' "$old" >"$records/RECORDS.TXT"
"$RECORDS_WRITER" hold "$records" 60 >"$WORK/holder.out" 2>&1 &
holder=$!
wait_held "$WORK/holder.out"
start_game
play_to_name_prompt
keys W i n a Return
sleep 1.5
kill -0 "$GAME_PID" 2>/dev/null || fail "the Windows game did not wait: $(cat "$WORK/game.err")"
cmp -s "$records/RECORDS.TXT" <(printf '%s' "$old") ||
    fail "the Windows game wrote while the lock was held: $(od -An -c "$records/RECORDS.TXT")"
kill "$holder"
wait "$holder" 2>/dev/null || true
for _ in $(seq 200); do
    grep -qa '^"Wina",' "$records/RECORDS.TXT" && break
    sleep 0.02
done
grep -qa '^"Wina",' "$records/RECORDS.TXT" ||
    fail "no line of the Windows game once the lock was let go: $(cat "$WORK/game.err")"
keys x x
keys_ending_game j x
wait_game 5
[ "$STATUS" = "0" ] || fail "the Windows game ended with $STATUS: $(cat "$WORK/game.err")"
python3 "$checker" "$records/RECORDS.TXT" "$old" <(echo "saved Wina") >/dev/null ||
    fail "the Windows game's file: $(od -An -c "$records/RECORDS.TXT")"
expect_replayed_score "$records/RECORDS.TXT" Wina
echo "PASS: $seconds s of both systems at once: $together; a Linux game waited" \
    "$linux_waited ms for a Windows holder, the Windows game waited for a Linux holder"
