#!/usr/bin/env bash
# Saves pictures of every step of the first-run flow inside the real notch panel (notch and pill)
# and of the guidance sweep over a desktop, on an Xvfb server of its own.
# Usage: take-screenshots.sh <build dir> <output folder>
set -euo pipefail
build="${1:?build dir}"
out="${2:?output folder}"
tool="$build/tools/onboarding-screenshots/onboarding-screenshots"
mkdir -p "$out"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for style in notch pill; do
  env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb HOME="$scratch" \
    XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
    xvfb-run -a -s "-screen 0 1512x982x24" "$tool" "$out" "$style"
done
