#!/usr/bin/env python3
"""End-to-end cases of lagplot: each runs the real binary in a fresh
temporary directory on tables written there by the real lagtable, and checks
the bytes of standard output, standard error, the files and the exit status.
The drawings are parsed back: every point of every curve and every cell of a
heat map must give the table's value to within the resolution of its field.

    lagplot_e2e.py --list
    lagplot_e2e.py --lagplot PATH --lagtable PATH --case NAME

LAGTABLE_EMULATOR, when set, is put in front of both programs (wine).
"""
import argparse
import os
import random
import re
import shlex
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SVG = "{http://www.w3.org/2000/svg}"
USAGE_LINE = b"Usage: lagplot [-o FILE] [--lags A:B] [--states LIST] [--heatmap LAG | --csv] [TABLE]\n"
HELP_POINTER = b"Run 'lagplot --help' to see the options.\n"
FIELD_RESOLUTION = 0.0001
FEW_MEGABYTES = 4_000_000

WORKED_EXAMPLE_TPM = "2 2\n0.9 0.1\n0.5 0.5\n"
# Entries beyond 1 and below 0: the powers grow past what a field shows.
WIDE_VALUES_TPM = "2 2\n12.5 -0.25\n0 1\n"
GROWING_TPM = "3 40\n1.3 -0.2 0.1\n0.3 0.9 -0.1\n0 0.2 1.05\n"


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


class Scratch:
    """A temporary working directory with the two programs."""

    def __init__(self, lagplot, lagtable, folder, version):
        self.version = version
        self.lagplot = lagplot
        self.lagtable = lagtable
        self.folder = Path(folder)
        self.emulator = shlex.split(os.environ.get("LAGTABLE_EMULATOR", "").replace(";", " "))

    def run(self, program, *arguments, stdin=b""):
        completed = subprocess.run(self.emulator + [program, *arguments], cwd=self.folder, input=stdin,
                                   capture_output=True, timeout=600)
        return completed.returncode, completed.stdout, completed.stderr

    def plot(self, *arguments):
        return self.run(self.lagplot, *arguments)

    def plot_ok(self, *arguments):
        status, out, err = self.plot(*arguments)
        expect(status == 0 and err == b"", f"lagplot {' '.join(arguments)}: status {status}, stderr {err!r}")
        return out

    def table(self, tpm, name="Dravolin.TXT"):
        """Runs lagtable on the text of a TPM.TXT; returns the table's bytes, saved under name."""
        (self.folder / "TPM.TXT").write_text(tpm)
        status, _, err = self.run(self.lagtable)
        expect(status == 0, f"lagtable: status {status}, {err!r}")
        data = (self.folder / "Dravolin.TXT").read_bytes()
        if name != "Dravolin.TXT":
            (self.folder / name).write_bytes(data)
        return data


