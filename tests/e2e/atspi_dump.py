"""Prints, as JSON, what the accessibility interface tells about the shown
window of the given title (and role, when one is given): every element with its role, its name, its place
in window coordinates, the names of the elements that label it and, for text elements, their whole text
and the cursor's place in it. Exit status 2 when
no such window is shown (yet). Runs under the system's Python, which has the
accessibility bindings."""

import json
import sys

import pyatspi


def element(acc, depth, origin):
    item = {"role": acc.getRoleName(), "name": acc.name or "", "depth": depth}
    interfaces = pyatspi.utils.listInterfaces(acc)
    if "Component" in interfaces:
        # Screen places less the window's: under a window manager that
        # frames the window, Qt's window coordinates give each element a
        # size grown by the window's place on the screen.
        ext = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        item.update(x=ext.x - origin[0], y=ext.y - origin[1], w=ext.width, h=ext.height)
    if "Text" in interfaces:
        text = acc.queryText()
        item["text"] = text.getText(0, text.characterCount)
        item["caret"] = text.caretOffset
    labels = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                target = relation.getTarget(i)
                if target is not None:
                    labels.append(target.name or "")
    item["labelled_by"] = labels
    states = acc.getState()
    item["showing"] = states.contains(pyatspi.STATE_SHOWING)
    item["enabled"] = states.contains(pyatspi.STATE_ENABLED)
    item["checked"] = states.contains(pyatspi.STATE_CHECKED)
    item["focused"] = states.contains(pyatspi.STATE_FOCUSED)
    return item


def walk(acc, depth, out, origin):
    out.append(element(acc, depth, origin))
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out, origin)


def main():
    title = sys.argv[1]
    role = sys.argv[2] if len(sys.argv) > 2 else None
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is None or window.name != title:
                continue
            if role and window.getRoleName() != role:
                continue
            if not window.getState().contains(pyatspi.STATE_SHOWING):
                continue
            out = []
            ext = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            walk(window, 0, out, (ext.x, ext.y))
            json.dump(out, sys.stdout)
            return 0
    return 2


if __name__ == "__main__":
    sys.exit(main())
