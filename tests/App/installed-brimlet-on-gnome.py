#!/usr/bin/env python3
# Inside run-on-gnome-with-portal.sh's GNOME Shell session, with Brimlet installed into ~/.local
# (BRIMLET_INSTALL_FROM): the installed brimlet, started as a user starts it, takes a screenshot of
# the whole screen through the desktop's screenshot portal. Every click goes through the session's
# own pointer (Mutter's remote desktop service), where to click comes from the program's listing of
# its items (BRIMLET_AUTOMATION=1); the picture is read back from the clipboard it was copied to and
# kept as ~/clipboard.png. The portal's screenshot permission was granted ahead in its permission
# store by the session script.
import json
import os
import socket
import subprocess
import sys
import time

from gi.repository import Gio, GLib

HOME = os.environ["HOME"]
BRIMLET = os.path.join(HOME, ".local/bin/brimlet")
INSTANCE = os.path.join(os.environ["XDG_RUNTIME_DIR"], "app.fenwold.brimlet.instance")
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
program = None


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    try:
        with open(os.path.join(HOME, "brimlet.err"), errors="replace") as err:
            sys.stderr.write("--- brimlet's standard error:\n" + err.read())
    except OSError:
        pass
    if program and program.poll() is None:
        program.terminate()
    sys.exit(1)


