#!/usr/bin/env python3
"""lagfit's progress line: a run that goes past a second shows it on standard
error where that is a terminal (here a pseudo-terminal), and clears it at the
end; never where standard error is a pipe, and never with --quiet. The input
comes on standard input in two halves a little more than a second apart, so
the run lasts past a second on any machine.

    progress_cases.py --list
    progress_cases.py --lagfit PATH --case NAME

Status 77 (skipped) where the terminal path cannot be tried: no
pseudo-terminals, or a Windows executable under an emulator, whose console
is not the terminal it is handed.
"""
import argparse
import os
import select
import subprocess
import sys
import threading
import time
from typing import List, Optional

HALF = b"a\nb\nb\n" * 3_000_000
REPORT_START = b"Input: standard input\n"


def emulator() -> List[str]:
    return [part for part in os.environ.get("LAGTABLE_EMULATOR", "").split(";") if part]


def feed_slowly(stdin) -> None:
    stdin.write(HALF)
    stdin.flush()
    time.sleep(1.3)
    stdin.write(HALF)
    stdin.close()


def run(lagfit: str, arguments: List[str], terminal: bool):
    """Standard output, standard error and the status of a run fed slowly."""
    master: Optional[int] = None
    if terminal:
        import pty
        master, slave = pty.openpty()
        error = slave
    else:
        error = subprocess.PIPE
    process = subprocess.Popen(emulator() + [lagfit, "-", "-o", "P.TXT", "--force", "--bootstrap", "0"] + arguments,
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=error)
    feeder = threading.Thread(target=feed_slowly, args=(process.stdin,))
    feeder.start()
    shown = b""
    if terminal:
        os.close(error)
    out = process.stdout.read()
    if terminal:
        while True:
            ready, _, _ = select.select([master], [], [], 1.0)
            if not ready:
                break
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            if not data:
                break
            shown += data
        os.close(master)
    else:
        shown = process.stderr.read()
    feeder.join()
    return out, shown, process.wait(timeout=120)


def case_pipe(lagfit: str) -> List[str]:
    out, shown, status = run(lagfit, [], False)
    problems = [] if status == 0 else [f"status {status}"]
    if shown:
        problems.append(f"standard error, a pipe, shows {shown[:200]!r}")
    if not out.startswith(REPORT_START):
        problems.append(f"the report is missing: {out[:200]!r}")
    return problems


def case_terminal(lagfit: str) -> List[str]:
    out, shown, status = run(lagfit, [], True)
    problems = [] if status == 0 else [f"status {status}"]
    if not shown.startswith(b"\rlagfit: read ") or b" MB" not in shown:
        problems.append(f"no progress line: {shown[:200]!r}")
    # Cleared at the end: blanks over the longest line, back to its start.
    width = max(len(line) for line in shown.split(b"\r"))
    if not shown.endswith(b"\r" + b" " * width + b"\r"):
        problems.append(f"the line is not cleared: {shown[-120:]!r}")
    if not out.startswith(REPORT_START):
        problems.append(f"the report is missing: {out[:200]!r}")
    return problems


def case_quiet(lagfit: str) -> List[str]:
    out, shown, status = run(lagfit, ["--quiet"], True)
    problems = [] if status == 0 else [f"status {status}"]
    if shown or out:
        problems.append(f"--quiet shows {shown[:200]!r} and prints {out[:200]!r}")
    return problems


CASES = {"not_on_a_pipe": (case_pipe, False), "on_a_terminal": (case_terminal, True),
         "never_with_quiet": (case_quiet, True)}


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--lagfit")
    parser.add_argument("--case")
    arguments = parser.parse_args()
    if arguments.list:
        print(";".join(CASES))
        return 0
    test, needs_terminal = CASES[arguments.case]
    if needs_terminal:
        try:
            import pty  # noqa: F401
        except ImportError:
            print("skipped: no pseudo-terminals here")
            return 77
        if emulator():
            print("skipped: a Windows executable under an emulator has a console of its own, not the terminal")
            return 77
    problems = test(arguments.lagfit)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
