#!/usr/bin/env bash
# lagsim's whole run, writing to a file: a 10-state chain of random dense
# rows (bench/write_workload.py), STEPS states (default a billion, 2.1 GB of
# lines) as one long sequence and as 10,000 sequences, on every processor
# and on one thread (--threads 1), RUNS times each in turn. Prints for each
# the median wall time, the steps a second it makes, and the CPU time of
# the process and its threads; the file is removed after every run.
#
# Usage: bench/lagsim/whole_run.sh [binary] [runs]   (default: build/release/lagsim/lagsim, 5)
#   STEPS=100000000 bench/lagsim/whole_run.sh        a smaller run
#   taskset -c 0,1 bench/lagsim/whole_run.sh          as on a machine of two processors
set -euo pipefail
cd "$(dirname "$0")/../.."
binary=$(realpath "${1:-build/release/lagsim/lagsim}")
runs=${2:-5}
steps=${STEPS:-1000000000}

work=$(mktemp -d "${TMPDIR:-/tmp}/lagsim-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 bench/write_workload.py --states 10 --lags 1 --seed 1 >"$work/TPM.TXT"

python3 - "$work" "$binary" "$runs" "$steps" <<'EOF_PYTHON'
import os
import statistics
import subprocess
import sys
import time

work, binary, runs, steps = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
shapes = {
    "one sequence": ["--length", str(steps)],
    "10000 sequences": ["--sequences", "10000", "--length", str(steps // 10000)],
}
threads = {"every processor": [], "one thread": ["--threads", "1"]}


def measure(command):
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"lagsim failed with status {status}")
    size = os.path.getsize(os.path.join(work, "out.txt"))
    os.remove(os.path.join(work, "out.txt"))
    return wall, usage.ru_utime + usage.ru_stime, size


results = {(shape, count): [] for shape in shapes for count in threads}
for _ in range(runs):
    for shape, shape_arguments in shapes.items():
        for count, thread_arguments in threads.items():
            command = [binary, "TPM.TXT", "-o", "out.txt", "--seed", "7"] + shape_arguments + thread_arguments
            results[(shape, count)].append(measure(command))
print(f"lagsim, {steps:,} steps of a 10-state chain written to a file, median of {runs} runs:")
for (shape, count), measured in results.items():
    wall = statistics.median(m[0] for m in measured)
    cpu = statistics.median(m[1] for m in measured)
    size = measured[0][2]
    print(f"  {shape:16} {count:16} {wall:7.2f} s  {steps / wall / 1e6:6.0f} million steps/s  "
          f"cpu {cpu:6.2f} s  {size / 1e9:.2f} GB")
EOF_PYTHON
