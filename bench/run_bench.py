#!/usr/bin/env python3
"""Run every benchmark of `make bench` and print one table.

    run_bench.py --build BUILD --data DIR [--count N] [--reps R] [--runs K]

Generates DIR/recipes-N.ckz, DIR/recipes-N-unsorted.ckz and
DIR/recipes-(N/10).ckz with gen_recipes.py (deterministic; kept between
runs), the ingredient text of the first for grep, then measures each figure
beside its floor or peer in this one run: in-process figures with Google
Benchmark (median of R repetitions; the opens also from a cold page cache
when run as root; the threaded walks again on two processors), grep and the
first paint and the count shown as whole processes (median of K runs, under
an Xvfb of its own, watched with the Damage extension), the open in a fresh
process beside its floor, the peak resident size with a helper program. Every process has a time bound.
"""
import argparse
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time

from bench_common import log, print_table

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD = 3463


def run(command, timeout, **kw):
    """subprocess.run with a bound: a run that hangs fails the bench."""
    try:
        return subprocess.run(command, check=True, timeout=timeout, **kw)
    except subprocess.TimeoutExpired:
        sys.exit("%s did not end within %d s" % (" ".join(command), timeout))


def ensure_recipes(data, count, unsorted=False):
    path = os.path.join(data, "recipes-%d%s.ckz" % (count, "-unsorted" if unsorted else ""))
    report = path + ".hits"
    if not (os.path.exists(path) and os.path.getsize(path) == count * RECORD and os.path.exists(report)):
        log("generating %d recipes into %s" % (count, path))
        part = path + ".part"
        done = run([sys.executable, os.path.join(HERE, "gen_recipes.py"), str(count), part]
                   + (["--unsorted"] if unsorted else []), 3600, stderr=subprocess.PIPE, text=True)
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
    """The ingredient text: one line per recipe, its lines joined by 0x1f."""
    path = os.path.join(data, "ingredients-%d.txt" % count)
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(recipes):
        log("writing the ingredient text into %s" % path)
        run([os.path.join(build, "bench", "bench_lines"), recipes, path + ".part"], 3600)
        os.replace(path + ".part", path)
    return path


def median_runs(command, runs, env=None, timeout=120):
    """Whole-process time in seconds, median of `runs` after one warm-up."""
    times, out = [], None
    for i in range(runs + 1):
        t0 = time.perf_counter()
        done = run(command, timeout, stdout=subprocess.PIPE, env=env)
        if i:
            times.append(time.perf_counter() - t0)
        out = done.stdout
    return statistics.median(times), out


def startup_times(programs, runs, env, timeout=120):
    """Process start to the end of the start-up (offscreen), in seconds: each
    program prints the monotonic clock at that moment. Runs interleaved."""
    times = {name: [] for name in programs}
    recipes = {}
    for i in range(runs + 1):
        for name, command in programs.items():
            t0 = time.monotonic_ns()
            done = run(command, timeout, stdout=subprocess.PIPE, env=env, text=True)
            end, loaded = done.stdout.split()[:2]
            if i:
                times[name].append((int(end) - t0) / 1e9)
            recipes[name] = int(loaded)
    return {name: statistics.median(t) for name, t in times.items()}, recipes


