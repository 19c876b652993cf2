#!/usr/bin/python3
# A StatusNotifierWatcher with a host registered, as Plasma's panel or GNOME's AppIndicator extension
# offer it on the session bus: items that register are written to the file named by the argument,
# one bus name a line. The host's side (showing the item, its menu) is the test's to play.
# Usage: sni-watcher-standin.py ITEMS_FILE
import sys

import gi

gi.require_version('Gio', '2.0')
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = '''
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>'''

items = []
log = open(sys.argv[1], 'a', buffering=1)


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == 'RegisterStatusNotifierItem':
        service = parameters.unpack()[0]
        # An item may give its object path instead of its bus name: the sender is the name then.
        name = sender if service.startswith('/') else service
        items.append(name)
        log.write(name + '\n')
        connection.emit_signal(None, path, interface, 'StatusNotifierItemRegistered', GLib.Variant('(s)', (name,)))
    invocation.return_value(None)


def on_get(connection, sender, path, interface, name):
    if name == 'RegisteredStatusNotifierItems':
        return GLib.Variant('as', items)
    if name == 'IsStatusNotifierHostRegistered':
        return GLib.Variant('b', True)
    return GLib.Variant('i', 0)


def on_bus(connection, name):
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object('/StatusNotifierWatcher', node.interfaces[0], on_call, on_get, None)


Gio.bus_own_name(Gio.BusType.SESSION, 'org.kde.StatusNotifierWatcher', Gio.BusNameOwnerFlags.NONE, on_bus, None,
                 lambda *args: sys.exit(1))
GLib.MainLoop().run()
