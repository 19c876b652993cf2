#!/usr/bin/python3
# Inside run-with-kwin.sh's Plasma session (BRIMLET_KWIN_PLASMA=1), the brimlet a user installed into
# ~/.local, started from its desktop entry as Plasma starts it (kioclient5 exec) and driven through
# KWin's own seat (kwin-seat, KWin's fake input): where to click comes from the program's listing of
# its visible items (BRIMLET_AUTOMATION=1), screenshots from KWin's screenshot interface.
#   Plasma's tray lists the icon with Brimlet's menu, and a click on the icon shows that menu;
#   keys typed into the island's search field arrive (opened by `brimlet --island`, the desktop
#   focused); keys typed into the Set password field arrive (Settings -> Password, the settings
#   window focused); the island's screenshot tool, for Screen, Area and Window, closes the island and
#   saves a real picture without it through KDE's portal: the file is asked for in KDE's own save dialog
#   (the FileChooser portal's, found among KWin's windows by a KWin script, answered with Return), and
#   for Area and Window KDE's screenshot dialog comes, while the panel says it waits for it.
# With BRIMLET_PLASMA_CASE=refused-keyboard, only this: with KWin's focus stealing prevention at
#   Extreme the island shows by its search field that the desktop kept the keyboard from it, and back
#   at Low a click into it takes the keyboard and drops that line.
# Usage: installed-brimlet-on-plasma.py SHOTS   (folder under HOME for the screenshots)
import glob
import os
import socket
import struct
import subprocess
import sys
import time

import gi

gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

sys.path.insert(0, os.environ['BRIMLET_TEST_DIR'])
import kwin_screenshot  # noqa: E402
from brimlet_listing import (click_item as click_listed_item, describe, fail, item, log_tail, on_failure, settled,  # noqa: E402
                             socket_path, wait_for, wait_for_briefly, window_shown)

sys.stdout.reconfigure(line_buffering=True)
home = os.environ['HOME']
installed = os.path.join(home, '.local', 'bin', 'brimlet')
entry = os.path.join(home, '.local', 'share', 'applications', 'app.fenwold.brimlet.desktop')
seat_program = os.path.join(os.environ['BRIMLET_TEST_DIR'], 'kwin-seat')
shots = os.path.join(home, sys.argv[1])
os.makedirs(shots, exist_ok=True)


def screenshot(name):
    try:
        kwin_screenshot.capture(os.path.join(shots, name + '.png'))
    except GLib.Error as error:
        print('no screenshot %s: %s' % (name, error.message), file=sys.stderr)


def show_kwin_windows():
    try:
        print('--- KWin\'s windows\n%s' % kwin_windows(), file=sys.stderr)
    except GLib.Error as error:
        print('--- no list of KWin\'s windows: %s' % error.message, file=sys.stderr)


# What was on the screen, KWin's windows and the logs' ends, for the one who reads a failure.
on_failure(lambda: screenshot('failure'))
on_failure(show_kwin_windows)
log_tail(os.path.join(home, 'brimlet.err'))
log_tail(os.path.join(home, 'plasmashell.log'))


def seat(*steps):
    result = subprocess.run([seat_program, *[str(step) for step in steps]], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        fail('kwin-seat %s: %s' % (' '.join(str(s) for s in steps), result.stderr.strip()))


def click_item(name=None, text=None, until=None, window=None, again_after=5):
    return click_listed_item(lambda x, y: seat('move', x, y, 'click'), name, text, until, window,
                             again_after=again_after)


def start_brimlet():
    env = dict(os.environ, BRIMLET_AUTOMATION='1')
    with open(os.path.join(home, 'brimlet.err'), 'w') as err:
        subprocess.run(['kioclient5', 'exec', entry], env=env, stdout=err, stderr=err, timeout=60, check=True)
    # It answers with its visible windows, none yet while only its tray icon shows.
    wait_for(lambda: describe() is not None, 'the installed brimlet answering on its socket', 90)
    print('ok: the installed brimlet started from its desktop entry (kioclient5 exec)')


def brimlet_command(argument):
    subprocess.run([installed, argument], env=dict(os.environ, BRIMLET_AUTOMATION='1'), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)


def bus_call(name, path, interface, method, args, reply_type):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply_type), Gio.DBusCallFlags.NONE,
                         10000, None).unpack()


