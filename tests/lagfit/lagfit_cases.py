#!/usr/bin/env python3
"""lagfit run as a user runs it: one table of small inputs whose counts and
estimates can be worked by hand, each run through the real binary in a fresh
temporary directory. A case gives the files the run starts with, its
arguments and standard input, and what must hold afterwards: the exit
status, standard error exactly, pieces of standard output, and files exactly
(or their absence). The expected TPM.TXT is written from exact fractions:
each entry the shortest decimal of the nearest double. Every TPM.TXT that a
case writes is then read by the real lagtable, which must run to its end,
and by lagcheck, which must find nothing to warn about: its status is 0.

    lagfit_cases.py --list
    lagfit_cases.py --lagfit PATH --lagtable PATH --lagcheck PATH --version-text V --case NAME

A Windows executable runs under the command in LAGTABLE_EMULATOR (a
;-separated list, as CMake writes it).
"""
import argparse
import json
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from fractions import Fraction as F
from pathlib import Path
from typing import Callable, Dict, List, Optional

sys.dont_write_bytecode = True  # the import below leaves no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from harness import emulator  # noqa: E402

USAGE = "Run 'lagfit --help' to see the options.\n"
TWO_SEQUENCES = b"a\nb\na\na\nb\n\nb\nb\na\n"
WELLS = (b"well,depth,rock\n"
         b"w1,1,sand\nw1,2,clay\nw1,3,sand\n"
         b"w2,1,clay\nw2,2,\nw2,3,clay\nw2,4,sand\n")
OBSERVED_TWO_SEQUENCES = (b"  h p(1,1) p(1,2) p(2,1) p(2,2)\r\n"
                          b"   0 1.0000  .0000  .0000 1.0000\r\n"
                          b"   1  .3333  .6667  .6667  .3333\r\n"
                          b"   2  .5000  .5000 1.0000  .0000\r\n"
                          b"   3 1.0000  .0000  .0000 1.0000\r\n"
                          b"   4  .0000 1.0000**************\r\n"
                          b"   5" + b"*" * 28 + b"\r\n")

# The whole report of the example with 19 simulations for every test. Its
# statistics, worked by hand: independence 2 (2 ln(1/1.5) + 4 ln(2/1.5)) =
# 0.6796; lag 2, with P^2 = [[5/9, 4/9], [4/9, 5/9]] and the pairs aa, ab,
# ba, ba, G = 3.2686; second order, the runs (b,a,a) and (a,a,b) through a,
# 4 ln 2 = 2.7726 on 1 degree of freedom. Every expected count is below 5,
# so no chi-square p is shown, and with fewer than 4 counts a cell the
# bootstrap would mislead: no p-value at all, and no verdict.
TWO_SEQUENCES_REPORT = """\
Input: s.txt
  sequences 2, observations 8, missing values 0, transitions 6

States (the numbers of TPM.TXT):
  state 1 = a
  state 2 = b

Transition counts n(i,j), row i the state left, with the departures n(i):
   i\\j    1    2   n(i)
     1    1    2      3
     2    2    1      3

Estimates p(i,j) = n(i,j) / n(i) (maximum likelihood),
with exact 95% intervals from the counts (Clopper-Pearson), [0, 1] for a row with no departures:
   i\\j                        1                        2
     1  0.3333 [0.0084, 0.9057]  0.6667 [0.0943, 0.9916]
     2  0.6667 [0.0943, 0.9916]  0.3333 [0.0084, 0.9057]

Rows too thin to trust (fewer than 10 departures, 5 for each state):
  state 1 (a): 3 departures
  state 2 (b): 3 departures

Markov check: likelihood-ratio (G) tests of a first-order Markov chain:
  test                                G  df  p chi-square  p bootstrap  simulations
  lag 2: n_2(i,j) vs n_2(i) P^2  3.2686   2             -            -            -
  lag 3: n_3(i,j) vs n_3(i) P^3  2.9236   2             -            -            -
  second order vs first order    2.7726   1             -            -            -
  independence vs first order    0.6796   1             -            -            -
  combined                            -   -             -            -            -
  df count only the cells the data can inform. A small p for independence means the chain has
  memory; a small p elsewhere means a first-order chain does not fit.
  p chi-square: where Cochran's rule holds; none for the lag tests and their sum, whose statistics
  do not follow a chi-square law when P is estimated from the same transitions.
  p bootstrap: parametric bootstrap of 19 data sets (seed 1) for every test.
  The data sets have the sequence lengths and first states of the data, drawn from the fitted chain,
  or for independence from the frequencies of the states entered; each is refitted and tested as the
  data were.
Too sparse for the chi-square approximation (Cochran's rule: an expected count below 1,
or more than a fifth of them below 5):
  second order vs first order: 6 of 6 expected counts below 5, the smallest 0.5000
  independence vs first order: 4 of 4 expected counts below 5, the smallest 1.5000
Too sparse even for the bootstrap (fewer than 4 counts per cell on average: data drawn from
a chain fitted to so few counts mislead), so without a bootstrap p-value, nor in the sum:
  lag 2: 4 counts in 4 cells
  lag 3: 2 counts in 4 cells
  second order vs first order: 4 counts in 6 cells
  independence vs first order: 6 counts in 4 cells
No verdict: the data are too sparse for a p-value of the combined test or the order test (fewer than
4 counts per cell on average); longer or more sequences would give one.

Written: TPM.TXT (2 states, 10 lags)
"""


def shortest(value: F) -> str:
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def tpm(lags: int, rows: List[List[F]]) -> bytes:
    lines = [f"{len(rows)} {lags}"] + [" ".join(shortest(v) for v in row) for row in rows]
    return ("\n".join(lines) + "\n").encode()


def unit(states: int, at: int) -> List[F]:
    return [F(1) if s == at else F(0) for s in range(states)]


@dataclass
class Case:
    name: str
    arguments: List[str] = field(default_factory=list)
    files: Dict[str, object] = field(default_factory=dict)  # bytes, or a function that makes them
    stdin: bytes = b""
    status: int = 0
    stderr: str = ""
    stdout_has: List[str] = field(default_factory=list)
    stdout: Optional[str] = None  # the whole of standard output, when given
    # Files as they must be afterwards; None: the file must not exist.
    after: Dict[str, Optional[bytes]] = field(default_factory=dict)
    check_stdout: Optional[Callable[[str], None]] = None


def markov_check_of(text: str) -> dict:
    return json.loads(text)["markov_check"]


