"""The journeys: the real program, used from outside under its own X server,
checked by the files, the clipboard and the screen it produces.

    journeys.py --dist DIR --artefacts DIR NAME

runs one journey; a failed journey leaves its screenshot in the artefacts
folder and names it in its output."""

import argparse
import os
import shutil
import subprocess
import sys
import traceback

sys.dont_write_bytecode = True

from harness import MAIN_TITLE, JourneyFailure, Session, check, wait_for  # noqa: E402
import recipes as rf  # noqa: E402

SAMPLE = "sample.ckz"
SAVE_TITLE = "Save a Recipe File"
OPEN_TITLE = "Open a Recipe File"

JOURNEYS = {}


def journey(func):
    JOURNEYS[func.__name__] = func
    return func


# ------------------------------------------------------------------ helpers

def sample(s):
    recipes = rf.read_file(s.path(SAMPLE))
    check(len(recipes) >= 5, f"the sample holds {len(recipes)} recipes; the journeys need at least five")
    return recipes


def shown_recipe(s, tree):
    """The recipe the main window shows, as its labels and memos say."""
    value = lambda caption: s.value_right_of(tree, caption)
    memo = lambda caption: s.text_below(tree, caption)
    return {
        "name": value("Recipe Name"), "course": value("Course Type"), "group": value("Recipe Group"),
        "cuisine": value("Cuisine Type"), "effort": value("Amount of Effort"), "temp": value("Serving Temp"),
        "total": value("Cooking Time"), "serves": value("Number Served"), "comment": value("Comment"),
        "ingredients": memo("Ingredients"), "directions": memo("Directions"),
    }


def as_shown(recipe):
    fields = {k: getattr(recipe, k) for k in ("name", "course", "group", "cuisine", "effort", "temp", "total",
                                             "serves", "comment")}
    # Every line the memos show ends with its line break.
    fields["ingredients"] = "".join(line + "\n" for line in recipe.ingredients)
    fields["directions"] = "".join(line + "\n" for line in recipe.directions)
    return fields


def wait_shown(s, recipe):
    expected = as_shown(recipe)
    return s.wait_tree(MAIN_TITLE, lambda t: shown_recipe(s, t) == expected, f'"{recipe.name}" on the screen')


def combo_items(s, tree, caption):
    """The items of the combo box in the row of the caption label."""
    heads = [e for e in tree if e["role"] == "label" and e["name"] == caption and "x" in e]
    check(heads, f'no label "{caption}" in the dialog')
    head = heads[0]
    combos = [(i, e) for i, e in enumerate(tree) if e["role"] == "combo box" and "x" in e
              and abs(e["y"] - head["y"]) <= 8 and e["x"] > head["x"]]
    check(combos, f'no combo box right of "{caption}"')
    index, combo = min(combos, key=lambda ie: ie[1]["x"])
    items = []
    for e in tree[index + 1:]:
        if e["depth"] <= combo["depth"]:
            break
        if e["role"] == "list item":
            items.append(e["name"])
    return items


def wait_file(path, what, old=None):
    """Waits until the file exists with a whole number of records and
    content other than old; gives its bytes."""
    def probe():
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError:
            return None
        if data == old or len(data) % rf.RECORD_SIZE:
            return None
        return data
    return wait_for(probe, what)


def save_through_dialog(s, exists, second=False):
    """Confirms the save dialog (and, for Save As, the second one Save shows)
    and the question the dialog asks: replace an existing file or create a
    new one."""
    seen = []
    for _ in range(2 if second else 1):
        dialog = s.wait_dialog(SAVE_TITLE, other_than=seen)
        seen.append(dialog)
        s.keys("Return")
        question = s.message(SAVE_TITLE, other_than=seen)
        expected = "already exists" if exists else "does not exist"
        check(expected in question, f"the save dialog asked {question!r}")
        seen.append(s.focused_id())
        s.keys("Return")  # Yes, the default button
    s.wait_gone(SAVE_TITLE)


