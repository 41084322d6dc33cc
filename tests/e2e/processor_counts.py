#!/usr/bin/env python3
"""Runs the real binary on the same inputs with 1, 2, 3 and all of the
processors this machine offers (taskset), and checks that every run leaves
the same bytes: Dravolin.TXT, TPM.TXT, standard output, standard error and
the exit status. The tool starts no threads on one processor and, for large
tables, some on more, so this compares threaded runs with the plain one.

Inputs: the largest tables (80 states, 1000 lags), a middle size, powers
that overflow at different lags in different rows of an 80-state table, and
the largest tables written to a full device, whose first block fails while
the fields of the next records are being edited ahead.

    processor_counts.py --binary PATH     (exit 0 pass, 1 fail, 77 skipped)
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))
import write_workload  # noqa: E402

SKIPPED = 77
FILES = ("TPM.TXT", "Dravolin.TXT")
PREVIOUS = b"previous output\r\n"


def overflowing_input():
    """Rows 9 and 50 grow by 1e150 a lag and overflow at lags 3 and 4; the
    rest is an ordinary chain."""
    lines = write_workload.workload(80, 1000, 2).splitlines()
    lines[1 + 9 - 1] = " ".join(["1E150"] * 80)
    lines[1 + 50 - 1] = " ".join(["1E100"] * 80)
    return ("\n".join(lines) + "\n").encode()


LARGEST = write_workload.workload(80, 1000, 1).encode()
INPUTS = {
    "largest tables": (LARGEST, False),
    "middle size": (write_workload.workload(37, 400, 4).encode(), False),
    "overflow": (overflowing_input(), False),
    "full device": (LARGEST, True),
}


def run(binary, processors, tpm, full_device, scratch):
    scratch.mkdir()
    (scratch / "TPM.TXT").write_bytes(tpm)
    if full_device:
        os.symlink("/dev/full", scratch / "Dravolin.TXT")
    else:
        (scratch / "Dravolin.TXT").write_bytes(PREVIOUS)
    command = ["taskset", "-c", ",".join(str(p) for p in processors), os.path.abspath(binary)]
    completed = subprocess.run(command, cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True, timeout=600)
    files = {name: (scratch / name).read_bytes() if (scratch / name).is_file() and not full_device else None
             for name in FILES}
    return {"status": completed.returncode, "stdout": completed.stdout, "stderr": completed.stderr, **files}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    arguments = parser.parse_args()
    if shutil.which("taskset") is None or not hasattr(os, "sched_getaffinity"):
        print("SKIPPED: taskset is needed to choose the processors")
        return SKIPPED
    allowed = sorted(os.sched_getaffinity(0))
    counts = sorted({1, min(2, len(allowed)), min(3, len(allowed)), len(allowed)})
    if len(counts) < 2:
        print("SKIPPED: one processor only")
        return SKIPPED
    failures = 0
    with tempfile.TemporaryDirectory(prefix="lagtable-processors-") as folder:
        if not os.path.exists("/dev/full"):
            del INPUTS["full device"]
        for name, (tpm, full_device) in INPUTS.items():
            runs = {count: run(arguments.binary, allowed[:count], tpm, full_device, Path(folder) / f"{name} on {count}")
                    for count in counts}
            reference = runs[1]
            for count, result in runs.items():
                for key, value in result.items():
                    if value != reference[key]:
                        failures += 1
                        shown = value[:200] if isinstance(value, bytes) else value
                        print(f"{name}, {count} processors: {key} differs from one processor's: {shown!r}")
            if name == "overflow" and not reference["stderr"].startswith(b"\r\nrun-time error M6104: MATH"):
                failures += 1
                print(f"overflow: no overflow report on one processor: {reference['stderr']!r}")
            if name == "overflow" and reference["Dravolin.TXT"] != PREVIOUS:
                failures += 1
                print("overflow: Dravolin.TXT was changed")
            if name == "full device" and not reference["stderr"].startswith(b"\r\nrun-time error F6422: WRITE"):
                failures += 1
                print(f"full device: no write report on one processor: {reference['stderr']!r}")
    print(f"processor counts {counts}: {'same bytes' if failures == 0 else f'{failures} differences'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
