#!/usr/bin/env bash
# Runs the test program on a desktop of its own: an Xvfb server for window titles and a PulseAudio
# server with a null source (the default input) for recording streams; both end with the script.
set -euo pipefail
program="$1"; shift
. "$(dirname "$0")/../../support/test-session.sh"
session_begin
session_private_home
xvfb_start 640x480x24
pulseaudio_start \
  "module-null-sink sink_name=s1 sink_properties=device.description=Sink1" \
  "module-null-source source_name=mic1 channels=2 description=StudioMic"
pactl set-default-source mic1
BRIMLET_CALLS_DESKTOP=1 session_run_tests "$program" "$@"
