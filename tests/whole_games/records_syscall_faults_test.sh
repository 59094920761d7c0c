#!/usr/bin/env bash
# The records write of the replay tool ($REPLAY) slowed, failed and killed at chosen system calls
# with strace: a game failing at its close while another one writes takes no line away; a file
# that cannot be put back is reported with its state; a kill at any call of the write and the
# undo leaves the old file or the file with the whole line. Exits 77 (skipped) without strace.
set -euo pipefail
command -v strace >/dev/null || { echo "strace is not installed: skipped"; exit 77; }
strace -f -o /dev/null true 2>/dev/null || { echo "strace cannot trace here: skipped"; exit 77; }

# In the sanitizer build: LeakSanitizer cannot work under ptrace (the other checks still run).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A top-band game whose player is $1 (the script's name is typed at the prompt).
script_for() {
    local out="$WORK/$1.txt"
    sed "s/^type .*/type $1/" "$TOP_BAND" >"$out"
    echo "$out"
}
marta=$(script_for Marta)
berta=$(script_for Berta)
old=$'"Old",150,"01-01-1995"\r\n'
marta_line=$'"Marta",171,"01-01-2000"\r\n'
berta_line=$'"Berta",171,"01-01-2000"\r\n'

# The bytes of a file, made visible (od), or "missing".
bytes_of() {
    if [ -e "$1" ]; then od -An -c "$1" | tr -s ' \n' ' '; else echo missing; fi
}

# Game A fails at its close and is held 1.5 s after it: before it takes a lock again, or before
# the truncation or removal of its undo; game B ends meanwhile and must keep its line.
lock_gap() {
    local what=$1 before=$2 expected=$3
    local dir="$WORK/gap-$what"
    mkdir -p "$dir"
    [ "$before" = missing ] || printf '%s' "$before" >"$dir/RECORDS.TXT"
    strace -f -o /dev/null -P "$dir/RECORDS.TXT" -e trace=flock,ftruncate,unlink \
        -e inject=flock:delay_enter=1500000:when=2 -e inject=ftruncate:delay_enter=1500000 \
        -e inject=unlink:delay_enter=1500000 \
        "$REPLAY" --records-dir "$dir" --records-fault close:61 "$marta" >/dev/null 2>"$dir/a.err" &
    local a=$!
    for _ in $(seq 500); do
        grep -q Marta "$dir/RECORDS.TXT" 2>/dev/null && break
        sleep 0.01
    done
    grep -q Marta "$dir/RECORDS.TXT" || fail "$what: game A did not write its line"
    local b=0
    "$REPLAY" --records-dir "$dir" "$berta" >/dev/null || b=$?
    local a_status=0
    wait "$a" || a_status=$?
    [ "$a_status" = 1 ] && grep -qx "Error 61 at pgm-ctr: 7" "$dir/a.err" ||
        fail "$what: game A ended $a_status: $(cat "$dir/a.err")"
    [ "$b" = 0 ] || fail "$what: game B ended $b"
    [ "$(bytes_of "$dir/RECORDS.TXT")" = "$(printf '%s' "$expected" >"$dir/x" && bytes_of "$dir/x")" ] ||
        fail "$what: the file holds $(bytes_of "$dir/RECORDS.TXT")"
    echo "ok: a game failing at its close, held after it: the other game's line stays ($what)"
}
lock_gap "file with a line" "$old" "$old$berta_line"
lock_gap "no file before" missing "$berta_line"

