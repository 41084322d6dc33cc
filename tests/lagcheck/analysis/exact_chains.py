#!/usr/bin/env python3
"""The table of chains for lagcheck's analyses, with every expected result
worked out in exact rational arithmetic and rounded once to the nearest
double: the classes and each state's kind, pi, the limit rows, where the
transient states end and when, the passage and recurrence times, the
hitting probabilities and the committor from the first state to the last,
the first-passage probabilities of the first six steps, and for an
irreducible chain its summary numbers: the entropy rate and
the eigenvalues, which are not rational, worked to 50 digits with mpmath.
Every entry is a binary fraction, so that the matrix lagcheck reads is the
matrix worked here, and every row sums to 1 exactly.

Where a textbook or a closed form gives an answer, the script checks its
own results against it (and the passage times against a second method)
before it writes anything.

    exact_chains.py            writes exact_chains.inc beside this script
    exact_chains.py --check    fails when exact_chains.inc is not what it writes
"""
import sys
from fractions import Fraction as F
from pathlib import Path

import mpmath as mp

mp.mp.dps = 50

EPSILON = F(1, 2**30)
FIRST_PASSAGE_LAGS = 6


def gamblers_ruin(stakes, win):
    """Stakes 0 … stakes; 0 and the top absorb; one unit won with chance win."""
    size = stakes + 1
    rows = [[F(0)] * size for _ in range(size)]
    rows[0][0] = rows[stakes][stakes] = F(1)
    for i in range(1, stakes):
        rows[i][i + 1] = win
        rows[i][i - 1] = 1 - win
    return rows


CHAINS = [
    ("gamblers ruin", gamblers_ruin(5, F(1, 4))),
    ("two closed classes and transient states", [
        [F(1, 2), F(1, 2), 0, 0, 0, 0],
        [F(1, 4), F(3, 4), 0, 0, 0, 0],
        [F(3, 8), 0, F(1, 4), F(1, 4), F(1, 8), 0],
        [0, F(1, 4), F(1, 4), F(1, 4), 0, F(1, 4)],
        [0, 0, 0, 0, F(1, 2), F(1, 2)],
        [0, 0, 0, 0, F(3, 4), F(1, 4)],
    ]),
    ("periodic class", [
        [F(1, 2), F(1, 4), 0, F(1, 4)],
        [0, 0, F(1), 0],
        [0, F(1, 4), 0, F(3, 4)],
        [0, 0, F(1), 0],
    ]),
    ("weather of three kinds", [
        [F(1, 2), F(1, 4), F(1, 4)],
        [F(1, 2), 0, F(1, 2)],
        [F(1, 4), F(1, 4), F(1, 2)],
    ]),
    ("nearly decomposable", [
        [F(1, 2) - EPSILON, F(1, 2), EPSILON, 0],
        [F(1, 4), F(3, 4) - EPSILON, 0, EPSILON],
        [EPSILON, 0, F(3, 8), F(5, 8) - EPSILON],
        [0, EPSILON, F(1, 8), F(7, 8) - EPSILON],
    ]),
    ("birth and death", [
        [F(1, 2), F(1, 2), 0, 0],
        [F(1, 4), F(1, 2), F(1, 4), 0],
        [0, F(1, 4), F(1, 2), F(1, 4)],
        [0, 0, F(1, 2), F(1, 2)],
    ]),
    ("rotation", [
        [F(1, 2), F(1, 2), 0],
        [0, F(1, 2), F(1, 2)],
        [F(1, 2), 0, F(1, 2)],
    ]),
    ("alternation", [
        [0, F(1)],
        [F(1), 0],
    ]),
    ("nearly closed transient states", [
        [F(1, 2), F(1, 2) - EPSILON, EPSILON, 0],
        [F(1, 2) - EPSILON, F(1, 2), 0, EPSILON],
        [0, 0, F(1), 0],
        [0, 0, 0, F(1)],
    ]),
]


def solve(system, right):
    """Gauss-Jordan elimination in rationals; right is a list of columns."""
    n = len(system)
    a = [list(map(F, row)) + [F(column[i]) for column in right] for i, row in enumerate(system)]
    for step in range(n):
        pivot = next(r for r in range(step, n) if a[r][step] != 0)
        a[step], a[pivot] = a[pivot], a[step]
        for r in range(n):
            if r != step and a[r][step] != 0:
                factor = a[r][step] / a[step][step]
                a[r] = [x - factor * y for x, y in zip(a[r], a[step])]
    return [[a[i][n + c] / a[i][i] for i in range(n)] for c in range(len(right))]


