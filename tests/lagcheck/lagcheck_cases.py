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
import re
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from fractions import Fraction
from pathlib import Path
from typing import Dict, List, Optional

sys.dont_write_bytecode = True  # the import below leaves no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from harness import emulator  # noqa: E402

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
SETTLING_APERIODIC = """\
Where the chain settles
  The chain is irreducible and aperiodic: from every state i, p(i,j)
  tends to pi(j), the stationary distribution.
  Settled: the first lag L from which p(i,j) stays within 0.0001 of pi(j)
"""
THREE_STATES_SETTLING = SETTLING_APERIODIC + """\
  for every j and every lag from L to 10.
  state  pi   settled
      1  0.4  lag 7
      2  0.2  lag 7
      3  0.4  lag 7
"""


DIVIDED_LIMITS = """\
  Row i: what p(i,j) of the matrix with each row divided by its sum tends to
  as the lag grows; lagtable's own powers drift from it.
"""


IRREDUCIBLE_HITTING = """\
Hitting probabilities
  h(i,j): the chance that the chain started in i ever stands on j, at a step
  from 1 on; h(j,j) is the chance of a return to j, 1 for a recurrent state.
  The chain is irreducible: from every state it reaches every state, with
  chance 1.
"""


def summary_section(numbers, epsilon="0.0001"):
    """The summary of a reversible aperiodic chain: its numbers' lines as the report aligns them."""
    return "Summary of the chain\n" + numbers + f"""\
  The violation is the largest |pi(i) p(i,j) - pi(j) p(j,i)|; settled, the
  first lag from which every p(i,j) stays within {epsilon} of pi(j).
"""


def irreducible_analyses(states, passage_times, limits, summary, divided=False):
    """The sections after the settling lags for an aperiodic chain of one class."""
    heading = DIVIDED_LIMITS if divided else "  Row i: what p(i,j) tends to as the lag grows.\n"
    return f"""\
Kinds of states
  class  states  kind       period
      1  {states:<6}  recurrent       1

Where the transient states end
  There are no transient states: every state is recurrent.

Passage and recurrence times
  m(i,j): the expected number of steps from i until the chain first
  stands on j, for i and j in one closed class; m(j,j) is the mean
  recurrence time, 1/pi(j).
  In class 1:
{passage_times}
Limit of each row
{heading}{limits}
{IRREDUCIBLE_HITTING}
{summary}"""


# The passage times are the textbook's: m(1,2) = 4, m(2,1) = 8/3, and the
# recurrence times 5/2, 5, 5/2; the eigenvalues 1 and ±1/4 give Kemeny's
# constant 1/(3/4) + 1/(5/4) = 32/15, and the entropy rate in bits is
# .4 × 1.5 + .2 × 1 + .4 × 1.5 = 1.4.
def three_states_summary(bound_lag, settled_lag):
    return f"""\
  entropy rate                       1.4 bits a step
  Kemeny's constant                  2.13333 steps
  reversible                         yes (largest violation 0)
  second-largest eigenvalue modulus  0.25
  spectral gap                       0.75
  settled by the spectral bound      lag {bound_lag}
  settled in lagtable's table        lag {settled_lag}
"""


THREE_STATES_SUMMARY = three_states_summary(7, 7)
THREE_STATES_ANALYSES = irreducible_analyses("1-3", """\
  i \\ j        1  2        3
      1      2.5  4  3.33333
      2  2.66667  5  2.66667
      3  3.33333  4      2.5
""", """\
  i \\ j    1    2    3
      1  0.4  0.2  0.4
      2  0.4  0.2  0.4
      3  0.4  0.2  0.4
""", summary_section(THREE_STATES_SUMMARY))
THREE_STATES_REPORT = THREE_STATES_READING + "\nNo warnings\n\n" + THREE_STATES_SETTLING + "\n" + THREE_STATES_ANALYSES
TWO_STATES_ROWS = """\
  N = 2 (line 1, column 1), NLAG = 2 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  .9 @1  .1 @4
    row 2, line 3:  .5 @1  .5 @4
"""
def two_states_summary(entropy="0.557496", kemeny="1.66667", violation="2.68304e-17"):
    return f"""\
  entropy rate                       {entropy} bits a step
  Kemeny's constant                  {kemeny} steps
  reversible                         yes (largest violation {violation})
  second-largest eigenvalue modulus  0.4
  spectral gap                       0.6
  settled by the spectral bound      lag 10
  settled in lagtable's table        not by lag 2
"""


