#!/usr/bin/env bash
# The Windows records file's own cases (records_file_check.cpp), run under Wine in a scratch
# folder: the end-of-file mark rule, the missing folder, the lock and unshared files, the
# copies killed games left beside the file; as root,
# also a full disk (a tmpfs of 64 kB) and a write-protected one (a tmpfs remounted read-only).
# WINDOWS_BUILD is the Windows build folder that holds the check program.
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
check=$WINDOWS_BUILD/tests/windows/zv_windows_records_check.exe
[ -f "$check" ] || fail "no $check"
mkdir "$WORK/scratch" "$WORK/full" "$WORK/read-only"
folders=("$WORK/scratch")
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k tmpfs "$WORK/full" 2>/dev/null; then
    mounts+=("$WORK/full")
    mount -t tmpfs -o size=64k tmpfs "$WORK/read-only"
    mounts+=("$WORK/read-only")
    printf '"Ana",160,"12-31-1999"\r\n' >"$WORK/read-only/RECORDS.TXT"
    mount -o remount,ro "$WORK/read-only"
    folders+=("$WORK/full" "$WORK/read-only")
else
    echo "not root (or no tmpfs): the full and write-protected disks are left out"
fi
windows_folders=()
for folder in "${folders[@]}"; do
    windows_folders+=("$(winepath -w "$folder")")
done
wine "$check" "${windows_folders[@]}" >"$WORK/check.out" 2>&1 ||
    fail "$(tr -d '\r' <"$WORK/check.out")"
echo "PASS: $(tr -d '\r' <"$WORK/check.out" | tail -n 1)"
