#!/usr/bin/env bash
# The real brimlet against services that stall or misbehave, on an Xvfb server, session bus and
# system bus of its own: a calendar holding an event that repeats every second without end (the
# real Evolution Data Server), a PulseAudio socket that accepts and never answers, a GeoClue that
# never replies, and a system bus that goes away while it runs; then a calendar registry that is
# stopped outright. Its main loop must keep turning: a helper pings its window (_NET_WM_PING, which
# Qt answers on the main thread) every 20 ms and the longest answer must stay under 300 ms. SIGTERM
# must still end it within 10 s. Last, on a session bus of its own, a hostile accessibility service
# (the calls tests' stand-in, under the program name chromium) plays a Chromium media player whose
# page tree lists 400 children that never answer: the media walk runs into it at once, and the
# same two checks hold.
# Usage: run-brimlet-heartbeat.sh <brimlet> <brimlet-heartbeat> <brimlet-accessibility-stand-in>
set -euo pipefail
brimlet="${1:?brimlet binary}"
heartbeat="${2:?heartbeat helper}"
stand_in="${3:?accessibility stand-in}"
longest_allowed=300

fail() { echo "FAIL: $*" >&2; exit 1; }

. "$(dirname "$0")/../support/test-session.sh"
if [ "${BRIMLET_HEARTBEAT_INSIDE:-}" != 1 ]; then
  session_begin
  xvfb_start 1512x982x24
  session_private_home
  export GSETTINGS_BACKEND=memory
  calendar="$XDG_DATA_HOME/evolution/calendar/system"
  mkdir -p "$calendar"
  today="$(date -u +%Y%m%d)"
  cat >"$calendar/calendar.ics" <<ICS
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Brimlet//Tests//EN
BEGIN:VEVENT
UID:every-second@brimlet.test
DTSTAMP:20250101T000000Z
DTSTART:20250101T000000Z
DTEND:20250101T000001Z
RRULE:FREQ=SECONDLY
SUMMARY:Every second
END:VEVENT
BEGIN:VEVENT
UID:today@brimlet.test
DTSTAMP:20250101T000000Z
DTSTART:${today}T230000Z
DTEND:${today}T233000Z
SUMMARY:Late call
END:VEVENT
END:VCALENDAR
ICS
  # Set up, so the tray and the stores start at once; no saved place, so the weather asks for the
  # machine's location at start.
  session_onboarded_settings "$XDG_CONFIG_HOME"
  # A sound server that takes every connection and never says a word.
  python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(16)
held = []
while True:
    connection, _ = server.accept()
    held.append(connection)
    print("accepted", flush=True)
' "$session_scratch/silent-pulse.sock" >"$session_scratch/silent-pulse.log" 2>&1 &
  session_pids="$session_pids $!"
  session_wait_for "$!" silent-pulse test -S "$session_scratch/silent-pulse.sock"
  export PULSE_SERVER="unix:$session_scratch/silent-pulse.sock"
  session_qt_as_on_desktop
  session_rerun_inside BRIMLET_HEARTBEAT_INSIDE "$0" "$brimlet" "$heartbeat" "$stand_in"
  exit $?
fi

