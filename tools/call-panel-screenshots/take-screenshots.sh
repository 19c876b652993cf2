#!/usr/bin/env bash
# Saves pictures of the call panel into the given folder, on an Xvfb server of its own.
# Usage: take-screenshots.sh <build dir> <output folder>
set -euo pipefail
build="${1:?build dir}"
out="${2:?output folder}"
mkdir -p "$out"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x900x24" "$build/tools/call-panel-screenshots/call-panel-screenshots" "$out"
