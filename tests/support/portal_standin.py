# What the desktop portal's stand-ins for test sessions share, as xdg-desktop-portal documents its
# interfaces (their files in /usr/share/dbus-1/interfaces): each call that asks the user answers
# through the Response signal of a Request object at the documented path, after the method's own
# reply, and the stand-in owns org.freedesktop.portal.Desktop. Imported by the stand-ins beside
# the tests (their run scripts put this folder on PYTHONPATH).
import os
import sys

from gi.repository import Gio, GLib

INTERFACES = '/usr/share/dbus-1/interfaces'
PATH = '/org/freedesktop/portal/desktop'


def interface(name):
    with open(os.path.join(INTERFACES, name + '.xml')) as xml:
        return Gio.DBusNodeInfo.new_for_xml(xml.read()).lookup_interface(name)


def sender_part(sender):
    return sender[1:].replace('.', '_')


def valid_token(token):
    return bool(token) and all(c.isalnum() or c == '_' for c in token)


class Requests:
    """The Request objects of the calls not answered yet. A request closed by its caller (Close)
    goes without an answer, as the portal's does; on_close, when set, is told its path."""

    def __init__(self, on_close=None):
        self.interface = interface('org.freedesktop.portal.Request')
        self.registrations = {}  # path: registration
        self.on_close = on_close

    def new(self, connection, sender, options):
        """The new request's path, or None for a bad or used handle token."""
        token = options.get('handle_token', 'request%d' % id(options))
        if not valid_token(token):
            return None
        path = '%s/request/%s/%s' % (PATH, sender_part(sender), token)
        if path in self.registrations:
            return None

        def request_call(connection, caller, object_path, interface_name, method, parameters, invocation):
            invocation.return_value(None)
            if method == 'Close':
                registration = self.registrations.pop(object_path, None)
                if registration is not None:
                    connection.unregister_object(registration)
                if self.on_close:
                    self.on_close(object_path)
        self.registrations[path] = connection.register_object(path, self.interface, request_call, None, None)
        return path

    def open(self, path):
        """Whether the request is still there: neither answered nor closed."""
        return path in self.registrations

    def respond(self, connection, sender, path, code, results):
        # After the method's own reply, as the portal does; the request object goes with its answer,
        # and a closed one gives none.
        def emit():
            if path not in self.registrations:
                return False
            connection.emit_signal(sender, path, 'org.freedesktop.portal.Request', 'Response',
                                   GLib.Variant('(ua{sv})', (code, results)))
            registration = self.registrations.pop(path, None)
            if registration is not None:
                connection.unregister_object(registration)
            return False
        GLib.idle_add(emit)


def serve(objects):
    """Registers (interface, method call, property getter) at the portal's path on the session bus,
    owns the portal's name (printing "owned NAME" once it does) and runs until the name is lost."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    for info, method_call, get_property in objects:
        bus.register_object(PATH, info, method_call, get_property, None)

    def acquired(connection, name):
        print('owned', name, flush=True)

    def lost(connection, name):
        sys.exit('lost the name ' + name)
    Gio.bus_own_name_on_connection(bus, 'org.freedesktop.portal.Desktop', Gio.BusNameOwnerFlags.NONE, acquired, lost)
    GLib.MainLoop().run()
