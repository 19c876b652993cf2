#!/usr/bin/python3
# A Secret Service that never answers, as a wedged keyring or another program of the user's that
# owns the name behaves: owns org.freedesktop.secrets on the session bus, writes one line per
# method call it receives ("call INTERFACE.MEMBER") to the file given, and answers none of them.
# Prints "ready" once it owns the name; runs until it is ended.
# Usage: silent-secret-service.py LOG
import sys

from gi.repository import Gio, GLib

log = open(sys.argv[1], 'a', buffering=1)


def swallow(connection, message, incoming):
    if incoming and message.get_message_type() == Gio.DBusMessageType.METHOD_CALL \
            and message.get_sender() != 'org.freedesktop.DBus':
        log.write('call %s.%s\n' % (message.get_interface(), message.get_member()))
        return None
    return message


bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.add_filter(swallow)
loop = GLib.MainLoop()


def owned(*_):
    print('ready', flush=True)


Gio.bus_own_name_on_connection(bus, 'org.freedesktop.secrets', Gio.BusNameOwnerFlags.NONE, owned,
                               lambda *_: loop.quit())
loop.run()
