#!/usr/bin/env bash
# The real brimlet, set up, with a Secret Service that owns its bus name but never answers (a wedged
# keyring, or another program of the user's holding the name): the keyring is asked at start, yet
# the tray icon appears within 3 s of the start, a second start's "Settings" brings the settings
# window up within 3 s, and SIGTERM ends the program within 3 s, cleanly. Each limit is the most
# this waits for the event; the keyring's own time-out (25 s) is far beyond them.
# Usage: run-brimlet-silent-keyring.sh <brimlet>
set -euo pipefail
brimlet="${1:?brimlet binary}"

fail() { echo "FAIL: $*" >&2; exit 1; }

. "$(dirname "$0")/../support/test-session.sh"
if [ "${BRIMLET_SILENT_KEYRING_INSIDE:-}" != 1 ]; then
  session_begin
  xvfb_start 1512x982x24
  session_private_home
  session_onboarded_settings "$XDG_CONFIG_HOME"
  session_qt_as_on_desktop
  session_rerun_inside BRIMLET_SILENT_KEYRING_INSIDE "$0" "$brimlet"
  exit $?
fi

# Inside the private session bus.
session_continue
keyring_log="$SCRATCH/keyring-calls"
silent_keyring_start "$keyring_log"
trayer_start
pid=""
# A brimlet wedged on the keyring may not end on SIGTERM.
session_on_exit '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true'

has_icon() { [ -n "$(session_tray_icon)" ]; }
settings_shown() { session_window_shown '^Brimlet Settings$'; }
keyring_asked() { [ -s "$keyring_log" ]; }

"$brimlet" >"$SCRATCH/out" 2>"$SCRATCH/err" &
pid=$!
session_poll 30 has_icon || { cat "$SCRATCH/err" >&2; fail "the tray icon did not appear within 3 s"; }
echo "ok: tray icon $(session_tray_icon)"
session_poll 100 keyring_asked || fail "brimlet never asked the keyring"
echo "ok: brimlet asked the keyring ($(head -n1 "$keyring_log")), which never answers"

status=0
timeout 20 "$brimlet" --settings >/dev/null 2>"$SCRATCH/err-settings" || status=$?
[ "$status" -eq 0 ] || { cat "$SCRATCH/err-settings" >&2; fail "brimlet --settings exited with $status"; }
session_poll 30 settings_shown || { cat "$SCRATCH/err" >&2; fail "the settings window did not come up within 3 s"; }
echo "ok: settings window $(xdotool search --onlyvisible --name '^Brimlet Settings$' | head -n1)"
kill -0 "$pid" 2>/dev/null || fail "brimlet ended"

kill -TERM "$pid"
session_poll 30 session_ended "$pid" || { cat "$SCRATCH/err" >&2; fail "brimlet did not end within 3 s of SIGTERM"; }
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$SCRATCH/err" >&2; fail "brimlet ended with status $status"; }
echo "ok: SIGTERM ended brimlet while the keyring stayed silent"
