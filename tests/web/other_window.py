#!/usr/bin/python3
"""A window of another program for the browser to lose the focus to, as on a desktop: a GTK
window titled "otra ventana" with a text field, seen by a screen reader through AT-SPI like any
desktop program's. Runs until killed."""

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

window = Gtk.Window(title="otra ventana")
window.set_default_size(300, 100)
window.move(900, 800)
entry = Gtk.Entry()
entry.set_text("otra ventana")
window.add(entry)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
