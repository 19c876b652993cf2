#!/bin/sh
# Runs a test program on a private Xvfb display that this script starts and stops.
# Usage: run-under-xvfb.sh <program> [arguments...]
set -eu
. "$(dirname "$0")/../support/test-session.sh"
session_begin
xvfb_start 1512x982x24
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb
session_run_tests "$@"
