"""Inside a GNOME Shell test session: what the test programs that drive brimlet share beyond
brimlet_listing.py (its listing, waiting, failing): the portal's screenshots as a failure's evidence,
Xwayland's windows, the shell's accessibility tree and its date menu, GNOME's overview, starting
brimlet and ending what was started.
run-on-gnome-with-portal.sh puts this file beside the test program (BRIMLET_TEST_DIR), with
gnome_seat.py and brimlet_listing.py."""
import json
import os
import subprocess
import sys

import gnome_seat
from brimlet_listing import describe, fail, log_tail, on_failure, wait_for, wait_for_briefly
from gi.repository import GLib  # gnome_seat asks for GLib's version

ESCAPE = 0xff1b
home = os.environ['HOME']
installed = os.path.join(home, '.local', 'bin', 'brimlet')
# Every process a test started, ended in the opposite order once it is over.
children = []
shots = None
_brimlet = []


def keep_screenshots(folder):
    """Screenshots go to FOLDER under HOME (none while it is None): returns where they go."""
    global shots
    shots = os.path.join(home, folder) if folder else None
    return shots


def screenshot(name):
    """Saves the screen through the desktop portal as evidence of what the test saw."""
    if shots and not gnome_seat.portal_screenshot(shots, name):
        fail('the portal took no screenshot for ' + name)


# What was on the screen and in the logs, for the one who reads a failure.
on_failure(lambda: screenshot('failure'))
log_tail(os.path.join(home, 'brimlet.err'))
log_tail(os.path.join(home, 'gnome-shell.log'))


def x_window(title):
    """A viewable X window (Xwayland) with this title: its id, or None."""
    tree = subprocess.run(['xwininfo', '-root', '-tree'], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        if '"%s"' % title in line:
            window = line.split()[0]
            info = subprocess.run(['xwininfo', '-id', window], capture_output=True, text=True).stdout
            if 'IsViewable' in info:
                return window
    return None


def shell_nodes():
    """(role, name, (x, y, w, h)) of every showing node of GNOME Shell's accessibility tree."""
    import gi
    gi.require_version('Atspi', '2.0')
    from gi.repository import Atspi
    found = []
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is None or application.get_name() != 'gnome-shell':
            continue
        stack = [application]
        while stack:
            node = stack.pop()
            # A child gone between counting and asking for it.
            if node is None:
                continue
            try:
                states = node.get_state_set()
                if node is not application and not states.contains(Atspi.StateType.SHOWING):
                    continue
                extents = node.get_extents(Atspi.CoordType.SCREEN)
                found.append((node.get_role_name(), node.get_name() or '',
                              (extents.x, extents.y, extents.width, extents.height)))
                stack.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
            except GLib.Error:
                continue
    return found


def date_menu_open():
    """GNOME's date menu (the top bar's clock) shows its calendar: its month buttons are showing."""
    return any(name in ('Previous month', 'Next month') for role, name, rect in shell_nodes())


def overview_active():
    return gnome_seat.call('org.gnome.Shell', '/org/gnome/Shell', 'org.freedesktop.DBus.Properties', 'Get',
                           GLib.Variant('(ss)', ('org.gnome.Shell', 'OverviewActive')), '(v)').unpack()[0]


def leave_overview(seat, first=False):
    # GNOME opens its overview once its start-up is over (and may show it again while it settles):
    # left with one Escape at a time, as an Escape more, once the overview is gone, closes the island.
    if first:
        wait_for(overview_active, 'GNOME to show its overview at the end of its start-up', 90)

    def gone():
        if overview_active():
            seat.key(ESCAPE)
            return wait_for_briefly(lambda: not overview_active(), 5)
        return True
    wait_for(gone, 'GNOME to leave its overview', 60)


def start_brimlet(program=None, show_island=False, automation=True, settings=None):
    """Starts brimlet (the one installed into ~/.local unless PROGRAM names another) as set up, with
    or without the resting island and with SETTINGS more ({key: (type, value)}), on the session's own
    displays; with its listing on, once it answers on its socket. Returns the environment it runs
    in, for the starts that follow."""
    if program is None:
        program = installed
        if not os.access(installed, os.X_OK):
            fail('no installed brimlet at ' + installed)
        entry = os.path.join(home, '.local', 'share', 'applications', 'app.fenwold.brimlet.desktop')
        if 'Exec=' + installed not in open(entry).read().splitlines():
            fail('the installed desktop entry does not name ' + installed)
    config = os.path.join(os.environ['XDG_CONFIG_HOME'], 'Brimlet')
    os.makedirs(config, exist_ok=True)
    values = {'BrimletSettings.hasCompletedOnboarding': {'type': 'bool', 'value': True},
              'BrimletSettings.hasAcknowledgedSecurityNotice': {'type': 'bool', 'value': True},
              'brimlet.resting.showIsland': {'type': 'bool', 'value': show_island},
              # At a prayer time of the real clock a reminder would open the island mid-test.
              'brimlet.salah.notificationsEnabled': {'type': 'bool', 'value': False},
              'brimlet.salah.sound': {'type': 'string', 'value': 'Mute (Silent)'},
              'brimlet.salah.qazaReminderEnabled': {'type': 'bool', 'value': False}}
    for key, (kind, value) in (settings or {}).items():
        values[key] = {'type': kind, 'value': value}
    with open(os.path.join(config, 'defaults.json'), 'w') as defaults:
        json.dump({'format': 1, 'values': values}, defaults)
    environment = dict(os.environ, BRIMLET_AUTOMATION='1') if automation else dict(os.environ)
    for name in ('QT_QPA_PLATFORM', 'QT_QUICK_BACKEND'):
        environment.pop(name, None)
    process = subprocess.Popen([program], env=environment, stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(home, 'brimlet.err'), 'w'))
    children.append(process)
    _brimlet[:] = [process]
    if automation:
        wait_for(lambda: process.poll() is not None or describe() is not None, 'brimlet to answer on its socket', 120)
        alive('start-up')
    return environment


def stop_brimlet():
    """Ends the brimlet start_brimlet started, and waits for it to end."""
    if _brimlet:
        _brimlet[0].terminate()
        try:
            _brimlet[0].wait(20)
        except subprocess.TimeoutExpired:
            _brimlet[0].kill()
            _brimlet[0].wait()
        _brimlet.clear()


def alive(when):
    if _brimlet and _brimlet[0].poll() is not None:
        fail('brimlet ended (%s) with status %s' % (when, _brimlet[0].returncode))


def run(main):
    """Runs the test's main and exits with its status, once every process it started has ended."""
    try:
        status = main()
    finally:
        for child in reversed(children):
            child.terminate()
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                child.kill()
    sys.exit(status)
