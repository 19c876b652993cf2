#!/usr/bin/env bash
# Saves pictures of the notch panel (closed, scanning, success, failure; notch and pill) into the
# given folder, on an Xvfb server of its own. Usage: take-screenshots.sh <build dir> <output folder>
set -euo pipefail
build="${1:?build dir}"
out="${2:?output folder}"
tool="$build/tools/notch-screenshots/notch-screenshots"
mkdir -p "$out"
for style in notch pill; do
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1512x982x24" "$tool" "$out" "$style"
done
