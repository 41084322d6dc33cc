#!/usr/bin/env bash
# Scale of the input: TPM.TXT files that grow without the table growing, to
# show that time grows linearly and memory stays flat. Two shapes, each at
# several sizes: blanks and blank lines before and between the values, and an
# 80-value row on a single line made long with blanks between its values.
#
# Usage: bench/scale_inputs.sh [binary]   (default: build/release/lagtable/lagtable)
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build/release/lagtable/lagtable}")
work=$(mktemp -d "${TMPDIR:-/tmp}/lagtable-scale-XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PYTHON'
import sys
from pathlib import Path
work = Path(sys.argv[1])
row = " ".join(["0.0125"] * 80)
for megabytes in (10, 50, 100):
    filler = megabytes * 1_000_000
    # Blank lines and blanks before the counts and between the rows.
    gap = (" " * 99 + "\n") * (filler // 100 // 82)
    (work / f"blank-lines-{megabytes}MB.TXT").write_text(gap + "80 5\n" + "".join(gap + row + "\n" for _ in range(80)))
    # Every row one line, its values apart by long runs of blanks.
    spaced = (" " * (filler // 80 // 80)).join(["0.0125"] * 80)
    (work / f"long-rows-{megabytes}MB.TXT").write_text("80 5\n" + "".join(spaced + "\n" for _ in range(80)))
PYTHON

printf "%-24s %10s %10s %14s\n" input bytes seconds "peak KiB"
for input in "$work"/*.TXT; do
  mkdir -p "$work/run" && cp "$input" "$work/run/TPM.TXT"
  (cd "$work/run" && /usr/bin/time -f "%e %M" -o "$work/time" "$binary" >/dev/null)
  read -r seconds memory <"$work/time"
  printf "%-24s %10s %10s %14s\n" "$(basename "$input")" "$(stat -c %s "$input")" "$seconds" "$memory"
done
