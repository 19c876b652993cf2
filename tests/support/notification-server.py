#!/usr/bin/python3
# A desktop notification server for test sessions, as the Desktop Notifications Specification
# describes it: owns org.freedesktop.Notifications on the session bus and accepts every Notify,
# answering with a new id. Runs until it is ended.
from gi.repository import Gio, GLib

INTERFACE = '''
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
</node>'''

last_id = 0


def call(connection, sender, path, interface, method, parameters, invocation):
    global last_id
    if method == 'Notify':
        last_id += 1
        invocation.return_value(GLib.Variant('(u)', (last_id,)))
    elif method == 'CloseNotification':
        invocation.return_value(None)
    elif method == 'GetCapabilities':
        invocation.return_value(GLib.Variant('(as)', (['body'],)))
    else:
        invocation.return_value(GLib.Variant('(ssss)', ('test-notifications', 'Brimlet tests', '1', '1.2')))


def bus_acquired(connection, name):
    # The object is there before the name is asked for.
    connection.register_object('/org/freedesktop/Notifications',
                               Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0], call, None, None)


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, 'org.freedesktop.Notifications', Gio.BusNameOwnerFlags.NONE,
                 bus_acquired, None, lambda *args: loop.quit())
loop.run()
