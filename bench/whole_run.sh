#!/usr/bin/env bash
# Whole-run benchmark at the largest tables (80 states, 1000 lags): runs the
# release binary as a whole process several times and, in turn with it, the
# floor of its output protocol: the same number of bytes written to a file in
# 1024-byte writes (dd bs=1024). Prints the medians of the wall times, the
# median of the ratios of each pair (robust against a machine whose speed
# drifts), and the peak resident size of a run, measured with GNU time.
#
# Usage: bench/whole_run.sh [binary] [runs]   (default: build/release/app/lagtable, 21)
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build/release/app/lagtable}")
runs=${2:-21}
states=${STATES:-80}
lags=${LAGS:-1000}

work=$(mktemp -d "${TMPDIR:-/tmp}/lagtable-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 bench/write_workload.py --states "$states" --lags "$lags" --seed 1 >"$work/TPM.TXT"

# Seconds of wall time of one run of a command, by bash's microsecond clock.
measure() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# A first run writes the table and gives the peak resident size.
(cd "$work" && /usr/bin/time -f "%M" -o "$work/memory" "$binary" >/dev/null)
memory=$(cat "$work/memory")
bytes=$(stat -c %s "$work/Dravolin.TXT")
blocks=$(((bytes + 1023) / 1024))

: >"$work/tool" && : >"$work/floor"
for _ in $(seq "$runs"); do
  (cd "$work" && measure "$binary") >>"$work/tool"
  measure dd if=/dev/zero of="$work/floor.out" bs=1024 count="$blocks" >>"$work/floor"
done

tool=$(median <"$work/tool")
floor=$(median <"$work/floor")
pairs=$(paste -d' ' "$work/tool" "$work/floor" |
  awk '$2 > 0 { printf "%.4f\n", $1 / $2 }' | median)
echo "workload: $states states, $lags lags, $bytes bytes of output ($blocks blocks of 1024)"
echo "lagtable, median of $runs:         ${tool} s, peak resident ${memory} KiB"
echo "dd bs=1024 floor, median of $runs: ${floor} s"
awk -v t="$tool" -v f="$floor" 'BEGIN { printf "ratio of the medians:             %.2f\n", t / f }'
echo "median of the $runs paired ratios: $pairs"
