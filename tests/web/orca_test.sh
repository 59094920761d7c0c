#!/usr/bin/env bash
# The page read by a real screen reader: Orca with a private D-Bus session and AT-SPI bus, in a
# private Xvfb with a window manager, speaking through a private speech-dispatcher (espeak-ng
# into a PulseAudio null sink), on Chromium (its accessibility on) and on Firefox ESR. The keys
# are real ones, sent through the X server to the focused window, as Orca hears them. A whole
# game is played from what Orca sends to speech-dispatcher alone: each question screen is one
# message, the question before its options (the answer looked up in the question bank from
# those two lines), each verdict one whole message, and the name prompt is said. The title is
# said when the page loads. Midway the browser loses the focus to another window and gets it
# back (Alt+Tab): the game's keys still reach the game, not Orca. Tab leaves the game's field
# for the page's buttons, and Shift+Tab comes back.
#   tests/web/orca_test.sh SITE_DIR SPOKEN_QUESTION [ENGINE...]   (chromium firefox by default)
set -euo pipefail
site=$1
spoken_question=$2
shift 2
engines=("$@")
[ "${#engines[@]}" -gt 0 ] || engines=(chromium firefox)
here=$(cd "$(dirname "$0")" && pwd)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for program in orca chromium firefox-esr openbox xdotool Xvfb; do
    command -v "$program" >/dev/null || fail "$program is not installed"
done
. "$here/../desktop/speech_services.sh"

# Again, inside a D-Bus session and a home of its own (Orca and AT-SPI keep settings there).
run_in_private_session "$0" "$site" "$spoken_question" "${engines[@]}"
W=$ZV_SESSION_HOME
SERVICE_PIDS=()
BROWSER_PID=
cleanup() {
    # ZV_ORCA_DEBUG names a folder that receives all Orca said and the screen at the end.
    if [ -n "${ZV_ORCA_DEBUG:-}" ]; then
        said >"$ZV_ORCA_DEBUG/said.txt" 2>/dev/null || true
        import -window root "$ZV_ORCA_DEBUG/screen.png" 2>/dev/null || true
    fi
    [ -z "$BROWSER_PID" ] || kill "$BROWSER_PID" 2>/dev/null || true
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
# A window manager, so that the focus moves between windows as on a desktop (Alt+Tab).
openbox --sm-disable >"$W/openbox.log" 2>&1 &
SERVICE_PIDS+=($!)
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done

start_private_pulseaudio "$W"
start_private_speech_dispatcher "$W"
log="$W/sd-log/speech-dispatcher.log"

dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true >/dev/null || fail "no AT-SPI bus"
start_own_orca "$W"
sleep 3

python3 -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$W/http.out" 2>&1 &
SERVICE_PIDS+=($!)
port=""
for _ in $(seq 100); do
    port=$(grep -o 'port [0-9]*' "$W/http.out" | head -n1 | cut -d' ' -f2) && [ -n "$port" ] && break
    sleep 0.05
done
[ -n "$port" ] || fail "the site was not served"
url="http://127.0.0.1:$port/?start-tick=786520&date=01-01-2000"

# Another program's window, for the browser to lose the focus to (one that Orca reads too).
/usr/bin/python3 "$here/other_window.py" >"$W/other_window.out" 2>&1 &
SERVICE_PIDS+=($!)

# What Orca has sent to speech-dispatcher, one message a line (marks taken out, line ends as \n).
said() { python3 - "$log" <<'PY'
import html, re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
for m in re.finditer(r"Queueing message \|(.*?)\| with priority \d+\n", text, re.S):
    body = re.sub(r"<mark [^>]*/>", "", m.group(1))
    body = re.sub(r"^<speak>|</speak>$", "", body.strip())
    print(html.unescape(body).replace("\n", "\\n"))
PY
}
count() { said | wc -l; }
# Waits up to $3 tenths of a second until a message after the $1-th matches the extended regex
# $2; prints it, or fails quietly.
said_within() {
    local line
    for _ in $(seq "$3"); do
        line=$(said | tail -n "+$(($1 + 1))" | grep -E -m1 -- "$2") && { echo "$line"; return; }
        sleep 0.1
    done
    return 1
}
# The same for a minute (a loaded machine starts the browser and Orca slowly), or the test fails.
wait_said() {
    said_within "$1" "$2" 600 ||
        fail "$ENGINE: Orca did not say /$2/ after message $1: $(said | tail -n 8)"
}

# The focused window's keys, as from the keyboard (through the X server, which Orca hears).
key() { xdotool key --delay 60 "$@"; }

# Starts the browser $ENGINE on the page, in the background; sets BROWSER_PID.
start_browser() {
    local sandbox=()
    case "$ENGINE" in
    chromium)
        [ "$(id -u)" != 0 ] || sandbox=(--no-sandbox)
        chromium "${sandbox[@]}" --force-renderer-accessibility --no-first-run --disable-gpu \
            --disable-translate --disable-features=Translate --user-data-dir="$W/chromium" \
            --autoplay-policy=no-user-gesture-required --window-size=1200,900 "$url" \
            >"$W/chromium.out" 2>&1 &
        ;;
    firefox)
        mkdir -p "$W/firefox"
        # No first-run or new tab besides the game's: Firefox ESR 140 loaded a "New Tab" after
        # the game's page, and Orca, going there, left its focus mode and took the game's keys.
        cat >"$W/firefox/user.js" <<'PREFS'
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("trailhead.firstrun.didSeeAboutWelcome", true);
user_pref("media.autoplay.default", 0);
user_pref("browser.newtab.preload", false);
user_pref("browser.newtabpage.enabled", false);
user_pref("browser.startup.firstrunSkipsHomepage", true);
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("startup.homepage_override_url", "");
user_pref("datareporting.policy.firstRunURL", "");
PREFS
        MOZ_ENABLE_WAYLAND=0 firefox-esr --no-remote --profile "$W/firefox" --width 1200 \
            --height 900 "$url" >"$W/firefox.out" 2>&1 &
        ;;
    *) fail "no such engine: $ENGINE" ;;
    esac
    BROWSER_PID=$!
}