def identity_minus(rows, states):
    return [[(1 if k == l else 0) - rows[s][t] for l, t in enumerate(states)] for k, s in enumerate(states)]


def reach(rows):
    n = len(rows)
    reached = [[i == j or rows[i][j] > 0 for j in range(n)] for i in range(n)]
    for k in range(n):
        for i in range(n):
            for j in range(n):
                reached[i][j] = reached[i][j] or (reached[i][k] and reached[k][j])
    return reached


def period(rows, states):
    from math import gcd
    lengths = 0
    power = [[F(int(i == j)) for j in states] for i in states]
    for length in range(1, 2 * len(states) + 1):
        power = [[sum(power[k][m] * rows[states[m]][t] for m in range(len(states))) for t in states]
                 for k in range(len(states))]
        if any(power[k][k] > 0 for k in range(len(states))):
            lengths = gcd(lengths, length)
    return lengths


def analyse(rows):
    n = len(rows)
    assert all(sum(row) == 1 and min(row) >= 0 for row in rows)
    reached = reach(rows)
    classes = []
    for i in range(n):
        if not any(i in c for c in classes):
            classes.append([j for j in range(n) if reached[i][j] and reached[j][i]])
    closed = [all(not reached[s][t] or t in c for s in c for t in range(n)) for c in classes]
    periods = [period(rows, c) if closed[k] else 0 for k, c in enumerate(classes)]
    class_of = [next(k for k, c in enumerate(classes) if i in c) for i in range(n)]
    kinds = ["transient" if not closed[class_of[i]] else "absorbing" if len(classes[class_of[i]]) == 1
             else "recurrent" for i in range(n)]
    average = [any(closed[k] and periods[k] > 1 and reached[i][classes[k][0]] for k in range(len(classes)))
               for i in range(n)]

    pi = [F(0)] * n
    passage = []
    for k, c in enumerate(classes):
        if not closed[k]:
            continue
        m = len(c)
        system = [[rows[c[l]][c[j]] - (1 if l == j else 0) for l in range(m)] for j in range(m - 1)] + [[1] * m]
        (solution,) = solve(system, [[0] * (m - 1) + [1]])
        for l in range(m):
            pi[c[l]] = solution[l]
        times = [[F(0)] * m for _ in range(m)]
        for target in range(m):
            times[target][target] = 1 / pi[c[target]]
            others = [s for s in c if s != c[target]]
            if others:
                (steps,) = solve(identity_minus(rows, others), [[1] * len(others)])
                for s, value in zip(others, steps):
                    times[c.index(s)][target] = value
        check_by_fundamental_matrix(rows, c, [pi[s] for s in c], times)
        passage.append(times)

    transient = [i for i in range(n) if not closed[class_of[i]]]
    closed_classes = [k for k in range(len(classes)) if closed[k]]
    t = len(transient)
    visits = []
    absorption = []
    steps = variance = []
    if transient:
        columns = solve(identity_minus(rows, transient), [[int(i == j) for i in range(t)] for j in range(t)])
        visits = [[columns[j][i] for j in range(t)] for i in range(t)]
        absorption = [[sum(visits[i][k] * sum(rows[transient[k]][s] for s in classes[c]) for k in range(t))
                       for c in closed_classes] for i in range(t)]
        steps = [sum(row) for row in visits]
        second = [sum(visits[i][k] * (2 * steps[k] - 1) for k in range(t)) for i in range(t)]
        variance = [second[i] - steps[i] ** 2 for i in range(t)]
    limits = [[F(0)] * n for _ in range(n)]
    for i in range(n):
        for c_at, c in enumerate(closed_classes):
            chance = 1 if class_of[i] == c else absorption[transient.index(i)][c_at] if i in transient else 0
            for s in classes[c]:
                limits[i][s] = chance * pi[s]
    # The limits of the averages: rows of 1, invariant under P from either side.
    assert all(sum(row) == 1 for row in limits)
    assert all(sum(limits[i][k] * rows[k][j] for k in range(n)) == limits[i][j] for i in range(n) for j in range(n))
    assert all(sum(rows[i][k] * limits[k][j] for k in range(n)) == limits[i][j] for i in range(n) for j in range(n))
    hitting = [[F(0)] * n for _ in range(n)]
    for j in range(n):
        others = [i for i in range(n) if i != j and reached[i][j]]
        values = dict(zip(others, solve(identity_minus(rows, others), [[rows[i][j] for i in others]])[0])) \
            if others else {}
        for i in others:
            hitting[i][j] = values[i]
        hitting[j][j] = rows[j][j] + sum(rows[j][k] * values[k] for k in others)
    return dict(classes=classes, closed=closed, periods=periods, kinds=kinds, average=average, pi=pi,
                limits=limits, transient=transient, closed_classes=closed_classes, absorption=absorption,
                steps=steps, variance=variance, visits=visits, passage=passage, hitting=hitting,
                committor=committor(rows, [0], [n - 1]), first_passage=first_passage(rows, FIRST_PASSAGE_LAGS))


