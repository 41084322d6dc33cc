#!/usr/bin/env python3
"""End-to-end cases of lagplot: each runs the real binary in a fresh
temporary directory on tables written there by the real lagtable, and checks
the bytes of standard output, standard error, the files and the exit status.
The drawings are parsed back: every point of every curve and every cell of a
heat map must give the table's value to within the resolution of its field.

    lagplot_e2e.py --list
    lagplot_e2e.py --lagplot PATH --lagtable PATH --case NAME

LAGTABLE_EMULATOR, when set, is put in front of the programs (wine); the cases
that need a POSIX system (devices, pipes, a bound on a run's memory) are left
out then. LAGPLOT_SANITIZED, when set, leaves out the bounds on memory.
"""
import argparse
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ElementTree
from fractions import Fraction
from pathlib import Path

sys.dont_write_bytecode = True  # the import below leaves no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from harness import emulator  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"
USAGE_LINE = b"Usage: lagplot [OPTIONS] [TABLE]\n"
HELP_POINTER = b"Run 'lagplot --help' to see the options.\n"
FIELD_RESOLUTION = 0.0001
FEW_MEGABYTES = 4_000_000
MiB = 1024 * 1024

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
    """A temporary working directory with the programs."""

    def __init__(self, lagplot, lagtable, lagcheck, folder, version):
        self.version = version
        self.lagplot = lagplot
        self.lagtable = lagtable
        self.lagcheck = lagcheck
        self.folder = Path(folder)
        self.emulator = emulator()

    def run(self, program, *arguments, stdin=b"", env=None):
        completed = subprocess.run(self.emulator + [program, *arguments], cwd=self.folder, input=stdin,
                                   capture_output=True, timeout=600, env=env)
        return completed.returncode, completed.stdout, completed.stderr

    def plot(self, *arguments, env=None):
        return self.run(self.lagplot, *arguments, env=env)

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


def value_axis(group, top):
    """The (y, value) of each rule of a value axis and its label, from the top down, in the drawing's
    coordinates for a plot area whose top is at top."""
    rules = [float(rule.get("d")[1:].split("h")[0].split(",")[1]) for rule in group.findall(f"{SVG}path[@class='rule']")]
    labels = [float(label.text) for label in group.findall(f"{SVG}text[@class='ylabel']")]
    expect(len(rules) == len(labels) >= 2, f"{len(rules)} rules and {len(labels)} labels on a value axis")
    return sorted((top + y, value) for y, value in zip(rules, labels))


def check_stated_scale(axis, low, high, fy, fh, name):
    """The axis labels the ends of the scale its panel states, at the frame's bottom and top, and every
    label stands where the stated scale puts its value."""
    expect(abs(axis[0][0] - fy) < 0.01 and axis[0][1] == high, f"{name}: the top of the frame is labelled "
           f"{axis[0][1]} at {axis[0][0]}, the panel states {high}")
    expect(abs(axis[-1][0] - (fy + fh)) < 0.01 and axis[-1][1] == low, f"{name}: the bottom of the frame is "
           f"labelled {axis[-1][1]} at {axis[-1][0]}, the panel states {low}")
    for y, value in axis:
        expect(abs(fy + (high - value) / (high - low) * fh - y) < 0.01, f"{name}: label {value} at y {y}")


