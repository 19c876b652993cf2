#!/usr/bin/env bash
# Starts the real brimlet, set up, on a desktop without a tray (as GNOME without its AppIndicator
# extension): on an Xvfb server of its own with a private session bus and temporary home folders.
# Checks that the settings window opens at start offering the tray menu's commands and how to get a
# tray, that the desktop entry's actions reach the running copy, that a tray starting later takes
# the menu over from the window, and that the window's "Quit" ends it cleanly.
# Usage: run-brimlet-without-tray.sh <brimlet> [FOLDER]   (FOLDER: screenshots of the window)
set -euo pipefail
brimlet="${1:?brimlet binary}"
here="$(cd "$(dirname "$0")" && pwd)"

fail() { echo "FAIL: $*" >&2; exit 1; }

. "$here/../support/test-session.sh"
if [ "${BRIMLET_TRAYLESS_INSIDE:-}" != 1 ]; then
  session_begin
  xvfb_start 1512x982x24
  session_private_home
  export BRIMLET_TRAYLESS_SHOTS="${2:-}"
  export QT_MESSAGE_PATTERN='%{type} %{category}: %{message}'
  session_qt_as_on_desktop
  session_rerun_inside BRIMLET_TRAYLESS_INSIDE "$0" "$brimlet"
  exit $?
fi

# Inside the private session bus.
session_continue
session_onboarded_settings "$XDG_CONFIG_HOME" --no-resting-island
export BRIMLET_AUTOMATION=1 XDG_CURRENT_DESKTOP=GNOME
# A listed, enabled item by objectName: "shown|" and its text, or nothing (also while brimlet does not
# answer).
visible_item() { python3 "$here/../support/brimlet_listing.py" items "name=$1" first show=text 2>/dev/null | sed 's/^/shown|/'; }
shows() { [ -n "$(visible_item "$1")" ]; }
hidden() { ! shows "$1"; }
item_text() { visible_item "$1" | sed 's/^shown|//'; }
settings_shown() { session_window_shown '^Brimlet Settings$'; }
shot() { if [ -n "${BRIMLET_TRAYLESS_SHOTS:-}" ]; then mkdir -p "$BRIMLET_TRAYLESS_SHOTS"; maim "$BRIMLET_TRAYLESS_SHOTS/$1.png"; fi; }
expect_clean_exit() {
  local status=0
  session_poll 100 session_ended "$pid" || { kill -KILL "$pid"; fail "$1: brimlet did not quit"; }
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}

# 1. Without a tray the settings window opens at start with the menu's commands and the way to a tray.
"$brimlet" >"$SCRATCH/out" 2>"$SCRATCH/err" &
pid=$!
session_poll 200 settings_shown || { cat "$SCRATCH/err" >&2; fail "without a tray the settings window did not open at start"; }
session_poll 50 shows fallbackIslandButton || fail "the window does not offer \"Show Brimlet Island\""
shows fallbackQuitButton || fail "the window does not offer \"Quit\""
hint="$(item_text trayHint)"
grep -q "gnome-shell-extension-appindicator" <<<"$hint" || fail "the General page does not say how to get a tray: \"$hint\""
echo "ok: settings window at start with the menu's commands; hint: $hint"
shot settings-without-tray

# 2. The desktop entry's actions reach the running copy.
status=0
timeout 20 "$brimlet" --island >/dev/null 2>"$SCRATCH/err-island" || status=$?
[ "$status" -eq 0 ] || { cat "$SCRATCH/err-island" >&2; fail "brimlet --island exited with $status"; }
session_poll 50 shows islandFrame || fail "brimlet --island showed no island in the running copy"
echo "ok: brimlet --island showed the island of the running copy"
shot island-from-desktop-action
xdotool key Escape
session_poll 30 hidden islandFrame || true
timeout 20 "$brimlet" --settings >/dev/null 2>&1 || fail "brimlet --settings failed"
session_poll 50 settings_shown || fail "brimlet --settings did not show the settings window"
echo "ok: brimlet --settings"

# 3. A tray starting later shows the icon, and the window no longer offers the menu.
trayer_start
icon_shown() { [ -n "$(session_tray_icon)" ]; }
session_poll 200 icon_shown || fail "the tray icon did not appear once a tray started"
session_poll 100 hidden fallbackIslandButton || fail "the window still offers the menu with a tray running"
[ -z "$(item_text trayHint)" ] || fail "the General page still says how to get a tray"
echo "ok: a tray started later took the menu over"
kill -TERM "$pid"
expect_clean_exit "SIGTERM"

# 4. The window's "Quit" ends a copy started without a tray, cleanly.
kill "$trayer_pid" 2>/dev/null || true
tray_gone() { ! session_tray_panel_shown; }
session_poll 50 tray_gone || true
"$brimlet" >"$SCRATCH/out2" 2>"$SCRATCH/err2" &
pid=$!
session_poll 200 settings_shown || fail "the second run did not open its settings window"
session_poll 50 shows fallbackQuitButton || fail "no \"Quit\" in the second run's window"
read -r x y w h < <(python3 "$here/../support/brimlet_listing.py" items name=fallbackQuitButton first)
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
expect_clean_exit "Quit in the window"
if grep -v -E '^(info|debug) |no system tray is running' "$SCRATCH/err2" | grep . >/dev/null; then
  cat "$SCRATCH/err2" >&2; fail "brimlet reported a problem on standard error"
fi
echo "ok: Quit in the window"
