#!/usr/bin/env python3
"""The companions' output files, written whole or not at all, run as a user
runs them: each case starts lagfit, lagplot and lagcheck in fresh temporary
folders that hold the old outputs of an earlier run, brings about a failure
from outside (a file-size limit, a full file system or device, a kill, a file
made by another process, a folder that refuses files, a reader of standard
output that has gone, a bound on memory) or runs them side by side, and
checks the status, standard error and every file byte for byte: each output
is the old file or the whole new one, and no other file is left.

    outputs_e2e.py --list
    outputs_e2e.py --lagfit P --lagplot P --lagcheck P --lagtable P --case NAME

A case that cannot be brought about here (mounting needs root; wine has no
file-size limits, links or kills of its own) says so and ends with status 77.
LAGTABLE_EMULATOR, when set, is put in front of the programs (a ;-separated
command, as CMake writes it); LAGTABLE_SANITIZED leaves out the bounds on
memory, which the sanitizers' own reservations exceed.
"""
import argparse
import errno
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Dict, List, Optional

sys.dont_write_bytecode = True  # the import below leaves no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from harness import emulator  # noqa: E402

SKIPPED = 77
LOCK_FILE = ".lagtable-commit.lock"
TEMPORARY = re.compile(r"^\..+\.[0-9a-f]{12}\.tmp$")
MiB = 1 << 20


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


# --- Inputs -------------------------------------------------------------------

def sequence(seed: int, length: int, states: int) -> bytes:
    """A walk over the states 1 to states, one label a line."""
    generator = random.Random(seed)
    state, lines = 1, []
    for _ in range(length):
        state = (state + generator.choice((-1, 0, 1, 3))) % states + 1
        lines.append(str(state))
    return ("\n".join(lines) + "\n").encode()


def random_tpm(states: int, lags: int, seed: int) -> bytes:
    generator = random.Random(seed)
    rows = []
    for _ in range(states):
        weights = [generator.randint(1, 1000) for _ in range(states)]
        total = sum(weights)
        rows.append(" ".join(f"{w / total:.6f}" for w in weights))
    return (f"{states} {lags}\n" + "\n".join(rows) + "\n").encode()


class Programs:
    def __init__(self, arguments):
        self.paths = {name: os.path.abspath(getattr(arguments, name))
                      for name in ("lagfit", "lagplot", "lagcheck", "lagtable")}
        self.emulated = bool(emulator())
        self.tables: Dict[bytes, bytes] = {}

    def command(self, program: str, arguments: List[str]) -> List[str]:
        return emulator() + [self.paths[program], *arguments]

    def run(self, program, arguments, folder, stdin=b"", file_size=None, address_space=None, timeout=300):
        def limits():
            if file_size is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))
            if address_space is not None:
                resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
        limited = file_size is not None or address_space is not None
        done = subprocess.run(self.command(program, arguments), cwd=folder, input=stdin, capture_output=True,
                              timeout=timeout, preexec_fn=limits if limited else None)
        return done.returncode, done.stdout, done.stderr

    def start(self, program, arguments, folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL):
        return subprocess.Popen(self.command(program, arguments), cwd=folder, stdin=stdin, stdout=stdout,
                                stderr=subprocess.PIPE)

    def table(self, tpm: bytes) -> bytes:
        """The Dravolin.TXT that lagtable writes for the TPM.TXT."""
        if tpm not in self.tables:
            with tempfile.TemporaryDirectory(prefix="lagtable-outputs-") as folder:
                (Path(folder) / "TPM.TXT").write_bytes(tpm)
                status, _, err = self.run("lagtable", [], folder)
                expect(status == 0, f"lagtable: status {status}, {err!r}")
                self.tables[tpm] = (Path(folder) / "Dravolin.TXT").read_bytes()
        return self.tables[tpm]


# --- The runs and their outputs ----------------------------------------------------

@dataclass
class Run:
    """A companion's run with its outputs, named in its arguments, and the
    inputs of an earlier run (which wrote the old outputs) and of this one."""
    name: str
    program: str
    arguments: List[str]
    outputs: List[str]
    old_inputs: Dict[str, bytes]
    new_inputs: Dict[str, bytes]

    def with_output(self, name: str, other: str) -> List[str]:
        """The arguments with one output named otherwise."""
        return [other if part == name else part.replace("=" + name, "=" + other) for part in self.arguments]


