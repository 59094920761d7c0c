#!/usr/bin/env bash
# Games finishing together on one records folder under Wine: four check programs at once, each
# with 16 games a round (threads with their own handles), games failing at their close and at
# their write among them. Every line a game reported as saved is in the file once, whole; no
# failed game's line is; nothing else is.
. "$(dirname "$0")/lib.sh"
WORK=$(mktemp -d)
trap cleanup EXIT
use_wine_prefix
check=$WINDOWS_BUILD/tests/windows/zv_windows_records_check.exe
[ -f "$check" ] || fail "no $check"
mkdir "$WORK/records"
old=$'"Old",150,"01-01-1995"\r\n'
printf '%s\x1Azz' "$old" >"$WORK/records/RECORDS.TXT"
folder=$(winepath -w "$WORK/records")
pids=()
for p in 1 2 3 4; do
    wine "$check" --together "$folder" "P$p" >"$WORK/p$p.out" 2>"$WORK/p$p.err" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || fail "a check program failed: $(cat "$WORK"/p*.err)"
done
cat "$WORK"/p*.out | tr -d '\r' >"$WORK/results"
python3 - "$WORK/records/RECORDS.TXT" "$WORK/results" "$old" <<'PY' || fail "see above"
import re, sys
records = open(sys.argv[1], "rb").read()
results = open(sys.argv[2]).read().split("\n")
old = sys.argv[3].encode()
saved = {r.split()[1] for r in results if r.startswith("saved ")}
failed = {r.split()[1] for r in results if r.startswith("failed ")}
bad = [r for r in results if r.startswith("failed ") and not r.split()[1].endswith(("g00", "g01"))]
if bad or len(saved) != 4 * 3 * 14 or len(failed) != 4 * 3 * 2:
    sys.exit(f"unexpected results: {len(saved)} saved, {len(failed)} failed, {bad[:3]}")
if not records.startswith(old):
    sys.exit("the old line is gone")
rest = records[len(old):]
matches = list(re.finditer(rb'"(P[0-9]-r[0-9]g[0-9]{2})",150,"01-02-2003"\r\n', rest))
names = [m.group(1).decode() for m in matches]
if sum(len(m.group(0)) for m in matches) != len(rest):
    sys.exit("bytes outside whole lines")
if len(names) != len(set(names)):
    sys.exit("a line twice")
if set(names) != saved:
    sys.exit(f"lost: {sorted(saved - set(names))[:5]}, not saved but there: {sorted(set(names) - saved)[:5]}")
PY
echo "PASS: $(grep -c . "$WORK/results") games finishing together, 24 failing at close or write: every saved line once"
