#!/usr/bin/env bash
# The real brimlet with a StatusNotifierItem tray host (Plasma's panel, GNOME's AppIndicator
# extension): on an Xvfb server, a private session bus and temporary home folders of its own, with
# a stand-in watcher. The host shows the item's menu itself; the click it sends to the application
# (Activate) brings up the settings window and opens no menu of Brimlet's own, which would open at
# the pointer instead of the icon and, under a Wayland desktop, never close.
# Usage: run-brimlet-sni-tray.sh <brimlet>
set -euo pipefail
brimlet="${1:?brimlet binary}"
here="$(cd "$(dirname "$0")" && pwd)"

fail() { echo "FAIL: $*" >&2; [ -n "${SCRATCH:-}" ] && cat "$SCRATCH/err" >&2 2>/dev/null; exit 1; }

# Polls a condition up to the given number of tenths of a second: a limit for a failure only.
poll() {
  local tenths="$1"; shift
  for _ in $(seq "$tenths"); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

if [ "${BRIMLET_SNI_INSIDE:-}" != 1 ]; then
  . "$here/../support/test-session.sh"
  session_begin
  xvfb_start 1280x800x24
  session_private_home
  export SCRATCH="$session_scratch" BRIMLET_SNI_INSIDE=1
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QUICK_BACKEND QT_LOGGING_RULES
  session_run_on_private_bus bash "$0" "$brimlet"
  exit $?
fi

/usr/bin/python3 "$here/sni-watcher-standin.py" "$SCRATCH/items" &
watcher=$!
trap 'kill $watcher ${pid:-} 2>/dev/null || true' EXIT
owned() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null |
    grep -q true
}
poll 300 owned org.kde.StatusNotifierWatcher || fail "the stand-in watcher did not start"

mkdir -p "$XDG_CONFIG_HOME/Brimlet"
cat >"$XDG_CONFIG_HOME/Brimlet/defaults.json" <<'JSON'
{"format": 1, "values": {
  "BrimletSettings.hasCompletedOnboarding": {"type": "bool", "value": true},
  "BrimletSettings.hasAcknowledgedSecurityNotice": {"type": "bool", "value": true},
  "brimlet.resting.showIsland": {"type": "bool", "value": false}}}
JSON

"$brimlet" >/dev/null 2>"$SCRATCH/err" &
pid=$!
registered() { [ -s "$SCRATCH/items" ]; }
poll 300 registered || fail "brimlet registered no status item with the watcher"
item="$(head -n1 "$SCRATCH/items")"
echo "ok: status item $item"
# The menu is the host's to show: the item exports it over D-Bus.
menu="$(gdbus call --session -d "$item" -o /StatusNotifierItem -m org.freedesktop.DBus.Properties.Get \
  org.kde.StatusNotifierItem Menu)"
case "$menu" in *"/NO_DBUSMENU"*) fail "the status item exports no menu: $menu" ;; esac
echo "ok: the item exports its menu for the host ($menu)"

settings_shown() { [ -n "$(xdotool search --onlyvisible --name '^Brimlet Settings$' 2>/dev/null | head -n1)" ]; }
# Menus of our own: visible override-redirect windows of the program that are popup menus.
menus_shown() {
  local window
  for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    if xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q -E 'POPUP_MENU|DROPDOWN_MENU'; then
      return 0
    fi
  done
  return 1
}
settings_shown && fail "the settings window showed at start although a tray runs"

# The host's left click (Plasma's; the AppIndicator extension's double click).
gdbus call --session -d "$item" -o /StatusNotifierItem -m org.kde.StatusNotifierItem.Activate 1773 16 >/dev/null
poll 200 settings_shown || fail "Activate did not bring up the settings window"
menus_shown && fail "Activate opened a menu of Brimlet's own"
echo "ok: Activate brings up the settings window and opens no menu of its own"

# The host's right click: it shows the exported menu itself; Brimlet opens nothing.
gdbus call --session -d "$item" -o /StatusNotifierItem -m org.kde.StatusNotifierItem.ContextMenu 1773 16 >/dev/null
# A later call answered means the earlier one was handled.
gdbus call --session -d "$item" -o /StatusNotifierItem -m org.freedesktop.DBus.Properties.Get \
  org.kde.StatusNotifierItem Status >/dev/null
menus_shown && fail "ContextMenu opened a menu of Brimlet's own"
echo "ok: ContextMenu leaves the menu to the host"
kill -0 "$pid" || fail "brimlet ended"
kill -TERM "$pid"
wait "$pid" || fail "brimlet did not end cleanly on SIGTERM"
pid=""