def check_pairs_untestable(text: str) -> None:
    check = markov_check_of(text)
    for lag in check["lags"]:
        assert not lag["testable"] and lag["reason"].startswith("no sequence has"), lag
        assert lag["p_chi_square"] is None and lag["p_bootstrap"] is None, lag
    order = check["second_order_vs_first_order"]
    assert not order["testable"] and order["reason"] == "no sequence has 3 observations in a row", order
    assert check["combined"]["rejected_at_5_percent"] is None
    verdict = check["verdict"]
    assert verdict["rests_on"] is None and verdict["rejected"] is None, verdict
    assert verdict["reason"].startswith("the data cannot test the Markov property"), verdict


def check_prior_interval(text: str) -> None:
    document = json.loads(text)
    intervals = document["intervals"]
    assert intervals["method"].startswith("equal-tailed Beta credible interval"), intervals["method"]
    estimate = document["estimates"][0][0]
    assert estimate == 0.6, estimate
    assert intervals["lower"][0][0] < estimate < intervals["upper"][0][0], intervals


def check_without_bootstrap(text: str) -> None:
    check = markov_check_of(text)
    assert check["simulations"] == 0 and check["combined"]["p_bootstrap"] is None
    assert check["combined"]["rejected_at_5_percent"] is None
    order = check["second_order_vs_first_order"]
    assert order["p_chi_square"] is not None and order["p_bootstrap_withheld"] == "no bootstrap (--bootstrap 0)"
    assert check["verdict"]["rests_on"] == "second_order_vs_first_order"


def pinned_bootstrap(lags: List[float], order: float, combined: float,
                     independence: Optional[float] = None) -> Callable[[str], None]:
    def check(text: str) -> None:
        markov = markov_check_of(text)
        found = ([lag["p_bootstrap"] for lag in markov["lags"]], markov["second_order_vs_first_order"]["p_bootstrap"],
                 markov["combined"]["p_bootstrap"])
        assert found == (lags, order, combined), found
        if independence is not None:
            found = markov["independence_vs_first_order"]["p_bootstrap"]
            assert found == independence, found
    return check


def check_widest_columns(text: str) -> None:
    line = next(line for line in text.splitlines() if line.lstrip().startswith("second order vs first order"))
    fields = line.split()
    statistic, degrees = float(fields[5]), int(fields[6])
    assert statistic > 1e4 and degrees > 1e3, line


def two_states_sequences(count: int) -> bytes:
    return b"\n".join(b"a\nb\na\na\nb\nb\na" for _ in range(count)) + b"\n"


def second_order_of_eighty() -> bytes:
    """A second-order chain over 80 states: back to the state two steps ago
    half the time, otherwise any state."""
    state = 1
    x = [1, 2]
    for _ in range(600_000):
        state = (state * 1103515245 + 12345) % 2**31
        x.append(x[-2] if state % 2 == 0 else (state >> 8) % 80)
    return "".join(f"s{v}\n" for v in x).encode()


def ends_in_c() -> bytes:
    """Thirty sequences of a chain on a and b (stay with 0.7), each ending
    in c, which is never left."""
    state, sequences = 7, []
    for s in range(30):
        labels = ["a"]
        for _ in range(5 + s % 7):
            state = (state * 1103515245 + 12345) % 2**31
            stay = (state >> 8) % 10 < 7
            labels.append(labels[-1] if stay else "ab"[labels[-1] == "a"])
        sequences.append("\n".join(labels + ["c"]))
    return ("\n\n".join(sequences) + "\n").encode()


ENDS_IN_C = ends_in_c()


def independent_draws() -> bytes:
    """Three hundred independent draws from a linear congruential
    generator: a with 1/2, b and c with 1/4 each."""
    state, labels = 11, []
    for _ in range(300):
        state = (state * 1103515245 + 12345) % 2**31
        labels.append("aabc"[(state >> 8) % 4])
    return ("\n".join(labels) + "\n").encode()

def chain_of_three(sequences: int, length: int) -> bytes:
    """A 3-state chain (rows .6 .3 .1, .2 .5 .3, .3 .3 .4) drawn with a
    linear congruential generator, each sequence from state 1."""
    rows = [(6, 9), (2, 7), (3, 6)]  # the tenths up to which each row goes to 1, then 2
    state, lines = 5, []
    for _ in range(sequences):
        current = 0
        for _ in range(length):
            lines.append(b"123"[current:current + 1])
            state = (state * 1103515245 + 12345) % 2**31
            tenth = (state >> 8) % 10
            current = 0 if tenth < rows[current][0] else 1 if tenth < rows[current][1] else 2
        lines.append(b"")
    return b"\n".join(lines[:-1]) + b"\n"


PLENTIFUL = chain_of_three(1, 200_000)
MANY_SEQUENCES = chain_of_three(2_000, 100)


def shortened(text: str, whose: str = "chain") -> dict:
    simulated = markov_check_of(text)["simulated_data_sets"]
    length = simulated[whose]
    assert length is not None and length["shortened"] and length["divisor"] >= 2, simulated
    assert simulated["fewest_expected"] == 100 and simulated["fewest_transitions"] == 10000, simulated
    return length


