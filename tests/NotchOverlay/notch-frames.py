#!/usr/bin/python3
# On an X server with a compositing manager (notch-frames-on-xcompmgr.sh): the screen as the
# compositor shows it, grabbed over and over while brimlet's notch opens the island, closes it and
# glows for a notification. Every frame must show the notch whole and centred: its drawn rows
# centred on the screen's centre (open and close; a picture drawn for another place of the window is
# shifted in every row), and no drawn pixel in the notch window's edge column with the background
# just outside it (a picture cut at the window's side, the glow's halo too). The body's outline is
# symmetric about its centre in every row, so a row drawn further out on one side than on the other
# is the island's content showing past the outline (in a rounded corner, while the body moves).
# --resting-island: as a user has it by default, with the resting island, and the weather rim on
# (on a screen without a notch the rim keeps the resting island in view); the forecast service does
# not answer, so the rim draws its outline and no weather. The island then opens from the resting
# island and closes back to it, its window mapped at rest, and the glow runs around it.
# Usage: notch-frames.py [--resting-island] BRIMLET SHOTS_FOLDER
import ctypes
import json
import os
import socket
import subprocess
import sys
import threading
import time

resting_island = sys.argv[1] == '--resting-island'
if resting_island:
    del sys.argv[1]
brimlet, shots = sys.argv[1], sys.argv[2]
os.makedirs(shots, exist_ok=True)
# A defect's picture from an earlier run is not one of this run.
for old in os.listdir(shots):
    if old.endswith('.png'):
        os.remove(os.path.join(shots, old))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
from brimlet_listing import describe, fail, item, log_tail, painted_area, wait_for  # noqa: E402

log_tail(os.path.join(os.environ['HOME'], 'brimlet.err'), 3000)


class XImage(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int), ('format', ctypes.c_int),
                ('data', ctypes.POINTER(ctypes.c_ubyte)), ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
                ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int), ('depth', ctypes.c_int),
                ('bytes_per_line', ctypes.c_int), ('bits_per_pixel', ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int), ('height', ctypes.c_int),
                ('border_width', ctypes.c_int), ('depth', ctypes.c_int), ('visual', ctypes.c_void_p),
                ('root', ctypes.c_ulong), ('class_', ctypes.c_int), ('bit_gravity', ctypes.c_int),
                ('win_gravity', ctypes.c_int), ('backing_store', ctypes.c_int), ('backing_planes', ctypes.c_ulong),
                ('backing_pixel', ctypes.c_ulong), ('save_under', ctypes.c_int), ('colormap', ctypes.c_ulong),
                ('map_installed', ctypes.c_int), ('map_state', ctypes.c_int), ('all_event_masks', ctypes.c_long),
                ('your_event_mask', ctypes.c_long), ('do_not_propagate_mask', ctypes.c_long),
                ('override_redirect', ctypes.c_int), ('screen', ctypes.c_void_p)]


xlib = ctypes.CDLL('libX11.so.6')
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XGetImage.restype = ctypes.POINTER(XImage)
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                           ctypes.c_ulong, ctypes.c_int]
xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
xlib.XFree.argtypes = [ctypes.c_void_p]
xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XGetSelectionOwner.restype = ctypes.c_ulong
xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
ZPIXMAP, ALL_PLANES, STATIC_GRAVITY, IS_VIEWABLE = 2, 0xffffffff, 10, 2

display = xlib.XOpenDisplay(None)
if not display:
    fail('cannot open the X display')
root = xlib.XDefaultRootWindow(display)
if not xlib.XGetSelectionOwner(display, xlib.XInternAtom(display, b'_NET_WM_CM_S0', 0)):
    fail('no compositing manager owns _NET_WM_CM_S0')
screen = subprocess.run(['xwininfo', '-root'], capture_output=True, text=True).stdout
width = int(screen.split('Width:')[1].split()[0])
centre = width // 2
# The panel's frame: 614 wide, centred, from the top edge (no panel along the top here).
left, span, rows = centre - 307, 614, 520
# Every third row: the rounded corners are a few rows high.
sampled = list(range(0, rows, 3))


def listed(name):
    return item(name, enabled=None) is not None


