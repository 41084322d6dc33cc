#!/usr/bin/env python3
"""lagcheck --first-passage FILE through the real binaries: the file is in
exactly the layout of the Dravolin.TXT lagtable writes for the same
TPM.TXT (the same header, the same records of the same lengths and lag
numbers, CR LF), lagplot reads and draws it unchanged, and its fields are
the exact first-passage probabilities, worked here in rational arithmetic,
to their four decimals. "-" writes the same bytes to standard output in
place of the report; a matrix that is not analysed gets no file and a
message.

    lagcheck_first_passage.py --lagcheck PATH --lagtable PATH --lagplot PATH

A Windows executable runs under the command in LAGTABLE_EMULATOR (a
;-separated list, as CMake writes it).
"""
import argparse
import random
import subprocess
import sys
import tempfile
from fractions import Fraction as F
from pathlib import Path

sys.dont_write_bytecode = True  # the import below leaves no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from harness import emulator  # noqa: E402


def dyadic_chain(states, seed):
    """A dense chain whose entries are multiples of 2^-20 that sum to 1 in every row."""
    generator = random.Random(seed)
    rows = []
    for _ in range(states):
        cuts = sorted(generator.randrange(1 << 20) for _ in range(states - 1))
        counts = [b - a for a, b in zip([0] + cuts, cuts + [1 << 20])]
        rows.append([F(count, 1 << 20) for count in counts])
    return rows


CHAINS = {
    "three_states": (10, [[F(1, 2), F(1, 4), F(1, 4)], [F(1, 2), F(0), F(1, 2)], [F(1, 4), F(1, 4), F(1, 2)]]),
    "gamblers_ruin": (12, [[F(1), 0, 0, 0], [F(1, 2), 0, F(1, 2), 0], [0, F(1, 2), 0, F(1, 2)], [0, 0, 0, F(1)]]),
    "twelve_states": (30, dyadic_chain(12, 1)),
    "eighty_states": (1000, dyadic_chain(80, 2)),
}
# The lags whose fields are compared with exact fractions, where the table
# has them: fewer for the larger chains, whose fractions grow long.
def exact_lags(rows):
    return 30 if len(rows) <= 4 else 8


def file_text(lags, rows):
    lines = [f"{len(rows)} {lags}"] + [" ".join(repr(float(x)) for x in row) for row in rows]
    return ("\n".join(lines) + "\n").encode()


def exact_first_passage(rows, lags):
    n = len(rows)
    tables = [[row[:] for row in rows]]
    while len(tables) < lags:
        before = tables[-1]
        tables.append([[sum(rows[i][l] * before[l][j] for l in range(n) if l != j and rows[i][l]) for j in range(n)]
                       for i in range(n)])
    return tables


def run(binary, folder, arguments=()):
    command = emulator() + [str(Path(binary).resolve())] + list(arguments)
    return subprocess.run(command, cwd=folder, capture_output=True, stdin=subprocess.DEVNULL, check=False, timeout=300)


def layout_problems(table, dravolin):
    records, reference = table.split(b"\r\n"), dravolin.split(b"\r\n")
    if len(records) != len(reference) or records[-1] != b"":
        return [f"{len(records) - 1} records ended by CR LF, lagtable's table has {len(reference) - 1}"]
    if records[0] != reference[0]:
        return ["the header is not lagtable's"]
    return [f"record {at + 1} is not of lagtable's layout" for at, (ours, theirs) in
            enumerate(zip(records[1:-1], reference[1:-1])) if len(ours) != len(theirs) or ours[:4] != theirs[:4]]


def value_problems(csv, rows, lags):
    exact = exact_first_passage(rows, min(lags, exact_lags(rows)))
    n = len(rows)
    problems = []
    # The listing runs lag by lag: the lags compared come first.
    for line in csv.decode().splitlines()[1:]:
        lag, start, target, value = line.split(",")
        lag, i, j = int(lag), int(start) - 1, int(target) - 1
        if lag > len(exact):
            break
        expected = 0 if lag == 0 else exact[lag - 1][i][j]
        if abs(F(value) - expected) > F(1, 20000) + F(1, 10**12):
            problems.append(f"f_{lag}({i + 1},{j + 1}) is {value}, not {float(expected)} to four decimals")
    return problems[:5]


def main():
    parser = argparse.ArgumentParser()
    for name in ("--lagcheck", "--lagtable", "--lagplot"):
        parser.add_argument(name, required=True)
    options = parser.parse_args()
    failures = []
    for name, (lags, rows) in CHAINS.items():
        with tempfile.TemporaryDirectory(prefix="lagcheck-first-passage-") as folder:
            Path(folder, "TPM.TXT").write_bytes(file_text(lags, rows))
            checked = run(options.lagcheck, folder, ["--first-passage", "first.txt"])
            if checked.returncode not in (0, 1) or not Path(folder, "first.txt").exists():
                failures.append(f"{name}: lagcheck status {checked.returncode}: {checked.stderr.decode()}")
                continue
            table = Path(folder, "first.txt").read_bytes()
            run(options.lagtable, folder)
            failures += [f"{name}: {p}" for p in layout_problems(table, Path(folder, "Dravolin.TXT").read_bytes())]
            # lagplot draws a grid of 12 states at most, and a heat map of any;
            # the listing of the largest table, 6.4 million lines, is left out.
            small = len(rows) <= 12
            drawn = run(options.lagplot, folder, ([] if small else ["--heatmap", str(lags)]) + ["-o", "first.svg",
                                                                                              "first.txt"])
            if drawn.returncode != 0:
                failures.append(f"{name}: lagplot does not draw the file: {drawn.stderr.decode()}")
            if small:
                listed = run(options.lagplot, folder, ["--csv", "first.txt"])
                failures += [f"{name}: {p}" for p in value_problems(listed.stdout, rows, lags)]
            to_output = run(options.lagcheck, folder, ["--first-passage", "-"])
            if to_output.stdout != table or to_output.returncode != checked.returncode:
                failures.append(f"{name}: --first-passage - is not the file's bytes in place of the report")
    with tempfile.TemporaryDirectory(prefix="lagcheck-first-passage-") as folder:
        Path(folder, "TPM.TXT").write_bytes(b"2 3\n.5 .6\n.5 .5\n")
        refused = run(options.lagcheck, folder, ["-q", "--first-passage", "first.txt"])
        message = b"lagcheck: no first-passage table: the matrix is not stochastic"
        if refused.returncode != 1 or message not in refused.stderr or Path(folder, "first.txt").exists():
            failures.append(f"not stochastic: status {refused.returncode}, {refused.stderr.decode()}")
    for failure in failures:
        print(failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
