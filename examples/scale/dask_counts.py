#!/usr/bin/env python3
"""Counts a log too large for one machine where its shards lie, and joins the
counts into one fit: each worker of a Dask cluster runs
`lagfit --save-counts` on its shards, and `lagfit --counts` joins what they
saved, exactly as one pass over the whole log would count it.

    dask_counts.py [--scheduler ADDRESS | --workers N] [--shards N]
                   [--lagfit PATH] [--column NAME --by NAME ...] [--check]
                   LOG [-- OPTIONS OF THE FIT]

Without --scheduler it starts a local cluster of N worker processes
(default 4); with it, it runs unchanged on that cluster, whose workers must
reach LOG under the same name (a shared file system) and run lagfit (on
their PATH, or at --lagfit). The log is cut into shards at line feeds, each
a range of its bytes read by the worker itself; a table's header goes
before every shard. The counts come back to this machine, a few kilobytes a
shard, and the fit runs here: TPM.TXT and the report, with the options after
--. --check runs one pass over the whole log too and compares the matrix,
the report and the JSON, byte for byte.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path
from typing import List, Optional, Tuple

# Options of the shards' counting, passed on to every lagfit --save-counts.
LAYOUT_OPTIONS = ["column", "by", "missing", "delimiter", "max-label", "states", "check-lags", "lags"]


def emulator() -> List[str]:
    return [part for part in os.environ.get("LAGTABLE_EMULATOR", "").split(";") if part]


def shard_ranges(path: str, shards: int, skip: int) -> List[Tuple[int, int]]:
    """Byte ranges [start, end) of the log past its first `skip` bytes, each
    beginning at a line and ending after a line feed (or at the end)."""
    size = os.path.getsize(path)
    cuts = [skip]
    with open(path, "rb") as log:
        for shard in range(1, shards):
            at = skip + (size - skip) * shard // shards
            if at <= cuts[-1]:
                continue
            log.seek(at - 1)
            while True:
                piece = log.read(1 << 16)
                feed = piece.find(b"\n")
                if feed >= 0 or not piece:
                    at += feed if feed >= 0 else len(piece)
                    break
                at += len(piece)
            if cuts[-1] < at < size:
                cuts.append(at)
    cuts.append(size)
    return list(zip(cuts[:-1], cuts[1:]))


def count_shard(path: str, start: int, end: int, header: bytes, lagfit: List[str], layout: List[str]) -> bytes:
    """On a worker: the saved counts of one shard of the log."""
    with open(path, "rb") as log:
        log.seek(start)
        shard = header + log.read(end - start)
    with tempfile.TemporaryDirectory() as scratch:
        saved = os.path.join(scratch, "shard.counts")
        run = subprocess.run(lagfit + layout + ["--save-counts", saved, "-"], input=shard, capture_output=True)
        if run.returncode != 0:
            raise RuntimeError(f"lagfit on bytes {start} to {end}: {run.stderr.decode(errors='replace')}")
        with open(saved, "rb") as counts:
            return counts.read()


def layout_arguments(arguments: argparse.Namespace) -> List[str]:
    found = []
    for name in LAYOUT_OPTIONS:
        value = getattr(arguments, name.replace("-", "_"))
        if value is not None:
            found += [f"--{name}", value]
    return found


def fit(lagfit: List[str], inputs: List[str], options: List[str], folder: Path) -> Tuple[bytes, bytes, bytes]:
    """The report, TPM.TXT and the JSON of one run of lagfit in folder."""
    run = subprocess.run(lagfit + inputs + options + ["--force", "--json=fit.json", "--input-name", "the log"],
                         cwd=folder, capture_output=True)
    if run.returncode != 0:
        sys.exit(f"lagfit {' '.join(inputs[:4])}...: {run.stderr.decode(errors='replace')}")
    return run.stdout, (folder / "TPM.TXT").read_bytes(), (folder / "fit.json").read_bytes()


def main(argv: Optional[List[str]] = None) -> int:
    argv = sys.argv[1:] if argv is None else argv
    fit_options = argv[argv.index("--") + 1:] if "--" in argv else []
    argv = argv[:argv.index("--")] if "--" in argv else argv
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("log")
    parser.add_argument("--scheduler", help="the address of a running scheduler, such as tcp://10.0.0.5:8786")
    parser.add_argument("--workers", type=int, default=4, help="worker processes of the local cluster")
    parser.add_argument("--shards", type=int, help="shards of the log (default: 4 for each worker)")
    parser.add_argument("--lagfit", default="lagfit", help="lagfit on the workers and here")
    parser.add_argument("--check", action="store_true", help="compare with one pass over the whole log")
    parser.add_argument("--output", default=".", help="the folder of TPM.TXT and the report")
    for name in LAYOUT_OPTIONS:
        parser.add_argument(f"--{name}")
    arguments = parser.parse_args(argv)
    try:
        from distributed import Client, LocalCluster
    except ImportError:
        print("dask_counts.py needs Dask's distributed scheduler (Debian: python3-distributed)", file=sys.stderr)
        return 77
    lagfit = emulator() + [arguments.lagfit]
    layout = layout_arguments(arguments)
    # What the fit of the joined counts needs of them too.
    shared = [word for at, word in enumerate(layout)
              if layout[at - (at % 2)] in ("--states", "--check-lags", "--lags")]
    log = os.path.abspath(arguments.log)
    header = b""
    if arguments.column is not None:
        with open(log, "rb") as table:
            header = table.readline()
    cluster = None
    if arguments.scheduler:
        client = Client(arguments.scheduler)
    else:
        cluster = LocalCluster(n_workers=arguments.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        workers = len(client.scheduler_info()["workers"]) or 1
        ranges = shard_ranges(log, arguments.shards or 4 * workers, len(header))
        # The first shard reads the header where it stands; the others get a copy.
        ranges[0] = (0, ranges[0][1])
        futures = [client.submit(count_shard, log, start, end, header if index > 0 else b"", lagfit, layout,
                                 pure=False) for index, (start, end) in enumerate(ranges)]
        saved = client.gather(futures)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    output = Path(arguments.output)
    output.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        paths = []
        for index, counts in enumerate(saved):
            paths += ["--counts", os.path.join(scratch, f"shard{index}.counts")]
            Path(paths[-1]).write_bytes(counts)
        joined = fit(lagfit, paths, shared + fit_options, output)
    sys.stdout.buffer.write(joined[0])
    print(f"{len(saved)} shards counted on {workers} workers, {sum(len(c) for c in saved)} bytes of counts",
          file=sys.stderr)
    if not arguments.check:
        return 0
    with tempfile.TemporaryDirectory() as scratch:
        whole = fit(lagfit, layout + fit_options + [log], [], Path(scratch))
    for name, one, other in zip(("the report", "TPM.TXT", "the JSON"), whole, joined):
        if one != other:
            print(f"{name} of the joined shards differs from one pass", file=sys.stderr)
            return 1
    print("the joined shards give the report, TPM.TXT and JSON of one pass, byte for byte", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
