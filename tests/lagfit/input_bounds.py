#!/usr/bin/env python3
"""lagfit on inputs without end or without bounds, run as a user runs them: each run ends within its time,
with the message of the line where the input went wrong, and holds no more memory than a few blocks of
text and the count tables, whatever the length of the input. The peak resident size of each run is its
own (wait4, in a fresh process that starts it), and is not bounded under the sanitizers, whose shadow memory has no bound of the program's.

    input_bounds.py --list
    input_bounds.py --lagfit PATH --case NAME

Status 77 (skipped) under an emulator: these runs need the system's devices and pipes.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
from pathlib import Path
from typing import Callable, List, Optional, Tuple

sys.dont_write_bytecode = True  # the import below leaves no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from harness import emulated  # noqa: E402

MiB = 1 << 20
# A run holds a round of text (a block for each thread) and the count tables.
MEMORY_BOUND = 64 * MiB
TIMEOUT = 30
# A net under every run but those under the sanitizers: a run that read on without bound stops here.
ADDRESS_SPACE = 4 << 30
TOO_LONG = (b"is longer than 65536 bytes, the most that --max-label lets a label and its line have\n")


class Run:
    def __init__(self, status: int, stderr: bytes, stdout: bytes, peak: int):
        self.status, self.stderr, self.stdout, self.peak = status, stderr, stdout, peak


# Starts the program from a fresh small process and writes its peak resident size, as wait4 gives it, to a
# file: a child forked straight from the test would count the test's own memory, which it shares until it
# starts the program, in its peak.
LAUNCHER = """
import os, resource, sys
pid = os.fork()
if pid == 0:
    if not os.environ.get("LAGFIT_SANITIZED"):
        resource.setrlimit(resource.RLIMIT_AS, (%d, %d))
    os.execv(sys.argv[2], sys.argv[2:])
_, status, usage = os.wait4(pid, 0)
with open(sys.argv[1], "w") as peak:
    peak.write(str(usage.ru_maxrss * 1024))
