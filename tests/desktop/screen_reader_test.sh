#!/usr/bin/env bash
# Speech on at start when the desktop says a screen reader runs: in a private D-Bus session with
# the real AT-SPI bus launcher, the game with no speech setting speaks the title at once when
# org.a11y.Status ScreenReaderEnabled is true, and stays silent when it is false or when the
# player's setting says off; with a setting the game never asks the bus (seen by dbus-monitor).
# The speech server is the test's own (ssip_server.py). GAME names the program.
. "$(dirname "$0")/lib.sh"
command -v dbus-run-session >/dev/null || fail "dbus-run-session is not installed (dbus)"
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "the AT-SPI bus launcher is not installed (at-spi2-core)"

if [ -z "${ZV_SESSION_HOME:-}" ]; then
    # Again, inside a D-Bus session of its own, with a home of its own: the AT-SPI bus keeps
    # the screen reader's state in the user's dconf database.
    session_home=$(mktemp -d)
    status=0
    env ZV_SESSION_HOME="$session_home" HOME="$session_home" XDG_CONFIG_HOME="$session_home/.config" \
        XDG_RUNTIME_DIR="$session_home" dbus-run-session -- bash "$0" || status=$?
    rm -rf "$session_home"
    exit "$status"
fi
start_xvfb 1280x1024
export TEST_HOME="$WORK/home" XDG_CONFIG_HOME=
setting="$TEST_HOME/.config/zelvorantiquembrasol/speech"
log="$WORK/ssip.log"
python3 "$(dirname "$0")/ssip_server.py" --socket "$WORK/ssip.sock" --log "$log" --seconds 60 &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 100); do [ -S "$WORK/ssip.sock" ] && break; sleep 0.05; done
[ -S "$WORK/ssip.sock" ] || fail "the test's speech server did not start"
touch "$log"
export SPEECHD_ADDRESS="unix_socket:$WORK/ssip.sock"

screen_reader() {
    dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status \
        string:ScreenReaderEnabled "variant:boolean:$1" >/dev/null ||
        fail "the AT-SPI bus did not take ScreenReaderEnabled=$1"
}
spoken_count() { grep -c '"speak"' "$log" || true; }
# The game's questions for the screen reader's state, as the session bus passes them on.
dbus-monitor --session "type='method_call',destination='org.a11y.Bus',member='Get'" \
    >"$WORK/bus.log" 2>&1 &
MONITOR_PID=$!
trap 'kill "$SERVER_PID" "$MONITOR_PID" 2>/dev/null || true; cleanup' EXIT
asked_count() { grep -c 'member=Get' "$WORK/bus.log" || true; }

# $1: the screen reader's state, $2: the setting ("none" for no file), $3: "speaks" or "silent".
run_case() {
    screen_reader "$1"
    rm -f "$setting"
    if [ "$2" != none ]; then
        mkdir -p "$(dirname "$setting")"
        echo "$2" >"$setting"
    fi
    local before asked
    before=$(spoken_count)
    asked=$(asked_count)
    start_game
    sleep 1
    local now
    now=$(spoken_count)
    if [ "$2" = none ]; then
        [ "$(asked_count)" -gt "$asked" ] || fail "no setting: the game did not ask the bus"
    else
        [ "$(asked_count)" = "$asked" ] || fail "the setting says $2, yet the game asked the bus"
    fi
    if [ "$3" = speaks ]; then
        [ "$now" -gt "$before" ] || fail "screen reader $1, setting $2: the game did not speak"
    else
        [ "$now" = "$before" ] || fail "screen reader $1, setting $2: the game spoke"
    fi
    keys x x j # title, a question (any key), then end at the next title
    kill "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=
    [ ! -e "$setting" ] || [ "$2" != none ] || fail "the game wrote a setting nobody switched"
}

run_case true none speaks
run_case false none silent
run_case true off silent
run_case false on speaks
echo "PASS: speech on at start with a screen reader, unless the player switched it off"
