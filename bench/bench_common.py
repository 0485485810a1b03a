"""What the bench scripts share: their log, the generated Meal-Master input,
the converter's floor and the printed table."""
import filecmp
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def log(*parts):
    print(*parts, file=sys.stderr, flush=True)


def ensure_mmf(data, count):
    """DIR/recipes-N.mmf, generated once by gen_recipes.py and kept between runs."""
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


def warm(path):
    """Reads the file into the page cache."""
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


def floor_seconds(floor, source, out, floor_out):
    """The seconds of one run of bench_convert_floor on `source`, which
    writes `floor_out`; the bench ends unless that holds the bytes the
    converter wrote to `out`."""
    done = subprocess.run([floor, source, out, floor_out], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit("bench_convert_floor failed")
    if not filecmp.cmp(out, floor_out, shallow=False):
        sys.exit("RESULTS DIFFER: the floor did not write the converter's bytes")
    return float(done.stdout.split()[0])


def print_table(header, rows):
    """The rows as a Markdown table under `header`, each column as wide as its widest cell."""
    widths = [max(len(str(r[i])) for r in [header] + list(rows)) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))
