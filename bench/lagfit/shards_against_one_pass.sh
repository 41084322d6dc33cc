#!/usr/bin/env bash
# Shards counted apart and joined, against one pass: a file of OBSERVATIONS
# small integer labels (default 100 million, ten states, one sequence) cut
# into SHARDS files at line boundaries (default 16), each counted by
# lagfit --save-counts, all at once, and the counts joined by
# lagfit --counts; against lagfit over the whole file. All without the
# bootstrap, RUNS times each (median). Prints the wall times of the one
# pass, of the shards' counting, of the join alone, and the size of the
# counts, and checks that the join writes the TPM.TXT and the report of
# the one pass. On the virtual machine of 15 processors, shared (a load of
# 34): one pass 0.11 s; the 16 shards counted at once, 16 processes on the
# 15 processors, 0.63 s; the join of their counts 0.039 s, from 16 files of
# 16 KB at most (the pairs up to lag 10, the runs of three, the edges):
# what grows with the data is the shards, while the counts stay the size
# of the chain.
#
# Usage: bench/lagfit/shards_against_one_pass.sh [binary] [runs]
#   (default: build/release/lagfit/lagfit, 5)
#   OBSERVATIONS=10000000 SHARDS=4 bench/lagfit/shards_against_one_pass.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
binary=$(realpath "${1:-build/release/lagfit/lagfit}")
runs=${2:-5}
observations=${OBSERVATIONS:-100000000}
shards=${SHARDS:-16}

work=$(mktemp -d "${TMPDIR:-/tmp}/lagfit-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$observations" "$shards" <<'EOF_PYTHON'
import os
import random
import sys

work, observations, shards = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(1)
labels = [f"{state}\n".encode() for state in range(10)]
cuts = sorted(random.sample(range(1, observations), shards - 1)) + [observations]
whole = open(os.path.join(work, "whole.txt"), "wb")
written, shard = 0, 0
out = open(os.path.join(work, "shard0.txt"), "wb")
while written < observations:
    count = min(1_000_000, observations - written, cuts[shard] - written)
    piece = b"".join(random.choices(labels, k=count))
    whole.write(piece)
    out.write(piece)
    written += count
    if written == cuts[shard] and shard + 1 < shards:
        shard += 1
        out.close()
        out = open(os.path.join(work, f"shard{shard}.txt"), "wb")
out.close()
whole.close()
EOF_PYTHON

python3 - "$work" "$binary" "$runs" "$observations" "$shards" <<'EOF_PYTHON'
import os
import statistics
import subprocess
import sys
import time

work, binary, runs, observations, shards = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])


def path(name):
    return os.path.join(work, name)


def one_pass():
    return subprocess.run([binary, "--bootstrap", "0", "--force", "-o", path("one.tpm"), "--input-name", "log",
                           path("whole.txt")], check=True, capture_output=True).stdout


def count_shards():
    running = [subprocess.Popen([binary, "--force", "--save-counts", path(f"shard{index}.counts"),
                                 path(f"shard{index}.txt")]) for index in range(shards)]
    for process in running:
        if process.wait() != 0:
            sys.exit("a shard's count failed")


def join():
    counts = []
    for index in range(shards):
        counts += ["--counts", path(f"shard{index}.counts")]
    return subprocess.run([binary, "--bootstrap", "0", "--force", "-o", path("joined.tpm"), "--input-name", "log"]
                          + counts, check=True, capture_output=True).stdout


def median_wall(step):
    walls = []
    for _ in range(runs):
        start = time.perf_counter()
        step()
        walls.append(time.perf_counter() - start)
    return statistics.median(walls)


for name in ["whole.txt"] + [f"shard{index}.txt" for index in range(shards)]:
    with open(path(name), "rb") as data:  # into the page cache
        while data.read(1 << 24):
            pass
whole = median_wall(one_pass)
counting = median_wall(count_shards)
joining = median_wall(join)
same = one_pass().replace(b"one.tpm", b"X") == join().replace(b"joined.tpm", b"X")
same = same and open(path("one.tpm"), "rb").read() == open(path("joined.tpm"), "rb").read()
sizes = [os.path.getsize(path(f"shard{index}.counts")) for index in range(shards)]
print(f"{observations} observations, {shards} shards, median of {runs} runs each")
print(f"  one pass                    {whole:.3f} s")
print(f"  the shards counted at once  {counting:.3f} s")
print(f"  their counts joined         {joining:.3f} s, from {shards} files of {max(sizes) / 1e3:.1f} KB at most")
print(f"  the join's TPM.TXT and report are the one pass's: {'yes' if same else 'NO'}")
EOF_PYTHON
