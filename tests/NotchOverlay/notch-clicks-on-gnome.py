#!/usr/bin/python3
# Inside a headless GNOME Shell session (run-on-gnome-with-portal.sh): brimlet's notch window (an X11
# window through Xwayland) takes no click meant for what lies below it. With the top bar shown, a
# click on its clock opens GNOME's date menu while brimlet runs, at rest and with the resting island
# and the weather rim's rain (from a forecast service on the loopback) below it; the notch hangs
# from the top bar's lower edge. Then a full-screen Wayland window below the notch receives every
# click that does not land on the notch's body: in the rain band, below the closed notch, and beside
# the open island, which is measured from brimlet's own listing once its body rests. The pointer
# resting on the resting island opens the island and leaving it for the Wayland window closes it,
# twice, and again after the island's close button closed it; a pointer that crossed the resting
# island without stopping does not open it when the notch comes back after a notification banner;
# a pointer moved by absolute positions (a tablet's, a remote desktop's) opens it by a click, not by
# resting on it. The pointer is GNOME's own, driven through Mutter's RemoteDesktop interface.
# Usage: notch-clicks-on-gnome.py BRIMLET_FOLDER|installed CLICK_LOGGER [SCREENSHOT_FOLDER under HOME]
import http.server
import json
import os
import re
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.environ['BRIMLET_TEST_DIR'])
import gnome_seat  # noqa: E402
from gnome_seat import Seat  # noqa: E402
from gi.repository import Gio, GLib  # noqa: E402
from brimlet_listing import fail, item, painted_area, wait_for, wait_for_briefly  # noqa: E402
from brimlet_on_gnome import (ESCAPE, children, date_menu_open, home, installed, keep_screenshots,  # noqa: E402
                              leave_overview, run, screenshot, shell_nodes, start_brimlet, stop_brimlet, x_window)

sys.stdout.reconfigure(line_buffering=True)
brimlet_path, logger_path = sys.argv[1], sys.argv[2]
# "installed": the brimlet a user installed into ~/.local (BRIMLET_INSTALL_FROM); else the program's
# folder (its loader finds the application library beside it).
if brimlet_path == 'installed':
    brimlet_path = None
elif os.path.isdir(brimlet_path):
    brimlet_path = os.path.join(brimlet_path, 'brimlet')
keep_screenshots(sys.argv[3] if len(sys.argv) > 3 else None)
clicks = os.path.join(home, 'clicks.log')
# What the notch makes of the pointer's crossings, in brimlet's log.
os.environ['QT_LOGGING_RULES'] = 'app.fenwold.brimlet.pointer.info=true'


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


XWAYLAND_ENTER = "Xwayland's own enter"
ABSOLUTE_POINTER = 'the pointer moves by absolute positions'


def log_count(text):
    """How many lines of brimlet's log hold TEXT."""
    try:
        return sum(text in line for line in open(os.path.join(home, 'brimlet.err'), errors='replace'))
    except FileNotFoundError:
        return 0


def listed_rect(name):
    """The rectangle (x, y, w, h) of brimlet's named item in its listing, or None."""
    found = item(name, enabled=None)
    return found.rect if found else None


def painted_rests():
    """The notch view's painted area once nothing in it moves (its listing says "resting")."""
    painted = painted_area()
    return painted[0] if painted and painted[1] == 'resting' else None


def work_area_top():
    """Where the desktop's work area begins below the screen's top (_NET_WORKAREA): the top bar's
    lower edge."""
    found = re.search(r'=\s*(-?\d+),\s*(-?\d+),', subprocess.run(['xprop', '-root', '_NET_WORKAREA'], capture_output=True,
                                                              text=True).stdout)
    return int(found.group(2)) if found else None


def forecast_service():
    """A forecast service on the loopback that answers rain: the weather rim's particles fall."""
    class Rain(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = json.dumps({'current': {'weather_code': 63, 'is_day': 1}}).encode()
            self.send_response(200)
            self.send_header('Content-Type', 'application/json')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Rain)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return 'http://127.0.0.1:%d' % server.server_port