# A new RECORDS.TXT lasts once its folder is stored too: the file's fsync, then the folder's.
folder_sync() {
    local dir
    dir=$(realpath "$WORK")/sync
    mkdir -p "$dir"
    strace -f -y -o "$dir/trace" -e trace=fsync "$REPLAY" --records-dir "$dir" "$marta" >/dev/null ||
        fail "the game that made the file failed"
    awk -v file="<$dir/RECORDS.TXT>) = 0" -v folder="<$dir>) = 0" '
        / fsync\(/ && index($0, file) { stored = 1 }
        / fsync\(/ && index($0, folder) && stored { synced = 1 }
        END { exit !synced }' "$dir/trace" ||
        fail "a new file: the calls were $(grep fsync "$dir/trace")"
    echo "ok: a new file is stored, then its folder"
}
folder_sync

# The game with system calls failing as strace's `inject` arguments say: its status, report,
# log and file.
restore_failure() {
    local what=$1 expected_file=$2 unrestored=$3
    shift 3
    local dir="$WORK/restore-$what"
    mkdir -p "$dir"
    printf '%s' "$old" >"$dir/RECORDS.TXT"
    local status=0
    strace -f -o /dev/null "$@" "$REPLAY" --records-dir "$dir" "$marta" >"$dir/log" 2>"$dir/err" ||
        status=$?
    [ "$status" = 1 ] || fail "$what: status $status"
    printf 'Error 75 at pgm-ctr: 6\n%s\n' "$dir/RECORDS.TXT $unrestored" >"$dir/expected.err"
    cmp -s "$dir/err" "$dir/expected.err" || fail "$what: the report is: $(cat "$dir/err")"
    grep -qF "{\"event\":\"error\",\"report\":\"Error 75 at pgm-ctr: 6\",\"unrestored\":\"$dir/RECORDS.TXT $unrestored\"}" \
        "$dir/log" || fail "$what: the log's error event is: $(grep error "$dir/log")"
    printf '%s' "$expected_file" >"$dir/x"
    [ "$(bytes_of "$dir/RECORDS.TXT")" = "$(bytes_of "$dir/x")" ] ||
        fail "$what: the file holds $(bytes_of "$dir/RECORDS.TXT")"
    echo "ok: $what: reported as such"
}
restore_failure "fsync and ftruncate fail" "$old$marta_line" \
    "could not be put back: it still holds the unsaved line" \
    -e inject=fsync:error=EIO -e inject=ftruncate:error=EIO
restore_failure "every fsync fails" "$old" \
    "holds its old bytes again, but the system did not confirm that they are stored" \
    -e inject=fsync:error=EIO

# Kills the game while the N-th call of SYSCALL of its records write is held (the call not yet
# made), and checks that the file is the old one or the old one with the whole line.
traced="pwrite64,fsync,ftruncate,rename,renameat,renameat2,unlink,close"
kill_at() {
    local fixture=$1 before=$2 fault=$3 call=$4 n=$5
    local dir="$WORK/kill"
    rm -rf "$dir"
    mkdir -p "$dir"
    [ "$before" = missing ] || printf '%s' "$before" >"$dir/RECORDS.TXT"
    strace -f -o "$dir/trace" -e trace="$traced" -e inject="$call":delay_enter=60000000:when="$n" \
        "$REPLAY" --records-dir "$dir" --records-fault "$fault" "$marta" >/dev/null 2>&1 &
    local tracer=$!
    local pid=""
    # Until the call is held, or the game has ended without it (a loaded machine starts slowly).
    for _ in $(seq 3000); do
        # The held call is the trace's last line, the N-th of its name, not yet finished.
        if [ "$(grep -c "^[0-9]* *$call(" "$dir/trace" 2>/dev/null)" = "$n" ]; then
            pid=$(tail -n 1 "$dir/trace" | sed -n "s/^\([0-9]*\) *$call([^=]*\$/\1/p")
        fi
        [ -n "$pid" ] && break
        grep -q '+++ exited' "$dir/trace" 2>/dev/null && break
        sleep 0.01
    done
    if [ -z "$pid" ]; then
        wait "$tracer" || true
        return 1 # no such call
    fi
    kill -KILL "$pid"
    # The game is gone; strace would sit out the rest of the delay.
    kill -KILL "$tracer" 2>/dev/null || true
    { wait "$tracer"; } 2>/dev/null || true
    [ "$before" = missing ] || printf '%s' "$before" >"$dir/old"
    with_line "$dir/old" "$marta_line" "$dir/new"
    local now
    now=$(bytes_of "$dir/RECORDS.TXT")
    if [ "$now" != "$(bytes_of "$dir/old")" ] && [ "$now" != "$(bytes_of "$dir/new")" ] &&
        ! { [ "$before" = missing ] && [ -z "$now" ]; }; then
        fail "killed at $call #$n ($fixture, $fault): the file holds $now"
    fi
    # A copy the undo was building when the kill came goes with the next game's write, and the
    # file gets that game's line after what it held.
    if [ -n "$(copies_in "$dir")" ]; then
        # Once the killed game is reaped: until then its process still has its number.
        for _ in $(seq 500); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.01
        done
        cp "$dir/RECORDS.TXT" "$dir/killed"
        with_line "$dir/killed" "$berta_line" "$dir/next"
        "$REPLAY" --records-dir "$dir" "$berta" >/dev/null 2>&1 ||
            fail "after the kill at $call #$n ($fixture, $fault): the next game failed"
        [ -z "$(copies_in "$dir")" ] ||
            fail "killed at $call #$n ($fixture, $fault): the next game left $(copies_in "$dir")"
        [ "$(bytes_of "$dir/RECORDS.TXT")" = "$(bytes_of "$dir/next")" ] ||
            fail "after the kill at $call #$n ($fixture, $fault): the file holds $(bytes_of "$dir/RECORDS.TXT")"
        copies_left=$((copies_left + 1))
    fi
    return 0
}
# The hidden files beside RECORDS.TXT in folder $1.
copies_in() {
    find "$1" -maxdepth 1 -name '.RECORDS.TXT*' -printf '%f '
}
# Writes to $3 the file $1 (none: empty) with line $2 from its first mark among the last 256
# bytes, or its end, as an append leaves it.
with_line() {
    python3 - "$1" "$2" "$3" <<'PY'
import os, sys
path, line, out = sys.argv[1], sys.argv[2].encode(), sys.argv[3]
old = open(path, "rb").read() if os.path.exists(path) else b""
mark = old.find(b"\x1a", max(0, len(old) - 256))
at = len(old) if mark < 0 else mark
new = old[:at] + line
open(out, "wb").write(new + old[len(new):])
PY
}
# The sanitizers' runtime makes calls of its own on other threads, so the held call is not the
# trace's last line and each case would wait out its delay: the kills are left to the normal build.
if ldd "$REPLAY" 2>/dev/null | grep -q 'libasan'; then
    echo "ok: kills left to the build without the sanitizers"
    exit 0
fi
kills=0
copies_left=0
declare -A fixtures=(
    [no-mark]="$old"
    [mark-long-tail]="$old"$'\x1A'"$(printf 'z%.0s' $(seq 40))"
    [mark-short-tail]="$old"$'\x1Azz'
    [none]=missing
)
for fixture in "${!fixtures[@]}"; do
    for fault in write:61 close:61; do
        for call in pwrite64 fsync ftruncate rename renameat renameat2 unlink; do
            for n in 1 2 3; do
                kill_at "$fixture" "${fixtures[$fixture]}" "$fault" "$call" "$n" || break
                kills=$((kills + 1))
            done
        done
    done
done
[ "$copies_left" -gt 0 ] || fail "no kill came while the undo built its copy"
echo "ok: $kills kills, each while one call of the write or the undo was held: whole lines only;" \
    "$copies_left left the undo's copy, and the next game removed it"
