#!/usr/bin/env python3
"""The converter's figure of `make bench`: N Meal-Master recipes to a recipe file.

    convert_bench.py --build BUILD --data DIR [--count N[,N...]] [--runs K]

For each count N, generates DIR/recipes-N.mmf once (gen_recipes.py --format mmf; kept between
runs), then runs, K times each with the input in the page cache, the whole
`cookorum-convert recipes-N.mmf -o out.ckz` and its floor, a plain read of
the same input and a write, fsync, rename and folder fsync of the bytes the
converter wrote, as the safe save does (bench_convert_floor, checked to
write the same file), and prints the medians and their ratio.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from bench_common import ensure_mmf, floor_seconds, print_table, warm

GOAL = 2.0
# The converter's peak memory against the records it writes.
MEMORY_GOAL = 1.2


def timed(command):
    """Runs the command: its seconds, its result and its peak resident
    memory in bytes (from wait4)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        proc = subprocess.Popen(command, stdout=out, stderr=err)
        _, status, usage = os.wait4(proc.pid, 0)
        seconds = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        done = subprocess.CompletedProcess(command, proc.returncode, out.read(), err.read())
    return seconds, done, usage.ru_maxrss * 1024


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--count", default="100000,1000000", help="counts, separated by commas")
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()

    convert = os.path.join(args.build, "dist", "cookorum-convert")
    floor = os.path.join(args.build, "bench", "bench_convert_floor")
    rows = [("Figure", "Ours", "Floor", "Ratio", "Goal", "Met")]
    for count in [int(c) for c in str(args.count).split(",") if c.strip()]:
        rows.extend(measure(convert, floor, args.data, count, args.runs))
    print()
    print_table(rows[0], rows[1:])


def measure(convert, floor, data, count, runs):
    """One row: the converter and its floor, `runs` times each, on `count`
    recipes. A refused input gives a row that says so."""
    source = ensure_mmf(data, count)
    out = os.path.join(data, "convert-out.ckz")
    floor_out = os.path.join(data, "convert-floor.ckz")
    warm(source)
    figure = "Convert %s Meal-Master recipes to .ckz" % "{:,}".format(count)
    ours, floors, peaks = [], [], []
    for _ in range(runs):
        if os.path.exists(out):
            os.remove(out)
        seconds, done, peak = timed([convert, source, "-o", out])
        message = done.stderr.decode(errors="replace").strip()
        if not os.path.exists(out):
            print()
            print("Converter: %s Meal-Master recipes (%s bytes): refused" % ("{:,}".format(count),
                                                                             "{:,}".format(os.path.getsize(source))))
            for said in message.splitlines()[:3] or ["(no message)"]:
                print("  %s" % said)
            return [(figure, "refused", "-", "-", "<= %.2f" % GOAL, "NO")]
        if done.returncode not in (0, 1):
            sys.exit("cookorum-convert failed:\n" + message[-2000:])
        ours.append(seconds)
        peaks.append(peak)
        floors.append(floor_seconds(floor, source, out, floor_out))
    size = os.path.getsize(out)
    last = (message.splitlines() or [""])[-1]
    os.remove(floor_out)
    a, b = statistics.median(ours), statistics.median(floors)
    ratio = a / b
    print()
    print("Converter: %s Meal-Master recipes (%s bytes) to a recipe file of %s bytes; medians of %d process runs"
          % ("{:,}".format(count), "{:,}".format(os.path.getsize(source)), "{:,}".format(size), runs))
    print("  %s" % last)
    peak = max(peaks)
    memory = peak / size
    return [(figure, "%.3f s" % a,
             "read(2) of the input + write, fsync, rename, folder fsync of the same output: %.3f s" % b,
             "%.2f" % ratio, "<= %.2f" % GOAL, "yes" if ratio <= GOAL else "NO"),
            ("Peak memory converting %s recipes" % "{:,}".format(count), "%.0f MiB" % (peak / 2**20),
             "the records written: %.0f MiB" % (size / 2**20),
             "%.2f" % memory, "<= %.2f" % MEMORY_GOAL, "yes" if memory <= MEMORY_GOAL else "NO")]

if __name__ == "__main__":
    main()
