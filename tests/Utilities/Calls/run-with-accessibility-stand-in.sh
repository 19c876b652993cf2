#!/bin/sh
# Runs the test program on a private D-Bus session bus in a scratch home, with the program of the
# hostile accessibility stand-in named to it; each test starts the stand-in it needs on that bus,
# which the stand-in also names as the accessibility bus.
# Usage: run-with-accessibility-stand-in.sh PROGRAM STAND-IN [ARGS...]
set -eu
program="$1"
stand_in="$2"
shift 2
. "$(dirname "$0")/../../support/test-session.sh"
session_begin
session_private_home
unset DISPLAY WAYLAND_DISPLAY
export BRIMLET_ACCESSIBILITY_STAND_IN="$stand_in"
session_run_tests session_run_on_private_bus "$program" "$@"
