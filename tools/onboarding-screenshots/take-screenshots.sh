#!/usr/bin/env bash
# Saves pictures of every step of the first-run flow inside the real notch panel (notch and pill)
# and of the guidance sweep over a desktop, on an Xvfb server of its own.
# Usage: take-screenshots.sh <build dir> <output folder>
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../support/screenshots.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  take_tool_pictures onboarding-screenshots 1512x982x24 "${1:-}" "${2:-}" notch pill