def property_of(name, path, interface, prop):
    return bus_call(name, path, 'org.freedesktop.DBus.Properties', 'Get', GLib.Variant('(ss)', (interface, prop)),
                    '(v)')[0]


def menu_labels(layout):
    _, properties, children = layout
    labels = [properties['label']] if 'label' in properties else []
    for child in children:
        labels += menu_labels(child)
    return labels


def brimlet_pid():
    """The process serving the instance socket (its peer's credentials), or None."""
    try:
        with socket.socket(socket.AF_UNIX) as connection:
            connection.connect(socket_path())
            credentials = connection.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize('3i'))
            return struct.unpack('3i', credentials)[0]
    except OSError:
        return None


def brimlet_tray_item():
    """Brimlet's entry among the watcher's items (the one its process registered): (bus name,
    object path), or None."""
    registered = property_of('org.kde.StatusNotifierWatcher', '/StatusNotifierWatcher', 'org.kde.StatusNotifierWatcher',
                             'RegisteredStatusNotifierItems')
    pid = brimlet_pid()
    for service in registered:
        name, _, path = service.partition('/')
        path = '/' + path if path else '/StatusNotifierItem'
        try:
            owner = bus_call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
                             'GetConnectionUnixProcessID', GLib.Variant('(s)', (name,)), '(u)')[0]
        except GLib.Error:
            continue
        if owner == pid:
            return name, path
    return None


KWIN_LISTENER = 'app.fenwold.brimlet.test.KWinWindows'
KWIN_LISTENER_XML = """<node><interface name="app.fenwold.brimlet.test.KWinWindows">
  <method name="Window"><arg type="s"/><arg type="s"/><arg type="i"/><arg type="b"/><arg type="i"/><arg type="i"/>
    <arg type="i"/><arg type="i"/></method>
  <method name="Done"/>
</interface></node>"""
kwin_listing = {'windows': [], 'done': False, 'bus': None}


def kwin_listener():
    # KWin's scripts call out over D-Bus: the listing comes back to a name this test owns.
    if kwin_listing['bus'] is None:
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

        def called(connection, sender, path, interface, method, parameters, invocation):
            if method == 'Window':
                caption, resource_class, pid, active, x, y, width, height = parameters.unpack()
                kwin_listing['windows'].append({'caption': caption, 'class': resource_class, 'pid': pid,
                                                'active': active, 'frame': (x, y, width, height)})
            else:
                kwin_listing['done'] = True
            invocation.return_value(None)
        bus.register_object('/windows', Gio.DBusNodeInfo.new_for_xml(KWIN_LISTENER_XML).interfaces[0], called)
        reply = bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'RequestName',
                              GLib.Variant('(su)', (KWIN_LISTENER, 4)), GLib.VariantType('(u)'),
                              Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
        if reply != 1:
            fail('the test could not own %s on the session bus (%d)' % (KWIN_LISTENER, reply))
        kwin_listing['bus'] = bus
        script = os.path.join(home, 'list-windows.js')
        with open(script, 'w') as out:
            out.write("const windows = workspace.clientList();\n"
                      "for (let i = 0; i < windows.length; ++i) {\n"
                      "    const w = windows[i];\n"
                      "    callDBus('%s', '/windows', '%s', 'Window', String(w.caption), String(w.resourceClass),\n"
                      "             w.pid, workspace.activeClient === w, w.frameGeometry.x, w.frameGeometry.y,\n"
                      "             w.frameGeometry.width, w.frameGeometry.height);\n"
                      "}\n"
                      "callDBus('%s', '/windows', '%s', 'Done');\n" % ((KWIN_LISTENER,) * 4))
        kwin_listing['script'] = script
    return kwin_listing['bus']


