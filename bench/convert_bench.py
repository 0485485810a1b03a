#!/usr/bin/env python3
"""The converter's figure of `make bench`: N Meal-Master recipes to a recipe file.

    convert_bench.py --build BUILD --data DIR [--count N] [--runs K]

Generates DIR/recipes-N.mmf once (gen_recipes.py --format mmf; kept between
runs), then runs, K times each with the input in the page cache, the whole
`cookorum-convert recipes-N.mmf -o out.ckz` and its floor, a plain read of
the same input and a write, fsync, rename and folder fsync of the bytes the
converter wrote, as the safe save does (bench_convert_floor, checked to
write the same file), and prints the medians and their ratio.
"""
import argparse
import filecmp
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GOAL = 3.0


def log(*parts):
    print(*parts, file=sys.stderr, flush=True)


def ensure_input(data, count):
    path = os.path.join(data, "recipes-%d.mmf" % count)
    if os.path.exists(path) and os.path.getsize(path) > 0:
        return path
    os.makedirs(data, exist_ok=True)
    log("generating %d Meal-Master recipes into %s" % (count, path))
    part = path + ".part"
    gen = os.path.join(HERE, "gen_recipes.py")
    subprocess.run([sys.executable, gen, str(count), part, "--format", "mmf"], check=True, stderr=subprocess.DEVNULL)
    os.replace(part, path)
    return path


def timed(command):
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    return seconds, done


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--count", type=int, default=100000)
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()

    convert = os.path.join(args.build, "dist", "cookorum-convert")
    floor = os.path.join(args.build, "bench", "bench_convert_floor")
    source = ensure_input(args.data, args.count)
    out = os.path.join(args.data, "convert-out.ckz")
    floor_out = os.path.join(args.data, "convert-floor.ckz")
    with open(source, "rb") as f:  # into the page cache
        while f.read(1 << 24):
            pass

    ours, floors = [], []
    for _ in range(args.runs):
        seconds, done = timed([convert, source, "-o", out])
        if done.returncode not in (0, 1):
            sys.exit("cookorum-convert failed:\n" + done.stderr.decode(errors="replace")[-2000:])
        ours.append(seconds)
        size = os.path.getsize(out)
        done = subprocess.run([floor, source, out, floor_out], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if done.returncode != 0:
            sys.exit("bench_convert_floor failed")
        floors.append(float(done.stdout.split()[0]))
        if not filecmp.cmp(out, floor_out, shallow=False):
            sys.exit("RESULTS DIFFER: the floor did not write the converter's bytes")
    last = subprocess.run([convert, source, "-o", out], stderr=subprocess.PIPE).stderr
    last = last.decode(errors="replace").strip().splitlines()[-1]
    os.remove(floor_out)

    a, b = statistics.median(ours), statistics.median(floors)
    ratio = a / b
    print()
    print("Converter: %s Meal-Master recipes (%s bytes) to a recipe file of %s bytes; medians of %d process runs"
          % ("{:,}".format(args.count), "{:,}".format(os.path.getsize(source)), "{:,}".format(size), args.runs))
    print("  %s" % last)
    print()
    rows = [("Figure", "Ours", "Floor", "Ratio", "Goal", "Met"),
            ("Convert %s Meal-Master recipes to .ckz" % "{:,}".format(args.count), "%.3f s" % a,
             "read(2) of the input + write, fsync, rename, folder fsync of the same output: %.3f s" % b,
             "%.2f" % ratio, "<= %.2f" % GOAL, "yes" if ratio <= GOAL else "NO")]
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    line = lambda r: "| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(rows[0]))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    print(line(rows[1]))


if __name__ == "__main__":
    main()