def fill_add_dialog(s, recipe):
    """Types a recipe into the Add dialog over its defaults, field by field,
    through the access keys."""
    fields = (("alt+n", recipe.name), ("alt+t", recipe.course), ("alt+a", recipe.effort),
              ("alt+u", recipe.serves), ("alt+e", recipe.group), ("alt+y", recipe.cuisine),
              ("alt+s", recipe.temp), ("alt+m", recipe.comment))
    for key, text in fields:
        s.keys(key, "ctrl+a", "BackSpace")
        if text:
            s.type(text)
    for key, lines in (("alt+i", recipe.ingredients), ("alt+d", recipe.directions)):
        s.keys(key, "ctrl+a", "BackSpace")
        for i, line in enumerate(lines):
            if i:
                s.keys("Return")
            if line:
                s.type(line)


def add_through_dialog(s, recipe, count):
    """Add New Recipe, the recipe typed in, OK: the list then holds count
    recipes."""
    s.focus_main()
    s.keys("ctrl+a")
    s.wait_dialog("Add a Recipe")
    fill_add_dialog(s, recipe)
    s.keys("alt+o")
    s.wait_gone("Add a Recipe")
    s.wait_count(count)


def new_recipe(name, **changes):
    recipe = rf.Recipe(name=name, course="main", group="soup", cuisine="Polish", effort="easy", temp="hot",
                       total="00:00", serves="3", comment="Typed in under X, \u00e9t\u00e9 1",
                       ingredients=["2 kg beetroot", "1 l water", "", "salt"],
                       directions=["Boil the beets.", "Serve cold."])
    for key, value in changes.items():
        setattr(recipe, key, value)
    return recipe


def recipes_equal(got, expected, what):
    check(len(got) == len(expected), f"{what}: {len(got)} recipes, expected {len(expected)}")
    for i, (g, e) in enumerate(zip(got, expected)):
        check(g == e, f"{what}: recipe {i + 1} differs:\n  got      {g}\n  expected {e}")


# ---------------------------------------------------------------- journeys

@journey
def copy_shown_recipe(s):
    """Start with the sample, Display All, step right twice and left once,
    copy the shown recipe: the clipboard holds its copy layout."""
    recipes = sample(s)
    s.start(SAMPLE)
    s.wait_count(len(recipes))
    s.focus_main()
    s.keys("ctrl+r")
    wait_shown(s, recipes[0])
    # The arrow buttons, as the tool-bar strip places them.
    right, left = (400 + 16, 20 + 12), (352 + 16, 20 + 12)
    s.click(s.main, *right)
    wait_shown(s, recipes[1])
    s.click(s.main, *right)
    wait_shown(s, recipes[2])
    s.click(s.main, *left)
    wait_shown(s, recipes[1])
    s.set_clipboard("nothing copied yet")
    s.focus_main()
    s.keys("ctrl+c")
    text = s.wait_clipboard_change("nothing copied yet")
    check(text == rf.copy_text(recipes[1]),
          f"the clipboard holds\n{text!r}\nexpected\n{rf.copy_text(recipes[1])!r}")


@journey
def paste_and_save_as(s):
    """A recipe in the paste layout on the clipboard, Copy recipe from
    Clipboard, confirm the Add dialog, Save As a new file: the file holds the
    recipes in name order, the pasted one field by field."""
    recipes = sample(s)
    pasted = new_recipe("Salmorejo", course="starter", effort="average", group="vegitable", cuisine="Spanish",
                        temp="cold", serves="6", total="00:25", comment="From the clipboard \u00e0 la carte",
                        ingredients=["1 kg tomatoes", "1 cucumber", "olive oil"],
                        directions=["Blend everything.", "Chill well."])
    check(all(r.name != pasted.name for r in recipes), "the pasted name must be new")
    s.start(SAMPLE)
    s.wait_count(len(recipes))
    s.set_clipboard(rf.paste_text(pasted))
    s.focus_main()
    s.keys("ctrl+v")
    s.wait_dialog("Add a Recipe")
    s.wait_tree("Add a Recipe", lambda t: {pasted.name, pasted.comment, pasted.serves, pasted.total}
                <= {e.get("text") for e in t}, "the pasted values in the Add dialog")
    s.keys("alt+o")
    s.wait_gone("Add a Recipe")
    s.wait_count(len(recipes) + 1)
    target = s.path("pasted.ckz")
    s.focus_main()
    s.keys("alt+f", "a")  # File, Save As
    s.wait_dialog(SAVE_TITLE)
    s.keys("ctrl+a")
    s.type(target)
    save_through_dialog(s, exists=False, second=True)
    data = wait_file(target, "the new file")
    got = rf.from_bytes(data)
    expected = sorted(recipes + [pasted], key=lambda r: rf.name_key(r.name))
    recipes_equal(got, expected, "the saved file")


