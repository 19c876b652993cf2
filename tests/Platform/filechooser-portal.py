#!/usr/bin/python3
# The desktop portal's file chooser for test sessions, as xdg-desktop-portal documents
# org.freedesktop.portal.FileChooser (its interface file in /usr/share/dbus-1/interfaces): owns
# org.freedesktop.portal.Desktop; OpenFile and SaveFile answer through the Response signal of a
# Request object at the documented path, after the method's own reply, as the user's choice in the
# desktop's dialog would. SaveFile chooses the proposed name in the proposed folder, OpenFile the
# files app.fenwold.brimlet.test.FileChooser.SetOpenFiles names; SetResponse sets the code (0
# chosen, 1 cancelled by the user). Every call is written to the log file (the first argument) as
# one JSON line: the method, the title and the options.
import json
import os
import sys

from gi.repository import Gio, GLib

from portal_standin import Requests, interface, serve

CONTROL = '''
<node>
  <interface name="app.fenwold.brimlet.test.FileChooser">
    <method name="SetResponse"><arg type="u" direction="in"/></method>
    <method name="SetOpenFiles"><arg type="as" direction="in"/></method>
  </interface>
</node>'''

chooser = interface('org.freedesktop.portal.FileChooser')
control = Gio.DBusNodeInfo.new_for_xml(CONTROL).interfaces[0]
requests = Requests()
log = sys.argv[1]
response = 0
open_files = []


def text(value):
    # Paths are bytes ending in a NUL.
    if isinstance(value, (bytes, bytearray)):
        return bytes(value).rstrip(b'\0').decode()
    if isinstance(value, list) and all(isinstance(v, int) for v in value):
        return bytes(value).rstrip(b'\0').decode()
    return value


def portal_call(connection, sender, path, interface_name, method, parameters, invocation):
    global response, open_files
    if interface_name == 'app.fenwold.brimlet.test.FileChooser':
        if method == 'SetResponse':
            response = parameters.unpack()[0]
        else:
            open_files = parameters.unpack()[0]
        invocation.return_value(None)
        return
    parent, title, options = parameters.unpack()
    handle = requests.new(connection, sender, options)
    if handle is None:
        invocation.return_dbus_error('org.freedesktop.portal.Error.InvalidArgument', 'bad handle token')
        return
    with open(log, 'a') as out:
        out.write(json.dumps({'method': method, 'parent': parent, 'title': title,
                              'options': {key: text(value) for key, value in options.items()}}) + '\n')
    invocation.return_value(GLib.Variant('(o)', (handle,)))
    if response != 0:
        requests.respond(connection, sender, handle, response, {})
    elif method == 'SaveFile':
        chosen = os.path.join(text(options['current_folder']), options['current_name'])
        requests.respond(connection, sender, handle, 0, {'uris': GLib.Variant('as', [GLib.filename_to_uri(chosen)])})
    else:
        requests.respond(connection, sender, handle, 0,
                {'uris': GLib.Variant('as', [GLib.filename_to_uri(p) for p in open_files])})


def portal_property(connection, sender, path, interface_name, name):
    return GLib.Variant('u', 3)


serve([(chooser, portal_call, portal_property), (control, portal_call, None)])
