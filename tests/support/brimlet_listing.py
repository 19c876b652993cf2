#!/usr/bin/env python3
"""What every test program that drives a running brimlet shares: its listing of what it shows (asked
for over its instance socket, given only with BRIMLET_AUTOMATION=1) read into windows, items and menu
entries; waiting for a condition within a limit; failing with the evidence of what went wrong; and
clicking an item until its click took effect. The listing's format is read here and nowhere else.

As a program, for shell scripts:
  brimlet_listing.py                      one listing on standard output
  brimlet_listing.py [--file F] QUERY...  one answer to QUERY, from a new listing or the one saved in F
  brimlet_listing.py --serve              for each request line read (words separated by tabs),
                                          "describe FILE" writes a new listing into FILE and prints
                                          "ok" ("no" when brimlet did not answer); a QUERY is answered
                                          from the last listing, each line of the answer after ">",
                                          then "end". One process for a whole journey: starting one
                                          per listing costs more than a step on a busy machine.
  brimlet_listing.py --watch NAME SECONDS FILE
                                          exits 0 once an enabled item NAME is listed within SECONDS
                                          (1 if not); FILE is made once the first listing was read
A QUERY is a kind, "items", "actions" or "summary", then KEY=VALUE filters and what to show:
  items: window=TITLE name=NAME (empty: unnamed) text=TEXT named=1|0 name-prefix=P not-names=A,B
         enabled=1|0|any (1 unless given) clickable=1|0 min-y=N min-width=N min-height=N
  actions: window=TITLE text=TEXT
  show=FIELD,... (name, text, window, rect as "x y w h", enabled, clickable; rect unless given),
  fields joined by "|"; "first" answers the first match alone, "count" the number of matches.
  "summary" answers the windows, menu entries and named items, as listed.
"""
import os
import socket
import sys
import time
from typing import NamedTuple


class Window(NamedTuple):
    title: str
    rect: tuple


class Item(NamedTuple):
    window: str
    name: str
    rect: tuple
    enabled: bool
    clickable: bool
    text: str


class Action(NamedTuple):
    """An entry of a menu or a dialog's button (a widget's): its window's title (or class), text."""
    window: str
    text: str
    rect: tuple
    enabled: bool


def _rect(text):
    return tuple(int(float(value)) for value in text.split())


class Listing:
    """One listing of brimlet's visible windows, their items and its menus' entries, in order."""

    def __init__(self, text):
        self.text = text
        self.windows, self.items, self.actions = [], [], []
        # One line an entry, fields separated by tabs: the kind, then (window) title and rect;
        # (item) window, objectName, rect, enabled, clickable, text; (action) window, text, rect, enabled.
        for line in text.splitlines():
            fields = line.split('\t')
            kind = fields[0]
            if kind == 'window' and len(fields) >= 3:
                self.windows.append(Window(fields[1], _rect(fields[2])))
            elif kind == 'item' and len(fields) >= 7:
                self.items.append(Item(fields[1], fields[2], _rect(fields[3]), fields[4] == '1', fields[5] == '1',
                                       fields[6]))
            elif kind == 'action' and len(fields) >= 5:
                self.actions.append(Action(fields[1], fields[2], _rect(fields[3]), fields[4] == '1'))

    def find(self, name=None, text=None, window=None, enabled=True, clickable=None):
        """The items that match (enabled None: enabled or not), in the listing's order."""
        return [found for found in self.items
                if (name is None or found.name == name) and (text is None or found.text == text)
                and (window is None or found.window == window) and (enabled is None or found.enabled == enabled)
                and (clickable is None or found.clickable == clickable)]

    def item(self, name=None, text=None, window=None, enabled=True):
        found = self.find(name, text, window, enabled)
        return found[0] if found else None

    def action(self, text, window_prefix=''):
        return next((found for found in self.actions if found.text == text and found.window.startswith(window_prefix)),
                    None)

    def window_shown(self, title):
        return any(window.title == title for window in self.windows)

    def summary(self):
        """The windows, menu entries and named items, as listed: what a failure's reader needs."""
        return '\n'.join(line for line in self.text.splitlines()
                         if not line.startswith('item\t') or line.split('\t')[2:3] != [''])


