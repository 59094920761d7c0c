#!/usr/bin/env bash
# The page read by a real screen reader: Orca with a private D-Bus session and AT-SPI bus, on
# Chromium with its accessibility on, in a private Xvfb, speaking through a private
# speech-dispatcher (espeak-ng into a PulseAudio null sink). A whole game is played from what
# Orca sends to speech-dispatcher alone: each question screen is one message, the question before
# its options (the answer looked up in the question bank from those two lines), each verdict one
# whole message, and the name prompt is said.
#   tests/web/orca_test.sh SITE_DIR SPOKEN_QUESTION
set -euo pipefail
site=$1
spoken_question=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for program in orca chromium xdotool Xvfb; do
    command -v "$program" >/dev/null || fail "$program is not installed"
done
. "$here/../desktop/speech_services.sh"

# Again, inside a D-Bus session and a home of its own (Orca and AT-SPI keep settings there).
run_in_private_session "$0" "$@"
W=$ZV_SESSION_HOME
SERVICE_PIDS=()
cleanup() {
    for pid in "${SERVICE_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    exec 7>&- # ends the reader of the display number
    for pid in "${SERVICE_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

exec 7> >(cat >"$W/displayfd")
Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp 8>"$W/displayfd" 2>"$W/xvfb.log" &
SERVICE_PIDS+=($!)
for _ in $(seq 100); do [ -s "$W/displayfd" ] && break; sleep 0.05; done
[ -s "$W/displayfd" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$W/displayfd")"

start_private_pulseaudio "$W"
start_private_speech_dispatcher "$W"
log="$W/sd-log/speech-dispatcher.log"

dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true >/dev/null || fail "no AT-SPI bus"
# Orca looks for the user's other Orcas with pgrep, and either stops them (--replace) or will not
# start beside them: a player's own Orca, or the Orca of another clone's test on the same machine,
# would end this one or be ended by it. So this test's Orca is shown only the Orcas of this test:
# the pgrep it calls lists the processes that carry this test's mark in their environment.
mkdir -p "$W/bin"
real_pgrep=$(command -v pgrep)
cat >"$W/bin/pgrep" <<EOF
#!/bin/sh
for pid in \$("$real_pgrep" "\$@"); do
    tr '\\0' '\\n' 2>/dev/null <"/proc/\$pid/environ" | grep -qx 'ZV_ORCA_TEST=$W' && echo "\$pid"
done
exit 0
EOF
chmod +x "$W/bin/pgrep"
ZV_ORCA_TEST=$W PATH="$W/bin:$PATH" orca >"$W/orca.out" 2>&1 &
SERVICE_PIDS+=($!)
sleep 3

python3 -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$W/http.out" 2>&1 &
SERVICE_PIDS+=($!)
port=""
for _ in $(seq 100); do
    port=$(grep -o 'port [0-9]*' "$W/http.out" | head -n1 | cut -d' ' -f2) && [ -n "$port" ] && break
    sleep 0.05
done
[ -n "$port" ] || fail "the site was not served"
sandbox=()
[ "$(id -u)" != 0 ] || sandbox=(--no-sandbox)
chromium "${sandbox[@]}" --force-renderer-accessibility --no-first-run --disable-gpu \
    --disable-translate --disable-features=Translate --user-data-dir="$W/chromium" \
    --autoplay-policy=no-user-gesture-required \
    "http://127.0.0.1:$port/?start-tick=786520&date=01-01-2000" >"$W/chromium.out" 2>&1 &
SERVICE_PIDS+=($!)

# What Orca has sent to speech-dispatcher, one message a line (marks taken out, line ends as \n).
said() { python3 - "$log" <<'PY'
import html, re, sys
sys.path.insert(0, sys.argv[0].rsplit("/", 1)[0])
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
for m in re.finditer(r"Queueing message \|(.*?)\| with priority \d+\n", text, re.S):
    body = re.sub(r"<mark [^>]*/>", "", m.group(1))
    body = re.sub(r"^<speak>|</speak>$", "", body.strip())
    print(html.unescape(body).replace("\n", "\\n"))
PY
}
count() { said | wc -l; }
# Waits until a message after the $1-th matches the extended regex $2; prints it.
wait_said() {
    local line
    for _ in $(seq 600); do # a minute: a loaded machine starts the browser and Orca slowly
        line=$(said | tail -n "+$(($1 + 1))" | grep -E -m1 -- "$2") && { echo "$line"; return; }
        sleep 0.1
    done
    fail "Orca did not say /$2/ after message $1: $(said | tail -n 8)"
}

wait_said 0 'ZELVORANTIQUEMBRASOL\?$' >/dev/null
window=$(xdotool search --onlyvisible --class chromium | tail -n1)
key() { xdotool key --window "$window" "$@"; }
questions=0
for turn in $(seq 19); do
    seen=$(count)
    key x
    screen=$(wait_said "$seen" '\\n *1, ')
    question=${screen%%'\n'*}
    options=${screen#*'\n'}
    right=$("$spoken_question" "$question" "$options") ||
        fail "turn $turn: not a question then its options in one message: $screen"
    questions=$((questions + 1))
    seen=$(count)
    key "$right"
    verdict=$(wait_said "$seen" 'BIEN')
    [ "$(echo "$verdict" | sed 's/^ *//')" = "BIEN, MUY BIEN" ] ||
        fail "turn $turn: the verdict was not one whole message: $verdict"
    wait_said "$seen" 'ZELVORANTIQUEMBRASOL\?$' >/dev/null
done
seen=$(count)
key x x
wait_said "$seen" 'NOMBRE:$' >/dev/null
echo "PASS: $questions question screens and the name prompt read by Orca, each question before its options in one message"
