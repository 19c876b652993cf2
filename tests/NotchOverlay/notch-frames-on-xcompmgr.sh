#!/usr/bin/env bash
# The real brimlet on an Xvfb server of its own with openbox, a tray host, a private session bus
# with a notification server, and xcompmgr compositing the screen: notch-frames.py grabs the screen
# as the compositor shows it while the island opens and closes and the notch glows, and checks that
# every frame shows the notch whole and centred: once without the resting island, once with it.
# Usage: notch-frames-on-xcompmgr.sh <brimlet> <shots folder>
set -euo pipefail
brimlet="${1:?brimlet binary}"
shots="${2:?folder for the frames}"

. "$(dirname "$0")/../support/test-session.sh"
if [ "${BRIMLET_FRAMES_INSIDE:-}" != 1 ]; then
  session_begin
  xvfb_start 1280x800x24
  session_private_home
  session_qt_as_on_desktop
  session_rerun_inside BRIMLET_FRAMES_INSIDE "$0" "$brimlet" "$shots"
  exit $?
fi

session_continue
openbox_start
trayer_start
xcompmgr >"$SCRATCH/xcompmgr.log" 2>&1 &
session_pids="$session_pids $!"
compositing() { python3 - <<'PY'
import ctypes, sys
x = ctypes.CDLL('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = x.XOpenDisplay(None)
sys.exit(0 if d and x.XGetSelectionOwner(d, x.XInternAtom(d, b'_NET_WM_CM_S0', 0)) else 1)
PY
}
session_wait_for "$!" xcompmgr compositing
/usr/bin/python3 "$(dirname "$0")/../support/notification-server.py" >"$SCRATCH/notification-server.log" 2>&1 &
session_pids="$session_pids $!"
session_wait_for "$!" notification-server session_bus_name_owned org.freedesktop.Notifications
# Without the resting island: the window goes once the island has closed.
session_onboarded_settings "$XDG_CONFIG_HOME" --no-resting-island
/usr/bin/python3 "$(dirname "$0")/notch-frames.py" "$brimlet" "$shots/without-resting-island"
# With it, as a user has it, held in view by the weather rim: the island opens from it and closes
# back to it.
session_onboarded_settings "$XDG_CONFIG_HOME"
/usr/bin/python3 "$(dirname "$0")/notch-frames.py" --resting-island "$brimlet" "$shots/resting-island"
