#!/usr/bin/env python3
"""Writes a TPM.TXT with a seeded random row-stochastic matrix to standard
output: the counts on the first line, one row per line. Each entry is a
positive integer weight divided by its row's total, written with 15 decimals
by integer arithmetic, so the file depends on the seed alone.

    write_workload.py --states 80 --lags 1000 --seed 1 > TPM.TXT
"""
import argparse
import random
import sys


def row(generator, states):
    weights = [generator.randint(1, 1_000_000) for _ in range(states)]
    total = sum(weights)
    return " ".join("0." + str(weight * 10**15 // total).zfill(15) for weight in weights)


def workload(states, lags, seed):
    """The whole text of the TPM.TXT."""
    generator = random.Random(seed)
    lines = [f"{states} {lags}"] + [row(generator, states) for _ in range(states)]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--states", type=int, default=80)
    parser.add_argument("--lags", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    arguments = parser.parse_args()
    sys.stdout.write(workload(arguments.states, arguments.lags, arguments.seed))


if __name__ == "__main__":
    main()