@journey
def replace_old(s):
    """Add a recipe whose name is taken, answer Replace Old, save: the file
    holds one recipe of that name, the new one."""
    recipes = sample(s)
    old = recipes[1]
    replacement = new_recipe(old.name)
    s.start(SAMPLE)
    s.wait_count(len(recipes))
    s.focus_main()
    s.keys("ctrl+a")
    s.wait_dialog("Add a Recipe")
    fill_add_dialog(s, replacement)
    s.keys("alt+o")
    s.wait_dialog("Override ?")
    s.wait_tree("Override ?", lambda t: "This recipe exists already." in s.labels(t), "the question")
    s.keys("alt+r")
    s.wait_gone("Override ?")
    s.wait_count(len(recipes))
    before = open(s.path(SAMPLE), "rb").read()
    s.focus_main()
    s.keys("ctrl+s")
    save_through_dialog(s, exists=True)
    data = wait_file(s.path(SAMPLE), "the saved file", old=before)
    got = rf.from_bytes(data)
    check([r.name for r in got].count(old.name) == 1, f'the file holds "{old.name}" more than once')
    expected = [replacement if r.name == old.name else r for r in recipes]
    recipes_equal(got, expected, "the saved file")
    s.focus_main()
    s.keys("alt+x")  # nothing unsaved: no question
    s.wait_exit()


@journey
def customize_cuisine(s):
    """Customize, Add Cuisine; the word is in the settings file at once and
    in the Add dialog's list from the next start, in its alphabetical
    place."""
    word = "Cajun"
    s.start()
    s.focus_main()
    s.keys("alt+o", "Up", "Right", "Return")  # Options, Customize (the last item), Add Cuisine
    s.wait_dialog("Add Cuisine")
    s.wait_tree("Add Cuisine", lambda t: "Enter the cuisine to add" in s.labels(t), "the prompt")
    s.type(word)
    s.keys("Return")
    s.wait_gone("Add Cuisine")
    settings = os.path.join(s.config, "Cookorum.ini")

    def settings_lines():
        try:
            with open(settings, encoding="cp1252") as f:
                return [line.strip() for line in f.read().splitlines() if line.strip()]
        except OSError:
            return None
    lines = wait_for(lambda: (lambda l: l if l and "Cuisine1=Cajun" in l else None)(settings_lines()),
                     "the word in the settings file")
    check(lines.index("[Cuisine]") < lines.index("Cuisine1=Cajun"), f"the key is outside its section: {lines}")

    def cuisines():
        s.focus_main()
        s.keys("ctrl+a")
        s.wait_dialog("Add a Recipe")
        tree = s.wait_tree("Add a Recipe", lambda t: len(combo_items(s, t, "Cuisine Type")) > 0, "the cuisines")
        items = combo_items(s, tree, "Cuisine Type")
        s.keys("Escape")
        s.wait_gone("Add a Recipe")
        return items

    before = cuisines()
    check(word not in before, "the new word is in the list before the program was started again")
    s.focus_main()
    s.keys("alt+x")
    s.wait_exit()

    s.start()
    after = cuisines()
    check(after.count(word) == 1, f"{word} appears {after.count(word)} times after the restart: {after}")
    at = after.index(word)
    check([w for w in after if w != word] == before, f"the other cuisines changed: {after}")
    check(at > 0 and after[at - 1].casefold() < word.casefold() < after[at + 1].casefold(),
          f"{word} is not in its alphabetical place: {after[max(0, at - 2):at + 3]}")
    s.focus_main()
    s.keys("alt+x")
    s.wait_exit()


