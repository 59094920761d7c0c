#!/usr/bin/env bash
# The page's voice with a real speech service: Debian's speech-dispatcher with espeak-ng into a
# null sink of a private PulseAudio, which Chromium's speech synthesis uses
# (--enable-speech-dispatcher); then voice_game.test.mjs. Run from tests/web/run, with its
# environment.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
. "$here/../desktop/speech_services.sh"
W=$(mktemp -d)
SERVICE_PIDS=()
cleanup() {
    for pid in "${SERVICE_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${SERVICE_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$W"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$W/run TEST_HOME=$W
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_private_pulseaudio "$W"
start_private_speech_dispatcher "$W"
cd "$here"
node --test --test-reporter=spec voice_game.test.mjs
