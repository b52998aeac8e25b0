#!/usr/bin/env bash
# Whole-process figures of the real binary, side by side in one run:
#  - designs per second through the pipe (line mode), 10,000 scripted
#    designs (doubly and singly terminated) on one core (taskset), output to
#    /dev/null: every block declined ("N"), and every block printed to a file;
#  - the same designs as batch lines (`lcladder design --batch`, JSON Lines
#    to /dev/null), on one core and on all cores; and as CSV rows, which
#    carry no key figures: the batch's own cost per line;
#  - the same designs through the tests' literal reference computation (the
#    arithmetic alone, in-process, from the Google Benchmark binary), and
#    each figure above as a share of it;
#  - system calls: `strace -c -f` of the printed run, write calls per design;
#  - start-up: time to the first prompt (an empty input ends the run right
#    after it) against /bin/true, over many runs.
# Each timed run is taken three times; the fastest counts.
#   bench/pipe_bench.sh PATH/TO/lcladder [DESIGNS] [PATH/TO/lcladder_bench]
set -euo pipefail
binary=${1:?path to lcladder}
designs=${2:-10000}
bench=${3:-$(dirname "$binary")/lcladder_bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
py=/usr/bin/python3

# Alternate four designs; each answers every question, prints every block
# (the empty answers) or declines it ("N"). The batch lines are the same
# four designs as options.
"$py" - "$designs" "$work" <<'PY'
import sys
n, work = int(sys.argv[1]), sys.argv[2]
scripts = [
    "1,5,0.5\n1\n50,100\n1\n{p}\n1E6\n{p}\n{p}\n",
    "2,12,0.25\n1\n75,50\n2\n{p}\n2.5E5\n{p}\n{p}\n",
    "1,7,0\n2\n{p}\n2\n1E4,600\n{p}\n{p}\n",
    "2,4,1\n2\n1\n{p}\n1\n3E3,50\n{p}\n{p}\n",
]
lines = [
    "-n 5 --ripple 0.5 --rs 50 --rl 100 --fc 1E6",
    "--highpass -n 12 --ripple 0.25 --edge 3db --rs 75 --rl 50 --fc 2.5E5",
    "-n 7 --rl 600 --fc 1E4",
    "--highpass -n 4 --ripple 1 --rs 50 --fc 3E3",
]
for name, answer in (("printed", ""), ("declined", "N")):
    with open(f"{work}/{name}", "w") as f:
        f.write("".join(scripts[i % 4].format(p=answer) for i in range(n)) + "0,0,0\n")
with open(f"{work}/batch", "w") as f:
    f.write("\n".join(lines[i % 4] for i in range(n)) + "\n")
PY

pin=""
command -v taskset >/dev/null && pin="taskset -c 0"
cores=$(nproc)

# The fastest of three runs of a command, in seconds.
fastest() {
    local best="" start end t
    for _ in 1 2 3; do
        rm -f "$work/printer"
        start=$(date +%s.%N)
        "$@"
        end=$(date +%s.%N)
        t=$("$py" -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$start" "$end")
        best=$("$py" -c "import sys; a=sys.argv[1]; b=float(sys.argv[2]); print(b if not a else min(float(a), b))" "$best" "$t")
    done
    echo "$best"
}

export LCLADDER_PRINTER="$work/printer"
declined=$(fastest sh -c "$pin '$binary' <'$work/declined' >/dev/null")
printed=$(fastest sh -c "$pin '$binary' <'$work/printed' >/dev/null")
printer_bytes=$(stat -c %s "$work/printer")
batch1=$(fastest sh -c "$pin '$binary' design --batch '$work/batch' >/dev/null")
batchn=$(fastest sh -c "'$binary' design --batch '$work/batch' --threads $cores >/dev/null")
csv1=$(fastest sh -c "$pin '$binary' design --batch '$work/batch' --format csv >/dev/null")
csvn=$(fastest sh -c "'$binary' design --batch '$work/batch' --format csv --threads $cores >/dev/null")

reference=""
if [ -x "$bench" ]; then
    "$bench" --benchmark_filter='^BM_LiteralReferenceOfThePipeDesigns$' --benchmark_repetitions=3 \
        --benchmark_format=json >"$work/reference.json" 2>/dev/null || true
    reference=$("$py" -c "
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))['benchmarks'] if b.get('run_type') == 'iteration']
print(max(b['items_per_second'] for b in runs) if runs else '')" "$work/reference.json" 2>/dev/null || true)
fi

"$py" - "$designs" "$declined" "$printed" "$printer_bytes" "$batch1" "$batchn" "$cores" "$reference" "$csv1" "$csvn" <<'PY'
import sys
n = int(sys.argv[1])
declined, printed, batch1, batchn, csv1, csvn = (float(sys.argv[i]) for i in (2, 3, 5, 6, 9, 10))
printer_bytes, cores = int(sys.argv[4]), int(sys.argv[7])
reference = float(sys.argv[8]) if sys.argv[8] else None
def line(what, seconds):
    rate = n / seconds
    share = f", {rate / reference:.2f} of the reference" if reference else ""
    print(f"{what}: {n} designs in {seconds:.3f} s = {rate:,.0f} designs/s{share}")
line("pipe, nothing printed, one core", declined)
line("pipe, every block printed to a file, one core", printed)
print(f"printer file: {printer_bytes} bytes")
line("batch, JSON Lines, one core", batch1)
line(f"batch, JSON Lines, {cores} threads", batchn)
line("batch, CSV (no key figures), one core", csv1)
line(f"batch, CSV (no key figures), {cores} threads", csvn)
if reference:
    print(f"reference: the literal computation of the same designs in-process, {reference:,.0f} designs/s")
else:
    print("reference: no lcladder_bench beside the binary (make bench builds it)")
PY

if command -v strace >/dev/null; then
    rm -f "$work/printer"
    # A machine that does not allow tracing gives no figure, not a failure.
    if strace -f -c -o "$work/strace" "$binary" <"$work/printed" >/dev/null 2>"$work/strace.err"; then
        writes=$(awk '$NF=="write"{print $4}' "$work/strace")
        reads=$(awk '$NF=="read"{print $4}' "$work/strace")
        total=$(awk '$NF=="total"{print $4}' "$work/strace")
        "$py" -c "import sys; w,r,t,n=map(int,sys.argv[1:]); print(f'strace: {w} write calls, {r} read calls, {t} system calls in all for {n} designs = {w/n:.3f} writes per design')" "${writes:-0}" "${reads:-0}" "${total:-0}" "$designs"
    else
        echo "strace: could not trace here ($(head -n 1 "$work/strace.err"))"
    fi
else
    echo "strace: not installed"
fi

# Each run timed on its own, the two programs taking turns; the medians.
"$py" - "$binary" <<'PY'
import os, statistics, sys, time
def once(path):
    null = os.open(os.devnull, os.O_RDWR)
    t = time.perf_counter()
    pid = os.posix_spawn(path, [path], os.environ, file_actions=[
        (os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, null, 1)])
    os.waitpid(pid, 0)
    t = time.perf_counter() - t
    os.close(null)
    return t
program, true = [], []
for _ in range(500):
    program.append(once(sys.argv[1]))
    true.append(once("/bin/true"))
p, t = statistics.median(program) * 1e3, statistics.median(true) * 1e3
print(f"start-up: first prompt {p:.3f} ms, /bin/true {t:.3f} ms (medians of 500 runs), ratio {p / t:.2f}")
PY
