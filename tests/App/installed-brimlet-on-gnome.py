#!/usr/bin/python3
# Inside a headless GNOME Shell session (run-on-gnome-with-portal.sh with BRIMLET_INSTALL_FROM), the
# brimlet a user installed into ~/.local, driven as a person would: GNOME's own pointer and keyboard
# (Mutter's RemoteDesktop interface), where to click from the program's listing of its visible items
# (BRIMLET_AUTOMATION=1), the island opened by the desktop entry's action (`brimlet --island`).
#   screenshot: the island's screenshot tool saves the whole screen to a PNG file through GNOME's
#               Screenshot portal, into ~/Pictures as GNOME's own save dialog (the portal's file
#               chooser) proposes.
#   typing:     with the settings window open, keys typed into the island's search field arrive.
#   typing-alone: with no other Brimlet window open, keys typed into the island's search field
#               arrive, and Escape with the pointer elsewhere closes the island.
#   recording:  the island's screen recorder records the screen through GNOME's ScreenCast portal
#               (the session runs PipeWire): GNOME's chooser, answered with the keyboard, comes at
#               the first recording only; each stop saves a playable movie of the monitor's size.
# Usage: installed-brimlet-on-gnome.py CASE [SHOTS folder under HOME]
import glob
import json
import os
import shutil
import subprocess
import sys
import time

import gi

gi.require_version('Atspi', '2.0')
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import Atspi, GdkPixbuf, GLib  # noqa: E402

sys.path.insert(0, os.environ['BRIMLET_TEST_DIR'])
from gnome_seat import Seat, call  # noqa: E402
from brimlet_listing import click_item as click_listed_item, fail, item, items, settled, wait_for, wait_for_briefly  # noqa: E402
from brimlet_on_gnome import (ESCAPE, alive, home, installed, keep_screenshots, leave_overview, run,  # noqa: E402
                              screenshot, start_brimlet, x_window)

sys.stdout.reconfigure(line_buffering=True)
case = sys.argv[1]
shots = keep_screenshots(sys.argv[2] if len(sys.argv) > 2 else None)


def click_item(seat, name=None, text=None, until=None, what=None):
    def click(x, y):
        leave_overview(seat)
        seat.move_to(x, y)
        seat.click(x, y)
    return click_listed_item(click, name, text, until, what=what)


def png_size_and_blank(path):
    """Width, height and whether every pixel is the same, read from the file as a PNG."""
    if open(path, 'rb').read(8) != b'\x89PNG\r\n\x1a\n':
        return None
    picture = GdkPixbuf.Pixbuf.new_from_file(path)
    width, height, stride = picture.get_width(), picture.get_height(), picture.get_rowstride()
    channels = picture.get_n_channels()
    pixels = picture.get_pixels()
    first = pixels[:channels]
    row = first * width
    blank = all(pixels[y * stride:y * stride + width * channels] == row for y in range(height))
    return width, height, blank


def open_island(seat, program):
    # The desktop entry's action: a second start hands it to the running brimlet.
    def opened():
        if item('islandFrame'):
            return True
        subprocess.run([installed, '--island'], env=program, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=60)
        return wait_for_briefly(lambda: item('islandFrame'), 10)
    wait_for(opened, 'the island to open', 90)


def screenshot_case(seat, program):
    pictures = os.path.join(home, 'Pictures')
    before = set(glob.glob(os.path.join(pictures, '*')))
    open_island(seat, program)
    click_item(seat, 'galleryButton', until=lambda: item('searchField'))
    # The gallery's capture tools, among them the screenshot tool.
    click_item(seat, text='Capture', until=lambda: item(text='Screenshot'))
    click_item(seat, text='Screenshot', until=lambda: item('tile-screen'))
    settled('tile-screen')
    screenshot('gnome-island-screenshot-tool')
    # The save panel is GNOME's own file chooser (the portal's), not a panel of Qt's.
    click_item(seat, 'tile-screen', until=lambda: portal_window('Save screenshot'))
    panel = wait_for(lambda: portal_window('Save screenshot'), 'GNOME\'s save dialog', 60)
    if x_window('Save screenshot'):
        fail('Qt\'s own save panel opened where GNOME\'s file chooser runs')
    print('ok: the screenshot tile opened GNOME\'s save dialog (%s)' % panel.get_name())
    saved = []

    # It proposes ~/Pictures and a dated name, its name field focused: Return saves under them.
    def saved_by_return():
        seat.key(RETURN)
        return wait_for_briefly(lambda: portal_window('Save screenshot') is None, 5)
    wait_for(saved_by_return, 'GNOME\'s save dialog to take Return', 90)

    def file_saved():
        found = [p for p in set(glob.glob(os.path.join(pictures, '*.png'))) - before]
        saved.extend(found)
        return bool(found)
    wait_for(file_saved, 'a screenshot saved in ~/Pictures', 90)
    path = saved[0]
    if not os.path.basename(path).startswith('Screenshot '):
        fail('the screenshot was saved under an unexpected name: ' + path)
    # The file may still be being written when it first shows: read until it is a whole PNG.
    def whole():
        try:
            return png_size_and_blank(path)
        except GLib.Error:
            return None
    width, height, blank = wait_for(whole, 'a whole PNG in ' + path, 30)
    print('ok: saved %s, %dx%d, %d bytes' % (os.path.basename(path), width, height, os.path.getsize(path)))
    if (width, height) != (1280, 720):
        fail('the screenshot is %dx%d, not the 1280x720 screen' % (width, height))
    if blank:
        fail('the screenshot is blank: one colour everywhere')
    if shots:
        os.makedirs(shots, exist_ok=True)
        shutil.copy(path, os.path.join(shots, 'saved-screenshot.png'))
    print('ok: the installed brimlet saved a real picture of the desktop through GNOME\'s Screenshot portal')


