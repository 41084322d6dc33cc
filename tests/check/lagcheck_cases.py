#!/usr/bin/env python3
"""lagcheck run as a user runs it: one table of cases, each run through the
real binary in a fresh temporary directory, with the files the run starts
with, its arguments, and what must hold afterwards: standard output and
standard error exactly, the exit status, and every file of the directory as
it was (lagcheck only reads). Where lagcheck shows the report lagtable
stops with, lagtable itself is run on the same files and must write exactly
that report.

    lagcheck_cases.py --binary PATH --list                 names of the cases
    lagcheck_cases.py --binary PATH --case NAME [--version-text V] [--lagtable PATH]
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
THREE_STATES_READING = """\
How lagtable reads TPM.TXT
  N = 3 (line 1, column 1), NLAG = 10 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  .5 @1  .25 @4  .25 @8
    row 2, line 3:  .5 @1  0 @4  .5 @6
    row 3, line 4:  .25 @1  .25 @5  .5 @9
  Left unread: nothing
"""
THREE_STATES_SETTLING = """\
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
THREE_STATES_REPORT = THREE_STATES_READING + "\nNo warnings\n\n" + THREE_STATES_SETTLING
TWO_STATES_ROWS = """\
  N = 2 (line 1, column 1), NLAG = 2 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  .9 @1  .1 @4
    row 2, line 3:  .5 @1  .5 @4
"""
TWO_STATES_SETTLING = """\
Where the chain settles
  The chain is irreducible and aperiodic: from every state i, p(i,j)
  tends to pi(j), the stationary distribution.
  Settled: the first lag L from which p(i,j) stays within 0.0001 of pi(j)
  for every j and every lag from L to 2.
  state  pi                   settled
      1  0.8333333333333334   not by lag 2
      2  0.16666666666666663  not by lag 2
"""
NOT_STOCHASTIC = "Where the chain settles\n  Skipped: the matrix is not stochastic (see the warnings).\n"
USAGE = "Run 'lagcheck --help' to see the options.\n"
VERSION = object()  # standard output: "lagcheck " and the version the build was given
FAILURE_LEAD = "lagtable stops with this report:\n"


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
    Case("named_file", ["chain.txt"], files={"chain.txt": THREE_STATES},
         stdout=THREE_STATES_REPORT.replace("reads TPM.TXT", "reads chain.txt")),
    Case("wider_epsilon", ["--epsilon", "0.01"], stdout=THREE_STATES_READING + "\nNo warnings\n\n" + """\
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
How lagtable reads TPM.TXT
  N = 2 (line 1, column 1), NLAG = 3 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  .5 @1  .6 @4
    row 2, line 3:  -.5 @1  1.5 @5
  Left unread: nothing

Warnings
  line 2, column 1: row 1 sums to 1.1, not 1 within 1e-06
  line 3, column 1: p(2,1) is -0.5, below 0
  line 3, column 5: p(2,2) is 1.5, above 1

""" + NOT_STOCHASTIC),
    Case("not_stochastic_quiet", ["-q"], files={"TPM.TXT": b"1 3\n1.5\n"}, status=1, stdout="""\
Warnings
  line 2, column 1: row 1 sums to 1.5, not 1 within 1e-06
  line 2, column 1: p(1,1) is 1.5, above 1
"""),
    Case("no_states", ["-q"], files={"TPM.TXT": b"0 5\n"}, status=1, stdout="""\
Warnings
  line 1, column 1: N is 0: lagtable reads no rows, and its table holds no
    probabilities
"""),
    # The inputs of a new user's first run: each gets a warning or an error
    # that names its line.
    Case("decimal_commas", files={"TPM.TXT": b"2 2\n0,60 0,40\n0,5 0,5\n"}, status=1, stdout="""\
How lagtable reads TPM.TXT
  N = 2 (line 1, column 1), NLAG = 2 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  0 @1  60 @3
    row 2, line 3:  0 @1  5 @3
  Left unread:
    line 2 from column 6, after row 1: "0,40"
    line 3 from column 5, after row 2: "0,5"

Warnings
  line 2, column 1: likely a decimal comma: "0,60" is read as the two values 0
    and 60 (60 is above 1, and line 2 holds 4 values for a row of 2)
  line 2, column 1: row 1 sums to 60, not 1 within 1e-06
  line 2, column 3: p(1,2) is 60, above 1
  line 3, column 1: likely a decimal comma: "0,5" is read as the two values 0
    and 5 (5 is above 1, and line 3 holds 4 values for a row of 2)
  line 3, column 1: row 2 sums to 5, not 1 within 1e-06
  line 3, column 3: p(2,2) is 5, above 1

""" + NOT_STOCHASTIC),
    Case("row_sums_to_1_10", files={"TPM.TXT": b"3 5\n.5 .3 .3\n.2 .3 .5\n.1 .1 .8\n"}, status=1, stdout="""\
How lagtable reads TPM.TXT
  N = 3 (line 1, column 1), NLAG = 5 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  .5 @1  .3 @4  .3 @7
    row 2, line 3:  .2 @1  .3 @4  .5 @7
    row 3, line 4:  .1 @1  .1 @4  .8 @7
  Left unread: nothing

Warnings
  line 2, column 1: row 1 sums to 1.1, not 1 within 1e-06

""" + NOT_STOCHASTIC),
    Case("negative_entry", files={"TPM.TXT": b"2 4\n1.1 -.1\n.5 .5\n"}, status=1, stdout="""\
How lagtable reads TPM.TXT
  N = 2 (line 1, column 1), NLAG = 4 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  1.1 @1  -.1 @5
    row 2, line 3:  .5 @1  .5 @4
  Left unread: nothing

Warnings
  line 2, column 1: p(1,1) is 1.1, above 1
  line 2, column 5: p(1,2) is -0.1, below 0

""" + NOT_STOCHASTIC),
    Case("row_of_totals_after_the_matrix", files={"TPM.TXT": b"2 2\n.9 .1\n.5 .5\n1.4 .6\n"}, status=1,
         stdout="How lagtable reads TPM.TXT\n" + TWO_STATES_ROWS + """\
  Left unread:
    line 4, after the matrix: "1.4 .6"

Warnings
  line 4, column 1: a record after the matrix, which lagtable ignores

""" + TWO_STATES_SETTLING),
    Case("comment_as_first_line", files={"TPM.TXT": b"# 2 2\n.9 .1\n.5 .5\n"}, status=1, stdout="""\
How lagtable reads TPM.TXT
  N = 0, read from "#" (line 1, column 1), NLAG = 2 (line 1, column 3)
  Rows: none, as N is 0
  Left unread:
    line 1 from column 5, after the counts: "2"
    line 2, after the matrix: ".9 .1"
    line 3, after the matrix: ".5 .5"

Warnings
  line 1, column 1: this line looks like a comment (it begins with "#");
    lagtable has no comments and reads it as values
  line 1, column 1: N is 0: lagtable reads no rows, and its table holds no
    probabilities
  line 2, column 1: the first of 2 records after the matrix, which lagtable
    ignores (the last is line 3)

Where the chain settles
  Skipped: the matrix has no states.
"""),
    Case("empty_cell_between_two_tabs", files={"TPM.TXT": b"3 2\n.5\t.25\t.25\n.5\t\t.5\n.25\t.25\t.5\n"},
         status=1, stdout="""\
How lagtable reads TPM.TXT
  N = 3 (line 1, column 1), NLAG = 2 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  .5 @1  .25 @4  .25 @8
    row 2, lines 3-4:  .5 @3:1  .5 @3:5  .25 @4:1
  Left unread:
    line 4 from column 5, after row 2: ".25\\t.5"

""" + FAILURE_LEAD + """\
  run-time error F6501: READ(TPM.TXT)
  - end of file: row 3 needs 3 values, none was read

Warnings
  line 3, column 1: row 2 sums to 1.25, not 1 within 1e-06
  line 3, column 4: an empty cell between two tabs, which lagtable passes over
    like a blank: the values after it move one place to the left
"""),
    Case("byte_order_mark", files={"TPM.TXT": b"\xef\xbb\xbf2 2\n.9 .1\n.5 .5\n"}, status=1, stdout="""\
How lagtable reads TPM.TXT
  N: "\\xEF\\xBB\\xBF2" (line 1, column 1), NLAG not read

""" + FAILURE_LEAD + """\
  run-time error F6101: READ(TPM.TXT)
  - the number of states: '\\xEF\\xBB\\xBF2' is not an integer (line 1, column 1)

Warnings
  line 1, column 1: the file starts with a UTF-8 byte-order mark (the bytes EF
    BB BF), which lagtable takes as part of the first value
"""),
    Case("semicolons", files={"TPM.TXT": b"2 2\n0.9;0.1\n0.5;0.5\n"}, status=1, stdout="""\
How lagtable reads TPM.TXT
  N = 2 (line 1, column 1), NLAG = 2 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  0.9;0.1 @1

""" + FAILURE_LEAD + """\
  run-time error F6103: READ(TPM.TXT)
  - row 1, value 1: '0.9;0.1' is not a real number (line 2, column 1)
"""),
    Case("carriage_returns_alone", files={"TPM.TXT": b"2 2\r0.9 0.1\r0.5 0.5\r"}, status=1, stdout="""\
How lagtable reads TPM.TXT
  N = 2 (line 1, column 1), NLAG = 2 (line 1, column 3)
  Rows: none read
  Left unread:
    line 1 from column 4, after the counts: "\\r0.9 0.1\\r0.5 0.5\\r"
  A carriage return that no line feed follows ends a record for lagtable,
  which skips the rest of its line.

""" + FAILURE_LEAD + """\
  run-time error F6501: READ(TPM.TXT)
  - end of file: row 1 needs 2 values, none was read
"""),
    Case("blank_records_inside_the_matrix", files={"TPM.TXT": b"2 2\n\n.9 .1\n\n \t\n.5 .5\n\n"}, status=1,
         stdout="How lagtable reads TPM.TXT\n" + TWO_STATES_ROWS.replace("line 2:", "line 3:").replace(
             "line 3:  .5", "line 6:  .5") + """\
  Left unread: nothing

Warnings
  line 4, column 1: 2 records inside the matrix (lines 4-5) hold only blanks;
    lagtable passes over them

""" + TWO_STATES_SETTLING),
    Case("missing_file", files={}, status=1, stderr="lagcheck: cannot open TPM.TXT: No such file or directory\n"),
    Case("folder", files={"TPM.TXT": None}, status=1, stdout=FAILURE_LEAD + """\
  run-time error F6414: OPEN(TPM.TXT)
  - access to the file is denied
"""),
    Case("version", ["--version"], stdout=VERSION),
    Case("unknown_option", ["--bogus"], status=2, stderr="lagcheck: unknown option '--bogus'\n" + USAGE),
    Case("two_files", ["a.txt", "b.txt"], status=2, stderr="lagcheck: more than one file given: 'b.txt'\n" + USAGE),
    Case("repeated_option", ["--epsilon", "1", "--epsilon=0.5"], status=2,
         stderr="lagcheck: option '--epsilon' is given twice\n" + USAGE),
    Case("missing_value", ["--tolerance", "-q"], status=2, stderr="lagcheck: option '--tolerance' needs a value\n" + USAGE),
    Case("standard_input", ["-"], status=2,
         stderr="lagcheck: standard input cannot be checked: name the file (a file named - as ./-)\n" + USAGE),
    Case("bad_epsilon", ["--epsilon", "0,01"], status=2,
         stderr="lagcheck: option '--epsilon' needs a number of 0 or more, not '0,01'\n" + USAGE),
]