def kwin_windows():
    """KWin's windows now, from a KWin script: [{'caption', 'class', 'pid', 'active', 'frame'}], or None."""
    bus = kwin_listener()
    kwin_listing['windows'], kwin_listing['done'] = [], False
    name = 'brimlet-test-list-windows'
    scripting = ('org.kde.KWin', '/Scripting', 'org.kde.kwin.Scripting')
    bus_call(*scripting, 'unloadScript', GLib.Variant('(s)', (name,)), '(b)')
    number = bus_call(*scripting, 'loadScript', GLib.Variant('(ss)', (kwin_listing['script'], name)), '(i)')[0]
    if number < 0:
        fail('KWin did not load the window-listing script')
    # KWin 5.27 serves a loaded script at /Scripting/ScriptN (older ones at /N).
    try:
        bus_call('org.kde.KWin', '/Scripting/Script%d' % number, 'org.kde.kwin.Script', 'run', None, '()')
    except GLib.Error:
        bus_call('org.kde.KWin', '/%d' % number, 'org.kde.kwin.Script', 'run', None, '()')
    context = GLib.MainContext.default()
    deadline = time.monotonic() + 10
    while not kwin_listing['done'] and time.monotonic() < deadline:
        context.iteration(False) or time.sleep(0.01)
    bus_call(*scripting, 'unloadScript', GLib.Variant('(s)', (name,)), '(b)')
    return list(kwin_listing['windows']) if kwin_listing['done'] else None


def changed_box(before, after):
    """The bounding box (x, y, w, h) of the pixels that differ between two same-sized PNGs, or None."""
    a, b = GdkPixbuf.Pixbuf.new_from_file(before), GdkPixbuf.Pixbuf.new_from_file(after)
    width, height, stride, channels = a.get_width(), a.get_height(), a.get_rowstride(), a.get_n_channels()
    pa, pb = a.get_pixels(), b.get_pixels()
    xs, ys = [], []
    for y in range(height):
        row_a, row_b = pa[y * stride:y * stride + width * channels], pb[y * stride:y * stride + width * channels]
        if row_a == row_b:
            continue
        for x in range(width):
            if row_a[x * channels:x * channels + 3] != row_b[x * channels:x * channels + 3]:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def filled_dark_square(path, left):
    """Brimlet's tray icon in a capture of the panel: the filled dark square right of `left`
    (x, y, w, h), or None. The panel's other tray icons are line drawings, so a change of theirs
    (the keyboard layout's icon coming, a hover) is not taken for it."""
    image = GdkPixbuf.Pixbuf.new_from_file(path)
    width, height, stride, channels = image.get_width(), image.get_height(), image.get_rowstride(), image.get_n_channels()
    pixels = image.get_pixels()

    def dark(x, y):
        at = y * stride + x * channels
        return pixels[at] + pixels[at + 1] + pixels[at + 2] < 3 * 90
    columns = [x for x in range(left, width) if sum(dark(x, y) for y in range(height)) >= 10]
    runs, start = [], None
    for x in columns + [None]:
        if start is not None and (x is None or x != previous + 1):
            runs.append((start, previous))
            start = None
        if x is not None and start is None:
            start = x
        previous = x
    runs = [(a, b) for a, b in runs if b - a + 1 >= 10]
    if not runs:
        return None
    a, b = max(runs, key=lambda run: run[1] - run[0])
    rows = [y for y in range(height) if any(dark(x, y) for x in range(a, b + 1))]
    return a, rows[0], b - a + 1, rows[-1] - rows[0] + 1