def typing_case(seat, program):
    subprocess.run([installed, '--settings'], env=program, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60)
    wait_for(lambda: x_window('Brimlet Settings'), 'the settings window', 60)
    print('ok: the settings window is open')
    # A click into it, as a person makes: GNOME gives it the keyboard with a fresh time.
    leave_overview(seat)
    x, y, w, h = settled('settingsContent').rect
    seat.click(x + w // 2, y + h - 120)
    open_island(seat, program)
    click_item(seat, 'galleryButton', until=lambda: item('searchField'))
    click_item(seat, 'searchField')
    seat.type('calc')
    arrived = wait_for_briefly(lambda: (lambda f: f and f.text == 'calc')(item('searchField')), 30)
    screenshot('gnome-island-typed-with-settings-open')
    if not arrived:
        found = item('searchField')
        fail('with the settings window open, keys typed into the island\'s search field were lost (it shows %r)'
             % (found.text if found else None))
    print('ok: with the settings window open, keys typed into the island\'s search field arrive')


def typing_alone_case(seat, program):
    # The desktop entry's action, no other window of Brimlet's open: the island's own key window
    # takes the keyboard.
    # Without a tray on GNOME the settings window opens at start: closed first, as a person would.
    if x_window('Brimlet Settings'):
        click_item(seat, 'windowControl-close', until=lambda: not x_window('Brimlet Settings'))
    open_island(seat, program)
    click_item(seat, 'galleryButton', until=lambda: item('searchField'))
    click_item(seat, 'searchField')
    seat.type('calc')
    arrived = wait_for_briefly(lambda: (lambda f: f and f.text == 'calc')(item('searchField')), 30)
    screenshot('gnome-island-typed-alone')
    if not arrived:
        found = item('searchField')
        fail('with no other Brimlet window open, keys typed into the island\'s search field were lost (it shows %r)'
             % (found.text if found else None))
    print('ok: with no other Brimlet window open, keys typed into the island\'s search field arrive')
    seat.move_to(100, 600)
    seat.key(ESCAPE)
    wait_for(lambda: not item('islandFrame'), 'the island closed by Escape with the pointer elsewhere', 30)
    print('ok: Escape with the pointer elsewhere closes the island')


def texts():
    return [found.text for found in items()]


def text_starting(prefix):
    return next((text for text in texts() if text.startswith(prefix)), None)


def accessible_children(node):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield child


def chooser():
    """GNOME's screen-share chooser (a window of xdg-desktop-portal-gnome), read through AT-SPI: the
    frame, or None while it is not shown."""
    desktop = Atspi.get_desktop(0)
    for application in accessible_children(desktop):
        try:
            if application.get_name() != 'xdg-desktop-portal-gnome':
                continue
            for window in accessible_children(application):
                if window.get_role() == Atspi.Role.FRAME and window.get_name() == 'Screen Share' \
                        and not window.get_state_set().contains(Atspi.StateType.DEFUNCT):
                    return window
        except GLib.Error:
            continue
    return None


def portal_window(title):
    """A window of GNOME's portal backend (a file chooser, say) with this title, read through
    AT-SPI, or None while it is not shown."""
    desktop = Atspi.get_desktop(0)
    for application in accessible_children(desktop):
        try:
            if application.get_name() != 'xdg-desktop-portal-gnome':
                continue
            for window in accessible_children(application):
                if window.get_name() == title and not window.get_state_set().contains(Atspi.StateType.DEFUNCT) \
                        and window.get_state_set().contains(Atspi.StateType.VISIBLE):
                    return window
        except GLib.Error:
            continue
    return None


def find_accessible(node, role, name=None):
    try:
        if node.get_role() == role and (name is None or node.get_name() == name):
            return node
        for child in accessible_children(node):
            found = find_accessible(child, role, name)
            if found is not None:
                return found
    except GLib.Error:
        pass
    return None


def has_state(node, state):
    return node is not None and node.get_state_set().contains(state)


TAB, RETURN = 0xff09, 0xff0d


def answer_chooser(seat, window):
    """Shares the monitor as a person does with the keyboard: Tab to the monitor's row (the focus
    selects it), Tab on to Share, Return. The choice is remembered (checked by default)."""
    remember = find_accessible(window, Atspi.Role.CHECK_BOX, 'Remember this selection')
    if not has_state(remember, Atspi.StateType.CHECKED):
        fail('GNOME\'s chooser does not offer to remember the selection')
    monitor = find_accessible(window, Atspi.Role.LIST_ITEM)
    share = find_accessible(window, Atspi.Role.PUSH_BUTTON, '_Share Share') or \
        find_accessible(window, Atspi.Role.PUSH_BUTTON, 'Share')
    if monitor is None or share is None:
        fail('GNOME\'s chooser shows no monitor or no Share button')
    for what, node, state in (('the monitor to be selected', monitor, Atspi.StateType.SELECTED),
                              ('Share to take the focus', share, Atspi.StateType.FOCUSED)):
        def reached():
            if has_state(node, state):
                return True
            seat.key(TAB)
            return wait_for_briefly(lambda: has_state(node, state), 3)
        wait_for(reached, what, 60)
    if not has_state(share, Atspi.StateType.SENSITIVE):
        fail('Share stays unavailable with the monitor selected')
    seat.key(RETURN)


def fragments(path):
    """The top-level boxes of an MP4 file whose whole length is written: (moov seen, moof count)."""
    header, count, at = False, 0, 0
    try:
        with open(path, 'rb') as movie:
            size = os.fstat(movie.fileno()).st_size
            while at + 8 <= size:
                movie.seek(at)
                box = movie.read(16)
                length, kind = int.from_bytes(box[:4], 'big'), box[4:8]
                if length == 1:
                    length = int.from_bytes(box[8:16], 'big')
                if length < 8 or at + length > size:
                    break
                header = header or kind == b'moov'
                count += kind == b'moof'
                at += length
    except OSError:
        pass
    return header, count


def probe(path):
    """ffprobe's view of the file, every frame decoded: (codec, width, height, duration in seconds,
    frames) of its video stream."""
    result = subprocess.run(['ffprobe', '-v', 'error', '-count_frames', '-select_streams', 'v:0', '-show_entries',
                             'stream=codec_name,width,height,nb_read_frames:format=duration', '-of', 'json', path],
                            capture_output=True, text=True)
    if result.returncode != 0 or result.stderr.strip():
        fail('ffprobe cannot read %s: %s' % (path, result.stderr.strip()))
    data = json.loads(result.stdout)
    streams = data.get('streams') or []
    if not streams:
        fail('%s holds no video stream' % path)
    stream = streams[0]
    duration = float(data.get('format', {}).get('duration') or 0)
    return stream.get('codec_name'), stream.get('width'), stream.get('height'), duration, \
        int(stream.get('nb_read_frames') or 0)


def recorder_panel(seat, program):
    """The island's screen recorder, opened from the gallery's capture tools when not shown."""
    if item('recordButton', enabled=None):
        return
    open_island(seat, program)
    click_item(seat, 'galleryButton', until=lambda: item('searchField'))
    click_item(seat, text='Capture', until=lambda: item(text='Screen Recorder'))
    click_item(seat, text='Screen Recorder', until=lambda: item('recordButton'))
    settled('recordButton')


def record_once(seat, program, folder, first):
    before = set(glob.glob(os.path.join(folder, '*.mp4')))
    click_item(seat, 'recordButton', text='Start', until=lambda: not item('recordButton', text='Start'))
    shown = [False]

    def started():
        window = chooser()
        if window is not None:
            shown[0] = True
            if not first:
                screenshot('gnome-recorder-chooser-again')
                fail('GNOME\'s chooser came back at the second recording: the restore token was not used')
            waiting = text_starting('Waiting for the desktop')
            screenshot('gnome-recorder-chooser')
            if waiting is None:
                fail('nothing in the panel says that the start waits for GNOME\'s dialog (it says %r)'
                     % [t for t in texts() if t.startswith('Record')])
            print('ok: the panel says %r while GNOME\'s chooser waits' % waiting)
            answer_chooser(seat, window)
            wait_for(lambda: chooser() is None, 'GNOME\'s chooser to close', 60)
        elif not item('recordButton', enabled=None):
            recorder_panel(seat, program)
        failed = text_starting('Recording could not start')
        if failed:
            fail(failed)
        return item('recordButton', text='Stop')
    wait_for(started, 'the recording to start', 120)
    if first and not shown[0]:
        fail('GNOME\'s chooser never came at the first recording')
    print('ok: recording (%s)' % ('after GNOME\'s chooser' if shown[0] else 'without GNOME\'s chooser'))
    new = wait_for(lambda: list(set(glob.glob(os.path.join(folder, '*.mp4'))) - before), 'the recording\'s file')
    path = new[0]
    # A few seconds of the screen, with the pointer moving over it: three whole fragments of a second.
    def recorded():
        seat.move_to(300 + 40 * fragments(path)[1], 400)
        return fragments(path)[1] >= 3
    wait_for(recorded, 'three seconds of recording in ' + path, 90)
    # GNOME's dialog may have taken the island's place: opened again to stop.
    recorder_panel(seat, program)
    if first:
        screenshot('gnome-island-while-recording')
    stop_began = time.monotonic()
    click_item(seat, 'recordButton', text='Stop', until=lambda: not item('recordButton', text='Stop'))
    stopped = wait_for(lambda: text_starting('Saved to ') or text_starting('Recording could not stop')
                       or text_starting('Recording failed'), 'the recording to stop', 150)
    took = time.monotonic() - stop_began
    print('stop took %.1f s: %s' % (took, stopped))
    if stopped != 'Saved to ' + os.path.basename(path):
        fail('the stop said %r, not that %s was saved' % (stopped, os.path.basename(path)))
    codec, width, height, duration, frames = probe(path)
    print('ok: %s is %s %sx%s, %.2f s, %d frames, %d bytes' % (os.path.basename(path), codec, width, height,
                                                               duration, frames, os.path.getsize(path)))
    if (codec, width, height) != ('hevc', 1280, 720):
        fail('the recording is %s %sx%s, not HEVC of the 1280x720 monitor' % (codec, width, height))
    # Three fragments of about a second were written before Stop; a busy machine's encoder drops
    # frames (the desktop's stream does not wait for it), so only some of the 30 a second are there:
    # the check is that the seconds recorded are there and move, not how fast the machine encodes
    # (two busy processors gave 12 frames in 4.9 s).
    if duration < 1.5 or frames < 6:
        fail('the recording lasts %.2f s with %d frames that decode, not the seconds recorded'
             % (duration, frames))
    return path


def recording_case(seat, program):
    properties = call('org.freedesktop.portal.Desktop', '/org/freedesktop/portal/desktop',
                      'org.freedesktop.DBus.Properties', 'Get',
                      GLib.Variant('(ss)', ('org.freedesktop.portal.ScreenCast', 'version')), '(v)').unpack()[0]
    print('GNOME\'s ScreenCast portal is version %d' % properties)
    folder = os.path.join(home, 'Videos', 'Brimlet Recordings')
    recorder_panel(seat, program)
    first = record_once(seat, program, folder, True)

    def token_kept():
        try:
            with open(os.path.join(os.environ['XDG_CONFIG_HOME'], 'Brimlet', 'defaults.json')) as stored:
                values = json.load(stored)['values']
        except (OSError, ValueError, KeyError):
            return None
        return values.get('utilities.screenRecorderRestoreToken', {}).get('value')
    wait_for(token_kept, 'GNOME\'s restore token to be kept in the settings', 30)
    second = record_once(seat, program, folder, False)
    if first == second:
        fail('the second recording overwrote the first')
    if shots:
        os.makedirs(shots, exist_ok=True)
        subprocess.run(['ffmpeg', '-v', 'error', '-y', '-sseof', '-0.5', '-i', first, '-frames:v', '1',
                        os.path.join(shots, 'recorded-frame.png')])
    print('ok: the installed brimlet recorded the screen twice through GNOME\'s ScreenCast portal, '
          'with GNOME\'s chooser at the first recording only')


def main():
    seat = Seat()
    program = start_brimlet()
    leave_overview(seat, first=True)
    {'screenshot': screenshot_case, 'typing': typing_case, 'typing-alone': typing_alone_case, 'recording': recording_case}[case](seat, program)
    alive('at the end')
    return 0


run(main)