def snapshot(folder):
    return {path.relative_to(folder).as_posix(): (None if path.is_dir() else path.read_bytes())
            for path in sorted(folder.rglob("*"))}


def same_text(actual, expected):
    return actual in (expected.encode(), expected.replace("\n", "\r\n").encode())


def make_files(scratch, files):
    for name, content in files.items():
        if content is None:
            (scratch / name).mkdir()
        else:
            (scratch / name).write_bytes(content)


def emulated(binary):
    return shlex.split(os.environ.get("LAGTABLE_EMULATOR", "").replace(";", " ")) + [binary]


def lagtable_problems(lagtable, case, expected_stdout):
    """lagtable's own report on the case's TPM.TXT, against the one lagcheck shows."""
    if FAILURE_LEAD not in expected_stdout:
        return []
    shown = expected_stdout.split(FAILURE_LEAD, 1)[1].split("\n\n", 1)[0]
    expected = "\r\n" + "".join(line[2:] + "\r\n" for line in shown.splitlines())
    with tempfile.TemporaryDirectory(prefix="lagcheck-lagtable-") as scratch:
        make_files(Path(scratch), case.files)
        completed = subprocess.run(emulated(lagtable), cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True,
                                   timeout=300)
    if completed.returncode == 1 and completed.stderr == expected.encode():
        return []
    return [f"lagtable: status {completed.returncode}, standard error\n--- expected\n{expected}--- actual\n"
            f"{completed.stderr.decode(errors='replace')}---"]


def run_case(binary, case, version_text, lagtable):
    expected_stdout = f"lagcheck {version_text}\n" if case.stdout is VERSION else case.stdout
    with tempfile.TemporaryDirectory(prefix="lagcheck-") as scratch:
        scratch = Path(scratch)
        make_files(scratch, case.files)
        before = snapshot(scratch)
        command = emulated(binary) + case.arguments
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
    if lagtable and not case.arguments:
        problems += lagtable_problems(lagtable, case, expected_stdout)
    for problem in problems:
        print(f"{case.name}: {problem}")
    return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--case")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--version-text", default="", help="the version the build gave lagcheck")
    parser.add_argument("--lagtable", help="lagtable, to compare its reports with the ones lagcheck shows")
    arguments = parser.parse_args()
    if arguments.list:
        print(";".join(case.name for case in CASES))
        return
    cases = [case for case in CASES if arguments.case in (None, case.name)]
    if not cases:
        sys.exit(f"no case named {arguments.case}")
    sys.exit(max(run_case(arguments.binary, case, arguments.version_text, arguments.lagtable) for case in cases))


if __name__ == "__main__":
    main()
