#!/usr/bin/env python3
"""Runs the native and the Windows executable on the same inputs and checks
that they leave the same bytes behind.

Each input is run by both programs, each in a fresh directory of its own:
every end-to-end case folder (its TPM.TXT and Dravolin.TXT, if present), a
few generated workloads (bench/write_workload.py), up to the largest tables
of 80 states and 1000 lags, and a matrix whose powers overflow. Compared
are Dravolin.TXT and TPM.TXT as the runs leave them (or their absence),
standard output, standard error and the exit status.

The Windows executable runs under the command in LAGTABLE_EMULATOR
(a ;-separated list, as CMake writes it), or --emulator.
"""
import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # the imports below leave no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import write_workload  # noqa: E402
from harness import emulator  # noqa: E402

FILES = ("TPM.TXT", "Dravolin.TXT")
WORKLOADS = ((80, 1000, 1), (17, 60, 7), (1, 1000, 3))
OVERFLOWING = b"2 1000\n1e200 1e200\n1e200 1e200\n"


def run(command, inputs, scratch):
    scratch.mkdir()
    for name, content in inputs.items():
        (scratch / name).write_bytes(content)
    completed = subprocess.run(command, cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True, timeout=900)
    files = {name: (scratch / name).read_bytes() if (scratch / name).is_file() else None for name in FILES}
    return {"status": completed.returncode, "stdout": completed.stdout, "stderr": completed.stderr, **files}


def describe(value):
    if value is None:
        return "absent"
    if isinstance(value, int):
        return f"status {value}"
    return f"{len(value)} bytes"


def differences(native, windows):
    problems = []
    for key in native:
        if native[key] == windows[key]:
            continue
        a, b = native[key], windows[key]
        detail = f"native {describe(a)}, windows {describe(b)}"
        if isinstance(a, bytes) and isinstance(b, bytes):
            offset = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            detail += f", first difference at byte {offset}: {a[offset:offset + 24]!r} / {b[offset:offset + 24]!r}"
        problems.append(f"{key}: {detail}")
    return problems


def inputs_of_cases(cases_dir):
    for case_dir in sorted(Path(cases_dir).iterdir()):
        if case_dir.is_dir():
            yield case_dir.name, {n: (case_dir / n).read_bytes() for n in FILES if (case_dir / n).is_file()}


def generated_inputs():
    for states, lags, seed in WORKLOADS:
        text = write_workload.workload(states, lags, seed).encode("ascii")
        yield f"workload {states} states, {lags} lags, seed {seed}", {"TPM.TXT": text}
    yield "overflowing powers", {"TPM.TXT": OVERFLOWING}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--native", required=True, help="the executable built for this system")
    parser.add_argument("--windows", required=True, help="the Windows executable")
    parser.add_argument("--emulator", help="the command that runs the Windows executable")
    parser.add_argument("--cases", required=True, help="the folder of end-to-end case folders")
    arguments = parser.parse_args()
    runner = shlex.split(arguments.emulator.replace(";", " ")) if arguments.emulator is not None else emulator()
    windows_command = runner + [os.path.abspath(arguments.windows)]

    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="lagtable-compare-") as scratch:
        scratch = Path(scratch)
        inputs = list(inputs_of_cases(arguments.cases)) + list(generated_inputs())
        for number, (name, files) in enumerate(inputs):
            native = run([os.path.abspath(arguments.native)], files, scratch / f"{number}-native")
            windows = run(windows_command, files, scratch / f"{number}-windows")
            problems = differences(native, windows)
            shutil.rmtree(scratch / f"{number}-native")
            shutil.rmtree(scratch / f"{number}-windows")
            if problems:
                failed += 1
                print(f"DIFFERENT {name}")
                for problem in problems:
                    print(f"  {problem}")
            else:
                passed += 1
                print(f"same      {name}: status {native['status']}, Dravolin.TXT {describe(native['Dravolin.TXT'])}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
