#!/usr/bin/env python3
"""The fault suite: every failure the tool can meet from outside, run through
the real binary in a fresh temporary directory, as one table.

Each case states what must hold afterwards: the report on standard error, the
exit status, empty standard output, TPM.TXT unchanged (or as given), and the
state of Dravolin.TXT: untouched when the failure comes before output, absent
when there was none, or exactly the bytes the block protocol leaves.

    fault_suite.py --binary PATH --list        names of the cases
    fault_suite.py --binary PATH --case NAME   runs one case (exit 0 pass,
                                               1 fail, 77 skipped)

Beside the table, the limit sweeps run the executable the packages ship on
the largest tables under a sweep of address-space limits (ulimit -v), from
the smallest at which the image loads up to one at which every thread starts,
and as an ordinary user under limits of processes (ulimit -u): a thread or a
memory block the system refuses leaves the same table, or ends the run with
a numbered report and status 1, and never with a signal; and a report under
a memory limit must come where a run on one processor, which starts no
helper, ends with one too.

Two runs in one folder overlap in the last check: run A writes the largest
table while run B, on the two-state example, starts; B waits for the lock A
holds on Dravolin.TXT, so the file ends as B's whole table. lagplot (--plot)
reads the table while A writes it and is not refused.

The numbers no input or file can reach are not here: 6413 and 6418 (the tool
never has two units connected at once), 6700 (memory; the limit sweeps meet
it, among the reports they accept), 6314, 6206, 6207 and
6980 to 6991 (unit numbers and formats are fixed), 6511, and the traps other
than overflow (finite operands give no invalid operation or division). The
unit tests reach them through the test platform.

A Windows executable runs under the command in LAGTABLE_EMULATOR (a
;-separated list, as CMake writes it); cases that only one kind of system can
set up say so, and are skipped on the other. --holder names the Windows
program that holds a file open without sharing until a release file appears.
"""
import argparse
import os
import random
import re
import resource
import struct
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Optional

sys.dont_write_bytecode = True  # the import below leaves no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from harness import emulator  # noqa: E402

SKIPPED = 77
INPUT = "TPM.TXT"
OUTPUT = "Dravolin.TXT"
EXAMPLE = b"2 2\n0.9 0.1\n0.5 0.5\n"
EXAMPLE_OUTPUT = (b"  h p(1,1) p(1,2) p(2,1) p(2,2)\r\n   0 1.0000  .0000  .0000 1.0000\r\n"
                  b"   1  .9000  .1000  .5000  .5000\r\n   2  .8600  .1400  .7000  .3000\r\n")
PREVIOUS = b"previous output\r\n"
ABSENT = object()      # Dravolin.TXT must not exist afterwards
UNTOUCHED = object()   # Dravolin.TXT must hold what it held before the run


def report(head, message):
    return f"\r\nrun-time error {head}\r\n- {message}\r\n".encode()


@dataclass
class Case:
    name: str
    report: bytes                       # standard error, exactly
    tpm: Optional[bytes] = EXAMPLE      # TPM.TXT before the run (None: missing)
    previous: Optional[bytes] = PREVIOUS  # Dravolin.TXT before the run (None: missing)
    output: object = UNTOUCHED          # ABSENT, UNTOUCHED or the exact bytes afterwards
    tpm_after: Optional[bytes] = None   # TPM.TXT afterwards, when not the same as before
    status: int = 1
    setup: Optional[Callable[[Path], None]] = None
    stdin: Optional[str] = None         # a file of the scratch folder as standard input
    open_files: Optional[int] = None    # limit of open descriptors
    unprivileged: bool = False          # run as an ordinary user (file modes apply)
    interrupt_after: Optional[float] = None  # seconds before SIGINT
    in_removed_folder: bool = False
    on_full_file_system: bool = False  # the run folder is a file system of one page, which TPM.TXT fills
    closed_channels: tuple = ()         # standard descriptors the run starts without
    stdout_reader_gone: bool = False    # standard output is a pipe whose reader has gone
    file_size_limit: Optional[int] = None  # bytes a file of the run may reach (ulimit -f)
    systems: tuple = ("posix", "windows")  # where the starting state can be made
    time_limit: float = 300             # seconds the run may take before it counts as hung


def bad_value(name, text, head, message):
    return Case(name, report(head, message), tpm=text)


def make_directory(name):
    return lambda scratch: (scratch / name).mkdir()


def link_to(name, target):
    return lambda scratch: os.symlink(target, scratch / name)


def read_only(*names):
    def setup(scratch):
        for name in names:
            if (scratch / name).exists():
                os.chmod(scratch / name, 0o444)
    return setup


def closed_folder(scratch):
    os.chmod(scratch, 0o555)


def socket_file(name):
    def setup(scratch):
        listener = socket.socket(socket.AF_UNIX)
        listener.bind(str(scratch / name))
        listener.close()
    return setup


def rows(states, lags, row_text):
    return f"{states} {lags}\n".encode() + b"".join(row_text + b"\n" for _ in range(states))


