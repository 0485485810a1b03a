#!/usr/bin/env python3
"""Run every benchmark of `make bench` and print one table.

    run_bench.py --build BUILD --data DIR [--count N] [--reps R] [--runs K]

Generates DIR/recipes-N.ckz and DIR/recipes-(N/10).ckz with gen_recipes.py
(deterministic; kept between runs), the ingredient lines of the first as
text for grep, then measures each figure beside its floor or peer in this
one run: in-process figures with Google Benchmark (median of R repetitions),
grep and the start-up figures as whole processes (median of K runs), the
peak resident size with a helper program.
"""
import argparse
import json
import os
import platform
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD = 3463


def log(*parts):
    print(*parts, file=sys.stderr, flush=True)


def ensure_recipes(data, count):
    path = os.path.join(data, "recipes-%d.ckz" % count)
    report = path + ".hits"
    if not (os.path.exists(path) and os.path.getsize(path) == count * RECORD and os.path.exists(report)):
        log("generating %d recipes into %s" % (count, path))
        part = path + ".part"
        done = subprocess.run([sys.executable, os.path.join(HERE, "gen_recipes.py"), str(count), part],
                              check=True, stderr=subprocess.PIPE, text=True)
        os.replace(part, path)
        with open(report, "w") as f:
            f.write(done.stderr)
    # "... containing: 'egg' 236771, 'saffron' 237233"
    hits = {}
    text = open(report).read()
    for word in ("egg", "saffron"):
        marker = "'%s' " % word
        if marker in text:
            hits[word] = int(text.split(marker)[1].split(",")[0].split()[0])
    return path, hits


def ensure_lines(build, data, recipes, count):
    path = os.path.join(data, "lines-%d.txt" % count)
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(recipes):
        log("writing the ingredient lines into %s" % path)
        subprocess.run([os.path.join(build, "bench", "bench_lines"), recipes, path + ".part"], check=True)
        os.replace(path + ".part", path)
    return path


def median_runs(command, runs, env=None):
    """Whole-process time in seconds, median of `runs` after one warm-up."""
    times, out = [], None
    for i in range(runs + 1):
        t0 = time.perf_counter()
        done = subprocess.run(command, check=True, stdout=subprocess.PIPE, env=env)
        if i:
            times.append(time.perf_counter() - t0)
        out = done.stdout
    return statistics.median(times), out


def startup_times(programs, runs, env):
    """Process start to the end of the first activation, in seconds: each
    program prints the monotonic clock at that moment. Runs interleaved."""
    times = {name: [] for name in programs}
    for i in range(runs + 1):
        for name, command in programs.items():
            t0 = time.monotonic_ns()
            done = subprocess.run(command, check=True, stdout=subprocess.PIPE, env=env, text=True)
            end, recipes = done.stdout.split()[:2]
            if i:
                times[name].append((int(end) - t0) / 1e9)
            programs_recipes[name] = int(recipes)
    return {name: statistics.median(t) for name, t in times.items()}


programs_recipes = {}


def machine():
    cpu = platform.processor() or platform.machine()
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    mem = 0
    try:
        for line in open("/proc/meminfo"):
            if line.startswith("MemTotal"):
                mem = int(line.split()[1]) / (1 << 20)
    except OSError:
        pass
    return "%s, %d processors, %.0f GB RAM, Linux %s" % (cpu, os.cpu_count(), mem, platform.release())


