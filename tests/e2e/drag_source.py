"""A file manager's part in a drag, and nothing more: a small GTK window at a
given place that offers the files named on its command line as a drag of
text/uri-list (the X drag-and-drop protocol, as file managers speak it).

    drag_source.py X Y FILE...

prints "ready" once the window is shown, and "finished" once the drag has
ended; the journey moves the pointer with xdotool."""

import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

TITLE = "Files to drag"


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    uris = [GLib.filename_to_uri(path, None) for path in sys.argv[3:]]

    window = Gtk.Window(title=TITLE)
    window.set_default_size(160, 100)
    window.move(x, y)
    box = Gtk.EventBox()
    box.add(Gtk.Label(label=f"{len(uris)} files"))
    window.add(box)

    box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    box.drag_source_add_uri_targets()

    def data_get(widget, context, selection, info, time):
        selection.set_uris(uris)

    def drag_end(widget, context):
        print("finished", flush=True)

    box.connect("drag-data-get", data_get)
    box.connect("drag-end", drag_end)
    window.connect("map-event", lambda *a: print("ready", flush=True))
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
