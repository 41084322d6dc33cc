#!/usr/bin/env python3
"""Runs one end-to-end case folder against the real binary.

A case folder holds the files the run starts with (TPM.TXT, and
Dravolin.TXT when an existing output file is part of the case) and an
expected/ folder with the bytes the run must leave: Dravolin.TXT (or a file
named Dravolin.TXT.absent when the run must not create one), stdout, stderr
and status. TPM.TXT must be unchanged unless expected/TPM.TXT says otherwise.
The run happens in a fresh temporary directory; the first difference is
reported by record and column.
"""
import argparse
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # the import below leaves no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from harness import emulator  # noqa: E402

INPUT = "TPM.TXT"
OUTPUT = "Dravolin.TXT"


def first_difference(name, actual, expected):
    if actual == expected:
        return None
    actual_records = actual.split(b"\n")
    expected_records = expected.split(b"\n")
    for number, (got, want) in enumerate(zip(actual_records, expected_records), start=1):
        if got != want:
            column = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
            return (f"{name}: record {number} differs at column {column + 1}\n"
                    f"  expected: {want[max(0, column - 30):column + 30]!r}\n"
                    f"  actual:   {got[max(0, column - 30):column + 30]!r}")
    return (f"{name}: {len(actual_records)} records where {len(expected_records)} were expected "
            f"({len(actual)} bytes, expected {len(expected)})")


def run(binary, case_dir):
    case_dir = Path(case_dir)
    expected_dir = case_dir / "expected"
    with tempfile.TemporaryDirectory(prefix="lagtable-e2e-") as scratch:
        scratch = Path(scratch)
        for name in (INPUT, OUTPUT):
            if (case_dir / name).exists():
                shutil.copyfile(case_dir / name, scratch / name)
        command = emulator() + [binary]
        # Standard output and error go to files: no line-end translation may
        # show there either.
        console = Path(tempfile.mkdtemp(prefix="lagtable-console-"))
        with open(console / "stdout", "wb") as stdout, open(console / "stderr", "wb") as stderr:
            completed = subprocess.run(command, cwd=scratch, stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                                       timeout=600)
        problems = []
        status = int((expected_dir / "status").read_text().strip())
        if completed.returncode != status:
            problems.append(f"status {completed.returncode}, expected {status}")
        for name in ("stdout", "stderr"):
            problems.append(first_difference(name, (console / name).read_bytes(), (expected_dir / name).read_bytes()))
        shutil.rmtree(console)
        if (expected_dir / (OUTPUT + ".absent")).exists():
            if (scratch / OUTPUT).exists():
                problems.append(f"{OUTPUT} was created")
        else:
            if not (scratch / OUTPUT).exists():
                problems.append(f"{OUTPUT} is missing")
            else:
                problems.append(first_difference(OUTPUT, (scratch / OUTPUT).read_bytes(),
                                                 (expected_dir / OUTPUT).read_bytes()))
        expected_input = expected_dir / INPUT if (expected_dir / INPUT).exists() else case_dir / INPUT
        if expected_input.exists():
            problems.append(first_difference(INPUT, (scratch / INPUT).read_bytes(), expected_input.read_bytes()))
        problems = [p for p in problems if p]
        for problem in problems:
            print(problem)
        return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--case", required=True)
    arguments = parser.parse_args()
    sys.exit(run(arguments.binary, arguments.case))


if __name__ == "__main__":
    main()
