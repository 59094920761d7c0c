#!/usr/bin/env bash
# The speech setting kept between runs on Windows, under Wine. First the setting's own cases
# (speech_setting_check.cpp) in a scratch folder, as root also on a read-only file system. Then
# the game, its voice recorded as in sapi_speech_test.sh: speech switched on, the game left and
# started again: it speaks from the start, and off stays off; a damaged setting counts as
# missing (off without a screen reader, on with one) and switching replaces it, while "off" keeps
# a screen reader's user silent; in a read-only folder
# switching on still speaks for the run, standard error says the setting is not kept, and the
# next start is silent as the setting says.
. "${ZV_TEST_LIB:-$(dirname "$0")/lib.sh}"
mounts=()
finish() {
    local mount
    for mount in "${mounts[@]}"; do
        umount "$mount" 2>/dev/null || true
    done
    cleanup
}
start_xvfb 1280x1024
trap finish EXIT

# A tmpfs at $1 holding a setting "off", remounted read-only; false when this cannot be done.
read_only_setting_folder() {
    mkdir -p "$1"
    [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k tmpfs "$1" 2>/dev/null || return 1
    mounts+=("$1")
    echo off >"$1/speech"
    mount -o remount,ro "$1"
}

check=$WINDOWS_BUILD/tests/windows/zv_windows_speech_setting_check.exe
[ -f "$check" ] || fail "no $check"
mkdir "$WORK/scratch"
folders=("$(winepath -w "$WORK/scratch")")
if read_only_setting_folder "$WORK/read-only"; then
    folders+=("$(winepath -w "$WORK/read-only")")
else
    echo "not root (or no tmpfs): the read-only file system is left out"
fi
wine "$check" "${folders[@]}" >"$WORK/check.out" 2>&1 || fail "$(tr -d '\r' <"$WORK/check.out")"
cases=$(tr -d '\r' <"$WORK/check.out" | tail -n 1)

install_recording_voice
log=$VOICE_LOG
appdata=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Roaming' \
    ! -path '*/Public/*' | head -n1)
[ -n "$appdata" ] || fail "no AppData\\Roaming in the Wine prefix"
folder=$appdata/zelvorantiquembrasol
setting=$folder/speech

# Starts the game with an empty voice log and waits for the title (and its speech, if any).
start() {
    : >"$log"
    start_game
    sleep 1
}
# Leaves the game from the title screen.
leave() {
    keys j
    wait_game 10
    [ "$STATUS" = 0 ] || fail "the game ended with status $STATUS: $(cat "$WORK/game.err")"
}
wait_speaking() {
    for _ in $(seq 300); do grep -q "^speak .*ZELVORANTIQUEMBRASOL?" "$log" && return; sleep 0.02; done
    fail "$1: the title was not spoken: $(cat "$log") $(cat "$WORK/game.err")"
}
silent() {
    [ ! -s "$log" ] || fail "$1: the game spoke: $(cat "$log")"
}
# Waits for the setting to say $1: the game writes it after it has handed the switch to speech.
wait_setting() {
    for _ in $(seq 250); do [ "$(cat "$setting" 2>/dev/null)" = "$1" ] && return; sleep 0.02; done
    fail "$2: the setting was not kept: $(cat "$setting" 2>&1)"
}

start
silent "no setting, no screen reader"
[ ! -e "$folder" ] || fail "the setting's folder was made before any switch"
keys ctrl+alt+s
wait_speaking "switched on"
wait_setting on "switched on"
[ "$(ls "$folder")" = speech ] || fail "left beside the setting: $(ls "$folder")"
leave
start
wait_speaking "started again with the setting on"
{ grep -v "^voice " "$log" || true; } | head -n 1 | grep -q "^speak .*ZELVORANTIQUEMBRASOL?" ||
    fail "started with speech on, the game did not begin with the title: $(cat "$log")"
keys ctrl+alt+s
wait_setting off "switched off"
leave
start
silent "started again with the setting off"
leave

# A damaged setting: too large, of bytes that say nothing.
head -c 5000 /dev/urandom >"$setting"
start
silent "a damaged setting without a screen reader"
keys ctrl+alt+s
wait_speaking "switched on over a damaged setting"
wait_setting on "switched on over a damaged setting"
leave
printf 'o\0n' >"$setting"
start
silent "a setting that says neither word"
leave

# With a screen reader (the flag screen readers set, which Wine keeps in the registry): a
# damaged setting counts as missing, so the game speaks from the start; "off" stays off.
wine reg add 'HKCU\Control Panel\Accessibility\Blind Access' /v On /t REG_SZ /d 1 /f \
    >"$WORK/reg.log" 2>&1 || fail "cannot set the screen-reader flag: $(cat "$WORK/reg.log")"
start
wait_speaking "a damaged setting with a screen reader"
leave
echo off >"$setting"
start
silent "the setting off with a screen reader"
leave
wine reg delete 'HKCU\Control Panel\Accessibility\Blind Access' /v On /f >"$WORK/reg.log" 2>&1

report="kept between runs, damaged settings without and with a screen reader"
rm -rf "$folder"
if read_only_setting_folder "$folder"; then
    start
    silent "a read-only setting that says off"
    keys ctrl+alt+s
    wait_speaking "switched on in a read-only folder"
    grep -q "cannot keep the speech setting in .*zelvorantiquembrasol.speech" "$WORK/game.err" ||
        fail "no word of the setting not kept: $(cat "$WORK/game.err")"
    [ "$(cat "$setting")" = off ] && [ "$(ls "$folder")" = speech ] ||
        fail "the read-only folder changed: $(ls "$folder")"
    leave
    start
    silent "started again, the read-only setting still off"
    leave
    report+=", a read-only folder"
fi
echo "PASS: speech setting: $cases; the game: $report"
