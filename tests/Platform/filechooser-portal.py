#!/usr/bin/python3
# The desktop portal's file chooser for test sessions, as xdg-desktop-portal documents
# org.freedesktop.portal.FileChooser (its interface file in /usr/share/dbus-1/interfaces): owns
# org.freedesktop.portal.Desktop; OpenFile and SaveFile answer through the Response signal of a
# Request object at the documented path, after the method's own reply, as the user's choice in the
# desktop's dialog would. SaveFile chooses the proposed name in the proposed folder, OpenFile the
# files app.fenwold.brimlet.test.FileChooser.SetOpenFiles names; SetResponse sets the code (0
# chosen, 1 cancelled by the user). SetStalled(true) makes it a portal slow to start its dialogs:
# each OpenFile and SaveFile is held without a reply until Release, which replies to them and
# leaves their dialogs open until Answer answers them. SetAnswerFirst(true) sends the Response of
# each OpenFile and SaveFile ahead of the method's reply: the order in which Qt can hand a client
# the two when they arrive together. A request closed by its caller ends at the portal (no Response
# comes, as xdg-desktop-portal has it) and its dialog goes with it, unless SetKeepDialogOnClose(true)
# makes it a backend that ignores the close, as GNOME's does for a dialog it has not shown yet: the
# dialog stays until Answer, and its answer, which reaches no one, is logged as
# {"method": "Lost", "path": ...}. Every call is written to the log file (the first argument) as
# one JSON line: the method, the title and the options; a request closed by its caller as
# {"method": "Close", "path": ...}.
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
    <method name="SetStalled"><arg type="b" direction="in"/></method>
    <method name="SetAnswerFirst"><arg type="b" direction="in"/></method>
    <method name="SetKeepDialogOnClose"><arg type="b" direction="in"/></method>
    <method name="Release"/>
    <method name="Answer"/>
  </interface>
</node>'''

chooser = interface('org.freedesktop.portal.FileChooser')
control = Gio.DBusNodeInfo.new_for_xml(CONTROL).interfaces[0]
log = sys.argv[1]
response = 0
open_files = []
stalled = False
answer_first = False
keep_dialog_on_close = False
held = []      # (invocation, handle) of the calls not replied to yet
dialogs = []   # (connection, sender, handle, method, options) of the dialogs left open


def write_log(entry):
    with open(log, 'a') as out:
        out.write(json.dumps(entry) + '\n')


def closed(path):
    write_log({'method': 'Close', 'path': path})
    if not keep_dialog_on_close:
        dialogs[:] = [dialog for dialog in dialogs if dialog[2] != path]


requests = Requests(on_close=closed)


def text(value):
    # Paths are bytes ending in a NUL.
    if isinstance(value, (bytes, bytearray)):
        return bytes(value).rstrip(b'\0').decode()
    if isinstance(value, list) and all(isinstance(v, int) for v in value):
        return bytes(value).rstrip(b'\0').decode()
    return value


def answer(connection, sender, handle, method, options):
    if not requests.open(handle):
        write_log({'method': 'Lost', 'path': handle})
        return
    if response != 0:
        requests.respond(connection, sender, handle, response, {})
    elif method == 'SaveFile':
        chosen = os.path.join(text(options['current_folder']), options['current_name'])
        requests.respond(connection, sender, handle, 0, {'uris': GLib.Variant('as', [GLib.filename_to_uri(chosen)])})
    else:
        requests.respond(connection, sender, handle, 0,
                {'uris': GLib.Variant('as', [GLib.filename_to_uri(p) for p in open_files])})


def control_call(connection, method, parameters, invocation):
    global response, open_files, stalled, answer_first, keep_dialog_on_close
    if method == 'SetResponse':
        response = parameters.unpack()[0]
    elif method == 'SetOpenFiles':
        open_files = parameters.unpack()[0]
    elif method == 'SetStalled':
        stalled = parameters.unpack()[0]
    elif method == 'SetAnswerFirst':
        answer_first = parameters.unpack()[0]
    elif method == 'SetKeepDialogOnClose':
        keep_dialog_on_close = parameters.unpack()[0]
    elif method == 'Release':
        for call, handle in held:
            call.return_value(GLib.Variant('(o)', (handle,)))
        held.clear()
    else:
        for dialog in dialogs:
            answer(*dialog)
        dialogs.clear()
    invocation.return_value(None)


def portal_call(connection, sender, path, interface_name, method, parameters, invocation):
    if interface_name == 'app.fenwold.brimlet.test.FileChooser':
        control_call(connection, method, parameters, invocation)
        return
    parent, title, options = parameters.unpack()
    handle = requests.new(connection, sender, options)
    if handle is None:
        invocation.return_dbus_error('org.freedesktop.portal.Error.InvalidArgument', 'bad handle token')
        return
    write_log({'method': method, 'parent': parent, 'title': title,
               'options': {key: text(value) for key, value in options.items()}})
    if stalled:
        held.append((invocation, handle))
        dialogs.append((connection, sender, handle, method, options))
        return
    if answer_first:
        # Both go out from idle callbacks, which run in the order they were added.
        answer(connection, sender, handle, method, options)

        def reply():
            invocation.return_value(GLib.Variant('(o)', (handle,)))
            return False
        GLib.idle_add(reply)
        return
    invocation.return_value(GLib.Variant('(o)', (handle,)))
    answer(connection, sender, handle, method, options)


def portal_property(connection, sender, path, interface_name, name):
    return GLib.Variant('u', 3)


serve([(chooser, portal_call, portal_property), (control, portal_call, None)])
