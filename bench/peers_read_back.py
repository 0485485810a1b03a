#!/usr/bin/python3
"""What two other programs read back from the converter's output.

Converts a recipe file (the sample by default) to JSON-LD and to
Meal-Master, then:
  - feeds every JSON-LD recipe, in a page of its own, to the recipe-scrapers
    library (Debian: python3-recipe-scrapers) and compares what it reads
    with what the file holds;
  - imports the Meal-Master file into AnyMeal (Debian: anymeal), driven on a
    private X server (Xvfb, xdotool) with its own home folder, and reads its
    database: recipes, titles, and the amounts and units of the ingredients.

Each peer is skipped when it is not installed; exit status 77 when both
are, 1 when a peer read something else than was written, else 0.

  bench/peers_read_back.py [--convert build/dist/cookorum-convert] [FILE.ckz]
"""
import argparse
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def convert(tool, src, dst):
    subprocess.run([tool, src, "-o", dst], check=True, stderr=subprocess.DEVNULL)


def scrapers(tool, ckz, work):
    try:
        from recipe_scrapers import scrape_html
    except ImportError:
        print("recipe-scrapers: not installed, skipped")
        return None
    out = os.path.join(work, "out.json")
    convert(tool, ckz, out)
    with open(out, encoding="utf-8") as f:
        recipes = json.load(f)
    bad = 0
    for r in recipes:
        page = '<html><head><script type="application/ld+json">%s</script></head><body></body></html>' % json.dumps(r)
        s = scrape_html(page, org_url="https://example.invalid/", wild_mode=True)
        want_steps = [step["text"] for step in r.get("recipeInstructions", [])]
        checks = [
            ("title", s.title(), r.get("name")),
            ("ingredients", s.ingredients(), r.get("recipeIngredient", [])),
            ("instructions", s.instructions_list(), want_steps),
        ]
        if "totalTime" in r:
            h, _, m = r["totalTime"][2:].partition("H") if "H" in r["totalTime"] else ("0", "", r["totalTime"][2:])
            minutes = int(h or 0) * 60 + int((m or "0M").rstrip("M") or 0)
            checks.append(("total time", s.total_time(), minutes))
        if "recipeCuisine" in r:
            checks.append(("cuisine", s.cuisine(), r["recipeCuisine"]))
        if "recipeCategory" in r:
            checks.append(("category", s.category(), r["recipeCategory"]))
        for what, got, want in checks:
            if got != want:
                bad += 1
                print("recipe-scrapers: %s: %s %r, written %r" % (r.get("name"), what, got, want))
    print("recipe-scrapers: %d recipes read; name, ingredients, steps, time, cuisine and category: %s"
          % (len(recipes), "all as written" if bad == 0 else "%d differ" % bad))
    return bad == 0


def anymeal(tool, ckz, work):
    need = ["anymeal", "Xvfb", "xdotool"]
    if any(shutil.which(p) is None for p in need):
        print("AnyMeal: one of %s is not installed, skipped" % ", ".join(need))
        return None
    mmf = os.path.join(work, "in.mmf")
    convert(tool, ckz, mmf)
    home = os.path.join(work, "home")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=os.path.join(work, "run"),
               DISPLAY=":%d" % (90 + os.getpid() % 100))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    os.makedirs(home)
    xvfb = subprocess.Popen(["Xvfb", env["DISPLAY"], "-screen", "0", "1280x1024x24"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    app = None
    try:
        time.sleep(1)
        app = subprocess.Popen(["anymeal"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(3)

        def x(*args):
            subprocess.run(["xdotool"] + list(args), env=env, check=True)
            time.sleep(1.2)
        # File, Import recipes; the import dialog's Proceed; the file dialog.
        x("mousemove", "20", "10", "click", "1")
        x("mousemove", "80", "34", "click", "1")
        x("mousemove", "368", "304", "click", "1")
        x("type", "--delay", "20", mmf)
        x("key", "Return")
        time.sleep(3)
        x("key", "Return")
    finally:
        if app:
            app.terminate()
            app.wait()
        xvfb.terminate()
        xvfb.wait()
    db = os.path.join(home, "data", "anymeal", "anymeal.sqlite")
    if not os.path.exists(db):
        print("AnyMeal: no database was made; the import could not be driven")
        return False
    c = sqlite3.connect(db)
    titles = [t for (t,) in c.execute("select title from recipes order by id")]
    rows = c.execute("select i.amountint, i.amountnum, i.amountdenom, i.amountfloat, i.unit, n.name "
                     "from ingredient i join ingredients n on n.id = i.ingredientid").fetchall()
    # What the file put into the amount and unit columns.
    with open(mmf, encoding="cp1252") as f:
        lines = f.read().split("\n")
    columns = [l for l in lines if len(l) > 11 and l[:7].strip() and l[:7].strip()[0].isdigit() and l[7] == " "]
    coded = [l for l in columns if l[8:10].strip()]
    amounts = sum(1 for r in rows if (r[0] or r[1] or r[3]))
    units = sum(1 for r in rows if r[4] and r[4].strip())
    print("AnyMeal: %d recipes imported (%d written): %d ingredients, %d with an amount (%d written in the "
          "amount column), %d with a unit (%d written in the unit column)"
          % (len(titles), sum(1 for l in lines if l.startswith("MMMMM-----")),
             len(rows), amounts, len(columns), units, len(coded)))
    return len(titles) == sum(1 for l in lines if l.startswith("MMMMM-----")) and amounts >= len(columns) \
        and units >= len(coded)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--convert", default=os.path.join(ROOT, "build", "dist", "cookorum-convert"))
    p.add_argument("file", nargs="?", default=os.path.join(ROOT, "build", "dist", "sample.ckz"))
    a = p.parse_args()
    work = tempfile.mkdtemp(prefix="cookorum-peers-")
    try:
        results = [scrapers(a.convert, a.file, work), anymeal(a.convert, a.file, work)]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if all(r is None for r in results):
        return 77
    return 1 if any(r is False for r in results) else 0


if __name__ == "__main__":
    sys.exit(main())
