#!/usr/bin/env python3
"""lagsim run as a user runs it: one table of cases, each run through the
real binary in a fresh temporary directory, with the files the run starts
with and its arguments, and what must hold afterwards: the exit status,
standard error exactly, and standard output and the files written, byte for
byte. The sequences a case expects are drawn here, from the definition in
lagsim(1) alone: splitmix64 and xoshiro256**, the streams of the sequences'
blocks, each row's chances cut to whole weights of 2^-63 in exact fractions,
Vose's filling of the buckets and the draws from them. So the program is
checked against its manual, not against itself.

    lagsim_cases.py --list
    lagsim_cases.py --lagsim PATH --version-text V --case NAME

A Windows executable runs under the command in LAGTABLE_EMULATOR (a
;-separated list, as CMake writes it); its output has the same bytes.
"""
import argparse
import math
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

MASK = (1 << 64) - 1
GAMMA = 0x9E3779B97F4A7C15
TOTAL = 1 << 63
BLOCK = 1 << 16
USAGE = "Run 'lagsim --help' to see the options.\n"


# --- The definition of the draws (lagsim(1), RANDOM NUMBERS) ---------------

class Generator:
    """xoshiro256** with its words from splitmix64 at seed + (stream + 1) * GAMMA."""

    def __init__(self, seed: int, stream: int):
        state = (seed + (stream + 1) * GAMMA) & MASK
        self.words = []
        for _ in range(4):
            state = (state + GAMMA) & MASK
            z = state
            z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
            z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
            self.words.append(z ^ (z >> 31))

    def next(self) -> int:
        s = self.words
        rotl = lambda x, k: ((x << k) | (x >> (64 - k))) & MASK
        result = (rotl((s[1] * 5) & MASK, 7) * 9) & MASK
        shifted = (s[1] << 17) & MASK
        s[2] ^= s[0]
        s[3] ^= s[1]
        s[1] ^= s[2]
        s[0] ^= s[3]
        s[2] ^= shifted
        s[3] = rotl(s[3], 45)
        return result