LAGFIT_OUTPUTS = ["T.TXT", "map.txt", "observed.txt", "fit.json"]


def lagfit_run(old: bytes, new: bytes, lags="20", name="lagfit") -> Run:
    return Run(name, "lagfit", ["--force", "--bootstrap", "0", "--lags", lags, "--labels", "map.txt", "--observed",
                                "observed.txt", "--json=fit.json", "-o", "T.TXT", "s.txt"],
               LAGFIT_OUTPUTS, {"s.txt": old}, {"s.txt": new})


def runs(programs: Programs) -> List[Run]:
    old_table = programs.table(random_tpm(6, 200, seed=1))
    new_table = programs.table(random_tpm(6, 200, seed=2))
    return [
        lagfit_run(sequence(1, 20000, 20), sequence(2, 20000, 20)),
        Run("lagplot grid", "lagplot", ["--states", "1-4", "-o", "grid.svg"], ["grid.svg"],
            {"Dravolin.TXT": old_table}, {"Dravolin.TXT": new_table}),
        Run("lagplot csv", "lagplot", ["--csv", "-o", "table.csv"], ["table.csv"],
            {"Dravolin.TXT": old_table}, {"Dravolin.TXT": new_table}),
        Run("lagcheck", "lagcheck", ["--json=check.json"], ["check.json"],
            {"TPM.TXT": random_tpm(12, 50, seed=3)}, {"TPM.TXT": random_tpm(12, 50, seed=4)}),
    ]


def write_inputs(folder: Path, inputs: Dict[str, bytes]):
    for name, data in inputs.items():
        (folder / name).write_bytes(data)


def outputs_of(programs: Programs, run: Run, folder: Path, inputs: Dict[str, bytes]) -> Dict[str, bytes]:
    write_inputs(folder, inputs)
    status, _, err = programs.run(run.program, run.arguments, folder)
    expect(status == 0 and err == b"", f"{run.name}: status {status}, {err!r}")
    return {name: (folder / name).read_bytes() for name in run.outputs}


def reference(programs: Programs, run: Run) -> Dict[str, bytes]:
    """The outputs of the run, made in a folder of their own."""
    with tempfile.TemporaryDirectory(prefix="lagtable-outputs-") as folder:
        return outputs_of(programs, run, Path(folder), run.new_inputs)


def prepare(programs: Programs, run: Run, folder: Path) -> Dict[str, bytes]:
    """The folder with the old outputs and the new inputs; the old outputs."""
    old = outputs_of(programs, run, folder, run.old_inputs)
    write_inputs(folder, run.new_inputs)
    return old


def names_in(folder: Path) -> List[str]:
    return sorted(entry.name for entry in folder.iterdir())


def expect_files(folder: Path, files: Dict[str, bytes], others: List[str], what: str):
    """Each file holds its bytes, and the folder holds nothing else but others."""
    for name, data in files.items():
        path = folder / name
        expect(path.is_file(), f"{what}: {name} is gone")
        now = path.read_bytes()
        expect(now == data, f"{what}: {name} holds {len(now)} bytes, not its {len(data)}")
    extra = sorted(set(names_in(folder)) - set(files) - set(others))
    expect(not extra, f"{what}: the folder holds {extra} too")


def error_text(program: str, pattern: str) -> re.Pattern:
    return re.compile(re.escape(program + ": ") + pattern + r"\n")


def expect_failure(result, message: re.Pattern, what: str):
    status, _, err = result
    text = err.decode(errors="replace")
    expect(status == 1 and message.fullmatch(text), f"{what}: status {status}, stderr {text!r}")


def any_output(run: Run) -> str:
    return "(" + "|".join(re.escape(name) for name in run.outputs) + ")"


CASES: Dict[str, Callable] = {}


def case(function):
    CASES[function.__name__] = function
    return function


def scratch() -> tempfile.TemporaryDirectory:
    return tempfile.TemporaryDirectory(prefix="lagtable-outputs-")


