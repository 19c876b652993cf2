#!/usr/bin/env bash
# Runs the test program against a PulseAudio server of its own: a null sink and a null source
# (the default input), a private runtime folder and socket, no D-Bus; the server ends with the script.
set -euo pipefail
program="$1"; shift
. "$(dirname "$0")/test-session.sh"
session_begin
session_private_home
pulseaudio_start \
  "module-null-sink sink_name=s1 sink_properties=device.description=Sink1" \
  "module-null-source source_name=mic1 channels=2 description=StudioMic"
pactl set-default-source mic1
BRIMLET_PRIVATE_PULSEAUDIO=1 session_run_tests "$program" "$@"
