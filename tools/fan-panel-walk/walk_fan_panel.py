#!/usr/bin/python3
"""Inside walk.sh's session: starts the installed brimlet, opens Fans & Hardware from All tools and,
in each mode, chooses it, then goes Home, All tools and Fans & Hardware again, ROUNDS times. What to
press comes from brimlet's own listing (BRIMLET_AUTOMATION=1); the pointer and clicks go through the
X server (xdotool). Fails when brimlet ends, when a mode's outcome does not show, or when brimlet
logged a warning.
Usage: walk_fan_panel.py BRIMLET ROUNDS [SCREENSHOT_FOLDER]"""
import os
import subprocess
import sys

sys.stdout.reconfigure(line_buffering=True)
brimlet, rounds = sys.argv[1], int(sys.argv[2])
shots = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else None
if shots:
    # A failure's picture from an earlier walk is not one of this walk.
    for old in os.listdir(shots):
        if old.endswith('.png'):
            os.remove(os.path.join(shots, old))
err_path = os.path.join(os.environ['HOME'], 'brimlet.err')
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'support'))
from brimlet_listing import click_item, describe, fail, listing, log_tail, on_failure, wait_for  # noqa: E402

program = None
log_tail(err_path, 6000)


def screenshot(name):
    if shots:
        subprocess.run(['maim', os.path.join(shots, name + '.png')], stderr=subprocess.DEVNULL)


on_failure(lambda: screenshot('failure'))


def alive(when):
    if program.poll() is not None:
        fail('brimlet ended (%s) with status %s' % (when, program.returncode))


def pointer_to(x, y):
    subprocess.run(['xdotool', 'mousemove', str(x), str(y)], check=True)
    wait_for(lambda: subprocess.run(['xdotool', 'getmouselocation'], capture_output=True, text=True).stdout
             .startswith('x:%d y:%d ' % (x, y)), 'the pointer at %d,%d' % (x, y), 10)


def click(x, y):
    pointer_to(x, y)
    subprocess.run(['xdotool', 'click', '1'], check=True)


def shown(name=None, text=None):
    return listing().item(name, text, enabled=None)


def open_island():
    if shown('islandFrame'):
        return
    subprocess.run([brimlet, '--island'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60,
                   env=dict(os.environ, BRIMLET_AUTOMATION='1'))
    wait_for(lambda: shown('islandFrame'), 'the island to open', 60)


def fan_tile():
    """The gallery's Fans & Hardware tile, turning the gallery's pages until it shows."""
    def found():
        # A tile carries no text of its own: its title lies on it.
        tiles = [item for item in listing().find(text='Fans & Hardware') if item.window == 'Brimlet notch']
        if tiles:
            return tiles[0]
        click_item(click, name='nextPage', seconds=20)
        return None
    return wait_for(found, 'the Fans & Hardware tile in All tools', 60)


def open_fans_from_all_tools():
    click_item(click, name='allToolsTile', until=lambda: shown('toolGallery'))
    fan_tile()
    click_item(click, text='Fans & Hardware', until=lambda: shown('headerTitle'))
    alive('Fans & Hardware opened')


def go_home():
    if shown('homeSection'):
        return
    click_item(click, name='homeButton', until=lambda: shown('homeSection'))
    alive('Home')


def scroll_to(name):
    """Turns the mouse wheel over the island until the item is listed: the mode buttons lie below
    the fans."""
    def step():
        if shown(name):
            return True
        x, y, w, h = shown('frameScroll').rect
        pointer_to(x + w // 2, y + h // 2)
        subprocess.run(['xdotool', 'click', '--repeat', '3', '5'], check=True)
        return None
    wait_for(step, 'the item %s scrolled into view' % name, 60)


def success_text():
    found = shown('successText')
    return found.text if found else ''


def mode_shows(text):
    return lambda: text in success_text()


def choose(mode):
    name, button, outcome = mode
    if button == 'presetChip':
        # The chips show under Manual.
        scroll_to('manualButton')
        click_item(click, name='manualButton', until=lambda: shown('manualControls'))
        scroll_to('presetChip')
        # The chip's own speed, not the Manual button's 1200 RPM.
        click_item(click, name='presetChip', text='High Flow',
                   until=lambda: outcome in success_text() and '1200' not in success_text())
    else:
        scroll_to(button)
        click_item(click, name=button, until=mode_shows(outcome))
    print('ok: %s: "%s"' % (name, success_text()))


modes = [
    ('Manual', 'manualButton', 'Target set to 1200 RPM'),
    ('Auto', 'autoButton', 'automatic fan control'),
    ('TURBO', 'turboButton', 'Turbo Mode engaged'),
    ('a preset chip', 'presetChip', 'Target set to'),
]


def main():
    global program
    program = subprocess.Popen([brimlet], env=dict(os.environ, BRIMLET_AUTOMATION='1'), stdout=subprocess.DEVNULL,
                               stderr=open(err_path, 'w'))
    wait_for(lambda: program.poll() is not None or describe() is not None, 'brimlet to answer on its socket', 120)
    alive('start-up')
    open_island()
    go_home()
    for mode in modes:
        open_fans_from_all_tools()
        choose(mode)
        for round in range(rounds):
            go_home()
            open_fans_from_all_tools()
        alive('%s, reopened %d times' % (mode[0], rounds))
        scroll_to('manualButton')
        screenshot('fans-%s-reopened' % mode[0].replace(' ', '-').lower())
        print('ok: %s: Home, All tools, Fans & Hardware %d times' % (mode[0], rounds))
        go_home()
    warnings = [line for line in open(err_path, errors='replace') if line.startswith(('warning', 'critical', 'fatal'))]
    if warnings:
        fail('brimlet warned:\n' + ''.join(warnings[:20]))
    program.terminate()
    program.wait(30)
    print('ok: the fan panel survived %d reopenings in each of %d modes' % (rounds, len(modes)))


try:
    main()
finally:
    if program and program.poll() is None:
        program.kill()
