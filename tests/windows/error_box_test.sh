#!/usr/bin/env bash
# A top-band game whose records line cannot be written, for each error: no Desktop folder (76),
# a write-protected one (75, a tmpfs remounted read-only) and a full one (61, a tmpfs with no
# room left). The message box, read under Wine, keeps the report line and says below it, in
# Spanish and then English, what happened, where, and what to do; the file is unchanged, and
# standard error holds the one report line. The full and write-protected disks need root.
. "$(dirname "$0")/lib.sh"
# The game's test clock: a top-band game reaches the name prompt in seconds.
export ZV_TEST_START_TICK=786520
mounted=""
finish() {
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null || true
    cleanup
}
start_xvfb 1600x1200
trap finish EXIT
READ_BOX=$WINDOWS_BUILD/tests/windows/zv_read_message_box.exe
[ -f "$READ_BOX" ] || fail "no $READ_BOX"
windows_desktop=""

# Plays a top-band game, names it Eva, reads the box into $WORK/box and checks the status.
play_and_read_box() {
    start_game
    play_to_name_prompt
    keys E v a Return
    wine "$READ_BOX" 30 >"$WORK/box.raw" 2>"$WORK/read.err" ||
        fail "$1: no message box: $(cat "$WORK/read.err") $(cat "$WORK/game.err")"
    tr -d '\r' <"$WORK/box.raw" >"$WORK/box"
    wait_game 10
    [ "$STATUS" = "1" ] || fail "$1: status $STATUS after the message box, not 1"
    [ "$(tr -d '\r' <"$WORK/game.err")" = "Error $1 at pgm-ctr: $2" ] ||
        fail "$1: standard error holds: $(cat "$WORK/game.err")"
    [ "$(head -n 1 "$WORK/box")" = "Error $1 at pgm-ctr: $2" ] ||
        fail "$1: the box does not begin with the report: $(cat "$WORK/box")"
}

# Checks that the box holds each of the lines given, in that order.
box_says() {
    local error=$1 line from=1 at
    shift
    for line in "$@"; do
        at=$(tail -n +"$from" "$WORK/box" | grep -nxF -- "$line" | head -n1 | cut -d: -f1) ||
            true
        [ -n "$at" ] || fail "$error: the box lacks, in its place, \"$line\": $(cat "$WORK/box")"
        from=$((from + at))
    done
}

# The Desktop folder as the game sees it, in Windows' spelling.
windows_desktop=$(winepath -w "$DESKTOP" | tr -d '\r')

rm -rf "$DESKTOP"
play_and_read_box 76 5
box_says 76 \
    "No se ha podido apuntar la partida en RECORDS.TXT: no se encuentra la carpeta del escritorio:" \
    "$windows_desktop" "No se ha creado ni la carpeta ni el archivo." \
    "The game could not be recorded in RECORDS.TXT: the Desktop folder was not found:" \
    "$windows_desktop" "Neither the folder nor the file was created."
[ ! -e "$DESKTOP" ] || fail "76: the Desktop folder was created"
echo "76: box and standard error as expected, nothing created"

if [ "$(id -u)" -ne 0 ] || ! mkdir -p "$DESKTOP" || ! mount -t tmpfs -o size=64k tmpfs "$DESKTOP"; then
    echo "PASS: 76 (not root, or no tmpfs: 75 and 61 left out)"
    exit 0
fi
mounted=$DESKTOP
old='"Ana",150,"01-01-2000"'
printf '%s\r\n' "$old" >"$DESKTOP/RECORDS.TXT"
mount -o remount,ro "$DESKTOP"
play_and_read_box 75 5
box_says 75 \
    "No se ha podido apuntar la partida en RECORDS.TXT: acceso denegado, o el archivo está abierto en otro programa:" \
    "$windows_desktop\\RECORDS.TXT" "RECORDS.TXT queda como estaba." \
    "The game could not be recorded in RECORDS.TXT: access was refused, or the file is open in another program:" \
    "$windows_desktop\\RECORDS.TXT" "RECORDS.TXT is unchanged."
[ "$(cat "$DESKTOP/RECORDS.TXT")" = "$old"$'\r' ] || fail "75: RECORDS.TXT changed"
echo "75: box and standard error as expected, the file unchanged"

# A full disk: RECORDS.TXT fills whole pages, and a filler takes every page left, so that the
# new line needs room that is not there.
mount -o remount,rw "$DESKTOP"
rm -f "$DESKTOP/RECORDS.TXT"
head -c 4096 < <(yes "$old"$'\r') >"$DESKTOP/RECORDS.TXT"
cp "$DESKTOP/RECORDS.TXT" "$WORK/records.before"
cat /dev/zero >"$DESKTOP/filler" 2>/dev/null || true
play_and_read_box 61 6
box_says 61 \
    "No se ha podido apuntar la partida en RECORDS.TXT: el disco está lleno:" \
    "$windows_desktop\\RECORDS.TXT" "Libere espacio en el disco y vuelva a jugar." \
    "RECORDS.TXT queda como estaba." \
    "The game could not be recorded in RECORDS.TXT: the disk is full:" \
    "$windows_desktop\\RECORDS.TXT" "Free some space on the disk and play again." \
    "RECORDS.TXT is unchanged."
cmp -s "$WORK/records.before" "$DESKTOP/RECORDS.TXT" || fail "61: RECORDS.TXT changed"
echo "61: box and standard error as expected, the file unchanged"

# A full disk with ten bytes left in the file's last page: the line's start goes in, the rest
# does not, and the file is cut back to its old length.
rm -f "$DESKTOP/filler" "$DESKTOP/RECORDS.TXT"
head -c 4086 < <(yes "$old"$'\r') >"$DESKTOP/RECORDS.TXT"
cp "$DESKTOP/RECORDS.TXT" "$WORK/records.before"
cat /dev/zero >"$DESKTOP/filler" 2>/dev/null || true
play_and_read_box 61 6
box_says 61 "RECORDS.TXT queda como estaba." "RECORDS.TXT is unchanged."
cmp -s "$WORK/records.before" "$DESKTOP/RECORDS.TXT" || fail "61: a part line was left in RECORDS.TXT"
echo "61: the start of the line that went in was taken away again"
echo "PASS: the error box explains 76, 75 and 61 in Spanish and English; the file unchanged, also after part of a line went in"