# Inside the private session bus.
session_continue
stalled=""
registry=""
pid=""
# The stalled stand-in ends only on SIGKILL; a stopped registry must go on to end with its bus; a
# brimlet that stood still may not end on SIGTERM.
session_on_exit '[ -z "$stalled" ] || kill -KILL "$stalled" 2>/dev/null || true
[ -z "$registry" ] || kill -CONT "$registry" 2>/dev/null || true
[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true'

if [ "${BRIMLET_HEARTBEAT_ACCESSIBILITY:-}" != 1 ]; then
# A system bus of its own, with a GeoClue that takes its name and never replies.
dbus-daemon --config-file=/usr/share/dbus-1/session.conf --address="unix:path=$SCRATCH/system-bus" --nofork \
  --nopidfile >"$SCRATCH/system-bus.log" 2>&1 &
system_bus=$!
session_pids="$session_pids $system_bus"
session_wait_for "$system_bus" system-bus test -S "$SCRATCH/system-bus"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$SCRATCH/system-bus"
"$heartbeat" stall org.freedesktop.GeoClue2 >"$SCRATCH/geoclue.log" 2>&1 &
stalled=$!
session_wait_for "$stalled" geoclue grep -q stalled "$SCRATCH/geoclue.log"

trayer_start
fi

has_icon() { [ -n "$(session_tray_icon)" ]; }

# settle: the first second after the icon appears (the icon shows once start-up has built the
# notch panel, as the loop first turns), the loop's first queued work runs. The loop must answer
# then too, within the helper's 5 s, but is measured from the next second on; the stalls looked
# for last far longer (the bus's 25 s, the calendar's 180 s, or for ever).
settle() {
  local result
  result="$("$heartbeat" ping "$(session_tray_icon)" 1)" || fail "settling: the main loop stopped answering ($result)"
  echo "ok: settling: $result"
}

# heartbeat LABEL SECONDS: pings the running brimlet's tray icon window for that long.
heartbeat() {
  local window result
  window="$(session_tray_icon)"
  [ -n "$window" ] || fail "$1: no window to ping"
  result="$("$heartbeat" ping "$window" "$2")" || fail "$1: the main loop stopped answering ($result)"
  local longest
  longest="$(echo "$result" | awk '{print $2}')"
  echo "ok: $1: $result"
  [ "$longest" -lt "$longest_allowed" ] || fail "$1: the main loop stood still for $longest ms"
}

# ends_on_sigterm LABEL: SIGTERM ends brimlet within 10 s.
ends_on_sigterm() {
  kill -TERM "$pid"
  session_poll 100 session_ended "$pid" || fail "$1: brimlet did not end on SIGTERM"
  wait "$pid" || true
  pid=""
  echo "ok: $1: ended on SIGTERM"
}

# 3. (On its own session bus, started at the end.) The accessibility service owns the bus's names
# before brimlet starts; brimlet's media walk reaches the children that never answer.
if [ "${BRIMLET_HEARTBEAT_ACCESSIBILITY:-}" = 1 ]; then
  "$SCRATCH/chromium" silent 400 --mpris >"$SCRATCH/stand-in.log" 2>&1 &
  session_pids="$session_pids $!"
  session_wait_for "$!" stand-in grep -q ready "$SCRATCH/stand-in.log"
  "$brimlet" >"$SCRATCH/out3" 2>"$SCRATCH/err3" &
  pid=$!
  session_poll 200 has_icon || { cat "$SCRATCH/err3" >&2; fail "the tray icon never appeared beside the accessibility stand-in"; }
  session_poll 300 grep -q "child asked" "$SCRATCH/stand-in.log" || fail "the media walk never reached the stand-in's page tree"
  settle
  heartbeat "accessibility service that never answers" 4
  ends_on_sigterm "accessibility service that never answers"
  exit 0
fi

# 1. Start-up against the flooding calendar, the silent sound server and the silent GeoClue; the
# system bus goes away half-way.
"$brimlet" >"$SCRATCH/out1" 2>"$SCRATCH/err1" &
pid=$!
session_poll 200 has_icon || { cat "$SCRATCH/err1" >&2; fail "the tray icon never appeared"; }
settle
heartbeat "start-up" 4
session_poll 100 session_bus_name_owned org.gnome.evolution.dataserver.Calendar8 || fail "the calendar service was never asked"
grep -q accepted "$SCRATCH/silent-pulse.log" 2>/dev/null || fail "the silent sound server was never reached"
kill "$system_bus"
heartbeat "system bus gone" 4
ends_on_sigterm "services misbehaving"

# 2. The calendar registry stopped outright: every calendar call waits for ever.
registry="$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetConnectionUnixProcessID org.gnome.evolution.dataserver.Sources5 |
  tr -dc '0-9 ' | awk '{print $NF}')"
[ -n "$registry" ] || fail "the calendar registry is not running"
kill -STOP "$registry"
"$brimlet" >"$SCRATCH/out2" 2>"$SCRATCH/err2" &
pid=$!
session_poll 200 has_icon || { cat "$SCRATCH/err2" >&2; fail "the tray icon never appeared with the registry stopped"; }
settle
heartbeat "calendar registry stopped" 4
ends_on_sigterm "calendar registry stopped"
kill -CONT "$registry"
registry=""

# 3. The accessibility stand-in, on a session bus where nothing took the accessibility bus's names.
# A runtime folder of its own: the keyring started on the first bus keeps its control socket in the
# old one, and a keyring activated on the new bus that finds it stays up without taking its name,
# so brimlet's first Secret Service question waits out D-Bus's 25 s.
cp "$stand_in" "$SCRATCH/chromium"
export XDG_RUNTIME_DIR="$SCRATCH/runtime-accessibility"
mkdir -m 700 "$XDG_RUNTIME_DIR"
BRIMLET_HEARTBEAT_ACCESSIBILITY=1 dbus-run-session --config-file="$SCRATCH/session-bus.conf" -- bash "$0" "$brimlet" "$heartbeat" "$stand_in"
