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

# Polls a condition (a command) up to the given number of tenths of a second.
poll() {
  local tenths="$1"; shift
  for _ in $(seq "$tenths"); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

if [ "${BRIMLET_SILENT_KEYRING_INSIDE:-}" != 1 ]; then
  . "$(dirname "$0")/../support/test-session.sh"
  . "$(dirname "$0")/../../tools/support/screenshots.sh"
  session_begin
  xvfb_start 1512x982x24
  session_private_home
  write_onboarded_defaults "$XDG_CONFIG_HOME"
  export SCRATCH="$session_scratch" BRIMLET_SILENT_KEYRING_INSIDE=1
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QUICK_BACKEND QT_LOGGING_RULES
  session_run_on_private_bus bash "$0" "$brimlet"
  exit $?
fi

# Inside the private session bus.
keyring_log="$SCRATCH/keyring-calls"
: >"$keyring_log"
/usr/bin/python3 "$(dirname "$0")/../support/silent-secret-service.py" "$keyring_log" >"$SCRATCH/keyring-out" &
keyring_pid=$!
trayer --edge top --align right --widthtype request --height 32 --SetDockType true --transparent false \
  --tint 0x404040 >/dev/null 2>&1 &
tray_pid=$!
pid=""
trap 'kill $tray_pid $keyring_pid 2>/dev/null || true; [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true' EXIT
poll 300 grep -qx ready "$SCRATCH/keyring-out" || fail "the silent Secret Service did not take its name"
poll 300 bash -c 'xwininfo -root -tree 2>/dev/null | grep -q "\"panel\""' || fail "the tray host did not start"

tree() { xwininfo -root -tree 2>/dev/null; }
icon_window() { tree | awk '/"panel"/ {inpanel=1} inpanel && /[Bb]rimlet/ {print $1; exit}'; }
has_icon() { [ -n "$(icon_window)" ]; }
settings_shown() { [ -n "$(xdotool search --onlyvisible --name '^Brimlet Settings$' 2>/dev/null | head -n1)" ]; }
keyring_asked() { [ -s "$keyring_log" ]; }

"$brimlet" >"$SCRATCH/out" 2>"$SCRATCH/err" &
pid=$!
poll 30 has_icon || { cat "$SCRATCH/err" >&2; fail "the tray icon did not appear within 3 s"; }
echo "ok: tray icon $(icon_window)"
poll 100 keyring_asked || fail "brimlet never asked the keyring"
echo "ok: brimlet asked the keyring ($(head -n1 "$keyring_log")), which never answers"

status=0
timeout 20 "$brimlet" --settings >/dev/null 2>"$SCRATCH/err-settings" || status=$?
[ "$status" -eq 0 ] || { cat "$SCRATCH/err-settings" >&2; fail "brimlet --settings exited with $status"; }
poll 30 settings_shown || { cat "$SCRATCH/err" >&2; fail "the settings window did not come up within 3 s"; }
echo "ok: settings window $(xdotool search --onlyvisible --name '^Brimlet Settings$' | head -n1)"
kill -0 "$pid" 2>/dev/null || fail "brimlet ended"

kill -TERM "$pid"
poll 30 bash -c "! kill -0 $pid 2>/dev/null" || { cat "$SCRATCH/err" >&2; fail "brimlet did not end within 3 s of SIGTERM"; }
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$SCRATCH/err" >&2; fail "brimlet ended with status $status"; }
echo "ok: SIGTERM ended brimlet while the keyring stayed silent"
