#!/usr/bin/env bash
# Runs the test program on an Xvfb server of its own, which ends with the script.
set -euo pipefail
program="$1"; shift
scratch="$(mktemp -d)"
exec 3>"$scratch/display"
Xvfb -displayfd 3 -noreset -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
# The server needs a moment to come up.
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"
BRIMLET_CALLS_XVFB=1 "$program" "$@"