def fmt_time(seconds):
    if seconds >= 1:
        return "%.2f s" % seconds
    if seconds >= 1e-3:
        return "%.3g ms" % (seconds * 1e3)
    return "%.3g us" % (seconds * 1e6)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--count", type=int, default=1000000)
    ap.add_argument("--reps", type=int, default=5)
    ap.add_argument("--runs", type=int, default=11)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    data = os.path.abspath(args.data)
    os.makedirs(data, exist_ok=True)
    count = max(args.count, 1)
    small_count = max(count // 10, 1)

    big, big_hits = ensure_recipes(data, count)
    small, _ = ensure_recipes(data, small_count)
    lines = ensure_lines(build, data, big, count)

    # In-process figures.
    log("in-process figures (Google Benchmark, %d repetitions)" % args.reps)
    out_json = os.path.join(data, "in_process.json")
    with open(os.path.join(data, "in_process.log"), "w") as console:
        subprocess.run([os.path.join(build, "bench", "cookorum_bench"), "--file", big, "--small", small,
                        "--dir", data, "--reps", str(args.reps), "--benchmark_out=" + out_json,
                        "--benchmark_out_format=json"], check=True, stdout=console)
    gb = {}
    counters = {}
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    # The median of the repetitions; with one repetition, its only run.
    runs = {}
    for b in json.load(open(out_json))["benchmarks"]:
        name = b["run_name"].split("/iterations")[0].split("/repeats")[0]
        if b.get("aggregate_name") == "median":
            gb[name] = b["real_time"] * scale[b["time_unit"]]
            counters[name] = b.get("found")
        elif b.get("run_type") == "iteration":
            runs.setdefault(name, []).append(b)
    for name, bs in runs.items():
        if name not in gb:
            gb[name] = statistics.median(b["real_time"] * scale[b["time_unit"]] for b in bs)
            counters[name] = bs[-1].get("found")

    # Peers as whole processes.
    env = dict(os.environ, LC_ALL="C")
    grep = {}
    for word in ("egg", "saffron"):
        log("grep -F -c %s (%d runs)" % (word, args.runs))
        grep[word], _ = median_runs(["grep", "-F", "-c", word, lines], args.runs, env)

    log("start-up (%d runs each)" % args.runs)
    qt_env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                  XDG_CONFIG_HOME=os.path.join(data, "config"), XDG_RUNTIME_DIR=os.path.join(data, "runtime"))
    os.makedirs(qt_env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    bench_dir = os.path.join(build, "bench")
    start = startup_times({
        "peer": [os.path.join(bench_dir, "bench_startup_peer")],
        "ours": [os.path.join(bench_dir, "bench_startup")],
        "ours_file": [os.path.join(bench_dir, "bench_startup"), small],
    }, args.runs, qt_env)
    if programs_recipes.get("ours_file") != small_count:
        sys.exit("start-up with a file loaded %s recipes, not %d" % (programs_recipes.get("ours_file"), small_count))

    log("peak resident size")
    size, before, peak, loaded = subprocess.run([os.path.join(bench_dir, "bench_memory"), big], check=True,
                                                stdout=subprocess.PIPE, text=True).stdout.split()
    size, before, peak = int(size), int(before), int(peak)

    # Results must agree before the times mean anything.
    problems = []
    for word in ("egg", "saffron"):
        ours, peer = counters.get("search_%s/ours" % word), counters.get("search_%s/sqlite" % word)
        if ours != peer:
            problems.append("%s: we found %s recipes, SQLite %s" % (word, ours, peer))
        if word in big_hits and ours != big_hits[word]:
            problems.append("%s: we found %s recipes, the generator made %d" % (word, ours, big_hits[word]))
    if counters.get("special/ours") != counters.get("special/floor"):
        problems.append("specialized search: %s found, the floor %s" % (counters.get("special/ours"),
                                                                          counters.get("special/floor")))
    if int(loaded) != count:
        problems.append("memory helper loaded %s recipes" % loaded)

    n = "{:,}".format(count)
    m = "{:,}".format(small_count)
    rows = []

    def row(figure, ours, floor, floor_text, goal, fmt=fmt_time):
        ratio = ours / floor if floor else float("inf")
        rows.append((figure, fmt(ours), "%s: %s" % (floor_text, fmt(floor)), "%.2f" % ratio,
                     ("<= %.2f" % goal) if goal else "(reference)",
                     "" if not goal else ("yes" if ratio <= goal else "NO")))

    row("Open %s recipes (ReadRecipeFile, warm cache)" % n, gb["open/ours"], gb["open/floor"],
        "read(2) into one fresh buffer", 1.3)
    gib = lambda b: "%.3f GB" % (b / 1e9)
    row("Peak resident size after that load", peak, size + before,
        "file size + resident size with an empty list", 1.05, gib)
    row("Save %s recipes (WriteRecipeFile, atomic replace)" % n, gb["save/ours"], gb["save/floor"],
        "one write(2) of a ready buffer, rename(2)", 1.3)
    row("  the same save", gb["save/ours"], gb["save/floor_fdatasync"],
        "the same floor with fdatasync(2) before rename", None)
    for word in ("egg", "saffron"):
        row("Search by ingredient \"%s\", %s recipes" % (word, n), gb["search_%s/ours" % word], grep[word],
            "grep -F -c over the ingredient lines", 1.0)
    for word in ("egg", "saffron"):
        row("Search by ingredient \"%s\", %s recipes" % (word, n), gb["search_%s/ours" % word],
            gb["search_%s/sqlite" % word], "SQLite, in-memory ingredient(recipe, line)", 0.2)
    row("Search by name (FindRecipe + CollectByName), %s" % n, gb["search_name/ours"], gb["name/floor"],
        "one memcmp pass over the names in the records", 2.0)
    row("FindRecipe, %s" % n, gb["find_recipe/ours"], gb["name/floor"],
        "one memcmp pass over the names in the records", 2.0)
    row("Specialized search, three boxes, %s" % n, gb["special/ours"], gb["special/floor"],
        "one memcmp pass over the fields in the records", 2.0)
    row("  the same search", gb["special/ours"], gb["special/packed"],
        "the same pass over a packed copy of the fields", None)
    row("Add into a sorted list of %s (InsertRecipe)" % n, gb["insert/ours"], gb["insert/floor"],
        "memmove of the pointer array by one place", 3.0)
    row("Display All of %s" % n, gb["display_all/ours"], gb["display_all/floor"],
        "copying the pointer array", 3.0)
    row("Start-up to the end of the first activation, no file", start["ours"], start["peer"],
        "bare Qt Widgets program, one QMainWindow", 1.2)
    row("Start-up with %s recipes on the command line" % m, start["ours_file"],
        start["peer"] + gb["open_small/floor"], "the row above + read(2) of the file", 1.1)

    print()
    print("Machine: %s" % machine())
    print("Recipes: %s (%s bytes), start-up file %s; medians of %d repetitions, %d process runs"
          % (n, "{:,}".format(count * RECORD), m, args.reps, args.runs))
    print()
    header = ("Figure", "Ours", "Floor or peer", "Ratio", "Goal", "Met")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))
    if problems:
        print()
        for p in problems:
            print("RESULTS DIFFER: " + p)
        sys.exit(1)


if __name__ == "__main__":
    main()