def parse_table(data):
    """{(lag, i, j): value or None} and the number of states, from the table's bytes."""
    records = data.decode("ascii").split("\r\n")[:-1]
    labels = records[0][4:].split(" ") if len(records[0]) > 6 else []
    states = round(len(labels) ** 0.5)
    values = {}
    for lag, record in enumerate(records[1:]):
        for k in range(states * states):
            field = record[4 + 7 * k:11 + 7 * k]
            values[(lag, k // states + 1, k % states + 1)] = None if "*" in field else float(field)
    return values, states, len(records) - 2


def birth_death_tpm(states, lags, stay=0.9):
    """A chain that moves to a neighbouring state now and then: it mixes slowly."""
    rows = []
    for i in range(states):
        row = [0.0] * states
        left, right = max(i - 1, 0), min(i + 1, states - 1)
        row[i] += stay
        row[left] += (1 - stay) / 2
        row[right] += (1 - stay) / 2
        rows.append(" ".join(f"{v:.3f}" for v in row))
    return f"{states} {lags}\n" + "\n".join(rows) + "\n"


def random_tpm(states, lags, seed):
    generator = random.Random(seed)
    rows = []
    for _ in range(states):
        weights = [generator.randint(1, 1000) for _ in range(states)]
        total = sum(weights)
        rows.append(" ".join(f"{w / total:.6f}" for w in weights))
    return f"{states} {lags}\n" + "\n".join(rows) + "\n"


def svg_root(data):
    expect(data.startswith(b'<?xml version="1.0" encoding="UTF-8"?>\n<svg '), "not an SVG document")
    return ElementTree.fromstring(data)


def subpaths(d):
    """The points of each subpath of a path's data, as lists of (x, y)."""
    runs = []
    for piece in d.split("M")[1:]:
        piece = piece.replace("h0", "").strip()
        runs.append([tuple(float(c) for c in pair.split(",")) for pair in piece.split(" ")])
    return runs


def check_grid(data, table, states, lags):
    """Every drawn point is the table's value at its lag; every lag left out is a gap
    of the table or lies on the segment between the drawn points around it."""
    values, _, table_last = parse_table(table)
    root = svg_root(data)
    first, last = (int(v) for v in root.get("data-lags").split(":"))
    low, high = (float(v) for v in root.get("data-p").split(":"))
    expect((first, last) == lags, f"data-lags {first}:{last}, expected {lags}")
    panels = root.findall(f"{SVG}g[@class='panel']")
    expect(len(panels) == len(states) ** 2, f"{len(panels)} panels for {len(states)} states")
    for index, panel in enumerate(panels):
        i, j = states[index // len(states)], states[index % len(states)]
        frame = panel.find(f"{SVG}rect[@class='frame']")
        fx, fy, fw, fh = (float(frame.get(k)) for k in ("x", "y", "width", "height"))
        curves = panel.findall(f"{SVG}path[@class='curve']")
        expect(len(curves) == 1, f"panel {index}: {len(curves)} curves")
        name = f"p({i},{j})"
        expect(curves[0].find(f"{SVG}title").text == name, f"panel {index}: title is not {name}")
        expect(panel.find(f"{SVG}text[@class='ptitle']").text == name, f"panel {index}: heading is not {name}")
        drawn = set()
        for run in subpaths(curves[0].get("d")):
            points = []
            for x, y in run:
                position = first + (x - fx) / fw * (last - first)
                lag = round(position)
                expect(abs(position - lag) < 0.05, f"{name}: x {x} is not at a lag")
                value = high - (y - fy) / fh * (high - low)
                expect(values[(lag, i, j)] is not None, f"{name}: a point at lag {lag}, a gap of the table")
                expect(abs(value - values[(lag, i, j)]) <= FIELD_RESOLUTION,
                       f"{name}: lag {lag} drawn at {value:.6f}, the table has {values[(lag, i, j)]}")
                points.append((lag, value))
            expect(all(a[0] < b[0] for a, b in zip(points, points[1:])), f"{name}: lags out of order")
            for (a, va), (b, vb) in zip(points, points[1:]):
                for lag in range(a, b + 1):
                    table_value = values[(lag, i, j)]
                    expect(table_value is not None, f"{name}: the curve runs through the gap at lag {lag}")
                    on_segment = va + (vb - va) * (lag - a) / (b - a)
                    expect(abs(on_segment - table_value) <= FIELD_RESOLUTION,
                           f"{name}: lag {lag} left out but {table_value} is off the segment ({on_segment:.6f})")
                    drawn.add(lag)
            drawn.update(lag for lag, _ in points)
        for lag in range(first, min(last, table_last) + 1):
            if values[(lag, i, j)] is not None:
                expect(lag in drawn, f"{name}: lag {lag} is not on the curve")


def luminance(colour):
    """Relative luminance of an sRGB colour "#rrggbb"."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(int(colour[k:k + 2], 16)) for k in (1, 3, 5))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def check_heatmap(data, table, states, lag):
    values, _, _ = parse_table(table)
    root = svg_root(data)
    expect(root.get("data-lag") == str(lag), f"data-lag {root.get('data-lag')}")
    cells = [rect for rect in root.iter(f"{SVG}rect") if rect.find(f"{SVG}title") is not None]
    expect(len(cells) == len(states) ** 2, f"{len(cells)} cells for {len(states)} states")
    coloured = []
    for index, cell in enumerate(cells):
        i, j = states[index // len(states)], states[index % len(states)]
        title = cell.find(f"{SVG}title").text
        match = re.fullmatch(r"p\((\d+),(\d+)\) = (\S+)( \(did not fit\))?", title)
        expect(match and (int(match[1]), int(match[2])) == (i, j), f"cell {index}: title {title!r}")
        value = values[(lag, i, j)]
        if value is None:
            expect(match[3] == "*******" and cell.get("class") == "gap", f"{title}: a gap of the table")
        else:
            expect(abs(float(match[3]) - value) < FIELD_RESOLUTION / 2, f"{title}: the table has {value}")
            coloured.append((value, luminance(cell.get("fill"))))
    coloured.sort()
    expect(all(a[1] <= b[1] for a, b in zip(coloured, coloured[1:])), "a higher value has a darker colour")


CASES = {}


def case(function):
    CASES[function.__name__] = function
    return function


@case
def csv_worked_example(s):
    s.table(WORKED_EXAMPLE_TPM)
    expected = (b"lag,from,to,p\n0,1,1,1.0000\n0,1,2,0.0000\n0,2,1,0.0000\n0,2,2,1.0000\n"
                b"1,1,1,0.9000\n1,1,2,0.1000\n1,2,1,0.5000\n1,2,2,0.5000\n"
                b"2,1,1,0.8600\n2,1,2,0.1400\n2,2,1,0.7000\n2,2,2,0.3000\n")
    got = s.plot_ok("--csv")
    expect(got == expected, f"listing {got!r}")
    got = s.plot_ok("--csv", "--lags", "1:2", "--states", "2")
    expect(got == b"lag,from,to,p\n1,2,2,0.5000\n2,2,2,0.3000\n", f"listing of a part {got!r}")


@case
def csv_wide_values_and_gaps(s):
    s.table(WIDE_VALUES_TPM)
    got = s.plot_ok("--csv")
    expected = (b"lag,from,to,p\n0,1,1,1.0000\n0,1,2,0.0000\n0,2,1,0.0000\n0,2,2,1.0000\n"
                b"1,1,1,12.5000\n1,1,2,-0.2500\n1,2,1,0.0000\n1,2,2,1.0000\n"
                b"2,1,1,\n2,1,2,-3.3750\n2,2,1,0.0000\n2,2,2,1.0000\n")
    expect(got == expected, f"listing {got!r}")


@case
def grid_true_to_a_slow_chain(s):
    table = s.table(birth_death_tpm(12, 1000))
    data = s.plot_ok()
    check_grid(data, table, list(range(1, 13)), (0, 1000))
    expect(len(data) < FEW_MEGABYTES, f"{len(data)} bytes")


@case
def grid_true_to_wide_values_and_gaps(s):
    table = s.table(GROWING_TPM)
    values, _, _ = parse_table(table)
    expect(None in values.values() and min(v for v in values.values() if v is not None) < 0, "fixture lost its point")
    data = s.plot_ok()
    check_grid(data, table, [1, 2, 3], (0, 40))
    low, high = svg_root(data).get("data-p").split(":")
    expect(float(low) < 0 and float(high) > 1, f"scale {low}:{high} does not take in every value")
    gaps = sum(v is None for v in values.values())
    expect(f"{gaps} values of this drawing did not fit".encode() in data, "no note of the gaps")


@case
def grid_of_chosen_states_and_lags(s):
    table = s.table(random_tpm(10, 60, seed=3))
    check_grid(s.plot_ok("--states", "2,9-10", "--lags", "5:40"), table, [2, 9, 10], (5, 40))
    check_grid(s.plot_ok("--lags", "0:1", "--states", "10"), table, [10], (0, 1))


@case
def grid_of_lag_zero_alone(s):
    table = s.table("2 0\n0.9 0.1\n0.5 0.5\n")
    data = s.plot_ok()
    check_grid(data, table, [1, 2], (0, 1))
    curves = svg_root(data).iter(f"{SVG}path")
    expect(all(c.get("d").endswith("h0") for c in curves if c.get("class") == "curve"), "lag 0 is not a dot")


@case
def heatmap_of_eighty_states(s):
    table = s.table(random_tpm(80, 3, seed=1))
    data = s.plot_ok("--heatmap", "3")
    check_heatmap(data, table, list(range(1, 81)), 3)
    expect(len(data) < FEW_MEGABYTES, f"{len(data)} bytes")
    check_heatmap(s.plot_ok("--heatmap", "0", "--states", "1-3,80"), table, [1, 2, 3, 80], 0)


@case
def heatmap_of_wide_values_and_gaps(s):
    table = s.table(WIDE_VALUES_TPM)
    data = s.plot_ok("--heatmap", "2")
    check_heatmap(data, table, [1, 2], 2)
    expect(b"1 value did not fit" in data, "no note of the gap")


@case
def example_picture_is_current(s):
    """The README's picture is what lagplot draws from the example, on this platform too."""
    root = Path(__file__).resolve().parents[2]
    s.table((root / "examples" / "three_states" / "TPM.TXT").read_text())
    picture = (root / "docs" / "lagplot-example.svg").read_bytes()
    expect(s.plot_ok() == picture, "docs/lagplot-example.svg differs from the drawing of examples/three_states")


@case
def same_table_same_bytes(s):
    s.table(random_tpm(5, 200, seed=7))
    for arguments in ([], ["--heatmap", "17"], ["--csv"]):
        first = s.plot_ok(*arguments)
        expect(s.plot_ok(*arguments) == first, f"{arguments}: two runs differ")
        expect(s.plot_ok(*arguments, "-o", "out") == b"", f"{arguments}: -o writes to standard output too")
        expect((s.folder / "out").read_bytes() == first, f"{arguments}: -o writes other bytes")
        expect(s.plot_ok(*arguments, "-o", "-") == first, f"{arguments}: -o - is not standard output")
    # "-" reads the table from standard input, its bytes as they stand.
    table = (s.folder / "Dravolin.TXT").read_bytes()
    (s.folder / "Dravolin.TXT").unlink()
    status, out, err = s.run(s.lagplot, "--csv", "-", stdin=table)
    expect(status == 0 and err == b"" and out == first, f"table on standard input: status {status}, {err!r}")
    status, out, err = s.run(s.lagplot, "-", stdin=table[:table.index(b"\n") + 21])
    expect(status == 1 and out == b"" and err.startswith(b"lagplot: standard input:2:"),
           f"cut table on standard input: status {status}, {err!r}")


@case
def damaged_tables(s):
    table = s.table(WORKED_EXAMPLE_TPM)
    cut = table[:67 + 14]
    lettered = table.replace(b" .1000", b" .1a00")
    cases = [
        ("Dravolin.TXT", cut, [], b"lagplot: Dravolin.TXT:3:12: expected a field of 7 characters, "
                                  b"found the record cut after \"  .\"\n"),
        ("other.txt", lettered, ["other.txt"], b"lagplot: other.txt:3:12: expected an F7.4 field such as "
                                               b"\"  .5000\" or \"*******\", found \"  .1a00\"\n"),
        ("empty.txt", b"", ["empty.txt"], b"lagplot: empty.txt:1:1: expected the header record "
                                          b"(\"  h p(1,1) ...\"), found an empty file\n"),
    ]
    for name, data, arguments, message in cases:
        (s.folder / name).write_bytes(data)
        status, out, err = s.plot(*arguments, "-o", "drawing.svg")
        expect((status, out, err) == (1, b"", message), f"{name}: status {status}, {out[:80]!r}, {err!r}")
        expect(not (s.folder / "drawing.svg").exists(), f"{name}: a drawing was written")
    (s.folder / "Dravolin.TXT").write_bytes(table)
    status, out, err = s.plot("-o", "no-such-folder/drawing.svg")
    expect(status == 1 and out == b"" and err.startswith(b"lagplot: cannot write no-such-folder/drawing.svg: ")
           and err.count(b"\n") == 1, f"unwritable output: status {status}, {err!r}")
    (s.folder / "Dravolin.TXT").unlink()
    status, out, err = s.plot()
    expected = b"lagplot: cannot open Dravolin.TXT: No such file or directory\n"
    expect((status, out, err) == (1, b"", expected), f"no table: status {status}, {err!r}")


@case
def usage_errors(s):
    s.table(random_tpm(13, 5, seed=2))
    cases = [
        ([], [b"--states", b"--heatmap"]),
        (["--states", "1-13"], [b"--states", b"--heatmap"]),
        (["--states", "14"], [b"13 states"]),
        (["--heatmap", "6"], [b"last lag is 5"]),
        (["--lags", "2:9"], [b"last lag is 5"]),
        (["--frobnicate"], [b"--frobnicate"]),
        (["--heatmap"], [b"needs a value"]),
        (["--heatmap", "-o", "x.svg"], [b"option '--heatmap' needs a value"]),
        (["--csv", "--states", "1", "--csv"], [b"option '--csv' is given twice"]),
        (["a", "b"], [b"more than one table"]),
    ]
    for arguments, words in cases:
        status, out, err = s.plot(*arguments)
        lines = err.splitlines(keepends=True)
        expect(status == 2 and out == b"" and len(lines) == 2 and lines[1] == HELP_POINTER,
               f"{arguments}: status {status}, stderr {err!r}")
        expect(lines[0].startswith(b"lagplot: ") and all(w in lines[0] for w in words),
               f"{arguments}: message {lines[0]!r} does not name {words}")


@case
def help_and_version(s):
    expect(s.plot_ok("--version") == f"lagplot {s.version}\n".encode(), "version")
    text = s.plot_ok("--help")
    expect(text.startswith(USAGE_LINE) and b"--heatmap LAG" in text and b"--csv" in text, f"help {text[:200]!r}")


@case
def table_of_no_states(s):
    s.table("0 2\n")
    for arguments in ([], ["--heatmap", "2"]):
        data = s.plot_ok(*arguments)
        svg_root(data)
        expect(b"The table has no states" in data, f"{arguments}: no note that there is nothing to draw")
    expect(s.plot_ok("--csv") == b"lag,from,to,p\n", "listing of no states")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--lagplot")
    parser.add_argument("--lagtable")
    parser.add_argument("--version", default="", help="the project's version, which --version shows")
    parser.add_argument("--case", choices=sorted(CASES))
    arguments = parser.parse_args()
    if arguments.list:
        print(";".join(CASES))
        return 0
    with tempfile.TemporaryDirectory(prefix="lagplot-e2e-") as folder:
        try:
            programs = (os.path.abspath(arguments.lagplot), os.path.abspath(arguments.lagtable))
            CASES[arguments.case](Scratch(*programs, folder, arguments.version))
        except Failure as failure:
            print(f"{arguments.case}: {failure}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
