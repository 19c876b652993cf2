#!/bin/sh
# Runs the notch panel proof on a private Xvfb display that this script starts and stops.
# Usage: notch-panel-on-xvfb.sh <notch-panel-proof> <screenshot.png>
set -eu
proof="$1"
shot="$2"
. "$(dirname "$0")/../support/test-session.sh"
session_begin
xvfb_start 1280x800x24
session_private_home
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software "$proof" "$shot"
