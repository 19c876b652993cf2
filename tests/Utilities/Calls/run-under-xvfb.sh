#!/usr/bin/env bash
# Runs the test program on an Xvfb server of its own, which ends with the script.
set -euo pipefail
program="$1"; shift
. "$(dirname "$0")/../../support/test-session.sh"
session_begin
xvfb_start 640x480x24
BRIMLET_CALLS_XVFB=1 session_run_tests "$program" "$@"
