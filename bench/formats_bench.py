#!/usr/bin/env python3
"""The converter's figure for the formats of other programs: N recipes each of Gourmet XML, Paprika and Cooklang to a recipe file.

    formats_bench.py --build BUILD --data DIR [--count N] [--runs K]

Generates DIR/recipes-N.mmf (gen_recipes.py, as convert_bench.py), turns it
once into a recipe file and that into each format by the converter's own
writers (Gourmet XML; Paprika's zip of gzipped JSON; Cooklang, a zip of one
.cook file per recipe), then runs, K times each with the input in the page
cache, `cookorum-convert INPUT -o out.ckz` and its floor (bench_convert_floor:
a plain read of the same input and a write, fsync, rename and folder fsync
of the bytes the converter wrote), and prints the medians and their ratio.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

from bench_common import ensure_mmf, floor_seconds, log, print_table, warm

FORMATS = [("Gourmet XML", "recipes-%d.grmt", []), ("Paprika", "recipes-%d.paprikarecipes", []),
           ("Cooklang (zip of .cook)", "recipes-%d.cook.zip", ["--to", "cook"])]


def ensure(convert, data, count):
    mmf = ensure_mmf(data, count)
    ckz = os.path.join(data, "recipes-%d.ckz" % count)
    if not os.path.exists(ckz):
        subprocess.run([convert, mmf, "-o", ckz], stderr=subprocess.DEVNULL)
    inputs = []
    for name, pattern, to in FORMATS:
        path = os.path.join(data, pattern % count)
        if not os.path.exists(path):
            log("writing %s" % path)
            subprocess.run([convert, ckz] + to + ["-o", path], stderr=subprocess.DEVNULL)
        inputs.append((name, path))
    return inputs


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--count", type=int, default=100000)
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    convert = os.path.join(args.build, "dist", "cookorum-convert")
    floor = os.path.join(args.build, "bench", "bench_convert_floor")
    rows = [("Figure", "Ours", "Floor", "Ratio")]
    for name, source in ensure(convert, args.data, args.count):
        out = os.path.join(args.data, "formats-out.ckz")
        floor_out = os.path.join(args.data, "formats-floor.ckz")
        warm(source)
        ours, floors = [], []
        for _ in range(args.runs):
            start = time.perf_counter()
            done = subprocess.run([convert, source, "-o", out], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            ours.append(time.perf_counter() - start)
            if done.returncode not in (0, 1):
                sys.exit("cookorum-convert failed on %s:\n%s" % (source, done.stderr.decode(errors="replace")[-2000:]))
            floors.append(floor_seconds(floor, source, out, floor_out))
        os.remove(floor_out)
        a, b = statistics.median(ours), statistics.median(floors)
        rows.append(("%s recipes of %s (%s bytes) to .ckz" % ("{:,}".format(args.count), name, "{:,}".format(os.path.getsize(source))),
                     "%.3f s" % a, "%.3f s" % b, "%.2f" % (a / b)))
    print()
    print_table(rows[0], rows[1:])


if __name__ == "__main__":
    main()
