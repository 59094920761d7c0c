# Private speech services for the tests that speak: a D-Bus session of the test's own, the test's
# own speech server, or Debian's speech-dispatcher with espeak-ng playing into a null sink of a
# private PulseAudio. Sourced after lib.sh (or after a script's own `fail`); each service started
# is added to SERVICE_PIDS, which the script's cleanup stops.

# Runs the script $1 again, with the arguments after it, inside a D-Bus session of its own and
# with a home of its own (the AT-SPI bus keeps a screen reader's state in the user's dconf
# database, a screen reader its settings), and exits with its status; inside that session, where
# ZV_SESSION_HOME names the home, it returns at once.
run_in_private_session() {
    [ -z "${ZV_SESSION_HOME:-}" ] || return 0
    command -v dbus-run-session >/dev/null || fail "dbus-run-session is not installed (dbus)"
    local script=$1 session_home status=0
    shift
    session_home=$(mktemp -d)
    mkdir -m 700 "$session_home/run"
    env ZV_SESSION_HOME="$session_home" HOME="$session_home" XDG_CONFIG_HOME="$session_home/.config" \
        XDG_RUNTIME_DIR="$session_home/run" dbus-run-session -- bash "$script" "$@" \
        2>"$session_home/session.err" || status=$?
    if [ "$status" != 0 ]; then
        grep -v '^dbus-daemon' "$session_home/session.err" | tail -n 20 >&2 || true
    fi
    # A browser's last processes may still be writing in the home for a moment (once, Chromium's
    # profile was not empty yet and the removal failed a test that had passed).
    for _ in $(seq 10); do rm -rf "$session_home" 2>/dev/null && break; sleep 0.5; done
    exit "$status"
}

# Starts the test's own speech server (ssip_server.py) for $1 seconds on a socket in WORK, its log
# in $WORK/ssip.log, and points the game at it (SPEECHD_ADDRESS).
start_test_speech_server() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/ssip_server.py" --socket "$WORK/ssip.sock" \
        --log "$WORK/ssip.log" --seconds "$1" &
    SERVICE_PIDS+=($!)
    for _ in $(seq 100); do [ -S "$WORK/ssip.sock" ] && break; sleep 0.05; done
    [ -S "$WORK/ssip.sock" ] || fail "the test's speech server did not start"
    touch "$WORK/ssip.log"
    export SPEECHD_ADDRESS="unix_socket:$WORK/ssip.sock"
}

# Starts a PulseAudio of the test's own with a null sink (zv_null) for a voice to play into, its
# socket and log in folder $1, its runtime files in XDG_RUNTIME_DIR, and points its clients at it
# (PULSE_SERVER).
start_private_pulseaudio() {
    local folder=$1 program
    for program in pulseaudio pactl; do
        command -v "$program" >/dev/null || fail "$program is not installed"
    done
    HOME="${TEST_HOME:-$HOME}" PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse" pulseaudio -n \
        --daemonize=no --exit-idle-time=-1 --disallow-exit -L "module-null-sink sink_name=zv_null" \
        -L "module-native-protocol-unix socket=$folder/pulse.sock" >"$folder/pulse.log" 2>&1 &
    SERVICE_PIDS+=($!)
    export PULSE_SERVER="unix:$folder/pulse.sock"
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
    pactl info >/dev/null 2>&1 || fail "PulseAudio did not start: $(cat "$folder/pulse.log")"
}

# Starts Debian's speech-dispatcher with a configuration of the test's own in folder $1: the
# espeak-ng module, Spanish, played through PulseAudio, the log at level 5 in
# $1/sd-log/speech-dispatcher.log; and points the game at it (SPEECHD_ADDRESS). $2, when given,
# is the default speech rate (-100 to 100) of a client that sets none.
start_private_speech_dispatcher() {
    local folder=$1 rate=${2:-0}
    command -v speech-dispatcher >/dev/null || fail "speech-dispatcher is not installed"
    [ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] ||
        fail "speech-dispatcher's espeak-ng module is not installed (speech-dispatcher-espeak-ng)"
    mkdir -p "$folder/sd/modules" "$folder/sd-log"
    cp /etc/speech-dispatcher/modules/espeak-ng.conf "$folder/sd/modules/"
    cat >"$folder/sd/speechd.conf" <<'CONF'
LogLevel 5
AudioOutputMethod "pulse"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "es"
CONF
    echo "DefaultRate $rate" >>"$folder/sd/speechd.conf"
    HOME="${TEST_HOME:-$HOME}" speech-dispatcher -s -l 5 -L "$folder/sd-log" -C "$folder/sd" \
        -c unix_socket -S "$folder/speechd.sock" -t 0 >"$folder/sd.out" 2>&1 &
    SERVICE_PIDS+=($!)
    for _ in $(seq 200); do [ -S "$folder/speechd.sock" ] && break; sleep 0.05; done
    [ -S "$folder/speechd.sock" ] || fail "speech-dispatcher did not start: $(tail "$folder/sd.out")"
    export SPEECHD_ADDRESS="unix_socket:$folder/speechd.sock"
}

# Starts Orca with its output in $1/orca.out and adds it to SERVICE_PIDS; sets ORCA_PID. Orca
# looks for the user's other Orcas with pgrep, and either stops them (--replace) or will not start
# beside them: a player's own Orca, or the Orca of another clone's test on the same machine, would
# end this one or be ended by it. So this Orca is shown only the Orcas started here: the pgrep it
# calls ($1/bin/pgrep) lists the processes that carry this folder's mark in their environment.
start_own_orca() {
    local folder=$1 real_pgrep
    real_pgrep=$(command -v pgrep)
    mkdir -p "$folder/bin"
    cat >"$folder/bin/pgrep" <<PGREP
#!/bin/sh
for pid in \$("$real_pgrep" "\$@"); do
    tr '\\0' '\\n' 2>/dev/null <"/proc/\$pid/environ" | grep -qx 'ZV_ORCA_TEST=$folder' && echo "\$pid"
done
exit 0
PGREP
    chmod +x "$folder/bin/pgrep"
    ZV_ORCA_TEST=$folder PATH="$folder/bin:$PATH" orca >"$folder/orca.out" 2>&1 &
    ORCA_PID=$!
    SERVICE_PIDS+=($ORCA_PID)
}
