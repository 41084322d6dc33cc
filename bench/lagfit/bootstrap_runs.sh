#!/usr/bin/env bash
# lagfit's whole runs with the Markov check's bootstrap, as a user runs them:
#   1. the default run (--bootstrap auto) against --bootstrap 0 on a file of
#      OBSERVATIONS small integer labels (default 100 million, ten states,
#      independent draws: a first-order chain every test of which can be
#      run), taken in turn PAIRS times; the medians of the wall times, the
#      median of the ratios of each pair, the processor time and the
#      simulations the bootstrap ran;
#   2. --bootstrap 199 on the same file: 199 simulations of it, each as
#      long as the data, for every test;
#   3. --check-lags 10 against --check-lags 1000 on 20,000 observations of
#      80 states (a walk on a ring: stay, or one step either way), with
#      --bootstrap 0 and by default; the work of the lag tests grows
#      linearly in the lags, one product of 80 x 80 matrices a lag for the
#      fit and for each simulated data set.
# Each run is a child process of its own, timed by the system (wall,
# user and system time, peak resident size, from wait4). Say how busy the
# machine was (uptime is printed first and last): the runs use every
# processor. On a virtual machine of 15 AMD EPYC processors shared with
# other work (a load of 5 to 7): 0.085 s without the bootstrap, 2.26 s by
# default (77 simulations), 7.5 s with 199; --check-lags 1000 0.62 s and
# 0.74 s against 0.032 s and 0.10 s for 10.
#
# Usage: bench/lagfit/bootstrap_runs.sh [binary] [pairs]
#   (default: build/release/lagfit/lagfit, 5)
#   OBSERVATIONS=10000000 bench/lagfit/bootstrap_runs.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
binary=$(realpath "${1:-build/release/lagfit/lagfit}")
pairs=${2:-5}
observations=${OBSERVATIONS:-100000000}

work=$(mktemp -d "${TMPDIR:-/tmp}/lagfit-bootstrap-XXXXXX")
trap 'rm -rf "$work"' EXIT
uptime

# The data are written by a process of their own: the same draws as
# against_line_count.sh makes, and the walk of 80 states.
python3 - "$work" "$observations" <<'EOF_PYTHON'
import random
import sys

work, observations = sys.argv[1], int(sys.argv[2])
random.seed(1)
labels = [f"{state}\n".encode() for state in range(10)]
with open(f"{work}/observations.txt", "wb") as out:
    written = 0
    while written < observations:
        count = min(1_000_000, observations - written)
        out.write(b"".join(random.choices(labels, k=count)))
        written += count
state, walk = 0, []
for _ in range(20_000):
    state = (state + random.choice((-1, 0, 1))) % 80
    walk.append(f"s{state}\n")
with open(f"{work}/walk.txt", "w") as out:
    out.write("".join(walk))
EOF_PYTHON

python3 - "$work" "$binary" "$pairs" "$observations" <<'EOF_PYTHON'
import json
import os
import statistics
import subprocess
import sys
import time

work, binary, pairs, observations = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])


def run(arguments, data):
    """Wall, user and system seconds, peak MiB, and the check's simulations."""
    command = [binary, "--force", "--json", "-o", os.path.join(work, "TPM.TXT")] + arguments + [data]
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=work, stdout=subprocess.PIPE)
    output = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{command} failed")
    check = json.loads(output)["markov_check"]
    return wall, usage.ru_utime, usage.ru_stime, usage.ru_maxrss / 1024, check["simulations"]


def line(name, runs):
    walls = [r[0] for r in runs]
    cpu = [r[1] + r[2] for r in runs]
    print(f"  {name:34} wall median {statistics.median(walls):7.3f} s (range {min(walls):.3f} to {max(walls):.3f}),"
          f" processor {statistics.median(cpu):7.2f} s, peak {max(r[3] for r in runs):5.0f} MiB,"
          f" simulations {runs[0][4]}")


data = os.path.join(work, "observations.txt")
print(f"{observations} observations of 10 states, {os.path.getsize(data) / 1e6:.0f} MB, {pairs} pairs of runs")
run(["--bootstrap", "0"], data)  # into the page cache
without, default = [], []
for _ in range(pairs):
    without.append(run(["--bootstrap", "0"], data))
    default.append(run([], data))
line("--bootstrap 0", without)
line("default (--bootstrap auto)", default)
ratios = [d[0] / w[0] for w, d in zip(without, default)]
print(f"  default / --bootstrap 0: median of the pairs {statistics.median(ratios):.1f}")
line("--bootstrap 199", [run(["--bootstrap", "199"], data)])

walk = os.path.join(work, "walk.txt")
print("20000 observations of 80 states, a walk on a ring")
for bootstrap in (["--bootstrap", "0"], []):
    for lags in ("10", "1000"):
        name = " ".join(["--check-lags", lags] + bootstrap)
        line(name, [run(["--check-lags", lags] + bootstrap, walk) for _ in range(3)])
EOF_PYTHON
uptime
