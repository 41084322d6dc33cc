#!/usr/bin/env bash
# lagfit's observed lag table at many lags against its pass: a file of
# OBSERVATIONS small integer labels (default 10 million, ten states, one
# sequence), read by lagfit without --observed and with --observed at each
# NLAG of LAGS, RUNS times each, all without the bootstrap. Prints the
# median wall and CPU time of each, and each one's ratio to the pass: the
# far lags are swept lag by lag over chunks of the input, two lags at a
# time on each thread, so the cost grows linearly in NLAG. On the virtual
# machine of 15 processors, shared with other work: at a load of about 10,
# the pass 0.04 s, NLAG 250 0.38 s, 500 0.55 s, 1000 0.65 to 0.82 s (16 to
# 20 times the pass; CPU 1.7, 2.9 and 5.7 s); at a load of 33, the pass
# 0.064 s, NLAG 1000 1.94 s (30 times; CPU 7.0 s). NLAG 1000 took 11 s
# before the sweep, counting every lag of each observation in turn.
#
# Usage: bench/lagfit/observed_lags.sh [binary] [runs]
#   (default: build/release/lagfit/lagfit, 5)
#   OBSERVATIONS=1000000 LAGS="100 1000" bench/lagfit/observed_lags.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
binary=$(realpath "${1:-build/release/lagfit/lagfit}")
runs=${2:-5}
observations=${OBSERVATIONS:-10000000}
lags=${LAGS:-250 500 1000}

work=$(mktemp -d "${TMPDIR:-/tmp}/lagfit-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$work/observations.txt" "$observations" <<'EOF_PYTHON'
import random
import sys

path, observations = sys.argv[1], int(sys.argv[2])
random.seed(1)
labels = [f"{state}\n".encode() for state in range(10)]
with open(path, "wb") as out:
    written = 0
    while written < observations:
        count = min(1_000_000, observations - written)
        out.write(b"".join(random.choices(labels, k=count)))
        written += count
EOF_PYTHON

python3 - "$work" "$binary" "$runs" "$observations" $lags <<'EOF_PYTHON'
import os
import resource
import statistics
import subprocess
import sys
import time

work, binary, runs, observations = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
lags = [int(text) for text in sys.argv[5:]]
data = os.path.join(work, "observations.txt")


def timed(extra):
    command = [binary, "--bootstrap", "0", "--force", "-o", os.path.join(work, "TPM.TXT")] + extra + [data]
    walls, cpus = [], []
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        walls.append(time.perf_counter() - start)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    return statistics.median(walls), statistics.median(cpus)


timed([])  # into the page cache
pass_wall, pass_cpu = timed([])
print(f"{observations} observations, median of {runs} runs each")
print(f"  the pass       {pass_wall:.3f} s, CPU {pass_cpu:.2f} s")
for nlag in lags:
    wall, cpu = timed(["--observed", os.path.join(work, "observed.txt"), "--lags", str(nlag)])
    print(f"  NLAG {nlag:4d}      {wall:.3f} s, CPU {cpu:.2f} s, {wall / pass_wall:.1f} x the pass")
EOF_PYTHON