def needs_posix(programs: Programs, what: str):
    if programs.emulated:
        raise Skip(f"{what} cannot be brought about under the emulator")


# --- Cases --------------------------------------------------------------------

@case
def file_size_limit(programs: Programs):
    """Under a file-size limit below an output's size every output of the run is its old file."""
    needs_posix(programs, "a file-size limit of the program's own")
    for run in runs(programs):
        new = reference(programs, run)
        for name in run.outputs:
            with scratch() as folder:
                folder = Path(folder)
                old = prepare(programs, run, folder)
                result = programs.run(run.program, run.arguments, folder, file_size=len(new[name]) - 1)
                what = f"{run.name}, a limit below {name}"
                expect_failure(result, error_text(run.program, f"cannot write {any_output(run)}: File too large"), what)
                expect_files(folder, old, list(run.new_inputs), what)


def fill(folder: Path):
    """Fills the file system of the folder."""
    with open(folder / "filler", "wb", buffering=0) as filler:
        block = b"\0" * 4096
        try:
            while True:
                filler.write(block)
        except OSError as error:
            expect(error.errno == errno.ENOSPC, f"filling the file system: {error}")


def mount_small_file_system(folder: Path):
    if os.geteuid() != 0 or shutil.which("mount") is None:
        raise Skip("a small file system can only be mounted by root")
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", str(folder)], capture_output=True)
    if mounted.returncode != 0:
        raise Skip(f"no tmpfs can be mounted here: {mounted.stderr.decode(errors='replace').strip()}")


@case
def full_file_system(programs: Programs):
    """On a full file system every output of the run is its old file, and no temporary file is left."""
    with scratch() as holder:
        full = Path(holder) / "full"
        full.mkdir()
        mount_small_file_system(full)
        try:
            for run in runs(programs):
                folder = full / "run"
                folder.mkdir()
                old = prepare(programs, run, folder)
                fill(folder)
                result = programs.run(run.program, run.arguments, folder)
                expect_failure(result, error_text(run.program, f"cannot write {any_output(run)}: No space left on device"),
                               run.name)
                expect_files(folder, old, list(run.new_inputs) + ["filler"], run.name)
                shutil.rmtree(folder)
        finally:
            subprocess.run(["umount", str(full)], check=False)


@case
def full_device(programs: Programs):
    """/dev/full as any output: a report, and every other output of the run its old file."""
    needs_posix(programs, "/dev/full")
    for run in runs(programs):
        for name in run.outputs:
            with scratch() as folder:
                folder = Path(folder)
                old = prepare(programs, run, folder)
                result = programs.run(run.program, run.with_output(name, "/dev/full"), folder)
                expect_failure(result, error_text(run.program, re.escape("cannot write /dev/full: No space left on device")),
                               f"{run.name}, {name} to /dev/full")
                expect_files(folder, old, list(run.new_inputs), f"{run.name}, {name} to /dev/full")


KILLS = 50


def write_window(programs: Programs, run: Run, folder: Path, old: Dict[str, bytes]):
    """When, from its start, a run first changes its folder, and when it ends: the folder is watched for a new
    name or an output whose size or time changes."""
    def state():
        return {entry.name: (entry.stat().st_size, entry.stat().st_mtime_ns) for entry in os.scandir(folder)}
    before = state()
    started = time.monotonic()
    process = programs.start(run.program, run.arguments, folder)
    first = None
    while process.poll() is None:
        if first is None:
            try:
                if state() != before:
                    first = time.monotonic() - started
            except FileNotFoundError:  # a temporary file renamed while it was looked at
                first = time.monotonic() - started
        time.sleep(0.0005)
    ended = time.monotonic() - started
    expect(process.returncode == 0, f"{run.name}: status {process.returncode}")
    for name, data in old.items():
        (folder / name).write_bytes(data)
    return (first if first is not None else ended), ended