# The browser's window, once it is there.
browser_window() {
    local id
    for _ in $(seq 400); do
        id=$(xdotool search --onlyvisible --pid "$BROWSER_PID" 2>/dev/null | tail -n1) || true
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.05
    done
    fail "$ENGINE: no browser window"
}

# Waits until the window manager's active window is $1, or is another one.
active_window_is() {
    for _ in $(seq 100); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return; sleep 0.05; done
    fail "$ENGINE: the browser's window did not get the focus back"
}
active_window_is_not() {
    for _ in $(seq 100); do [ "$(xdotool getactivewindow 2>/dev/null)" != "$1" ] && return; sleep 0.05; done
    fail "$ENGINE: the browser's window kept the focus after Alt+Tab"
}

# Away to the other window, and back: Orca says the browser's window and its field again.
away_and_back() {
    local seen
    seen=$(count)
    key alt+Tab
    active_window_is_not "$1"
    wait_said "$seen" 'otra ventana' >/dev/null
    sleep 1
    seen=$(count)
    key alt+Tab
    active_window_is "$1"
    wait_said "$seen" 'Teclado del juego' >/dev/null
    # The browser settles its focus (on a loaded machine a key at once was seen lost, with Orca
    # in focus mode, as if it came before the window had the keyboard).
    sleep 2
    # Ctrl+Alt+R hears the screen again: the live region is read once more before the answer. On
    # two busy cores Chromium's first change of the region after the focus came back went unread
    # at times (the game had moved on): the player asks again, and so does the test, twice more.
    local try
    for try in 1 2 3; do
        seen=$(count)
        key ctrl+alt+r
        said_within "$seen" '\\n *1, ' 150 >/dev/null && return
        echo "$ENGINE: the screen asked for again after the focus came back went unread (try $try)" >&2
    done
    fail "$ENGINE: after the focus came back Orca read nothing of the live region, three times"
}

# Question $1 in window $2: the key that leaves the title, the question and its options said in
# one message, the right answer, the verdict, the title again. The fourth question, once said,
# is left for another window and come back to before it is answered.
question() {
    local seen screen question options right verdict
    seen=$(count)
    key x
    screen=$(wait_said "$seen" '\\n *1, ')
    [ "$1" != 4 ] || away_and_back "$2"
    question=${screen%%'\n'*}
    options=${screen#*'\n'}
    right=$("$spoken_question" "$question" "$options") ||
        fail "$ENGINE, turn $1: not a question then its options in one message: $screen"
    seen=$(count)
    key "$right"
    verdict=$(wait_said "$seen" 'BIEN')
    [ "$(echo "$verdict" | sed 's/^ *//')" = "BIEN, MUY BIEN" ] ||
        fail "$ENGINE, turn $1: the verdict was not one whole message: $verdict"
    wait_said "$seen" 'ZELVORANTIQUEMBRASOL\?$' >/dev/null
}

# A whole game in $ENGINE, the focus lost to the other window and back after question 3.
play() {
    local seen window turn
    seen=$(count)
    start_browser
    wait_said "$seen" 'ZELVORANTIQUEMBRASOL\?$' >/dev/null # said at the page's load
    window=$(browser_window)
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    sleep 1
    for turn in $(seq "${ZV_ORCA_TURNS:-19}"); do
        question "$turn" "$window"
    done
    # Tab leaves the game's field for the page's buttons; Shift+Tab comes back to it.
    seen=$(count)
    key Tab
    [ -z "${ZV_ORCA_DEBUG:-}" ] || { sleep 2; import -window root "$ZV_ORCA_DEBUG/tab.png"; said | tail -n 5 >"$ZV_ORCA_DEBUG/tab.txt"; }
    wait_said "$seen" 'Voz|Lector de pantalla|Texto grande|Silenciar' >/dev/null
    seen=$(count)
    key shift+Tab
    wait_said "$seen" 'Teclado del juego' >/dev/null
    seen=$(count)
    key x x
    wait_said "$seen" 'NOMBRE:$' >/dev/null
    echo "$ENGINE: 19 question screens and the name prompt read by Orca; the keys the game's after the focus came back"
    kill "$BROWSER_PID" 2>/dev/null || true
    wait "$BROWSER_PID" 2>/dev/null || true
    BROWSER_PID=
}

for ENGINE in "${engines[@]}"; do
    play
done
echo "PASS: ${engines[*]}: whole games read by Orca with real keys, each question before its options in one message"
