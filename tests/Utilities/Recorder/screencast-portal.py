#!/usr/bin/python3
# The desktop portal's screen-sharing interface for test sessions, as xdg-desktop-portal documents
# org.freedesktop.portal.ScreenCast version 4 (its interface files in /usr/share/dbus-1/interfaces):
# owns org.freedesktop.portal.Desktop; CreateSession, SelectSources and Start answer through the
# Response signal of a Request object at the documented path, sessions are Session objects that
# only their owner may use, each step only in its order. Start shares a new PipeWire video node of
# its own, as the desktop makes one for each session (the arguments: its width and height; GStreamer's
# test pattern feeds it, in BGRx as GNOME's screen streams come), which goes with the session;
# OpenPipeWireRemote hands over a new connection to the PipeWire daemon of this runtime folder. For the tests, app.fenwold.brimlet.test.ScreenCast sets
# the code Start answers with (0 shared, 1 cancelled by the user, 2 failed), ends the sessions as the
# desktop's own "stop sharing" would, and counts them, and the times its chooser would have shown:
# a session selected with a persist_mode gets a restore token on Start, good for one later
# SelectSources, which then shares without asking.
import os
import re
import socket
import subprocess
import sys

from gi.repository import Gio, GLib

from portal_standin import PATH, Requests, interface, sender_part, serve, valid_token

CONTROL = '''
<node>
  <interface name="app.fenwold.brimlet.test.ScreenCast">
    <method name="SetStartResponse"><arg type="u" direction="in"/></method>
    <!-- the desktop ends every session, as its "stop sharing" control does -->
    <method name="EndSessions"/>
    <!-- sessions open now, sessions their owner closed -->
    <method name="Sessions"><arg type="u" direction="out"/><arg type="u" direction="out"/></method>
    <!-- Start answers that needed the chooser, and those a restore token answered -->
    <method name="Choosers"><arg type="u" direction="out"/><arg type="u" direction="out"/></method>
  </interface>
</node>'''

MONITOR, WINDOW = 1, 2
HIDDEN, EMBEDDED, METADATA = 1, 2, 4

screencast = interface('org.freedesktop.portal.ScreenCast')
session_interface = interface('org.freedesktop.portal.Session')
control = Gio.DBusNodeInfo.new_for_xml(CONTROL).interfaces[0]

width, height = int(sys.argv[1]), int(sys.argv[2])
streams_made = 0
start_response = 0
sessions = {}  # path: {'owner', 'state', 'registration'}
closed_by_owner = 0
choosers_shown = 0
choosers_skipped = 0
restore_tokens = set()  # issued, not yet used
requests = Requests()


def close_session(connection, path, by_owner):
    global closed_by_owner
    session = sessions.pop(path, None)
    if session is None:
        return
    connection.unregister_object(session['registration'])
    if session.get('source'):
        session['source'].terminate()
        session['source'].wait()
    if by_owner:
        closed_by_owner += 1
    else:
        connection.emit_signal(session['owner'], path, 'org.freedesktop.portal.Session', 'Closed',
                               GLib.Variant('(a{sv})', ({},)))


def owned_session(invocation, sender, path, state):
    session = sessions.get(path)
    if session is None or session['owner'] != sender:
        invocation.return_dbus_error('org.freedesktop.portal.Error.NotFound', 'No such session')
        return None
    if session['state'] != state:
        invocation.return_dbus_error('org.freedesktop.portal.Error.Failed', 'Session in the wrong state')
        return None
    return session