@journey
def close_through_frame(s):
    """Change a recipe, close the window through its frame: the save question
    comes; Yes and the save dialog write the change."""
    recipes = sample(s)
    target = recipes[2]
    comment = "Changed before closing \u00fcber"
    s.start(SAMPLE)
    s.wait_count(len(recipes))
    s.focus_main()
    s.keys("ctrl+e")
    box = s.wait_dialog("Edit a Recipe")
    s.type(target.name)
    s.keys("Return")
    s.wait_dialog("Edit a Recipe", other_than=[box])
    s.keys("alt+m", "ctrl+a", "BackSpace")
    s.type(comment)
    s.keys("alt+o")
    s.wait_gone("Edit a Recipe")
    before = open(s.path(SAMPLE), "rb").read()
    s.close_by_frame(s.main)
    question = s.message("Information")
    check(question == "The recipe list has been modified.\nSave before existing?", f"the question was {question!r}")
    s.keys("alt+y")
    save_through_dialog(s, exists=True)
    s.wait_exit()
    data = wait_file(s.path(SAMPLE), "the saved file", old=before)
    got = rf.from_bytes(data)
    target.comment = comment
    recipes_equal(got, recipes, "the saved file")


@journey
def damaged_file(s):
    """Open a file whose size is no whole number of records: "Error reading
    input file", then an empty list; a new recipe then saves alone, the Save
    As way."""
    recipes = sample(s)
    damaged = s.path("damaged.ckz")
    with open(s.path(SAMPLE), "rb") as f:
        head = f.read(2 * rf.RECORD_SIZE)
    with open(damaged, "wb") as f:
        f.write(head + b"\0")
    s.start(SAMPLE)
    s.wait_count(len(recipes))
    s.focus_main()
    s.keys("ctrl+r")
    wait_shown(s, recipes[0])
    s.keys("ctrl+o")
    s.wait_dialog(OPEN_TITLE)
    s.keys("ctrl+a")
    s.type(damaged)
    s.keys("Return")
    text = s.message("Error")
    check(text == "Error reading input file", f"the error box said {text!r}")
    s.keys("Return")
    s.wait_gone("Error")
    tree = s.wait_count(0)
    check(s.value_right_of(tree, "Recipe Name") == "", "a recipe is still shown")
    # Nothing read from the failed file survives, and its name is gone.
    added = new_recipe("Only one")
    add_through_dialog(s, added, count=1)
    s.focus_main()
    s.keys("ctrl+s")
    s.wait_dialog(SAVE_TITLE)
    s.keys("ctrl+a")
    target = s.path("after-damage.ckz")
    s.type(target)
    save_through_dialog(s, exists=False, second=True)
    data = wait_file(target, "the saved file")
    got = rf.from_bytes(data)
    recipes_equal(got, [added], "the saved file")
    with open(damaged, "rb") as f:
        check(f.read() == head + b"\0", "the damaged file was changed")


@journey
def command_line_as_given(s):
    """Start with arguments the toolkit would take for its own options: they
    are the file's name, joined by one blank. A name whose bytes are no
    UTF-8 is refused with a message, not opened as another name."""
    recipes = sample(s)
    shutil.copyfile(s.path(SAMPLE), s.path("-platform x.ckz"))
    s.start("-platform", "x.ckz")
    s.wait_count(len(recipes))
    s.focus_main()
    s.keys("alt+x")
    s.wait_exit()

    shutil.copyfile(s.path(SAMPLE), os.path.join(os.fsencode(s.dist), b"lat\xe9in.ckz"))
    s.start(b"lat\xe9in.ckz")
    text = s.message("Error")
    check(text == "Cannot open lat\ufffdin.ckz: the name is not UTF-8.", f"the error box said {text!r}")
    s.keys("Return")
    s.wait_gone("Error")
    s.wait_count(0)
    s.focus_main()
    s.keys("alt+x")
    s.wait_exit()


@journey
def copy_all_ingredient_hits(s):
    """Search by ingredient with a query that three recipes hit, Copy all:
    the clipboard holds their three blocks in list order."""
    recipes = sample(s)
    query = "beef"
    hits = [r for r in recipes if any(query in line for line in r.ingredients)]
    check(len(hits) == 3, f'"{query}" hits {len(hits)} recipes of the sample; the journey needs three')
    s.start(SAMPLE)
    s.wait_count(len(recipes))
    s.focus_main()
    s.keys("ctrl+i")
    s.wait_dialog("Search by Ingredient")
    s.type(query)
    s.keys("Return")
    s.wait_gone("Search by Ingredient")
    wait_shown(s, hits[0])
    s.set_clipboard("nothing copied yet")
    s.focus_main()
    s.keys("ctrl+l")
    text = s.wait_clipboard_change("nothing copied yet")
    check(text == rf.copy_all_text(hits), f"the clipboard holds\n{text!r}\nexpected\n{rf.copy_all_text(hits)!r}")