def socket_path():
    return os.path.join(os.environ['XDG_RUNTIME_DIR'], 'app.fenwold.brimlet.instance')


def describe(seconds=10):
    """The running brimlet's listing as it sent it: None while it cannot be reached, empty while it
    shows nothing."""
    data = b''
    try:
        with socket.socket(socket.AF_UNIX) as connection:
            connection.settimeout(seconds)
            connection.connect(socket_path())
            connection.sendall(b'describe\n')
            while chunk := connection.recv(65536):
                data += chunk
    except OSError:
        return None
    return data.decode(errors='replace')


def listing():
    """A new listing (empty while brimlet cannot be reached)."""
    return Listing(describe() or '')


def items():
    return listing().items


def item(name=None, text=None, window=None, enabled=True):
    """The first visible item with this objectName and text (either may be left out), enabled unless
    `enabled` says otherwise (None: either), or None."""
    return listing().item(name, text, window, enabled)


def window_shown(title):
    return listing().window_shown(title)


def painted_area():
    """The notch view's painted area: its rect and "resting" or "moving", or None."""
    found = item('paintedArea', enabled=None)
    return (found.rect, found.text) if found else None


# Failing.

_evidence = []
_failed = []


def on_failure(keep):
    """Adds `keep` (no arguments) to what the first failure runs for its reader: a screenshot, a
    desktop's list of windows, a log's end."""
    _evidence.append(keep)


def log_tail(path, length=4000):
    """On a failure, the end of the log at PATH (when it exists)."""
    def show():
        if os.path.exists(path):
            print('--- %s\n%s' % (os.path.basename(path), open(path, errors='replace').read()[-length:]),
                  file=sys.stderr)
    on_failure(show)


def fail(message):
    """Says what failed, with the evidence once (brimlet's listing and what on_failure added), and
    exits with status 1."""
    print('FAIL: ' + message, file=sys.stderr)
    if not _failed:
        _failed.append(message)
        shown = describe()
        if shown:
            print('--- listing\n' + shown, file=sys.stderr)
        for keep in _evidence:
            # Evidence that cannot be had is no reason to hide the failure.
            try:
                keep()
            except (Exception, SystemExit) as error:
                print('--- no evidence from %s: %s' % (getattr(keep, '__name__', keep), error), file=sys.stderr)
        # Once more after the evidence: a report that keeps only a log's start and end keeps it.
        print('FAIL: ' + message, file=sys.stderr)
    sys.exit(1)


# Waiting.

def wait_for(condition, what, seconds=60):
    """The condition's first true result; fails naming `what` (or what it returns, when callable)
    once `seconds` passed without one. The limit only bounds a failure: a busy machine is slow."""
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            fail('gave up after %d s waiting for %s' % (seconds, what() if callable(what) else what))
        time.sleep(0.05)


def wait_for_briefly(condition, seconds):
    """The condition's first true result within `seconds`, or None: for a step that is tried again."""
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            return None
        time.sleep(0.05)


def settled(name=None, text=None, window=None, what=None, seconds=60):
    """The enabled item once it is listed at rest (the same place twice running): a panel slides in."""
    last = [None]

    def check():
        found = item(name, text, window)
        rect = found.rect if found else None
        ready = rect is not None and rect == last[0]
        last[0] = rect
        return found if ready else None
    return wait_for(check, what or 'the item %s at rest' % (name or text), seconds)


