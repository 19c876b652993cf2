#!/usr/bin/python3
# Inside a headless GNOME Shell session with the AppIndicator extension (run-on-gnome-with-portal.sh
# with BRIMLET_INSTALL_FROM and BRIMLET_GNOME_EXTENSIONS=ubuntu-appindicators@ubuntu.com), the
# brimlet a user installed into ~/.local, its tray icon used as a person would: GNOME's own pointer
# and keyboard (Mutter's RemoteDesktop interface), the icon and the shell's menu found through the
# shell's accessibility tree (AT-SPI), what Brimlet shows through its listing (BRIMLET_AUTOMATION=1)
# and Xwayland. The extension shows the menu on a right or a single left click and sends a double
# click to the application (Activate).
# Usage: tray-on-gnome.py [SHOTS folder under HOME]
import os
import subprocess
import sys

sys.path.insert(0, os.environ['BRIMLET_TEST_DIR'])
from gnome_seat import BTN_LEFT, BTN_RIGHT, Seat  # noqa: E402
from brimlet_listing import describe, fail, item, listing, wait_for, wait_for_briefly  # noqa: E402
from brimlet_on_gnome import (ESCAPE, alive, keep_screenshots, leave_overview, run, screenshot, shell_nodes,  # noqa: E402
                              start_brimlet, x_window)

sys.stdout.reconfigure(line_buffering=True)
keep_screenshots(sys.argv[1] if len(sys.argv) > 1 else None)
EXTENSION = 'ubuntu-appindicators@ubuntu.com'
# The status menu's entries, as the application names them.
MENU = ('Show Brimlet Island', 'Settings', 'Uninstall Brimlet\u2026', 'Quit')
SESSION = ('Session Locked', 'Session Unlocked')


def own_menu_shown():
    """A menu of Brimlet's own on screen (a QMenu lists its entries as actions)."""
    return any(action.window.startswith('QMenu') for action in listing().actions)


def tray_icon():
    """The extension's button for Brimlet in the top bar, once shown."""
    for role, name, rect in shell_nodes():
        if name == 'Brimlet' and rect[1] < 40 and rect[2] > 0 and rect[3] > 0:
            return rect
    return None


def menu_entries():
    """The shell's menu entries showing now: {label: rect}."""
    return {name: rect for role, name, rect in shell_nodes()
            if role in ('menu item', 'check menu item', 'label') and (name in MENU or name in SESSION)}


def brimlet_menu_open():
    entries = menu_entries()
    return entries if all(label in entries for label in MENU) else None


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


def check_menu_at_icon(entries, icon, how):
    """The menu hangs below the icon: its top entry just under the top bar, the icon's centre
    within the menu's width (the shell keeps a menu on the screen, so it may shift left)."""
    top = min(rect[1] for rect in entries.values())
    left = min(rect[0] for rect in entries.values())
    right = max(rect[0] + rect[2] for rect in entries.values())
    x, _ = centre(icon)
    if not (icon[1] + icon[3] <= top <= icon[1] + icon[3] + 80) or not (left - 40 <= x <= right + 40):
        fail('the menu opened by %s is not at the icon %s: its entries span x %d..%d from y %d'
             % (how, icon, left, right, top))
    print('ok: %s opened Brimlet\'s menu below the icon (entries x %d..%d from y %d; icon %s): %s'
          % (how, left, right, top, icon, ', '.join(sorted(entries))))


def close_with_escape(seat, how):
    seat.key(ESCAPE)
    if not wait_for_briefly(lambda: not menu_entries(), 10):
        fail('Escape did not close the menu opened by ' + how)
    print('ok: Escape closed the menu opened by ' + how)


def main():
    enabled = subprocess.run(['gnome-extensions', 'list', '--enabled'], capture_output=True, text=True).stdout
    if EXTENSION not in enabled.split():
        fail('the AppIndicator extension is not enabled (package gnome-shell-extension-appindicator): %r' % enabled)
    seat = Seat()
    # The pointer is pinned at the top-left corner first, GNOME's hot corner (it opens the
    # overview): that happens here, away from the clicks.
    seat.move_to(640, 400)
    leave_overview(seat, first=True)
    start_brimlet()
    icon = wait_for(tray_icon, 'Brimlet\'s icon in the top bar', 90)
    x, y = centre(icon)
    print('ok: Brimlet\'s icon is in the top bar at %s' % (icon,))
    screenshot('tray-icon')

    # A right click: the shell shows Brimlet's menu there, and Escape closes it.
    leave_overview(seat)
    seat.click(x, y, BTN_RIGHT)
    entries = wait_for(brimlet_menu_open, 'Brimlet\'s menu after a right click on the icon', 30)
    check_menu_at_icon(entries, icon, 'a right click')
    if not any(label in entries for label in SESSION):
        fail('the menu has no session entry: %s' % sorted(entries))
    if own_menu_shown():
        fail('a right click also opened a menu of Brimlet\'s own: %s' % describe())
    screenshot('tray-menu-right-click')
    close_with_escape(seat, 'a right click')
    screenshot('tray-menu-closed')

    # A single left click: the extension shows the same menu.
    seat.move_to(x, y + 1)
    seat.click(x, y, BTN_LEFT)
    entries = wait_for(brimlet_menu_open, 'Brimlet\'s menu after a left click on the icon', 30)
    check_menu_at_icon(entries, icon, 'a left click')
    if own_menu_shown():
        fail('a left click also opened a menu of Brimlet\'s own: %s' % describe())
    if x_window('Brimlet Settings'):
        fail('a single left click opened the settings window as well as the menu')
    close_with_escape(seat, 'a left click')

    # An entry of the shell's menu reaches Brimlet: "Show Brimlet Island" opens the island.
    seat.click(x, y, BTN_RIGHT)
    entries = wait_for(brimlet_menu_open, 'Brimlet\'s menu again', 30)
    seat.click(*centre(entries['Show Brimlet Island']), BTN_LEFT)
    if not wait_for_briefly(lambda: item('islandFrame', enabled=None), 20):
        fail('"Show Brimlet Island" in the shell\'s menu did not open the island')
    wait_for(lambda: not menu_entries(), 'the menu to close once an entry was chosen', 10)
    print('ok: "Show Brimlet Island" chosen in the shell\'s menu opened the island')
    screenshot('tray-island-from-menu')
    seat.key(ESCAPE)

    # A double click: the extension activates the item, and Brimlet reveals its settings window.
    seat.move_to(x, y + 1)
    seat.double_click(x, y)
    window = wait_for(lambda: x_window('Brimlet Settings'), 'the settings window after a double click on the icon', 30)
    print('ok: a double click on the icon revealed the settings window (%s)' % window)
    if own_menu_shown():
        fail('a double click opened a menu of Brimlet\'s own: %s' % describe())
    # The first click of the two may have opened the shell's menu for an instant: it is gone.
    if not wait_for_briefly(lambda: not menu_entries(), 10):
        seat.key(ESCAPE)
    screenshot('tray-settings-from-double-click')
    alive('at the end')
    return 0


run(main)
