#!/usr/bin/env bash
# Saves pictures of the notch panel (closed, scanning, success, failure; notch and pill) into the
# given folder, on an Xvfb server of its own. Usage: take-screenshots.sh <build dir> <output folder>
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../support/screenshots.sh"
take_tool_pictures notch-screenshots 1512x982x24 "${1:-}" "${2:-}" notch pill