def weights(chances: List[float]) -> List[int]:
    largest = math.frexp(max(chances))[1]
    cut = [math.floor(Fraction(c) * 2 ** (100 - largest)) for c in chances]
    total = sum(cut)
    whole = [a * TOTAL // total for a in cut]
    remainders = [a * TOTAL % total for a in cut]
    for j in sorted(range(len(cut)), key=lambda j: (-remainders[j], j))[:TOTAL - sum(whole)]:
        whole[j] += 1
    for j, chance in enumerate(chances):
        if chance > 0 and whole[j] == 0:
            whole[j] = 1
            whole[whole.index(max(whole))] -= 1
    return whole


class Table:
    """The alias table of one row."""

    def __init__(self, chances: List[float]):
        self.bits = max(1, (len(chances) - 1).bit_length())
        buckets = 1 << self.bits
        capacity = 1 << (63 - self.bits)
        w = weights(chances) + [0] * (buckets - len(chances))
        small = [j for j in range(buckets) if w[j] < capacity]
        large = [j for j in range(buckets) if w[j] >= capacity]
        self.threshold = [capacity] * buckets
        self.alias = list(range(buckets))
        while small and large:
            s, l = small.pop(0), large[0]
            self.threshold[s], self.alias[s] = w[s], l
            w[l] -= capacity - w[s]
            if w[l] < capacity:
                small.append(large.pop(0))
        self.mask = capacity - 1

    def pick(self, r: int) -> int:
        bucket = r >> (64 - self.bits)
        return bucket if r & self.mask < self.threshold[bucket] else self.alias[bucket]


def sequences(rows, start, seed, count, length, burn_in, labels) -> bytes:
    tables = [Table(row) for row in rows]
    first = Table(start)
    out = []
    for s in range(count):
        lines = []
        state = 0
        for d in range(burn_in + length):
            if d % BLOCK == 0:
                generator = Generator(seed, (s << 34) + ((d // BLOCK) << 2))
            r = generator.next()
            state = first.pick(r) if d == 0 else tables[state].pick(r)
            if d >= burn_in:
                lines.append(labels[state] + "\n")
        out.append("".join(lines))
    return "\n".join(out).encode()


@dataclass
class Draws:
    rows: List[List[float]]
    start: List[float]
    seed: int = 1
    sequences: int = 1
    length: int = 100
    burn_in: int = 0
    labels: Optional[List[str]] = None

    def text(self) -> bytes:
        labels = self.labels or [str(state + 1) for state in range(len(self.rows))]
        return sequences(self.rows, self.start, self.seed, self.sequences, self.length, self.burn_in, labels)


# --- The cases -------------------------------------------------------------

def tpm(rows: List[List[str]], lags: int = 5) -> bytes:
    return (f"{len(rows)} {lags}\n" + "".join(" ".join(row) + "\n" for row in rows)).encode()


WEATHER = [["0.5", "0.3", "0.2"], ["0.2", "0.6", "0.2"], ["0.3", "0.3", "0.4"]]
WEATHER_ROWS = [[float(v) for v in row] for row in WEATHER]
# Rows of three decimals that sum to 1 within 3 x 0.5 x 10^-3, drawn divided by their sums.
NEAR_ONE = [["0.334", "0.333", "0.334"], ["0.5", "0.499", "0"], ["0.001", "0", "1"]]
GAMBLER = [["1", "0", "0", "0"], [".5", "0", ".5", "0"], ["0", ".5", "0", ".5"], ["0", "0", "0", "1"]]
MAP = b"state 1 = sun\nstate 2 = rain\nstate 3 = fog and drizzle\n"
TEN_STATES = [[f"{(1 + (3 * i + 7 * j) % 5) / 30:.6f}" for j in range(9)] for i in range(10)]
for row in TEN_STATES:
    row.append(f"{1 - sum(float(v) for v in row):.6f}")


@dataclass
class Case:
    name: str
    arguments: List[str] = field(default_factory=list)
    files: Dict[str, bytes] = field(default_factory=dict)
    status: int = 0
    stderr: str = ""
    stdout: Optional[bytes] = b""  # None: not compared
    # Files as they must be afterwards.
    after: Dict[str, bytes] = field(default_factory=dict)
    stdout_lines: Optional[int] = None
    # Runs again with these arguments in place of --threads 1: the same bytes.
    threads_too: Optional[List[str]] = None


def refusal(place: str, what: str) -> str:
    return f"lagsim: TPM.TXT: {place}{what}, so it is not a transition matrix (lagcheck TPM.TXT shows all it finds)\n"


CASES = [
    Case("state_start_and_seed", ["--start", "2", "--length", "50", "--sequences", "3", "--seed", "5"],
         {"TPM.TXT": tpm(WEATHER)}, stdout=Draws(WEATHER_ROWS, [0, 1, 0], 5, 3, 50).text()),
    Case("start_file_burn_in_output_file",
         ["-o", "out.txt", "--start", "start.txt", "--burn-in", "7", "--sequences", "4", "--length", "20"],
         {"TPM.TXT": tpm(WEATHER), "start.txt": b"0.2, 0.3\r\n0.5\r\n"},
         after={"out.txt": Draws(WEATHER_ROWS, [0.2, 0.3, 0.5], 1, 4, 20, 7).text()}),
    Case("names_of_the_state_map", ["--labels", "map.txt", "--start", "fog and drizzle", "--length", "30"],
         {"TPM.TXT": tpm(WEATHER), "map.txt": MAP},
         stdout=Draws(WEATHER_ROWS, [0, 0, 1], length=30, labels=["sun", "rain", "fog and drizzle"]).text()),
    Case("rows_near_one_drawn_divided_by_their_sums", ["--start", "3", "--length", "200", "--seed", "9"],
         {"TPM.TXT": tpm(NEAR_ONE)},
         stdout=Draws([[float(v) for v in row] for row in NEAR_ONE], [0, 0, 1], 9, 1, 200).text()),
    Case("a_sequence_of_two_blocks", ["--start", "1", "--length", "70000", "--burn-in", "100", "--seed", "3"],
         {"TPM.TXT": tpm(WEATHER)}, stdout=Draws(WEATHER_ROWS, [1, 0, 0], 3, 1, 70000, 100).text()),
    Case("absorbing_chain_from_a_state", ["--start", "2", "--length", "12", "--sequences", "2"],
         {"TPM.TXT": tpm(GAMBLER)},
         stdout=Draws([[float(v) for v in row] for row in GAMBLER], [0, 1, 0, 0], 1, 2, 12).text()),
    Case("defaults_stationary_start", [], {"TPM.TXT": tpm(WEATHER)}, stdout=None, stdout_lines=100),
    Case("same_bytes_on_any_number_of_threads",
         ["matrix.txt", "-o", "out.txt", "--length", "400000", "--sequences", "3", "--burn-in", "65000",
          "--threads", "1"], {"matrix.txt": tpm(TEN_STATES)}, threads_too=["--threads", "5"]),
    # Errors of the matrix, each as lagtable or lagcheck's rule finds it.
    Case("missing_matrix", [], status=1, stderr="lagsim: cannot open TPM.TXT: No such file or directory\n"),
    Case("matrix_lagtable_refuses", [], {"TPM.TXT": b"81 2\n"}, status=1,
         stderr="lagsim: TPM.TXT: lagtable stops with this report:\n  run-time error F6510: READ(TPM.TXT)\n"
                "  - number of states 81 is more than 80\n"),
    Case("no_states", [], {"TPM.TXT": b"0 2\n"}, status=1, stderr="lagsim: TPM.TXT: N is 0: the file holds no states\n"),
    Case("row_sum_off", [], {"TPM.TXT": b"2 2\n0.5 0.5\n0.5 0.3\n"}, status=1,
         stderr=refusal("line 3, column 1: ", "row 2 sums to 0.8, not 1 within 0.1")),
    Case("entry_below_zero", [], {"TPM.TXT": b"2 2\n1.1 -0.1\n0.5 0.5\n"}, status=1,
         stderr=refusal("line 2, column 5: ", "p(1,2) is -0.1, below 0")),
    # Twenty entries of one decimal may sum to 1 within 1: even to 0.
    Case("row_of_zeros", [], {"TPM.TXT": tpm([["0.05"] * 20] + [["0.0"] * 20] + [["0.05"] * 20] * 18)}, status=1,
         stderr=refusal("line 3, column 1: ", "row 2 is all 0")),
    Case("name_the_plain_input_cannot_hold", ["--labels", "map.txt"],
         {"TPM.TXT": tpm(WEATHER), "map.txt": b'state 1 = sun\nstate 2 = " rain"\nstate 3 = fog\n'}, status=1,
         stderr="lagsim: map.txt: the name of state 2, \" rain\", begins with a blank, which lagfit takes off the "
                "line, so it cannot be a label of lagfit's plain input\n"),
    Case("state_map_without_a_state", ["--labels", "map.txt"],
         {"TPM.TXT": tpm(WEATHER), "map.txt": b"state 1 = sun\nstate 2 = rain\n"}, status=1,
         stderr="lagsim: map.txt: the map has no line for state 3 of the table's 3\n"),
    Case("start_file_off", ["--start", "start.txt"], {"TPM.TXT": tpm(WEATHER), "start.txt": b"0.5 0.3 0\n"},
         status=1, stderr="lagsim: start.txt:1: the chances sum to 0.8, not 1 within 0.15\n"),
    Case("stationary_of_two_closed_classes", [], {"TPM.TXT": tpm(GAMBLER)}, status=2,
         stderr="lagsim: the chain has 2 closed classes, {1} and {4}, and so no single stationary distribution: "
                "give '--start' a state or a file of start chances\n" + USAGE),
    Case("start_that_is_nothing", ["--start", "4"], {"TPM.TXT": tpm(WEATHER)}, status=2,
         stderr="lagsim: option '--start' needs a state (1 to 3), stationary, or a file of start chances, not '4' "
                "(cannot open it: No such file or directory)\n" + USAGE),
    Case("length_zero", ["--length", "0"], status=2,
         stderr="lagsim: option '--length' needs a whole number from 1 to 2^48, not '0'\n" + USAGE),
    Case("too_many_steps", ["--length", str(1 << 48), "--burn-in", "1"], status=2,
         stderr="lagsim: options '--length' and '--burn-in' make more than 2^48 steps a sequence\n" + USAGE),
    Case("output_over_the_matrix", ["-o", "TPM.TXT"], {"TPM.TXT": tpm(WEATHER)}, status=2,
         stderr="lagsim: -o and the matrix file name the same file 'TPM.TXT'\n" + USAGE,
         after={"TPM.TXT": tpm(WEATHER)}),
    Case("standard_input", ["-"], status=2,
         stderr="lagsim: the matrix is read as lagtable reads a file: name the file (a file named - as ./-)\n" + USAGE),
    Case("help", ["--help"], stdout=None),
    Case("version", ["--version"], stdout=None),
]


def run(command: List[str], cwd: Path) -> subprocess.CompletedProcess:
    return subprocess.run(emulator() + command, cwd=cwd, capture_output=True, timeout=120)


def run_case(case: Case, arguments: argparse.Namespace) -> List[str]:
    problems = []
    with tempfile.TemporaryDirectory() as directory:
        directory = Path(directory)
        for name, data in case.files.items():
            (directory / name).write_bytes(data)
        result = run([arguments.lagsim] + case.arguments, directory)
        stderr = result.stderr.decode(errors="replace")
        if result.returncode != case.status:
            problems.append(f"status {result.returncode}, not {case.status}; stderr {stderr!r}")
        if stderr != case.stderr:
            problems.append(f"stderr {stderr!r}, not {case.stderr!r}")
        if case.stdout is not None and result.stdout != case.stdout:
            problems.append(f"stdout differs: {len(result.stdout)} bytes, not {len(case.stdout)}; it begins "
                            f"{result.stdout[:60]!r}, not {case.stdout[:60]!r}")
        if case.stdout_lines is not None:
            lines = result.stdout.split(b"\n")
            if len(lines) != case.stdout_lines + 1 or lines[-1] != b"" or not all(lines[:-1]):
                problems.append(f"stdout is not {case.stdout_lines} lines of one sequence: {result.stdout[:60]!r}")
        if case.name == "help" and not result.stdout.startswith(b"Usage: lagsim [OPTIONS] [TPM.TXT]\n"):
            problems.append(f"help {result.stdout[:60]!r}")
        if case.name == "version" and result.stdout != f"lagsim {arguments.version_text}\n".encode():
            problems.append(f"version {result.stdout!r}")
        for name, data in case.after.items():
            path = directory / name
            if not path.exists():
                problems.append(f"{name} is missing")
            elif path.read_bytes() != data:
                problems.append(f"{name}: {len(path.read_bytes())} bytes, beginning {path.read_bytes()[:60]!r}, "
                                f"not {len(data)} bytes beginning {data[:60]!r}")
        if case.threads_too:
            first = (directory / "out.txt").read_bytes()
            at = case.arguments.index("--threads")
            again = case.arguments[:at] + case.threads_too + case.arguments[at + 2:]
            result = run([arguments.lagsim] + again, directory)
            if result.returncode != 0 or (directory / "out.txt").read_bytes() != first:
                problems.append(f"{' '.join(case.threads_too)} gives other bytes (status {result.returncode})")
    return problems


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--lagsim")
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