@journey
def installed_from_the_menu(s):
    """The program installed under a prefix and started as the menu starts
    it, in the user's empty home folder: F1 shows the help from the
    installation's data folder, and the first save writes recipes.ckz into
    the home folder."""
    program = s.install()
    check(not os.listdir(s.home), "the home folder must start empty")
    s.start(program=program, cwd=s.home)
    s.focus_main()
    s.keys("F1")
    viewer = s.until(lambda: s.window_titled_from("Cookorum Help - "), "the help viewer with a topic")
    s.close_by_frame(viewer)
    wait_for(lambda: s.window_titled_from("Cookorum Help") is None, "the help viewer to close")
    added = new_recipe("Bigos")
    add_through_dialog(s, added, count=1)
    s.focus_main()
    s.keys("ctrl+s")
    save_through_dialog(s, exists=False)
    data = wait_file(os.path.join(s.home, "recipes.ckz"), "recipes.ckz in the home folder")
    got = rf.from_bytes(data)
    recipes_equal(got, [added], "the saved file")


@journey
def read_by_a_screen_reader(s):
    """What a screen reader finds: the tool bar and the status bar by their
    roles and names, each shown value and memo of the main window labelled
    by its caption, and in the specialized search each field labelled by its
    check box or radio button, the latest time and the time group named."""
    recipes = sample(s)
    s.start(SAMPLE)
    s.wait_count(len(recipes))
    s.focus_main()
    s.keys("ctrl+r")
    tree = wait_shown(s, recipes[0])

    def one(tree, role, name):
        found = [e for e in tree if e["role"] == role and e["name"] == name]
        check(len(found) == 1, f'{len(found)} elements "{name}" of role {role}, expected one')
        return found[0]

    def labelled(element, caption, what):
        check(element["labelled_by"] == [caption],
              f'{what} is labelled by {element["labelled_by"]}, expected ["{caption}"]')

    one(tree, "tool bar", "Tool bar")
    one(tree, "status bar", "Status bar")
    captions = ["Recipe Name", "Course Type", "Recipe Group", "Cuisine Type", "Amount of Effort",
                "Serving Temp", "Cooking Time", "Number Served", "Comment", "Number of Recipes"]
    for caption in captions:
        head = one(tree, "label", caption)
        check(head["labelled_by"] == [], f'the caption "{caption}" is labelled by {head["labelled_by"]}')
        row = [e for e in tree if e["role"] == "label" and "x" in e and e["y"] == head["y"] and e["x"] > head["x"]]
        check(row, f'nothing right of "{caption}"')
        labelled(min(row, key=lambda e: e["x"]), caption, f'the value right of "{caption}"')
    for caption in ("Ingredients", "Directions"):
        labelled(one(tree, "text", caption), caption, f'the memo "{caption}"')

    s.focus_main()
    s.keys("ctrl+z")
    title = "Search by multiple properties"
    s.wait_dialog(title)
    tree = s.wait_tree(title, lambda t: any(e["role"] == "combo box" for e in t), "the fields of the search")
    boxes = [e for e in tree if e["role"] in ("combo box", "text") and e["depth"] == 1]
    for box in ("Recipe Group", "Course Type", "Cuisine Type", "Amount of Effort", "Serving Temp.", "Amount Served"):
        one(tree, "check box", box)
        rows = [e for e in boxes if abs(e["y"] - one(tree, "check box", box)["y"]) <= 8]
        check(len(rows) == 1, f'{len(rows)} fields beside the check box "{box}"')
        labelled(rows[0], box, f'the field beside "{box}"')
    group = one(tree, "panel", "Cooking Time")
    times = [e for e in tree if e["role"] == "text" and "x" in e and group["x"] <= e["x"] < group["x"] + group["w"]
             and group["y"] <= e["y"] < group["y"] + group["h"]]
    check(len(times) == 5, f"{len(times)} time fields in the group")
    for way in ("Exact", "Between", "Less", "Greater"):
        labelled(one(tree, "text", way), way, f'the time field "{way}"')
    labelled(one(tree, "text", "Cooking time, latest"), "and", "the latest time")
    s.keys("Escape")
    s.wait_gone(title)