def notch_window():
    tree = subprocess.run(['xwininfo', '-root', '-tree'], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        if '"Brimlet notch"' in line:
            return int(line.split()[0], 16)
    return None


def geometry(window):
    attributes = XWindowAttributes()
    if not xlib.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        return None
    return (attributes.x, attributes.y, attributes.width, attributes.height,
            attributes.map_state == IS_VIEWABLE, attributes.bit_gravity)



class Frame:
    def __init__(self, phase, pixels, stride, before, after):
        self.phase, self.pixels, self.stride, self.before, self.after = phase, pixels, stride, before, after
        self.at = time.monotonic()

    def pixel(self, x, y):
        at = y * self.stride + (x - left) * 4
        return self.pixels[at], self.pixels[at + 1], self.pixels[at + 2]

    def drawn(self, x, y, background):
        return max(abs(a - b) for a, b in zip(self.pixel(x, y), background)) > 8


frames = []
phase = ['start']
grabbing = [True]


def grab(window):
    # A connection of its own: Xlib is not shared between threads here. Only grabbing here; the
    # frames are looked at once all is grabbed.
    own = xlib.XOpenDisplay(None)
    own_root = xlib.XDefaultRootWindow(own)
    while grabbing[0]:
        before = geometry_on(own, window)
        if not (before and before[4]):
            # Nothing to check while the window is unmapped; the grab still marks that it is.
            frames.append(Frame(phase[0], None, 0, before, before))
            time.sleep(0.005)
            continue
        image = xlib.XGetImage(own, own_root, left - 2, 0, span + 4, rows, ALL_PLANES, ZPIXMAP)
        after = geometry_on(own, window)
        if not image:
            continue
        contents = image.contents
        stride = contents.bytes_per_line
        pixels = ctypes.string_at(contents.data, stride * contents.height)
        xlib.XFree(contents.data)
        xlib.XFree(image)
        # Shifted by the two columns grabbed left of the frame.
        frame = Frame(phase[0], pixels[8:], stride, before, after)
        frames.append(frame)


def geometry_on(connection, window):
    attributes = XWindowAttributes()
    if not xlib.XGetWindowAttributes(connection, window, ctypes.byref(attributes)):
        return None
    return attributes.x, attributes.y, attributes.width, attributes.height, attributes.map_state == IS_VIEWABLE


def save(frame, name):
    import gi
    gi.require_version('GdkPixbuf', '2.0')
    from gi.repository import GdkPixbuf, GLib
    rgba = bytearray()
    for y in range(rows):
        row = frame.pixels[y * frame.stride:y * frame.stride + span * 4]
        for x in range(span):
            b, g, r = row[4 * x], row[4 * x + 1], row[4 * x + 2]
            rgba += bytes((r, g, b, 255))
    picture = GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(bytes(rgba)), GdkPixbuf.Colorspace.RGB, True, 8, span, rows,
                                              span * 4)
    picture.savev(os.path.join(shots, name + '.png'), 'png', [], [])


