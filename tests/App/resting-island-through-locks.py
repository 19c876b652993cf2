#!/usr/bin/python3
# On an X server with openbox and a tray host (run-installed-through-locks.sh): the installed brimlet
# with the resting island and the weather rim. For each real screen locker: the island is opened
# (the desktop entry's "Show Brimlet Island"), the locker locks the screen, which closes the island,
# and the lock ends; then the notch window is mapped again with the resting island where it was
# before the lock, and the pointer resting on it opens the island, which closes as the pointer
# leaves. Without the island open at the lock the same holds. Everything brimlet shows is read from
# its own listing (BRIMLET_AUTOMATION=1); the pointer moves through the X server (xdotool).
# Usage: resting-island-through-locks.py BRIMLET FORECAST_HOST [SCREENSHOT_FOLDER]
import json
import os
import re
import signal
import subprocess
import sys
import time

sys.stdout.reconfigure(line_buffering=True)
brimlet, forecast = sys.argv[1], sys.argv[2]
shots = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else None
if shots:
    os.makedirs(shots, exist_ok=True)
    # A failure's picture from an earlier run is not one of this run.
    for old in os.listdir(shots):
        if old.endswith('.png'):
            os.remove(os.path.join(shots, old))
home = os.environ['HOME']
err_path = os.path.join(home, 'brimlet.err')
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
from brimlet_listing import describe, fail, listing, log_tail, on_failure, wait_for  # noqa: E402

children = []
program = None
log_tail(err_path, 3000)


def listed(name):
    """The rectangle (x, y, w, h) of brimlet's visible item of this name, or None."""
    found = listing().item(name, enabled=None)
    return found.rect if found else None


