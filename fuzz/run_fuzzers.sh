#!/usr/bin/env bash
# Runs every fuzz target of the build (each fuzz_NAME there) side by side,
# each for the same bounded time, starting from the seed corpus in
# fuzz/corpus/NAME when there is one (copied, so the repository's seeds stay
# as they are), and prints the executions each target reached. Any crash,
# sanitizer report, failed check, leak or input that runs longer than the
# time-out fails the script; the input that did it is kept in the build
# directory. A target with a dictionary fuzz/NAME.dict gets it, and the flags
# in fuzz/NAME.options.
#   fuzz/run_fuzzers.sh BUILD_DIR [SECONDS_PER_TARGET [TARGET...]]
set -euo pipefail
build=${1:?build directory}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for binary in "$build"/fuzz_*; do
        [ -f "$binary" ] && [ -x "$binary" ] && targets+=("${binary##*/fuzz_}")
    done
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build" >&2
    exit 1
fi

pids=()
for target in "${targets[@]}"; do
    work="$build/fuzz-work/$target"
    mkdir -p "$work/corpus" "$work/artifacts"
    if [ -d "$here/corpus/$target" ]; then
        cp -n "$here/corpus/$target"/* "$work/corpus/" 2>/dev/null || true
    fi
    # A dictionary of the target's words (fuzz/NAME.dict) and libFuzzer
    # flags of its own, one a line (fuzz/NAME.options), when it has them.
    dict=()
    if [ -f "$here/$target.dict" ]; then
        dict=(-dict="$here/$target.dict")
    fi
    if [ -f "$here/$target.options" ]; then
        while read -r flag; do
            case "$flag" in ''|'#'*) ;; *) dict+=("$flag") ;; esac
        done <"$here/$target.options"
    fi
    # -timeout: one input that does not end its run within 10 s is a hang.
    "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${dict[@]}" \
        -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log.txt" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    log="$build/fuzz-work/$target/log.txt"
    if wait "${pids[$i]}"; then
        result=ok
    else
        result=FAILED
        status=1
        tail -n 60 "$log"
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || echo '?')
    echo "fuzz $target: $result, $runs executions in ${seconds} s ($rate/s), coverage $coverage"
done
exit $status
