#!/usr/bin/env python3
"""Writes a TPM.TXT workload to standard output: the counts N and NLAG on the
first line, then N rows of a random row-stochastic matrix, one row a line.

The matrix depends only on the seed: each row is N weights drawn uniformly
from [0, 1), divided by their sum, each written as the shortest text that
reads back as the same double.

    write_workload.py --states 80 --lags 1000 --seed 1 > TPM.TXT
"""
import argparse
import random
import sys


def workload(states, lags, seed):
    generator = random.Random(seed)
    lines = [f"{states} {lags}"]
    for _ in range(states):
        weights = [generator.random() for _ in range(states)]
        total = sum(weights)
        lines.append(" ".join(repr(weight / total) for weight in weights))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--states", type=int, required=True, help="N, the number of states")
    parser.add_argument("--lags", type=int, required=True, help="NLAG, the largest lag")
    parser.add_argument("--seed", type=int, default=1)
    arguments = parser.parse_args()
    sys.stdout.buffer.write(workload(arguments.states, arguments.lags, arguments.seed).encode("ascii"))


if __name__ == "__main__":
    main()
