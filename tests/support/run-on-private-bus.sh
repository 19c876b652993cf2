#!/bin/sh
# Runs a test program on a private D-Bus bus of its own, in a scratch home; the fakes the tests
# register (logind, UPower, GeoClue, a notification server ...) live there. The machine's system and
# session buses are never reached. BRIMLET_ISOLATED_BUS=1: a bus that starts none of the machine's
# session services.
set -eu
. "$(dirname "$0")/test-session.sh"
session_begin
session_private_home
unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_ID
export BRIMLET_PRIVATE_BUS=1
session_run_tests session_run_on_private_bus "$@"
