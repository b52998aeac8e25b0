#!/usr/bin/env bash
# Whole-process figures of the real binary in line mode:
#  - designs per second: 10,000 scripted designs (doubly and singly
#    terminated, every block printed to a file) through a pipe, output to
#    /dev/null, on one core (taskset);
#  - system calls: `strace -c -f` of the same run, write calls per design;
#  - start-up: time to the first prompt (an empty input ends the run right
#    after it) against /bin/true, over many runs.
#   bench/pipe_bench.sh PATH/TO/lcladder [DESIGNS]
set -euo pipefail
binary=${1:?path to lcladder}
designs=${2:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Alternate four designs; each answers every question, prints every block.
python3 - "$designs" >"$work/answers" <<'PY'
import sys
n = int(sys.argv[1])
scripts = [
    "1,5,0.5\n1\n50,100\n1\n\n1E6\n\n\n",
    "2,12,0.25\n1\n75,50\n2\n\n2.5E5\n\n\n",
    "1,7,0\n2\n\n2\n1E4,600\n\n\n",
    "2,4,1\n2\n1\n\n1\n3E3,50\n\n\n",
]
sys.stdout.write("".join(scripts[i % 4] for i in range(n)) + "0,0,0\n")
PY

pin=""
command -v taskset >/dev/null && pin="taskset -c 0"

export LCLADDER_PRINTER="$work/printer"
start=$(date +%s.%N)
$pin "$binary" <"$work/answers" >/dev/null
end=$(date +%s.%N)
python3 -c "import sys; s=float(sys.argv[2])-float(sys.argv[1]); n=int(sys.argv[3]); print(f'pipe: {n} designs in {s:.3f} s = {n/s:,.0f} designs/s on one core')" "$start" "$end" "$designs"
echo "printer file: $(stat -c %s "$work/printer") bytes"

if command -v strace >/dev/null; then
    rm -f "$work/printer"
    # A machine that does not allow tracing gives no figure, not a failure.
    if strace -f -c -o "$work/strace" "$binary" <"$work/answers" >/dev/null 2>"$work/strace.err"; then
        writes=$(awk '$NF=="write"{print $4}' "$work/strace")
        reads=$(awk '$NF=="read"{print $4}' "$work/strace")
        total=$(awk '$NF=="total"{print $4}' "$work/strace")
        python3 -c "import sys; w,r,t,n=map(int,sys.argv[1:]); print(f'strace: {w} write calls, {r} read calls, {t} system calls in all for {n} designs = {w/n:.3f} writes per design')" "${writes:-0}" "${reads:-0}" "${total:-0}" "$designs"
    else
        echo "strace: could not trace here ($(head -n 1 "$work/strace.err"))"
    fi
else
    echo "strace: not installed"
fi

# Each run timed on its own, the two programs taking turns; the medians.
python3 - "$binary" <<'PY'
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
