#!/usr/bin/env bash
# lagfit's one pass against counting the lines: a file of OBSERVATIONS small
# integer labels (default 100 million, ten states, one sequence), read from
# the page cache by `wc -l` and by lagfit in turn, RUNS times each. Prints
# the medians of the wall times, the median of the ratios of each pair
# (robust against a machine whose speed drifts), and lagfit's peak resident
# size. lagfit runs as a user runs it, with its default lags and tests, but
# without the bootstrap (--bootstrap 0), whose simulations each take about
# as long as the pass itself. On a quiet virtual machine of 15 processors:
# lagfit 0.042 s against 0.012 s, 3.4 as the median of 41 pairs, its threads
# blocking while they wait (waiting by yielding, 2.6 to 2.9).
#
# Usage: bench/lagfit/against_line_count.sh [binary] [runs]
#   (default: build/release/lagfit/lagfit, 11)
#   OBSERVATIONS=1000000 STATES=40 bench/lagfit/against_line_count.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
binary=$(realpath "${1:-build/release/lagfit/lagfit}")
runs=${2:-11}
observations=${OBSERVATIONS:-100000000}
states=${STATES:-10}

work=$(mktemp -d "${TMPDIR:-/tmp}/lagfit-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The data are written by a process of their own, so that the one that
# measures stays small: a child's peak counts what it shares with its parent
# before it starts the program.
python3 - "$work/observations.txt" "$observations" "$states" <<'EOF_PYTHON'
import random
import sys

path, observations, states = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(1)
labels = [f"{state}\n".encode() for state in range(states)]
with open(path, "wb") as out:
    written = 0
    while written < observations:
        count = min(1_000_000, observations - written)
        out.write(b"".join(random.choices(labels, k=count)))
        written += count
EOF_PYTHON

python3 - "$work" "$binary" "$runs" "$observations" "$states" <<'EOF_PYTHON'
import os
import resource
import statistics
import subprocess
import sys
import time

work, binary, runs, observations, states = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
data = os.path.join(work, "observations.txt")


def wall(command):
    start = time.perf_counter()
    subprocess.run(command, cwd=work, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


line_count = ["wc", "-l", data]
fit = [binary, "--bootstrap", "0", "--force", "-o", os.path.join(work, "TPM.TXT"), data]
wall(line_count)  # into the page cache
wall(fit)
pairs = [(wall(line_count), wall(fit)) for _ in range(runs)]
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
size = os.path.getsize(data)
print(f"{observations} observations of {states} states, {size / 1e6:.0f} MB, {runs} pairs of runs")
print(f"  wc -l   median {statistics.median(p[0] for p in pairs):.3f} s")
print(f"  lagfit  median {statistics.median(p[1] for p in pairs):.3f} s, peak resident {peak / 1024:.0f} MiB")
print(f"  lagfit / wc -l  median of the pairs {statistics.median(p[1] / p[0] for p in pairs):.2f}")
EOF_PYTHON
