#!/usr/bin/env python3
"""lagcheck run as a user runs it: one table of cases, each run through the
real binary in a fresh temporary directory, with the files the run starts
with, its arguments, and what must hold afterwards: standard output and
standard error exactly, the exit status, and every file of the directory as
it was (lagcheck only reads).

    lagcheck_cases.py --binary PATH --list                 names of the cases
    lagcheck_cases.py --binary PATH --case NAME [--version-text V]
                                                           runs one case

Line ends are the system's: output that a Windows console program writes
with CR LF matches an expected text with LF. A Windows executable runs under
the command in LAGTABLE_EMULATOR (a ;-separated list, as CMake writes it).
"""
import argparse
import os
import shlex
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional

THREE_STATES = b"3 10\n.5 .25 .25\n.5 0 .5\n.25 .25 .5\n"
THREE_STATES_REPORT = """\
Where the chain settles
  The chain is irreducible and aperiodic: from every state i, p(i,j)
  tends to pi(j), the stationary distribution.
  Settled: the first lag L from which p(i,j) stays within 0.0001 of pi(j)
  for every j and every lag from L to 10.
  state  pi   settled
      1  0.4  lag 7
      2  0.2  lag 7
      3  0.4  lag 7
"""
USAGE = "usage: lagcheck [OPTIONS] [TPM.TXT]\n"
VERSION = object()  # standard output: "lagcheck " and the version the build was given


@dataclass
class Case:
    name: str
    arguments: List[str] = field(default_factory=list)
    files: Dict[str, Optional[bytes]] = field(default_factory=lambda: {"TPM.TXT": THREE_STATES})  # None: a folder
    stdout: object = ""
    stderr: str = ""
    status: int = 0


CASES = [
    Case("three_states", stdout=THREE_STATES_REPORT),
    Case("three_states_crlf", files={"TPM.TXT": THREE_STATES.replace(b"\n", b"\r\n")}, stdout=THREE_STATES_REPORT),
    Case("three_states_quiet", ["--quiet"]),
    Case("named_file", ["chain.txt"], files={"chain.txt": THREE_STATES}, stdout=THREE_STATES_REPORT),
    Case("wider_epsilon", ["--epsilon", "0.01"], stdout="""\
Where the chain settles
  The chain is irreducible and aperiodic: from every state i, p(i,j)
  tends to pi(j), the stationary distribution.
  Settled: the first lag L from which p(i,j) stays within 0.01 of pi(j)
  for every j and every lag from L to 10.
  state  pi   settled
      1  0.4  lag 3
      2  0.2  lag 4
      3  0.4  lag 3
"""),
    Case("tolerance", ["-q", "--tolerance=1e-4"], files={"TPM.TXT": b"2 3\n.5 .50001\n0 1\n"}),
    Case("not_stochastic", files={"TPM.TXT": b"2 3\n.5 .6\n-.5 1.5\n"}, status=1, stdout="""\
Where the chain settles
  Skipped: the matrix is not stochastic.
    row 1 sums to 1.1, not 1 within 1e-06
    p(2,1) is -0.5, below 0
"""),
    Case("not_stochastic_quiet", ["-q"], files={"TPM.TXT": b"1 3\n1.5\n"}, status=1, stdout="""\
Where the chain settles
  Skipped: the matrix is not stochastic.
    row 1 sums to 1.5, not 1 within 1e-06
"""),
    Case("no_states", ["-q"], files={"TPM.TXT": b"0 5\n"}, status=1,
         stdout="Where the chain settles\n  Skipped: the matrix has no states.\n"),
    Case("missing_file", files={}, status=1, stderr="lagcheck: cannot open TPM.TXT: no such file\n"),
    Case("folder", files={"TPM.TXT": None}, status=1, stderr="lagcheck: cannot open TPM.TXT: it is a directory\n"),
    Case("layout_not_read_yet", files={"TPM.TXT": b"2 3\n0,60 0,40\n0,5 0,5\n"}, status=1,
         stderr="lagcheck: TPM.TXT line 2: not a row of 2 numbers (this build reads only N and NLAG on the first"
                " line, then one row of N plain numbers per line, separated by blanks)\n"),
    Case("version", ["--version"], stdout=VERSION),
    Case("unknown_option", ["--bogus"], status=2, stderr="lagcheck: unknown option '--bogus'\n" + USAGE),
    Case("two_files", ["a.txt", "b.txt"], status=2, stderr="lagcheck: more than one file given: 'b.txt'\n" + USAGE),
    Case("bad_epsilon", ["--epsilon", "0,01"], status=2,
         stderr="lagcheck: option '--epsilon' needs a number of 0 or more, not '0,01'\n" + USAGE),
]


def snapshot(folder):
    return {path.relative_to(folder).as_posix(): (None if path.is_dir() else path.read_bytes())
            for path in sorted(folder.rglob("*"))}


def same_text(actual, expected):
    return actual in (expected.encode(), expected.replace("\n", "\r\n").encode())


def run_case(binary, case, version_text):
    expected_stdout = f"lagcheck {version_text}\n" if case.stdout is VERSION else case.stdout
    with tempfile.TemporaryDirectory(prefix="lagcheck-") as scratch:
        scratch = Path(scratch)
        for name, content in case.files.items():
            if content is None:
                (scratch / name).mkdir()
            else:
                (scratch / name).write_bytes(content)
        before = snapshot(scratch)
        command = shlex.split(os.environ.get("LAGTABLE_EMULATOR", "").replace(";", " ")) + [binary] + case.arguments
        completed = subprocess.run(command, cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        problems = []
        if completed.returncode != case.status:
            problems.append(f"status {completed.returncode}, expected {case.status}")
        for name, actual, expected in (("stdout", completed.stdout, expected_stdout),
                                       ("stderr", completed.stderr, case.stderr)):
            if not same_text(actual, expected):
                problems.append(f"{name}:\n--- expected\n{expected}--- actual\n{actual.decode(errors='replace')}---")
        if snapshot(scratch) != before:
            problems.append("the folder's files changed")
    for problem in problems:
        print(f"{case.name}: {problem}")
    return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--case")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--version-text", default="", help="the version the build gave lagcheck")
    arguments = parser.parse_args()
    if arguments.list:
        print(";".join(case.name for case in CASES))
        return
    cases = [case for case in CASES if arguments.case in (None, case.name)]
    if not cases:
        sys.exit(f"no case named {arguments.case}")
    sys.exit(max(run_case(arguments.binary, case, arguments.version_text) for case in cases))


if __name__ == "__main__":
    main()