def tray_case():
    # Left of the clock; the task manager, whose entries may be dark too, is at the left end.
    panel = (0, 676, 1130, 44)
    start_brimlet()
    found = wait_for(brimlet_tray_item, "Brimlet's icon registered with Plasma's tray", 60)
    menu = property_of(found[0], found[1], 'org.kde.StatusNotifierItem', 'Menu')
    _, layout = bus_call(found[0], menu, 'com.canonical.dbusmenu', 'GetLayout', GLib.Variant('(iias)', (0, -1, [])),
                         '(u(ia{sv}av))')
    labels = [label.replace('_', '') for label in menu_labels(layout)]
    for wanted in ('Show Brimlet Island', 'Settings', 'Quit'):
        if wanted not in labels:
            fail('the menu Plasma reads from Brimlet has no "%s": %s' % (wanted, labels))
    print('ok: Plasma\'s tray lists Brimlet\'s icon with its menu (%s)' % ', '.join(labels))

    def icon_drawn():
        kwin_screenshot.capture(os.path.join(shots, 'panel-with-icon.png'), *panel)
        return filled_dark_square(os.path.join(shots, 'panel-with-icon.png'), panel[2] // 2)
    x, y, w, h = wait_for(icon_drawn, 'Brimlet\'s icon drawn in Plasma\'s panel', 60)
    print('ok: the icon is drawn in the panel at %d,%d (%dx%d)' % (x, panel[1] + y, w, h))
    screenshot('plasma-tray-icon')
    # A click on the icon: Plasma shows Brimlet's menu (its own popup) above it.
    before = os.path.join(shots, 'before-menu.png')
    kwin_screenshot.capture(before)

    def menu_shown():
        seat('move', x + w // 2, panel[1] + y + h // 2, 'click', 'right')
        after = os.path.join(shots, 'plasma-tray-menu.png')

        def popup():
            kwin_screenshot.capture(after)
            change = changed_box(before, after)
            # A popup above the panel as tall as Brimlet's five entries (the keyboard layout's menu,
            # one entry, is not).
            return change if change and change[3] > 100 and change[1] < panel[1] else None
        return wait_for_briefly(popup, 5)
    change = wait_for(menu_shown, 'Brimlet\'s menu shown by Plasma on a click on its icon', 60)
    print('ok: a click on the icon shows a menu above the panel (%dx%d at %d,%d)' % (change[2], change[3], change[0],
                                                                                      change[1]))
    seat('key', 'Escape')


def open_island():
    # The desktop entry's action, as a desktop shortcut runs it: a second start hands it over.
    def opened():
        if item('islandFrame'):
            return True
        brimlet_command('--island')
        return wait_for_briefly(lambda: item('islandFrame'), 5)
    wait_for(opened, 'the island to open', 90)


def island_search_case():
    # The island takes the keyboard as it opens: Escape, with the pointer away from it, closes it.
    open_island()
    seat('move', 100, 400)
    seat('key', 'Escape')
    wait_for(lambda: not item('islandFrame'), 'the island closed by Escape with the pointer elsewhere', 30)
    print('ok: Escape with the pointer away from the newly opened island closes it')
    open_island()
    click_item('galleryButton', until=lambda: item('searchField'))
    click_item('searchField')
    seat('type', 'calc')
    arrived = wait_for_briefly(lambda: (lambda f: f and f.text == 'calc')(item('searchField')), 30)
    screenshot('plasma-island-typed')
    if not arrived:
        found = item('searchField')
        fail('keys typed into the island\'s search field were lost (it shows %r)' % (found.text if found else None))
    print('ok: keys typed into the island\'s search field arrive')
    click_item('closeButton', until=lambda: not item('islandFrame'))


KEYBOARD_NOTICE = ('This desktop did not give Brimlet the keyboard, so typing here is lost. '
                   'Click the island to ask again.')


def focus_stealing_prevention(level):
    """KWin's focus stealing prevention level (1 Low, the default; 4 Extreme), as System Settings
    sets it: kwinrc in the session's config home, then KWin told to read it again."""
    subprocess.run(['kwriteconfig5', '--file', 'kwinrc', '--group', 'Windows', '--key',
                    'FocusStealingPreventionLevel', str(level)], check=True, timeout=30)
    Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync('org.kde.KWin', '/KWin', 'org.kde.KWin', 'reconfigure', None,
                                                          None, Gio.DBusCallFlags.NONE, 10000, None)

    def read():
        information = bus_call('org.kde.KWin', '/KWin', 'org.kde.KWin', 'supportInformation', None, '(s)')[0]
        return 'focusStealingPreventionLevel: %d' % level in information.splitlines()
    wait_for(read, 'KWin at focus stealing prevention level %d' % level, 30)
    print('ok: KWin reports focus stealing prevention level %d' % level)


def x11_focus():
    """Who has the X focus by the desktop's word, and the state of Brimlet's key window."""
    def run(*command):
        return subprocess.run(command, capture_output=True, text=True, timeout=30).stdout.strip()
    active = run('xprop', '-root', '_NET_ACTIVE_WINDOW')
    keys = run('xprop', '-name', 'Brimlet keys', '-notype', 'WM_NAME', '_NET_WM_STATE', '_NET_WM_USER_TIME')
    window = active.split()[-1] if active else ''
    name = run('xprop', '-id', window, '-notype', 'WM_NAME') if window.startswith('0x') else ''
    focus = run('xdotool', 'getwindowfocus', 'getwindowname')
    return 'X focus on %r; %s (%s); key window: %s' % (focus, active, name, keys.replace('\n', '; '))


def notice_shown():
    line, text = item('keyboardNotice', enabled=None), item('keyboardNoticeText', enabled=None)
    return line and text and text.text == KEYBOARD_NOTICE and (line, text)


def refused_keyboard_case():
    # The island asks for the keyboard as it opens; KWin refuses at Extreme, and the click into the
    # field finds the request unanswered. Where no line shows, what the desktop did is the evidence.
    focus_stealing_prevention(4)
    open_island()
    click_item('galleryButton', until=lambda: item('searchField'))
    click_item('searchField')
    shown = wait_for_briefly(notice_shown, 10)
    print('at Extreme: ' + x11_focus())
    if not shown:
        before = item('searchField').text
        seat('type', 'x')
        typed = wait_for_briefly(lambda: (lambda f: f and f.text == before + 'x')(item('searchField')), 10)
        screenshot('plasma-island-extreme')
        fail('with focus stealing prevention at Extreme the island shows no notice, and a key typed %s'
             % ('arrives' if typed else 'is lost'))
    line, text = shown
    field = item('searchField').rect
    screenshot('plasma-island-keyboard-notice')
    print('ok: with focus stealing prevention at Extreme the island shows its notice (%s) by the search field (%s)'
          % (' '.join(map(str, line.rect)), ' '.join(map(str, field))))
    focus_stealing_prevention(1)
    click_item('searchField', until=lambda: not item('keyboardNotice', enabled=None))
    before = item('searchField').text
    seat('type', 'calc')
    arrived = wait_for_briefly(lambda: (lambda f: f and f.text == before + 'calc')(item('searchField')), 30)
    if not arrived:
        found = item('searchField')
        fail('keys typed once the level was Low again were lost (the field shows %r)' % (found.text if found else None))
    print('ok: back at Low a click into the island takes the keyboard, the notice goes and typing arrives')
    click_item('closeButton', until=lambda: not item('islandFrame'))


def password_case():
    brimlet_command('--settings')
    wait_for(lambda: window_shown('Brimlet Settings'), 'the settings window', 60)
    click_item('tab_password', window='Brimlet Settings', until=lambda: item(text='Set password'))
    click_item(text='Set password', until=lambda: item('passwordField', enabled=None))
    click_item('passwordField')
    # The field lists one dot for each character it holds (automation only): nothing yet.
    if item('passwordField').text:
        fail('the Set password field holds text before anything was typed')
    seat('type', 'Plasma-pass7')
    masked = '\u2022' * len('Plasma-pass7')
    arrived = wait_for_briefly(lambda: (lambda f: f and f.text == masked)(item('passwordField')), 30)
    screenshot('plasma-set-password-typed')
    if not arrived:
        fail('keys typed into the Set password field were lost')
    print('ok: keys typed into the Set password field arrive, the settings window open')
    click_item('backButton', until=lambda: not item('passwordField', enabled=None))


def portal_windows():
    """The windows of KDE's portal process (the one that owns its backend on the bus) among KWin's."""
    try:
        owner = bus_call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
                         'GetConnectionUnixProcessID', GLib.Variant('(s)', ('org.freedesktop.impl.portal.desktop.kde',)),
                         '(u)')[0]
    except GLib.Error:
        return []
    return [window for window in kwin_windows() or [] if window['pid'] == owner]


def portal_dialog(title=None):
    """KDE's portal dialog titled `title` (any other than the save dialog without one), or None."""
    for window in portal_windows():
        if window['caption'].startswith(title) if title else not window['caption'].startswith('Save screenshot'):
            return window
    return None


def answer_with_key(key, title, what):
    """Presses KEY in KDE's portal dialog TITLE, which takes the keyboard as it opens, until the dialog
    is gone from KWin's windows. The key is pressed again only while the dialog still has the
    keyboard 15 s after the last press (a key that was lost): a loaded machine takes seconds to close
    a dialog, and a key pressed again then would reach what comes after it."""
    wait_for(lambda: (lambda w: w and w['active'])(portal_dialog(title)), '%s to take the keyboard' % what, 60)
    pressed = [None]

    def answered():
        # Gone from a listing KWin gave, not from a listing that failed.
        windows = kwin_windows()
        if windows is not None and not any(w['caption'].startswith(title) for w in windows):
            return True
        shown = portal_dialog(title)
        if shown and shown['active'] and (pressed[0] is None or time.monotonic() - pressed[0] > 15):
            seat('key', key)
            pressed[0] = time.monotonic()
        return None
    wait_for(answered, '%s to take %s' % (what, key), 90)


def intersects(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def add_files_case():
    # KDE places its open dialog itself, centred under the island's place: the island closes while
    # it is open and comes back on its page once it answered.
    open_island()
    if not item('addFilesButton') and not item('filesSegment'):
        if not item(text='Clipboard & Files'):
            click_item('homeButton', until=lambda: item(text='Clipboard & Files'))
        click_item(text='Clipboard & Files', until=lambda: item('addFilesButton') or item('filesSegment'))
    if not item('addFilesButton'):
        click_item('filesSegment', until=lambda: item('addFilesButton'))
    island = settled('islandFrame').rect
    # The island closes as KDE's portal takes the request, which may be well before its dialog shows,
    # and on a loaded machine well after the click: what is waited for is that, not the button (gone
    # with the island). A second click would ask for a second dialog: made only once the first has
    # had half a minute.
    click_item('addFilesButton', until=lambda: not item('islandFrame') or portal_dialog('Add files to shelf'),
               again_after=30)
    dialog = wait_for(lambda: (lambda w: w if w and w['active'] else None)(portal_dialog('Add files to shelf')),
                      'KDE\'s open dialog to take the keyboard', 90)
    wait_for(lambda: not item('islandFrame'), 'the island to close under KDE\'s open dialog', 30)
    screenshot('plasma-add-files-dialog')
    print('ok: KDE\'s open dialog at %s came, the island (%s) closed for it%s' % (
        dialog['frame'], island, ' (they overlap)' if intersects(dialog['frame'], island) else ''))

    answer_with_key('Escape', 'Add files to shelf', 'KDE\'s open dialog')

    def back_on_page():
        # Its page listed and its body painted whole and at rest.
        title, frame, painted = item('frameTitle'), item('islandFrame'), item('paintedArea', enabled=None)
        return title and title.text == 'Clipboard & Files' and frame and painted and painted.text == 'resting' \
            and painted.rect[3] >= frame.rect[3]
    wait_for(back_on_page, 'the island back on Clipboard & Files once KDE\'s open dialog answered', 60)
    screenshot('plasma-add-files-answered')
    print('ok: the island came back on Clipboard & Files once KDE\'s open dialog was cancelled')
    click_item('closeButton', until=lambda: not item('islandFrame'))


def take_in_screenshot_dialog(caption, done):
    """Takes the picture in KDE's screenshot dialog (Plasma 5.27: Take, then Save once it holds one;
    its buttons sit at the bottom right of its frame) until `done` holds: the dialog's frame, or None
    when KDE's portal process ended on it (5.27's crashes now and then on Take, "The Wayland connection
    experienced a fatal error: Bad file descriptor"), which answers Brimlet's request as failed."""
    def button(dialog, from_right):
        x, y, w, h = dialog['frame']
        seat('move', x + w - from_right, y + h - 25, 'click')
    dialog = wait_for(lambda: (lambda w: w if w and w['active'] else None)(portal_dialog(caption)),
                      'KDE\'s screenshot dialog to take the pointer and keyboard', 60)
    button(dialog, 51)  # Take: KWin takes the whole screen, the dialog included.

    def saved():
        if done():
            return True
        if not os.path.exists('/proc/%d' % dialog['pid']):
            return 'ended'
        shown = portal_dialog(caption)
        if shown and shown['active']:
            screenshot('plasma-screenshot-dialog-taken')
            button(shown, 227)  # Save, enabled once it holds a picture
        return wait_for_briefly(done, 3)
    if wait_for(saved, 'KDE\'s screenshot dialog to take a picture and save it', 90) == 'ended':
        return None
    return dialog['frame']


def shadowed(frame):
    """A window's frame (x, y, w, h) with a margin for the shadow KWin draws around it."""
    x, y, w, h = frame
    return x - 40, y - 40, w + 80, h + 80


def differing_share(picture, at, other, box, ignore=None):
    """The share of the pixels of the screen's `box` (x, y, w, h) that differ between two pictures
    (GdkPixbufs, `picture`'s top left at the screen's `at`, `other` holding the box alone), leaving out
    those in `ignore` (a box of the screen)."""
    x0, y0, w, h = box
    a, b = picture.get_pixels(), other.get_pixels()
    sa, sb, ca, cb = picture.get_rowstride(), other.get_rowstride(), picture.get_n_channels(), other.get_n_channels()
    differ = counted = 0
    for y in range(h):
        for x in range(w):
            if ignore and ignore[0] <= x0 + x < ignore[0] + ignore[2] and ignore[1] <= y0 + y < ignore[1] + ignore[3]:
                continue
            counted += 1
            pa = (y0 + y - at[1]) * sa + (x0 + x - at[0]) * ca
            pb = y * sb + x * cb
            if any(abs(a[pa + i] - b[pb + i]) > 8 for i in range(3)):
                differ += 1
    return differ / float(counted) if counted else 0.0


def portal_screenshot_case(mode, crashes=0):
    pictures = os.path.join(home, 'Pictures')
    os.makedirs(pictures, exist_ok=True)
    before = set(glob.glob(os.path.join(pictures, '*')))
    tile = 'tile-' + mode
    open_island()
    if not item(tile):
        click_item('galleryButton', until=lambda: item('searchField'))
        click_item(text='Capture', until=lambda: item(text='Screenshot'))
        click_item(text='Screenshot', until=lambda: item(tile))
    island = settled('islandFrame').rect
    island_shot = os.path.join(shots, 'island-%s.png' % mode)
    kwin_screenshot.capture(island_shot, *island)
    # The save panel is the desktop's, through the FileChooser portal: on Plasma KDE's own save dialog,
    # a window of KDE's portal process with the title Brimlet asked for. The tile closes the island.
    click_item(tile, until=lambda: not item('islandFrame'))
    wait_for(lambda: portal_dialog('Save screenshot'), 'KDE\'s save dialog (xdg-desktop-portal-kde)', 90)
    print('ok: the %s tile closed the island and opened KDE\'s save dialog' % mode)
    screenshot('plasma-save-dialog-' + mode)
    # It proposes ~/Pictures and Brimlet's name.
    answer_with_key('Return', 'Save screenshot', 'KDE\'s save dialog')
    print('ok: KDE\'s save dialog was answered (Return took its proposed folder and name)')
    if mode != 'screen':
        # KDE's screenshot dialog comes with the island gone, which the picture taken from it must not show.
        dialog = wait_for(portal_dialog, 'KDE\'s screenshot dialog', 90)
        if item('islandFrame'):
            fail('the island was open when KDE\'s screenshot dialog came')
        screenshot('plasma-screenshot-dialog-' + mode)
        # What the island's place shows then, the dialog itself left out (with a margin for its shadow).
        dialog_box = shadowed(dialog['frame'])
        at_dialog = os.path.join(shots, 'island-at-dialog-%s.png' % mode)
        kwin_screenshot.capture(at_dialog, *island)
        if differing_share(GdkPixbuf.Pixbuf.new_from_file(island_shot), island[:2],
                           GdkPixbuf.Pixbuf.new_from_file(at_dialog), island, dialog_box) < 0.2:
            fail('the island was still on screen when KDE\'s screenshot dialog came')
        print('ok: KDE\'s screenshot dialog (%s) came with the island closed' % dialog['caption'])
        open_island()
        if not item(tile, enabled=None):
            click_item('galleryButton', until=lambda: item('searchField'))
            click_item(text='Capture', until=lambda: item(text='Screenshot'))
            click_item(text='Screenshot', until=lambda: item(tile, enabled=None))
        # Read once the panel has slid in (the same place twice running).
        last = [None]

        def message():
            found = item('message', enabled=None)
            ready = found is not None and found.rect == last[0]
            last[0] = found.rect if found else None
            return found if ready else None
        said = wait_for(message, 'the screenshot panel\'s message', 30).text
        screenshot('plasma-waiting-' + mode)
        if said != 'Waiting for the desktop\'s screenshot dialog\u2026':
            fail('while KDE\'s screenshot dialog waits the panel says %r' % said)
        print('ok: the panel says %r while KDE\'s screenshot dialog waits' % said)
        click_item('closeButton', until=lambda: not item('islandFrame'))

        def island_gone():
            now = os.path.join(shots, 'island-now.png')
            kwin_screenshot.capture(now, *island)
            return differing_share(GdkPixbuf.Pixbuf.new_from_file(now), island[:2],
                                   GdkPixbuf.Pixbuf.new_from_file(at_dialog), island, dialog_box) < 0.02
        wait_for(island_gone, 'the island closed again to be gone from the screen', 30)
    # Brimlet's name for it (KDE's portal leaves a file of its own there for a moment).
    def new_picture():
        return [p for p in set(glob.glob(os.path.join(pictures, 'Screenshot *.png'))) - before]
    # Its picture of the whole screen shows the dialog itself, which is left out of what is compared.
    if mode != 'screen':
        frame = take_in_screenshot_dialog(dialog['caption'], new_picture)
        if frame is None:
            # KDE's portal is started again for the next request. Measured: one Take in three of the
            # "window" case, and twice running in one run of about ten; three times running fails.
            if crashes == 2:
                fail('KDE\'s portal ended on Take three times running')
            print('note: KDE\'s portal process ended on Take; the %s tile asks again' % mode)
            return portal_screenshot_case(mode, crashes + 1)
        dialog_box = shadowed(frame)
    else:
        dialog_box = None
    saved = wait_for(new_picture, 'a screenshot saved in ~/Pictures', 90)

    def whole():
        try:
            return GdkPixbuf.Pixbuf.new_from_file(saved[0])
        except GLib.Error:
            return None
    picture = wait_for(whole, 'a whole PNG in ' + saved[0], 30)
    width, height = picture.get_width(), picture.get_height()
    pixels, stride, channels = picture.get_pixels(), picture.get_rowstride(), picture.get_n_channels()
    first = pixels[:channels]
    blank = all(pixels[y * stride:y * stride + width * channels] == first * width for y in range(height))
    kept = os.path.join(shots, 'saved-screenshot-%s.png' % mode)
    os.replace(saved[0], kept)
    if (width, height) != (1280, 720) or blank:
        fail('the portal\'s screenshot is %dx%d%s' % (width, height, ', one colour everywhere' if blank else ''))
    # Where the island was, the picture shows what is there with the island closed, not the island.
    closed_shot = os.path.join(shots, 'island-closed-%s.png' % mode)
    kwin_screenshot.capture(closed_shot, *island)
    closed, shown = GdkPixbuf.Pixbuf.new_from_file(closed_shot), GdkPixbuf.Pixbuf.new_from_file(island_shot)
    if differing_share(shown, island[:2], closed, island, dialog_box) < 0.2:
        fail('the island looks like what is there without it: the check below would prove nothing')
    share = differing_share(picture, (0, 0), closed, island, dialog_box)
    if share > 0.02:
        fail('the %s screenshot shows the island (%.0f %% of its place differs from the desktop without it)'
             % (mode, share * 100))
    print('ok: the %s tile saved a real %dx%d picture through KDE\'s portal, without the island' % (mode, width,
                                                                                                    height))


def main():
    # BRIMLET_PLASMA_CASE=refused-keyboard: that case alone, in a session of its own.
    if os.environ.get('BRIMLET_PLASMA_CASE') == 'refused-keyboard':
        start_brimlet()
        refused_keyboard_case()
        return
    tray_case()
    island_search_case()
    password_case()
    add_files_case()
    for mode in ('screen', 'area', 'window'):
        portal_screenshot_case(mode)


try:
    main()
finally:
    # The brimlet this test started from its entry, ended as a logout would end it.
    pid = brimlet_pid()
    if pid:
        os.kill(pid, 15)
