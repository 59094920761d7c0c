# The Windows host's pieces for the window tests: the game's .exe, unpacked from its ZIP into a
# private Wine prefix, under Wine in a private Xvfb display with a window manager. It replaces
# the desktop tests' pieces of the same names, so that those tests run unchanged under Wine
# (ZV_TEST_LIB=tests/windows/lib.sh), and adds what the Windows tests need.
# ZIP names the Windows package; WINE_TEMPLATE an initialised Wine prefix (tests/windows/run
# makes one) that each test copies.
. "$(dirname "${BASH_SOURCE[0]}")/../desktop/lib.sh"

export WINEDEBUG=-all
# No installer dialogs for the .NET and HTML engines: the game needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

# The desktop pieces' display alone, kept under another name.
eval "start_display() $(declare -f start_xvfb | tail -n +2)"

# Starts Xvfb (screen $1) with a window manager, as on a user's desktop (without one, Wine waits
# two seconds for the window manager's answer whenever it hides a window), and readies a Wine
# prefix with the game unpacked in it. With `fresh` as $2 the prefix is a new one.
start_xvfb() {
    start_display "$1"
    start_window_manager
    use_wine_prefix "${2:-}"
    install_game
}

# Makes an initialised Wine prefix at $1 (wineboot).
boot_wine_prefix() {
    mkdir -p "$1"
    WINEPREFIX=$1 wineboot -i >"$WORK/wineboot.log" 2>&1 ||
        fail "wineboot failed: $(tail -n 5 "$WORK/wineboot.log")"
    WINEPREFIX=$1 wineserver -w
}

# Uses a copy of the template prefix (a new one with `fresh`) in the work folder and exports
# WINEPREFIX. DESKTOP is the user's Desktop folder in it: a real, empty folder (Wine links it to
# the home folder).
use_wine_prefix() {
    export WINEPREFIX=$WORK/wine
    if [ "${1:-}" = fresh ]; then
        boot_wine_prefix "$WINEPREFIX"
    else
        cp -a "$WINE_TEMPLATE" "$WINEPREFIX"
    fi
    local user_folder
    user_folder=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public |
        head -n1)
    [ -n "$user_folder" ] || fail "no user folder in the Wine prefix"
    DESKTOP=$user_folder/Desktop
    rm -rf "$DESKTOP"
    mkdir "$DESKTOP"
    # One Wine server for the whole test, ended by cleanup: a server left to itself shuts down
    # three seconds after its last program, and a program that starts just then fails with
    # "wine client error:0: recvmsg: Connection reset by peer" (seen once, under load, as the
    # cross-system records test started its game two seconds after its last Wine program).
    wineserver -p
}

# Unpacks the ZIP into C:\Juegos of the prefix, as a user would, and sets GAME to the .exe.
install_game() {
    local folder=$WINEPREFIX/drive_c/Juegos
    mkdir -p "$folder"
    unzip -q "$ZIP" -d "$folder"
    GAME=$(find "$folder" -name zelvorantiquembrasol.exe | head -n1)
    [ -n "$GAME" ] || fail "no zelvorantiquembrasol.exe in $ZIP"
}

# Starts the game under Wine from its own folder (as a double click does), with GAME_ARGS
# (Windows paths), and waits for its window. Audio from $SDL_AUDIODRIVER, dummy by default; SDL_DISKAUDIOFILE and
# ZV_TEST_TIMING_LOG are Linux paths, handed to the game as the Windows paths of the same files.
start_game() {
    local capture=${SDL_DISKAUDIOFILE:-} timing=${ZV_TEST_TIMING_LOG:-}
    [ -n "$capture" ] && capture=$(winepath -w "$capture")
    [ -n "$timing" ] && timing=$(winepath -w "$timing")
    (cd "$(dirname "$GAME")" &&
        SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SDL_DISKAUDIOFILE=$capture \
            ZV_TEST_TIMING_LOG=$timing exec wine "$GAME" "${GAME_ARGS[@]}" \
            >"$WORK/game.out" 2>"$WORK/game.err") &
    GAME_PID=$!
    # X may give the new window the id of an earlier game's: no window is excluded.
    WINDOW=""
    WINDOW=$(other_window 20 '^ZELVORANTIQUEMBRASOL$') ||
        fail "the game's window did not appear: $(cat "$WORK/game.err")"
    sleep 0.5 # first frame
}

# Sends keys (xdotool key names) to the game. Wine takes no synthetic key events: the window is
# made the active one and the keys come as from the keyboard.
keys() {
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
    xdotool key --delay 30 "$@"
}

# Waits up to $1 seconds for a visible window named $2 other than the game's window WINDOW
# (any, when WINDOW is empty), and prints its id.
other_window() {
    local steps=$(($1 * 20)) id
    for _ in $(seq "$steps"); do
        for id in $(xdotool search --onlyvisible --name "$2" 2>/dev/null); do
            [ "$id" != "${WINDOW:-}" ] && echo "$id" && return 0
        done
        sleep 0.05
    done
    return 1
}

cleanup() {
    stop_child "${GAME_PID:-}"
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
    stop_child "${WM_PID:-}"
    stop_child "${XVFB_PID:-}"
    [ -n "${KEEP_WORK:-}" ] && mkdir -p "$KEEP_WORK" && cp -r "$WORK" "$KEEP_WORK/" 2>/dev/null
    rm -rf "$WORK"
}

# Registers the test's own voice (recording_voice.dll, in place of SAPI's) in the prefix, its
# calls written to VOICE_LOG ($WORK/voice.log), handed to the game as ZV_VOICE_LOG.
install_recording_voice() {
    local voice=$WINDOWS_BUILD/tests/windows/recording_voice.dll
    [ -f "$voice" ] || fail "no $voice"
    cp "$voice" "$WINEPREFIX/drive_c/recording_voice.dll"
    wine regsvr32 /s 'C:\recording_voice.dll' >"$WORK/regsvr32.log" 2>&1 ||
        fail "regsvr32 failed: $(cat "$WORK/regsvr32.log")"
    VOICE_LOG=$WORK/voice.log
    touch "$VOICE_LOG"
    ZV_VOICE_LOG=$(winepath -w "$VOICE_LOG")
    export ZV_VOICE_LOG
}
