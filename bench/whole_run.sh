#!/usr/bin/env bash
# Whole-run benchmark at the largest tables (80 states, 1000 lags): runs the
# release binary as a whole process several times and, in turn with it, the
# floor of its output protocol: the same number of bytes written to a file in
# 1024-byte writes (dd bs=1024), and, when BASELINE names another build of
# the tool, that build too. Prints for each the medians of the wall time and
# of the CPU time (user + system over all its threads), the medians of the
# ratios of each pair (robust against a machine whose speed drifts), and the
# peak resident size of a run.
#
# Usage: bench/whole_run.sh [binary] [runs]   (default: build/release/lagtable/lagtable, 21)
#   STATES=2 LAGS=2 bench/whole_run.sh           another workload
#   BASELINE=path/to/lagtable bench/whole_run.sh  paired against an older build
#   taskset -c 0,1 bench/whole_run.sh             as on a machine of two processors
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build/release/lagtable/lagtable}")
runs=${2:-21}
states=${STATES:-80}
lags=${LAGS:-1000}
baseline=${BASELINE:+$(realpath "$BASELINE")}

work=$(mktemp -d "${TMPDIR:-/tmp}/lagtable-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 bench/write_workload.py --states "$states" --lags "$lags" --seed 1 >"$work/TPM.TXT"

python3 - "$work" "$binary" "$runs" "$baseline" <<'EOF'
import os
import statistics
import subprocess
import sys
import time

work, binary, runs, baseline = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]


def measure(command, cwd):
    """Wall seconds, and CPU seconds of the process and all its threads, from
    the system's accounting of the child."""
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{command[0]} failed with status {status}")
    return wall, usage.ru_utime + usage.ru_stime


def peak_resident(command, cwd):
    """KiB, as GNU time reports it for a run of its own."""
    report = os.path.join(work, "peak")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command, cwd=cwd, check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(report) as text:
        return int(text.read().split()[-1])


# A first run writes the table; its size gives the floor's blocks.
peaks = {"lagtable": peak_resident([binary], work)}
size = os.path.getsize(os.path.join(work, "Dravolin.TXT"))
blocks = (size + 1023) // 1024
floor = ["dd", "if=/dev/zero", f"of={os.path.join(work, 'floor.out')}", "bs=1024", f"count={blocks}"]
commands = {"lagtable": [binary], "dd bs=1024 floor": floor}
if baseline:
    commands["baseline"] = [baseline]
    peaks["baseline"] = peak_resident([baseline], work)
results = {name: [] for name in commands}
for _ in range(runs):
    for name, command in commands.items():
        results[name].append(measure(command, work))

print(f"workload: {size} bytes of output ({blocks} blocks of 1024), {runs} runs of each in turn")
for name, samples in results.items():
    wall = statistics.median(s[0] for s in samples)
    cpu = statistics.median(s[1] for s in samples)
    peak = f", peak resident {peaks[name]} KiB" if name in peaks else ""
    print(f"{name:18} median wall {wall * 1000:7.1f} ms, median CPU {cpu * 1000:7.1f} ms{peak}")


def paired(name, index):
    return statistics.median(a[index] / b[index] for a, b in zip(results["lagtable"], results[name]) if b[index] > 0)


print(f"lagtable / floor:    median of the paired wall ratios {paired('dd bs=1024 floor', 0):.3f}")
if baseline:
    print(f"lagtable / baseline: median of the paired wall ratios {paired('baseline', 0):.3f}, "
          f"of the paired CPU ratios {paired('baseline', 1):.3f}")
EOF