code = os.waitstatus_to_exitcode(status)
sys.exit(code if code >= 0 else 128 - code)
""" % (ADDRESS_SPACE, ADDRESS_SPACE)


def run(lagfit: str, arguments: List[str], cwd: Path, stdin: Optional[bytes] = None,
        zeros: bool = False) -> Run:
    """One run of lagfit, killed past TIMEOUT seconds: standard input is the bytes given, or zeros without
    end, or nothing."""
    peak_file = cwd / "peak.txt"
    process = subprocess.Popen([sys.executable, "-c", LAUNCHER, str(peak_file), lagfit, "--bootstrap", "0",
                                "--force", *arguments], cwd=cwd,
                               stdin=subprocess.PIPE if stdin is not None or zeros else subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
    outputs = {}

    def feed():
        try:
            if zeros:
                block = bytes(MiB)
                while True:
                    process.stdin.write(block)
            else:
                process.stdin.write(stdin)
        except (BrokenPipeError, OSError, ValueError):
            pass
        finally:
            try:
                process.stdin.close()
            except OSError:
                pass

    def drain(name, stream):
        outputs[name] = stream.read()

    workers = [threading.Thread(target=drain, args=("stdout", process.stdout), daemon=True),
               threading.Thread(target=drain, args=("stderr", process.stderr), daemon=True)]
    if process.stdin is not None:
        workers.append(threading.Thread(target=feed, daemon=True))
    for worker in workers:
        worker.start()
    try:
        process.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        raise AssertionError(f"{arguments}: still running after {TIMEOUT} s")
    for worker in workers[:2]:
        worker.join()
    if process.returncode >= 128:
        raise AssertionError(f"{arguments}: ended by signal {process.returncode - 128}")
    return Run(process.returncode, outputs["stderr"], outputs["stdout"], int(peak_file.read_text()))


def bounded(result: Run, what: str) -> None:
    if os.environ.get("LAGFIT_SANITIZED"):
        return
    assert result.peak <= MEMORY_BOUND, f"{what}: a peak of {result.peak / MiB:.0f} MiB"


def expect_failure(result: Run, stderr: bytes, what: str) -> None:
    assert result.status == 1 and result.stderr == stderr, f"{what}: status {result.status}, {result.stderr!r}"
    bounded(result, what)


def long_lines(lagfit: str, folder: Path) -> None:
    """A line of 7 MB, past the default --max-label, is refused at its line at once; under a larger
    --max-label it is read as a label, from a file and from a stream, in the time a pass takes. A file of
    2 GB with no line feed is refused at its first line."""
    data = b"a\nb\n" + b"x" * (7 * MiB) + b"\na\nb\n"
    (folder / "l.txt").write_bytes(data)
    expect_failure(run(lagfit, ["l.txt"], folder), b"lagfit: l.txt: line 3 " + TOO_LONG, "the 7 MB line")
    expect_failure(run(lagfit, ["-"], folder, stdin=data), b"lagfit: standard input: line 3 " + TOO_LONG,
                   "the 7 MB line on standard input")
    reports = []
    for arguments, stdin in ((["l.txt"], None), (["-"], data)):
        result = run(lagfit, ["--max-label", str(8 * MiB), "--empty", "uniform", *arguments], folder, stdin=stdin)
        assert result.status == 0, f"{arguments}: status {result.status}, {result.stderr!r}"
        reports.append(result.stdout.replace(b"Input: standard input", b"Input: l.txt"))
    assert b"observations 5, missing values 0, transitions 4" in reports[0], reports[0]
    assert reports[0] == reports[1], "the file and the stream give different reports"
    with open(folder / "empty.txt", "wb") as sparse:
        sparse.truncate(2 << 30)
    expect_failure(run(lagfit, ["empty.txt"], folder), b"lagfit: empty.txt: line 1 " + TOO_LONG,
                   "2 GB without a line feed")


def endless_zeros(lagfit: str, folder: Path) -> None:
    """/dev/zero named, and zeros without end on a pipe, plain and as a table: refused at line 1 at once."""
    table = b"the record on line 1 is longer than 65536 bytes, the most that --max-label lets a label and its record have\n"
    for arguments, zeros, expected in ((["/dev/zero"], False, b"lagfit: /dev/zero: line 1 " + TOO_LONG),
                                       (["-"], True, b"lagfit: standard input: line 1 " + TOO_LONG),
                                       (["--column", "1", "/dev/zero"], False, b"lagfit: /dev/zero: " + table),
                                       (["--column", "1", "-"], True, b"lagfit: standard input: " + table)):
        expect_failure(run(lagfit, arguments, folder, stdin=None, zeros=zeros), expected, " ".join(arguments))


def header_at_the_end_of_the_first_read(lagfit: str, folder: Path) -> None:
    """A header that ends exactly where the first read of standard input does is followed by its data. The
    first read is a block of 1 MiB for each counting thread, up to 16 of them: a header of k MiB less its line
    feed, for every k from 1 to 16, meets it whatever the processors; and on one processor, as reported."""
    data = b"a\nb\na\nb\nb\n"
    for k in range(1, 17):
        text = b"h" * (k * MiB - 1) + b"\n" + data
        result = run(lagfit, ["--max-label", str(16 * MiB), "--column", "1", "--empty", "uniform", "-"], folder,
                     stdin=text)
        assert result.status == 0 and b"observations 5, missing values 0, transitions 4" in result.stdout, \
            f"a header of {k} MiB: status {result.status}, {result.stderr!r}"
    taskset = shutil.which("taskset")
    if taskset:
        text = b"h" * (MiB - 1) + b"\n" + data
        process = subprocess.run([taskset, "-c", "0", lagfit, "--bootstrap", "0", "--force", "--empty", "uniform",
                                  "--max-label", str(2 * MiB), "--column", "1", "-"], cwd=folder, input=text,
                                 capture_output=True, timeout=TIMEOUT)
        assert process.returncode == 0 and b"observations 5," in process.stdout, process.stderr


def a_million_labels(lagfit: str, folder: Path) -> None:
    """10^6 different labels: the 81st is refused at its line, with the same message from a file and from a
    stream, and the run holds no more than it would for 80."""
    data = b"".join(b"l%d\n" % label for label in range(1_000_000))
    (folder / "labels.txt").write_bytes(data)
    message = (b"line 81: \"l80\" would be state 81, more than the 80 lagtable can take; the first labels are "
               b"\"l0\", \"l1\", \"l2\", \"l3\", \"l4\", \"l5\", \"l6\", \"l7\", \"l8\", \"l9\", ...\n")
    expect_failure(run(lagfit, ["labels.txt"], folder), b"lagfit: labels.txt: " + message, "a named file")
    expect_failure(run(lagfit, ["-"], folder, stdin=data), b"lagfit: standard input: " + message,
                   "standard input")


CASES: List[Tuple[str, Callable[[str, Path], None]]] = [
    ("long_lines", long_lines),
    ("endless_zeros", endless_zeros),
    ("header_at_the_end_of_the_first_read", header_at_the_end_of_the_first_read),
    ("a_million_labels", a_million_labels),
]


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--lagfit")
    parser.add_argument("--case")
    arguments = parser.parse_args()
    if arguments.list:
        print(";".join(name for name, _ in CASES))
        return 0
    if emulated():
        return 77
    check = dict(CASES)[arguments.case]
    with tempfile.TemporaryDirectory() as folder:
        try:
            check(arguments.lagfit, Path(folder))
        except AssertionError as error:
            print(error)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