def first_passage(rows, lags):
    """f_k(i,j) for k = 1 … lags: the walks from i that stand on j first at step k."""
    n = len(rows)
    tables = [[row[:] for row in rows]]
    for _ in range(1, lags):
        before = tables[-1]
        tables.append([[sum(rows[i][l] * before[l][j] for l in range(n) if l != j) for j in range(n)]
                       for i in range(n)])
    return tables


def committor(rows, a, b):
    """The chance of reaching b before a: 1 on b, 0 on a, by first-step analysis between them."""
    n = len(rows)
    between = set()
    frontier = list(b)
    while frontier:
        target = frontier.pop()
        for i in range(n):
            if i not in a and i not in b and i not in between and rows[i][target] > 0:
                between.add(i)
                frontier.append(i)
    between = sorted(between)
    q = [F(1) if i in b else F(0) for i in range(n)]
    if between:
        (values,) = solve(identity_minus(rows, between), [[sum(rows[i][k] for k in b) for i in between]])
        for i, value in zip(between, values):
            q[i] = value
    return q


def to_mp(value):
    return mp.mpf(value.numerator) / value.denominator


def eigenvalues(rows):
    return mp.eig(mp.matrix([[to_mp(x) for x in row] for row in rows]), left=False, right=False)


def summary(rows, r):
    """The summary numbers of an irreducible chain: the entropy rate in bits and the second-largest
    eigenvalue modulus to 50 digits, Kemeny's constant, reversibility and its largest violation
    exactly, and the lag of the spectral bound for epsilon = 1e-4 (the double)."""
    n = len(rows)
    if len(r["classes"]) != 1:
        return None
    pi = r["pi"]
    entropy = -mp.fsum(to_mp(pi[i]) * mp.fsum(to_mp(p) * mp.log(to_mp(p), 2) for p in rows[i] if p > 0)
                       for i in range(n))
    times = r["passage"][0]
    kemeny = [sum(pi[j] * times[i][j] for j in range(n)) - 1 for i in range(n)]
    assert len(set(kemeny)) == 1
    violation = max((abs(pi[i] * rows[i][j] - pi[j] * rows[j][i]) for i in range(n) for j in range(n)), default=F(0))
    values = eigenvalues(rows)
    perron = min(range(n), key=lambda k: abs(values[k] - 1))
    others = [values[k] for k in range(n) if k != perron]
    assert abs(mp.fsum(1 / (1 - value) for value in others).real - to_mp(kemeny[0])) < mp.mpf(10) ** -30
    modulus = F(1) if r["periods"][0] > 1 else max((abs(value) for value in others), default=mp.mpf(0))
    lag = 0
    if violation == 0 and r["periods"][0] == 1:
        epsilon = mp.mpf(1e-4)
        smallest = to_mp(min(pi))
        factor = max(mp.sqrt(to_mp(x) * (1 - to_mp(x))) for x in pi) * mp.sqrt((1 - smallest) / smallest)
        lag = 1
        while factor * mp.mpf(modulus) ** lag > epsilon:
            lag += 1
    return dict(entropy=entropy, kemeny=kemeny[0], reversible=violation == 0, violation=violation,
                modulus=modulus, lag=lag)


