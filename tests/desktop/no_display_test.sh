#!/usr/bin/env bash
# Without a display the game says in one line that it cannot open its window, and exits 1.
set -uo pipefail
err=$(mktemp)
timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$GAME" 2>"$err" >/dev/null
status=$?
lines=$(wc -l <"$err")
cat "$err"
rm -f "$err"
[ "$status" -eq 1 ] || { echo "FAIL: status $status, expected 1"; exit 1; }
[ "$lines" -eq 1 ] || { echo "FAIL: $lines lines on standard error, expected 1"; exit 1; }
echo "PASS"
