#!/bin/sh
# Runs a test program on a private Xvfb server that this script starts and ends.
set -eu
scratch=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT INT TERM
mkdir -m 700 "$scratch/home" "$scratch/runtime"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
# The private server makes this an X11 session, whatever the calling desktop is.
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_SESSION_TYPE
# Xvfb picks a free display and writes its number to the pipe.
mkfifo "$scratch/displayfd"
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/displayfd" >/dev/null 2>&1 &
xvfb=$!
read -r display <"$scratch/displayfd"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb BRIMLET_XVFB=1
"$@"
