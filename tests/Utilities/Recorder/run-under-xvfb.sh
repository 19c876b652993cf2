#!/usr/bin/env bash
# Runs the test program on an Xvfb server of its own (RECORDER_XVFB_SCREEN, else 320x240x24), which
# ends with the script.
set -euo pipefail
program="$1"; shift
. "$(dirname "$0")/../../support/test-session.sh"
session_begin
xvfb_start "${RECORDER_XVFB_SCREEN:-320x240x24}"
BRIMLET_RECORDER_XVFB=1 session_run_tests "$program" "$@"
