#!/usr/bin/env bash
# The desktop capture tests (desktop.audio_capture and desktop.stalled_audio_capture) on a busy
# machine: a processor hog on every core (stress-ng) while ROUNDS rounds of RUNS runs of each
# test pass, in each BUILD given (the normal one, the sanitizer build; several run side by side).
# Too long for ./test (about 25 minutes with the defaults); run it after a change to the hosts'
# timing:
#   tests/desktop/busy_machine_capture.sh [-r ROUNDS] [-n RUNS] BUILD...
#   tests/desktop/busy_machine_capture.sh build/test build/sanitize
# Prints one line a round and build; exit status 0 when every run passed.
set -euo pipefail
rounds=20
runs=20
while getopts r:n: option; do
    case $option in
    r) rounds=$OPTARG ;;
    n) runs=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: $0 [-r ROUNDS] [-n RUNS] BUILD..." >&2; exit 2; }
builds=()
for b in "$@"; do
    builds+=("$(realpath "$b")")
done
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
    pids=()
    for build in "${builds[@]}"; do
        ctest --test-dir "$build" -R '^desktop\.(stalled_)?audio_capture$' --parallel 2 \
            --repeat "until-fail:$runs" --output-on-failure >"$build/busy-round.log" 2>&1 &
        pids+=($!)
    done
    for i in "${!builds[@]}"; do
        name=$(basename "${builds[$i]}")
        if wait "${pids[$i]}"; then
            echo "round $round of $rounds, $name: $runs runs of each test passed"
        else
            failed=$((failed + 1))
            echo "round $round of $rounds, $name: FAILED"
            grep -E 'FAIL|Failed|Error|time_line|tune ' "${builds[$i]}/busy-round.log" |
                sed 's/^/    /' | head -n 20
        fi
    done
done
echo "busy machine: $failed failed rounds of $rounds in ${#builds[@]} builds"
[ "$failed" -eq 0 ]
