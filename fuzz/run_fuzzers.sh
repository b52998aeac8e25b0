#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, starting from the seed corpus
# in fuzz/corpus/<target> (copied, so the repository's seeds stay as they
# are), and prints the executions each target reached. Any crash, sanitizer
# report, failed check, leak or input that runs longer than the time-out
# fails the script; the input that did it is kept in the build directory.
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS_PER_TARGET
set -euo pipefail
build=${1:?build directory}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in answer_line field_pattern dialogue command_line; do
    work="$build/fuzz-work/$target"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp -n "$here/corpus/$target"/* "$work/corpus/" 2>/dev/null || true
    log="$work/log.txt"
    # -timeout: one input that does not end its run within 10 s is a hang.
    if "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" >"$log" 2>&1; then
        result=ok
    else
        result=FAILED
        status=1
        tail -n 60 "$log"
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz $target: $result, $runs executions in ${seconds} s"
done
exit $status
