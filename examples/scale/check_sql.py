#!/usr/bin/env python3
"""The test of the SQL form: a small table observations(sequence, time,
state) in a database of sqlite3, with times missing here and there, counted
by pairs.sql and runs_of_three.sql and fed to lagfit --counts, gives the
matrix, the counts and the order test of lagfit over the same observations
as sequences, a missing time read as a missing value.

    check_sql.py --lagfit PATH

Status 77 (skipped) without the sqlite3 program (Debian: sqlite3).
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent


def emulator():
    return [part for part in os.environ.get("LAGTABLE_EMULATOR", "").split(";") if part]


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--lagfit", required=True)
    arguments = parser.parse_args()
    sqlite = shutil.which("sqlite3")
    if sqlite is None:
        print("skipped: the sqlite3 program is not installed (Debian: sqlite3)")
        return 77
    rng = random.Random(11)
    rows, plain = [], []
    for sequence in range(20):
        state = rng.randrange(3)
        for time in range(rng.randrange(20, 60)):
            if rng.random() < 0.05:
                plain.append("NA")  # no row at this time
                continue
            if rng.random() > 0.6:
                state = rng.randrange(3)
            rows.append((f"unit {sequence}", time, "sun rain fog".split()[state]))
            plain.append("sun rain fog".split()[state])
        plain.append("")
    rng.shuffle(rows)  # a table has no order of its own
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        script = "CREATE TABLE observations (sequence TEXT, time INTEGER, state TEXT);\nBEGIN;\n"
        script += "".join(f"INSERT INTO observations VALUES ('{s}', {t}, '{x}');\n" for s, t, x in rows)
        script += "COMMIT;\n"
        subprocess.run([sqlite, str(scratch / "log.db")], input=script.encode(), check=True)
        for query, output in (("pairs.sql", "pairs.csv"), ("runs_of_three.sql", "runs.csv")):
            with open(HERE / query, "rb") as sql, open(scratch / output, "wb") as csv:
                subprocess.run([sqlite, "-csv", "-header", str(scratch / "log.db")], stdin=sql, stdout=csv,
                               check=True)
        (scratch / "log.txt").write_text("\n".join(plain) + "\n")
        lagfit = emulator() + [arguments.lagfit]
        common = ["--json=fit.json", "--force", "--bootstrap", "0", "--check-lags", "1"]
        from_sql = subprocess.run(lagfit + ["--counts", "pairs.csv", "--counts", "runs.csv", "-o", "sql.tpm"] + common,
                                  cwd=scratch, capture_output=True)
        sql_json = json.loads((scratch / "fit.json").read_text()) if from_sql.returncode == 0 else None
        from_log = subprocess.run(lagfit + ["log.txt", "--missing", "NA", "-o", "log.tpm"] + common, cwd=scratch,
                                  capture_output=True)
        if from_sql.returncode != 0 or from_log.returncode != 0:
            print(from_sql.stderr.decode(errors="replace"), from_log.stderr.decode(errors="replace"))
            return 1
        log_json = json.loads((scratch / "fit.json").read_text())
        problems = []
        if (scratch / "sql.tpm").read_bytes() != (scratch / "log.tpm").read_bytes():
            problems.append("TPM.TXT of the SQL counts differs from that of the observations")
        for key in ("counts", "estimates"):
            if sql_json[key] != log_json[key]:
                problems.append(f"{key} differ: {sql_json[key]} against {log_json[key]}")
        order = [document["markov_check"]["second_order_vs_first_order"]["statistic"]
                 for document in (sql_json, log_json)]
        if order[0] != order[1] or not order[0] > 0:
            problems.append(f"the order test differs: {order}")
        for problem in problems:
            print(problem)
        if not problems:
            print("the GROUP BY of sqlite3 gives lagfit the counts of the observations")
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