@case
def killed_at_random_moments(programs: Programs):
    """A large lagfit run killed at random moments, two in three of them while it writes its outputs: each
    output is its old file or the whole new one; a kill may leave temporary files and the commit lock, nothing
    else."""
    needs_posix(programs, "a kill at a chosen moment")
    run = lagfit_run(sequence(5, 40000, 80), sequence(6, 40000, 80), lags="100")
    new = reference(programs, run)
    generator = random.Random(7)
    seen = {"old": 0, "new": 0, "some of each": 0}
    with scratch() as folder:
        folder = Path(folder)
        old = prepare(programs, run, folder)
        writing, length = write_window(programs, run, folder, old)
        for trial in range(KILLS):
            moment = generator.uniform(0, length) if trial % 3 == 0 else generator.uniform(0.9 * writing, length)
            process = programs.start("lagfit", run.arguments, folder)
            time.sleep(moment)
            process.kill()
            process.communicate(timeout=300)
            kinds = set()
            for name in run.outputs:
                data = (folder / name).read_bytes()
                expect(data in (old[name], new[name]), f"kill {trial + 1} after {moment:.3f} s: {name} holds "
                       f"{len(data)} bytes, neither the old {len(old[name])} nor the new {len(new[name])}")
                if old[name] != new[name]:
                    kinds.add("old" if data == old[name] else "new")
            seen["some of each" if len(kinds) > 1 else kinds.pop()] += 1
            left = [name for name in names_in(folder) if name not in old and name not in run.new_inputs]
            expect(all(TEMPORARY.match(name) or name == LOCK_FILE for name in left),
                   f"kill {trial + 1}: the folder holds {left}")
            for name in left:
                (folder / name).unlink()
            for name, data in old.items():
                (folder / name).write_bytes(data)
    print(f"{KILLS} kills in runs of {length:.3f} s that write from {writing:.3f} s: the outputs were old "
          f"{seen['old']} times, new {seen['new']} times, some of each {seen['some of each']} times")


def exists_message(name: str) -> re.Pattern:
    """The refusal of an output that exists; name is a pattern."""
    return error_text("lagfit", f"'{name}'" + re.escape(" exists; nothing was written (--force overwrites it)"))


@case
def file_created_during_the_pass(programs: Programs):
    """Without --force a file that another process makes while lagfit reads stays as it is, and the run places
    none of its files; of two runs side by side one succeeds and leaves all its files."""
    observations = sequence(8, 400000, 20)
    arguments = ["--bootstrap", "0", "--labels", "map.txt", "--json=fit.json", "-o", "T.TXT", "-"]
    for appearing in ("T.TXT", "fit.json"):
        with scratch() as folder:
            folder = Path(folder)
            process = programs.start("lagfit", arguments, folder, stdin=subprocess.PIPE)
            # Once a megabyte has gone into the pipe the run has looked at its outputs and is reading.
            process.stdin.write(observations[:MiB])
            (folder / appearing).write_bytes(b"precious\n")
            process.stdin.write(observations[MiB:])
            process.stdin.close()
            err = process.stderr.read()
            status = process.wait(timeout=300)
            expect_failure((status, b"", err), exists_message(re.escape(appearing)), f"{appearing} made during the pass")
            expect_files(folder, {appearing: b"precious\n"}, [], f"{appearing} made during the pass")

    pairs = 10 if programs.emulated else 50
    inputs = {"a.txt": sequence(9, 20000, 20), "b.txt": sequence(10, 20000, 20)}
    both = {name: ["--bootstrap", "0", "--labels", "map.txt", "-o", "T.TXT", name] for name in inputs}
    expected = {}
    for name in inputs:
        with scratch() as folder:
            write_inputs(Path(folder), inputs)
            status, _, err = programs.run("lagfit", both[name], folder)
            expect(status == 0, f"lagfit {name}: status {status}, {err!r}")
            expected[name] = {output: (Path(folder) / output).read_bytes() for output in ("T.TXT", "map.txt")}
    for pair in range(pairs):
        with scratch() as folder:
            folder = Path(folder)
            write_inputs(folder, inputs)
            started = {name: programs.start("lagfit", both[name], folder) for name in inputs}
            ended = {name: (process.wait(timeout=300), process.stderr.read()) for name, process in started.items()}
            winners = [name for name, (status, _) in ended.items() if status == 0]
            expect(len(winners) == 1, f"pair {pair + 1} without --force: {ended}")
            loser = next(name for name in inputs if name not in winners)
            text = ended[loser][1].decode(errors="replace")
            expect(exists_message(r"(T\.TXT|map\.txt)").fullmatch(text) is not None,
                   f"pair {pair + 1}: the other run said {text!r}")
            expect_files(folder, expected[winners[0]], list(inputs), f"pair {pair + 1} without --force")


