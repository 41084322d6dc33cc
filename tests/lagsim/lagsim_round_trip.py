#!/usr/bin/env python3
"""lagsim then lagfit: the fit of what lagsim draws recovers the matrix, and
lagfit's 95% intervals cover it as often as they say.

One run of lagsim draws 200 sequences of 5000 states from a chain of three
states whose every entry is above 0, each sequence from the stationary
distribution and from streams of its own: 200 independent data sets. lagfit
fits each (--bootstrap 0, --json), and each of the 9 intervals of each fit
either covers the true p(i,j) or not.

- Pooled over the cells, the share covered lies in [93%, 97%].
- Each cell's count of covers, out of 200, lies within the bounds that a
  95% interval passes with probability at least 0.999: the 0.0005 and
  0.9995 quantiles of the binomial law of 200 trials at 0.95, computed
  exactly here. Rows of 1200 to 2200 departures keep Clopper-Pearson's
  excess over 95% small.
- The fit of all 200 sequences together is within 0.005 of every entry
  (a million transitions: five standard errors).

The seed is fixed, so the outcome is too, on every platform.

    lagsim_round_trip.py --lagsim PATH --lagfit PATH
"""
import argparse
import json
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction
from math import comb
from pathlib import Path
from typing import List

sys.dont_write_bytecode = True  # the import below leaves no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from harness import emulator  # noqa: E402

MATRIX = [[0.5, 0.3, 0.2], [0.2, 0.6, 0.2], [0.3, 0.3, 0.4]]
DATA_SETS = 200
LENGTH = 5000
SEED = 2026
CONFIDENCE = Fraction(95, 100)
TAIL = Fraction(5, 10000)


def run(command: List[str], cwd: Path) -> bytes:
    result = subprocess.run(emulator() + command, cwd=cwd, capture_output=True, timeout=120)
    if result.returncode != 0:
        sys.exit(f"{command[0]} failed with status {result.returncode}: {result.stderr!r}")
    return result.stdout


def cover_bounds(trials: int) -> tuple:
    """The counts lo, hi with P(X < lo) <= TAIL and P(X > hi) <= TAIL for X ~ Binomial(trials, CONFIDENCE)."""
    chances = [comb(trials, k) * CONFIDENCE ** k * (1 - CONFIDENCE) ** (trials - k) for k in range(trials + 1)]
    lo = 0
    while sum(chances[:lo + 1]) <= TAIL:
        lo += 1
    hi = trials
    while sum(chances[hi:]) <= TAIL:
        hi -= 1
    return lo, hi


def fit(lagfit: str, directory: Path, name: str) -> dict:
    return json.loads(run([lagfit, name, "--bootstrap", "0", "--json", "-o", name + ".tpm", "--lags", "1"],
                          directory))


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--lagsim", required=True)
    parser.add_argument("--lagfit", required=True)
    arguments = parser.parse_args()
    problems = []
    with tempfile.TemporaryDirectory() as directory:
        directory = Path(directory)
        rows = "".join(" ".join(repr(p) for p in row) + "\n" for row in MATRIX)
        (directory / "TPM.TXT").write_text(f"3 1\n{rows}")
        drawn = run([arguments.lagsim, "--sequences", str(DATA_SETS), "--length", str(LENGTH), "--seed", str(SEED),
                     "-o", "all.txt"], directory)
        text = (directory / "all.txt").read_bytes()
        sets = text.split(b"\n\n")
        if drawn or len(sets) != DATA_SETS or any(len(s.split(b"\n")) != LENGTH + (i == DATA_SETS - 1)
                                                   for i, s in enumerate(sets)):
            sys.exit(f"lagsim did not write {DATA_SETS} sequences of {LENGTH} states")
        for number, data in enumerate(sets):
            (directory / f"set{number}.txt").write_bytes(data if data.endswith(b"\n") else data + b"\n")
        with ThreadPoolExecutor(max_workers=4) as pool:
            fits = list(pool.map(lambda number: fit(arguments.lagfit, directory, f"set{number}.txt"),
                                 range(DATA_SETS)))
        pooled = fit(arguments.lagfit, directory, "all.txt")

    lo, hi = cover_bounds(DATA_SETS)
    covers = [[0] * 3 for _ in range(3)]
    for document in fits:
        if [state["label"] for state in document["states"]] != ["1", "2", "3"]:
            sys.exit(f"a fit of other states: {document['states']}")
        intervals = document["intervals"]
        for i in range(3):
            for j in range(3):
                covers[i][j] += intervals["lower"][i][j] <= MATRIX[i][j] <= intervals["upper"][i][j]
    share = sum(map(sum, covers)) / (9 * DATA_SETS)
    print(f"covered: {share:.4f} of {9 * DATA_SETS} intervals; per cell (bounds {lo} to {hi} of {DATA_SETS}): "
          f"{covers}")
    if not 0.93 <= share <= 0.97:
        problems.append(f"the intervals cover the true entries in {share:.2%} of the fits, not 93% to 97%")
    for i in range(3):
        for j in range(3):
            if not lo <= covers[i][j] <= hi:
                problems.append(f"p({i + 1},{j + 1}) is covered {covers[i][j]} times of {DATA_SETS}, "
                                f"not {lo} to {hi}")
    for i in range(3):
        for j in range(3):
            estimate = pooled["estimates"][i][j]
            if abs(estimate - MATRIX[i][j]) > 0.005:
                problems.append(f"the fit of all sequences has p({i + 1},{j + 1}) = {estimate}, "
                                f"not {MATRIX[i][j]} within 0.005")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
