#!/usr/bin/env python3
"""lagcheck's numbers that rest on eigenvalues against an independent
computation: the spectral radius of the matrix as read, and for the chain
analysed (the rows divided by their sums where they do not sum to 1) the
second-largest eigenvalue modulus, Kemeny's constant as the sum of
1/(1 − lambda) over the eigenvalues other than 1, and the entropy rate,
each worked with mpmath to 40 digits from the doubles the document says
were read. Kemeny's constant must also equal sum_j pi(j) m(i,j) − 1 for
every i, from the document's own pi and passage times.

    lagcheck_spectrum.py --binary PATH

A Windows executable runs under the command in LAGTABLE_EMULATOR (a
;-separated list, as CMake writes it).
"""
import argparse
import json
import random
import subprocess
import sys
import tempfile
from pathlib import Path

import mpmath as mp

sys.dont_write_bytecode = True  # the import below leaves no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from harness import emulator  # noqa: E402

mp.mp.dps = 40
UNIT = mp.mpf(2) ** -53


def random_rows(states, seed, sums=lambda i: 1.0):
    generator = random.Random(seed)
    rows = []
    for i in range(states):
        weights = [generator.random() if generator.random() < 0.7 else 0.0 for _ in range(states)]
        weights[i] += 0.05
        total = sum(weights)
        rows.append([w / total * sums(i) for w in weights])
    return rows


def symmetric_rows(states, seed):
    generator = random.Random(seed)
    weights = [[0.0] * states for _ in range(states)]
    for i in range(states):
        for j in range(i, states):
            weights[i][j] = weights[j][i] = generator.random()
    return [[w / sum(row) for w in row] for row in weights]


# name: (rows, tolerance, whether the chain is reversible)
CHAINS = {
    "dense_20": (random_rows(20, 1), None, False),
    "reversible_12": (symmetric_rows(12, 2), None, True),
    "cycle_with_a_chord": ([[0, 1, 0, 0, 0], [0, 0, 1, 0, 0], [0, 0, 0, 1, 0], [0, 0, 0, 0, 1], [.5, .5, 0, 0, 0]],
                           None, False),
    "rows_nearly_summing_to_1": (random_rows(15, 3, lambda i: 1 + (-1) ** i * 0.004), "0.01", False),
}


def file_text(rows, lags=50):
    lines = [f"{len(rows)} {lags}"] + [" ".join(repr(float(x)) for x in row) for row in rows]
    return ("\n".join(lines) + "\n").encode()


def run(binary, folder, arguments):
    command = emulator() + [str(Path(binary).resolve())] + arguments
    return subprocess.run(command, cwd=folder, capture_output=True, check=False, timeout=300)


def stationary(chain):
    n = chain.rows
    system = mp.matrix(n, n)
    for i in range(n - 1):
        for j in range(n):
            system[i, j] = chain[j, i] - (1 if i == j else 0)
    for j in range(n):
        system[n - 1, j] = 1
    right = mp.matrix(n, 1)
    right[n - 1] = 1
    return mp.lu_solve(system, right)


def problems_of(name, document, reversible):
    read = [[mp.mpf(item["value"]) for item in row] for row in document["reading"]["rows"]]
    n = len(read)
    found = []
    radius = max(abs(value) for value in mp.eig(mp.matrix(read), left=False, right=False))
    if abs(radius - document["powers"]["spectral_radius"]) > 4 * n * UNIT:
        found.append(f"spectral radius {document['powers']['spectral_radius']}, not {mp.nstr(radius, 20)}")
    divided = document["powers"]["analyses_of"] != "the matrix as read"
    chain = mp.matrix([[x / mp.fsum(row) for x in row] if divided else row for row in read])
    values = mp.eig(chain, left=False, right=False)
    perron = min(range(n), key=lambda k: abs(values[k] - 1))
    others = [values[k] for k in range(n) if k != perron]
    summary = document["summary"]
    modulus = max(abs(value) for value in others)
    if abs(modulus - summary["second_eigenvalue_modulus"]) > 4 * n * UNIT:
        found.append(f"second eigenvalue modulus {summary['second_eigenvalue_modulus']}, not {mp.nstr(modulus, 20)}")
    kemeny = mp.fsum(1 / (1 - value) for value in others).real
    if abs(kemeny - summary["kemeny_constant"]) > mp.mpf(10) ** -12 * kemeny:
        found.append(f"Kemeny's constant {summary['kemeny_constant']}, not {mp.nstr(kemeny, 20)}")
    pi = document["stationary"]
    times = document["passage_times"][0]["mean_first_passage"]
    for i in range(n):
        from_i = mp.fsum(mp.mpf(pi[j]) * times[i][j] for j in range(n)) - 1
        if abs(from_i - summary["kemeny_constant"]) > 16 * UNIT * kemeny:
            found.append(f"sum_j pi(j) m({i + 1},j) - 1 is {mp.nstr(from_i, 20)}, not Kemeny's constant")
    exact_pi = stationary(chain)
    entropy = -mp.fsum(exact_pi[i] * mp.fsum(chain[i, j] * mp.log(chain[i, j], 2) for j in range(n) if chain[i, j] > 0)
                       for i in range(n))
    if abs(entropy - summary["entropy_rate"]) > 8 * UNIT * entropy:
        found.append(f"entropy rate {summary['entropy_rate']}, not {mp.nstr(entropy, 20)}")
    if summary["reversible"] != reversible:
        found.append(f"reversible is {summary['reversible']}")
    return [f"{name}: {problem}" for problem in found]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    options = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory(prefix="lagcheck-spectrum-") as folder:
        for name, (rows, tolerance, reversible) in CHAINS.items():
            Path(folder, "TPM.TXT").write_bytes(file_text(rows))
            result = run(options.binary, folder, ["--json"] + (["--tolerance", tolerance] if tolerance else []))
            document = json.loads(result.stdout)
            if not document["outcome"]["analysed"]:
                failures.append(f"{name}: not analysed: {document['outcome']['skipped_because']}")
                continue
            failures += problems_of(name, document, reversible)
    for failure in failures:
        print(failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
