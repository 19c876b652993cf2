#!/bin/sh
# Runs a test program on a private Xvfb server that this script starts and ends.
set -eu
. "$(dirname "$0")/../support/test-session.sh"
session_begin
session_private_home
# The private server makes this an X11 session, whatever the calling desktop is.
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_SESSION_TYPE
xvfb_start 1024x768x24
export QT_QPA_PLATFORM=xcb BRIMLET_XVFB=1
session_run_tests "$@"