TWO_STATES_SUMMARY = two_states_summary()
TWO_STATES_SETTLING = """\
Where the chain settles
  The chain is irreducible and aperiodic, with stationary distribution pi;
  the table shows p(i,j) tending to pi(j) only on the rows settled below.
  Settled: the first lag L from which p(i,j) stays within 0.0001 of pi(j)
  for every j and every lag from L to 2.
  state  pi        settled
      1  0.833333  not by lag 2
      2  0.166667  not by lag 2
"""
TWO_STATES_ANALYSES = irreducible_analyses("1-2", """\
  i \\ j    1   2
      1  1.2  10
      2    2   6
""", """\
  i \\ j         1         2
      1  0.833333  0.166667
      2  0.833333  0.166667
""", summary_section(TWO_STATES_SUMMARY))

def twelve_states_six_decimals():
    """Row i: the twelfths (i + j mod 12 + 1) / 78 written with 6 decimals; every row sums to 1.000002."""
    rows = [" ".join(f"0.{round(Fraction((i + j) % 12 + 1, 78) * 10**6):06d}" for j in range(12)) for i in range(12)]
    return ("12 20\n" + "\n".join(rows) + "\n").encode()


# Twelve states are the most shown whole.
TWELVE_STATES_ANALYSES = irreducible_analyses("1-12", """\
  i \\ j        1        2        3        4        5        6        7        8        9       10       11       12
      1       12  12.2794  12.5776  12.8643  13.1077  13.2777  11.5025  11.5862  11.7051  11.8331  11.9423  12.0056
      2  12.0056       12  12.3038  12.6026  12.8643  13.0583  11.3124  11.4298  11.5862  11.7545  11.9058  13.8582
      3  11.9739   11.974       12  12.3122  12.5942  12.8149  11.1014  11.2563  11.4542  11.6672  13.7114  13.8217
      4  11.9058  11.9179  11.9574       12  12.3038  12.5532  10.8746  11.0698  11.3124  13.4195  13.6241   13.743
      5  11.8027  11.8331  11.8929  11.9574       12  12.2794  10.6373  10.8746  13.0101  13.2777  13.4922  13.6241
      6  11.6672  11.7217  11.8081  11.9013   11.974       12  10.3952  12.5216  12.8149  13.0911  13.3187  13.4678
      7  11.5025  11.5862  11.7051  11.8331  11.9423  12.0056       12  12.2794  12.5776  12.8643  13.1077  13.2777
      8  11.3124  11.4298  11.5862  11.7545  11.9058  13.8582  12.0056       12  12.3038  12.6026  12.8643  13.0583
      9  11.1014  11.2563  11.4542  11.6672  13.7114  13.8217  11.9739   11.974       12  12.3122  12.5942  12.8149
     10  10.8746  11.0698  11.3124  13.4195  13.6241   13.743  11.9058  11.9179  11.9574       12  12.3038  12.5532
     11  10.6373  10.8746  13.0101  13.2777  13.4922  13.6241  11.8027  11.8331  11.8929  11.9574       12  12.2794
     12  10.3952  12.5216  12.8149  13.0911  13.3187  13.4678  11.6672  11.7217  11.8081  11.9013   11.974       12
""", """\
  i \\ j          1          2          3          4          5          6          7          8          9         10         11         12
      1  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333
      2  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333
      3  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333
      4  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333
      5  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333
      6  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333
      7  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333
      8  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333
      9  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333
     10  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333
     11  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333
     12  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333  0.0833333
""", summary_section("""\
  entropy rate                       3.35787 bits a step
  Kemeny's constant                  11.2235 steps
  reversible                         yes (largest violation 0)
  second-largest eigenvalue modulus  0.297207
  spectral gap                       0.702793
  settled by the spectral bound      lag 8
  settled in lagtable's table        lag 7
"""), divided=True)
GAMBLERS_RUIN = b"4 10\n1 0 0 0\n.5 0 .5 0\n0 .5 0 .5\n0 0 0 1\n"
GAMBLERS_NAMES = "state 1 = broke\nstate 2 = one coin\nstate 3 = two coins of the whole pot\nstate 4 = gewonnen – alles\n".encode()
FOUR_STATES_NEARLY_STOCHASTIC = b"4 1000\n.26 .25 .24 .25\n.25 .24 .26 .26\n.26 .24 .26 .23\n.25 .26 .24 .25\n"
NOT_STOCHASTIC = "Where the chain settles\n  Skipped: the matrix is not stochastic (see the warnings).\n"