@case
def simultaneous_forced_pairs(programs: Programs):
    """Two runs with --force on the same outputs, side by side: every file is one whole run's, and a run's
    files belong together. The two lagfit runs read their observations from pipes that close at the same
    moment, once both are waiting on them, so that they reach their commits together."""
    pairs = {"lagfit": 20 if programs.emulated else 100, "lagplot": 10 if programs.emulated else 20,
             "lagcheck": 10 if programs.emulated else 20}
    fitted = ["--force", "--bootstrap", "0", "--lags", "30", "--labels", "map.txt", "--observed", "observed.txt",
              "--json=fit.json", "-o", "T.TXT", "-"]
    # Each fits in a pipe's buffer: written at once, read when the run is ready.
    observations = [sequence(11, 12000, 20), sequence(12, 12000, 20)]
    tables = [programs.table(random_tpm(6, 300, seed=11)), programs.table(random_tpm(6, 300, seed=12))]
    tpms = [random_tpm(20, 50, seed=13), random_tpm(20, 50, seed=14)]
    setups = {
        "lagfit": ([(fitted, data, {}) for data in observations], LAGFIT_OUTPUTS),
        "lagplot": ([(["--csv", "-o", "table.csv", f"{side}.tab"], None, {f"{side}.tab": table})
                     for side, table in zip("ab", tables)], ["table.csv"]),
        "lagcheck": ([(["--json=check.json", f"{side}.tpm"], None, {f"{side}.tpm": tpm}) for side, tpm in zip("ab", tpms)],
                     ["check.json"]),
    }
    for program, (sides, outputs) in setups.items():
        expected = []
        for arguments, stdin, inputs in sides:
            with scratch() as folder:
                write_inputs(Path(folder), inputs)
                status, _, err = programs.run(program, arguments, folder, stdin=stdin or b"")
                expect(status == 0, f"{program}: status {status}, {err!r}")
                expected.append({output: (Path(folder) / output).read_bytes() for output in outputs})
        inputs = {name: data for _, _, side in sides for name, data in side.items()}
        for pair in range(pairs[program]):
            with scratch() as folder:
                folder = Path(folder)
                write_inputs(folder, inputs)
                started = []
                for arguments, stdin, _ in sides:
                    process = programs.start(program, arguments, folder, stdin=subprocess.PIPE if stdin else None)
                    if stdin:
                        process.stdin.write(stdin)
                        process.stdin.flush()
                    started.append(process)
                if any(stdin for _, stdin, _ in sides):
                    time.sleep(0.05)
                for process in started:
                    if process.stdin:
                        process.stdin.close()
                for process in started:
                    status = process.wait(timeout=300)
                    err = process.stderr.read()
                    expect(status == 0 and err == b"", f"{program} pair {pair + 1}: status {status}, {err!r}")
                files = {output: (folder / output).read_bytes() for output in outputs}
                expect(files in expected, f"{program} pair {pair + 1}: the files are not one run's: " +
                       ", ".join(f"{output} of {[n for n, e in zip('ab', expected) if e[output] == data] or 'none'}"
                                 for output, data in files.items()))
                expect_files(folder, files, list(inputs), f"{program} pair {pair + 1}")