def wait_for(what, check, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        result = check()
        if result:
            return result
        if program and program.poll() is not None:
            fail(f"brimlet ended (status {program.returncode}) while waiting for {what}")
        time.sleep(0.1)
    fail(f"no {what} within {seconds} s")


def listing():
    data = b""
    try:
        with socket.socket(socket.AF_UNIX) as connection:
            connection.settimeout(5)
            connection.connect(INSTANCE)
            connection.sendall(b"describe\n")
            while chunk := connection.recv(65536):
                data += chunk
    except OSError:
        return []
    return [line.split("\t") for line in data.decode(errors="replace").splitlines()]


def item(name):
    """The first enabled item so named, as (x, y, w, h)."""
    for fields in listing():
        if len(fields) > 6 and fields[0] == "item" and fields[2] == name and fields[4] == "1":
            return tuple(int(float(v)) for v in fields[3].split())
    return None


def text_of(name):
    for fields in listing():
        if len(fields) > 6 and fields[0] == "item" and fields[2] == name:
            return fields[6]
    return None


class Pointer:
    """The session's own pointer, through Mutter's remote desktop service."""

    RD = "org.gnome.Mutter.RemoteDesktop"

    def __init__(self):
        reply = bus.call_sync(self.RD, "/org/gnome/Mutter/RemoteDesktop", self.RD, "CreateSession", None,
                              GLib.VariantType("(o)"), 0, 20000, None)
        self.session = reply.unpack()[0]
        self.call("Start")

    def call(self, method, args=None):
        bus.call_sync(self.RD, self.session, self.RD + ".Session", method, args, None, 0, 20000, None)

    def click(self, rect):
        x, y, w, h = rect
        # To the top-left corner first (the pointer stops there), then to the middle of the item.
        self.call("NotifyPointerMotionRelative", GLib.Variant("(dd)", (-100000.0, -100000.0)))
        self.call("NotifyPointerMotionRelative", GLib.Variant("(dd)", (x + w / 2.0, y + h / 2.0)))
        time.sleep(0.2)  # the island takes the pointer once it is over its body (a hover, not a timer of ours)
        for pressed in (True, False):
            self.call("NotifyPointerButton", GLib.Variant("(ib)", (0x110, pressed)))


def main():
    global program
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Brimlet")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "defaults.json"), "w") as out:
        json.dump({"format": 1, "values": {
            "BrimletSettings.hasCompletedOnboarding": {"type": "bool", "value": True},
            "BrimletSettings.hasAcknowledgedSecurityNotice": {"type": "bool", "value": True},
            "brimlet.resting.showIsland": {"type": "bool", "value": False}}}, out)
    environment = dict(os.environ, BRIMLET_AUTOMATION="1")
    environment.pop("QT_QPA_PLATFORM", None)
    with open(os.path.join(HOME, "brimlet.err"), "w") as err:
        program = subprocess.Popen([BRIMLET], env=environment, stdout=subprocess.DEVNULL, stderr=err)
    wait_for("answer on brimlet's socket", lambda: listing(), 120)
    # What the portal reads to identify its caller.
    try:
        os.readlink(f"/proc/{program.pid}/root")
    except OSError as error:
        fail(f"brimlet's /proc/{program.pid}/root cannot be read by its own user: {error}")
    print("ok: the installed brimlet started and its /proc entries are readable by its user")

    pointer = Pointer()
    island = lambda: item("islandFrame")

    def open_island():
        if island():
            return
        subprocess.run([BRIMLET, "--island"], env=environment, timeout=60, check=True)
        wait_for("island after brimlet --island", island, 30)

    def close_island():
        for _ in range(3):
            if not island():
                return
            close = item("closeButton")
            if close:
                pointer.click(close)
            time.sleep(0.3)

    # The gallery's tools carry no text: the one that shows the capture tiles is the screenshot tool.
    open_island()
    pointer.click(wait_for("gallery button", lambda: item("galleryButton"), 30))
    time.sleep(0.5)
    tools = [tuple(int(float(v)) for v in f[3].split()) for f in listing()
             if len(f) > 6 and f[0] == "item" and f[1] == "Brimlet notch" and f[4] == "1" and f[5] == "1" and f[2] == ""]
    tools = [r for r in tools if r[2] >= 90 and r[3] >= 40]
    if not tools:
        fail("the gallery listed no tool")
    found = False
    for rect in tools:
        close_island()
        open_island()
        pointer.click(wait_for("gallery button", lambda: item("galleryButton"), 30))
        time.sleep(0.5)
        pointer.click(rect)
        end = time.monotonic() + 3
        while time.monotonic() < end and not item("tile-screen"):
            time.sleep(0.1)
        if item("tile-screen"):
            found = True
            break
    if not found:
        fail("no tool of the gallery's first page showed the screenshot tiles")
    print("ok: the screenshot panel is open")

    pointer.click(wait_for("clipboard switch", lambda: item("clipboardSwitch"), 10))
    time.sleep(0.3)
    pointer.click(wait_for("whole-screen tile", lambda: item("tile-screen"), 10))
    # The capture closes the island first; its outcome shows in the panel, which the island reopens on.
    wait_for("island closing for the capture", lambda: not island(), 30)
    outcomes = ("Screenshot copied", "Screen capture failed", "Capture cancelled", "Could not")

    def outcome():
        if not island():
            subprocess.run([BRIMLET, "--island"], env=environment, timeout=60, check=True)
            return None
        message = text_of("message") or ""
        return message if message.startswith(outcomes) else None

    outcome = wait_for("outcome of the capture", outcome, 120)
    if outcome != "Screenshot copied to clipboard.":
        fail(f"the capture said: {outcome}")
    print("ok: brimlet said: " + outcome)

    # The picture, from the clipboard through Xwayland (brimlet owns the selection there).
    saved = os.path.join(HOME, "clipboard.png")
    reader = subprocess.run([sys.executable, "-c", """
import sys, gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk, Gdk
image = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_image()
if image is None:
    sys.exit("no image on the clipboard")
image.savev(sys.argv[1], "png", [], [])
pixels = image.get_pixels()
if len({bytes(pixels[i:i + 3]) for i in range(0, len(pixels) - 3, 997)}) < 2:
    sys.exit("the picture on the clipboard is of one colour throughout")
print(image.get_width(), image.get_height())
""", saved], env=dict(os.environ, GDK_BACKEND="x11"), capture_output=True, text=True, timeout=60)
    if reader.returncode != 0:
        fail("the clipboard could not be read: " + reader.stderr.strip())
    width, height = (int(v) for v in reader.stdout.split())
    if (width, height) != (1280, 720):
        fail(f"the clipboard's picture is {width}x{height}, not the session's 1280x720 monitor")
    print(f"ok: the clipboard holds a {width}x{height} picture of the screen ({saved})")
    program.terminate()
    program.wait(timeout=60)


main()