def check_grid(data, table, states, lags, scale="free", period=1, observed=None):
    """Every drawn point is the table's value at its lag; every lag left out is a gap of the table or lies
    on the segment between the drawn points around it, in the curve of its phase; every axis labels the
    ends of the scale its panel states; the observed frequencies are drawn at their lags. Returns the
    stated scale of each panel, (low, high) by (i, j)."""
    values, _, table_last = parse_table(table)
    root = svg_root(data)
    first, last = (int(v) for v in root.get("data-lags").split(":"))
    expect((first, last) == lags, f"data-lags {first}:{last}, expected {lags}")
    expect(root.get("data-scale") == scale, f"data-scale {root.get('data-scale')}, expected {scale}")
    common = root.get("data-p")
    expect((common is None) == (scale == "free"), f"data-p on the root {common!r} with the {scale} scale")
    shared_axis = root.find(f"{SVG}defs/{SVG}g[@id='axes']")
    panels = root.findall(f"{SVG}g[@class='panel']")
    expect(len(panels) == len(states) ** 2, f"{len(panels)} panels for {len(states)} states")
    stated = {}
    for index, panel in enumerate(panels):
        i, j = states[index // len(states)], states[index % len(states)]
        name = f"p({i},{j})"
        low, high = (float(v) for v in panel.get("data-p").split(":"))
        expect(common is None or panel.get("data-p") == common, f"{name}: data-p differs from the root's")
        stated[(i, j)] = (low, high)
        frame = panel.find(f"{SVG}rect[@class='frame']")
        fx, fy, fw, fh = (float(frame.get(k)) for k in ("x", "y", "width", "height"))
        axis = value_axis(shared_axis, fy) if common is not None else value_axis(panel, 0)
        check_stated_scale(axis, low, high, fy, fh, name)
        expect(panel.find(f"{SVG}text[@class='ptitle']").text == name, f"panel {index}: heading is not {name}")

        def lag_and_value(x, y):
            if last == first:
                expect(abs(x - (fx + fw / 2)) < 0.05, f"{name}: the one lag is not in the middle")
                position = first
            else:
                position = first + (x - fx) / fw * (last - first)
            lag = round(position)
            expect(abs(position - lag) < 0.05, f"{name}: x {x} is not at a lag")
            return lag, high - (y - fy) / fh * (high - low)

        curves = [c for c in panel.findall(f"{SVG}path") if c.get("class").split()[0] == "curve"]
        expect(len(curves) == min(period, last - first + 1), f"panel {index}: {len(curves)} curves")
        for phase, curve in enumerate(curves):
            title = curve.find(f"{SVG}title").text
            expect(title == name if period == 1 else title.startswith(f"{name} at lags {first + phase}"),
                   f"panel {index}: title {title!r}")
            drawn = set()
            for run in subpaths(curve.get("d")):
                points = []
                for x, y in run:
                    lag, value = lag_and_value(x, y)
                    expect((lag - first) % period == phase, f"{name}: lag {lag} in the curve of phase {phase}")
                    expect(values[(lag, i, j)] is not None, f"{name}: a point at lag {lag}, a gap of the table")
                    expect(abs(value - values[(lag, i, j)]) <= FIELD_RESOLUTION,
                           f"{name}: lag {lag} drawn at {value:.6f}, the table has {values[(lag, i, j)]}")
                    points.append((lag, value))
                expect(all(a[0] < b[0] for a, b in zip(points, points[1:])), f"{name}: lags out of order")
                for (a, va), (b, vb) in zip(points, points[1:]):
                    for lag in range(a, b + 1, period):
                        table_value = values[(lag, i, j)]
                        expect(table_value is not None, f"{name}: the curve runs through the gap at lag {lag}")
                        on_segment = va + (vb - va) * (lag - a) / (b - a)
                        expect(abs(on_segment - table_value) <= FIELD_RESOLUTION,
                               f"{name}: lag {lag} left out but {table_value} is off the segment ({on_segment:.6f})")
                        drawn.add(lag)
                drawn.update(lag for lag, _ in points)
            for lag in range(first + phase, min(last, table_last) + 1, period):
                if values[(lag, i, j)] is not None:
                    expect(lag in drawn, f"{name}: lag {lag} is not on the curve")
        dots = panel.find(f"{SVG}path[@class='observed']")
        if observed is None:
            expect(dots is None, f"{name}: observed points without observed frequencies")
            continue
        observed_values, _, observed_last = parse_table(observed)
        expected = {lag for lag in range(first, min(last, observed_last) + 1)
                    if observed_values[(lag, i, j)] is not None}
        found = set()
        for run in subpaths(dots.get("d")) if dots is not None else []:
            expect(len(run) == 1, f"{name}: an observed point is not a dot")
            lag, value = lag_and_value(*run[0])
            expect(lag in expected and lag not in found, f"{name}: an observed point at lag {lag}")
            expect(abs(value - observed_values[(lag, i, j)]) <= FIELD_RESOLUTION,
                   f"{name}: observed at lag {lag} drawn at {value:.6f}, the file has {observed_values[(lag, i, j)]}")
            found.add(lag)
        expect(found == expected, f"{name}: observed lags {sorted(expected - found)} are not drawn")
    return stated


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
def csv_names_the_states_as_the_state_map_does(s):
    s.table(WORKED_EXAMPLE_TPM)
    (s.folder / "states.txt").write_bytes(b'state 2 = rain, heavy\r\nstate 1 = "\\"sun\\""\n')
    got = s.plot_ok("--csv", "--lags", "0:1", "--states", "1", "--labels", "states.txt")
    expect(got == b'lag,from,to,p\n0,"""sun""","""sun""",1.0000\n1,"""sun""","""sun""",0.9000\n', f"listing {got!r}")
    got = s.plot_ok("--csv", "--lags", "0:1", "--labels", "states.txt")
    expected = (b'lag,from,to,p\n0,"""sun""","""sun""",1.0000\n0,"""sun""","rain, heavy",0.0000\n'
                b'0,"rain, heavy","""sun""",0.0000\n0,"rain, heavy","rain, heavy",1.0000\n'
                b'1,"""sun""","""sun""",0.9000\n1,"""sun""","rain, heavy",0.1000\n'
                b'1,"rain, heavy","""sun""",0.5000\n1,"rain, heavy","rain, heavy",0.5000\n')
    expect(got == expected, f"listing {got!r}")
    (s.folder / "short.txt").write_bytes(b"state 1 = sun\n")
    status, out, err = s.plot("--csv", "--labels", "short.txt")
    expect(status == 1 and out == b"" and err == b"lagplot: short.txt: the map has no line for state 2 of the table's 2\n",
           f"a map short of a state: {status} {err!r}")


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
    data = s.plot_ok("--scale", "unit")
    check_grid(data, table, [1, 2, 3], (0, 40), "unit")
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
    stated = check_grid(data, table, [1, 2], (0, 0))
    # One value has no range of its own: the narrowest, 0.01, kept within 0 to 1.
    expect(stated == {(1, 1): (0.99, 1.0), (1, 2): (0.0, 0.01), (2, 1): (0.0, 0.01), (2, 2): (0.99, 1.0)},
           f"scales of lag 0 alone: {stated}")
    labels = [label.text for label in svg_root(data).iter(f"{SVG}text") if label.get("class") == "xlabel"]
    expect(labels == ["0"], f"the lag axis of lag 0 alone is labelled {labels}")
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


def six_decimal_tpm(states, lags, seed):
    """A clean chain written with 6 decimals: every row sums to exactly 1, most of it on the diagonal."""
    generator = random.Random(seed)
    rows = []
    for i in range(states):
        weights = [generator.randint(1, 100) for _ in range(states)]
        weights[i] += 6 * states * 10
        total = sum(weights)
        micro = [w * 1_000_000 // total for w in weights]
        micro[i] += 1_000_000 - sum(micro)
        rows.append(" ".join(f"{m // 1_000_000}.{m % 1_000_000:06d}" for m in micro))
    return f"{states} {lags}\n" + "\n".join(rows) + "\n"


@case
def grid_shows_the_curves_of_twelve_states(s):
    """lagcheck && lagtable && lagplot -o grid.svg on a clean chain written with 6 decimals: lagcheck finds
    nothing wrong, and every curve spans most of its frame."""
    (s.folder / "TPM.TXT").write_text(six_decimal_tpm(12, 60, seed=4))
    status, out, _ = s.run(s.lagcheck)
    expect(status == 0, f"lagcheck: status {status}\n{out.decode(errors='replace')}")
    table = s.table(six_decimal_tpm(12, 60, seed=4))
    expect(s.plot_ok("-o", "grid.svg") == b"", "-o grid.svg wrote to standard output")
    data = (s.folder / "grid.svg").read_bytes()
    stated = check_grid(data, table, list(range(1, 13)), (0, 60))
    values, _, _ = parse_table(table)
    for (i, j), (low, high) in stated.items():
        curve = [values[(lag, i, j)] for lag in range(61)]
        expect((max(curve) - min(curve)) / (high - low) >= 0.5, f"p({i},{j}) lies flat in its frame: "
               f"{min(curve)} to {max(curve)} on {low} to {high}")
    # On the unit scale, the curves off the diagonal lie along the bottom of their frames.
    unit = check_grid(s.plot_ok("--scale", "unit"), table, list(range(1, 13)), (0, 60), "unit")
    expect(set(unit.values()) == {(0.0, 1.0)}, f"unit scales {set(unit.values())}")
    expect(max(values[(lag, 1, 2)] for lag in range(61)) < 0.2, "the fixture lost its point")


@case
def grid_states_the_ends_of_its_scales(s):
    """The stated ends of each scale, pinned, with the worked example over lags 1 and 2 (every value in
    [0, 1], none 0): the unit scale starts at 0 all the same; the others state the ends from the data."""
    table = s.table(WORKED_EXAMPLE_TPM)
    lags = ("--lags", "1:2")
    unit = check_grid(s.plot_ok(*lags, "--scale", "unit"), table, [1, 2], (1, 2), "unit")
    expect(set(unit.values()) == {(0.0, 1.0)}, f"unit: {unit}")
    expect(svg_root(s.plot_ok(*lags, "--scale", "unit")).get("data-p") == "0.0000:1.0000", "unit: data-p")
    unit = check_grid(s.plot_ok(*lags, "--scale", "unit", "--states", "1"), table, [1], (1, 2), "unit")
    expect(unit == {(1, 1): (0.0, 1.0)}, f"unit over p(1,1), 0.86 to 0.9: {unit}")
    shared = check_grid(s.plot_ok(*lags, "--scale", "shared", "--states", "2"), table, [2], (1, 2), "shared")
    expect(shared == {(2, 2): (0.3, 0.5)}, f"shared over p(2,2): {shared}")
    free = check_grid(s.plot_ok(*lags), table, [1, 2], (1, 2))
    expect(free == {(1, 1): (0.86, 0.9), (1, 2): (0.1, 0.14), (2, 1): (0.5, 0.7), (2, 2): (0.3, 0.5)},
           f"free: {free}")
    shared = check_grid(s.plot_ok(*lags, "--scale", "shared"), table, [1, 2], (1, 2), "shared")
    expect(set(shared.values()) == {(0.0, 1.0)}, f"shared: {shared}")


def period_two_tpm(lags):
    """A chain that all but alternates between state 1 and the states 2 and 3."""
    return f"3 {lags}\n0.01 0.59 0.40\n0.97 0.02 0.01\n0.96 0.01 0.03\n"


@case
def grid_draws_each_phase_of_a_periodic_chain(s):
    table = s.table(period_two_tpm(200))
    values, _, _ = parse_table(table)
    data = s.plot_ok("--period", "2")
    check_grid(data, table, [1, 2, 3], (0, 200), period=2)
    # Each phase is a smooth curve: after its first lags it falls or rises steadily, with few points.
    for curve in svg_root(data).iter(f"{SVG}path"):
        if curve.get("class", "").split()[0] == "curve":
            points = subpaths(curve.get("d"))[0]
            ys = [y for _, y in points[2:]]
            expect(ys == sorted(ys) or ys == sorted(ys, reverse=True), f"{curve.find(f'{SVG}title').text} zigzags")
            expect(len(points) < 60, f"{len(points)} points in a phase's curve")
    expect(b"orange: lags 1, 3, 5, ..." in data, "no note of the phases")
    check_grid(s.plot_ok("--period", "3", "--lags", "10:20", "--scale", "unit"), table, [1, 2, 3], (10, 20), "unit",
               period=3)


def observed_table(values_by_lag, states):
    """A table in lagtable's layout of the given values (None for asterisks), lag by lag."""
    def field(value):
        if value is None:
            return "*******"
        text = f"{value:.4f}"
        return (text[1:] if text.startswith("0.") else text).rjust(7)
    labels = " ".join(f"p({i if i < 10 else '*'},{j if j < 10 else '*'})"
                      for i in range(1, states + 1) for j in range(1, states + 1))
    records = [f"  h {labels}"] + [(f"{lag:4d}" if lag < 1000 else " ***") + "".join(field(v) for v in row)
                                   for lag, row in enumerate(values_by_lag)]
    return ("\r\n".join(records) + "\r\n").encode()


@case
def grid_draws_observed_frequencies_over_the_curves(s):
    table = s.table((Path(__file__).resolve().parents[2] / "examples" / "three_states" / "TPM.TXT").read_text())
    values, _, _ = parse_table(table)
    generator = random.Random(8)
    rows = []
    for lag in range(21):
        row = [values[(lag, i, j)] for i in (1, 2, 3) for j in (1, 2, 3)]
        rows.append([None if lag % 7 == 3 and k >= 6 else min(1.0, max(0.0, v + generator.uniform(-0.03, 0.03)))
                     for k, v in enumerate(row)])
    observed = observed_table(rows, 3)
    (s.folder / "observed.txt").write_bytes(observed)
    for arguments, lags in (([], (0, 50)), (["--lags", "10:40", "--scale", "shared"], (10, 40)),
                            (["--period", "2"], (0, 50))):
        data = s.plot_ok("--observed", "observed.txt", *arguments)
        scale = "shared" if "shared" in arguments else "free"
        check_grid(data, table, [1, 2, 3], lags, scale, period=2 if "--period" in arguments else 1,
                   observed=observed)
    expect(b"9 of them have no pairs to count (*******) and are not drawn." in s.plot_ok("--observed", "observed.txt"),
           "no note of the rows without pairs")
    # Fewer lags than the table's is the rule; more are drawn as far as the table goes, with a note.
    longer = observed_table([rows[k % 21] for k in range(60)], 3)
    (s.folder / "longer.txt").write_bytes(longer)
    data = s.plot_ok("--observed", "longer.txt")
    check_grid(data, table, [1, 2, 3], (0, 50), observed=longer)
    expect(b"They run on to lag 59, past the table's last lag 50: those are not drawn." in data,
           "no note of the lags past the table")
    # Another chain, or a file that is no table.
    (s.folder / "two.txt").write_bytes(observed_table([[1, 0, 0, 1]], 2))
    (s.folder / "cut.txt").write_bytes(observed[:100])
    for name, message in (("two.txt", b"lagplot: two.txt: the observed frequencies are of 2 states, the table "
                                      b"Dravolin.TXT of 3\n"),
                          ("cut.txt", b"lagplot: cut.txt:2:"),
                          ("none.txt", b"lagplot: cannot open none.txt: No such file or directory\n")):
        status, out, err = s.plot("--observed", name, "-o", "drawing.svg")
        expect(status == 1 and out == b"" and err.startswith(message), f"{name}: status {status}, {err!r}")
        expect(not (s.folder / "drawing.svg").exists(), f"{name}: a drawing was written")


@case
def heatmap_colour_ranges(s):
    table = s.table("2 1\n0.52 0.48\n0.47 0.53\n")
    for arguments, stated in (([], "0.4600:0.5400"), (["--range", "auto"], "0.4600:0.5400"),
                              (["--range", "unit"], "0.0000:1.0000"), (["--range", "0.5:0.52"], "0.5000:0.5200")):
        data = s.plot_ok("--heatmap", "1", *arguments)
        check_heatmap(data, table, [1, 2], 1)
        root = svg_root(data)
        expect(root.get("data-p") == stated, f"{arguments}: data-p {root.get('data-p')}, expected {stated}")
        labels = [t.text for t in root.iter(f"{SVG}text") if t.get("class") is None and t.text[0].isdigit()]
        low, high = stated.split(":")
        expect(float(labels[0]) == float(low) and float(labels[-1]) == float(high),
               f"{arguments}: the colour bar is labelled {labels}")
        expect(root.find(f"{SVG}text[@class='bartitle']").text == "p(i,j)", f"{arguments}: no title on the bar")
    expect(b"3 values lie outside the colour range" in s.plot_ok("--heatmap", "1", "--range", "0.5:0.52"),
           "no note of the values outside the range")
    # A near-uniform matrix uses the whole colour map.
    table = s.table(random_tpm(80, 5, seed=1))
    data = s.plot_ok("--heatmap", "5")
    check_heatmap(data, table, list(range(1, 81)), 5)
    fills = {rect.get("fill") for rect in svg_root(data).iter(f"{SVG}rect") if rect.find(f"{SVG}title") is not None}
    # The map runs from a luminance of 0.02 to 0.83; a scale from 0 would give its upper third alone.
    spread = max(map(luminance, fills)) - min(map(luminance, fills))
    expect(spread > 0.5, f"the colours span a luminance of {spread:.2f} only")


def bounded_run(s, arguments, bound, stdin=None):
    """Status and standard error of a run of lagplot whose address space is held to bound bytes (not under
    the sanitizers): a run that needs more fails to allocate it."""
    def hold():
        if not os.environ.get("LAGPLOT_SANITIZED"):
            resource.setrlimit(resource.RLIMIT_AS, (bound, bound))
    completed = subprocess.run([s.lagplot, *arguments], cwd=s.folder, stdin=stdin or subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=hold, timeout=60)
    return completed.returncode, completed.stderr


@case
def largest_tables_in_bounded_memory(s):
    """80 states and 1000 lags, in every view, and with observed frequencies of the same size: the run
    holds about the tables themselves, never their text."""
    if s.emulator:
        return
    table = s.table(random_tpm(80, 1000, seed=5))
    (s.folder / "observed.txt").write_bytes(table)
    for arguments in (["--heatmap", "1000"], ["--csv"], ["--states", "1-12"],
                      ["--states", "69-80", "--observed", "observed.txt", "--scale", "shared"]):
        status, err = bounded_run(s, arguments, 64 * MiB)
        expect(status == 0 and err == b"", f"{arguments}: status {status}, {err!r}")
    # A lag more than the tables hold is refused where it begins.
    (s.folder / "long.txt").write_bytes(table + table.split(b"\r\n")[-2].replace(b" ***", b" ***", 1) + b"\r\n")
    status, _, err = s.plot("long.txt")
    expect(status == 1 and err.startswith(b"lagplot: long.txt:1003:1: expected the end of the file after the record "
                                          b"of lag 1000 (a table holds at most 1000 lags)"), f"{status}, {err!r}")


@case
def endless_inputs_stop_at_once(s):
    """A device of zeros, blanks without end on a pipe, and standard input that never ends: each is refused
    at its first record, in a few blocks' memory (a run that read on would not end, or would run out of it)."""
    if s.emulator:
        return
    (s.folder / "Dravolin.TXT").symlink_to("/dev/zero")
    os.mkfifo(s.folder / "blanks.txt")
    stop = threading.Event()

    def pour(open_target):
        try:
            with open_target() as target:
                block = b" " * 65536
                while not stop.is_set():
                    target.write(block)
        except (BrokenPipeError, OSError):
            pass

    header = b'expected the header record ("  h p(1,1) ...")'
    for arguments, expected in (([], b"lagplot: Dravolin.TXT:1:1: " + header + b', found "\\x00'),
                                (["--heatmap", "0", "blanks.txt"], b"lagplot: blanks.txt:1:1: " + header),
                                (["-", "--csv"], b"lagplot: standard input:1:1: " + header)):
        stop.clear()
        stdin = None
        if "blanks.txt" in arguments:
            writer = threading.Thread(target=pour, args=(lambda: open(s.folder / "blanks.txt", "wb"),), daemon=True)
        else:
            writer = None
        if "-" in arguments:
            read_end, write_end = os.pipe()
            stdin = read_end
            writer = threading.Thread(target=pour, args=(lambda: os.fdopen(write_end, "wb"),), daemon=True)
        if writer:
            writer.start()
        status, err = bounded_run(s, arguments, 16 * MiB, stdin)
        stop.set()
        if stdin is not None:
            os.close(stdin)
        if writer:
            writer.join(timeout=10)
        expect(status == 1 and err.startswith(expected), f"{arguments}: status {status}, {err!r}")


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
        ("Dravolin.TXT", cut, [], b"lagplot: Dravolin.TXT:3:15: expected 4 values in the record of lag 1, found the "
                                  b"end of the file after 1 (the table is cut short, or lagtable is still writing it)\n"),
        ("other.txt", lettered, ["other.txt"], b"lagplot: other.txt:3:12: expected an F7.4 field such as "
                                               b"\"  .5000\" or \"*******\", found \"  .1a00\"\n"),
        ("empty.txt", b"", ["empty.txt"], b"lagplot: empty.txt:1:1: expected the header record (\"  h p(1,1) ...\"), "
                                          b"found an empty file (the table is cut short, or lagtable is still writing it)\n"),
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
    # lagtable writes its table in blocks of 1024 bytes: a reader between two of them finds it cut short.
    table = s.table(random_tpm(5, 200, seed=9))
    for size in (1024, 4096, len(table) - 1024):
        (s.folder / "Dravolin.TXT").write_bytes(table[:size])
        status, out, err = s.plot("--csv")
        expect(status == 1 and out == b"" and err.endswith(b"(the table is cut short, or lagtable is still writing it)\n"),
               f"the first {size} bytes: status {status}, {err!r}")
    if not s.emulator:
        (s.folder / "folder").mkdir()
        status, out, err = s.plot("folder")
        expected = b"lagplot: cannot read folder: Is a directory\n"
        expect((status, out, err) == (1, b"", expected), f"a folder: status {status}, {err!r}")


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
        (["--scale", "log"], [b"--scale wants unit, shared or free"]),
        (["--scale", "unit", "--scale", "free"], [b"option '--scale' is given twice"]),
        (["--period", "14", "--states", "1"], [b"--period: a chain of 13 states has at most 13 phases, not 14"]),
        (["--period", "0"], [b"option '--period' needs auto or a whole number from 1 to 80, not '0'"]),
        (["--graph", "--heatmap", "1"], [b"cannot be combined"]),
        (["--graph", "--min-p", "2"], [b"option '--min-p' needs a probability from 0 to 1"]),
        (["--min-p", "0.1"], [b"--min-p is for --graph"]),
        (["--tpm", "TPM.TXT"], [b"--tpm is for --graph, --html and --period auto"]),
        (["--heatmap", "1", "--range", "0.5:0.2"], [b"LO must be below HI"]),
        (["--range", "unit"], [b"--range is for --heatmap"]),
        (["--heatmap", "1", "--scale", "unit"], [b"--scale is for the grid"]),
        (["--csv", "--observed", "x.txt"], [b"--observed is for the grid"]),
        (["-", "--observed", "-"], [b"standard input"]),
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


# Six states: a closed class of period 1 (1, 2), a closed class of period 2 (3, 4), an absorbing state (5) and
# a transient state (6); p(2,2) lies just below 0.05, p(6,1) on it.
CLASSES_TPM = ("6 4\n0.5 0.5 0 0 0 0\n0.9501 0.0499 0 0 0 0\n0 0 0 1 0 0\n0 0 1 0 0 0\n0 0 0 0 1 0\n"
               "0.05 0 0.2 0 0.25 0.5\n")


def tpm_entries(tpm):
    """{(i, j): p} from the text of a TPM.TXT of decimals, exactly."""
    lines = tpm.split("\n")
    states = int(lines[0].split()[0])
    return {(i + 1, j + 1): Fraction(value) for i in range(states) for j, value in enumerate(lines[1 + i].split())}


def dot_graph(text):
    """The nodes {state: attributes}, the edges {(i, j): attributes} and the clusters {name: [states]} of lagplot's
    DOT text."""
    def attributes(listed):
        return dict(re.findall(r'(\w+)=("(?:[^"\\]|\\.)*"|[^,\]]+)', listed))
    nodes, edges, clusters, cluster = {}, {}, {}, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("subgraph cluster_"):
            cluster = line.split()[1]
            clusters[cluster] = []
        elif line == "}":
            cluster = None
        elif (edge := re.fullmatch(r"s(\d+) -> s(\d+) \[(.*)\];", line)):
            edges[(int(edge[1]), int(edge[2]))] = attributes(edge[3])
        elif (node := re.fullmatch(r"s(\d+) \[(.*)\];", line)):
            nodes[int(node[1])] = attributes(node[2])
            if cluster:
                clusters[cluster].append(int(node[1]))
    return nodes, edges, clusters


@case
def graph_tells_the_classes_apart_and_keeps_to_its_threshold(s):
    s.table(CLASSES_TPM)
    entries = tpm_entries(CLASSES_TPM)
    for smallest in ("0.01", "0.05", "0.5"):
        expect(s.plot_ok("--dot", "chain.dot", "--min-p", smallest) == b"", "--dot wrote to standard output")
        text = (s.folder / "chain.dot").read_text(encoding="utf-8")
        nodes, edges, clusters = dot_graph(text)
        expected = {pair for pair, p in entries.items() if p > 0 and p >= Fraction(smallest)}
        expect(set(edges) == expected, f"--min-p {smallest}: edges {sorted(edges)}, expected {sorted(expected)}")
        for (i, j), edge in edges.items():
            expect(edge["label"] == f'"{float(entries[(i, j)]):.4f}"', f"p({i},{j}) labelled {edge['label']}")
        hidden = sum(1 for p in entries.values() if 0 < p < Fraction(smallest))
        expect((f"{hidden} transition" in text) == (hidden > 0), f"--min-p {smallest}: no count of {hidden} hidden")
    expect(edges[(3, 4)]["penwidth"] > edges.get((1, 1), {"penwidth": "0"})["penwidth"], "width does not grow with p")
    # Each kind and each closed class its colour; the closed classes in boxes of their own.
    fill = {state: node["fillcolor"] for state, node in nodes.items()}
    expect(fill[1] == fill[2] and fill[3] == fill[4], f"a class in two colours: {fill}")
    expect(len({fill[1], fill[3], fill[5], fill[6]}) == 4, f"two kinds share a colour: {fill}")
    expect(nodes[5].get("shape") == "doublecircle" and "dashed" in nodes[6]["style"], "absorbing or transient unmarked")
    expect(sorted(clusters.values()) == [[1, 2], [3, 4]], f"clusters {clusters}")
    expect("period 2: states 3, 4" in text and "absorbing" in text and "transient" in text, "no legend")
    # A graph too dense to lay out says which smallest edge would do; the text is written all the same.
    s.table(random_tpm(16, 1, seed=13), name="dense.txt")
    status, out, err = s.plot("--graph", "dense.txt")
    found = re.fullmatch(rb"lagplot: --graph: (\d+) edges of p >= 0.01 are too many to draw \(at most 240\); "
                         rb"--min-p (\S+) leaves (\d+), or pick states with --states \(--dot writes the DOT text of "
                         rb"any size\)\n", err.splitlines(keepends=True)[0])
    expect(status == 2 and out == b"" and found, f"a dense graph: {status} {err!r}")
    expect(len(dot_graph(s.plot_ok("--dot", "-", "dense.txt").decode())[1]) == int(found[1]) > 240, "--dot is bounded")
    _, edges, _ = dot_graph(s.plot_ok("--dot", "-", "--min-p", found[2].decode(), "dense.txt").decode())
    expect(len(edges) == int(found[3]) <= 240, f"--min-p {found[2]} leaves {len(edges)} edges")
    smaller = f"{float(found[2]) - 0.0001:.4f}"
    expect(len(dot_graph(s.plot_ok("--dot", "-", "--min-p", smaller, "dense.txt").decode())[1]) > 240,
           f"--min-p {smaller} would do too")
    s.table(CLASSES_TPM)
    s.plot_ok("--dot", "loops.dot")
    expect((1, 1) in dot_graph((s.folder / "loops.dot").read_text())[1], "no self-loop")
    if s.emulator or not shutil.which("dot"):
        return
    # dot takes the text, and the drawing carries the colours.
    completed = subprocess.run(["dot", "-Tsvg", "loops.dot"], cwd=s.folder, capture_output=True, timeout=60)
    expect(completed.returncode == 0 and completed.stderr == b"", f"dot: {completed.returncode} {completed.stderr!r}")
    expect(s.plot_ok("--graph", "-o", "chain.svg") == b"", "--graph -o wrote to standard output")
    drawing = (s.folder / "chain.svg").read_bytes()
    root = ElementTree.fromstring(drawing)
    titles = {t.text for t in root.iter(f"{SVG}title")}
    expect({"s1", "s6", "s1->s1", "s6->s3"} <= titles, f"the drawing lacks nodes or edges: {sorted(titles)[:20]}")
    for colour in set(fill.values()):
        expect(f'fill="{colour.strip(chr(34))}"'.encode() in drawing, f"no {colour} in the drawing")
    expect(s.plot_ok("--graph") == drawing, "--graph on standard output differs from -o")


@case
def graph_without_dot_names_the_package(s):
    if s.emulator:
        return
    s.table(CLASSES_TPM)
    (s.folder / "empty").mkdir()
    environment = dict(os.environ, PATH=str(s.folder / "empty"))
    for arguments in (["--graph", "-o", "chain.svg"], ["--graph", "--dot", "chain.dot", "-o", "chain.svg"]):
        status, out, err = s.plot(*arguments, env=environment)
        expect(status == 1 and out == b"" and b"Graphviz" in err and b"the package graphviz" in err
               and err.count(b"\n") == 1, f"{arguments} without dot: {status} {err!r}")
        expect(not (s.folder / "chain.svg").exists() and not (s.folder / "chain.dot").exists(),
               f"{arguments} without dot left a file")
    status, _, err = s.plot("--dot", "chain.dot", env=environment)
    expect(status == 0 and err == b"" and (s.folder / "chain.dot").read_bytes().startswith(b"digraph chain {\n"),
           f"--dot without dot: {status} {err!r}")


@case
def graph_takes_the_matrix_from_the_tables_tpm(s):
    # p(1,2) is too small for a field of the table, whose lag 1 shows state 1 as absorbing.
    tpm = "2 3\n0.99997 0.00003\n0 1\n"
    table = s.table(tpm)
    nodes, edges, _ = dot_graph(s.plot_ok("--dot", "-", "--min-p", "0").decode())
    expect(edges[(1, 2)]["label"] == '"<0.0001"' and "transient" in nodes[1]["tooltip"],
           f"from TPM.TXT: {edges} {nodes}")
    (s.folder / "copy.txt").write_bytes(table)
    text = s.plot_ok("--dot", "-", "--min-p", "0", "copy.txt").decode()
    nodes, edges, _ = dot_graph(text)
    expect((1, 2) not in edges and "absorbing" in nodes[1]["tooltip"] and "lag 1 of copy.txt" in text
           and "P to 4 decimals" in text, f"from lag 1: {text}")
    # A TPM.TXT changed after the table was written is not the table's.
    (s.folder / "TPM.TXT").write_text("2 3\n0.5 0.5\n0 1\n")
    os.utime(s.folder / "TPM.TXT", (time.time() + 10, time.time() + 10))
    expect(b"lag 1 of Dravolin.TXT" in s.plot_ok("--dot", "-"), "a newer TPM.TXT was taken for the table's")
    status, out, err = s.plot("--dot", "-", "--tpm", "TPM.TXT")
    expect(status == 1 and out == b"" and err == b"lagplot: TPM.TXT is not the one-step matrix of Dravolin.TXT: "
           b"p(1,1) at lag 1 is 0.5000 in lagtable's table of it, 1.0000 in the table\n", f"--tpm of another chain: {status} {err!r}")
    (s.folder / "TPM.TXT").write_text(tpm)
    expect(b"of TPM.TXT:" in s.plot_ok("--dot", "-", "--tpm", "TPM.TXT"), "--tpm not taken")
    status, _, err = s.plot("--dot", "-", "--tpm", "none.txt")
    expect(status == 1 and err == b"lagplot: cannot open none.txt: No such file or directory\n", f"{status} {err!r}")
    s.table("2 0\n0.5 0.5\n0.5 0.5\n", name="zero.txt")
    status, _, err = s.plot("--dot", "-", "zero.txt")
    expect(status == 1 and b"zero.txt has no lag 1" in err, f"a table of lag 0 alone: {status} {err!r}")


@case
def period_auto_takes_the_period_of_the_chain(s):
    # Every cycle of 1 -> {2, 3} -> 4 -> 1 has three steps.
    table = s.table("4 30\n0 0.6 0.4 0\n0 0 0 1\n0 0 0 1\n1 0 0 0\n")
    data = s.plot_ok("--period", "auto")
    check_grid(data, table, [1, 2, 3, 4], (0, 30), period=3)
    expect(b"the period of the chain in TPM.TXT" in data.replace(b"\n<text class=\"note\"", b""), "no note of the source")
    expect(b">teal" not in data and b">green: lags 2, 5, 8" in data, "not three phases")
    status, out, err = s.run(s.lagplot, "--period", "auto", "-", stdin=table)
    expect(status == 0 and b"lag 1 of standard" in out, f"from standard input: {status} {err!r}")
    table = s.table(period_two_tpm(20))
    data = s.plot_ok("--period", "auto")
    check_grid(data, table, [1, 2, 3], (0, 20))
    expect(b"has period 1: one curve for all the lags." in data, "no note that the chain is aperiodic")


@case
def names_in_every_view(s):
    table = s.table(CLASSES_TPM)
    names = ["sun", "rain", "fog", "snow", "hail", "a very long name for the sixth state of the chain"]
    (s.folder / "states.txt").write_text("".join(f"state {k + 1} = {name}\n" for k, name in enumerate(names)))
    data = s.plot_ok("--labels", "states.txt", "--states", "1-3,6")
    titles = [t.text for t in svg_root(data).iter(f"{SVG}text") if t.get("class") == "ptitle"]
    expect(titles[:3] == ["sun \u2192 sun", "sun \u2192 rain", "sun \u2192 fog"], f"panel titles {titles[:3]}")
    expect(titles[3].endswith("\u2026") and "\u2192" not in titles[3][-3:], f"a long title {titles[3]!r}")
    tooltips = [t.find(f"{SVG}title").text for t in svg_root(data).iter(f"{SVG}text") if t.get("class") == "ptitle"]
    expect(tooltips[3] == f"p(1,6): sun \u2192 {names[5]}", f"whole name in the tooltip: {tooltips[3]!r}")
    data = s.plot_ok("--labels", "states.txt", "--heatmap", "1")
    cells = [c.find(f"{SVG}title").text for c in svg_root(data).iter(f"{SVG}rect") if c.find(f"{SVG}title") is not None]
    expect(cells[1] == "p(1,2) = 0.5000, from sun to rain", f"cell title {cells[1]!r}")
    nodes, _, _ = dot_graph(s.plot_ok("--labels", "states.txt", "--dot", "-").decode())
    expect(nodes[2]["label"] == '"rain"' and nodes[6]["label"].endswith('\u2026"')
           and names[5] in nodes[6]["tooltip"], f"node labels {nodes}")
    values, _, _ = parse_table(table)
    expect(values[(1, 1, 2)] == 0.5, "fixture lost its point")


def cut_after_lag(table, lag):
    """The table's bytes up to the end of the record of lag."""
    end = 0
    for _ in range(lag + 2):
        end = table.index(b"\r\n", end) + 2
    return table[:end]


@case
def table_short_of_the_lags_of_its_tpm_is_refused(s):
    table = s.table(random_tpm(3, 1000, seed=11))
    (s.folder / "Dravolin.TXT").write_bytes(cut_after_lag(table, 651))
    status, out, err = s.plot("--csv")
    expect(status == 1 and out == b"" and err == b"lagplot: Dravolin.TXT:654:1: expected the record of lag 652, found "
           b"the end of the file: TPM.TXT beside it asks for lags up to 1000 (the table is cut short, or lagtable is "
           b"still writing it)\n", f"a table cut at a record's end: {status} {err!r}")
    (s.folder / "other.txt").write_bytes(cut_after_lag(table, 651))
    expect(s.plot_ok("--csv", "other.txt").count(b"\n") == 1 + 652 * 9, "a table of another name is not the TPM's")
    (s.folder / "TPM.TXT").write_text(random_tpm(2, 1000, seed=11))
    expect(s.plot_ok("--csv").count(b"\n") == 1 + 652 * 9, "a TPM.TXT of another chain was taken as the table's")


@case
def table_that_lagtable_is_writing_is_refused_or_waited_for(s):
    """lagtable paused while it writes the largest table: lagplot says that it is still writing, or with --wait
    waits until it has written the table, and then lists the whole of it."""
    if s.emulator:
        return
    (s.folder / "TPM.TXT").write_text(random_tpm(80, 1000, seed=12))
    subprocess.run([s.lagtable], cwd=s.folder, capture_output=True, check=True, timeout=600)
    whole = s.plot_ok("--csv", "--states", "1")
    (s.folder / "Dravolin.TXT").unlink()
    for attempt in range(20):
        writer = subprocess.Popen([s.lagtable], cwd=s.folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        output = s.folder / "Dravolin.TXT"
        while writer.poll() is None and not (output.exists() and output.stat().st_size > 0):
            time.sleep(0.0002)
        writer.send_signal(signal.SIGSTOP)
        if writer.poll() is not None or not output.exists():
            writer.wait()
            output.unlink(missing_ok=True)
            continue
        try:
            status, out, err = s.plot("--csv", "--states", "1")
            expect(status == 1 and out == b"" and err == b"lagplot: Dravolin.TXT: lagtable is still writing this table "
                   b"(--wait waits until it is written)\n", f"a paused writer: {status} {err!r}")
            waiting = subprocess.Popen([s.lagplot, "--wait", "--csv", "--states", "1"], cwd=s.folder,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            time.sleep(0.3)
            expect(waiting.poll() is None, "--wait did not wait for the paused writer")
        finally:
            writer.send_signal(signal.SIGCONT)
            writer.wait(timeout=600)
        out, err = waiting.communicate(timeout=600)
        expect(waiting.returncode == 0 and err == b"" and out == whole, f"--wait: {waiting.returncode} {err!r}")
        return
    raise Failure("lagtable ended before it could be paused in 20 runs")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--lagplot")
    parser.add_argument("--lagtable")
    parser.add_argument("--lagcheck")
    parser.add_argument("--version", default="", help="the project's version, which --version shows")
    parser.add_argument("--case", choices=sorted(CASES))
    arguments = parser.parse_args()
    if arguments.list:
        print(";".join(CASES))
        return 0
    with tempfile.TemporaryDirectory(prefix="lagplot-e2e-") as folder:
        try:
            programs = (os.path.abspath(arguments.lagplot), os.path.abspath(arguments.lagtable),
                        os.path.abspath(arguments.lagcheck))
            CASES[arguments.case](Scratch(*programs, folder, arguments.version))
        except Failure as failure:
            print(f"{arguments.case}: {failure}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