@journey
def every_line_within_reach(s):
    """A recipe of 40 ingredient and 40 direction lines, more than the boxes
    show: a screen reader gets every line of both boxes through the
    accessibility interface; Tab never stops in them; and with the keyboard
    alone Edit shows every line, the cursor going to the last line of each
    box."""
    long = new_recipe("Forty lines",
                      ingredients=[f"{i + 1:02d} spoonfuls of a long-named spice mix"[:40] for i in range(40)],
                      directions=[f"Step {i + 1}: stir it once more." for i in range(40)])
    rf.write_file(s.path("long.ckz"), [long])
    s.start("long.ckz")
    s.wait_count(1)
    s.focus_main()
    s.keys("ctrl+r")
    tree = wait_shown(s, long)
    memos = {caption: [e for e in tree if e["role"] == "text" and e["name"] == caption] for caption in
             ("Ingredients", "Directions")}
    for caption, found in memos.items():
        check(len(found) == 1, f'{len(found)} boxes "{caption}"')
        # Forty lines in that height would be under ten pixels each.
        check(found[0]["h"] < 40 * 10, f'the box "{caption}" is {found[0]["h"]} high and shows every line')

    # The boxes stay outside the tab order; a click gives them the focus,
    # as the accessibility interface tells.
    for _ in range(20):
        s.keys("Tab")
        tree = s.tree(MAIN_TITLE)
        check(tree is not None, "the main window left the accessibility interface")
        for e in tree:
            check(not (e.get("focused") and e["role"] == "text" and e["name"] in memos),
                  f'Tab stopped in the box "{e["name"]}"')
    memo = memos["Ingredients"][0]
    s.click(s.main, memo["x"] + memo["w"] // 3, memo["y"] + memo["h"] // 2)
    s.wait_tree(MAIN_TITLE, lambda t: any(e.get("focused") and e["role"] == "text" and e["name"] == "Ingredients"
                                          for e in t), 'the clicked box "Ingredients" to have the focus')

    # Edit: the boxes take the cursor, which reaches their last line.
    s.focus_main()
    s.keys("ctrl+e")
    box = s.wait_dialog("Edit a Recipe")
    s.type(long.name)
    s.keys("Return")
    s.wait_dialog("Edit a Recipe", other_than=[box])
    for key, lines in (("alt+i", long.ingredients), ("alt+d", long.directions)):
        s.keys(key, "ctrl+End")
        whole = "".join(line + "\n" for line in lines)

        def at_end(t):
            focused = [e for e in t if e.get("focused") and e["role"] == "text"]
            return len(focused) == 1 and focused[0].get("text") == whole and focused[0].get("caret") == len(whole)
        s.wait_tree("Edit a Recipe", at_end, f"the cursor at the end of the box of {key}")
    s.keys("Escape")
    s.wait_gone("Edit a Recipe")


class _ReadOnly:
    """A folder made read-only for the program: by its mode for an ordinary
    user; for root, whom modes do not stop, by a read-only bind mount. None
    when neither can be done."""

    def __init__(self, folder):
        self.folder = folder
        self.mounted = False

    def __enter__(self):
        if os.geteuid() != 0:
            os.chmod(self.folder, 0o555)
            return self
        bind = subprocess.run(["mount", "--bind", self.folder, self.folder], capture_output=True)
        if bind.returncode != 0:
            return None
        self.mounted = True
        ro = subprocess.run(["mount", "-o", "remount,bind,ro", self.folder, self.folder], capture_output=True)
        return self if ro.returncode == 0 else None

    def __exit__(self, *exc):
        if self.mounted:
            subprocess.run(["umount", self.folder], capture_output=True)
        else:
            os.chmod(self.folder, 0o700)
        return False


@journey
def read_only_start_folder(s):
    """Started in a read-only folder that holds recipes.ckz, the first save
    offers that file and fails with "Error writing output file.", and the
    old file stays as it was."""
    program = s.install()
    old = new_recipe("Old soup")
    target = os.path.join(s.home, "recipes.ckz")
    with open(target, "wb") as f:
        f.write(old.to_record())
    before = open(target, "rb").read()
    with _ReadOnly(s.home) as ro:
        if ro is None:
            print("SKIPPED: a read-only folder needs a bind mount as root, and mounting failed", flush=True)
            return
        s.start(program=program, cwd=s.home)
        add_through_dialog(s, new_recipe("New soup"), count=1)
        s.focus_main()
        s.keys("ctrl+s")
        dialog = s.wait_dialog(SAVE_TITLE)
        s.keys("Return")
        question = s.message(SAVE_TITLE, other_than=[dialog])
        check("already exists" in question, f"the save dialog asked {question!r}")
        asked = s.focused_id()
        s.keys("Return")
        text = s.message("Error", other_than=[dialog, asked])
        check(text == "Error writing output file.", f"the save said {text!r}")
        s.keys("Return")
        s.wait_gone("Error")
        check(open(target, "rb").read() == before, "the old recipes.ckz changed")


MEAL_MASTER = """MMMMM----- Recipe via Meal-Master (tm) v8.05

      Title: Dropped Barley Broth
 Categories: Soups
      Yield: 6

      1 c  Pearl barley \u2603
      2 qt Water

  Simmer for two hours.

MMMMM

MMMMM----- Recipe via Meal-Master (tm) v8.05

      Title: Zwieback
 Categories: Breads
      Yield: 12

      2 c  Flour

  Bake twice.

MMMMM
"""

JSON_LD = ('{"@context": "https://schema.org", "@type": "Recipe", "name": "Dropped Lentil Soup",'
           ' "recipeIngredient": ["1 cup red lentils"], "recipeInstructions": "Simmer."}')


@journey
def drop_collection(s):
    """Drag a Meal-Master file and a zip of a web recipe from a drag source
    onto the main window: the recipes join the list, one box says what came
    in and what was cut, the report is saved as a file, and Exit asks to
    save the changed list, which then holds every recipe in name order."""
    import zipfile
    recipes = sample(s)
    mmf = s.path("club.mmf")
    with open(mmf, "w", encoding="utf-8") as f:
        f.write(MEAL_MASTER)
    archive = s.path("web.zip")
    with zipfile.ZipFile(archive, "w") as z:
        z.writestr("recipes/soup.json", JSON_LD)
    s.start(SAMPLE)
    s.wait_count(len(recipes))
    source = s.drag_files([mmf, archive], s.main)
    text = s.message("Confirm")
    check("3 recipes came in from 2 files." in text, f"the box said {text!r}")
    check("1 character Windows-1252 cannot hold" in text and "Save the full report to a file?" in text,
          f"the box said {text!r}")
    s.wait_count(len(recipes) + 3)
    s.keys("alt+y")
    s.wait_dialog("Save the Report")
    report = s.path("report.txt")
    s.keys("ctrl+a")
    s.type(report)
    s.keys("Return")
    s.wait_gone("Save the Report")
    lines = wait_for(lambda: os.path.exists(report) and open(report, encoding="utf-8").read(), "the report")
    check(f"{mmf}:" in lines and "Dropped Barley Broth" in lines, f"the report holds {lines!r}")
    source.terminate()
    before = open(s.path(SAMPLE), "rb").read()
    s.focus_main()
    s.keys("alt+x")
    question = s.message("Information")
    check(question == "The recipe list has been modified.\nSave before existing?", f"the question was {question!r}")
    s.keys("alt+y")
    save_through_dialog(s, exists=True)
    s.wait_exit()
    got = rf.from_bytes(wait_file(s.path(SAMPLE), "the saved file", old=before))
    names = [r.name for r in got]
    expected = sorted([r.name for r in recipes] + ["Dropped Barley Broth", "Zwieback", "Dropped Lentil Soup"],
                      key=rf.name_key)
    check(names == expected, f"the saved file holds {names}, expected {expected}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", required=True)
    parser.add_argument("--artefacts", required=True)
    parser.add_argument("--window-manager", help="a window manager to run the journey under (openbox)")
    parser.add_argument("journey", choices=sorted(JOURNEYS))
    args = parser.parse_args()
    under = f" (under {args.window_manager})" if args.window_manager else ""
    print(f"journey {args.journey}{under}: {' '.join(JOURNEYS[args.journey].__doc__.split())}", flush=True)
    name = f"{args.journey}-{args.window_manager}" if args.window_manager else args.journey
    try:
        with Session(args.dist, args.artefacts, name, window_manager=args.window_manager) as s:
            JOURNEYS[args.journey](s)
    except JourneyFailure as e:
        print(f"FAILED: {e}", flush=True)
        return 1
    except Exception:
        traceback.print_exc()
        print("FAILED: the journey broke off", flush=True)
        return 1
    print("passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