random.seed(20261218)
RANDOM_BYTES = bytes(random.randrange(256) for _ in range(4096))
UTF16_TEXT = "\ufeff2 2\n0.9 0.1\n0.5 0.5\n".encode("utf-16-le")
LONG_OUTPUT_INPUT = rows(4, 20, b"0.25 0.25 0.25 0.25")  # 2,451 bytes of output
LONG_OUTPUT_HEAD = b"  h " + b" ".join(f"p({i},{j})".encode() for i in range(1, 5) for j in range(1, 5)) + b"\r\n"


def uniform_table(states, lags, shown):
    """The output for a matrix whose entries, and those of its powers, all show as the given field."""
    def index(k):
        return str(k) if k < 10 else "*"
    head = "  h " + " ".join(f"p({index(i)},{index(j)})" for i in range(1, states + 1) for j in range(1, states + 1))
    identity = "".join(" 1.0000" if i == j else "  .0000" for i in range(states) for j in range(states))
    powers = "".join(f" {lag:3d}" + shown * states * states + "\r\n" for lag in range(1, lags + 1))
    return (head + "\r\n" + "   0" + identity + "\r\n" + powers).encode()


# Under `ulimit -f 100` a table of 566,811 bytes stops after 100 blocks of 1024 bytes.
SIZE_LIMIT = 100 * 1024
LARGE_TABLE_INPUT = rows(20, 200, b" ".join([b"0.05"] * 20))
LARGE_TABLE_OUTPUT = uniform_table(20, 200, "  .0500")