def clock_opens_date_menu(pointer, when):
    """A click on the top bar's clock (the screen's centre, y 10) opens GNOME's date menu; Escape
    closes it again."""
    pointer.click(640, 10)
    if not wait_for_briefly(date_menu_open, 15):
        fail('%s the click on the top bar\'s clock at 640,10 did not open GNOME\'s date menu (notch window %s)'
             % (when, notch_window()))
    screenshot('date-menu-' + re.sub(r'\W+', '-', when.lower()).strip('-'))
    pointer.key(ESCAPE)
    wait_for(lambda: not date_menu_open(), 'GNOME\'s date menu to close', 30)
    print('ok: %s a click on the top bar\'s clock opens GNOME\'s date menu' % when)


def x_pointer():
    """Where Xwayland holds the pointer (XQueryPointer): after the pointer went to a Wayland surface,
    where Xwayland last saw it."""
    found = re.search(r'x:(-?\d+) y:(-?\d+)', subprocess.run(['xdotool', 'getmouselocation'], capture_output=True,
                                                             text=True).stdout)
    return (int(found.group(1)), int(found.group(2))) if found else None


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
    pointer = Seat()
    # The top bar shows once GNOME has left its overview; its clock opens the date menu.
    pointer.move_to(640, 400)
    leave_overview(pointer, first=True)
    clock_opens_date_menu(pointer, 'Without brimlet')

    # Brimlet set up, the resting island and the weather rim off: nothing shows in the notch at rest.
    start_brimlet(brimlet_path, show_island=False)
    wait_for(lambda: notch_window() is None, 'the notch to show nothing at rest (its window: %s)' % (notch_window(),), 60)
    clock_opens_date_menu(pointer, 'With brimlet at rest')
    stop_brimlet()

    # The resting island with rain on its rim: the notch hangs from the top bar's lower edge, and the
    # clock below it opens the date menu.
    rain = {'BrimletSettings.notchWeatherEnabled': ('bool', True), 'weather.forecastHost': ('string', forecast_service()),
            'notchWeather.latitude': ('double', 52.52), 'notchWeather.longitude': ('double', 13.41),
            'notchWeather.place': ('string', 'Berlin')}
    program = start_brimlet(brimlet_path, show_island=True, settings=rain)
    top = wait_for(work_area_top, 'the work area (_NET_WORKAREA)')
    x, y, width, height = wait_for(notch_window, 'the notch window', 90)
    wait_for(lambda: listed_rect('weatherRim'), 'the weather rim', 90)
    body = wait_for(painted_rests, 'the resting island to rest', 60) and listed_rect('body')
    print('ok: notch window %dx%d at %d,%d, the work area from y %d, the resting island at %s'
          % (width, height, x, y, top, body))
    if top <= 0 or y != top:
        fail('the notch window (at y %d) does not hang from the top bar\'s lower edge (y %d)' % (y, top))
    # Under Xwayland the rim draws inside the notch window: a window of its own over the body would
    # take the pointer there, and the notch would never hear the pointer leave.
    if x_window('Brimlet weather rim'):
        fail('the weather rim has a window of its own over the notch (%s)' % x_window('Brimlet weather rim'))
    # GNOME's top bar shows the time right above the notch: the resting island does not repeat it.
    if listed_rect('clock'):
        fail('the resting island shows the time under GNOME\'s clock (%s)' % (listed_rect('clock'),))
    screenshot('gnome-resting-island-under-the-top-bar')
    clock_opens_date_menu(pointer, 'With the resting island and the rim\'s rain')

    # The window below: a Wayland client of GNOME's own, covering the screen.
    wayland = dict(os.environ, GDK_BACKEND='wayland')
    wayland.pop('DISPLAY', None)
    children.append(subprocess.Popen(['/usr/bin/python3', logger_path, clicks], env=wayland))
    ready = wait_for(lambda: next((l for l in log_lines() if l.startswith('ready')), None), 'the Wayland window')
    screen_width, screen_height = map(int, ready.split()[1:])
    control = (1240, 700)
    deadline = time.monotonic() + 60
    while 'press %d %d' % control not in log_lines():
        if time.monotonic() > deadline:
            fail('no click reached the Wayland window')
        pointer.key(ESCAPE)
        pointer.click(*control)
        time.sleep(0.5)
    # Every click below the notch arrives: in the rain band just below the resting island and
    # beside it, and further down the panel's frame.
    # With the top bar hidden by the full-screen window, the notch hangs from the screen's top edge,
    # and the resting island shows the time again, GNOME's clock being gone.
    wait_for(lambda: (notch_window() or (0, -1))[1] == 0 and painted_rests(),
             lambda: 'the notch to hang from the screen\'s top edge over the full-screen window (notch window %s)'
             % (notch_window(),), 60)
    wait_for(lambda: listed_rect('clock'), 'the resting island to show the time with GNOME\'s top bar hidden', 30)
    screenshot('gnome-full-screen')
    print('ok: over a full-screen window the notch hangs from the screen\'s top edge (%s) and shows the time'
          % (notch_window(),))
    bx, by, bw, bh = listed_rect('body')
    # The rim reaches 36 points below the body for its rain; under Xwayland it draws no rain, and
    # the notch window stops at the body's lower edge (Mutter would give it the clicks in its whole
    # rectangle).
    rain_band = [(bx + bw // 2, by + bh + 2), (bx + 6, by + bh + 12), (bx + bw - 6, by + bh + 24), (bx + bw // 2, by + bh + 33)]
    nx, ny, nw, nh = notch_window()
    if ny + nh > by + bh + 1:
        fail('the notch window %s reaches below the resting island\'s body %s' % ((nx, ny, nw, nh), (bx, by, bw, bh)))
    points = [(400, 300), (640, 450), (900, 600), (640, by + bh + 40)]
    frame_left = (screen_width - 614) // 2
    if not all(frame_left <= p < frame_left + 614 for p, q in points):
        fail('the test points are not all below the notch')
    screenshot('gnome-notch-closed')
    for p, q in points:
        if not click_arrives(pointer, p, q):
            fail('with the island closed the notch window took the click at %d,%d' % (p, q))
    print('ok: with the island closed the window below gets every click below the notch')

    # The pointer passes over the notch and leaves again (the notch window hears of it, the window
    # below does not): the clicks that follow still reach the window below.
    pointer.move_to(640, by + 10)
    pointer.move_to(640, by + 12)
    for p, q in [(400, 600), (900, 650), (640, 500)]:
        if not click_arrives(pointer, p, q):
            fail('after the pointer crossed the notch the click at %d,%d did not reach the window below' % (p, q))
    print('ok: after the pointer crossed the notch the window below still gets every click')

    # The island opened from the desktop entry's action (a second start hands it over), measured
    # from the listing once its body rests: it takes a click on its body and lets the rest through.
    # The pointer waits away from it: under the pointer the open body grows.
    pointer.move_to(1240, 700)
    subprocess.run([brimlet_path or installed, '--island'], env=program, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60)
    wait_for(lambda: listed_rect('islandFrame') and painted_rests(), 'the island to open and rest', 60)
    bx, by, bw, bh = listed_rect('body')
    screenshot('gnome-island-open')
    x, _, width, _ = notch_window()
    print('ok: the open island rests, its body at %s, its window %s' % ((bx, by, bw, bh), notch_window()))
    # The window covers what is painted: the body and a pixel for its antialiased edge.
    if bx - x > 3 or x + width - (bx + bw) > 3 or x > bx or x + width < bx + bw:
        fail('the open notch window (%d to %d) does not fit the island\'s body (%d to %d)'
             % (x, x + width - 1, bx, bx + bw - 1))
    # The body's bottom edge, between its rounded corners, holds no control.
    if click_arrives(pointer, bx + bw // 2, by + bh - 3):
        fail('a click on the open island\'s body at %d,%d went through to the window below' % (bx + bw // 2, by + bh - 3))
    # Below the island's rain band (the weather rim reaches 36 points below the body).
    for p, q in [(400, 600), (900, 650), (640, by + bh + 45)]:
        if not click_arrives(pointer, p, q):
            fail('with the island open the click at %d,%d beside it did not reach the window below' % (p, q))
    print('ok: with the island open the clicks beside it reach the window below')
    # Just beside the open body, at its own height: the window below gets them. Under the pointer
    # the body grows by 3 points on each side, and its window with it: whether the pointer still
    # counts as over it is for the desktop to say, so the clicks go beside the grown body too.
    wait_for(painted_rests, 'the open island to rest', 30)
    bx, by, bw, bh = listed_rect('body')
    for row in (by + 60, by + bh // 2):
        for p in (bx - 6, bx + bw + 5):
            if not click_arrives(pointer, p, row):
                fail('with the island open the click at %d,%d just beside it (body %s) did not reach the window below; '
                     'the notch window: %s' % (p, row, (bx, by, bw, bh), notch_window()))
    print('ok: with the island open the clicks just beside it at its height reach the window below')
    # The rain band below the resting island, once the island's own close button has closed it
    # (keys reach a Brimlet window on GNOME only while it has the focus, which these clicks moved).
    if not listed_rect('closeButton'):
        fail('the open island lists no close button')

    def closed():
        return not listed_rect('islandFrame') and painted_rests()

    def close_clicked():
        # The island takes the pointer once it has seen it over its body: a click that came first
        # reached the window below, and is made again.
        close = listed_rect('closeButton')
        if close:
            click_arrives(pointer, close[0] + close[2] // 2, close[1] + close[3] // 2)
        return wait_for_briefly(closed, 5)
    wait_for(close_clicked, 'the island to close and rest', 60)
    screenshot('gnome-rain-band')
    for p, q in rain_band:
        if not click_arrives(pointer, p, q):
            fail('the click at %d,%d in the rain band below the resting island did not reach the window below '
                 '(notch window %s)' % (p, q, notch_window()))
    print('ok: the clicks in the rain band below the resting island reach the window below')

    # Hover: the pointer resting on the resting island opens the island, and leaving it for the
    # Wayland window below closes it again, every time.
    def hover_opens(when):
        rx, ry, rw, rh = wait_for(lambda: closed() and listed_rect('restingIsland'), 'the resting island to rest', 60)
        pointer.move_to(rx + rw // 2, ry + rh // 2)
        wait_for(lambda: listed_rect('islandFrame') and painted_rests(),
                 '%s the pointer resting on the resting island to open the island (notch window %s)'
                 % (when, notch_window()), 30)

    def leaving_closes(when):
        pointer.move_to(640, 600)
        wait_for(closed, '%s the island to close as the pointer left it for the window below (notch window %s)'
                 % (when, notch_window()), 30)

    for turn in (1, 2):
        hover_opens('(turn %d)' % turn)
        if turn == 1:
            screenshot('gnome-hover-opened')
        leaving_closes('(turn %d)' % turn)
        print('ok: (turn %d) resting on the resting island opens the island, leaving for the window below closes it'
              % turn)
    # The island's close button, clicked with the pointer over the island; once the pointer has left
    # the island closing under it, resting on the resting island opens it again.
    hover_opens('(before the close button)')
    close = wait_for(lambda: listed_rect('closeButton'), 'the hover-opened island\'s close button', 30)
    pointer.move_to(close[0] + close[2] // 2, close[1] + close[3] // 2)
    pointer.click(close[0] + close[2] // 2, close[1] + close[3] // 2)
    wait_for(closed, 'the close button to close the island (notch window %s)' % (notch_window(),), 30)
    screenshot('gnome-closed-by-its-button')
    hover_opens('(after the close button)')
    leaving_closes('(after the close button)')
    print('ok: after the close button, resting on the resting island opens the island and leaving closes it')

    # Another program's notification: GNOME shows its banner at the top centre, where the notch
    # glows for it. The notch keeps out of the banner's way while it shows, so the banner's close
    # button takes the click; then the notch is back. The same with the island open (a prayer alert
    # opens it as its notification comes).
    # The full-screen window goes (GNOME shows no banner over one): the top bar shows again, and the
    # notch hangs from its lower edge again.
    logger = children.pop()
    logger.terminate()
    logger.wait(timeout=30)
    wait_for(lambda: (notch_window() or (0, -1))[1] == top and closed(),
             lambda: 'the notch to hang from the top bar again once the full-screen window went (notch window %s)'
             % (notch_window(),), 60)
    print('ok: without the full-screen window the notch hangs from the top bar again (%s)' % (notch_window(),))

    # The pointer crosses the resting island without stopping (sideways, or up to the top bar),
    # then a notification comes: the notch steps aside for GNOME's banner and comes back. Where it
    # comes back over the place where Xwayland last saw the pointer (Xwayland may instead have seen
    # the pointer leave), Xwayland sends the notch an enter there; the notch takes that enter for
    # what it is (its log says so as it comes), and the island stays closed.
    for way, target in (('sideways', (1200, top + 15)), ('up to the top bar', (1100, 10))):
        rx, ry, rw, rh = wait_for(lambda: closed() and listed_rect('restingIsland'), 'the resting island to rest', 60)
        pointer.move_to(rx - 60, ry + rh // 2)
        pointer.glide([(rx + rw // 2, ry + rh // 2), (rx + rw // 2 + 4, ry + rh // 2), target])
        enters_before = log_count(XWAYLAND_ENTER)
        gnome_seat.call('org.freedesktop.Notifications', '/org/freedesktop/Notifications',
                        'org.freedesktop.Notifications', 'Notify',
                        GLib.Variant('(susssasa{sv}i)', ('Builder', 0, '', 'Build finished', 'All tests passed', [],
                                                         {}, -1)), '(u)')
        wait_for(banner, 'GNOME\'s banner to show (pointer crossed %s)' % way, 30)
        wait_for(lambda: not banner(), 'GNOME\'s banner to go by itself (pointer crossed %s)' % way, 60)

        def judged():
            if log_count(XWAYLAND_ENTER) > enters_before:
                return True
            # No enter can come while Xwayland's pointer lies outside the notch back at rest.
            window, seen = painted_rests() and notch_window(), x_pointer()
            return window and seen and not (window[0] <= seen[0] < window[0] + window[2]
                                            and window[1] <= seen[1] < window[1] + window[3])
        wait_for(judged, lambda: 'the notch back after the banner, with Xwayland\'s enter where the pointer crossed it '
                 'or that pointer outside it (notch window %s, Xwayland\'s pointer %s)' % (notch_window(), x_pointer()), 30)
        if not wait_for_briefly(lambda: painted_rests() and listed_rect('restingIsland'), 30) \
                or listed_rect('islandFrame'):
            screenshot('gnome-opened-by-itself')
            fail('the island opened by itself after a notification, the pointer at %s having crossed the '
                 'resting island %s' % (target, way))
        print('ok: the pointer crossed the resting island %s, a notification came and went, the island stayed closed (%s)'
              % (way, 'Xwayland made up an enter' if log_count(XWAYLAND_ENTER) > enters_before
                 else 'Xwayland held the pointer outside the notch, at %s' % (x_pointer(),)))

    # A pointer moved by absolute positions: Xwayland would never tell the notch that it left, so
    # resting on the resting island opens nothing (the log says why as the pointer comes); a click
    # opens the island, and its close button closes it.
    tablet = Seat(absolute=True)
    rx, ry, rw, rh = wait_for(lambda: closed() and listed_rect('restingIsland'), 'the resting island to rest', 60)
    unheard_before = log_count(ABSOLUTE_POINTER)
    tablet.move_absolute(rx - 60, ry + rh // 2)
    tablet.move_absolute(rx + rw // 2, ry + rh // 2)
    tablet.move_absolute(rx + rw // 2 + 1, ry + rh // 2)
    wait_for(lambda: log_count(ABSOLUTE_POINTER) > unheard_before,
             'the notch to tell an absolute pointer over the resting island', 30)
    if listed_rect('islandFrame'):
        fail('an absolute pointer resting on the resting island opened the island, which nothing would close')
    tablet.click_here()
    wait_for(lambda: listed_rect('islandFrame') and painted_rests(), 'a click of the absolute pointer to open the island', 30)
    close = wait_for(lambda: listed_rect('closeButton'), 'the clicked island\'s close button', 30)
    tablet.move_absolute(close[0] + close[2] // 2, close[1] + close[3] // 2)
    tablet.click_here()
    wait_for(closed, 'the close button to close the island the absolute pointer opened', 30)
    print('ok: an absolute pointer opens the island by a click, not by resting on it, and its close button closes it')
    tablet.stop()
    # Back to GNOME's relative pointer, from where the absolute one left it (pinning it to the
    # corner would open GNOME's overview).
    pointer.position = tablet.position
    pointer.move_to(640, 400)

    banner_close_takes_the_click(pointer, 'with the resting island')
    wait_for(lambda: notch_window() and closed(), 'the notch back after the banner (notch window %s)'
             % (notch_window(),), 30)
    subprocess.run([brimlet_path or installed, '--island'], env=program, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60)
    wait_for(lambda: listed_rect('islandFrame') and painted_rests(), 'the island to open and rest', 60)
    banner_close_takes_the_click(pointer, 'with the island open')
    wait_for(lambda: notch_window() and listed_rect('islandFrame'), 'the open island back after the banner', 30)
    print('ok: the notch keeps out of GNOME\'s banners, whose close button takes the click, and comes back')
    return 0


def banner():
    """GNOME's notification banner from the shell's accessibility tree: its rect and its close
    button's, or None while none shows."""
    nodes = shell_nodes()
    shown = next((rect for role, name, rect in nodes if role == 'notification'), None)
    if not shown:
        return None
    x, y, w, h = shown
    close = next((rect for role, name, rect in nodes if role == 'push button' and rect[2] > 0
                  and x + w // 2 < rect[0] and rect[0] + rect[2] <= x + w and y <= rect[1] < y + h), None)
    return (shown, close) if close else None


def banner_close_takes_the_click(pointer, when):
    closed_ids = []
    subscription = gnome_seat.bus.signal_subscribe(
        None, 'org.freedesktop.Notifications', 'NotificationClosed', '/org/freedesktop/Notifications', None,
        Gio.DBusSignalFlags.NONE, lambda *signal: closed_ids.append(signal[5].unpack()))
    sent = gnome_seat.call('org.freedesktop.Notifications', '/org/freedesktop/Notifications',
                           'org.freedesktop.Notifications', 'Notify',
                           GLib.Variant('(susssasa{sv}i)', ('Builder', 0, '', 'Build finished', 'All tests passed', [],
                                                            {}, -1)), '(u)').unpack()[0]
    # GNOME slides the banner in from above the screen: clicked where it is on its way, the click
    # misses its close button.
    readings = []

    def banner_in_place():
        now = banner()
        readings.append(now)
        return now if now and now[1][1] >= 0 and readings[-2:-1] == [now] else None
    shown, close = wait_for(banner_in_place, '%s GNOME\'s banner to show and stand still' % when, 30)
    # Out of the banner's way: the notch window shows nowhere across the banner's width.
    wait_for(lambda: not (notch_window() and notch_window()[0] < shown[0] + shown[2]
                          and shown[0] < notch_window()[0] + notch_window()[2]),
             lambda: '%s the notch to keep out of GNOME\'s banner %s (notch window %s)' % (when, shown, notch_window()), 30)
    screenshot('gnome-banner-' + re.sub(r'\W+', '-', when))
    x, y, w, h = close
    pointer.click(x + w // 2, y + h // 2)

    def dismissed():
        GLib.MainContext.default().iteration(False)
        return any(found == (sent, 2) for found in closed_ids)
    wait_for(dismissed, lambda: '%s the click on the banner\'s close button at %d,%d to dismiss it (banner %s, notch '
             'window %s)' % (when, x + w // 2, y + h // 2, banner(), notch_window()), 30)
    gnome_seat.bus.signal_unsubscribe(subscription)
    print('ok: %s GNOME\'s banner %s showed clear of the notch, and its close button took the click' % (when, shown))


run(main)
