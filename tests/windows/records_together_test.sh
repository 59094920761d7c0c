#!/usr/bin/env bash
# Games finishing together on one records folder under Wine: four writer programs at once, each
# with 16 games a round (threads with their own handles), games failing at their close and at
# their write among them. Every line a game reported as saved is in the file once, whole; no
# failed game's line is; nothing else is.
. "$(dirname "$0")/lib.sh"
WORK=$(mktemp -d)
trap cleanup EXIT
use_wine_prefix
writer=$WINDOWS_BUILD/tests/windows/zv_records_writer.exe
[ -f "$writer" ] || fail "no $writer"
mkdir "$WORK/records"
old=$'"Old",150,"01-01-1995"\r\n'
printf '%s\x1Azz' "$old" >"$WORK/records/RECORDS.TXT"
folder=$(winepath -w "$WORK/records")
pids=()
for p in 1 2 3 4; do
    wine "$writer" together "$folder" "P$p" >"$WORK/p$p.out" 2>"$WORK/p$p.err" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || fail "a writer failed: $(cat "$WORK"/p*.err)"
done
cat "$WORK"/p*.out | tr -d '\r' >"$WORK/results"
saved=$(grep -c '^saved ' "$WORK/results" || true)
failed=$(grep '^failed ' "$WORK/results" | grep -cv -e '-r[0-9]g0[01] ' || true)
[ "$saved" -eq $((4 * 3 * 14)) ] && [ "$(grep -c '^failed ' "$WORK/results")" -eq $((4 * 3 * 2)) ] &&
    [ "$failed" -eq 0 ] || fail "unexpected results: $saved saved; $(grep '^failed ' "$WORK/results" | head -n 3)"
python3 "$(dirname "$0")/../support/check_records_lines.py" "$WORK/records/RECORDS.TXT" "$old" \
    "$WORK/results" >/dev/null || fail "see above"
echo "PASS: $(grep -c . "$WORK/results") games finishing together, 24 failing at close or write: every saved line once"
