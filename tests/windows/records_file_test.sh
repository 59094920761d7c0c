#!/usr/bin/env bash
# The Windows records file's GoogleTest program (windows_records_file_test.cpp: the typed records
# suite and the Windows cases), run under Wine; as root also on a full disk (a tmpfs of 64 kB)
# and a write-protected one (a tmpfs remounted read-only).
# WINDOWS_BUILD is the Windows build folder that holds the test program.
. "$(dirname "$0")/lib.sh"
WORK=$(mktemp -d)
mounts=()
finish() {
    local mount
    for mount in "${mounts[@]}"; do
        umount "$mount" 2>/dev/null || true
    done
    cleanup
}
trap finish EXIT
use_wine_prefix
program=$WINDOWS_BUILD/tests/windows/windows_records_file_test.exe
[ -f "$program" ] || fail "no $program"
mkdir "$WORK/full" "$WORK/read-only"
ZV_FULL_FOLDER=
ZV_READ_ONLY_FOLDER=
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k tmpfs "$WORK/full" 2>/dev/null; then
    mounts+=("$WORK/full")
    mount -t tmpfs -o size=64k tmpfs "$WORK/read-only"
    mounts+=("$WORK/read-only")
    printf '"Ana",160,"12-31-1999"\r\n' >"$WORK/read-only/RECORDS.TXT"
    mount -o remount,ro "$WORK/read-only"
    ZV_FULL_FOLDER=$(winepath -w "$WORK/full")
    ZV_READ_ONLY_FOLDER=$(winepath -w "$WORK/read-only")
else
    echo "not root (or no tmpfs): the full and write-protected disks are left out"
fi
export ZV_FULL_FOLDER ZV_READ_ONLY_FOLDER
wine "$program" >"$WORK/test.out" 2>&1 || fail "$(tr -d '\r' <"$WORK/test.out")"
tr -d '\r' <"$WORK/test.out" >"$WORK/test.txt"
passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\.$/\1/p' "$WORK/test.txt")
skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below:$/\1/p' "$WORK/test.txt")
[ -n "$passed" ] || fail "no summary: $(tail -n 5 "$WORK/test.txt")"
if [ -n "$ZV_FULL_FOLDER" ] && [ -n "$skipped" ]; then
    fail "tests were skipped as root: $(grep SKIPPED "$WORK/test.txt")"
fi
echo "PASS: $passed tests passed${skipped:+, $skipped skipped} (the typed records suite and the Windows cases)"
