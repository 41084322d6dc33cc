#!/usr/bin/env bash
# lagfit's whole runs with the Markov check's bootstrap, as a user runs them:
#   1. the default run (--bootstrap auto) against --bootstrap 0 on
#      OBSERVATIONS observations (default 100 million) of a well-sampled
#      3-state chain and of a 10-state chain (each row favours staying and
#      its two neighbours), drawn by lagsim; each pair of runs taken in turn
#      PAIRS times: the medians of the wall times, the median of the ratios
#      of each pair, the processor time, the simulations the bootstrap ran
#      and the transitions of each simulated data set (the check shortens
#      them where every cell it tests is plentiful);
#   2. --bootstrap 199 on the 10-state file: 199 simulations for every test;
#   3. where the bootstrap must keep the data's length: the 10-state chain
#      with an eleventh state entered once in a million steps, whose cells
#      expect a few counts, and a chain of 80 states, each row its own
#      draw of chances, whose 512,000 runs of three expect about 200 counts
#      each (too few for the chi-square of the order test, and for a
#      shorter reference); the default run and --bootstrap 199, each
#      simulated data set as long as the data;
#   4. --check-lags 10 against --check-lags 1000 on 20,000 observations of
#      80 states (a walk on a ring: stay, or one step either way), with
#      --bootstrap 0 and by default; the work of the lag tests grows
#      linearly in the lags, one product of 80 x 80 matrices a lag for the
#      fit and for each simulated data set.
# Each run is a child process of its own, timed by the system (wall,
# user and system time, peak resident size, from wait4). Say how busy the
# machine was (uptime is printed first and last): the runs use every
# processor.
#
# Usage: bench/lagfit/bootstrap_runs.sh [lagfit binary] [pairs]
#   (default: build/release/lagfit/lagfit, 5; lagsim from beside it, or
#   LAGSIM=path)
#   OBSERVATIONS=10000000 bench/lagfit/bootstrap_runs.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
binary=$(realpath "${1:-build/release/lagfit/lagfit}")
pairs=${2:-5}
observations=${OBSERVATIONS:-100000000}
lagsim=$(realpath "${LAGSIM:-$(dirname "$binary")/../lagsim/lagsim}")

work=$(mktemp -d "${TMPDIR:-/tmp}/lagfit-bootstrap-XXXXXX")
trap 'rm -rf "$work"' EXIT
uptime

# The chains' matrices, and the walk of 80 states.
python3 - "$work" <<'EOF_PYTHON'
import random
import sys

work = sys.argv[1]


def write(name, rows):
    with open(f"{work}/{name}", "w") as out:
        out.write(f"{len(rows)} 2\n")
        for row in rows:
            out.write(" ".join(repr(p) for p in row) + "\n")


def neighbours(states):
    rows = []
    for i in range(states):
        weights = [6.0 if i == j else 3.0 if abs(i - j) == 1 else 1.0 for j in range(states)]
        rows.append([w / sum(weights) for w in weights])
    return rows


write("chain3.TXT", [[0.6, 0.3, 0.1], [0.2, 0.5, 0.3], [0.3, 0.3, 0.4]])
write("chain10.TXT", neighbours(10))
rare = [row[:] + [0.0] for row in neighbours(10)]
rare[0] = [p * (1 - 1e-6) for p in rare[0][:10]] + [1e-6]
rare.append([0.0] * 10 + [0.5])
rare[10][0] = 0.5
write("rare11.TXT", rare)
random.seed(80)
dense = []
for _ in range(80):
    weights = [0.5 + random.random() for _ in range(80)]
    dense.append([w / sum(weights) for w in weights])
write("dense80.TXT", dense)
random.seed(1)
state, walk = 0, []
for _ in range(20_000):
    state = (state + random.choice((-1, 0, 1))) % 80
    walk.append(f"s{state}\n")
with open(f"{work}/walk.txt", "w") as out:
    out.write("".join(walk))
EOF_PYTHON
for chain in chain3 chain10 rare11 dense80; do
  "$lagsim" "$work/$chain.TXT" --length "$observations" --seed 7 -o "$work/$chain.txt"
done

python3 - "$work" "$binary" "$pairs" "$observations" <<'EOF_PYTHON'
import json
import os
import statistics
import subprocess
import sys
import time

work, binary, pairs, observations = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])


def run(arguments, data):
    """Wall, user and system seconds, peak MiB, the check's simulations and simulated transitions."""
    command = [binary, "--force", "--json", "-o", os.path.join(work, "TPM.TXT")] + arguments + [data]
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=work, stdout=subprocess.PIPE)
    output = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{command} failed")
    check = json.loads(output)["markov_check"]
    simulated = check["simulated_data_sets"]["chain"]
    return (wall, usage.ru_utime, usage.ru_stime, usage.ru_maxrss / 1024, check["simulations"],
            simulated["transitions"] if simulated else None)


def line(name, runs):
    walls = [r[0] for r in runs]
    cpu = [r[1] + r[2] for r in runs]
    simulated = "" if runs[0][5] is None else f", each of {runs[0][5]} transitions"
    print(f"  {name:30} wall median {statistics.median(walls):7.3f} s (range {min(walls):.3f} to {max(walls):.3f}),"
          f" processor {statistics.median(cpu):7.2f} s, peak {max(r[3] for r in runs):5.0f} MiB,"
          f" simulations {runs[0][4]}{simulated}")


for chain, name in (("chain3", "a 3-state chain"), ("chain10", "a 10-state chain")):
    data = os.path.join(work, f"{chain}.txt")
    print(f"{observations} observations of {name}, {os.path.getsize(data) / 1e6:.0f} MB, {pairs} pairs of runs")
    run(["--bootstrap", "0"], data)  # into the page cache
    without, default = [], []
    for _ in range(pairs):
        without.append(run(["--bootstrap", "0"], data))
        default.append(run([], data))
    line("--bootstrap 0", without)
    line("default (--bootstrap auto)", default)
    ratios = [d[0] / w[0] for w, d in zip(without, default)]
    print(f"  default / --bootstrap 0: median of the pairs {statistics.median(ratios):.2f}")
    if chain == "chain10":
        line("--bootstrap 199", [run(["--bootstrap", "199"], data) for _ in range(3)])

for chain, name in (("rare11", "the 10-state chain with a rare eleventh state"), ("dense80", "an 80-state chain")):
    data = os.path.join(work, f"{chain}.txt")
    print(f"{observations} observations of {name}")
    run(["--bootstrap", "0"], data)
    line("--bootstrap 0", [run(["--bootstrap", "0"], data) for _ in range(3)])
    line("default (--bootstrap auto)", [run([], data)])
    line("--bootstrap 199", [run(["--bootstrap", "199"], data)])

walk = os.path.join(work, "walk.txt")
print("20000 observations of 80 states, a walk on a ring")
for bootstrap in (["--bootstrap", "0"], []):
    for lags in ("10", "1000"):
        name = " ".join(["--check-lags", lags] + bootstrap)
        line(name, [run(["--check-lags", lags] + bootstrap, walk) for _ in range(3)])
EOF_PYTHON
uptime
