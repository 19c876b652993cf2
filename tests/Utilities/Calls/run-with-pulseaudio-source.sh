#!/usr/bin/env bash
# Runs the test program against a PulseAudio server of its own: a null sink and a null source
# (the default input), a private runtime folder and socket, no D-Bus; the server ends with the script.
set -euo pipefail
program="$1"; shift
runtime="$(mktemp -d)"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime" HOME="$runtime"
socket="$runtime/pa.sock"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$socket" \
  --load="module-null-sink sink_name=s1 sink_properties=device.description=Sink1" \
  --load="module-null-source source_name=mic1 channels=2 description=StudioMic" \
  >"$runtime/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true; rm -rf "$runtime"' EXIT
export PULSE_SERVER="unix:$socket"
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null 2>&1 || { cat "$runtime/server.log" >&2; echo "the sound server did not start" >&2; exit 1; }
pactl set-default-source mic1
BRIMLET_PRIVATE_PULSEAUDIO=1 "$program" "$@"
