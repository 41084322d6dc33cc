#!/usr/bin/env bash
# Whole-run benchmark at the largest tables (80 states, 1000 lags): runs the
# release binary as a whole process several times and, in the same run, the
# floor of its output protocol: the same number of bytes written to a file in
# 1024-byte writes (dd bs=1024). Prints the medians, the ratio and the peak
# resident size, measured with GNU time.
#
# Usage: bench/whole_run.sh [binary] [runs]   (default: build/release/app/lagtable, 11)
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build/release/app/lagtable}")
runs=${2:-11}
states=${STATES:-80}
lags=${LAGS:-1000}

work=$(mktemp -d "${TMPDIR:-/tmp}/lagtable-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 bench/write_workload.py --states "$states" --lags "$lags" --seed 1 >"$work/TPM.TXT"

# Seconds of wall time and peak resident kilobytes of one run of a command.
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1
  cat "$work/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

(cd "$work" && "$binary" >/dev/null)
bytes=$(stat -c %s "$work/Dravolin.TXT")
blocks=$(((bytes + 1023) / 1024))

: >"$work/tool" && : >"$work/floor"
for _ in $(seq "$runs"); do
  (cd "$work" && measure "$binary") >>"$work/tool"
  measure dd if=/dev/zero of="$work/floor.out" bs=1024 count="$blocks" >>"$work/floor"
done

tool=$(cut -d' ' -f1 "$work/tool" | median)
floor=$(cut -d' ' -f1 "$work/floor" | median)
memory=$(cut -d' ' -f2 "$work/tool" | median)
echo "workload: $states states, $lags lags, $bytes bytes of output ($blocks blocks of 1024)"
echo "lagtable, median of $runs:        ${tool} s, peak resident ${memory} KiB"
echo "dd bs=1024 floor, median of $runs: ${floor} s"
awk -v t="$tool" -v f="$floor" 'BEGIN { if (f > 0) printf "ratio lagtable / floor:      %.2f\n", t / f; else print "ratio: floor below timer resolution" }'
