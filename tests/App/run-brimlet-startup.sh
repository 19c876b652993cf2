#!/usr/bin/env bash
# Starts the real brimlet as a user meets it: on an Xvfb server of its own, with a private session
# bus, a tray host and temporary home folders. Checks that the tray icon and (after a desktop
# notification) the notch window appear, that a second start hands over, exits 0 and brings up the
# settings window of the first, and that
# "Quit" in the tray menu and SIGTERM both end it cleanly with nothing on standard error.
# Usage: run-brimlet-startup.sh <brimlet>
set -euo pipefail
brimlet="${1:?brimlet binary}"

fail() { echo "FAIL: $*" >&2; exit 1; }

. "$(dirname "$0")/../support/test-session.sh"
if [ "${BRIMLET_STARTUP_INSIDE:-}" != 1 ]; then
  session_begin
  xvfb_start 1512x982x24
  session_private_home
  # Every Qt message says its kind, so warnings can be told from information.
  export QT_MESSAGE_PATTERN='%{type} %{category}: %{message}'
  session_qt_as_on_desktop
  session_rerun_inside BRIMLET_STARTUP_INSIDE "$0" "$brimlet"
  exit $?
fi

# Inside the private session bus.
session_continue
tree() { xwininfo -root -tree 2>/dev/null; }
trayer_start

has_icon() { [ -n "$(session_tray_icon)" ]; }
# The shown notch window covers only what it draws: a setup flow makes it tall.
notch_line() {
  local id rest
  while read -r id rest; do
    xwininfo -id "$id" 2>/dev/null | grep IsViewable >/dev/null && { echo "$id $rest"; return 0; }
  done < <(tree | grep '"Brimlet notch"' | grep -E " [0-9]+x$1\+")
  return 1
}
has_notch() { notch_line '[0-9]+' >/dev/null; }
has_setup_flow() { notch_line '[1-9][0-9]{2}' >/dev/null; }

start() {
  "$brimlet" >"$SCRATCH/out$1" 2>"$SCRATCH/err$1" &
  pid=$!
  session_poll 200 has_icon || { cat "$SCRATCH/err$1" >&2; fail "the tray icon never appeared (start $1)"; }
}

expect_clean_exit() {
  local label="$1" status=0
  session_poll 100 session_ended "$pid" || { kill -KILL "$pid"; fail "$label: brimlet did not quit"; }
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$label: exit status $status"
  # Informational lines are allowed; any warning, error or unlabelled line is not.
  if grep -v -E '^(info|debug) ' "$SCRATCH/err$2" | grep . >/dev/null; then
    cat "$SCRATCH/err$2" >&2
    fail "$label: brimlet reported a problem on standard error"
  fi
}

# 1. A first start shows the first-run flow in the notch at once, and SIGTERM ends it cleanly.
start 0
session_poll 100 has_setup_flow || fail "a first start showed no setup flow in the notch"
echo "ok: first-run flow in the notch $(notch_line '[1-9][0-9]{2}' | awk '{print $1}')"
kill -TERM "$pid"
expect_clean_exit "first run" 0
# A first start keeps the terminal quiet: not even information lines unless QT_LOGGING_RULES asks.
if [ -s "$SCRATCH/err0" ]; then cat "$SCRATCH/err0" >&2; fail "a first start wrote to the terminal"; fi

# Set up from here on, the resting island switched off: the notch stays closed until something asks
# for it.
session_onboarded_settings "$XDG_CONFIG_HOME" --no-resting-island

# 2. It starts, puts its icon in the tray and stays up, the notch not shown.
start 1
kill -0 "$pid" || fail "brimlet ended after start"
echo "ok: tray icon $(session_tray_icon)"
sleep 1
has_notch && fail "the notch window showed before anything asked for it"

# 3. A desktop notification that the notification server accepts makes the notch window glow.
/usr/bin/python3 "$(dirname "$0")/../support/notification-server.py" >"$SCRATCH/notification-server.log" 2>&1 &
session_pids="$session_pids $!"
session_wait_for "$!" notification-server session_bus_name_owned org.freedesktop.Notifications
gdbus call --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications \
  --method org.freedesktop.Notifications.Notify test 0 '' 'Title' 'Body' '[]' '{}' 5000 >/dev/null 2>&1 || true
session_poll 100 has_notch || fail "the notch window never appeared"
echo "ok: notch window $(notch_line '[0-9]+' | awk '{print $1}')"

# 4. A second start hands over to the first and exits 0; the first, set up and never asked for its
# settings window in this run, brings that window up.
settings_shown() { session_window_shown '^Brimlet Settings$'; }
settings_shown && fail "the settings window showed before anything asked for it"
status=0
timeout 20 "$brimlet" >/dev/null 2>"$SCRATCH/err-second" || status=$?
[ "$status" -eq 0 ] || fail "a second start exited with $status"
if grep -v -E '^(info|debug) ' "$SCRATCH/err-second" | grep . >/dev/null; then
  cat "$SCRATCH/err-second" >&2; fail "a second start reported a problem on standard error"
fi
kill -0 "$pid" || fail "the first brimlet ended after a second start"
session_poll 120 settings_shown || fail "a second start did not bring up \"Brimlet Settings\""
echo "ok: second start handed over and showed $(xdotool search --onlyvisible --name '^Brimlet Settings$' | head -n1)"

# 5. "Quit" from the tray menu: the last item of the menu.
mapped() { xwininfo -root -tree 2>/dev/null | grep -c '[Bb]rimlet' || true; }
before="$(mapped)"
# A click can be lost while the tray host is busy: try a few times.
menu_open() { [ "$(mapped)" -gt "$before" ]; }
for attempt in 1 2 3; do
  xdotool mousemove --window "$(session_tray_icon)" 8 8 click 3
  session_poll 50 menu_open && break
done
menu_open || fail "the tray menu did not open"
xdotool key Up Return
expect_clean_exit "Quit" 1
echo "ok: quit from the menu"

# 6. SIGTERM ends it as cleanly.
start 2
kill -TERM "$pid"
expect_clean_exit "SIGTERM" 2
echo "ok: SIGTERM"
