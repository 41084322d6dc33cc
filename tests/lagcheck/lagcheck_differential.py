#!/usr/bin/env python3
"""lagcheck's verdict against lagtable's real outcome, input by input: the
fuzz corpora, the end-to-end cases, the files of lagcheck_cases.py and a
table of matrices whose powers overflow or grow out of the F7.4 fields.
Each input is run through both programs in a fresh temporary directory.

- Where lagtable fails, lagcheck (--quiet) ends with status 1 and shows the
  report lagtable wrote, word for word, under "lagtable stops with this
  report".
- Where lagtable writes its table, lagcheck shows no such report, and the
  fields of the table that print as asterisks are those lagcheck warns of:
  the same count and the same first lag, or no warning when there are none.
- Status 0 from lagcheck means that lagtable succeeded and wrote no
  asterisks.

    lagcheck_differential.py --lagcheck PATH --lagtable PATH [--source ROOT]

A Windows executable runs under the command in LAGTABLE_EMULATOR.
"""
import argparse
import re
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
LEAD = re.compile(r"^lagtable stops with this report(?: as it forms lag (\d+))?:\n((?:  .*\n)+)", re.M)
ASTERISKS = re.compile(r"(\d+) fields? of lagtable's table do(?:es)? not fit F7\.4 and prints? as asterisks, "
                       r"the first at lag (\d+)")

# Matrices whose table ends in a trap or in asterisks, with the lag at which
# lagcheck must say the trap comes, where it is known.
GROWING = {
    "overflow_at_lag_2": (b"2 2\n1e308 1e308\n1e308 1e308\n", 2),
    "threes_overflow": (b"3 1000\n3*1\n3*1\n3*1\n", 648),
    "growth_by_1.01": (b"2 1000\n0.5 0.51\n0.5 0.51\n", None),
    "growth_of_one_row": (b"2 300\n1.5 0\n0 1\n", None),
    "negative_growth": (b"2 40\n-1.1 0\n0 1\n", None),
    "largest_table_growing": (b"80 1000\n" + b"80*0.013\n" * 80, None),
    "lag_one_out_of_the_fields": (b"2 1\n150 0\n0 1\n", None),
    "invalid_from_infinity_times_zero": (b"2 3\n1e308 0\n1e308 1e308\n", None),
    "a_huge_entry_whose_product_is_zero": (b"2 2\n0 1e305\n0 0\n", None),
    "a_stochastic_chain": (b"3 1000\n.5 .25 .25\n.5 0 .5\n.25 .25 .5\n", None),
}


def emulated(binary):
    sys.dont_write_bytecode = True  # the import leaves no cache in the source tree
    sys.path.insert(0, str(HERE))
    import lagcheck_cases  # pylint: disable=import-outside-toplevel
    return lagcheck_cases.emulated(binary), lagcheck_cases.CASES


def inputs(source):
    found = {}
    for corpus in sorted((source / "fuzz" / "corpus").iterdir()):
        for path in sorted(corpus.iterdir()):
            found[f"fuzz/{corpus.name}/{path.name}"] = (path.read_bytes(), None)
    for case in sorted((source / "tests" / "e2e" / "cases").iterdir()):
        if (case / "TPM.TXT").is_file():
            found[f"e2e/{case.name}"] = ((case / "TPM.TXT").read_bytes(), None)
    for name, content in GROWING.items():
        found[f"growing/{name}"] = content
    return found


def run(command, tpm):
    with tempfile.TemporaryDirectory(prefix="lagcheck-differential-") as scratch:
        scratch = Path(scratch)
        (scratch / "TPM.TXT").write_bytes(tpm)
        completed = subprocess.run(command, cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        table = scratch / "Dravolin.TXT"
        return completed, table.read_bytes() if table.exists() else None


def asterisk_fields(table):
    """The count of fields that print as asterisks, and the first lag with any."""
    count, first_lag = 0, None
    for lag, record in enumerate(table.split(b"\r\n")[1:-1]):
        fields = record[4:-1]
        starred = sum(1 for at in range(0, len(fields), 7) if fields[at:at + 1] == b"*")
        if starred and first_lag is None:
            first_lag = lag
        count += starred
    return count, first_lag


def differences(tpm, lagcheck, lagtable):
    table_run, table = run(lagtable, tpm)
    check_run, _ = run(lagcheck + ["--quiet"], tpm)
    shown = check_run.stdout.decode(errors="replace").replace("\r\n", "\n")
    unwrapped = shown.replace("\n    ", " ")
    problems = []
    reports = LEAD.findall(shown)
    if table_run.returncode != 0:
        expected = table_run.stderr.decode(errors="replace").replace("\r\n", "\n").lstrip("\n")
        if check_run.returncode != 1:
            problems.append(f"lagtable fails, lagcheck's status is {check_run.returncode}")
        if [report for _, report in reports] != ["".join("  " + line + "\n" for line in expected.splitlines())]:
            problems.append(f"lagtable's report\n{expected}is not the one lagcheck shows:\n{shown}")
        return problems, reports
    if reports:
        problems.append(f"lagtable succeeds, lagcheck shows a report:\n{shown}")
    count, first_lag = asterisk_fields(table)
    warned = [(int(c), int(lag)) for c, lag in ASTERISKS.findall(unwrapped)]
    if warned != ([(count, first_lag)] if count else []):
        problems.append(f"the table has {count} fields of asterisks from lag {first_lag}, lagcheck warns of {warned}")
    if check_run.returncode == 0 and count:
        problems.append("lagcheck's status is 0 on a table with asterisks")
    return problems, reports


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--lagcheck", required=True)
    parser.add_argument("--lagtable", required=True)
    parser.add_argument("--source", type=Path, default=HERE.parent.parent)
    arguments = parser.parse_args()
    lagcheck, cases = emulated(arguments.lagcheck)
    lagtable, _ = emulated(arguments.lagtable)
    found = inputs(arguments.source)
    for case in cases:
        if not case.arguments and isinstance(case.files.get("TPM.TXT"), bytes) and len(case.files) == 1:
            found[f"lagcheck_cases/{case.name}"] = (case.files["TPM.TXT"], None)
    failures = 0
    for name, (tpm, trap_lag) in found.items():
        problems, reports = differences(tpm, lagcheck, lagtable)
        if trap_lag is not None and [lag for lag, _ in reports] != [str(trap_lag)]:
            problems.append(f"the trap is at lag {trap_lag}, lagcheck says {[lag for lag, _ in reports]}")
        for problem in problems:
            print(f"{name}: {problem}")
        failures += bool(problems)
    print(f"{len(found)} inputs, {failures} with differences")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
