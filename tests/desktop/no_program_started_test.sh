#!/usr/bin/env bash
# The game starts no program of its own at start, whatever PATH holds: without a session bus
# address, with programs of the D-Bus library's names in PATH (and "." first in it), the only
# program run under strace is the game itself, up to its title screen and its closing.
. "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || fail "strace is not installed"
start_xvfb
mkdir "$WORK/bin"
for name in dbus-launch dbus-daemon; do
    printf '#!/bin/sh\necho "$0" >>"%s/ran"\n' "$WORK" >"$WORK/bin/$name"
    chmod +x "$WORK/bin/$name"
    cp "$WORK/bin/$name" "$WORK/$name"
done
# LeakSanitizer cannot run under strace (ptrace): in the sanitizer build the game's leak check is
# left to the other tests.
(cd "$WORK" && env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR PATH=".:$WORK/bin:$PATH" \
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
[ ! -e "$WORK/ran" ] || fail "ran: $(cat "$WORK/ran")"
echo "PASS: only $GAME was run"
