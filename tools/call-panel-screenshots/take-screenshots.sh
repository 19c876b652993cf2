#!/usr/bin/env bash
# Saves pictures of the call panel into the given folder, on an Xvfb server of its own.
# Usage: take-screenshots.sh <build dir> <output folder>
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../support/screenshots.sh"
take_tool_pictures call-panel-screenshots 1280x900x24 "${1:-}" "${2:-}"