@case
def unwritable_output(programs: Programs):
    """The observed table alone cannot be written: its folder is a file, or a read-only file system.
    The run fails and every output is its old file."""
    run = runs(programs)[0]
    with scratch() as folder:
        folder = Path(folder)
        old = prepare(programs, run, folder)
        (folder / "file").write_bytes(b"a file\n")
        result = programs.run("lagfit", run.with_output("observed.txt", "file/observed.txt"), folder)
        expect_failure(result, error_text("lagfit", re.escape("cannot write file/observed.txt: Not a directory")),
                       "a file as the folder")
        expect_files(folder, old, list(run.new_inputs) + ["file"], "a file as the folder")
    if programs.emulated or os.geteuid() != 0 or shutil.which("mount") is None:
        print("note: the read-only folder is left out: it needs root and mount, as root ignores permission bits")
        return
    with scratch() as folder:
        folder = Path(folder)
        old = prepare(programs, run, folder)
        (folder / "ro").mkdir()
        (folder / "ro" / "observed.txt").write_bytes(old["observed.txt"])
        bound = subprocess.run(["mount", "--bind", "ro", "ro"], cwd=folder, capture_output=True)
        if bound.returncode != 0:
            print(f"note: the read-only folder is left out: {bound.stderr.decode(errors='replace').strip()}")
            return
        try:
            subprocess.run(["mount", "-o", "remount,bind,ro", "ro"], cwd=folder, check=True, capture_output=True)
            result = programs.run("lagfit", run.with_output("observed.txt", "ro/observed.txt"), folder)
            expect_failure(result, error_text("lagfit", re.escape("cannot write ro/observed.txt: Permission denied")),
                           "a read-only folder")
            expect_files(folder, {k: v for k, v in old.items() if k != "observed.txt"},
                         list(run.new_inputs) + ["ro", "observed.txt"], "a read-only folder")
            expect_files(folder / "ro", {"observed.txt": old["observed.txt"]}, [], "a read-only folder")
        finally:
            subprocess.run(["umount", str(folder / "ro")], check=False)


@case
def standard_output_closed_early(programs: Programs):
    """| head -c 10 on each companion's standard output: a report and status 1, never a signal."""
    tpm = random_tpm(80, 3, seed=15)
    inputs = {"s.txt": sequence(16, 100000, 80), "TPM.TXT": tpm, "Dravolin.TXT": programs.table(random_tpm(8, 1000, 17))}
    commands = [("lagfit", ["--bootstrap", "0", "--json", "-o", "fit.TXT", "s.txt"]), ("lagplot", ["--csv"]),
                ("lagcheck", ["--json"])]
    with scratch() as folder:
        folder = Path(folder)
        write_inputs(folder, inputs)
        for program, arguments in commands:
            process = programs.start(program, arguments, folder, stdout=subprocess.PIPE)
            head = subprocess.run(["head", "-c", "10"], stdin=process.stdout, capture_output=True)
            process.stdout.close()
            err = process.stderr.read().decode(errors="replace")
            status = process.wait(timeout=300)
            expect(len(head.stdout) == 10, f"{program}: head read {head.stdout!r}")
            allowed = (0, 1) if programs.emulated else (1,)
            expect(status in allowed and (status == 0 or err == f"{program}: cannot write standard output\n"),
                   f"{program} | head -c 10: status {status}, stderr {err!r}")