def click_item(click, name=None, text=None, until=None, window=None, what=None, seconds=90, again_after=5):
    """Clicks the middle of the enabled item (click(x, y) with the desktop's pointer) and, given
    `until`, waits for it. The island takes the pointer only once it has seen the pointer over its
    body, so a first click may go to the window below: while `until` does not hold the item is clicked
    again every `again_after` seconds, as long as it is still listed at rest. A click that took effect
    may take the item away long before its effect shows (a desktop's dialog on its way): then `until`
    is waited for, not the item."""
    label = name or text
    state = {'last': None, 'clicked': None}

    def step():
        if state['clicked'] is not None and until is not None:
            done = until()
            if done:
                return done
            if time.monotonic() - state['clicked'] < again_after:
                return None
        found = item(name, text, window)
        rect = found.rect if found else None
        at_rest = rect is not None and rect == state['last']
        state['last'] = rect
        if not at_rest:
            return None
        x, y, w, h = rect
        click(x + w // 2, y + h // 2)
        print('clicked %s at %d,%d' % (label, x + w // 2, y + h // 2))
        state['clicked'] = time.monotonic()
        return True if until is None else None
    return wait_for(step, what or 'a click on %s to take effect' % label, seconds)


# As a program.

def _select(shown, words):
    """The answer lines to a query (a list of words) over a Listing."""
    kind, filters, options = words[0], {}, set()
    for word in words[1:]:
        key, equals, value = word.partition('=')
        if equals:
            filters[key] = value
        else:
            options.add(word)
    if kind == 'summary':
        return shown.summary().splitlines()
    fields = filters.pop('show', 'rect').split(',')
    if kind == 'actions':
        window, text = filters.pop('window', None), filters.pop('text', None)
        rows = [found for found in shown.actions
                if (window is None or found.window == window) and (text is None or found.text == text)]
    elif kind == 'items':
        enabled = filters.pop('enabled', '1')
        clickable = filters.pop('clickable', None)
        named = filters.pop('named', None)
        excluded = set(filters.pop('not-names', '').split(',')) - {''}
        prefix = filters.pop('name-prefix', '')
        least = {key: int(filters.pop(key)) for key in ('min-y', 'min-width', 'min-height') if key in filters}
        rows = [found for found in shown.find(filters.pop('name', None), filters.pop('text', None),
                                              filters.pop('window', None),
                                              None if enabled == 'any' else enabled == '1',
                                              None if clickable is None else clickable == '1')
                if found.name.startswith(prefix) and found.name not in excluded
                and (named is None or (found.name != '') == (named == '1'))
                and found.rect[1] >= least.get('min-y', found.rect[1])
                and found.rect[2] >= least.get('min-width', 0) and found.rect[3] >= least.get('min-height', 0)]
    else:
        raise ValueError('unknown query: ' + kind)
    if filters:
        raise ValueError('unknown filters: ' + ', '.join(filters))
    if 'count' in options:
        return [str(len(rows))]
    if 'first' in options:
        rows = rows[:1]

    def shown_field(found, field):
        value = getattr(found, field)
        if field == 'rect':
            return ' '.join(str(v) for v in value)
        return ('1' if value else '0') if isinstance(value, bool) else value
    return ['|'.join(shown_field(found, field) for field in fields) for found in rows]


def _serve():
    last = Listing('')
    for line in sys.stdin:
        words = line.rstrip('\n').split('\t')
        if words[0] == 'describe':
            text = describe(5)
            if text is None:
                print('no', flush=True)
                continue
            last = Listing(text)
            with open(words[1] + '.part', 'w') as out:
                out.write(text)
            os.replace(words[1] + '.part', words[1])
            print('ok', flush=True)
            continue
        try:
            answer = _select(last, words)
        except (ValueError, IndexError) as error:
            print('brimlet_listing: %s' % error, file=sys.stderr)
            answer = []
        print(''.join('>%s\n' % row for row in answer) + 'end', flush=True)


def _watch(name, seconds, made):
    end = time.monotonic() + seconds
    first = True
    while time.monotonic() < end:
        text = describe(5)
        if first and text is not None:
            open(made, 'w').close()
            first = False
        if text is not None and Listing(text).item(name):
            return 0
        time.sleep(0.05)
    return 1


def _main(arguments):
    if arguments[:1] == ['--serve']:
        _serve()
        return 0
    if arguments[:1] == ['--watch']:
        return _watch(arguments[1], float(arguments[2]), arguments[3])
    if arguments[:1] == ['--file']:
        text, arguments = open(arguments[1], errors='replace').read(), arguments[2:]
    else:
        text = describe(5)
        if text is None:
            print('brimlet_listing: brimlet did not answer on %s' % socket_path(), file=sys.stderr)
            return 1
    if not arguments:
        sys.stdout.write(text)
        return 0
    try:
        rows = _select(Listing(text), arguments)
    except (ValueError, IndexError) as error:
        print('brimlet_listing: %s' % error, file=sys.stderr)
        return 2
    for row in rows:
        print(row)
    return 0


if __name__ == '__main__':
    sys.exit(_main(sys.argv[1:]))
