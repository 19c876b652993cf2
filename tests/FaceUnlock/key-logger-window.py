#!/usr/bin/python3
# An ordinary window of the desktop that writes every key it receives to the file named by its
# argument, one line each ("key a"), and "focused" when it gets the keyboard focus: the window a
# user had in front before the lock, which must receive nothing of a typed password.
import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk, Gtk  # noqa: E402

log = open(sys.argv[1], 'a', buffering=1)
window = Gtk.Window(title='key logger')
window.set_default_size(400, 300)
window.connect('key-press-event', lambda w, e: log.write('key %s\n' % Gdk.keyval_name(e.keyval)) and False)
window.connect('focus-in-event', lambda w, e: log.write('focused\n') and False)
window.connect('destroy', Gtk.main_quit)
window.show_all()
window.present()
Gtk.main()