def check_one_sequence_shortened(text: str) -> None:
    length = shortened(text)
    divisor = length["divisor"]
    assert length["data_transitions"] == 199_999, length
    assert length["transitions"] == (199_999 + divisor // 2) // divisor, length
    assert length["shortened_stretches"] == 1 and length["sampled_stretches"] == 0, length
    assert markov_check_of(text)["simulated_data_sets"]["independence"] is None


def check_sequences_sampled(text: str) -> None:
    length = shortened(text)
    divisor = length["divisor"]
    assert length["shortened_stretches"] == 0 and length["sampled_stretches"] == 2_000, length
    assert length["kept_whole"] in (2_000 // divisor, 2_000 // divisor + 1), length
    assert length["transitions"] == 99 * length["kept_whole"], length


def check_report_says_how_much(text: str) -> None:
    words = " ".join(text.split())
    start = words.index("The data are plentiful, so the fitted chain's data sets are shorter")
    sentence = words[start:words.index(".", start) + 1]
    pieces = sentence.split()
    transitions, part = pieces[pieces.index("transitions") - 1], pieces[pieces.index("transitions") + 2]
    assert part.startswith("1/") and int(transitions.replace(",", "")) * int(part[2:]) in range(199_000, 201_000), \
        sentence
    assert sentence.endswith("of the data's 199,999 (the stretch shortened to " + part + " of its length): every "
                             "cell the data inform still expects at least 100 counts in them."), sentence


def check_both_bootstraps_shortened(text: str) -> None:
    chain, independence = shortened(text), shortened(text, "independence")
    assert markov_check_of(text)["independence_simulations"] == 19
    assert chain["divisor"] != independence["divisor"], (chain, independence)


def check_prior_keeps_the_length(text: str) -> None:
    simulated = markov_check_of(text)["simulated_data_sets"]
    assert simulated["rule"] == "the data's own length", simulated
    assert not simulated["chain"]["shortened"] and simulated["chain"]["transitions"] == 199_999, simulated


WEATHER = Path(__file__).resolve().parents[2] / "examples" / "weather" / "days.txt"


def check_combined_without_the_order_test(text: str) -> None:
    combined = markov_check_of(text)["combined"]
    assert combined["sums_lags"] == [2, 3] and combined["sums_second_order_vs_first_order"] is False, combined


def check_json(text: str) -> None:
    document = json.loads(text)
    read = document["input"]
    assert read["sequences"] == 2 and read["observations"] == 8 and read["transitions"] == 6, read
    assert [s["label"] for s in document["states"]] == ["a", "b"]
    assert document["counts"] == [[1, 2], [2, 1]], document["counts"]
    assert document["estimates"] == [[1 / 3, 2 / 3], [2 / 3, 1 / 3]], document["estimates"]
    intervals = document["intervals"]
    assert intervals["method"].startswith("Clopper-Pearson") and intervals["confidence"] == 0.95
    for lower, estimate, upper in zip(sum(intervals["lower"], []), sum(document["estimates"], []),
                                      sum(intervals["upper"], [])):
        assert 0 <= lower < estimate < upper <= 1, (lower, estimate, upper)
    check = document["markov_check"]
    assert check["bootstrap"] == "auto" and [lag["lag"] for lag in check["lags"]] == [2, 3]
    assert check["simulations"] == 0 and check["combined"]["p_bootstrap"] is None
    assert check["combined"]["rejected_at_5_percent"] is None
    assert check["verdict"]["rests_on"] is None and check["verdict"]["rejected"] is None
    assert "too sparse" in check["verdict"]["reason"]


def check_raw_labels(text: str) -> None:
    """Labels that are not valid UTF-8, nor printable, come back byte for byte from the JSON: each byte that is
    not part of valid UTF-8 is the lone surrogate that stands for it."""
    document = json.loads(text)
    labels = [s["label"].encode("utf-8", "surrogateescape") for s in document["states"]]
    assert labels == [b"\x1b[31mred", b"L\xc3\xb6ss", b"\x80", b"\xff"], labels
    assert document["input"]["notes"] == [], document["input"]


def check_missing_note(text: str) -> None:
    notes = json.loads(text)["input"]["notes"]
    assert notes == ['state 1 is the label "NA", which often stands for a missing value; --missing NA reads it as '
                     'one'], notes


def check_no_missing_state(text: str) -> None:
    assert "= NA" not in text and "missing values 1," in text, text


def check_count_tables(text: str) -> None:
    """Pairs at lags 1 and 2 and runs of three: the tests they inform run, with no bootstrap, whose reason is
    given; lag 3 has no counts."""
    document = json.loads(text)
    read = document["input"]
    assert read["count_tables"] and read["sequences"] is None and read["observations"] is None, read
    assert read["transitions"] == 60, read
    check = document["markov_check"]
    lag2, lag3 = check["lags"]
    assert lag2["testable"] and lag2["p_bootstrap"] is None, lag2
    assert lag2["p_bootstrap_withheld"].startswith("count tables give no sequences"), lag2
    assert not lag3["testable"] and lag3["reason"].startswith("the count tables give no 3-step counts"), lag3
    order = check["second_order_vs_first_order"]
    assert order["testable"] and order["statistic"] > 0, order
    assert check["simulations"] == 0 and check["independence_simulations"] == 0, check


def sticky_chain(count: int, stay: List[float], seed: int) -> List[str]:
    """Two states, each kept with its chance in stay (by the step's half), else left."""
    state, rng, labels = 0, seed, []
    for step in range(count):
        rng = (rng * 1103515245 + 12345) % 2**31
        if (rng >> 8) % 1000 >= stay[2 * step // count] * 1000:
            state = 1 - state
        labels.append("ab"[state])
    return labels


# Stay with 0.8 in the first half and 0.3 in the second.
CHANGING_HALFWAY = "".join(label + "\n" for label in sticky_chain(2000, [0.8, 0.3], 5)).encode()
# Two wells of one chain, stay with 0.6.
HOMOGENEITY_WELLS = ("well,rock\n" + "".join(f"w{1 + at // 500},{label}\n"
                                             for at, label in enumerate(sticky_chain(1000, [0.6, 0.6], 9)))).encode()


def check_homogeneity_by(text: str) -> None:
    homogeneity = json.loads(text)["homogeneity"]
    assert homogeneity["by"] == "groups" and [g["name"] for g in homogeneity["groups"]] == ["w1", "w2"], homogeneity
    assert [g["transitions"] for g in homogeneity["groups"]] == [499, 499], homogeneity
    assert homogeneity["testable"] and homogeneity["degrees_of_freedom"] == 2, homogeneity
    assert homogeneity["p_chi_square"] is not None and homogeneity["p_chi_square"] > 0.05, homogeneity
    assert homogeneity["rejected_at_5_percent"] is False, homogeneity


# TWO_SEQUENCES as --save-counts writes them: pairs up to lag 3 (--lags 3), the runs of three, and the edges:
# the first sequence, a b a a b, ended inside; the last, b b a, is open at the end.
SAVED_TWO_SEQUENCES_LAG_3 = b"""lagfit-counts 1
states 2
state 1 = a
state 2 = b
lags 3
observations 8
missing-values 0
byte-order-mark no
visits 4 4
pair 1 1 : 1 2
pair 1 2 : 2 1
pair 2 1 : 1 1
pair 2 2 : 2 0
pair 3 1 : 1 0
pair 3 2 : 0 1
triple 1 1 : 0 1
triple 1 2 : 1 0
triple 2 1 : 1 0
triple 2 2 : 1 0
sequences 0
first-stretch ended 5 : 1 2 1
last-stretch 2 3 : 2 2 1
first-sequence ended observed
last-sequence observed
end
"""
SAVED_TWO_SEQUENCES = (SAVED_TWO_SEQUENCES_LAG_3.replace(b"lags 3", b"lags 10")
                       .replace(b"pair 3 2 : 0 1\n", b"pair 3 2 : 0 1\npair 4 1 : 0 1\n")
                       .replace(b"ended 5 : 1 2 1", b"ended 5 : 1 2 1 1 2"))

# a -> b 20 times, b -> a 20, a -> a 10, b -> b 10; two steps and runs of three beside them.
MOBILITY = b",a,b\na,10,20\nb,20,10\n"
LONG_COUNTS = (b"from,to,lag,count\na,a,1,10\na,b,1,20\nb,a,1,20\nb,b,1,10\n"
               b"a,a,2,25\na,b,2,5\nb,a,2,5\nb,b,2,25\n")
RUNS_OF_THREE = b"from,via,to,count\na,b,a,12\na,b,b,8\nb,a,b,11\nb,a,a,9\na,a,b,6\nb,b,a,7\n"
TWO_THIRDS = tpm(10, [[F(1, 3), F(2, 3)], [F(2, 3), F(1, 3)]])


RAW_LABELS = b"\x1b[31mred\nL\xc3\xb6ss\n\x80\n\xff\n" * 2 + b"\x1b[31mred\n"
QUOTED_CELLS = (b"id,rock,note\n"
                b"1,\"sa\nnd\",x\n"
                b"2, clay ,\"a\nb\"\n"
                b"3,\"sa\nnd\",\"say \"\"hi\"\"\"\n"
                b"4,\"cl,ay\",\n"
                b"5,clay,\"\"\n")


CASES = [
    Case("two_sequences", ["s.txt"], {"s.txt": TWO_SEQUENCES},
         stdout_has=["sequences 2, observations 8, missing values 0, transitions 6", "state 1 = a\n", "state 2 = b\n",
                     "Clopper-Pearson", "p bootstrap"],
         after={"TPM.TXT": tpm(10, [[F(1, 3), F(2, 3)], [F(2, 3), F(1, 3)]])}),
    Case("the_whole_report", ["s.txt", "--bootstrap", "19"], {"s.txt": TWO_SEQUENCES}, stdout=TWO_SEQUENCES_REPORT),
    Case("crlf_lines_and_blanks_around_labels", ["s.txt", "--lags", "2"], {"s.txt": b" a\r\nb \r\n\ta\r\n"},
         stdout_has=["sequences 1, observations 3, missing values 0, transitions 2"],
         after={"TPM.TXT": tpm(2, [[F(0), F(1)], [F(1), F(0)]])}),
    Case("standard_input", ["-"], stdin=TWO_SEQUENCES, stdout_has=["Input: standard input"],
         after={"TPM.TXT": tpm(10, [[F(1, 3), F(2, 3)], [F(2, 3), F(1, 3)]])}),
    # 10 -> 9 -> x -> 2 -> b -> 10: numbers by value first, then the other labels.
    Case("natural_order", ["s.txt", "--labels", "map.txt"], {"s.txt": b"10\n9\nx\n2\nb\n10\n"},
         stdout_has=["state 1 = 2\n  state 2 = 9\n  state 3 = 10\n  state 4 = b\n  state 5 = x\n"],
         after={"TPM.TXT": tpm(10, [unit(5, 3), unit(5, 4), unit(5, 1), unit(5, 2), unit(5, 0)]),
                "map.txt": b"state 1 = 2\nstate 2 = 9\nstate 3 = 10\nstate 4 = b\nstate 5 = x\n"}),
    Case("order_seen", ["s.txt", "--order", "seen"], {"s.txt": b"10\n9\nx\n2\nb\n10\n"},
         stdout_has=["state 1 = 10\n  state 2 = 9\n  state 3 = x\n"],
         after={"TPM.TXT": tpm(10, [unit(5, 1), unit(5, 2), unit(5, 3), unit(5, 4), unit(5, 0)])}),
    # c is never observed: its row is absorbing; a -> b -> a.
    Case("states_given_with_one_never_seen", ["s.txt", "--states", "c,a,b", "--empty", "absorbing"],
         {"s.txt": b"a\nb\na\n"}, stdout_has=["state 1 (c) has no departures; its row is absorbing"],
         after={"TPM.TXT": tpm(10, [unit(3, 0), unit(3, 2), unit(3, 1)])}),
    Case("label_outside_the_states", ["s.txt", "--states", "a,b"], {"s.txt": b"a\nb\nq\n"}, status=1,
         stderr="lagfit: s.txt: line 3: \"q\" is not one of the states given by --states\n", after={"TPM.TXT": None}),
    # Of two faults, a label outside the states (line 3) and a line too short
    # for the column (line 4), the earlier is reported, as in any cut of blocks.
    Case("earlier_of_two_faults", ["wells.csv", "--column", "rock", "--states", "sand,clay"],
         {"wells.csv": b"well,depth,rock\nw1,1,sand\nw1,2,q\nw1\nw1,4,sand\n"}, status=1,
         stderr="lagfit: wells.csv: line 3: \"q\" is not one of the states given by --states\n",
         after={"TPM.TXT": None}),
    Case("missing_value_breaks_the_sequence", ["s.txt", "--missing", "NA"], {"s.txt": b"a\nb\nNA\nb\na\na\n"},
         stdout_has=["sequences 1, observations 5, missing values 1, transitions 3"],
         after={"TPM.TXT": tpm(10, [[F(1, 2), F(1, 2)], [F(1), F(0)]])}),
    Case("empty_row_is_an_error", ["s.txt"], {"s.txt": b"a\nb\n"}, status=1,
         stderr="lagfit: s.txt: the state \"b\" has no departures (seen only at the end of a sequence, or never), so "
                "its row cannot be estimated; --empty absorbing or --empty uniform says what to do\n",
         after={"TPM.TXT": None}),
    Case("empty_row_uniform", ["s.txt", "--empty", "uniform"], {"s.txt": b"a\nb\n"},
         after={"TPM.TXT": tpm(10, [[F(0), F(1)], [F(1, 2), F(1, 2)]])}),
    # a: aa 1, ab 2; b: ba 1. With A = 1: (n + 1) / (n(i) + 2).
    Case("prior", ["s.txt", "--prior", "1"], {"s.txt": b"a\nb\na\na\nb\n"},
         stdout_has=["with the prior A = 1.0000"],
         after={"TPM.TXT": tpm(10, [[F(2, 5), F(3, 5)], [F(2, 3), F(1, 3)]])}),
    # w1: sand clay sand; w2: clay, an empty cell, clay sand.
    Case("column_and_by_names", ["wells.csv", "--column", "rock", "--by", "well"], {"wells.csv": WELLS},
         stdout_has=["sequences 2, observations 6, missing values 1, transitions 3", "state 1 = clay\n"],
         after={"TPM.TXT": tpm(10, [[F(0), F(1)], [F(1), F(0)]])}),
    Case("column_and_by_numbers", ["wells.csv", "--column", "3", "--by", "1", "--delimiter", ","],
         {"wells.csv": WELLS}, after={"TPM.TXT": tpm(10, [[F(0), F(1)], [F(1), F(0)]])}),
    Case("column_not_in_the_header", ["wells.csv", "--column", "colour"], {"wells.csv": WELLS}, status=1,
         stderr="lagfit: wells.csv: the header has no column 'colour' (--column)\n"),
    Case("eighty_one_labels", ["s.txt"], {"s.txt": "".join(f"s{i}\n" for i in range(81)).encode()}, status=1,
         stderr="lagfit: s.txt: line 81: \"s80\" would be state 81, more than the 80 lagtable can take; the first "
                "labels are \"s0\", \"s1\", \"s2\", \"s3\", \"s4\", \"s5\", \"s6\", \"s7\", \"s8\", \"s9\", ...\n",
         after={"TPM.TXT": None}),
    Case("eighty_labels_fit", ["s.txt", "--bootstrap", "0", "--empty", "absorbing", "--order", "seen"],
         {"s.txt": "".join(f"s{i}\n" for i in range(80)).encode()},
         after={"TPM.TXT": tpm(10, [unit(80, i + 1) for i in range(79)] + [unit(80, 79)])}),
    Case("existing_tpm_is_left_untouched", ["s.txt"], {"s.txt": TWO_SEQUENCES, "TPM.TXT": b"keep me\n"}, status=1,
         stderr="lagfit: 'TPM.TXT' exists; nothing was written (--force overwrites it)\n",
         after={"TPM.TXT": b"keep me\n"}),
    Case("existing_labels_file_is_left_untouched", ["s.txt", "--labels", "map.txt"],
         {"s.txt": TWO_SEQUENCES, "map.txt": b"mine\n"}, status=1,
         stderr="lagfit: 'map.txt' exists; nothing was written (--force overwrites it)\n",
         after={"TPM.TXT": None, "map.txt": b"mine\n"}),
    Case("existing_json_file_is_left_untouched", ["s.txt", "--json=out.json"],
         {"s.txt": TWO_SEQUENCES, "out.json": b"{}\n"}, status=1,
         stderr="lagfit: 'out.json' exists; nothing was written (--force overwrites it)\n",
         after={"TPM.TXT": None, "out.json": b"{}\n"}),
    Case("force_replaces", ["s.txt", "--force", "-o", "out.txt", "--lags", "3"],
         {"s.txt": TWO_SEQUENCES, "out.txt": b"old\n"},
         after={"out.txt": tpm(3, [[F(1, 3), F(2, 3)], [F(2, 3), F(1, 3)]]), "TPM.TXT": None}),
    Case("observed_table", ["s.txt", "--observed", "observed.txt", "--lags", "5"], {"s.txt": TWO_SEQUENCES},
         after={"observed.txt": OBSERVED_TWO_SEQUENCES}),
    Case("json_in_place_of_the_report", ["s.txt", "--json"], {"s.txt": TWO_SEQUENCES}, check_stdout=check_json),
    Case("json_to_a_file", ["s.txt", "--json=result.json"], {"s.txt": TWO_SEQUENCES},
         stdout_has=["Markov check"]),
    Case("no_observations", ["s.txt"], {"s.txt": b"\n\n"}, status=1, stderr="lagfit: s.txt holds no observations\n"),
    Case("missing_file", ["nothing.txt"], status=1,
         stderr="lagfit: cannot open nothing.txt: No such file or directory\n"),
    Case("lags_out_of_range", ["--lags", "0"], status=2,
         stderr="lagfit: option '--lags' needs a whole number from 1 to 1000, not '0'\n" + USAGE),
    Case("by_without_column", ["--by", "well"], status=2, stderr="lagfit: option '--by' needs '--column'\n" + USAGE),
    # Count tables expanded into pairs: no run of three, nothing to test.
    Case("pairs_only_cannot_test_the_markov_property", ["s.txt", "--json"],
         {"s.txt": b"a\nb\n\na\na\n\nb\na\n\nb\nb\n\na\nb\n"}, check_stdout=check_pairs_untestable),
    Case("pairs_only_report_says_so", ["s.txt"], {"s.txt": b"a\nb\n\na\na\n\nb\na\n\nb\nb\n\na\nb\n"},
         stdout_has=["Not testable:\n  lag 2: no sequence has 3 observations in a row\n",
                     "No verdict: the data cannot test the Markov property"]),
    # 50 departures, all to state a, and a prior of 100: the estimate 150/250.
    Case("prior_interval_holds_its_estimate", ["s.txt", "--states", "a,b", "--prior", "100", "--json"],
         {"s.txt": b"a\na\n\n" * 50}, check_stdout=check_prior_interval),
    Case("prior_report_names_its_interval", ["s.txt", "--states", "a,b", "--prior", "100"],
         {"s.txt": b"a\na\n\n" * 50},
         stdout_has=["with 95% equal-tailed credible intervals of its Beta(n(i,j) + A, n(i) - n(i,j) + (N-1) A) "
                     "posterior:\n"]),
    Case("prior_too_small_for_the_confidence", ["--prior", "0.001"], status=2,
         stderr="lagfit: option '--prior' 0.001 is too small for the confidence 0.95: the credible interval of a "
                "count of 0 would not hold its estimate; give --prior 0.005451 or more, or --confidence 0.9874 or "
                "more\n" + USAGE),
    Case("prior_beyond_its_range", ["--prior", "1e308"], status=2,
         stderr="lagfit: option '--prior' needs a number from 0 to 1000000, not '1e308'\n" + USAGE),
    Case("bootstrap_needs_auto_or_a_number", ["--bootstrap", "many"], status=2,
         stderr="lagfit: option '--bootstrap' needs auto or a whole number from 0 to 1000000, not 'many'\n" + USAGE),
    Case("without_bootstrap_no_rejection_and_the_order_test_decides", ["s.txt", "--bootstrap", "0", "--json"],
         {"s.txt": two_states_sequences(200)}, check_stdout=check_without_bootstrap),
    # The simulations draw from the fitted matrix with the row --empty gave c,
    # and from the documented streams: these p-values are pinned.
    Case("bootstrap_from_the_uniform_row", ["s.txt", "--empty", "uniform", "--bootstrap", "99", "--json"],
         {"s.txt": ENDS_IN_C}, check_stdout=pinned_bootstrap([0.37, 1], 0.87, 0.93)),
    Case("bootstrap_from_the_absorbing_row", ["s.txt", "--empty", "absorbing", "--bootstrap", "99", "--json"],
         {"s.txt": ENDS_IN_C}, check_stdout=pinned_bootstrap([0.01, 0.01], 0.13, 0.01)),
    # Three simulations, so that drawing simulation r from stream r + 1, or
    # the independence test's from 2^32 + r + 1, changes a p-value here.
    Case("bootstrap_from_the_documented_streams", ["s.txt", "--bootstrap", "3", "--json"],
         {"s.txt": independent_draws}, check_stdout=pinned_bootstrap([0.75, 1], 1, 1, independence=0.5)),
    # Plentiful data: the bootstrap's data sets are shorter, of the data's
    # shape, and the report and JSON say how much.
    Case("plentiful_data_shorten_the_simulated_data_sets", ["s.txt", "--json"], {"s.txt": PLENTIFUL},
         check_stdout=check_one_sequence_shortened),
    Case("the_report_says_how_much_shorter", ["s.txt"], {"s.txt": PLENTIFUL}, check_stdout=check_report_says_how_much),
    Case("many_sequences_are_sampled_whole", ["s.txt", "--json"], {"s.txt": MANY_SEQUENCES},
         check_stdout=check_sequences_sampled),
    Case("a_fixed_bootstrap_shortens_both", ["s.txt", "--json", "--bootstrap", "19"], {"s.txt": PLENTIFUL},
         check_stdout=check_both_bootstraps_shortened),
    Case("a_prior_keeps_the_data_length", ["s.txt", "--json", "--prior", "0.5"], {"s.txt": PLENTIFUL},
         check_stdout=check_prior_keeps_the_length),
    # The order test is too sparse even for the bootstrap, so the combined
    # statistic holds only the lags, and the report names just those.
    Case("combined_names_only_the_tests_it_sums", ["days.txt"], {"days.txt": WEATHER.read_bytes},
         stdout_has=["  combined: the sum of the G of lags 2 to 3.\n",
                     "Verdict: at the 5% level, the combined test (lags 2 to 3) does not reject"]),
    Case("combined_names_only_the_tests_it_sums_in_json", ["days.txt", "--json"], {"days.txt": WEATHER.read_bytes},
         check_stdout=check_combined_without_the_order_test),
    Case("widest_columns_of_eighty_states", ["s.txt", "--bootstrap", "0", "--order", "seen", "--check-lags", "1"],
         {"s.txt": second_order_of_eighty}, check_stdout=check_widest_columns),
    # A table read as RFC 4180 reads it: a quoted line break, a delimiter and doubled quotes inside quotes, blanks
    # around an unquoted cell. sa\nnd -> clay -> sa\nnd -> cl,ay -> clay.
    Case("quoted_cells", ["t.csv", "--column", "rock", "--bootstrap", "0", "--empty", "uniform"],
         {"t.csv": QUOTED_CELLS},
         stdout_has=["observations 5, missing values 0, transitions 4",
                     'state 1 = cl,ay\n  state 2 = clay\n  state 3 = "sa\\x0And"\n'],
         after={"TPM.TXT": tpm(10, [unit(3, 1), [F(0), F(0), F(1)], [F(1, 2), F(1, 2), F(0)]])}),
    Case("unclosed_quote", ["t.csv", "--column", "b"], {"t.csv": b"a,b\n1,x\n2,\"sand\n3,y\n"}, status=1,
         stderr="lagfit: t.csv: line 3: a quoted cell opened on this line is not closed before the end of the "
                "input\n", after={"TPM.TXT": None}),
    Case("text_after_a_closing_quote", ["t.csv", "--column", "b"], {"t.csv": b"a,b\n1,x\n2,\"sand\"junk\n"},
         status=1, stderr="lagfit: t.csv: line 3: text after the closing quote of a cell (a quote inside a quoted "
                          "cell is written twice)\n", after={"TPM.TXT": None}),
    # The line of a record with too few cells is its own, after a quoted line break too.
    Case("line_with_too_few_cells", ["t.csv", "--column", "b"], {"t.csv": b"a,b\n1,x\n2\n3,y\n"}, status=1,
         stderr="lagfit: t.csv: line 3 has 1 cell; the columns chosen need 2\n", after={"TPM.TXT": None}),
    Case("line_with_too_few_cells_after_a_quoted_line_break", ["t.csv", "--column", "b"],
         {"t.csv": b"a,b\n1,\"x\ny\"\n2\n3,y\n"}, status=1,
         stderr="lagfit: t.csv: line 4 has 1 cell; the columns chosen need 2\n", after={"TPM.TXT": None}),
    # --missing compares the cell read, not the line.
    Case("missing_in_a_column", ["t.csv", "--column", "b", "--missing", "NA", "--bootstrap", "0"],
         {"t.csv": b"k,b\n1,x\n2,y\n3,NA\n4,y\n5,x\n"}, check_stdout=check_no_missing_state,
         after={"TPM.TXT": tpm(10, [unit(2, 1), unit(2, 0)])}),
    Case("missing_is_trimmed_as_labels_are", ["s.txt", "--missing", " NA\t", "--bootstrap", "0"],
         {"s.txt": b"a\nb\n NA \nb\na\n"}, stdout_has=["observations 4, missing values 1, transitions 2"]),
    Case("missing_empty", ["--missing", " "], status=2,
         stderr="lagfit: option '--missing' needs a label, not ' '\n" + USAGE),
    # Labels of equal value, 1 and 1.0, in the order of their bytes.
    Case("equal_numbers_in_byte_order", ["s.txt", "--bootstrap", "0"], {"s.txt": b"1.0\n1\n1.0\n1\n"},
         stdout_has=["state 1 = 1\n  state 2 = 1.0\n"], after={"TPM.TXT": tpm(10, [unit(2, 1), unit(2, 0)])}),
    # Labels are quoted where they are not plain text: no byte of the input reaches the terminal raw.
    Case("labels_quoted_in_the_report", ["s.txt", "--bootstrap", "0"], {"s.txt": RAW_LABELS},
         stdout_has=['state 1 = "\\x1B[31mred"\n  state 2 = L\u00f6ss\n  state 3 = "\\x80"\n'
                     '  state 4 = "\\xFF"\n']),
    Case("labels_exact_in_the_json", ["s.txt", "--bootstrap", "0", "--json"], {"s.txt": RAW_LABELS},
         check_stdout=check_raw_labels),
    Case("long_label_cut_in_a_message", ["s.txt", "--states", "a,b"], {"s.txt": b"a\n" + b"\x1b" * 100 + b"\n"},
         status=1, stderr="lagfit: s.txt: line 2: \"" + "\\x1B" * 40 + "\"... is not one of the states given by "
                          "--states\n", after={"TPM.TXT": None}),
    Case("byte_order_mark", ["-", "--bootstrap", "0"], stdin=b"\xef\xbb\xbfa\nb\na\nb\n",
         stdout_has=["Notes:\n  the input begins with a UTF-8 byte-order mark, which was skipped\n\n",
                     "state 1 = a\n  state 2 = b\n\n"]),
    Case("byte_order_mark_before_a_header", ["t.csv", "--column", "v", "--by", "id", "--bootstrap", "0"],
         {"t.csv": b"\xef\xbb\xbfid,v\n1,a\n1,b\n2,b\n2,a\n"},
         stdout_has=["sequences 2, observations 4", "byte-order mark, which was skipped"],
         after={"TPM.TXT": tpm(10, [unit(2, 1), unit(2, 0)])}),
    Case("label_that_may_be_missing", ["s.txt", "--bootstrap", "0", "--json"], {"s.txt": b"a\nNA\na\nNA\n\nNA\na\n"},
         check_stdout=check_missing_note),
    Case("folder_as_input", ["d"], {"d/s.txt": TWO_SEQUENCES}, status=1,
         stderr="lagfit: cannot open d: Is a directory\n", after={"TPM.TXT": None}),
    Case("max_label", ["s.txt", "--max-label", "4"], {"s.txt": b"a\nbbbb\nccccc\n"}, status=1,
         stderr="lagfit: s.txt: line 3 is longer than 4 bytes, the most that --max-label lets a label and its line "
                "have\n", after={"TPM.TXT": None}),
    Case("max_label_out_of_range", ["--max-label", "0"], status=2,
         stderr="lagfit: option '--max-label' needs a whole number from 1 to 1073741824, not '0'\n" + USAGE),
    # Count tables in place of observations.
    Case("count_matrix_with_labels", ["--counts", "m.csv", "--bootstrap", "0"], {"m.csv": MOBILITY},
         stdout_has=["Input: m.csv\n  count tables: transitions 60\n", "state 1 = a\n  state 2 = b\n"],
         after={"TPM.TXT": TWO_THIRDS}),
    Case("count_matrix_of_blank_separated_counts", ["--counts", "m.txt", "--labels", "map.txt"],
         {"m.txt": b"10 20\n  20\t10\n"}, after={"TPM.TXT": TWO_THIRDS, "map.txt": b"state 1 = 1\nstate 2 = 2\n"}),
    Case("count_matrix_as_the_states_order_it", ["--counts", "m.csv", "--states", "b,a", "--bootstrap", "0"],
         {"m.csv": b"from,b,a\na,20,10\nb,10,20\n"}, after={"TPM.TXT": TWO_THIRDS}),
    Case("count_tables_of_lags_and_runs_of_three", ["--counts", "l.csv", "--counts", "r.csv", "--json"],
         {"l.csv": LONG_COUNTS, "r.csv": RUNS_OF_THREE}, check_stdout=check_count_tables),
    Case("count_tables_add_up", ["--counts", "m.csv", "--counts", "l.csv", "--bootstrap", "0"],
         {"m.csv": MOBILITY, "l.csv": b"from,to,count\na,a,10\nb,b,10\n"},
         stdout_has=["count tables: transitions 80"],
         after={"TPM.TXT": tpm(10, [[F(1, 2), F(1, 2)], [F(1, 2), F(1, 2)]])}),
    Case("observed_table_needs_the_lags", ["--counts", "m.csv", "--observed", "o.txt", "--lags", "2"],
         {"m.csv": MOBILITY}, status=1,
         stderr="lagfit: m.csv: option '--observed' needs the k-step counts for k = 1 to 2, and the count tables "
                "give none for lag 2\n", after={"TPM.TXT": None, "o.txt": None}),
    Case("observed_table_of_a_count_table", ["--counts", "l.csv", "--observed", "o.txt", "--lags", "2"],
         {"l.csv": LONG_COUNTS},
         after={"o.txt": b"  h p(1,1) p(1,2) p(2,1) p(2,2)\r\n   0 1.0000  .0000  .0000 1.0000\r\n"
                         b"   1  .3333  .6667  .6667  .3333\r\n   2  .8333  .1667  .1667  .8333\r\n"}),
    Case("count_negative", ["--counts", "c.csv"], {"c.csv": b"from,to,count\na,b,3\nb,a,-3\n"}, status=1,
         stderr="lagfit: c.csv: line 3: column 3: the count \"-3\" is negative\n", after={"TPM.TXT": None}),
    Case("count_fractional", ["--counts", "c.csv"], {"c.csv": b"a b\n1 2.5\n3 4\n"}, status=1,
         stderr="lagfit: c.csv: line 2: column 2: the count \"2.5\" is not a whole number\n"),
    Case("count_not_a_number", ["--counts", "c.csv"], {"c.csv": b",a,b\na,1,x\nb,3,4\n"}, status=1,
         stderr="lagfit: c.csv: line 2: column 3: the count \"x\" is not a number\n"),
    Case("count_too_large", ["--counts", "c.csv"], {"c.csv": b"from,to,count\na,b,18446744073709551616\n"},
         status=1, stderr="lagfit: c.csv: line 2: column 3: the count \"18446744073709551616\" is more than "
                          "18446744073709551615, the most a count can be\n"),
    Case("counts_add_up_past_64_bits", ["--counts", "c.csv", "--counts", "c.csv"],
         {"c.csv": b"from,to,count\na,b,18446744073709551615\n"}, status=1,
         stderr="lagfit: c.csv: line 2: the count of \"a\" -> \"b\" passes 18446744073709551615, the most a count "
                "can be, added to those before it\n"),
    Case("count_label_outside_the_states", ["--counts", "c.csv", "--states", "a,b"],
         {"c.csv": b"from,to,count\na,b,3\nb,c,2\n"}, status=1,
         stderr="lagfit: c.csv: line 3: \"c\" is not one of the states given by --states\n"),
    Case("count_matrix_ragged", ["--counts", "c.csv"], {"c.csv": b"1 2\n3\n"}, status=1,
         stderr="lagfit: c.csv: line 2: 1 cell where the rows above have 2: a matrix of counts has rows of one "
                "length\n"),
    Case("count_pair_given_twice", ["--counts", "c.csv"], {"c.csv": b"from,to,count\na,b,3\nb,a,1\na,b,2\n"},
         status=1, stderr="lagfit: c.csv: line 4: the count of \"a\" -> \"b\" is given twice, first on line 2\n"),
    Case("counts_and_an_input_file", ["--counts", "c.csv", "s.txt"], status=2,
         stderr="lagfit: option '--counts' reads counts in place of the input file 's.txt'\n" + USAGE),
    Case("count_tables_are_not_saved", ["--counts", "m.csv", "--save-counts", "s.counts"], {"m.csv": MOBILITY},
         status=1, stderr="lagfit: option '--save-counts' saves the counts of observations, and count tables give no "
                          "sequences\n", after={"s.counts": None, "TPM.TXT": None}),
    Case("saved_counts_need_their_lags", ["--counts", "s.counts", "--check-lags", "12"],
         {"s.counts": lambda: SAVED_TWO_SEQUENCES}, status=1,
         stderr="lagfit: s.counts: the saved counts hold the pairs up to lag 10; this run needs them up to lag 12 "
                "(save them with --check-lags or --lags that large)\n"),
    Case("saved_counts_cut_short", ["--counts", "s.counts"],
         {"s.counts": lambda: SAVED_TWO_SEQUENCES[:SAVED_TWO_SEQUENCES.rindex(b"end\n")]}, status=1,
         stderr="lagfit: s.counts: line 25: the saved counts end before their line 'end'\n"),
    Case("saved_counts_of_a_later_version", ["--counts", "s.counts"], {"s.counts": b"lagfit-counts 2\n"}, status=1,
         stderr="lagfit: s.counts: line 1: saved counts of version 2; this lagfit reads version 1\n"),
    Case("saved_counts_exist", ["s.txt", "--save-counts", "s.counts"], {"s.txt": TWO_SEQUENCES, "s.counts": b"x"},
         status=1, stderr="lagfit: 's.counts' exists; nothing was written (--force overwrites it)\n",
         after={"s.counts": b"x", "TPM.TXT": None}),
    Case("saved_counts_of_two_sequences", ["s.txt", "--save-counts", "s.counts", "--lags", "3", "-q"],
         {"s.txt": TWO_SEQUENCES}, stdout="", after={"s.counts": SAVED_TWO_SEQUENCES_LAG_3}),
    # Homogeneity: the two wells against one matrix; two halves of one sequence.
    Case("homogeneity_by_groups", ["w.csv", "--column", "rock", "--by", "well", "--homogeneity", "by", "--json"],
         {"w.csv": lambda: HOMOGENEITY_WELLS}, check_stdout=check_homogeneity_by),
    Case("homogeneity_report_names_the_rows", ["h.txt", "--homogeneity", "windows:2", "--bootstrap", "0"],
         {"h.txt": lambda: CHANGING_HALFWAY},
         stdout_has=["Homogeneity over time: do the 2 consecutive parts of each sequence share one transition "
                     "matrix?\n  transitions: part 1 992, part 2 1007\n",
                     "The rows that differ most (G above its df):\n    state 1 (a): G ",
                     "At the 5% level, the data reject one matrix for all parts (chi-square p = 0.0000)."]),
    Case("homogeneity_by_needs_by", ["s.txt", "--homogeneity", "by"], status=2,
         stderr="lagfit: option '--homogeneity by' needs '--by'\n" + USAGE),
    Case("homogeneity_windows_out_of_range", ["s.txt", "--homogeneity", "windows:1"], status=2,
         stderr="lagfit: option '--homogeneity' needs a whole number from 2 to 100, not '1'\n" + USAGE),
    Case("help", ["--help"], stdout_has=["Usage: lagfit [OPTIONS] [FILE|-]\n", "--check-lags K"]),
    Case("version", ["--version"]),
]


def run(command: List[str], cwd: Path, stdin: bytes = b"") -> subprocess.CompletedProcess:
    return subprocess.run(emulator() + command, cwd=cwd, input=stdin, capture_output=True, timeout=120)


def lagtable_reads(directory: Path, tpm_bytes: bytes, lagtable: str, lagcheck: str) -> List[str]:
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        (scratch / "TPM.TXT").write_bytes(tpm_bytes)
        table = run([lagtable], scratch)
        if table.returncode != 0 or table.stdout != b"Stop - Program terminated.\r\n":
            problems.append(f"lagtable: status {table.returncode}, {table.stdout!r} {table.stderr!r}")
        check = run([lagcheck, "TPM.TXT"], scratch)
        if check.returncode != 0:
            report = check.stdout.decode(errors="replace").replace("\r\n", "\n")
            problems.append(f"lagcheck: status {check.returncode}\n{report}")
    return problems


def run_case(case: Case, arguments: argparse.Namespace) -> List[str]:
    problems = []
    with tempfile.TemporaryDirectory() as directory:
        directory = Path(directory)
        for name, data in case.files.items():
            (directory / name).parent.mkdir(parents=True, exist_ok=True)
            (directory / name).write_bytes(data() if callable(data) else data)
        result = run([arguments.lagfit] + case.arguments, directory, case.stdin)
        stdout = result.stdout.decode(errors="replace")
        stderr = result.stderr.decode(errors="replace")
        if result.returncode != case.status:
            problems.append(f"status {result.returncode}, not {case.status}; stderr {stderr!r}")
        if stderr != case.stderr:
            problems.append(f"stderr {stderr!r}, not {case.stderr!r}")
        if case.stdout is not None and stdout != case.stdout:
            problems.append(f"stdout differs:\n{stdout}")
        for piece in case.stdout_has:
            if piece not in stdout:
                problems.append(f"stdout lacks {piece!r}:\n{stdout}")
        if case.name == "version" and stdout != f"lagfit {arguments.version_text}\n":
            problems.append(f"version {stdout!r}")
        if case.check_stdout:
            try:
                case.check_stdout(stdout)
            except (AssertionError, ValueError, KeyError) as error:
                problems.append(f"stdout: {error!r}\n{stdout}")
        for name, data in case.after.items():
            path = directory / name
            if data is None:
                if path.exists():
                    problems.append(f"{name} exists")
            elif not path.exists():
                problems.append(f"{name} is missing")
            elif path.read_bytes() != data:
                problems.append(f"{name} holds {path.read_bytes()!r}, not {data!r}")
        if case.name == "json_to_a_file":
            try:
                check_json((directory / "result.json").read_text())
            except (AssertionError, ValueError, KeyError, OSError) as error:
                problems.append(f"result.json: {error!r}")
        if result.returncode == 0:
            for name in case.after:
                path = directory / name
                if path.exists() and path.read_bytes()[:1].isdigit() and name != "observed.txt":
                    problems += lagtable_reads(directory, path.read_bytes(), arguments.lagtable, arguments.lagcheck)
    return problems


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--lagfit")
    parser.add_argument("--lagtable")
    parser.add_argument("--lagcheck")
    parser.add_argument("--version-text", default="")
    parser.add_argument("--case")
    arguments = parser.parse_args()
    if arguments.list:
        print(";".join(case.name for case in CASES))
        return 0
    case = next(case for case in CASES if case.name == arguments.case)
    problems = run_case(case, arguments)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
