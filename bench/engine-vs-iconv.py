#!/usr/bin/python3
"""foliotext --mode auto --post-process beside iconv -f cp1251 -t utf-8 on the same input, in one run.

Usage: engine-vs-iconv.py FOLIOTEXT [--runs N] [--copies N] [--corpus DIR] [--input FILE]

The input is book-wrapped.txt of the corpus N times over (20 copies: 35.5 MB), written to a
temporary folder, unless --input names a file. Each round runs both tools once, in alternating
order, both writing to /dev/null; CPU time (user + system) comes from wait4 (getrusage of the
child). The peak resident set is taken by /usr/bin/time in a run of its own after each pair
(a child forked from Python would count the interpreter's pages until its exec). Prints the
medians, the ratio and MB/s of CPU time (1 MB = 10^6 bytes).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile


def cpu_seconds(command):
    with open(os.devnull, "wb") as null:
        process = subprocess.Popen(command, stdout=null)
        _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed: {status}")
    return usage.ru_utime + usage.ru_stime


def peak_mib(command, work):
    report = os.path.join(work, "rss")
    with open(os.devnull, "wb") as null:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command, stdout=null, check=True)
    with open(report) as f:
        return int(f.read().split()[-1]) / 1024.0


def run(command, work):
    return cpu_seconds(command), peak_mib(command, work)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("foliotext")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--copies", type=int, default=20)
    parser.add_argument("--corpus", default=os.environ.get("FOLIO_BENCH_CORPUS", os.path.join(here, "..", "..", "shared", "bench")))
    parser.add_argument("--input")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="engine-vs-iconv-")
    try:
        path = args.input
        if not path:
            path = os.path.join(work, "book-x%d.txt" % args.copies)
            with open(os.path.join(args.corpus, "book-wrapped.txt"), "rb") as f:
                book = f.read()
            with open(path, "wb") as f:
                for _ in range(args.copies):
                    f.write(book)
        size = os.path.getsize(path)
        ours = [args.foliotext, "--mode", "auto", "--post-process", path]
        peer = ["iconv", "-f", "cp1251", "-t", "utf-8", path]
        cpu_seconds(ours), cpu_seconds(peer)  # warm the page cache
        results = {"ours": [], "peer": []}
        for i in range(args.runs):
            order = [("ours", ours), ("peer", peer)] if i % 2 == 0 else [("peer", peer), ("ours", ours)]
            for name, command in order:
                results[name].append(run(command, work))
        print(f"input: {size:,} bytes ({size / 1e6:.1f} MB), {args.runs} interleaved pairs")
        cpu = {k: statistics.median(t for t, _ in v) for k, v in results.items()}
        rss = {k: max(r for _, r in v) for k, v in results.items()}
        ratios = statistics.median(o[0] / p[0] for o, p in zip(results["ours"], results["peer"]))
        print("| tool | CPU ms (median) | MB/s of CPU | peak RSS MiB (largest) |")
        print("|---|---:|---:|---:|")
        for name, label in (("ours", "foliotext --mode auto --post-process"), ("peer", "iconv -f cp1251 -t utf-8")):
            print(f"| {label} | {cpu[name] * 1000:.1f} | {size / cpu[name] / 1e6:.0f} | {rss[name]:.1f} |")
        print(f"ratio of medians ours/peer: {cpu['ours'] / cpu['peer']:.2f}; median of the pairs' ratios: {ratios:.2f}")
        print("CPU ms per run, ours: " + " ".join(f"{t * 1000:.0f}" for t, _ in results["ours"]))
        print("CPU ms per run, peer: " + " ".join(f"{t * 1000:.0f}" for t, _ in results["peer"]))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