def not_stochastic(powers):
    """The section for a matrix that is not stochastic, with what lagtable's powers of it do."""
    return NOT_STOCHASTIC + "  lagtable's powers of the matrix " + powers + "\n"


USAGE = "Run 'lagcheck --help' to see the options.\n"
VERSION = object()  # standard output: "lagcheck " and the version the build was given
FAILURE_LEAD = "lagtable stops with this report:\n"
# Also with the lag whose product ends the run.
FAILURE_SECTION = re.compile(r"lagtable stops with this report(?: as it forms lag \d+)?:\n(.*?)(?:\n\n|\Z)", re.S)


@dataclass
class Case:
    name: str
    arguments: List[str] = field(default_factory=list)
    files: Dict[str, Optional[bytes]] = field(default_factory=lambda: {"TPM.TXT": THREE_STATES})  # None: a folder
    stdout: object = ""
    stderr: str = ""
    status: int = 0
    lagtable_status: Optional[int] = None  # lagtable's on the same files, where it matters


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
\n""" + THREE_STATES_ANALYSES.replace(summary_section(THREE_STATES_SUMMARY),
                                      summary_section(three_states_summary(4, 4), "0.01"))),
    Case("tolerance", ["-q", "--tolerance=1e-4"], files={"TPM.TXT": b"2 3\n.5 .50001\n0 1\n"}),
    Case("not_stochastic", files={"TPM.TXT": b"2 3\n.5 .6\n-.5 1.5\n"}, status=1, stdout="""\
How lagtable reads TPM.TXT
  N = 2 (line 1, column 1), NLAG = 3 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  .5 @1  .6 @4
    row 2, line 3:  -.5 @1  1.5 @5
  Left unread: nothing

Warnings
  line 2, column 1: row 1 sums to 1.1, not 1 within 0.1
  line 3, column 1: p(2,1) is -0.5, below 0
  line 3, column 5: p(2,2) is 1.5, above 1

""" + not_stochastic("grow like 1.0247^L, the spectral radius to\n  the power of the lag L.")),
    Case("not_stochastic_quiet", ["-q"], files={"TPM.TXT": b"1 3\n1.5\n"}, status=1, stdout="""\
Warnings
  line 2, column 1: row 1 sums to 1.5, not 1 within 0.05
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
  line 2, column 1: 1 field of lagtable's table does not fit F7.4 and prints as
    asterisks, the first at lag 2: p(1,2) = 300
  line 2, column 3: p(1,2) is 60, above 1
  line 3, column 1: likely a decimal comma: "0,5" is read as the two values 0
    and 5 (5 is above 1, and line 3 holds 4 values for a row of 2)
  line 3, column 1: row 2 sums to 5, not 1 within 1e-06
  line 3, column 3: p(2,2) is 5, above 1

""" + not_stochastic("grow like 5^L, the spectral radius to the\n  power of the lag L.")),
    # Two decimals in rows of 3 states: a sum may be off 1 by 0.015 in rounding, not by 0.1.
    Case("row_sums_to_1_10", files={"TPM.TXT": b"3 5\n.50 .30 .30\n.20 .30 .50\n.10 .10 .80\n"}, status=1,
         stdout="""\
How lagtable reads TPM.TXT
  N = 3 (line 1, column 1), NLAG = 5 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  .50 @1  .30 @5  .30 @9
    row 2, line 3:  .20 @1  .30 @5  .50 @9
    row 3, line 4:  .10 @1  .10 @5  .80 @9
  Left unread: nothing

Warnings
  line 2, column 1: row 1 sums to 1.1, not 1 within 0.015

""" + not_stochastic("grow like 1.01888^L, the spectral radius to\n  the power of the lag L.")),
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

""" + not_stochastic("neither grow nor decay: their spectral radius\n  is 1.")),
    Case("row_of_totals_after_the_matrix", files={"TPM.TXT": b"2 2\n.9 .1\n.5 .5\n1.4 .6\n"}, status=1,
         stdout="How lagtable reads TPM.TXT\n" + TWO_STATES_ROWS + """\
  Left unread:
    line 4, after the matrix: "1.4 .6"

Warnings
  line 4, column 1: a record after the matrix, which lagtable ignores
  line 4, column 1: this line looks like a row of totals (its values are the
    sums of the columns above), not a row of the matrix

""" + TWO_STATES_SETTLING + "\n" + TWO_STATES_ANALYSES),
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
  line 3, column 1: row 2 sums to 1.25, not 1 within 0.015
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

