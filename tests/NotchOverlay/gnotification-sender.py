#!/usr/bin/python3
# Sends one notification the way a GNOME application does: GLib's own GNotification, which goes to
# the shell (org.gtk.Notifications) when it runs, or to the desktop portal with GTK_USE_PORTAL=1.
import sys

from gi.repository import Gio

app = Gio.Application(application_id=sys.argv[1], flags=Gio.ApplicationFlags.FLAGS_NONE)
if not app.register(None):
    sys.exit(1)
notification = Gio.Notification.new('Build finished')
notification.set_body('All tests passed')
app.send_notification('build', notification)
app.get_dbus_connection().flush_sync(None)
