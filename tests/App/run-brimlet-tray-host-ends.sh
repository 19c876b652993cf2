#!/usr/bin/env bash
# The real brimlet, set up, while its tray host ends and comes back (a panel that crashes or
# restarts): on an Xvfb server of its own with a private session bus and temporary home folders.
# Twice, once for each kind of tray host:
# 1. an XEmbed tray (trayer);
# 2. a StatusNotifierItem host with its watcher (gtk-sni-tray-standalone, as Plasma's panel or
#    GNOME's AppIndicator extension are).
# Each time the icon shows; once the host has ended and stayed away a few seconds the settings
# window opens offering the menu's commands; the host started again shows the icon again and takes
# the menu back from the window; SIGTERM then ends brimlet cleanly.
# Usage: run-brimlet-tray-host-ends.sh <brimlet> [FOLDER]   (FOLDER: screenshots)
set -euo pipefail
brimlet="${1:?brimlet binary}"
here="$(cd "$(dirname "$0")" && pwd)"

fail() { echo "FAIL: $*" >&2; [ -n "${SCRATCH:-}" ] && tail -n 40 "$SCRATCH/err" >&2 2>/dev/null; exit 1; }

. "$here/../support/test-session.sh"
if [ "${BRIMLET_TRAY_ENDS_INSIDE:-}" != 1 ]; then
  session_begin
  xvfb_start 1280x800x24
  session_private_home
  export BRIMLET_TRAY_ENDS_SHOTS="${2:-}"
  session_qt_as_on_desktop
  session_rerun_inside BRIMLET_TRAY_ENDS_INSIDE "$0" "$brimlet"
  exit $?
fi

session_continue
session_onboarded_settings "$XDG_CONFIG_HOME" --no-resting-island
export BRIMLET_AUTOMATION=1
command -v gtk-sni-tray-standalone >/dev/null || fail "gtk-sni-tray-standalone is not installed (haskell-gtk-sni-tray-utils)"
shows() { [ -n "$(python3 "$here/../support/brimlet_listing.py" items "name=$1" first show=text 2>/dev/null)" ]; }
hidden() { ! shows "$1"; }
settings_shown() { session_window_shown '^Brimlet Settings$'; }
settings_hidden() { ! settings_shown; }
shot() { if [ -n "${BRIMLET_TRAY_ENDS_SHOTS:-}" ]; then mkdir -p "$BRIMLET_TRAY_ENDS_SHOTS"; maim "$BRIMLET_TRAY_ENDS_SHOTS/$1.png"; fi; }
start_brimlet() {
  "$brimlet" >"$SCRATCH/out" 2>"$SCRATCH/err" &
  pid=$!
  session_pids="$session_pids $pid"
}
stop_brimlet() {
  kill -TERM "$pid"
  session_poll 100 session_ended "$pid" || fail "$1: brimlet did not quit"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}
# The host ended: the window opens only after the host stayed away a few seconds (the program's
# own wait), and offers the menu.
expect_window_for_the_lost_host() {
  settings_shown && fail "$1: the settings window opened at once"
  session_poll 300 settings_shown || fail "$1: no settings window after the tray host ended"
  session_poll 100 shows fallbackIslandButton || fail "$1: the window does not offer \"Show Brimlet Island\""
  shows fallbackQuitButton || fail "$1: the window does not offer \"Quit\""
  echo "ok: $1: the settings window stands in for the ended tray host"
}

# 1. An XEmbed tray: trayer.
trayer_start
icon_shown() { [ -n "$(session_tray_icon)" ]; }
start_brimlet
session_poll 300 icon_shown || fail "trayer: no tray icon"
settings_shown && fail "trayer: the settings window opened although a tray runs"
kill "$trayer_pid"
wait "$trayer_pid" 2>/dev/null || true
tray_gone() { ! session_tray_panel_shown; }
session_poll 50 tray_gone || fail "trayer did not end"
expect_window_for_the_lost_host trayer
shot settings-after-tray-host-ended
trayer_start
session_poll 200 icon_shown || fail "trayer: the icon did not come back with the tray"
session_poll 100 hidden fallbackIslandButton || fail "trayer: the window still offers the menu with the tray back"
echo "ok: trayer: the icon is back and takes the menu"
stop_brimlet trayer
kill "$trayer_pid"
wait "$trayer_pid" 2>/dev/null || true
session_poll 50 tray_gone || fail "trayer did not end"

# 2. A StatusNotifierItem host with its watcher.
# Its host can ask its own watcher before the watcher has made its object; on a busy machine the
# program then ends as it starts (UnknownObject), and is started again.
sni_up() { session_ended "$sni_pid" || { session_bus_name_owned org.kde.StatusNotifierWatcher && host_registered; }; }
sni_start() {
  for _ in 1 2 3; do
    gtk-sni-tray-standalone --watcher >"$SCRATCH/sni.log" 2>&1 &
    sni_pid=$!
    session_pids="$session_pids $sni_pid"
    session_poll 300 sni_up || fail "the StatusNotifierItem host was not ready after 30 s: $(cat "$SCRATCH/sni.log")"
    session_ended "$sni_pid" || return 0
    echo "the StatusNotifierItem host ended as it started, and starts again: $(tail -n 2 "$SCRATCH/sni.log")" >&2
  done
  fail "the StatusNotifierItem host ended as it started, three times"
}
items() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems 2>/dev/null || true
}
registered() { items | grep "'" >/dev/null; }
host_registered() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered 2>/dev/null |
    grep true >/dev/null
}
sni_start
session_poll 100 host_registered || fail "the StatusNotifierItem host did not register"
start_brimlet
session_poll 300 registered || fail "StatusNotifierItem: brimlet registered no item"
settings_shown && fail "StatusNotifierItem: the settings window opened although a tray runs"
echo "ok: StatusNotifierItem: $(items)"
kill "$sni_pid"
wait "$sni_pid" 2>/dev/null || true
sni_gone() { ! session_bus_name_owned org.kde.StatusNotifierWatcher; }
session_poll 50 sni_gone || fail "the StatusNotifierItem host did not end"
expect_window_for_the_lost_host StatusNotifierItem
sni_start
session_poll 200 registered || fail "StatusNotifierItem: the item was not registered with the host that came back"
session_poll 100 hidden fallbackIslandButton || fail "StatusNotifierItem: the window still offers the menu with the host back"
echo "ok: StatusNotifierItem: the item is back ($(items)) and takes the menu"
stop_brimlet StatusNotifierItem
# Qt registers the item again by itself as soon as the watcher's name comes back, which a watcher
# that has not yet made its object refuses (UnknownObject); brimlet shows it again once the watcher
# answers, which the check above saw.
if grep -v -E '^(info|debug) |no system tray is running|QDBusTrayIcon encountered a D-Bus error: .*UnknownObject' "$SCRATCH/err" |
  grep -i -E 'warning|critical|error' >/dev/null; then
  grep -i -E 'warning|critical|error' "$SCRATCH/err" | head -n 20 >&2
  fail "brimlet reported a problem on standard error"
fi
