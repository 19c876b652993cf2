#!/usr/bin/env bash
# The installed brimlet (`cmake --install` into a scratch home's ~/.local) through real screen locks:
# an Xvfb server of its own with openbox, a tray host, a private session bus, setup done with the
# resting island on, and the weather rim on against a forecast stand-in on loopback (on a screen
# without a notch the rim is what keeps the resting island in view). For each locker (i3lock,
# xsecurelock) resting-island-through-locks.py opens the island, locks the screen with the real
# locker, ends the lock, and checks that the resting island is on screen again where it was and
# that resting the pointer on it opens the island, as before the lock.
# Usage: run-installed-through-locks.sh <build folder> [folder for screenshots]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../support/test-session.sh"
if [ "${BRIMLET_LOCKS_INSIDE:-}" != 1 ]; then
  build="$(cd "${1:?build folder}" && pwd)"
  session_begin
  session_private_home
  session_install_brimlet "$build" "$HOME"
  session_onboarded_settings "$XDG_CONFIG_HOME"
  xvfb_start 1280x800x24
  session_qt_as_on_desktop
  session_rerun_inside BRIMLET_LOCKS_INSIDE "$0" "$build" "${2:-}"
  exit $?
fi

session_continue
openbox_start
trayer_start
# A desktop's grey, so that the black notch shows in the screenshots.
xsetroot -solid '#56606a'
python3 "$here/../../benchmarks/weather-stand-in.py" 0 "$SCRATCH/weather.port" 3600 >"$SCRATCH/weather.log" 2>&1 &
session_pids="$session_pids $!"
session_wait_for "$!" weather test -s "$SCRATCH/weather.port"
python3 "$here/resting-island-through-locks.py" "$HOME/.local/bin/brimlet" "http://127.0.0.1:$(cat "$SCRATCH/weather.port")" \
  "${2:-}"