CASES = [
    # Values that cannot be read.
    bad_value("integer_out_of_range", b"99999999999 2\n", "F6100: READ(TPM.TXT)",
              "the number of states: integer '99999999999' is outside -2147483648 to 2147483647 (line 1, column 1)"),
    bad_value("integer_with_a_point", b"2.0 2\n", "F6101: READ(TPM.TXT)",
              "the number of states: '2.0' is not an integer (line 1, column 1)"),
    bad_value("real_out_of_range", b"1 1\n1E400\n", "F6102: READ(TPM.TXT)",
              "row 1, value 1: real number '1E400' is too large for a double (line 2, column 1)"),
    bad_value("real_with_trailing_text", b"1 1\n0.5x\n", "F6103: READ(TPM.TXT)",
              "row 1, value 1: '0.5x' is not a real number (line 2, column 1)"),
    bad_value("second_hash", b"16#2#0 2\n", "F6302: READ(TPM.TXT)",
              "the number of states: integer '16#2#0' has a second '#' (line 1, column 1)"),
    bad_value("bad_base", b"37#2 2\n", "F6303: READ(TPM.TXT)",
              "the number of states: integer '37#2' has a base outside 2 to 36 (line 1, column 1)"),
    bad_value("zero_repeat_count", b"0*2\n", "F6502: READ(TPM.TXT)",
              "the number of states: a repeat count of 0 is not allowed (line 1, column 1)"),
    bad_value("negative_repeat_count", b"-2*2\n", "F6502: READ(TPM.TXT)",
              "the number of states: a repeat count of -2 is not allowed (line 1, column 1)"),
    bad_value("second_repeat_count", b"2*1*2\n", "F6503: READ(TPM.TXT)",
              "the number of states: a value cannot have a second repeat count (line 1, column 3)"),
    bad_value("quoted_value", b"1 1\n'0.5'\n", "F6504: READ(TPM.TXT)",
              "row 1, value 1: a parenthesised or quoted value cannot be read as a number (line 2, column 1)"),
    bad_value("complex_value", b"1 1\n(0.5,0)\n", "F6504: READ(TPM.TXT)",
              "row 1, value 1: a parenthesised or quoted value cannot be read as a number (line 2, column 1)"),
    bad_value("value_longer_than_the_token", b"1 1\n0." + b"3" * 300 + b"\n", "F6103: READ(TPM.TXT)",
              "row 1, value 1: '0." + "3" * 38 + "...' is not a real number (line 2, column 1)"),
    bad_value("value_one_longer_than_the_token", b"1 1\n0." + b"3" * 258 + b"\n", "F6103: READ(TPM.TXT)",
              "row 1, value 1: '0." + "3" * 38 + "...' is not a real number (line 2, column 1)"),
    bad_value("too_many_states", b"81 2\n", "F6510: READ(TPM.TXT)", "number of states 81 is more than 80"),
    bad_value("too_many_lags", b"2 1001\n", "F6510: READ(TPM.TXT)", "number of lags 1001 is more than 1000"),
    # Where a bad value stands: its line and column, and what was being read.
    bad_value("located_bad_real", b"2 2\n0.9 0.1\n0.5 abc\n", "F6103: READ(TPM.TXT)",
              "row 2, value 2: 'abc' is not a real number (line 3, column 5)"),
    bad_value("located_bad_count", b"2 x\n0.9 0.1\n0.5 0.5\n", "F6101: READ(TPM.TXT)",
              "the number of lags: 'x' is not an integer (line 1, column 3)"),
    bad_value("located_in_crlf_records", b"2 2\r\n\r\n0.9 0.1\r\n0.5 0.5x\r\n", "F6103: READ(TPM.TXT)",
              "row 2, value 2: '0.5x' is not a real number (line 4, column 5)"),
    bad_value("located_after_tabs", b"2 2\n0.9\t0.1\n\t0.5\tq\n", "F6103: READ(TPM.TXT)",
              "row 2, value 2: 'q' is not a real number (line 3, column 6)"),
    bad_value("located_far_in_a_long_record", b"1 1\n" + b" " * 2000 + b"0.5e\n", "F6103: READ(TPM.TXT)",
              "row 1, value 1: '0.5e' is not a real number (line 2, column 2001)"),
    bad_value("located_huge_value", b"3 1\n0.1 0.2 0.7\n0.3 0.3 1E999999\n", "F6102: READ(TPM.TXT)",
              "row 2, value 3: real number '1E999999' is too large for a double (line 3, column 9)"),
    # Binary files as input.
    bad_value("random_bytes", RANDOM_BYTES, "F6101: READ(TPM.TXT)",
              "the number of states: "
              "'\\xC5\\x07\\x89\\x8E\\x11\\x93\\xE4\\xEFM\\x82\\xC6\\xF8\\xD3f\\x08A\\x92\\x98Y\\x99\\xCF\\x86\\xED"
              "\\xA2jGJ\\x14\\xCC\\xCF\\xBD\\xA0f\\xC0\\x1D\\xB4G<\\x0BH...' is not an integer (line 1, column 1)"),
    bad_value("nul_bytes", b"\0" * 5000, "F6101: READ(TPM.TXT)",
              "the number of states: '" + "\\x00" * 40 + "...' is not an integer (line 1, column 1)"),
    Case("input_is_an_endless_run_of_nuls", report("F6101: READ(TPM.TXT)",
         "the number of states: '" + "\\x00" * 40 + "...' is not an integer (line 1, column 1)"),
         tpm=None, setup=link_to(INPUT, "/dev/zero"), time_limit=10, systems=("posix",)),
    bad_value("utf16_text", UTF16_TEXT, "F6101: READ(TPM.TXT)",
              "the number of states: '\\xFF\\xFE2\\x00' is not an integer (line 1, column 1)"),
    # The input ends too soon, cannot be found or read.
    Case("value_missing_at_the_end", report("F6501: READ(TPM.TXT)", "end of file: row 2 needs 2 values, 1 was read"),
         tpm=b"2 2\n0.9 0.1\n0.5\n"),
    Case("lag_count_missing", report("F6501: READ(TPM.TXT)", "end of file: the number of lags was not read"),
         tpm=b"2\n"),
    Case("empty_input", report("F6501: READ(TPM.TXT)", "end of file: the number of states was not read"), tpm=b""),
    Case("missing_input_is_created_empty",
         report("F6501: READ(TPM.TXT)", "end of file: the number of states was not read"), tpm=None,
         previous=None, output=ABSENT, tpm_after=b""),
    Case("unreadable_input", report("F6500: READ(TPM.TXT)", "the file cannot be read"), tpm=None,
         setup=link_to(INPUT, "/proc/self/mem"), systems=("posix",)),
    Case("input_is_a_directory", report("F6414: OPEN(TPM.TXT)", "the name is that of a folder, not of a file"),
         tpm=None, setup=make_directory(INPUT)),
    Case("input_is_a_dangling_link",
         report("F6415: OPEN(TPM.TXT)", "the name is a symbolic link to a file that does not exist"), tpm=None,
         setup=link_to(INPUT, "nowhere/TPM.TXT")),
    Case("input_missing_in_a_folder_without_room_for_new_files",
         report("F6414: OPEN(TPM.TXT)", "the file cannot be created: its folder does not allow it"), tpm=None,
         previous=None, output=ABSENT, setup=closed_folder, unprivileged=True, systems=("posix",)),
    Case("current_folder_removed", report("F6416: OPEN(TPM.TXT)", "the file or its folder does not exist"),
         tpm=None, previous=None, output=ABSENT, in_removed_folder=True, systems=("posix",)),
    Case("too_many_open_files", report("F6417: OPEN(TPM.TXT)", "too many files are open"), open_files=3,
         systems=("posix",)),
    Case("input_held_open_without_sharing", report("F6414: OPEN(TPM.TXT)", "access to the file is denied"),
         systems=("windows",)),
    # Arithmetic.
    Case("overflowing_powers", report("M6104: MATH", "floating-point error: overflow"), tpm=b"1 3\n1E200\n"),
    Case("overflowing_powers_at_the_last_lag", report("M6104: MATH", "floating-point error: overflow"),
         tpm=b"1 2\n1E200\n"),
    Case("overflow_before_inf_minus_inf", report("M6104: MATH", "floating-point error: overflow"),
         tpm=b"2 2\n1E200 1E200\n1E200 -1E200\n"),
    Case("interrupted_while_reading", b"", tpm=None, setup=lambda scratch: os.mkfifo(scratch / INPUT),
         status=-signal.SIGINT, interrupt_after=0.3, systems=("posix",)),
    # The output cannot be made or written.
    Case("output_is_a_directory",
         report("F6414: OPEN(Dravolin.TXT)", "the name is that of a folder, not of a file"),
         previous=None, setup=make_directory(OUTPUT), output=None),
    Case("output_is_a_socket", report("F6412: OPEN(Dravolin.TXT)", "the file cannot be opened"),
         previous=None, setup=socket_file(OUTPUT), output=None, systems=("posix",)),
    Case("output_on_a_full_device",
         report("F6422: CLOSE(Dravolin.TXT)", "the file cannot be written: the device is full or failed"),
         previous=None, setup=link_to(OUTPUT, "/dev/full"), output=None, systems=("posix",)),
    Case("output_on_a_full_device_in_blocks",
         report("F6422: WRITE(Dravolin.TXT)", "the file cannot be written: the device is full or failed"),
         tpm=LONG_OUTPUT_INPUT, previous=None, setup=link_to(OUTPUT, "/dev/full"), output=None, systems=("posix",)),
    Case("output_on_a_full_file_system",
         report("F6422: CLOSE(Dravolin.TXT)", "the file cannot be written: the device is full or failed"),
         previous=None, output=b"", on_full_file_system=True),
    Case("output_on_a_full_file_system_in_blocks",
         report("F6422: WRITE(Dravolin.TXT)", "the file cannot be written: the device is full or failed"),
         tpm=LONG_OUTPUT_INPUT, previous=None, output=b"", on_full_file_system=True),
    Case("standard_input_is_the_output", report("F6209: OPEN(Dravolin.TXT)",
                                                "the file is the standard input of this process"), stdin=OUTPUT),
    Case("standard_input_is_the_input", b"", stdin=INPUT, status=0, output=EXAMPLE_OUTPUT),
    Case("folder_without_room_for_new_files",
         report("F6414: OPEN(Dravolin.TXT)", "the file cannot be created: its folder does not allow it"),
         previous=None, output=ABSENT, setup=closed_folder, unprivileged=True, systems=("posix",)),
    Case("read_only_input_is_read_and_kept", b"", status=0, output=EXAMPLE_OUTPUT, setup=read_only(INPUT),
         unprivileged=True, systems=("posix",)),
    Case("read_only_output_with_contents",
         report("F6421: WRITE(Dravolin.TXT)", "writing to the file is not allowed"),
         setup=read_only(OUTPUT), unprivileged=True, systems=("posix",)),
    Case("read_only_empty_output_small_table",
         report("F6421: CLOSE(Dravolin.TXT)", "writing to the file is not allowed"), previous=b"",
         setup=read_only(OUTPUT), unprivileged=True, systems=("posix",)),
    Case("read_only_empty_output_large_table",
         report("F6421: WRITE(Dravolin.TXT)", "writing to the file is not allowed"), previous=b"",
         tpm=LONG_OUTPUT_INPUT, setup=read_only(OUTPUT), unprivileged=True, systems=("posix",)),
    Case("output_past_the_file_size_limit",
         report("F6422: WRITE(Dravolin.TXT)", "the file cannot be written: the file-size limit was reached"),
         tpm=LARGE_TABLE_INPUT, output=LARGE_TABLE_OUTPUT[:SIZE_LIMIT], file_size_limit=SIZE_LIMIT,
         systems=("posix",)),
    # The standard channels: a reader that has gone, channels the run starts without.
    Case("standard_output_reader_gone", b"", status=0, output=EXAMPLE_OUTPUT, stdout_reader_gone=True),
    Case("standard_channels_closed", b"", status=0, output=EXAMPLE_OUTPUT, closed_channels=(0, 1, 2),
         systems=("posix",)),
    Case("standard_error_closed_with_a_failing_write", b"", tpm=LARGE_TABLE_INPUT,
         output=LARGE_TABLE_OUTPUT[:SIZE_LIMIT], file_size_limit=SIZE_LIMIT, closed_channels=(2,),
         systems=("posix",)),
    Case("standard_error_closed_with_a_bad_value", b"", tpm=b"1 1\n0.5x\n", closed_channels=(2,),
         systems=("posix",)),
]