def defects(frame, check_centre):
    """What is wrong with the frame: its rows off the centre or one-sided, a drawn edge column of the
    window."""
    found = []
    rows_drawn = []
    for y in sampled:
        background = frame.pixel(left, y)
        xs = [x for x in range(left, left + span) if frame.drawn(x, y, background)]
        if not xs:
            continue
        lo, hi = xs[0], xs[-1]
        rows_drawn.append((y, lo, hi))
        window = frame.before
        if window and window == frame.after and window[4] and window[1] <= y < window[1] + window[3]:
            wl, wr = window[0], window[0] + window[2] - 1
            for edge, outside in ((wl, wl - 1), (wr, wr + 1)):
                if left <= outside < left + span and frame.drawn(edge, y, background) \
                        and not frame.drawn(outside, y, background):
                    found.append('row %d drawn in the window\'s edge column %d (window %s)' % (y, edge, window[:4]))
    if check_centre and rows_drawn:
        # The picture's place is the middle row's offset; every row is centred on it, or something
        # shows past the outline on one side.
        offsets = sorted((lo + hi) / 2 - (centre - 0.5) for _, lo, hi in rows_drawn)
        offset = offsets[len(offsets) // 2]
        if abs(offset) > 1.5:
            found.append('rows drawn %.1f pixels off the centre %d (%s; window %s, then %s)' % (
                offset, centre, ', '.join('row %d from %d to %d' % row for row in rows_drawn[:3]),
                frame.before[:4] if frame.before else None, frame.after[:4] if frame.after else None))
        # Four pixels further out on one side than on the other: at the outline's soft edge a grey
        # of the content over the black body can look like the background for a pixel or three.
        for y, lo, hi in rows_drawn:
            if abs((lo + hi) / 2 - (centre - 0.5) - offset) > 2:
                found.append('row %d drawn from %d to %d, past the outline on one side (the picture\'s '
                             'centre %.1f)' % (y, lo, hi, centre - 0.5 + offset))
    return found


# The glow's frames the check needs at least: the glow whole in a few of them.
glow_frames_needed = 3


def shown_frames(name):
    return [f for f in frames if f.phase == name and f.before and f.before[4]]


# The resting island at rest, as grabbed last before the glow: what the glow is drawn over.
at_rest = []


def lit(frame):
    """Whether the glow is drawn in the frame: its window may be mapped before anything shows, and the
    resting island shows without it."""
    if not hasattr(frame, 'lit'):
        if at_rest:
            frame.lit = any(max(abs(a - b) for a, b in zip(frame.pixel(x, y), at_rest[0].pixel(x, y))) > 8
                            for y in sampled[:14] for x in range(centre - 80, centre + 80, 2))
        else:
            frame.lit = any(frame.drawn(x, y, frame.pixel(left, y)) for y in sampled[:14]
                            for x in range(centre - 80, centre + 80, 2))
    return frame.lit


def glow_seen_to_end():
    """A grab after the glow's end: the window gone, or with the resting island, the light gone from
    the listing a few grabs ago."""
    glow = [f for f in frames if f.phase == 'glow']
    if resting_island:
        if listed('runningLight'):
            glow_end.clear()
            return False
        glow_end.append(len(glow)) if not glow_end else None
        return len(glow) > glow_end[0] + 2
    shown = [index for index, f in enumerate(glow) if f.before and f.before[4]]
    return bool(shown) and any(f.before and not f.before[4] for f in glow[shown[-1] + 1:])


glow_end = []


def rim_without_weather():
    """The resting island's settings with the weather rim on, its forecast service not answering (a
    port of the loopback nothing listens on): the rim draws its outline and no weather."""
    path = os.path.join(os.environ['XDG_CONFIG_HOME'], 'Brimlet', 'defaults.json')
    with open(path) as f:
        defaults = json.load(f)
    nowhere = 'http://127.0.0.1:%d' % unused_port()
    defaults['values'].update({
        'brimlet.resting.showIsland': {'type': 'bool', 'value': True},
        'BrimletSettings.notchWeatherEnabled': {'type': 'bool', 'value': True},
        'weather.forecastHost': {'type': 'string', 'value': nowhere},
        'location.ipLookupHost': {'type': 'string', 'value': nowhere},
        'notchWeather.latitude': {'type': 'double', 'value': 52.52},
        'notchWeather.longitude': {'type': 'double', 'value': 13.405},
    })
    with open(path, 'w') as f:
        json.dump(defaults, f)


def unused_port():
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        return probe.getsockname()[1]


def resting_island_rests(window):
    """The resting island at rest in the mapped notch window."""
    area = painted_area()
    return area and area[1] == 'resting' and not listed('islandFrame') and listed('restingIsland') and geometry(window)[4]


def notify():
    sent = subprocess.run(['gdbus', 'call', '--session', '--dest', 'org.freedesktop.Notifications', '--object-path',
                           '/org/freedesktop/Notifications', '--method', 'org.freedesktop.Notifications.Notify',
                           'test', '0', '', 'Title', 'Body', '[]', '{}', '5000'], capture_output=True, text=True)
    if sent.returncode != 0:
        fail('the notification was not delivered: ' + sent.stderr.strip())


def main():
    if resting_island:
        rim_without_weather()
    environment = dict(os.environ, BRIMLET_AUTOMATION='1')
    environment.pop('QT_QUICK_BACKEND', None)
    program = subprocess.Popen([brimlet], env=environment, stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(os.environ['HOME'], 'brimlet.err'), 'w'))
    try:
        wait_for(lambda: program.poll() is not None or describe() is not None, 'brimlet to answer', 120)
        if program.poll() is not None:
            fail('brimlet ended at start with status %s' % program.returncode)
        if resting_island:
            # The island opens from the resting island, grabbed from its first frame.
            window = wait_for(notch_window, 'the notch window')
            wait_for(lambda: resting_island_rests(window), 'the resting island to rest in its window')
            print('ok: the resting island rests, painted %s, window %s' % (painted_area()[0], geometry(window)[:4]))
            thread = threading.Thread(target=grab, args=(window,))
            phase[0] = 'open'
            thread.start()
        # The island opens from the desktop entry's action.
        subprocess.run([brimlet, '--island'], env=environment, timeout=60, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        if not resting_island:
            window = wait_for(notch_window, 'the notch window')
            thread = threading.Thread(target=grab, args=(window,))
            phase[0] = 'open'
            thread.start()
        gravity = geometry(window)[5]
        if gravity != STATIC_GRAVITY:
            fail('the notch window keeps bit gravity %d, not static' % gravity)
        wait_for(lambda: listed('islandFrame') and (painted_area() or (0, ''))[1] == 'resting',
                 'the island to open and rest')
        open_area = painted_area()[0]
        print('ok: the open island rests, painted %s, window %s' % (open_area, geometry(window)[:4]))
        phase[0] = 'close'
        subprocess.run(['xdotool', 'key', 'Escape'])
        if resting_island:
            wait_for(lambda: resting_island_rests(window), 'the island to close back to the resting island')
            print('ok: the island closed back to the resting island, painted %s, window %s'
                  % (painted_area()[0], geometry(window)[:4]))
            rest = len(frames)
            wait_for(lambda: len(shown_frames('close')) and len(frames) > rest + 2, 'a grab of the resting island')
            at_rest.append(shown_frames('close')[-1])
        else:
            wait_for(lambda: not listed('islandFrame') and not geometry(window)[4],
                     'the island to close and its window to go')
            print('ok: the island closed and nothing is painted: the window is unmapped')
        phase[0] = 'glow'
        # Each notification starts the glow afresh for five seconds: it is sent again until the
        # grabs have seen the glow drawn in enough frames, however slowly a busy machine grabs.
        last_sent = [None]

        def glow_grabbed():
            if sum(1 for f in shown_frames('glow') if lit(f)) >= glow_frames_needed:
                return True
            if last_sent[0] is None or time.monotonic() - last_sent[0] > 2:
                notify()
                last_sent[0] = time.monotonic()
            return False

        wait_for(glow_grabbed, 'the notch to glow in %d grabbed frames' % glow_frames_needed)
        print('ok: the notch glows, window %s' % (geometry(window)[:4],))
        # Grabbed until a grab sees the window gone after the glow: its last frames are checked too.
        wait_for(lambda: not listed('runningLight') and glow_seen_to_end(), 'the glow to end', 60)
        grabbing[0] = False
        thread.join()
    finally:
        grabbing[0] = False
        program.terminate()
        program.wait(20)

    bad = 0
    for name in ('open', 'close', 'glow'):
        shown = shown_frames(name)
        print('%s: %d frames grabbed with the notch window shown, over %.2f s' % (
            name, len(shown), shown[-1].at - shown[0].at if shown else 0))
        if len(shown) < 3:
            fail('too few frames of %s grabbed' % name)
        if name == 'glow' and sum(1 for f in shown if lit(f)) < glow_frames_needed:
            fail('the glow\'s window was shown in %d frames, the glow drawn in fewer' % len(shown))
        for index, frame in enumerate(shown):
            found = defects(frame, check_centre=name != 'glow')
            if found:
                bad += 1
                print('FAIL %s frame %d: %s' % (name, index, '; '.join(found[:4])), file=sys.stderr)
                if bad <= 6:
                    save(frame, 'defect-%s-%d' % (name, index))
        for part in (1, 2, 3):
            save(shown[len(shown) * part // 4], '%s-%d-of-4' % (name, part))
    if bad:
        fail('%d frames showed the notch cut or off the centre' % bad)
    print('ok: every frame of the open, the close and the glow shows the notch whole and centred')


main()
