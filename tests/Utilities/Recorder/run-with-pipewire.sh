#!/usr/bin/env bash
# Runs the test program on a private session bus with a PipeWire daemon of its own (WirePlumber
# links the streams) and the screen-sharing portal stand-in, whose sessions each share a new video
# node of RECORDER_SOURCE_SIZE (default 320x240) on that daemon. Everything ends with the script.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../support/test-session.sh"
if [ "${1:-}" != --inside ]; then
    session_begin
    session_private_home
    status=0
    # A bus that starts nothing from the machine's service files: the stand-in is the only portal.
    unset DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
    dbus-run-session --config-file="$here/../../support/isolated-session-bus.conf" -- \
        "$here/run-with-pipewire.sh" --inside "$@" || status=$?
    exit "$status"
fi
shift
session_begin
size="${RECORDER_SOURCE_SIZE:-320x240}"
# GStreamer reads every plugin into a registry in the scratch home's cache on its first start (over
# 20 s on a busy two-core machine): once here, not by the portal's test pattern and the recorder at
# once inside the first test.
gst-inspect-1.0 pipewiresrc >/dev/null
pipewire >"$session_scratch/pipewire.log" 2>&1 &
session_pids="$session_pids $!"
session_wait_for "$!" pipewire test -S "$XDG_RUNTIME_DIR/pipewire-0"
wireplumber >"$session_scratch/wireplumber.log" 2>&1 &
session_pids="$session_pids $!"
wireplumber_ready() { pw-cli ls Client 2>/dev/null | grep 'application.name = "WirePlumber"' >/dev/null; }
session_wait_for "$!" wireplumber wireplumber_ready
PYTHONPATH="$here/../../support" /usr/bin/python3 "$here/screencast-portal.py" "${size%x*}" "${size#*x}" >"$session_scratch/portal.log" 2>&1 &
session_pids="$session_pids $!"
session_wait_for "$!" portal grep -qs owned "$session_scratch/portal.log"
BRIMLET_RECORDER_PIPEWIRE="$size" session_run_tests "$@"
