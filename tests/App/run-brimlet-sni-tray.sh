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

. "$here/../support/test-session.sh"
if [ "${BRIMLET_SNI_INSIDE:-}" != 1 ]; then
  session_begin
  xvfb_start 1280x800x24
  session_private_home
  session_qt_as_on_desktop
  session_rerun_inside BRIMLET_SNI_INSIDE "$0" "$brimlet"
  exit $?
fi

session_continue
/usr/bin/python3 "$here/sni-watcher-standin.py" "$SCRATCH/items" >"$SCRATCH/sni-watcher.log" 2>&1 &
session_pids="$session_pids $!"
session_wait_for "$!" sni-watcher session_bus_name_owned org.kde.StatusNotifierWatcher

session_onboarded_settings "$XDG_CONFIG_HOME" --no-resting-island

"$brimlet" >/dev/null 2>"$SCRATCH/err" &
pid=$!
session_pids="$session_pids $pid"
registered() { [ -s "$SCRATCH/items" ]; }
session_poll 300 registered || fail "brimlet registered no status item with the watcher"
item="$(head -n1 "$SCRATCH/items")"
echo "ok: status item $item"
# The menu is the host's to show: the item exports it over D-Bus.
menu="$(gdbus call --session -d "$item" -o /StatusNotifierItem -m org.freedesktop.DBus.Properties.Get \
  org.kde.StatusNotifierItem Menu)"
case "$menu" in *"/NO_DBUSMENU"*) fail "the status item exports no menu: $menu" ;; esac
echo "ok: the item exports its menu for the host ($menu)"
# The host draws that menu and keeps the keys pressed there: it shows no shortcut, which would do
# nothing.
menu_path="$(printf '%s\n' "$menu" | sed -n "s/.*objectpath '\([^']*\)'.*/\1/p")"
[ -n "$menu_path" ] || fail "no menu path in $menu"
layout="$(gdbus call --session -d "$item" -o "$menu_path" -m com.canonical.dbusmenu.GetLayout 0 10 '@as []')"
case "$layout" in *"Show Brimlet Island"*) ;; *) fail "the exported menu lacks its entries: $layout" ;; esac
case "$layout" in *"'shortcut'"*) fail "the exported menu shows shortcuts the host's menu cannot use: $layout" ;; esac
echo "ok: the exported menu shows no shortcut"

settings_shown() { session_window_shown '^Brimlet Settings$'; }
# Menus of our own: visible override-redirect windows of the program that are popup menus.
menus_shown() {
  local window
  for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    if xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -E 'POPUP_MENU|DROPDOWN_MENU' >/dev/null; then
      return 0
    fi
  done
  return 1
}
settings_shown && fail "the settings window showed at start although a tray runs"

# The host's left click (Plasma's; the AppIndicator extension's double click).
gdbus call --session -d "$item" -o /StatusNotifierItem -m org.kde.StatusNotifierItem.Activate 1773 16 >/dev/null
session_poll 200 settings_shown || fail "Activate did not bring up the settings window"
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
