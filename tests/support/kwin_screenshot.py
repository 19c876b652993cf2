#!/usr/bin/python3
# Saves what KWin shows as a PNG: KWin's own screenshot interface (org.kde.KWin.ScreenShot2), open
# to the test's session when KWin runs with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1. The picture
# comes through a pipe as raw pixels (QImage's 32-bit formats: BGRA in memory).
# Usage: kwin_screenshot.py OUT.png [X Y WIDTH HEIGHT]   (the whole 1280x720 screen by default)
import os
import sys
import threading

import gi

gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402


def capture(path, x=0, y=0, width=1280, height=720):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    read_end, write_end = os.pipe()
    chunks = []

    def drain():
        with os.fdopen(read_end, 'rb') as pipe:
            while chunk := pipe.read(1 << 20):
                chunks.append(chunk)
    reader = threading.Thread(target=drain)
    reader.start()
    fds = Gio.UnixFDList.new()
    fds.append(write_end)
    os.close(write_end)
    options = {'include-cursor': GLib.Variant('b', False), 'native-resolution': GLib.Variant('b', True)}
    reply, _ = bus.call_with_unix_fd_list_sync(
        'org.kde.KWin', '/org/kde/KWin/ScreenShot2', 'org.kde.KWin.ScreenShot2', 'CaptureArea',
        GLib.Variant('(iiuua{sv}h)', (x, y, width, height, options, 0)), GLib.VariantType('(a{sv})'),
        Gio.DBusCallFlags.NONE, 30000, fds, None)
    del fds
    reader.join(30)
    results = reply.unpack()[0]
    data = b''.join(chunks)
    w, h, stride = results['width'], results['height'], results['stride']
    rgba = bytearray(w * h * 4)
    for row in range(h):
        line = data[row * stride:row * stride + w * 4]
        out = memoryview(rgba)[row * w * 4:(row + 1) * w * 4]
        out[0::4] = line[2::4]
        out[1::4] = line[1::4]
        out[2::4] = line[0::4]
        out[3::4] = bytes([255]) * w
    pixbuf = GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(bytes(rgba)), GdkPixbuf.Colorspace.RGB, True, 8, w, h, w * 4)
    pixbuf.savev(path, 'png', [], [])
    return w, h


if __name__ == '__main__':
    area = [int(v) for v in sys.argv[2:6]]
    print('%s: %dx%d' % (sys.argv[1], *capture(sys.argv[1], *area)))
