#!/usr/bin/env bash
# Runs the test program beside a real browser's desktop: an Xvfb server with the openbox window
# manager (so that the browsers' windows are listed and titled as on a desktop), a PulseAudio server whose
# null source is the default input, a private D-Bus session whose accessibility bus (at-spi2-core,
# started on demand) says accessibility is on, and an HTTPS server on loopback with a certificate
# made here for the meeting pages (and a plain-HTTP one). The test program starts the browsers.
set -euo pipefail
program="$1"; shift
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../support/test-session.sh"
if [ "${BRIMLET_BROWSER_SESSION:-}" != 1 ]; then
    session_begin
    session_private_home
    xvfb_start 1024x768x24
    openbox_start
    pulseaudio_start \
      "module-null-sink sink_name=s1 sink_properties=device.description=Sink1" \
      "module-null-source source_name=mic1 channels=2 description=StudioMic"
    pactl set-default-source mic1
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=meet.google.com" \
        -keyout "$session_scratch/key.pem" -out "$session_scratch/cert.pem" >/dev/null 2>&1
    /usr/bin/python3 "$here/meeting-server.py" 0 "$session_scratch/cert.pem" "$session_scratch/key.pem" \
        "$session_scratch/port" >"$session_scratch/server.log" 2>&1 &
    session_pids="$session_pids $!"
    session_wait_for "$!" server test -s "$session_scratch/port"
    export BRIMLET_MEETING_PORT="$(cat "$session_scratch/port")"
    # The same pages over plain HTTP, for Firefox (which takes no unknown certificate).
    /usr/bin/python3 "$here/meeting-server.py" 0 - - "$session_scratch/plain-port" >"$session_scratch/plain.log" 2>&1 &
    session_pids="$session_pids $!"
    session_wait_for "$!" plain test -s "$session_scratch/plain-port"
    export BRIMLET_PLAIN_MEETING_PORT="$(cat "$session_scratch/plain-port")"
    export BRIMLET_BROWSER_SESSION=1 BRIMLET_BROWSER_SCRATCH="$session_scratch"
    status=0
    session_run_on_private_bus "$0" "$program" "$@" || status=$?
    exit "$status"
fi
# Inside the private bus: accessibility on, as the desktop's switch turns it on.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
scratch="$BRIMLET_BROWSER_SCRATCH"
session_scratch="$scratch/inner"; mkdir -p "$session_scratch"
BRIMLET_CALLS_BROWSER=1 session_run_tests "$program" "$@"