@case
def links_folders_and_devices(programs: Programs):
    """A folder as the output has one report on every system; a link's end is replaced, the link stays; a link
    to nothing is refused; a FIFO and /dev/stdout are written as streams."""
    for run in runs(programs):
        name = run.outputs[0]
        what = f"{run.name}, {name}"
        with scratch() as folder:
            folder = Path(folder)
            write_inputs(folder, run.new_inputs)
            (folder / name).mkdir()
            result = programs.run(run.program, run.arguments, folder)
            expect_failure(result, error_text(run.program, re.escape(f"cannot write {name}: Is a directory")),
                           f"{what} a folder")
        if programs.emulated:
            continue
        new = reference(programs, run)
        with scratch() as folder:
            folder = Path(folder)
            old = prepare(programs, run, folder)
            (folder / "data").mkdir()
            (folder / name).rename(folder / "data" / name)
            (folder / name).symlink_to(Path("data") / name)
            status, _, err = programs.run(run.program, run.arguments, folder)
            expect(status == 0 and err == b"", f"{what} a link: status {status}, {err!r}")
            expect((folder / name).is_symlink(), f"{what} a link: the link was replaced")
            expect_files(folder / "data", {name: new[name]}, [], f"{what} a link")
            (folder / name).unlink()
            (folder / name).symlink_to("nothing")
            result = programs.run(run.program, run.arguments, folder)
            expect_failure(result, error_text(run.program, re.escape(
                f"cannot write {name}: it is a link to a file that does not exist")), f"{what} a link to nothing")
            expect(not (folder / "nothing").exists(), f"{what} a link to nothing: its end was made")
            expect_files(folder, {k: v for k, v in new.items() if k != name},
                         list(run.new_inputs) + ["data", name], f"{what} a link to nothing")
    if programs.emulated:
        return
    run = runs(programs)[1]
    new = reference(programs, run)
    with scratch() as folder:
        folder = Path(folder)
        write_inputs(folder, run.new_inputs)
        os.mkfifo(folder / "grid.svg")
        received = []
        reader = threading.Thread(target=lambda: received.append((folder / "grid.svg").read_bytes()))
        reader.start()
        status, _, err = programs.run(run.program, run.arguments, folder)
        reader.join(timeout=60)
        expect(status == 0 and err == b"", f"a FIFO: status {status}, {err!r}")
        expect(received == [new["grid.svg"]], "a FIFO: the reader got other bytes")
        # /dev/stdout is the run's own standard output: a pipe, or a file that is written, not replaced.
        arguments = run.with_output("grid.svg", "/dev/stdout")
        process = programs.start(run.program, arguments, folder, stdout=subprocess.PIPE)
        out, err = process.communicate(timeout=60)
        expect((process.returncode, out, err) == (0, new["grid.svg"], b""),
               f"/dev/stdout on a pipe: status {process.returncode}, {len(out)} bytes, {err!r}")
        (folder / "out.svg").write_bytes(b"an old drawing, longer than the new one " * 1000)
        inode = (folder / "out.svg").stat().st_ino
        with open(folder / "out.svg", "r+b") as out:
            process = programs.start(run.program, arguments, folder, stdout=out)
            status, err = process.wait(timeout=60), process.stderr.read()
        expect(status == 0 and err == b"", f"/dev/stdout on a file: status {status}, {err!r}")
        expect((folder / "out.svg").stat().st_ino == inode, "/dev/stdout on a file: the file was replaced")
        expect((folder / "out.svg").read_bytes() == new["grid.svg"], "/dev/stdout on a file: other bytes")


@case
def memory_limits(programs: Programs):
    """Each companion under an address-space limit too small for its input: one line of report, status 1."""
    needs_posix(programs, "an address-space limit")
    if os.environ.get("LAGTABLE_SANITIZED"):
        raise Skip("the sanitizers reserve more address space than the limit")
    limit = 16 * MiB
    setups = [
        ("lagfit", ["--bootstrap", "0", "--observed", "observed.txt", "--lags", "1000", "s.txt"],
         {"s.txt": sequence(18, 1000, 10)}),
        ("lagplot", ["-o", "grid.svg"], {"Dravolin.TXT": programs.table(random_tpm(80, 3, seed=19))}),
        ("lagcheck", ["--json=check.json"], {"TPM.TXT": b"2 3\n0.5 0.5\n0.5 0.5\n" + b"0.25 0.75\n" * 2000000}),
    ]
    for program, arguments, inputs in setups:
        with scratch() as folder:
            folder = Path(folder)
            write_inputs(folder, inputs)
            result = programs.run(program, arguments, folder, address_space=limit)
            expect_failure(result, error_text(program, "not enough memory"), f"{program} in {limit // MiB} MiB")
            expect_files(folder, {}, list(inputs), f"{program} in {limit // MiB} MiB")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for program in ("lagfit", "lagplot", "lagcheck", "lagtable"):
        parser.add_argument(f"--{program}")
    parser.add_argument("--case")
    parser.add_argument("--list", action="store_true")
    arguments = parser.parse_args()
    if arguments.list:
        print(";".join(CASES))
        return 0
    try:
        CASES[arguments.case](Programs(arguments))
    except Skip as reason:
        print(f"SKIPPED {arguments.case}: {reason}")
        return SKIPPED
    except Failure as failure:
        print(f"{arguments.case}: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