Warnings
  line 2, column 4: the values are separated by semicolons, which lagtable
    takes as part of a value: it reads "0.9;0.1" as one; separate them with
    blanks, tabs or commas
"""),
    # A spreadsheet's export: every problem of its layout in one run, not
    # only the first, where lagtable's reading stops.
    Case("spreadsheet_export", files={"TPM.TXT": b"\xef\xbb\xbf3;10\nfrom;to 1;to 2;to 3;total\n1;0,5;0,25;0,25;1\n"
                                                 b"2;0,5;0;0,5;1\n3;0,25;0,25;0,5;1\ntotal;1,25;0,5;1,25;3\n"},
         status=1, stdout="""\
How lagtable reads TPM.TXT
  N: "\\xEF\\xBB\\xBF3;10" (line 1, column 1), NLAG not read

lagtable stops with this report:
  run-time error F6101: READ(TPM.TXT)
  - the number of states: '\\xEF\\xBB\\xBF3;10' is not an integer (line 1, column 1)

Warnings
  line 1, column 1: the file starts with a UTF-8 byte-order mark (the bytes EF
    BB BF), which lagtable takes as part of the first value
  line 1, column 5: the values are separated by semicolons, which lagtable
    takes as part of a value: it reads "\\xEF\\xBB\\xBF3;10" as one; separate them
    with blanks, tabs or commas
  line 2, column 1: this line looks like a header (it begins with "from");
    lagtable reads it as values
  line 3, column 1: the first column looks like the numbers of the states (1 to
    3), not probabilities
  line 3, column 3: decimal commas ("0,5" and 10 more): lagtable takes a comma
    for a separator between two values; write a decimal point, 0.5
  line 3, column 17: the last column looks like the totals of the rows ("1" is
    the sum of the values before it), not a column of the matrix
  line 6, column 1: this line looks like a row of totals (it begins with
    "total"), not a row of the matrix
"""),
    # Every layout problem of a spreadsheet's export in one run, though
    # lagtable's reading stops at the first byte: a byte-order mark, a
    # comment, a header with semicolons, headers, a column of state numbers,
    # decimal commas, tabs with an empty cell, a column and a row of totals,
    # CR LF.
    Case("every_layout_problem_behind_a_header",
         files={"TPM.TXT": b"\xef\xbb\xbf# weather by day\r\nN;NLAG\r\n3 5\r\nfrom\tto 1\tto 2\tto 3\ttotal\r\n"
                           b"1\t0,70\t0,20\t0,10\t1,00\r\n2\t0,10\t0,80\t0,10\t1,00\r\n3\t0,25\t\t0,75\t1,00\r\n"
                           b"total\t1,05\t1,00\t0,95\t3,00\r\n\r\nwritten by hand\r\n"},
         status=1, stdout="""\
How lagtable reads TPM.TXT
  N: "\\xEF\\xBB\\xBF#" (line 1, column 1), NLAG not read

""" + FAILURE_LEAD + """\
  run-time error F6101: READ(TPM.TXT)
  - the number of states: '\\xEF\\xBB\\xBF#' is not an integer (line 1, column 1)

Warnings
  line 1, column 1: the file starts with a UTF-8 byte-order mark (the bytes EF
    BB BF), which lagtable takes as part of the first value
  line 1, column 4: this line looks like a comment (it begins with "#");
    lagtable has no comments and reads it as values
  line 2, column 1: this line looks like a header (it begins with "N");
    lagtable reads it as values
  line 2, column 2: the values are separated by semicolons, which lagtable
    takes as part of a value: it reads "N;NLAG" as one; separate them with
    blanks, tabs or commas
  line 4, column 1: this line looks like a header (it begins with "from");
    lagtable reads it as values
  line 5, column 1: the first column looks like the numbers of the states (1 to
    3), not probabilities
  line 5, column 3: decimal commas ("0,70" and 14 more): lagtable takes a comma
    for a separator between two values; write a decimal point, 0.70
  line 5, column 18: the last column looks like the totals of the rows ("1,00"
    is the sum of the values before it), not a column of the matrix
  line 7, column 8: an empty cell between two tabs, which lagtable passes over
    like a blank: the values after it move one place to the left
  line 8, column 1: this line looks like a row of totals (it begins with
    "total"), not a row of the matrix
  line 10, column 1: this line looks like a header (it begins with "written");
    lagtable reads it as values
