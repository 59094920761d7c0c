#!/usr/bin/env bash
# Speech on at start when the desktop says a screen reader runs: in a private D-Bus session with
# the real AT-SPI bus launcher, the game with no speech setting speaks the title at once when
# org.a11y.Status ScreenReaderEnabled is true, and stays silent when it is false or when the
# player's setting says off; with a setting the game never asks the bus (seen by dbus-monitor).
# Orca started by hand leaves the status false: an Orca of the same user in the same session
# turns speech on too, the real one as a stand-in named orca; one of another session does not,
# and a kept "off" still wins. The speech server is the test's own (ssip_server.py). GAME names
# the program.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/speech_services.sh"
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "the AT-SPI bus launcher is not installed (at-spi2-core)"

# Again, inside a D-Bus session of its own, with a home of its own.
run_in_private_session "$0"
start_xvfb 1280x1024
export TEST_HOME="$WORK/home" XDG_CONFIG_HOME=
setting="$TEST_HOME/.config/zelvorantiquembrasol/speech"
log="$WORK/ssip.log"
start_test_speech_server 60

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
SERVICE_PIDS+=($!)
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
    keys_ending_game x x j # title, a question (any key), then end at the next title
    kill "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=
    [ ! -e "$setting" ] || [ "$2" != none ] || fail "the game wrote a setting nobody switched"
}

run_case true none speaks
run_case false none silent
run_case true off silent
run_case false on speaks

# A process named orca of this user: in this session, then in another one.
mkdir -p "$WORK/bin"
cp "$(command -v sleep)" "$WORK/bin/orca"
"$WORK/bin/orca" 60 &
orca=$!
run_case false none speaks
run_case false off silent
kill "$orca"
wait "$orca" 2>/dev/null || true
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/other-session "$WORK/bin/orca" 60 &
orca=$!
run_case false none silent
kill "$orca"
wait "$orca" 2>/dev/null || true

# The real Orca, started by hand in this session (seeing only its own kind, start_own_orca).
if command -v orca >/dev/null; then
    rm -f "$WORK/bin/orca"
    start_own_orca "$WORK"
    for _ in $(seq 100); do [ "$(cat "/proc/$ORCA_PID/comm" 2>/dev/null)" = orca ] && break; sleep 0.05; done
    [ "$(cat "/proc/$ORCA_PID/comm" 2>/dev/null)" = orca ] || fail "Orca did not start: $(cat "$WORK/orca.out")"
    run_case false none speaks
    echo "PASS: speech on at start with a screen reader or a running Orca, unless the player switched it off"
else
    echo "PASS: speech on at start with a screen reader or a running Orca (no real Orca installed), unless the player switched it off"
fi
