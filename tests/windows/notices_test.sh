#!/usr/bin/env bash
# The ZIP carries the notice of every library the .exe's link map names and of each of its files
# (tests/release/check_notices.py).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
output=$(python3 "$here/../release/check_notices.py" zip "$ZIP" \
    "$WINDOWS_BUILD/app/zelvorantiquembrasol.map" 2>&1) || {
    echo "FAIL: $output" >&2
    exit 1
}
echo "PASS: $output"
