"""Inside a GNOME Shell test session: the session bus, GNOME's own pointer and keyboard (Mutter's
RemoteDesktop interface) and pictures of the screen through the desktop's Screenshot portal.
run-on-gnome-with-portal.sh puts this file beside the test program (BRIMLET_TEST_DIR)."""
import os
import shutil
import time
import urllib.parse

import gi

gi.require_version('Gio', '2.0')
from gi.repository import Gio, GLib  # noqa: E402

BTN_LEFT = 0x110
BTN_RIGHT = 0x111

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(name, path, interface, method, args=None, reply=None):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, 30000, None)


class Seat:
    """GNOME's pointer and keyboard. The pointer moves by relative motions from the top-left corner,
    where it is pinned first; with ABSOLUTE, move_absolute moves it to a place as a tablet or a remote
    desktop does (Mutter takes such motion only within a screen cast of the monitor, which needs the
    session's PipeWire)."""

    def __init__(self, absolute=False):
        self.session = call('org.gnome.Mutter.RemoteDesktop', '/org/gnome/Mutter/RemoteDesktop',
                            'org.gnome.Mutter.RemoteDesktop', 'CreateSession', None, '(o)').unpack()[0]
        self.stream = None
        if absolute:
            session_id = call('org.gnome.Mutter.RemoteDesktop', self.session, 'org.freedesktop.DBus.Properties', 'Get',
                              GLib.Variant('(ss)', ('org.gnome.Mutter.RemoteDesktop.Session', 'SessionId')),
                              '(v)').unpack()[0]
            cast = call('org.gnome.Mutter.ScreenCast', '/org/gnome/Mutter/ScreenCast', 'org.gnome.Mutter.ScreenCast',
                        'CreateSession', GLib.Variant('(a{sv})', ({'remote-desktop-session-id': GLib.Variant('s', session_id)},)),
                        '(o)').unpack()[0]
            self.stream = call('org.gnome.Mutter.ScreenCast', cast, 'org.gnome.Mutter.ScreenCast.Session', 'RecordMonitor',
                               GLib.Variant('(sa{sv})', ('', {})), '(o)').unpack()[0]
        self.session_call('Start')
        self.position = None

    def session_call(self, method, args=None):
        call('org.gnome.Mutter.RemoteDesktop', self.session, 'org.gnome.Mutter.RemoteDesktop.Session', method, args)

    def move_to(self, x, y):
        if self.position is None:
            self.session_call('NotifyPointerMotionRelative', GLib.Variant('(dd)', (-20000.0, -20000.0)))
            self.position = (0, 0)
        dx, dy = x - self.position[0], y - self.position[1]
        self.session_call('NotifyPointerMotionRelative', GLib.Variant('(dd)', (float(dx), float(dy))))
        self.position = (x, y)

    def stop(self):
        """Ends the session (and its screen cast): GNOME's screen-sharing state goes with it."""
        self.session_call('Stop')

    def glide(self, points):
        """Moves through POINTS without resting at any: the motions go out together, unawaited
        (an awaited reply on a busy machine would hold the pointer at each)."""
        if self.position is None:
            self.move_to(0, 0)
        for x, y in points:
            dx, dy = x - self.position[0], y - self.position[1]
            bus.call('org.gnome.Mutter.RemoteDesktop', self.session, 'org.gnome.Mutter.RemoteDesktop.Session',
                     'NotifyPointerMotionRelative', GLib.Variant('(dd)', (float(dx), float(dy))), None,
                     Gio.DBusCallFlags.NONE, 30000, None, None)
            self.position = (x, y)
        bus.flush_sync(None)
        self.session_call('NotifyPointerMotionRelative', GLib.Variant('(dd)', (0.0, 0.0)))

    def move_absolute(self, x, y):
        self.session_call('NotifyPointerMotionAbsolute', GLib.Variant('(sdd)', (self.stream, float(x), float(y))))
        self.position = (x, y)

    def click_here(self, button=BTN_LEFT):
        self.session_call('NotifyPointerButton', GLib.Variant('(ib)', (button, True)))
        self.session_call('NotifyPointerButton', GLib.Variant('(ib)', (button, False)))

    def key(self, keysym):
        self.session_call('NotifyKeyboardKeysym', GLib.Variant('(ub)', (keysym, True)))
        self.session_call('NotifyKeyboardKeysym', GLib.Variant('(ub)', (keysym, False)))

    def type(self, text):
        for character in text:
            self.key(ord(character))

    def double_click(self, x, y, button=BTN_LEFT):
        """Two clicks as one double click: the shell times each event as it takes the call, and a
        reply awaited between them on a busy machine parts them by more than a double click's
        time. So the four calls go out together, unawaited, in order."""
        self.move_to(x, y)
        for pressed in (True, False, True, False):
            bus.call('org.gnome.Mutter.RemoteDesktop', self.session, 'org.gnome.Mutter.RemoteDesktop.Session',
                     'NotifyPointerButton', GLib.Variant('(ib)', (button, pressed)), None, Gio.DBusCallFlags.NONE,
                     30000, None, None)
        bus.flush_sync(None)
        # A call after them answers once the shell has taken them all.
        self.session_call('NotifyPointerMotionRelative', GLib.Variant('(dd)', (0.0, 0.0)))

    def click(self, x, y, button=BTN_LEFT):
        self.move_to(x, y)
        self.session_call('NotifyPointerButton', GLib.Variant('(ib)', (button, True)))
        self.session_call('NotifyPointerButton', GLib.Variant('(ib)', (button, False)))


def portal_screenshot(folder, name):
    """Saves the screen through the desktop portal as FOLDER/NAME.png (its permission is granted by
    the session); false when the portal took none."""
    token = 'look%d' % int(time.monotonic() * 1000)
    sender = bus.get_unique_name()[1:].replace('.', '_')
    request = '/org/freedesktop/portal/desktop/request/%s/%s' % (sender, token)
    result = {}
    loop = GLib.MainLoop()

    def on_response(connection, sender_name, path, interface, signal, parameters):
        code, results = parameters.unpack()
        result['uri'] = results.get('uri') if code == 0 else None
        loop.quit()

    subscription = bus.signal_subscribe('org.freedesktop.portal.Desktop', 'org.freedesktop.portal.Request',
                                        'Response', request, None, Gio.DBusSignalFlags.NO_MATCH_RULE, on_response)
    call('org.freedesktop.portal.Desktop', '/org/freedesktop/portal/desktop', 'org.freedesktop.portal.Screenshot',
         'Screenshot', GLib.Variant('(sa{sv})', ('', {'handle_token': GLib.Variant('s', token),
                                                      'interactive': GLib.Variant('b', False)})))
    GLib.timeout_add_seconds(60, loop.quit)
    loop.run()
    bus.signal_unsubscribe(subscription)
    if not result.get('uri'):
        return False
    os.makedirs(folder, exist_ok=True)
    shutil.copy(urllib.parse.unquote(urllib.parse.urlparse(result['uri']).path), os.path.join(folder, name + '.png'))
    return True