"""),
    # And those that lagtable's reading meets when it reads through the
    # file: a blank record and an empty cell inside the matrix, a decimal
    # comma it reads as two values, a ragged row after the matrix and a
    # comment.
    Case("every_layout_problem_lagtable_reads_through", ["-q"],
         files={"TPM.TXT": b"3 5\n.5 .25 .25\n\n.5\t\t.5 0\n0,25 .25 .5\n1 2 3 4\n// end\n"}, status=1, stdout="""\
Warnings
  line 3, column 1: a record inside the matrix that holds only blanks; lagtable
    passes over it
  line 4, column 4: an empty cell between two tabs, which lagtable passes over
    like a blank: the values after it move one place to the left
  line 5, column 1: likely a decimal comma: "0,25" is read as the two values 0
    and 25 (25 is above 1, and line 5 holds 4 values for a row of 3)
  line 5, column 1: row 3 sums to 25, not 1 within 0.015
  line 5, column 1: 1 field of lagtable's table does not fit F7.4 and prints as
    asterisks, the first at lag 5: p(3,2) = 165.723
  line 5, column 3: p(3,2) is 25, above 1
  line 6, column 1: the first of 2 records after the matrix, which lagtable
    ignores (the last is line 7)
  line 6, column 1: this row has 4 cells, and most rows of the matrix 3
  line 7, column 1: this line looks like a comment (it begins with "//");
    lagtable has no comments and reads it as values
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

""" + TWO_STATES_SETTLING + "\n" + TWO_STATES_ANALYSES),
    # lagcheck && lagtable on a clean chain of 12 states written with 6
    # decimals: the sums are within the rounding of their entries, and the
    # labels that print as "*" are a note, not a warning. The rows sum to
    # 1.000002, so the results are those of the rows divided by their sums,
    # and the growth of the powers would show only past the table's last lag.
    Case("twelve_states_six_decimals", files={"TPM.TXT": twelve_states_six_decimals()}, lagtable_status=0,
         stdout="""\
How lagtable reads TPM.TXT
  N = 12 (line 1, column 1), NLAG = 20 (line 1, column 4)
  Rows, with the number of values each took from its lines:
    rows 1-12, lines 2-13: one line each, 12 values
  Left unread: nothing

No warnings

Notes
  The state labels in the header of lagtable's table are one digit wide: those
    of states 10-12 print as "*".

Where the chain settles
  The rows do not all sum to 1 (row 1 sums to 1.000002, row 2 to 1.000002, and
  10 more), and lagtable's powers of the matrix grow like 1.000002^L, the
  spectral radius to the power of the lag L: they grow without bound, and from
  lag 300 on, past the table's last lag, that would show in its fourth decimal.
  pi and every result below are those of the matrix with each row divided by
  its sum.
  The chain is irreducible and aperiodic, with stationary distribution pi;
  the table comes within 0.0001 of pi(j) only on the rows settled below.
  Settled: the first lag L from which p(i,j) stays within 0.0001 of pi(j)
  for every j and every lag from L to 20.
  state  pi         settled
      1  0.0833333  lag 7
      2  0.0833333  lag 7
      3  0.0833333  lag 7
      4  0.0833333  lag 7
      5  0.0833333  lag 7
      6  0.0833333  lag 7
      7  0.0833333  lag 7
      8  0.0833333  lag 7
      9  0.0833333  lag 7
     10  0.0833333  lag 7
     11  0.0833333  lag 7
     12  0.0833333  lag 7

""" + TWELVE_STATES_ANALYSES),
    # Rows written with two decimals that sum to 1.00, 1.01, 0.99 and 1.00,
    # each within the tolerance: the powers decay like the spectral radius,
    # 0.999976, to the power of the lag, which shows in the table's fourth
    # decimal from lag 9 on (a warning), and the results are those of the
    # rows divided by their sums. No limit is claimed: the table's rows
    # never settle near that matrix's pi.
    Case("rows_summing_nearly_to_1", files={"TPM.TXT": FOUR_STATES_NEARLY_STOCHASTIC}, status=1, lagtable_status=0,
         stdout="""\
How lagtable reads TPM.TXT
  N = 4 (line 1, column 1), NLAG = 1000 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  .26 @1  .25 @5  .24 @9  .25 @13
    row 2, line 3:  .25 @1  .24 @5  .26 @9  .26 @13
    row 3, line 4:  .26 @1  .24 @5  .26 @9  .23 @13
    row 4, line 5:  .25 @1  .26 @5  .24 @9  .25 @13
  Left unread: nothing