class Xvfb:
    """An X server of the bench's own, on a free display number."""

    def __enter__(self):
        read, write = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            self.proc.kill()
            sys.exit("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def first_paint_times(first_paint, programs, runs, env, timeout_ms=30000):
    """exec to the first drawing into the first mapped window, in seconds,
    watched by bench_first_paint under the X server; runs interleaved."""
    times = {name: [] for name in programs}
    for i in range(runs + 1):
        for name, command in programs.items():
            done = run([first_paint, str(timeout_ms)] + command, timeout_ms / 1000 + 30,
                       stdout=subprocess.PIPE, env=env, text=True)
            if i:
                times[name].append(int(done.stdout.split()[0]) / 1e9)
    return {name: statistics.median(t) for name, t in times.items()}


def count_shown_times(first_paint, programs, runs, env, strip, data, timeout_ms=60000):
    """exec to the drawing after which the bottom `strip` rows of the main
    window (the status bar with the recipe count) hold what they hold once
    the start-up is over, in seconds. Those rows are recorded once per
    program, after two seconds without a drawing; the runs interleaved."""
    references = {}
    for name, command in programs.items():
        ref = os.path.join(data, "count-shown-%s.rows" % name)
        run([first_paint, str(timeout_ms), "--strip", str(strip), "--record", ref] + command,
            timeout_ms / 1000 + 60, stdout=subprocess.PIPE, env=env, text=True)
        references[name] = ref
    times = {name: [] for name in programs}
    for i in range(runs + 1):
        for name, command in programs.items():
            done = run([first_paint, str(timeout_ms), "--strip", str(strip), "--until", references[name]] + command,
                       timeout_ms / 1000 + 30, stdout=subprocess.PIPE, env=env, text=True)
            if i:
                times[name].append(int(done.stdout.split()[0]) / 1e9)
    return {name: statistics.median(t) for name, t in times.items()}


def fresh_opens(program, files, runs):
    """The open in a new process each time (bench_open_fresh), ours and the
    floor taking turns after one warm-up of each: medians in seconds, and
    the recipes each read."""
    times, recipes = {}, {}
    for i in range(runs + 1):
        for name, path in files.items():
            for side in ("ours", "floor"):
                done = run([program, side, path], 600, stdout=subprocess.PIPE, text=True)
                took, count = done.stdout.split()[:2]
                if i:
                    times.setdefault((name, side), []).append(int(took) / 1e9)
                recipes[(name, side)] = int(count)
    return {k: statistics.median(t) for k, t in times.items()}, recipes


def read_benchmarks(path):
    """Median real time (seconds) and counters of each benchmark in a Google
    Benchmark JSON file; with one repetition, its only run."""
    gb, counters, runs = {}, {}, {}
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    for b in json.load(open(path))["benchmarks"]:
        name = b["run_name"].split("/iterations")[0].split("/repeats")[0]
        if b.get("error_occurred"):
            counters.setdefault(name, {})["error"] = b.get("error_message", "error")
            continue
        if b.get("aggregate_name") == "median":
            gb[name] = b["real_time"] * scale[b["time_unit"]]
            counters[name] = b
        elif b.get("run_type") == "iteration":
            runs.setdefault(name, []).append(b)
    for name, bs in runs.items():
        if name not in gb:
            gb[name] = statistics.median(b["real_time"] * scale[b["time_unit"]] for b in bs)
            counters[name] = bs[-1]
    return gb, counters


def in_process(build, data, part, args, extra, prefix=(), timeout=3600):
    out_json = os.path.join(data, "in_process-%s.json" % part)
    with open(os.path.join(data, "in_process-%s.log" % part), "w") as console:
        run(list(prefix) + [os.path.join(build, "bench", "cookorum_bench"), "--part", part, "--dir", data,
                            "--reps", str(args.reps), "--benchmark_out=" + out_json,
                            "--benchmark_out_format=json"] + extra, timeout, stdout=console)
    return read_benchmarks(out_json)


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
    bench_dir = os.path.join(build, "bench")

    big, big_hits = ensure_recipes(data, count)
    unsorted, _ = ensure_recipes(data, count, unsorted=True)
    small, _ = ensure_recipes(data, small_count)
    lines = ensure_lines(build, data, big, count)

    log("in-process figures (Google Benchmark, %d repetitions)" % args.reps)
    gb, counters = in_process(build, data, "sorted", args, ["--file", big, "--lines", lines])
    more, more_counters = in_process(build, data, "unsorted", args, ["--file", unsorted])
    gb.update(more)
    counters.update(more_counters)
    log("cold-cache opens")
    more, more_counters = in_process(build, data, "cold", args, ["--file", big])
    cold_note = None
    if any("error" in more_counters.get(n, {}) for n in ("open_cold/ours", "open_cold/floor")):
        cold_note = "Cold cache: not measured (dropping the page cache needs root)."
    else:
        gb.update(more)
        counters.update(more_counters)
    two = None
    if shutil.which("taskset") and (os.cpu_count() or 1) >= 2:
        log("the threaded walks on two processors (taskset -c 0,1)")
        two, _ = in_process(build, data, "split", args, ["--file", big], prefix=("taskset", "-c", "0,1"))

    # Peers as whole processes.
    env = dict(os.environ, LC_ALL="C")
    grep, grep_found = {}, {}
    for word in ("egg", "saffron"):
        log("grep -F -c %s (%d runs)" % (word, args.runs))
        grep[word], out = median_runs(["grep", "-F", "-c", word, lines], args.runs, env)
        grep_found[word] = int(out.split()[0])

    log("first paint under X (%d runs each)" % args.runs)
    x_env = dict(os.environ, QT_QPA_PLATFORM="xcb",
                 XDG_CONFIG_HOME=os.path.join(data, "config"), XDG_RUNTIME_DIR=os.path.join(data, "runtime"))
    x_env.pop("WAYLAND_DISPLAY", None)
    os.makedirs(x_env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    program = os.path.join(build, "dist", "cookorum")
    with Xvfb() as x:
        x_env["DISPLAY"] = x.display
        paint = first_paint_times(os.path.join(bench_dir, "bench_first_paint"), {
            "peer": [os.path.join(bench_dir, "bench_startup_peer"), "--stay"],
            "ours": [program],
            "ours_small": [program, small],
            "ours_big": [program, big],
        }, args.runs, x_env)

    log("the open in a fresh process (%d runs each)" % args.runs)
    fresh, fresh_recipes = fresh_opens(os.path.join(bench_dir, "bench_open_fresh"), {"big": big, "small": small},
                                       args.runs)

    log("exec to the recipe count shown, under X (%d runs each)" % args.runs)
    with Xvfb() as x:
        x_env["DISPLAY"] = x.display
        # The status bar: the bottom 25 rows of the main window.
        shown = count_shown_times(os.path.join(bench_dir, "bench_first_paint"), {
            "ours": [program],
            "ours_small": [program, small],
            "ours_big": [program, big],
        }, args.runs, x_env, 25, data)

    log("start-up offscreen (%d runs each)" % args.runs)
    qt_env = dict(x_env, QT_QPA_PLATFORM="offscreen")
    qt_env.pop("DISPLAY", None)
    start, loaded = startup_times({
        "peer": [os.path.join(bench_dir, "bench_startup_peer")],
        "ours": [os.path.join(bench_dir, "bench_startup")],
        "ours_file": [os.path.join(bench_dir, "bench_startup"), small],
    }, args.runs, qt_env)

    log("peak resident size")
    size, before, peak, memory_loaded = run([os.path.join(bench_dir, "bench_memory"), big], 600,
                                            stdout=subprocess.PIPE, text=True).stdout.split()
    size, before, peak = int(size), int(before), int(peak)

    # Results must agree before the times mean anything.
    problems = []

    def found(name):
        return counters.get(name, {}).get("found")

    def agree(what, names, expected=None):
        values = {n: found(n) for n in names}
        if expected is not None:
            values["expected"] = expected
        if len(set(values.values())) != 1:
            problems.append("%s: %s" % (what, ", ".join("%s %s" % kv for kv in values.items())))

    for word in ("egg", "saffron"):
        agree("search for %s" % word, ["search_%s/%s" % (word, k) for k in
                                        ("ours", "ours_1", "wide", "wide_1", "touch", "touch_1", "memmem", "sqlite",
                                         "sqlite_strong", "sqlite_parts")],
              grep_found[word])
        if word in big_hits and found("search_%s/ours" % word) != big_hits[word]:
            problems.append("%s: we found %s recipes, the generator made %d"
                            % (word, found("search_%s/ours" % word), big_hits[word]))
    agree("specialized search", ["special/ours", "special/ours_1", "special/floor"])
    # Every key is a name of the list: FindRecipe finds each one it is given.
    keys = lambda name: counters.get(name, {}).get("keys")
    agree("FindRecipe", ["find_recipe/ours", "find_recipe/floor"], keys("find_recipe/ours"))
    agree("search by name", ["search_name/ours", "search_name/floor"])
    agree("FindRecipe, unsorted", ["find_recipe_unsorted/ours", "find_unsorted/floor"],
          keys("find_recipe_unsorted/ours"))
    agree("Display All", ["display_all/ours", "display_all/floor"], count)
    shown_digest = {n: counters.get(n, {}).get("shown") for n in ("display_all/ours", "display_all/floor")}
    if len(set(shown_digest.values())) != 1:
        problems.append("Display All shows different texts: %s" % shown_digest)
    opened = {n: counters.get(n, {}).get("recipes") for n in ("open/ours", "open/floor_all")}
    if set(opened.values()) != {count}:
        problems.append("open: %s, not %d recipes" % (opened, count))
    for (name, side), got in sorted(fresh_recipes.items()):
        want = count if name == "big" else small_count
        if got != want:
            problems.append("fresh-process open (%s, %s) read %d recipes, not %d" % (name, side, got, want))
    agree("search by name, unsorted", ["search_name_unsorted/ours", "name_unsorted/floor"])
    if loaded.get("ours_file") != small_count:
        problems.append("start-up with a file loaded %s recipes, not %d" % (loaded.get("ours_file"), small_count))
    if int(memory_loaded) != count:
        problems.append("memory helper loaded %s recipes" % memory_loaded)

    n = "{:,}".format(count)
    m = "{:,}".format(small_count)
    threads = int(counters.get("open/floor_threads", {}).get("threads", 1))
    all_threads = int(counters.get("open/floor_all", {}).get("threads", 1))
    parts = int(counters.get("search_egg/touch", {}).get("threads", 1))
    by = lambda k: "one thread" if k == 1 else "%d threads" % k
    rows = []

    def row(figure, ours, floor, floor_text, goal, fmt=fmt_time):
        ratio = ours / floor if floor else float("inf")
        rows.append((figure, fmt(ours), "%s: %s" % (floor_text, fmt(floor)), "%.2f" % ratio,
                     ("<= %.2f" % goal) if goal else "(reference)",
                     "" if not goal else ("yes" if ratio <= goal else "NO")))

    row("Open %s recipes (ReadRecipeFile, warm cache)" % n, gb["open/ours"], gb["open/floor_all"],
        "pread(2) by %s, 16 MB chunks as they come, into one fresh mapping" % by(all_threads), 1.3)
    row("  the same open", gb["open/ours"], gb["open/floor_threads"],
        "pread(2) by %s in fixed ranges, as our reader" % by(threads), None)
    row("  the same open", gb["open/ours"], gb["open/floor"], "read(2) into one fresh buffer", None)
    for name, label in (("big", n), ("small", m)):
        row("Open %s recipes in a fresh process (warm cache)" % label, fresh[(name, "ours")], fresh[(name, "floor")],
            "the same floor in a fresh process", 1.3)
    if "open_cold/ours" in gb:
        row("Open %s recipes, cold cache" % n, gb["open_cold/ours"], gb["open_cold/floor_all"],
            "pread(2) by %s, 16 MB chunks, cold cache" % by(all_threads), None)
        row("  the same open", gb["open_cold/ours"], gb["open_cold/floor_threads"],
            "pread(2) by %s in fixed ranges, cold cache" % by(threads), None)
        row("  the same open", gb["open_cold/ours"], gb["open_cold/floor"], "read(2), cold cache", None)
    gib = lambda b: "%.3f GB" % (b / 1e9)
    row("Peak resident size after that load", peak, size + before,
        "file size + resident size with an empty list", 1.05, gib)
    row("Save %s recipes (WriteRecipeFile, synced, atomic)" % n, gb["save/ours"], gb["save/floor_synced"],
        "write(2) of a ready buffer, fsync(2), rename(2), folder fsync(2)", 1.1)
    row("  the same save", gb["save/ours"], gb["save/floor"], "the same without the syncs", None)
    for word in ("egg", "saffron"):
        ours = gb["search_%s/ours" % word]
        what = "Search by ingredient \"%s\", %s" % (word, n)
        row(what, ours, grep[word], "grep -F -c, whole process, over the ingredient text", 0.5)
        row("  the same search", ours, gb["search_%s/wide" % word],
            "16-byte loads over the lines in use in the records, %s" % by(parts), 1.5)
        row("  the same search", ours, gb["search_%s/sqlite_parts" % word],
            "SQLite, recipe(lines), count(*) WHERE instr(lines, ?), a database per part, %s" % by(parts), 0.5)
        row("  the same search", ours, gb["search_%s/touch" % word],
            "memmem over the lines in use in the records, %s" % by(parts), None)
        row("  the same search", ours, gb["search_%s/memmem" % word],
            "memmem over the packed ingredient text, %s" % by(parts), None)
        row("  the same search", ours, gb["search_%s/touch_1" % word],
            "memmem over the lines in use, one thread", None)
        row("  the same search", ours, gb["search_%s/sqlite" % word],
            "SQLite, ingredient(recipe, line), COUNT(DISTINCT)", None)
        row("  one thread (our walk unsplit)", gb["search_%s/ours_1" % word], gb["search_%s/wide_1" % word],
            "16-byte loads over the lines in use, one thread", None)
        row("  one thread (our walk unsplit)", gb["search_%s/ours_1" % word], gb["search_%s/sqlite_strong" % word],
            "SQLite, recipe(lines), count(*) WHERE instr(lines, ?), one database", None)
        row("  one thread (our walk unsplit)", gb["search_%s/ours_1" % word], gb["search_%s/touch_1" % word],
            "memmem over the lines in use, one thread", None)
    row("Search by name (FindRecipe + CollectByName), sorted, %s" % n, gb["search_name/ours"],
        gb["search_name/floor"], "binary search over a plain array of the names", 1.5)
    row("FindRecipe, sorted, %s" % n, gb["find_recipe/ours"], gb["find_recipe/floor"],
        "binary search over a plain array of the names", 1.5)
    row("Search by name, unsorted, %s" % n, gb["search_name_unsorted/ours"], gb["name_unsorted/floor"],
        "one memcmp pass over the names in the records", 2.0)
    row("FindRecipe, unsorted, %s" % n, gb["find_recipe_unsorted/ours"], gb["find_unsorted/floor"],
        "memcmp over the names in the records, from the last to the first hit", 2.0)
    row("Specialized search, three boxes, %s" % n, gb["special/ours"], gb["special/floor"],
        "memcmp pass over the fields in the records, %s" % by(parts), 2.0)
    row("  one thread (our walk unsplit)", gb["special/ours_1"], gb["special/floor"],
        "the same floor", None)
    row("Add into a sorted list of %s (InsertRecipe)" % n, gb["insert/ours"], gb["insert/floor"],
        "memmove of the pointer array by one place", 1.5)
    row("Display All of %s, the window painted" % n, gb["display_all/ours"], gb["display_all/floor"],
        "the same window given the first recipe's texts directly, painted", 1.5)
    row("First paint under X, no file", paint["ours"], paint["peer"],
        "Qt QMainWindow with one QLabel, the same way", 1.2)
    row("First paint under X, %s recipes on the command line" % m, paint["ours_small"], paint["peer"],
        "the same peer", 1.3)
    row("First paint under X, %s recipes on the command line" % n, paint["ours_big"], paint["peer"],
        "the same peer", 1.3)
    row("Count shown under X, no file (exec to the status bar drawn)", shown["ours"], paint["peer"],
        "the peer's first paint", 1.3)
    for name, label, fresh_name in (("ours_small", m, "small"), ("ours_big", n, "big")):
        row("Count shown under X, %s recipes on the command line" % label, shown[name],
            paint["peer"] + fresh[(fresh_name, "floor")],
            "the peer's first paint + the fresh-process open floor", 1.3)
    row("Start-up to its end, offscreen, no file", start["ours"], start["peer"],
        "the same peer to its first activation, offscreen", None)
    row("Start-up to its end, offscreen, %s recipes" % m, start["ours_file"], start["peer"],
        "the same peer", None)
    if two:
        for name, what in (("open", "Open %s" % n), ("search_egg", "Search \"egg\""),
                           ("search_saffron", "Search \"saffron\""), ("special", "Specialized search")):
            single = two.get(name + "/ours_1", two.get(name + "/floor"))
            label = "single-threaded walk" if name + "/ours_1" in two else "one thread's read(2)"
            row("%s on 2 processors (taskset -c 0,1)" % what, two[name + "/ours"], single,
                "the %s, same 2 processors" % label, 1.0)

    print()
    print("Machine: %s" % machine())
    print("Recipes: %s (%s bytes, sorted and unsorted), start-up file %s; medians of %d repetitions, "
          "%d process runs" % (n, "{:,}".format(count * RECORD), m, args.reps, args.runs))
    if cold_note:
        print(cold_note)
    print()
    print_table(("Figure", "Ours", "Floor or peer", "Ratio", "Goal", "Met"), rows)
    if problems:
        print()
        for p in problems:
            print("RESULTS DIFFER: " + p)
        sys.exit(1)


if __name__ == "__main__":
    main()