def check_by_fundamental_matrix(rows, states, pi, times):
    """m(i,j) = (z(j,j) − z(i,j)) / pi(j), with Z = (I − P + 1 pi)⁻¹ of the class."""
    m = len(states)
    system = [[(1 if k == l else 0) - rows[states[k]][states[l]] + pi[l] for l in range(m)] for k in range(m)]
    columns = solve(system, [[int(i == j) for i in range(m)] for j in range(m)])
    for i in range(m):
        for j in range(m):
            if i != j:
                assert times[i][j] == (columns[j][j] - columns[j][i]) / pi[j]


def check_known_answers(results):
    ruin = results["gamblers ruin"]
    ratio, top = F(3), 5  # losing over winning chance
    for i in range(1, top):
        at = ruin["transient"].index(i)
        assert ruin["absorption"][at][0] == (ratio**i - ratio**top) / (1 - ratio**top)
        assert ruin["steps"][at] == (i - top * (1 - ratio**i) / (1 - ratio**top)) / (F(3, 4) - F(1, 4))
    for i in range(1, top):
        assert ruin["hitting"][i][top] == ruin["absorption"][ruin["transient"].index(i)][1] == ruin["committor"][i]
    # A fair ruin's chance of a return to its stake 1 of 2: 1/2 (down at once) + 1/2 * 1/2 (up, then down).
    fair = analyse(gamblers_ruin(2, F(1, 2)))
    assert fair["hitting"][1][1] == 0
    assert analyse(gamblers_ruin(3, F(1, 2)))["hitting"][1][1] == F(1, 4)
    weather = results["weather of three kinds"]
    assert weather["pi"] == [F(2, 5), F(1, 5), F(2, 5)]
    assert weather["passage"][0] == [[F(5, 2), 4, F(10, 3)], [F(8, 3), 5, F(8, 3)], [F(10, 3), 4, F(5, 2)]]


def doubles(values):
    return "{" + ", ".join(repr(float(v)) for v in values) + "}"


def sizes(values):
    return "{" + ", ".join(str(v) for v in values) + "}"


def flat(table):
    return [v for row in table for v in row]


def header():
    results = {name: analyse(rows) for name, rows in CHAINS}
    check_known_answers(results)
    out = ["// Written by exact_chains.py from exact rational arithmetic; do not edit.",
           "// Each expected value is the exact result rounded once to the nearest double.",
           '#include "exact_chain.h"', "", "namespace lagcheck::testing {", "",
           "inline const std::vector<ExactChain>& exactChains() {",
           "  static const std::vector<ExactChain> chains{"]
    for name, rows in CHAINS:
        r = results[name]
        fields = [
            f'"{name}"', str(len(rows)), doubles(flat(rows)),
            "{" + ", ".join(sizes(c) for c in r["classes"]) + "}",
            sizes(r["periods"]),
            "{" + ", ".join(f'"{k}"' for k in r["kinds"]) + "}",
            "{" + ", ".join("true" if a else "false" for a in r["average"]) + "}",
            doubles(r["pi"]), doubles(flat(r["limits"])),
            sizes(r["transient"]), sizes(r["closed_classes"]),
            doubles(flat(r["absorption"])), doubles(r["steps"]), doubles(r["variance"]),
            doubles(flat(r["visits"])),
            "{" + ", ".join(doubles(flat(p)) for p in r["passage"]) + "}",
            doubles(flat(r["hitting"])), doubles(r["committor"]),
            "{" + ", ".join(doubles(flat(table)) for table in r["first_passage"]) + "}",
        ]
        numbers = summary(rows, r)
        if numbers:
            fields += ["true", repr(float(numbers["entropy"])), repr(float(numbers["kemeny"])),
                       "true" if numbers["reversible"] else "false", repr(float(numbers["violation"])),
                       repr(float(numbers["modulus"])), str(numbers["lag"])]
        else:
            fields += ["false", "0.0", "0.0", "false", "0.0", "0.0", "0"]
        out.append("      {" + ",\n       ".join(fields) + "},")
    out += ["  };", "  return chains;", "}", "", "}  // namespace lagcheck::testing", ""]
    return "\n".join(out)


def main():
    target = Path(__file__).with_name("exact_chains.inc")
    text = header()
    if sys.argv[1:] == ["--check"]:
        if target.read_text() != text:
            sys.exit(f"{target} is not what {Path(__file__).name} writes: run it again")
        return
    target.write_text(text)


if __name__ == "__main__":
    main()
