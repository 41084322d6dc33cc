#!/usr/bin/env python3
"""Shards counted apart and joined: an input cut at line boundaries chosen at
random into 1 to 16 shards, each counted by its own run of lagfit
--save-counts, and the shards' counts joined by lagfit --counts, give the
same TPM.TXT, observed table, report and JSON, byte for byte, as one run
over the whole input. A shard of a table repeats the header, as the parts of
a table that a cluster writes do.

    shard_cases.py --list
    shard_cases.py --lagfit PATH --case NAME

A Windows executable runs under the command in LAGTABLE_EMULATOR (a
;-separated list, as CMake writes it).
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
from pathlib import Path
from typing import Callable, Dict, List, Tuple

SHARD_COUNTS = [1, 2, 3, 5, 9, 16]


def emulator() -> List[str]:
    return [part for part in os.environ.get("LAGTABLE_EMULATOR", "").split(";") if part]


def chain_lines(count: int, seed: int, blank: float = 0.0, missing: float = 0.0) -> List[str]:
    """Labels of a sticky chain on four states, with blank lines and NA among them."""
    rng = random.Random(seed)
    state, lines = 0, []
    for _ in range(count):
        draw = rng.random()
        if draw < blank:
            lines.append("")
        elif draw < blank + missing:
            lines.append("NA")
        else:
            if rng.random() > 0.6:
                state = rng.randrange(4)
            lines.append("abcd"[state])
    return lines


def plain(seed: int) -> Tuple[str, List[str], List[str]]:
    return "", chain_lines(3000, seed), []


def blank_lines(seed: int) -> Tuple[str, List[str], List[str]]:
    return "", chain_lines(3000, seed, blank=0.02), []


def missing(seed: int) -> Tuple[str, List[str], List[str]]:
    return "", chain_lines(3000, seed, missing=0.03), ["--missing", "NA"]


def by_column(seed: int) -> Tuple[str, List[str], List[str]]:
    """A table of sites, each a sequence of about 60 rows, empty cells among them."""
    labels = chain_lines(3000, seed, missing=0.02)
    rows = [f"s{at // 60 + (at % 7 == 0 and at % 60 < 3)},{'' if label == 'NA' else label}"
            for at, label in enumerate(labels)]
    return "site,rock\n", rows, ["--column", "rock", "--by", "site"]


CASES: Dict[str, Callable[[int], Tuple[str, List[str], List[str]]]] = {
    "plain_sequence": plain,
    "blank_line_breaks": blank_lines,
    "missing_values": missing,
    "by_sequences_cut_inside": by_column,
}


def run(lagfit: str, arguments: List[str], cwd: Path) -> subprocess.CompletedProcess:
    return subprocess.run(emulator() + [lagfit] + arguments, cwd=cwd, capture_output=True, timeout=120)


def outputs(lagfit: str, arguments: List[str], cwd: Path) -> Dict[str, bytes]:
    result = run(lagfit, arguments + ["--input-name", "the log", "--observed", "observed.txt", "--json=fit.json",
                                      "--force"], cwd)
    if result.returncode != 0:
        raise AssertionError(f"{arguments}: status {result.returncode}: {result.stderr.decode(errors='replace')}")
    found = {"report": result.stdout}
    for name in ("TPM.TXT", "observed.txt", "fit.json"):
        found[name] = (cwd / name).read_bytes()
    return found


def run_case(name: str, lagfit: str) -> List[str]:
    header, rows, layout = CASES[name](len(name))
    text = header + "".join(row + "\n" for row in rows)
    problems = []
    with tempfile.TemporaryDirectory() as directory:
        directory = Path(directory)
        (directory / "whole.txt").write_bytes(text.encode())
        whole = outputs(lagfit, layout + ["whole.txt"], directory)
        rng = random.Random(7)
        for shards in SHARD_COUNTS:
            cuts = sorted(rng.sample(range(1, len(rows)), shards - 1))
            counts = []
            for index, (start, end) in enumerate(zip([0] + cuts, cuts + [len(rows)])):
                shard = f"shard{index}.txt"
                (directory / shard).write_bytes((header + "".join(row + "\n" for row in rows[start:end])).encode())
                saved = run(lagfit, layout + ["--save-counts", f"shard{index}.counts", shard], directory)
                if saved.returncode != 0 or saved.stdout:
                    problems.append(f"{shards} shards, shard {index}: status {saved.returncode}, "
                                    f"{saved.stdout!r} {saved.stderr!r}")
                counts += ["--counts", f"shard{index}.counts"]
            joined = outputs(lagfit, counts, directory)
            for kind, data in whole.items():
                if joined[kind] != data:
                    problems.append(f"{shards} shards: the {kind} differs from one pass")
            for path in directory.glob("shard*"):
                path.unlink()
    return problems


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--lagfit")
    parser.add_argument("--case")
    arguments = parser.parse_args()
    if arguments.list:
        print(";".join(CASES))
        return 0
    problems = run_case(arguments.case, arguments.lagfit)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
