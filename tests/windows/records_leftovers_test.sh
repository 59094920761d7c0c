#!/usr/bin/env bash
# A game killed under Wine while the undo of its failed write builds its copy beside
# RECORDS.TXT (strace holds the copy's first write, then its flush) leaves the file with its
# whole line and the copy beside it; the next game's write removes the copy and adds its line.
# Then, made from the Linux side: a link named as a copy, leading to a player's file, and (as
# root) another user's copy are kept by the next write, and so is the player's file.
. "$(dirname "$0")/lib.sh"
WORK=$(mktemp -d)
trap cleanup EXIT
command -v strace >/dev/null || fail "strace is not installed"
use_wine_prefix
writer=$WINDOWS_BUILD/tests/windows/zv_records_writer.exe
[ -f "$writer" ] || fail "no $writer"
records=$WORK/records
mkdir "$records"
folder=$(winepath -w "$records")
old=$'"Old",150,"01-01-1995"\r\n'
marta=$'"Marta",150,"01-02-2003"\r\n'
berta=$'"Berta",150,"01-02-2003"\r\n'
eva=$'"Eva",150,"01-02-2003"\r\n'
copies() { find "$records" -maxdepth 1 -name '.RECORDS.TXT.*' -printf '%f '; }
same_bytes() { cmp -s "$records/RECORDS.TXT" <(printf '%s' "$1"); }

# Kills the writer program's failing append while the N-th call of SYSCALL is held: it must be
# the copy's.
kill_at() {
    local call=$1 n=$2
    printf '%s\x1Azz' "$old" >"$records/RECORDS.TXT"
    strace -f -y -o "$WORK/trace" -e trace="$call" -e inject="$call":delay_enter=60000000:when="$n" \
        wine "$writer" append "$folder" Marta write >"$WORK/killed.out" 2>&1 &
    local tracer=$! pid="" held=""
    for _ in $(seq 3000); do
        held=$(grep -E "^[0-9]+ +$call\(" "$WORK/trace" 2>/dev/null | sed -n "${n}p" || true)
        if [ -n "$held" ] && [ "$(tail -n 1 "$WORK/trace")" = "$held" ] && [[ "$held" != *=* ]]; then
            pid=${held%% *}
            break
        fi
        kill -0 "$tracer" 2>/dev/null || break
        sleep 0.01
    done
    [ -n "$pid" ] || fail "$call #$n was never held: $(tail -n 3 "$WORK/trace")"
    [[ "$held" == *.win.new\>* ]] || fail "$call #$n is not the copy's: $held"
    kill -KILL "$pid"
    # strace would sit out the rest of the delay.
    kill -KILL "$tracer" 2>/dev/null || true
    { wait "$tracer"; } 2>/dev/null || true
    for _ in $(seq 1000); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    local left
    left=$(copies)
    [ -n "$left" ] || fail "killed at $call #$n: no copy was left beside the file"
    same_bytes "$old$marta" ||
        fail "killed at $call #$n: the file holds $(od -An -c "$records/RECORDS.TXT")"
    wine "$writer" append "$folder" Berta >"$WORK/next.out" 2>&1
    grep -q '^saved' "$WORK/next.out" || fail "the next game: $(cat "$WORK/next.out")"
    [ -z "$(copies)" ] || fail "killed at $call #$n: the next game left $(copies)"
    same_bytes "$old$marta$berta" ||
        fail "after the kill at $call #$n: the file holds $(od -An -c "$records/RECORDS.TXT")"
    report+="${report:+, }$call #$n left ${left% }"
}
report=""
kill_at pwrite64 2
kill_at fsync 2

# Names of copies that are not this user's copies: the next write leaves them be.
printf '%s' "$old" >"$records/RECORDS.TXT"
printf '%s' "$old" >"$WORK/player.txt"
ln -s "$WORK/player.txt" "$records/.RECORDS.TXT.4000000004.win.new"
kept=".RECORDS.TXT.4000000004.win.new"
if [ "$(id -u)" -eq 0 ]; then
    printf '%s' "$old" >"$records/.RECORDS.TXT.4000000008.win.new"
    chown 65534:65534 "$records/.RECORDS.TXT.4000000008.win.new"
    kept+=" .RECORDS.TXT.4000000008.win.new"
fi
wine "$writer" append "$folder" Eva >"$WORK/next.out" 2>&1
grep -q '^saved' "$WORK/next.out" || fail "the write beside a link: $(cat "$WORK/next.out")"
[ "$(copies | tr ' ' '\n' | sort | xargs)" = "$(echo "$kept" | tr ' ' '\n' | sort | xargs)" ] ||
    fail "beside the file now: $(copies)"
cmp -s "$WORK/player.txt" <(printf '%s' "$old") || fail "the player's file changed"
same_bytes "$old$eva" || fail "the file holds $(od -An -c "$records/RECORDS.TXT")"
echo "PASS: killed while the undo built its copy ($report): the file kept whole lines, the next" \
    "write removed the copy; a link and another user's copy were kept"
