#!/usr/bin/python3
# A full-screen window of the desktop (run it as a Wayland client) that writes "ready W H" once it
# covers the screen and then one line per mouse button pressed on it: "press X Y" in screen
# coordinates. It is the window a user works in below the notch.
# Usage: click-logger-window.py LOG
import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk, Gtk  # noqa: E402

log = open(sys.argv[1], 'a', buffering=1)
window = Gtk.Window(title='click logger')
window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)
announced = False


def on_configure(widget, event):
    # Ready once it covers its monitor (the full-screen state comes before the full-screen size).
    global announced
    monitor = widget.get_display().get_monitor_at_window(widget.get_window()).get_geometry()
    if not announced and (event.width, event.height) == (monitor.width, monitor.height):
        announced = True
        log.write('ready %d %d\n' % (event.width, event.height))
    return False


def on_press(widget, event):
    # The window covers the screen from its top-left corner: window and screen coordinates agree.
    if event.type == Gdk.EventType.BUTTON_PRESS:
        log.write('press %d %d\n' % (round(event.x), round(event.y)))
    return False


window.connect('configure-event', on_configure)
window.connect('button-press-event', on_press)
window.connect('destroy', Gtk.main_quit)
window.fullscreen()
window.show_all()
Gtk.main()