Warnings
  line 3, column 1: the rows do not all sum to 1 (row 2 sums to 1.01):
    lagtable's powers of the matrix decay like 0.999976^L, the spectral radius
    to the power of the lag L, and from lag 9 on that shows in the fourth
    decimal of its table

Notes
  The lag numbers of lagtable's table are three digits wide: lag 1000 prints as
    "***".

Where the chain settles
  The rows do not all sum to 1 (row 2 sums to 1.01, row 3 to 0.99), and
  lagtable's powers of the matrix decay like 0.999976^L, the spectral radius to
  the power of the lag L: they tend to 0, and from lag 9 on that shows in the
  table's fourth decimal. pi and every result below are those of the matrix
  with each row divided by its sum.
  The chain is irreducible and aperiodic, with stationary distribution pi;
  the table comes within 0.0001 of pi(j) only on the rows settled below.
  Settled: the first lag L from which p(i,j) stays within 0.0001 of pi(j)
  for every j and every lag from L to 1000.
  state  pi        settled
      1  0.255094  not by lag 1000
      2  0.247517  not by lag 1000
      3  0.249969  not by lag 1000
      4  0.247419  not by lag 1000

Kinds of states
  class  states  kind       period
      1  1-4     recurrent       1

Where the transient states end
  There are no transient states: every state is recurrent.

Passage and recurrence times
  m(i,j): the expected number of steps from i until the chain first
  stands on j, for i and j in one closed class; m(j,j) is the mean
  recurrence time, 1/pi(j).
  In class 1:
  i \\ j        1        2        3        4
      1  3.92012  3.99048  4.09255    4.042
      2  3.96851  4.04012   4.0221  4.01362
      3  3.90849  4.02213   4.0005  4.11533
      4   3.9598  3.95058  4.09184  4.04172

Limit of each row
  Row i: what p(i,j) of the matrix with each row divided by its sum tends to
  as the lag grows; lagtable's own powers drift from it.
  i \\ j         1         2         3         4
      1  0.255094  0.247517  0.249969  0.247419
      2  0.255094  0.247517  0.249969  0.247419
      3  0.255094  0.247517  0.249969  0.247419
      4  0.255094  0.247517  0.249969  0.247419

Hitting probabilities
  h(i,j): the chance that the chain started in i ever stands on j, at a step
  from 1 on; h(j,j) is the chance of a return to j, 1 for a recurrent state.
  The chain is irreducible: from every state it reaches every state, with
  chance 1.

Summary of the chain
  entropy rate                       1.99902 bits a step
  Kemeny's constant                  3.01079 steps
  reversible                         no (largest violation 0.00442576)
  second-largest eigenvalue modulus  0.0176426
  spectral gap                       0.982357
  settled by the spectral bound      -
  settled in lagtable's table        not by lag 1000
  The violation is the largest |pi(i) p(i,j) - pi(j) p(j,i)|; settled, the
  first lag from which every p(i,j) stays within 0.0001 of pi(j).
  -: the chain is not reversible: its eigenvalues give the rate at which the
  powers approach their limit, but bound no lag.
"""),
    Case("twelve_states_six_decimals_quiet", ["-q"], files={"TPM.TXT": twelve_states_six_decimals()}, lagtable_status=0),
    # The same rows read with a tolerance of 1e-6: each warning says what would do.
    Case("sums_off_by_rounding", ["-q", "--tolerance", "1e-6"], files={"TPM.TXT": b"2 1\n.5 .500002\n.5 .5\n"},
         status=1, stdout="""\
Warnings
  line 2, column 1: row 1 sums to 1.000002, not 1 within 1e-06 (--tolerance
    2e-06 would accept it)
"""),
    Case("more_digits", ["--digits", "12"], files={"TPM.TXT": b"2 2\n.9 .1\n.5 .5\n"},
         stdout="How lagtable reads TPM.TXT\n" + TWO_STATES_ROWS + "  Left unread: nothing\n\nNo warnings\n\n" +
         TWO_STATES_SETTLING.replace("pi        settled", "pi              settled").replace(
             "0.833333  not", "0.833333333333  not").replace("0.166667  not", "0.166666666667  not") + "\n" +
         irreducible_analyses("1-2", """\
  i \\ j    1   2
      1  1.2  10
      2    2   6
""", """\
  i \\ j               1               2
      1  0.833333333333  0.166666666667
      2  0.833333333333  0.166666666667
