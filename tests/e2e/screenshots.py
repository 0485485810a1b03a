"""Takes the pictures for the readme from the real program under an X server
of its own: the main window showing a sample recipe, the Add dialog with a
recipe typed in, and the specialized search dialog.

    screenshots.py --dist build/dist --out docs"""

import argparse
import os
import sys

sys.dont_write_bytecode = True

from harness import MAIN_TITLE, JourneyFailure, Session  # noqa: E402
import journeys as j  # noqa: E402

SPECIAL_TITLE = "Search by multiple properties"


def take(s, out):
    recipes = j.sample(s)
    s.start(j.SAMPLE)
    s.wait_count(len(recipes))
    s.focus_main()
    s.keys("ctrl+r")
    j.wait_shown(s, recipes[0])
    s.keys("space")  # the right arrow, which has the focus after Display All
    j.wait_shown(s, recipes[1])
    s.screenshot(os.path.join(out, "screenshot-main.png"), s.main)

    s.focus_main()
    s.keys("ctrl+a")
    dialog = s.wait_dialog("Add a Recipe")
    recipe = j.new_recipe("Pea Soup", group="vegitable", cuisine="Dutch", effort="average", temp="hot",
                          serves="6", comment="Thick enough for a spoon to stand up",
                          ingredients=["500 g split peas", "2 l water", "1 leek", "2 carrots", "1 celeriac",
                                       "1 smoked sausage"],
                          directions=["Soak the peas overnight.", "Simmer 2 hours with the vegetables.",
                                      "Slice the sausage into the soup."])
    j.fill_add_dialog(s, recipe)
    s.keys("alt+n")
    s.wait_tree("Add a Recipe", lambda t: any(e.get("text") == recipe.comment for e in t), "the typed recipe")
    s.screenshot(os.path.join(out, "screenshot-add.png"), dialog)
    s.keys("Escape")
    s.wait_gone("Add a Recipe")

    s.focus_main()
    s.keys("ctrl+z")
    dialog = s.wait_dialog(SPECIAL_TITLE)
    s.keys("alt+y", "alt+a")  # tick Cuisine Type and Amount of Effort
    s.wait_tree(SPECIAL_TITLE, lambda t: sum(1 for e in t if e["role"] == "check box" and e["checked"]) == 2,
                "the ticked boxes")
    s.screenshot(os.path.join(out, "screenshot-special.png"), dialog)
    s.keys("Escape")
    s.wait_gone(SPECIAL_TITLE)
    s.focus_main()
    s.keys("alt+x")
    s.wait_exit()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", required=True)
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "docs"))
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    try:
        artefacts = os.path.join(os.path.abspath(args.dist), os.pardir, "screenshot-artefacts")
        with Session(args.dist, artefacts, "screenshots") as s:
            take(s, out)
    except JourneyFailure as e:
        print(f"FAILED: {e}")
        return 1
    for name in ("screenshot-main.png", "screenshot-add.png", "screenshot-special.png"):
        print(os.path.join(out, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
