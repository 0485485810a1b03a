#!/usr/bin/env python3
"""Run the hostile-size benchmarks (bench_hostile) and print one table.

    hostile_bench.py --build BUILD [--runs K] [--scratch DIR]

Each case is the median of K runs. A case measured at two sizes shows how
its time grows: for a linear one, about ten times the time at ten times the
size.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--scratch")
    args = ap.parse_args()
    program = os.path.join(args.build, "bench", "bench_hostile")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    with tempfile.TemporaryDirectory(dir=args.scratch) as scratch:
        out = subprocess.run([program, scratch, str(args.runs)], check=True, stdout=subprocess.PIPE,
                             text=True, env=env).stdout
    rows = [json.loads(line) for line in out.splitlines() if line.startswith("{")]
    print()
    print("Hostile sizes (median of %d runs)" % args.runs)
    print("%-58s %12s %12s  %s" % ("case", "size", "seconds", "growth"))
    last = {}
    for r in rows:
        growth = ""
        prev = last.get(r["case"])
        if prev and prev["seconds"] > 0:
            growth = "x%.1f time for x%.0f size" % (r["seconds"] / prev["seconds"], r["size"] / prev["size"])
        last[r["case"]] = r
        print("%-58s %12d %12.4f  %s" % (r["case"], r["size"], r["seconds"], growth))
    return 0


if __name__ == "__main__":
    sys.exit(main())