""", summary_section(two_states_summary("0.557496327991", "1.66666666667", "2.68303897618e-17")))),
    # lagtable's whole outcome: an overflow in the product of a lag ends its
    # run before any table, with the report lagcheck shows and the lag.
    Case("overflow_in_a_product", files={"TPM.TXT": b"2 2\n1e308 1e308\n1e308 1e308\n"}, status=1, stdout="""\
How lagtable reads TPM.TXT
  N = 2 (line 1, column 1), NLAG = 2 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  1e308 @1  1e308 @7
    row 2, line 3:  1e308 @1  1e308 @7
  Left unread: nothing

lagtable stops with this report as it forms lag 2:
  run-time error M6104: MATH
  - floating-point error: overflow

Warnings
  line 2, column 1: row 1 sums to inf, not 1 within 1e-06
  line 2, column 1: p(1,1) is 1e+308, above 1
  line 2, column 7: p(1,2) is 1e+308, above 1
  line 3, column 1: row 2 sums to inf, not 1 within 1e-06
  line 3, column 1: p(2,1) is 1e+308, above 1
  line 3, column 7: p(2,2) is 1e+308, above 1
"""),
    Case("overflow_with_a_wide_tolerance", ["--tolerance", "2"], files={"TPM.TXT": b"3 1000\n3*1\n3*1\n3*1\n"},
         status=1, lagtable_status=1, stdout="""\
How lagtable reads TPM.TXT
  N = 3 (line 1, column 1), NLAG = 1000 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  1 @3  1 @3  1 @3
    row 2, line 3:  1 @3  1 @3  1 @3
    row 3, line 4:  1 @3  1 @3  1 @3
  Left unread: nothing

lagtable stops with this report as it forms lag 648:
  run-time error M6104: MATH
  - floating-point error: overflow
"""),
    # Rows that sum to 1.01, let through by the tolerance: the powers grow by
    # 1.01 a lag, out of the table's fields, and no limit is claimed.
    Case("growing_out_of_the_fields", ["--tolerance", "0.05"], files={"TPM.TXT": b"2 1000\n0.5 0.51\n0.5 0.51\n"},
         status=1, lagtable_status=0, stdout="""\
How lagtable reads TPM.TXT
  N = 2 (line 1, column 1), NLAG = 1000 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  0.5 @1  0.51 @5
    row 2, line 3:  0.5 @1  0.51 @5
  Left unread: nothing

Warnings
  line 2, column 1: 1872 fields of lagtable's table do not fit F7.4 and print
    as asterisks, the first at lag 532: p(1,2) = 100.512

Notes
  The lag numbers of lagtable's table are three digits wide: lag 1000 prints as
    "***".

Where the chain settles
  Skipped: lagtable's table grows out of its fields (see the warnings)
  and shows no limit.
  lagtable's powers of the matrix grow like 1.01^L, the spectral radius to the
  power of the lag L.
"""),
    # A gambler's ruin with the names of lagfit's state map beside the
    # numbers, long ones shortened where a column is narrow; its one class
    # table says absorbing, transient, absorbing; the hitting probabilities
    # and the committor from ruin to the win.
    Case("names_beside_the_numbers", ["--labels", "states.txt", "--committor", "1:4"],
         files={"TPM.TXT": GAMBLERS_RUIN, "states.txt": GAMBLERS_NAMES}, stdout="""\
How lagtable reads TPM.TXT
  N = 4 (line 1, column 1), NLAG = 10 (line 1, column 3)
  Rows, each value @column (@line:column where a row spans lines):
    row 1, line 2:  1 @1  0 @3  0 @5  0 @7
    row 2, line 3:  .5 @1  0 @4  .5 @6  0 @9
    row 3, line 4:  0 @1  .5 @3  0 @6  .5 @8
    row 4, line 5:  0 @1  0 @3  0 @5  1 @7
  Left unread: nothing

No warnings

Where the chain settles
  The chain is reducible: 3 classes, 2 of them closed; the classes are listed
  under Kinds of states.
  Each closed class has a stationary distribution of its own (pi below, 0
  outside the class), and the limit of p(i,j) depends on the starting state:
  from a transient state i it is pi(j) times the chance of ending in the
  class of j.
  Settled: the first lag L from which p(i,j) stays within 0.0001 of its limit
  for every j and every lag from L to 10.
  state  name              class  pi  settled
      1  broke                 1  1   lag 1
      2  one coin              2  0   not by lag 10
      3  two coins of th…      2  0   not by lag 10
      4  gewonnen – alles      3  1   lag 1

Kinds of states
  class  states  kind       period
      1  1       absorbing       1
      2  2-3     transient       -
      3  4       absorbing       1

