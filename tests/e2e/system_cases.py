#!/usr/bin/env python3
"""End-to-end cases whose starting state is not a plain copy of files: a
directory in place of a file, an output file on a device that is always
full, standard input redirected from one of the files, and (Windows only)
an input file held open by another process that shares nothing. Each runs the real binary in a fresh temporary directory
and checks the report on standard error, the empty standard output, the exit
status and the files left behind.

The binary runs under the command in LAGTABLE_EMULATOR (a ;-separated
list, as CMake writes it), when it is set; so does the holder of
held_open_without_sharing, a Windows program that opens a file with no
sharing and keeps it open until a release file appears.
"""
import argparse
import os
import shlex
import subprocess
import sys
import tempfile
from pathlib import Path

INPUT = "TPM.TXT"
OUTPUT = "Dravolin.TXT"
SMALL_INPUT = b"2 2\n0.9 0.1\n0.5 0.5\n"
# A header and ten records of lags, some 1300 bytes: more than one buffer.
LARGER_INPUT = b"4 9\n" + b"0.25 0.25 0.25 0.25\n" * 4


def emulator():
    return shlex.split(os.environ.get("LAGTABLE_EMULATOR", "").replace(";", " "))


def run(binary, scratch, standard_input=None):
    """Runs the binary in the scratch folder, with standard input from the
    named file there, or from nothing."""
    if standard_input is None:
        return subprocess.run(emulator() + [binary], cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=120)
    if emulator():
        # A handle that wine makes of a host descriptor has no file identity;
        # the redirection of the system's own shell gives a handle that has.
        windows_path = "Z:" + str(Path(binary).resolve()).replace("/", "\\")
        return subprocess.run(emulator() + ["cmd", "/c", f"{windows_path} < {standard_input}"], cwd=scratch,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    with open(scratch / standard_input, "rb") as source:
        return subprocess.run([binary], cwd=scratch, stdin=source, capture_output=True, timeout=120)


def report_problems(completed, number, label):
    """The run ended with exactly one report of the number and label."""
    problems = []
    if completed.returncode != 1:
        problems.append(f"status {completed.returncode}, expected 1")
    if completed.stdout:
        problems.append(f"standard output {completed.stdout!r}, expected nothing")
    head = f"\r\nrun-time error F{number}: {label}\r\n- ".encode("ascii")
    report = completed.stderr
    if not (report.startswith(head) and report.endswith(b"\r\n") and report.count(b"\r\n") == 3):
        problems.append(f"standard error {report!r}, expected one report that starts with {head!r}")
    return problems


def input_is_a_directory(binary, scratch, arguments):
    (scratch / INPUT).mkdir()
    problems = report_problems(run(binary, scratch), 6414, f"OPEN({INPUT})")
    if (scratch / OUTPUT).exists():
        problems.append(f"{OUTPUT} was created")
    return problems


def output_is_a_directory(binary, scratch, arguments):
    (scratch / INPUT).write_bytes(SMALL_INPUT)
    (scratch / OUTPUT).mkdir()
    problems = report_problems(run(binary, scratch), 6414, f"OPEN({OUTPUT})")
    if not (scratch / OUTPUT).is_dir() or any((scratch / OUTPUT).iterdir()):
        problems.append(f"{OUTPUT} is no longer an empty directory")
    return problems


def output_on_a_full_device(binary, scratch, arguments):
    full = Path("/dev/full")
    if not full.exists():
        print("skipped: this system has no /dev/full")
        return []
    (scratch / INPUT).write_bytes(LARGER_INPUT)
    (scratch / OUTPUT).symlink_to(full)
    # The first buffer of 1024 bytes is refused while the records are written.
    return report_problems(run(binary, scratch), 6422, f"WRITE({OUTPUT})")


def standard_input_is_the_output_file(binary, scratch, arguments):
    (scratch / INPUT).write_bytes(SMALL_INPUT)
    (scratch / OUTPUT).write_bytes(b"kept\r\n")
    problems = report_problems(run(binary, scratch, standard_input=OUTPUT), 6209, f"OPEN({OUTPUT})")
    if (scratch / OUTPUT).read_bytes() != b"kept\r\n":
        problems.append(f"{OUTPUT} was changed")
    return problems


def standard_input_is_the_input_file(binary, scratch, arguments):
    (scratch / INPUT).write_bytes(SMALL_INPUT)
    completed = run(binary, scratch, standard_input=INPUT)
    problems = []
    if (completed.returncode, completed.stdout, completed.stderr) != (0, b"Stop - Program terminated.\r\n", b""):
        problems.append(f"status {completed.returncode}, output {completed.stdout!r}, errors {completed.stderr!r}")
    if not (scratch / OUTPUT).is_file() or (scratch / OUTPUT).read_bytes().count(b"\r\n") != 4:
        problems.append(f"{OUTPUT} does not hold the four records")
    return problems


def held_open_without_sharing(binary, scratch, arguments):
    if not arguments.holder:
        return ["no --holder given"]
    (scratch / INPUT).write_bytes(SMALL_INPUT)
    holder = subprocess.Popen(emulator() + [arguments.holder, INPUT, "release"], cwd=scratch,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        if holder.stdout.readline().strip() != b"held":
            return [f"the holder did not hold {INPUT}: {holder.stderr.read()!r}"]
        completed = run(binary, scratch)
    finally:
        (scratch / "release").write_bytes(b"")
        holder.communicate(timeout=120)
    problems = report_problems(completed, 6414, f"OPEN({INPUT})")
    if (scratch / INPUT).read_bytes() != SMALL_INPUT:
        problems.append(f"{INPUT} was changed")
    if (scratch / OUTPUT).exists():
        problems.append(f"{OUTPUT} was created")
    return problems


CASES = {case.__name__: case for case in (input_is_a_directory, output_is_a_directory, output_on_a_full_device,
                                          standard_input_is_the_output_file, standard_input_is_the_input_file,
                                          held_open_without_sharing)}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    parser.add_argument("--holder", help="the program that holds a file open with no sharing")
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="lagtable-e2e-") as scratch:
        problems = CASES[arguments.case](arguments.binary, Path(scratch), arguments)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