def unprivileged_prefix():
    if os.geteuid() != 0:
        return []
    setpriv = shutil.which("setpriv")
    if setpriv is None:
        return None
    return [setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


def dynamically_linked(binary):
    """Whether the executable needs the dynamic loader, which opens files of
    its own before the program runs."""
    with open(binary, "rb") as executable:
        return executable.read(4) == b"\x7fELF" and b"/ld-linux" in executable.read(4096)


def command_for(binary, case, scratch):
    """The command line of the run, standard input included for Windows: a
    handle that wine makes of a host descriptor has no file identity, while
    the redirection of the system's own shell gives one that has."""
    if case.stdin and emulator():
        windows_path = "Z:" + str(Path(binary).resolve()).replace("/", "\\")
        return emulator() + ["cmd", "/c", f"{windows_path} < {case.stdin}"]
    return emulator() + [os.path.abspath(binary)]


class FileHolder:
    """A Windows process that holds TPM.TXT open without sharing while the
    case runs. It reports through a file: a pipe could be inherited by wine's
    own long-lived processes and never reach its end."""

    def __init__(self, holder, scratch, console):
        self.release = scratch / "release"
        self.report = console / "holder.out"
        with open(self.report, "wb") as out:
            self.process = subprocess.Popen(emulator() + [holder, INPUT, "release"], cwd=scratch,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 120
        while b"held" not in self.report.read_bytes():
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise RuntimeError(f"the holder did not hold {INPUT}: {self.report.read_bytes()!r}")
            time.sleep(0.05)

    def close(self):
        self.release.write_bytes(b"")
        self.process.wait(timeout=120)
        self.release.unlink()


def run_case(binary, case, holder=None):
    system = "windows" if emulator() else "posix"
    if system not in case.systems:
        print(f"SKIPPED {case.name}: its starting state cannot be made for a {system} executable")
        return SKIPPED
    if case.name == "input_held_open_without_sharing" and not holder:
        print(f"SKIPPED {case.name}: no --holder program given")
        return SKIPPED
    if case.open_files is not None and dynamically_linked(binary):
        print(f"SKIPPED {case.name}: a dynamically linked executable cannot start with {case.open_files} descriptors")
        return SKIPPED
    prefix = []
    if case.unprivileged:
        prefix = unprivileged_prefix()
        if prefix is None:
            print(f"SKIPPED {case.name}: running as root and setpriv is missing, so file modes cannot apply")
            return SKIPPED
    with tempfile.TemporaryDirectory(prefix="lagtable-fault-") as holder_folder:
        scratch = Path(holder_folder) / "run"
        scratch.mkdir()
        if case.on_full_file_system and not mount_one_page(scratch):
            print(f"SKIPPED {case.name}: no file system of one page can be mounted here (needs root)")
            return SKIPPED
        try:
            return run_in_scratch(binary, case, holder, holder_folder, scratch, prefix)
        finally:
            if case.on_full_file_system:
                subprocess.run(["umount", str(scratch)], check=False)


def mount_one_page(folder):
    """A tmpfs of a single page on the folder; a small TPM.TXT fills it."""
    if os.geteuid() != 0 or shutil.which("mount") is None:
        return False
    return subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4k", "tmpfs", str(folder)],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def child_setup(case):
    """What the child does before the binary starts: the limits of the case,
    and closing the standard channels the run starts without."""
    if case.open_files is None and case.file_size_limit is None and not case.closed_channels:
        return None

    def setup():
        import resource
        if case.open_files is not None:
            resource.setrlimit(resource.RLIMIT_NOFILE, (case.open_files, case.open_files))
        if case.file_size_limit is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (case.file_size_limit, case.file_size_limit))
        for descriptor in case.closed_channels:
            os.close(descriptor)
    return setup


def run_in_scratch(binary, case, holder, holder_folder, scratch, prefix):
    """Lays out the starting files, runs the binary and checks what it left."""
    if case.tpm is not None:
        (scratch / INPUT).write_bytes(case.tpm)
    if case.previous is not None:
        (scratch / OUTPUT).write_bytes(case.previous)
    if case.unprivileged:
        os.chmod(holder_folder, 0o755)
        os.chmod(scratch, 0o777)
        for name in (INPUT, OUTPUT):
            if (scratch / name).is_file():
                os.chmod(scratch / name, 0o666)
    if case.setup:
        case.setup(scratch)
    command = prefix + command_for(binary, case, scratch)
    if case.in_removed_folder:
        command = ["sh", "-c", 'folder=$1; shift; cd "$folder" && rmdir "$folder" && exec "$@"', "sh",
                   str(scratch)] + command
    limits = child_setup(case)
    console = Path(holder_folder)
    stdin = open(scratch / case.stdin, "rb") if case.stdin and not emulator() else subprocess.DEVNULL
    held = FileHolder(holder, scratch, console) if case.name == "input_held_open_without_sharing" else None
    try:
        # Standard output and error go to files, as in a redirection.
        with open(console / "stdout", "wb") as out, open(console / "stderr", "wb") as err:
            standard_output = out
            if case.stdout_reader_gone:
                reader, standard_output = os.pipe()
                os.close(reader)
            process = subprocess.Popen(command, cwd=holder_folder if case.in_removed_folder else scratch,
                                       stdin=stdin, stdout=standard_output, stderr=err, preexec_fn=limits)
            if standard_output is not out:
                os.close(standard_output)
            if case.interrupt_after is not None:
                time.sleep(case.interrupt_after)
                process.send_signal(signal.SIGINT)
            try:
                process.wait(timeout=case.time_limit)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                print(f"{case.name}: still running after {case.time_limit} s")
                return 1
        stdout = (console / "stdout").read_bytes()
        stderr = (console / "stderr").read_bytes()
    finally:
        if held:
            held.close()
        if stdin is not subprocess.DEVNULL:
            stdin.close()
    os.chmod(scratch, 0o755) if scratch.exists() else None
    problems = []
    if process.returncode != case.status:
        problems.append(f"status {process.returncode}, expected {case.status}")
    stdout_seen = not case.stdout_reader_gone and 1 not in case.closed_channels
    expected_stdout = b"Stop - Program terminated.\r\n" if case.status == 0 and stdout_seen else b""
    if stdout != expected_stdout:
        problems.append(f"stdout {stdout[:200]!r}, expected {expected_stdout!r}")
    if stderr != case.report:
        problems.append(f"stderr {stderr!r}\n  expected {case.report!r}")
    if not case.in_removed_folder:
        problems += check_files(scratch, case)
    for problem in problems:
        print(f"{case.name}: {problem}")
    return 1 if problems else 0


def check_files(scratch, case):
    problems = []
    tpm_expected = case.tpm_after if case.tpm_after is not None else case.tpm
    if tpm_expected is not None:
        actual = (scratch / INPUT).read_bytes() if (scratch / INPUT).is_file() else None
        if actual != tpm_expected:
            problems.append(f"{INPUT} changed: {actual[:100] if actual else actual!r}")
    output = scratch / OUTPUT
    if case.output is None:
        return problems
    if case.output is ABSENT:
        if output.exists() or output.is_symlink():
            problems.append(f"{OUTPUT} exists")
        return problems
    expected = case.previous if case.output is UNTOUCHED else case.output
    if expected is None:
        if output.exists():
            problems.append(f"{OUTPUT} was created")
    elif not output.is_file() or output.read_bytes() != expected:
        actual = output.read_bytes() if output.is_file() else None
        problems.append(f"{OUTPUT} holds {actual[:200] if actual else actual!r}, expected {expected[:200]!r}")
    return problems


# --- Limit sweeps -----------------------------------------------------------

KIB = 1024
# Above the smallest limit at which the image loads, the run asks for a few
# blocks of memory and for the stacks of its threads (one per band of rows
# and the editor of fields, a quarter of a MiB or so each): every thread has
# started well within this much more.
SWEEP_SPAN = 4096 * KIB
SWEEP_STEP = 64 * KIB
# The C library's own start-up needs a little beyond the image; a run that
# ends by a signal further above its size is the program's doing.
START_UP_ROOM = 1024 * KIB
NUMBERED_REPORT = re.compile(rb"\r\nrun-time error [FM]\d{4}(: [A-Z]+\([^)]*\))?\r\n- [^\r\n]+\r\n")
STOP_MESSAGE = b"Stop - Program terminated.\r\n"


@dataclass
class Sweep:
    name: str
    states: int
    lags: int
    limit: str            # "memory" (ulimit -v) or "processes" (ulimit -u as an ordinary user)
    process_limits: tuple = (1, 2, 4)


SWEEPS = [
    Sweep("memory_limits_on_the_largest_tables", 80, 1000, "memory"),
    # Too few products for a thread of their own: only the editor of fields ahead is wanted.
    Sweep("memory_limits_with_the_field_editor_alone", 13, 1000, "memory"),
    Sweep("process_limits_on_the_largest_tables", 80, 1000, "processes"),
]


def sweep_input(states, lags):
    """A matrix of positive weights over their row's total, to 15 decimals."""
    lines = [f"{states} {lags}"]
    for i in range(states):
        weights = [1 + (7 * i + 13 * j) % 29 for j in range(states)]
        total = sum(weights)
        lines.append(" ".join("0." + str(weight * 10**15 // total).zfill(15) for weight in weights))
    return ("\n".join(lines) + "\n").encode()


def image_bytes(binary):
    """The memory the loadable segments of an ELF executable take, or None."""
    with open(binary, "rb") as executable:
        image = executable.read()
    if image[:4] != b"\x7fELF":
        return None
    order = "<" if image[5] == 1 else ">"
    wide = image[4] == 2
    # The header's e_phoff, e_phentsize and e_phnum; p_memsz in an entry.
    table = struct.unpack_from(order + ("Q" if wide else "I"), image, 32 if wide else 28)[0]
    entry_size, count = struct.unpack_from(order + "HH", image, 54 if wide else 42)
    size_at, size_format = (40, "Q") if wide else (20, "I")
    total = 0
    for entry in range(table, table + entry_size * count, entry_size):
        if struct.unpack_from(order + "I", image, entry)[0] == 1:  # PT_LOAD
            total += struct.unpack_from(order + size_format, image, entry + size_at)[0]
    return total


@dataclass
class LimitedRun:
    status: int
    stdout: bytes
    stderr: bytes
    output: Optional[bytes]


def run_limited(binary, folder, tpm, address_space=None, processes=None, prefix=()):
    (folder / INPUT).write_bytes(tpm)
    (folder / OUTPUT).unlink(missing_ok=True)

    def limits():
        if address_space is not None:
            resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
        if processes is not None:
            resource.setrlimit(resource.RLIMIT_NPROC, (processes, processes))
    completed = subprocess.run(list(prefix) + [os.path.abspath(binary)], cwd=folder, stdin=subprocess.DEVNULL,
                               capture_output=True, preexec_fn=limits, timeout=600)
    output = (folder / OUTPUT).read_bytes() if (folder / OUTPUT).is_file() else None
    return LimitedRun(completed.returncode, completed.stdout, completed.stderr, output)


def problem_of(run, table, what):
    """What is wrong with a run under a limit, or None: it must leave the whole
    table, or end with a numbered report and status 1."""
    if run.status == 0 and run.stdout == STOP_MESSAGE and run.stderr == b"" and run.output == table:
        return None
    if run.status == 1 and run.stdout == b"" and NUMBERED_REPORT.fullmatch(run.stderr):
        return None
    ending = f"signal {-run.status}" if run.status < 0 else f"status {run.status}"
    shown = "no table" if run.output is None else "the same table" if run.output == table else \
        f"{len(run.output)} bytes of table"
    return f"{what}: {ending}, {shown}, stdout {run.stdout[:80]!r}, stderr {run.stderr[:200]!r}"


def threads_cost_the_table(binary, folder, tpm, limit, table):
    """Whether a run confined to one processor, which starts no helper,
    writes the table under the limit (Linux: taskset chooses the processor)."""
    taskset = shutil.which("taskset")
    if taskset is None:
        return False
    alone = run_limited(binary, folder, tpm, address_space=limit, prefix=[taskset, "-c", "0"])
    return alone.status == 0 and alone.output == table


def smallest_loading_limit(binary, folder, tpm, image):
    """The smallest address-space limit (to a page) at which the process gets
    as far as ending by itself, by bisection above the image's own size."""
    low, high = image, image + 64 * SWEEP_SPAN
    if run_limited(binary, folder, tpm, address_space=high).status not in (0, 1):
        return None
    while high - low > 4 * KIB:
        middle = (low + high) // 2 // (4 * KIB) * (4 * KIB)
        if run_limited(binary, folder, tpm, address_space=middle).status in (0, 1):
            high = middle
        else:
            low = middle
    return high


def run_sweep(binary, sweep, shipped_build):
    if emulator():
        print(f"SKIPPED {sweep.name}: the limits are those of a POSIX process")
        return SKIPPED
    if sweep.limit == "memory" and not shipped_build:
        print(f"SKIPPED {sweep.name}: the sweep is made for the release build the packages ship")
        return SKIPPED
    image = image_bytes(binary)
    if sweep.limit == "memory" and (image is None or dynamically_linked(binary)):
        print(f"SKIPPED {sweep.name}: the sweep is made for the self-contained executable the packages ship")
        return SKIPPED
    prefix = []
    if sweep.limit == "processes":
        prefix = unprivileged_prefix()
        if prefix is None:
            print(f"SKIPPED {sweep.name}: running as root and setpriv is missing, so process limits cannot apply")
            return SKIPPED
    tpm = sweep_input(sweep.states, sweep.lags)
    problems = []
    with tempfile.TemporaryDirectory(prefix="lagtable-sweep-") as holder_folder:
        folder = Path(holder_folder) / "run"
        folder.mkdir()
        os.chmod(holder_folder, 0o755)
        os.chmod(folder, 0o777)
        reference = run_limited(binary, folder, tpm)
        if reference.status != 0 or reference.output is None:
            print(f"{sweep.name}: the run without limits ended with status {reference.status}: {reference.stderr!r}")
            return 1
        table = reference.output
        if sweep.limit == "memory":
            loading = smallest_loading_limit(binary, folder, tpm, image)
            if loading is None:
                problems.append("no limit lets the run end by itself")
            elif loading - image > START_UP_ROOM:
                problems.append(f"runs end by a signal up to {loading // KIB} KiB, {(loading - image) // KIB} KiB "
                                f"above the image's {image // KIB} KiB")
            else:
                for limit in range(loading, loading + SWEEP_SPAN + 1, SWEEP_STEP):
                    run = run_limited(binary, folder, tpm, address_space=limit)
                    problem = problem_of(run, table, f"ulimit -v {limit // KIB}")
                    if problem:
                        problems.append(problem)
                    elif run.status != 0 and threads_cost_the_table(binary, folder, tpm, limit, table):
                        problems.append(f"ulimit -v {limit // KIB}: a report where a run on one processor, which "
                                        f"starts no thread, writes the table: a helper took the memory")
        else:
            tried = 0
            for processes in sweep.process_limits:
                run = run_limited(binary, folder, tpm, processes=processes, prefix=prefix)
                # The user's other processes count too: a limit they use up
                # already leaves no room to start the run as that user.
                if prefix and run.stderr.startswith(os.path.basename(prefix[0]).encode() + b":"):
                    print(f"note: ulimit -u {processes} leaves no room to start the run: {run.stderr[:120]!r}")
                    continue
                tried += 1
                problem = problem_of(run, table, f"ulimit -u {processes}")
                if problem:
                    problems.append(problem)
            if tried == 0:
                print(f"SKIPPED {sweep.name}: the user's other processes use up every limit")
                return SKIPPED
    for problem in problems:
        print(f"{sweep.name}: {problem}")
    return 1 if problems else 0


# --- Runs that overlap ------------------------------------------------------

OVERLAPPING_PAIRS = 20
OVERLAPS = "overlapping_runs_in_one_folder"


def wait_until_writing(process, output, deadline):
    """Whether the run has written into the output before it ended."""
    while time.monotonic() < deadline:
        if output.is_file() and output.stat().st_size > 0:
            return True
        if process.poll() is not None:
            return False
        time.sleep(0.0005)
    return False


def overlapping_pair(binary, plot, folder, large):
    """One trial; its problems."""
    (folder / INPUT).write_bytes(large)
    (folder / OUTPUT).unlink(missing_ok=True)
    console = folder.parent

    def start(name, command):
        with open(console / f"{name}.out", "wb") as out, open(console / f"{name}.err", "wb") as err:
            return subprocess.Popen(command, cwd=folder, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
    first = start("a", emulator() + [os.path.abspath(binary)])
    if not wait_until_writing(first, folder / OUTPUT, time.monotonic() + 120):
        first.wait(timeout=600)
        return ["run A ended before it wrote, or never wrote"]
    # A read its input long ago; B reads the example, put in place whole.
    (folder / "next").write_bytes(EXAMPLE)
    os.replace(folder / "next", folder / INPUT)
    reader = start("plot", emulator() + [os.path.abspath(plot), "--csv", OUTPUT]) if plot else None
    second = start("b", emulator() + [os.path.abspath(binary)])
    problems = []
    for name, process in (("A", first), ("B", second)):
        process.wait(timeout=600)
        stdout = (console / f"{name.lower()}.out").read_bytes()
        stderr = (console / f"{name.lower()}.err").read_bytes()
        if process.returncode != 0 or stdout != STOP_MESSAGE or stderr:
            problems.append(f"run {name}: status {process.returncode}, stdout {stdout!r}, stderr {stderr[:200]!r}")
    if reader:
        reader.wait(timeout=600)
        complaint = (console / "plot.err").read_bytes()
        if reader.returncode not in (0, 1) or b"cannot open" in complaint or b"cannot read" in complaint:
            problems.append(f"lagplot beside run A: status {reader.returncode}, stderr {complaint[:200]!r}")
    table = (folder / OUTPUT).read_bytes()
    if table != EXAMPLE_OUTPUT:
        zeros = table.count(0)
        problems.append(f"{OUTPUT} holds {len(table)} bytes ({zeros} NUL), not the {len(EXAMPLE_OUTPUT)} of run B")
    return problems


def run_overlaps(binary, plot):
    large = sweep_input(80, 1000)
    problems = []
    for trial in range(OVERLAPPING_PAIRS):
        with tempfile.TemporaryDirectory(prefix="lagtable-overlap-") as holder_folder:
            folder = Path(holder_folder) / "run"
            folder.mkdir()
            problems += [f"pair {trial + 1}: {problem}" for problem in overlapping_pair(binary, plot, folder, large)]
    for problem in problems:
        print(f"{OVERLAPS}: {problem}")
    return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--case")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--holder", help="the Windows program that holds a file open without sharing")
    parser.add_argument("--plot", help="lagplot, to read a table while it is written")
    parser.add_argument("--shipped-build", action="store_true",
                        help="the binary is a release build, as the packages ship: run the address-space sweeps")
    arguments = parser.parse_args()
    if arguments.list:
        print(";".join([case.name for case in CASES] + [sweep.name for sweep in SWEEPS] + [OVERLAPS]))
        return
    cases = [case for case in CASES if arguments.case in (None, case.name)]
    sweeps = [sweep for sweep in SWEEPS if arguments.case in (None, sweep.name)]
    overlaps = arguments.case in (None, OVERLAPS)
    if not cases and not sweeps and not overlaps:
        sys.exit(f"no case named {arguments.case}")
    results = [run_case(arguments.binary, case, arguments.holder) for case in cases]
    results += [run_sweep(arguments.binary, sweep, arguments.shipped_build) for sweep in sweeps]
    if overlaps:
        results.append(run_overlaps(arguments.binary, arguments.plot))
    sys.exit(max(results) if any(r == 1 for r in results) or len(results) > 1 else results[0])


if __name__ == "__main__":
    main()
