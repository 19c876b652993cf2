#!/usr/bin/env bash
# Runs the test program against the desktop calendar service on a private session bus: a
# temporary home whose local calendar holds a few seeded events (one repeats every second without
# end, as a subscribed calendar may carry); the service starts by bus
# activation and ends with the bus.
set -euo pipefail
program="$1"; shift
. "$(dirname "$0")/../support/test-session.sh"
session_begin
session_private_home
export GSETTINGS_BACKEND=memory
calendar="$XDG_DATA_HOME/evolution/calendar/system"
mkdir -p "$calendar"
cat > "$calendar/calendar.ics" <<'ICS'
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Brimlet//Tests//EN
BEGIN:VEVENT
UID:standup@brimlet.test
DTSTAMP:20260101T000000Z
DTSTART:20260302T090000Z
DTEND:20260302T091500Z
RRULE:FREQ=WEEKLY;COUNT=3
SUMMARY:Stand-up
END:VEVENT
BEGIN:VEVENT
UID:planning@brimlet.test
DTSTAMP:20260101T000000Z
DTSTART:20260304T133000Z
DTEND:20260304T143000Z
SUMMARY:Planning
LOCATION:Room 4
END:VEVENT
BEGIN:VEVENT
UID:holiday@brimlet.test
DTSTAMP:20260101T000000Z
DTSTART;VALUE=DATE:20260310
DTEND;VALUE=DATE:20260311
SUMMARY:Holiday
END:VEVENT
BEGIN:VEVENT
UID:every-second@brimlet.test
DTSTAMP:20250101T000000Z
DTSTART:20250101T000000Z
DTEND:20250101T000001Z
RRULE:FREQ=SECONDLY
SUMMARY:Every second
END:VEVENT
END:VCALENDAR
ICS
BRIMLET_PRIVATE_CALENDAR=1 session_run_tests session_run_on_private_bus "$program" "$@"