def notch_window():
    """The mapped notch window's geometry from the X server, (x, y, w, h), or None."""
    tree = subprocess.run(['xwininfo', '-root', '-tree'], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        found = re.search(r'"Brimlet notch".*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)', line)
        if not found:
            continue
        info = subprocess.run(['xwininfo', '-id', line.split()[0]], capture_output=True, text=True).stdout
        if 'IsViewable' in info:
            width, height, _, _, x, y = map(int, found.groups())
            return x, y, width, height
    return None


def screenshot(name):
    if shots:
        subprocess.run(['maim', os.path.join(shots, name + '.png')], stderr=subprocess.DEVNULL)


on_failure(lambda: screenshot('failure'))


def pointer_to(x, y):
    subprocess.run(['xdotool', 'mousemove', str(x), str(y)], check=True)


def island_open():
    """The open island at rest."""
    shown = listing()
    area = shown.item('paintedArea', enabled=None)
    return shown.item('islandFrame', enabled=None) is not None and area is not None and area.text == 'resting'


def resting_island_shown():
    """The resting island at rest in a mapped notch window: (window, body), or None."""
    shown = listing()
    area = shown.item('paintedArea', enabled=None)
    body = shown.item('restingIsland', enabled=None)
    if not body or shown.item('islandFrame', enabled=None) or not area or area.text != 'resting':
        return None
    window = notch_window()
    return (window, body.rect) if window else None


def start_brimlet():
    global program
    config = os.path.join(os.environ['XDG_CONFIG_HOME'], 'Brimlet', 'defaults.json')
    with open(config) as f:
        defaults = json.load(f)
    defaults['values'].update({
        'BrimletSettings.notchWeatherEnabled': {'type': 'bool', 'value': True},
        'weather.forecastHost': {'type': 'string', 'value': forecast},
        'location.ipLookupHost': {'type': 'string', 'value': forecast},
        'notchWeather.latitude': {'type': 'double', 'value': 52.52},
        'notchWeather.longitude': {'type': 'double', 'value': 13.405},
    })
    with open(config, 'w') as f:
        json.dump(defaults, f)
    environment = dict(os.environ, BRIMLET_AUTOMATION='1')
    program = subprocess.Popen([brimlet], env=environment, stdout=subprocess.DEVNULL, stderr=open(err_path, 'w'))
    children.append(program)
    wait_for(lambda: program.poll() is not None or describe() is not None, 'brimlet to answer on its socket', 120)
    alive('start-up')


def alive(when):
    if program.poll() is not None:
        fail('brimlet ended (%s) with status %s' % (when, program.returncode))


def locker_covers_screen():
    """A viewable window that bypasses the window manager covers the screen, as a locker's does (give
    or take a few pixels at the edges: xsecurelock's leaves one free)."""
    screen = subprocess.run(['xwininfo', '-root'], capture_output=True, text=True).stdout
    width = int(re.search(r'Width:\s+(\d+)', screen).group(1))
    height = int(re.search(r'Height:\s+(\d+)', screen).group(1))
    tree = subprocess.run(['xwininfo', '-root', '-children'], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        found = re.search(r'^\s+(0x[0-9a-f]+) .*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s', line)
        if not found:
            continue
        w, h, x, y = map(int, found.groups()[1:])
        if x > 8 or y > 8 or x + w < width - 8 or y + h < height - 8:
            continue
        info = subprocess.run(['xwininfo', '-id', found.group(1)], capture_output=True, text=True).stdout
        if 'IsViewable' in info and 'Override Redirect State: yes' in info:
            return True
    return False


def through_a_lock(locker, command, island_open_at_lock):
    case = '%s, the island %s at the lock' % (locker, 'open' if island_open_at_lock else 'closed')
    before = wait_for(resting_island_shown, 'the resting island before the lock (%s)' % case, 90)
    print('ok: %s: before the lock the notch window is %s, the resting island %s' % (case, before[0], before[1]))
    if island_open_at_lock:
        subprocess.run([brimlet, '--island'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60,
                       env=dict(os.environ, BRIMLET_AUTOMATION='1'))
        wait_for(island_open, 'the island to open (%s)' % case, 60)
        screenshot('%s-island-open' % locker)
    # The locker as a user's session starts it: its own program, nothing preloaded.
    lock = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    children.append(lock)
    wait_for(locker_covers_screen, '%s to cover the screen' % locker, 60)
    # Brimlet takes the lock for one: the island it showed closes.
    wait_for(lambda: not listed('islandFrame'), 'the island to close under the lock (%s)' % case, 60)
    screenshot('%s-locked' % ('island-open' if island_open_at_lock else 'island-closed'))
    lock.send_signal(signal.SIGTERM)
    lock.wait(30)
    children.remove(lock)
    alive('the lock ended')
    # Where it was before the lock, once at rest.
    after = wait_for(lambda: resting_island_shown() == before and before,
                     lambda: 'the resting island after the unlock where it was before the lock (%s): %s, the notch '
                     'window and resting island now %s' % (case, before, resting_island_shown()), 60)
    screenshot('%s-%s-after-unlock' % (locker, 'island-open' if island_open_at_lock else 'island-closed'))
    print('ok: %s: after the unlock the resting island is back where it was' % case)
    # Resting the pointer on it opens the island (not pinned); leaving closes it again.
    x, y, w, h = after[1]
    pointer_to(x + w // 2, y + h // 2)
    wait_for(island_open, 'the pointer resting on the resting island to open the island (%s)' % case, 30)
    screenshot('%s-%s-hover-opened' % (locker, 'island-open' if island_open_at_lock else 'island-closed'))
    pointer_to(x + w // 2, 700)
    wait_for(resting_island_shown, 'the island to close as the pointer left it (%s)' % case, 30)
    print('ok: %s: the pointer resting on it opens the island, leaving closes it' % case)


def main():
    start_brimlet()
    pointer_to(200, 700)
    lockers = [('i3lock', ['i3lock', '-n']), ('xsecurelock', ['xsecurelock'])]
    for locker, command in lockers:
        for island_open_at_lock in (True, False):
            through_a_lock(locker, command, island_open_at_lock)
    alive('the end')
    program.terminate()
    program.wait(30)
    return 0


try:
    status = main()
finally:
    for child in reversed(children):
        if child.poll() is None:
            child.terminate()
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                child.kill()
sys.exit(status)
