#!/usr/bin/python3
# Inside a headless GNOME Shell session (run-on-gnome-with-portal.sh): a full-screen Wayland window
# below the notch must receive every click that does not land on the notch's body, while brimlet's
# notch window (an X11 window through Xwayland) hangs over it with the resting island shown and the
# island closed. The pointer is GNOME's own, driven through Mutter's RemoteDesktop interface.
# Usage: notch-clicks-on-gnome.py BRIMLET_FOLDER CLICK_LOGGER [SCREENSHOT_FOLDER under HOME]
import ctypes
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.environ['BRIMLET_TEST_DIR'])
from gnome_seat import Seat, portal_screenshot  # noqa: E402
import brimlet_on_gnome  # noqa: E402
from brimlet_on_gnome import (ESCAPE, children, fail, home, keep_screenshots, run, screenshot,  # noqa: E402
                              start_brimlet, wait_for, x_window)

brimlet_path, logger_path = sys.argv[1], sys.argv[2]
# The program's folder (its loader finds the application library beside it).
if os.path.isdir(brimlet_path):
    brimlet_path = os.path.join(brimlet_path, 'brimlet')
keep_screenshots(sys.argv[3] if len(sys.argv) > 3 else None)
clicks = os.path.join(home, 'clicks.log')


def log_lines():
    try:
        return open(clicks).read().splitlines()
    except FileNotFoundError:
        return []


def click_arrives(pointer, x, y):
    """Clicks at (x, y); true when the window below logged that press. A press that the notch takes
    is known to be missing once a later click elsewhere has arrived (presses arrive in order)."""
    before = len(log_lines())
    pointer.click(x, y)
    control = (1240, 700)
    pointer.click(*control)
    lines = wait_for(lambda: (lambda l: l if len(l) > before and l[-1] == 'press %d %d' % control else None)(log_lines()),
                     'the control click at %d,%d' % control, 30)
    return 'press %d %d' % (x, y) in lines[before:]


def body_span(row):
    """The dark run of the screen's row that holds the top centre (the open island's body), from a
    screenshot through the portal: (left, right), the last dark pixels on either side."""
    import gi
    gi.require_version('GdkPixbuf', '2.0')
    from gi.repository import GdkPixbuf
    folder = brimlet_on_gnome.shots or os.path.join(home, 'looks')
    if not portal_screenshot(folder, 'measure'):
        fail('the portal took no screenshot to measure the island')
    picture = GdkPixbuf.Pixbuf.new_from_file(os.path.join(folder, 'measure.png'))
    pixels, stride, channels = picture.get_pixels(), picture.get_rowstride(), picture.get_n_channels()

    def dark(x):
        at = row * stride + x * channels
        return max(pixels[at:at + 3]) < 48
    centre = picture.get_width() // 2
    if not dark(centre):
        fail('the open island is not drawn at %d,%d' % (centre, row))
    left, right = centre, centre
    while left > 0 and dark(left - 1):
        left -= 1
    while right < picture.get_width() - 1 and dark(right + 1):
        right += 1
    return left, right


class XRectangle(ctypes.Structure):
    _fields_ = [('x', ctypes.c_short), ('y', ctypes.c_short), ('width', ctypes.c_ushort), ('height', ctypes.c_ushort)]


xlib = ctypes.CDLL('libX11.so.6')
xext = ctypes.CDLL('libXext.so.6')
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XFree.argtypes = [ctypes.c_void_p]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
xext.XShapeGetRectangles.restype = ctypes.POINTER(XRectangle)
xext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_int)]
SHAPE_INPUT = 2


def input_region(window):
    """The window's input shape as the X server holds it: rectangles (x, y, w, h) in its own
    coordinates (for the record: Mutter 43 does not keep to it under Xwayland)."""
    display = xlib.XOpenDisplay(None)
    if not display:
        fail('cannot open the X display ' + os.environ.get('DISPLAY', ''))
    try:
        count, ordering = ctypes.c_int(0), ctypes.c_int(0)
        rectangles = xext.XShapeGetRectangles(display, window, SHAPE_INPUT, ctypes.byref(count), ctypes.byref(ordering))
        region = [(r.x, r.y, r.width, r.height) for r in rectangles[:count.value]] if rectangles else []
        if rectangles:
            xlib.XFree(rectangles)
        return region
    finally:
        xlib.XCloseDisplay(display)


def notch_window_id():
    window = x_window('Brimlet notch')
    return int(window, 16) if window else None


