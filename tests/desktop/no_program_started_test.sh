#!/usr/bin/env bash
# The game starts no program of its own at start, whatever PATH holds: without a session bus
# address, with programs of the D-Bus library's names in PATH (and "." first in it), the only
# program run under strace is the game itself, up to its title screen and its closing.
. "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || fail "strace is not installed"
start_xvfb
# The stand-ins go only into a new folder of the test's own: a mistake in a path must never
# write over the system's programs of those names.
[ -d "${WORK:-}" ] || fail "no work folder"
fakes=$(mktemp -d "$WORK/fakes.XXXXXX")
mkdir "$fakes/bin"
for name in dbus-launch dbus-daemon; do
    printf '#!/bin/sh\necho "$0" >>"%s/ran"\n' "$fakes" >"$fakes/bin/$name"
    chmod +x "$fakes/bin/$name"
    cp "$fakes/bin/$name" "$fakes/$name"
done
# LeakSanitizer cannot run under strace (ptrace): in the sanitizer build the game's leak check is
# left to the other tests.
(cd "$fakes" && env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR PATH=".:$fakes/bin:$PATH" \
    SDL_AUDIODRIVER=dummy HOME="$WORK" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -o "$WORK/trace" -e trace=execve \
    "$GAME" >"$WORK/game.out" 2>"$WORK/game.err") &
GAME_PID=$!
WINDOW=""
for _ in $(seq 200); do
    WINDOW=$(xdotool search --onlyvisible --name '^ZELVORANTIQUEMBRASOL$' 2>/dev/null | head -n1) &&
        [ -n "$WINDOW" ] && break
    sleep 0.05
done
[ -n "$WINDOW" ] || fail "the game's window did not appear: $(cat "$WORK/game.err")"
sleep 0.5
xdotool key --window "$WINDOW" j 2>/dev/null || true
wait_game 10
[ "$STATUS" = 0 ] || fail "the game ended with $STATUS: $(cat "$WORK/game.err")"
programs=$(grep -E 'execve\(' "$WORK/trace" | grep -v ' = -1 ' | sed -E 's/^[0-9]+ +execve\("([^"]*)".*/\1/')
[ "$programs" = "$GAME" ] || fail "programs run: $programs"
[ ! -e "$fakes/ran" ] || fail "ran: $(cat "$fakes/ran")"
echo "PASS: only $GAME was run"