def portal_call(connection, sender, path, interface_name, method, parameters, invocation):
    global start_response, choosers_shown, choosers_skipped
    if interface_name == 'app.fenwold.brimlet.test.ScreenCast':
        if method == 'SetStartResponse':
            start_response = parameters.unpack()[0]
            invocation.return_value(None)
        elif method == 'EndSessions':
            for session_path in list(sessions):
                close_session(connection, session_path, False)
            invocation.return_value(None)
        elif method == 'Choosers':
            invocation.return_value(GLib.Variant('(uu)', (choosers_shown, choosers_skipped)))
        else:
            invocation.return_value(GLib.Variant('(uu)', (len(sessions), closed_by_owner)))
        return
    args = parameters.unpack()
    if method == 'CreateSession':
        options = args[0]
        handle = requests.new(connection, sender, options)
        session_token = options.get('session_handle_token', '')
        if handle is None or not valid_token(session_token):
            invocation.return_dbus_error('org.freedesktop.portal.Error.InvalidArgument', 'Invalid token')
            return
        session_path = '%s/session/%s/%s' % (PATH, sender_part(sender), session_token)
        if session_path in sessions:
            invocation.return_dbus_error('org.freedesktop.portal.Error.Exists', 'Session exists')
            return

        def session_call(connection, caller, object_path, interface_name, method, parameters, invocation):
            if caller != sessions.get(object_path, {}).get('owner'):
                invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied', 'Not your session')
                return
            close_session(connection, object_path, True)
            invocation.return_value(None)

        def session_property(connection, caller, object_path, interface_name, name):
            return GLib.Variant('u', 1)
        registration = connection.register_object(session_path, session_interface, session_call, session_property, None)
        sessions[session_path] = {'owner': sender, 'state': 'created', 'registration': registration}
        invocation.return_value(GLib.Variant('(o)', (handle,)))
        requests.respond(connection, sender, handle, 0, {'session_handle': GLib.Variant('o', session_path)})
    elif method == 'SelectSources':
        session_path, options = args
        session = owned_session(invocation, sender, session_path, 'created')
        if session is None:
            return
        handle = requests.new(connection, sender, options)
        if handle is None:
            invocation.return_dbus_error('org.freedesktop.portal.Error.InvalidArgument', 'Invalid token')
            return
        invocation.return_value(GLib.Variant('(o)', (handle,)))
        types = options.get('types', MONITOR)
        cursor = options.get('cursor_mode', HIDDEN)
        persist = options.get('persist_mode', 0)
        # Invalid input ends the session.
        if types & ~(MONITOR | WINDOW) or cursor not in (HIDDEN, EMBEDDED, METADATA) or persist not in (0, 1, 2):
            requests.respond(connection, sender, handle, 2, {})
            GLib.idle_add(lambda: close_session(connection, session_path, False) and False)
            return
        session['state'] = 'selected'
        session['persist'] = persist
        # A token is good once, whether or not it is kept again.
        token = options.get('restore_token', '')
        session['restored'] = token in restore_tokens
        restore_tokens.discard(token)
        requests.respond(connection, sender, handle, 0, {})
    elif method == 'Start':
        session_path, parent_window, options = args
        session = owned_session(invocation, sender, session_path, 'selected')
        if session is None:
            return
        handle = requests.new(connection, sender, options)
        if handle is None:
            invocation.return_dbus_error('org.freedesktop.portal.Error.InvalidArgument', 'Invalid token')
            return
        invocation.return_value(GLib.Variant('(o)', (handle,)))
        if session['restored']:
            choosers_skipped += 1
        else:
            choosers_shown += 1
        if start_response != 0 and not session['restored']:
            session['state'] = 'declined'
            requests.respond(connection, sender, handle, start_response, {})
            return
        session['state'] = 'starting'
        share_screen(connection, sender, handle, session_path, session)
    elif method == 'OpenPipeWireRemote':
        session_path, options = args
        if owned_session(invocation, sender, session_path, 'started') is None:
            return
        remote = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        remote.connect(os.path.join(os.environ.get('PIPEWIRE_RUNTIME_DIR', os.environ['XDG_RUNTIME_DIR']), 'pipewire-0'))
        fds = Gio.UnixFDList.new()
        fds.append(remote.fileno())
        remote.close()
        invocation.return_value_with_unix_fd_list(GLib.Variant('(h)', (0,)), fds)
    else:
        invocation.return_dbus_error('org.freedesktop.DBus.Error.UnknownMethod', method)


def share_screen(connection, sender, handle, session_path, session):
    global streams_made
    streams_made += 1
    name = 'brimlet-test-screen-%d' % streams_made
    session['source'] = subprocess.Popen(
        ['gst-launch-1.0', 'videotestsrc', 'is-live=true', 'pattern=ball', '!',
         'video/x-raw,format=BGRx,width=%d,height=%d,framerate=30/1' % (width, height), '!',
         'pipewiresink', 'mode=provide', 'stream-properties=props,media.class=Video/Source,node.name=' + name],
        stdout=subprocess.DEVNULL)
    tries = [0]

    def node_appeared():
        if sessions.get(session_path) is not session:
            return False
        listing = subprocess.run(['pw-cli', 'ls', 'Node'], capture_output=True, text=True).stdout
        node = None
        for block in re.split(r'\n(?=\s*id \d+,)', listing):
            found = re.match(r'\s*id (\d+),', block)
            if found and 'node.name = "%s"' % name in block:
                node = int(found.group(1))
        if node is None:
            tries[0] += 1
            if tries[0] > 100:
                requests.respond(connection, sender, handle, 2, {})
                close_session(connection, session_path, False)
                return False
            return True
        session['state'] = 'started'
        stream = (node, {'id': GLib.Variant('s', '0'),
                         'position': GLib.Variant('(ii)', (0, 0)),
                         'size': GLib.Variant('(ii)', (width, height)),
                         'source_type': GLib.Variant('u', MONITOR)})
        results = {'streams': GLib.Variant('a(ua{sv})', [stream])}
        if session['persist']:
            token = 'restore_%d' % streams_made
            restore_tokens.add(token)
            results['restore_token'] = GLib.Variant('s', token)
        requests.respond(connection, sender, handle, 0, results)
        return False
    GLib.timeout_add(100, node_appeared)


def portal_property(connection, sender, path, interface_name, name):
    return GLib.Variant('u', {'AvailableSourceTypes': MONITOR | WINDOW,
                              'AvailableCursorModes': HIDDEN | EMBEDDED | METADATA,
                              'version': 4}[name])


serve([(screencast, portal_call, portal_property), (control, portal_call, None)])
