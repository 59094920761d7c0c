#!/usr/bin/env bash
# The desktop capture tests (desktop.audio_capture and desktop.stalled_audio_capture) on a busy
# machine: a processor hog on every core (stress-ng) while ROUNDS rounds of RUNS runs of each
# test pass, in one build (the normal one, or the sanitizer build with its options). Too long
# for ./test (about 20 minutes with the defaults); run it after a change to the hosts' timing:
#   tests/desktop/busy_machine_capture.sh build/test [ROUNDS [RUNS]]
#   tests/desktop/busy_machine_capture.sh build/sanitize
# Prints one line a round; exit status 0 when every run passed.
set -euo pipefail
build=$(realpath "$1")
rounds=${2:-20}
runs=${3:-20}
cd "$(dirname "$0")/../.."
scripts/ensure-packages stress-ng

# The hog stops by itself in any case, after a generous bound on the whole run.
stress-ng --cpu 0 --cpu-method matrixprod --quiet --timeout "$((rounds * runs * 20 + 60))s" &
hog=$!
trap 'kill -INT "$hog" 2>/dev/null || true; wait "$hog" 2>/dev/null || true' EXIT

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0
failed=0
for ((round = 1; round <= rounds; ++round)); do
    log=$(mktemp)
    if ctest --test-dir "$build" -R '^desktop\.(stalled_)?audio_capture$' --parallel 2 \
        --repeat "until-fail:$runs" --output-on-failure >"$log" 2>&1; then
        echo "round $round of $rounds: $runs runs of each test passed"
    else
        failed=$((failed + 1))
        echo "round $round of $rounds: FAILED"
        grep -E 'FAIL|Failed|time_line|tune ' "$log" | sed 's/^/    /' | head -n 20
    fi
    rm -f "$log"
done
echo "busy machine: $((rounds - failed)) of $rounds rounds passed"
[ "$failed" -eq 0 ]
