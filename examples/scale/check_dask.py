#!/usr/bin/env python3
"""The test of dask_counts.py: a log of OBSERVATIONS states drawn by lagsim
from a sticky four-state chain, counted in shards on a local cluster of 4
worker processes and joined, against one pass over the whole log.

    check_dask.py --lagfit PATH --lagsim PATH [--observations N]

Status 77 (skipped) without Dask's distributed scheduler (Debian's
python3-distributed), or for a Windows executable under an emulator.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import dask_counts

CHAIN = b"4 3\n0.7 0.1 0.1 0.1\n0.1 0.7 0.1 0.1\n0.1 0.1 0.7 0.1\n0.1 0.1 0.1 0.7\n"


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--lagfit", required=True)
    parser.add_argument("--lagsim", required=True)
    parser.add_argument("--observations", type=int, default=10_000_000)
    arguments = parser.parse_args()
    try:
        import distributed  # noqa: F401
    except ImportError:
        # Debian's package is for Debian's own interpreter, which need not be
        # the first python3 on the PATH.
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
            return subprocess.run([system] + sys.argv).returncode
        print("skipped: Dask's distributed scheduler is not installed (Debian: python3-distributed)")
        return 77
    if os.environ.get("LAGTABLE_EMULATOR"):
        print("skipped: the workers would run a Windows executable under the emulator")
        return 77
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        (scratch / "TPM.TXT").write_bytes(CHAIN)
        subprocess.run([arguments.lagsim, "--length", str(arguments.observations), "--seed", "5", "-o",
                        str(scratch / "log.txt"), str(scratch / "TPM.TXT")], check=True)
        return dask_counts.main(["--workers", "4", "--lagfit", arguments.lagfit, "--check", "--output",
                                 str(scratch / "fit"), str(scratch / "log.txt"), "--", "--bootstrap", "0"])


if __name__ == "__main__":
    sys.exit(main())
