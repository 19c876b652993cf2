#!/bin/sh
# Runs a test program on a private Xvfb display with the openbox window manager, both started and
# stopped here. Usage: run-with-window-manager.sh <program> [arguments...]
set -eu
. "$(dirname "$0")/../support/test-session.sh"
session_begin
xvfb_start 1280x800x24
openbox_start
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb BRIMLET_WINDOW_MANAGER=openbox
session_run_tests "$@"
