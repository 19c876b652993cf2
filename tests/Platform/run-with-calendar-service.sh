#!/usr/bin/env bash
# Runs the test program against the desktop calendar service on a private session bus: a
# temporary home whose local calendar holds a few seeded events (one repeats every second without
# end, as a subscribed calendar may carry), an hourly event and one every quarter of an hour through
# April 2026, and 5,000 events in the week of 4 May 2026; the service starts by bus activation and
# ends with the bus.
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
BEGIN:VEVENT
UID:hourly@brimlet.test
DTSTAMP:20260101T000000Z
DTSTART:20260401T000000Z
DTEND:20260401T003000Z
RRULE:FREQ=HOURLY;UNTIL=20260430T235959Z
SUMMARY:Hourly
END:VEVENT
BEGIN:VEVENT
UID:quarter@brimlet.test
DTSTAMP:20260101T000000Z
DTSTART:20260401T000500Z
DTEND:20260401T001000Z
RRULE:FREQ=MINUTELY;INTERVAL=15;UNTIL=20260430T235959Z
SUMMARY:Quarter
END:VEVENT
ICS
# The busy week: event i starts 120 s after event i - 1, from 4 May 2026 00:00 UTC.
python3 - "$calendar/calendar.ics" <<'PY'
import sys, datetime
start = datetime.datetime(2026, 5, 4, tzinfo=datetime.timezone.utc)
with open(sys.argv[1], "a", newline="") as out:
    for i in range(5000):
        at = start + datetime.timedelta(seconds=120 * i)
        out.write("BEGIN:VEVENT\r\nUID:week-%d@brimlet.test\r\nDTSTAMP:20260101T000000Z\r\n"
                  "DTSTART:%s\r\nDTEND:%s\r\nSUMMARY:Week %d\r\nEND:VEVENT\r\n"
                  % (i, at.strftime("%Y%m%dT%H%M%SZ"), (at + datetime.timedelta(seconds=60)).strftime("%Y%m%dT%H%M%SZ"), i))
    out.write("END:VCALENDAR\r\n")
PY
BRIMLET_PRIVATE_CALENDAR=1 session_run_tests session_run_on_private_bus "$program" "$@"