Where the transient states end
  From each transient state: the chance of ending in each closed class,
  the expected number of steps until the chain enters one, and its variance.
  state  name               class 1   class 3  steps  variance
      2  one coin          0.666667  0.333333      2         2
      3  two coins of th…  0.333333  0.666667      2         2
  Expected visits to j from i, the start counted as one (N = (I - Q)^-1):
  i \\ j               2 one c…  3 two c…
  2 one coin           1.33333  0.666667
  3 two coins of th…  0.666667   1.33333

Passage and recurrence times
  m(i,j): the expected number of steps from i until the chain first
  stands on j, for i and j in one closed class; m(j,j) is the mean
  recurrence time, 1/pi(j).
  In class 1, state 1 (broke) is absorbing: m = 1.
  In class 3, state 4 (gewonnen – alles) is absorbing: m = 1.

Limit of each row
  Row i: what p(i,j) tends to as the lag grows; from a transient state,
  the chance of ending in each closed class times that class's pi.
  i \\ j                1 broke  2  3  4 gewon…
  1 broke                    1  0  0         0
  2 one coin          0.666667  0  0  0.333333
  3 two coins of th…  0.333333  0  0  0.666667
  4 gewonnen – alles         0  0  0         1

Hitting probabilities
  h(i,j): the chance that the chain started in i ever stands on j, at a step
  from 1 on; h(j,j) is the chance of a return to j, 1 for a recurrent state.
  i \\ j                1 broke  2 o…  3 t…  4 gewon…
  1 broke                    1     0     0         0
  2 one coin          0.666667  0.25   0.5  0.333333
  3 two coins of th…  0.333333   0.5  0.25  0.666667
  4 gewonnen – alles         0     0     0         1

Committor from A = 1 to B = 4
  q(i): the chance that the chain started in i reaches B before A; 0 on A,
  1 on B.
  state  name                     q
      1  broke                    0
      2  one coin          0.333333
      3  two coins of th…  0.666667
      4  gewonnen – alles         1

Summary of the chain
  Skipped: the chain is reducible; they are defined for an irreducible chain.
"""),
    Case("names_that_do_not_fit", ["-q", "--labels", "states.txt"],
         files={"TPM.TXT": GAMBLERS_RUIN, "states.txt": b"state 1 = broke\nstate 2 = one coin\n"}, status=1,
         stderr="lagcheck: states.txt: the map has no line for state 3 of the table's 4\n"),
    Case("missing_file", files={}, status=1, stderr="lagcheck: cannot open TPM.TXT: No such file or directory\n"),
    Case("folder", files={"TPM.TXT": None}, status=1, stdout=FAILURE_LEAD + """\
  run-time error F6414: OPEN(TPM.TXT)
  - the name is that of a folder, not of a file
"""),
    Case("version", ["--version"], stdout=VERSION),
    Case("unknown_option", ["--bogus"], status=2, stderr="lagcheck: unknown option '--bogus'\n" + USAGE),
    Case("two_files", ["a.txt", "b.txt"], status=2, stderr="lagcheck: more than one file given: 'b.txt'\n" + USAGE),
    Case("repeated_option", ["--epsilon", "1", "--epsilon=0.5"], status=2,
         stderr="lagcheck: option '--epsilon' is given twice\n" + USAGE),
    Case("missing_value", ["--tolerance", "-q"], status=2, stderr="lagcheck: option '--tolerance' needs a value\n" + USAGE),
    Case("standard_input", ["-"], status=2,
         stderr="lagcheck: standard input cannot be checked: name the file (a file named - as ./-)\n" + USAGE),
    Case("committor_beyond_the_chain", ["--committor", "1:4"], status=2,
         stderr="lagcheck: option '--committor' names state 4, and the chain has 3 states\n" + USAGE),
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
    return emulator() + [binary]


def lagtable_problems(lagtable, case, expected_stdout):
    """lagtable's own report on the case's TPM.TXT, against the one lagcheck shows."""
    section = FAILURE_SECTION.search(expected_stdout)
    if not section:
        return []
    shown = section.group(1)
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
    if lagtable and case.lagtable_status is not None:
        with tempfile.TemporaryDirectory(prefix="lagcheck-lagtable-") as scratch:
            make_files(Path(scratch), case.files)
            status = subprocess.run(emulated(lagtable), cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True,
                                    timeout=300).returncode
        if status != case.lagtable_status:
            problems.append(f"lagtable: status {status}, expected {case.lagtable_status}")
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
