#!/usr/bin/env bash
# Runs the test program twice on a private session bus of its own, in a temporary home, with no
# calendar service to reach: a bus that starts no service at all, and a bus whose service folder
# holds the calendar service's activation files with their program missing (a service package
# half removed).
set -euo pipefail
program="$1"; shift
. "$(dirname "$0")/../support/test-session.sh"
session_begin
session_private_home
export GSETTINGS_BACKEND=memory BRIMLET_CALENDAR_SERVICE_ABSENT=1

echo "== no calendar service on the bus"
BRIMLET_ISOLATED_BUS=1 session_run_tests session_run_on_private_bus "$program" "$@"

echo "== the calendar service's activation files without its program"
services="$session_scratch/calendar-services"
mkdir -p "$services"
found=0
for file in /usr/share/dbus-1/services/org.gnome.evolution.dataserver.*.service; do
    [ -e "$file" ] || continue
    sed 's|^Exec=.*|Exec=/nonexistent/brimlet-test/evolution-data-server|' "$file" >"$services/$(basename "$file")"
    found=1
done
[ "$found" = 1 ] || { echo "SKIP: the calendar service's activation files are not installed" >&2; exit 77; }
sed "s|<standard_session_servicedirs */>|<servicedir>$services</servicedir>|" /usr/share/dbus-1/session.conf \
    >"$session_scratch/calendar-bus.conf"
unset DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
session_run_tests dbus-run-session --config-file="$session_scratch/calendar-bus.conf" -- "$program" "$@"