def notch_window():
    """The notch window's geometry from the X server (Xwayland): x, y, width, height."""
    tree = subprocess.run(['xwininfo', '-root', '-tree'], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        found = re.search(r'"Brimlet notch".*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)', line)
        if found:
            width, height, _, _, x, y = map(int, found.groups())
            window = line.split()[0]
            info = subprocess.run(['xwininfo', '-id', window], capture_output=True, text=True).stdout
            if 'IsViewable' in info:
                return x, y, width, height
    return None


def main():
    # The window below: a Wayland client of GNOME's own, covering the screen.
    wayland = dict(os.environ, GDK_BACKEND='wayland')
    wayland.pop('DISPLAY', None)
    children.append(subprocess.Popen(['/usr/bin/python3', logger_path, clicks], env=wayland))
    ready = wait_for(lambda: next((l for l in log_lines() if l.startswith('ready')), None), 'the Wayland window')
    screen_width, screen_height = map(int, ready.split()[1:])
    pointer = Seat()
    # GNOME opens its overview at start: Escape leaves it, and once a click reaches the window the
    # desktop is the user's.
    control = (1240, 700)
    deadline = time.monotonic() + 60
    while 'press %d %d' % control not in log_lines():
        if time.monotonic() > deadline:
            fail('no click reached the Wayland window')
        pointer.key(ESCAPE)
        pointer.click(*control)
        time.sleep(0.5)
    # Without brimlet every click arrives: the pointer and the window below work.
    points = [(400, 300), (640, 450), (900, 600), (640, 60)]
    for x, y in points:
        if not click_arrives(pointer, x, y):
            fail('without brimlet the click at %d,%d did not reach the window below' % (x, y))
    print('ok: without brimlet the window below gets every click')

    # Brimlet, set up, with the resting island on: the notch is shown and takes the pointer while
    # the island is closed.
    program = start_brimlet(brimlet_path, show_island=True, automation=False)
    x, y, width, height = wait_for(notch_window, 'the notch window', 90)
    print('ok: notch window %dx%d at %d,%d on a %dx%d screen' % (width, height, x, y, screen_width, screen_height))
    if not (x <= screen_width // 2 < x + width and y == 0):
        fail('the notch window does not hang at the top centre')
    # Every test point lies in the column of the panel's frame (614 wide, centred) below its top,
    # where the island opens.
    frame_left = (screen_width - 614) // 2
    if not all(frame_left <= p < frame_left + 614 for p, q in points):
        fail('the test points are not all below the notch')
    # The closed notch settles: its window covers no test point with the part that takes input. A
    # user's click comes late, after the window has drawn frames: Mutter 43 keeps an X window's
    # input shape only until that window's next frame under Xwayland, so only a window that does
    # not reach a point lets its click through for good.
    window = notch_window_id()
    seen = []

    def settled():
        geometry = notch_window()
        region = input_region(window)
        seen[:] = [(geometry, region[:8])]
        if not geometry:
            return None
        nx, ny, nw, nh = geometry
        covered = [(p, q) for p, q in points if nx <= p < nx + nw and ny <= q < ny + nh]
        return (geometry, region) if not covered else None
    (geometry, region) = wait_for(settled, lambda: 'the closed notch window to leave the test points (window and '
                                  'input shape: %s)' % (seen[0] if seen else None), 90)
    print('ok: the closed notch window is %dx%d, its input shape %s' % (geometry[2], geometry[3], region[:4]))
    screenshot('gnome-notch-closed')
    for p, q in points:
        if not click_arrives(pointer, p, q):
            fail('with the island closed the notch window took the click at %d,%d' % (p, q))
    print('ok: with the island closed the window below gets every click below the notch')

    # The pointer passes over the notch and leaves again (the notch window hears of it, the window
    # below does not): the clicks that follow still reach the window below.
    pointer.move_to(640, 12)
    pointer.move_to(640, 14)
    for p, q in [(400, 600), (900, 650), (640, 500)]:
        if not click_arrives(pointer, p, q):
            fail('after the pointer crossed the notch the click at %d,%d did not reach the window below' % (p, q))
    print('ok: after the pointer crossed the notch the window below still gets every click')

    # The island opened from the desktop entry's action (a second start hands it over): it takes
    # the clicks on it and lets the rest through. (On this screen without a camera housing the
    # closed pill rests hidden above the edge: there is no body to click while it is closed.)
    subprocess.run([brimlet_path, '--island'], env=program, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60)
    # The open island takes the clicks on it and lets the rest through.
    wait_for(lambda: not click_arrives(pointer, 640, 200), 'the island to open and take a click on it', 30)
    screenshot('gnome-island-open')
    for p, q in [(400, 600), (900, 650)]:
        if not click_arrives(pointer, p, q):
            fail('with the island open the click at %d,%d beside it did not reach the window below' % (p, q))
    print('ok: with the island open the clicks beside it reach the window below')
    # Just beside the open body, at its own height (where its window reached on either side before the
    # window was cut to what it draws): the window reaches no further than the island's pointer area
    # (the body and a margin a few pixels wide), and the window below gets the clicks just past it.
    for row in (60, 150):
        left, right = body_span(row)
        x, _, width, _ = notch_window()
        print('ok: at y %d the open island is drawn from x %d to %d, its window %s' % (row, left, right, notch_window()))
        if left - x > 24 or x + width - 1 - right > 24:
            fail('the open notch window (%d to %d) reaches more than 24 px beside the island drawn from %d to %d'
                 % (x, x + width - 1, left, right))
        for p in (x - 4, x + width + 3):
            if not click_arrives(pointer, p, row):
                fail('with the island open the click at %d,%d just beside it (drawn %d to %d) did not reach the window '
                     'below; the notch window: %s' % (p, row, left, right, notch_window()))
    print('ok: with the island open the clicks just beside it at its height reach the window below')
    return 0


run(main)
