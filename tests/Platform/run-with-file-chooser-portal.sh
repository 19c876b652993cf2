#!/usr/bin/env bash
# Runs the test program twice, each time on a private session bus of its own that starts no
# service: once with the desktop portal's file chooser (the stand-in beside this script) on it, once
# with none, where Qt's panel answers instead. The groups run: the second argument's with the
# portal (FileChooserPortal.* when not given), the third's without (FileChooserNoPortal.* when not
# given; an empty one skips that run).
set -euo pipefail
program="$1"
with_portal="${2-FileChooserPortal.*}"
without_portal="${3-FileChooserNoPortal.*}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../support/test-session.sh"
if [ "${BRIMLET_FILE_CHOOSER_INSIDE:-}" = 1 ]; then
    session_continue
    export BRIMLET_FILE_CHOOSER_LOG="$SCRATCH/file-chooser.log"
    PYTHONPATH="$here/../support" /usr/bin/python3 "$here/filechooser-portal.py" "$BRIMLET_FILE_CHOOSER_LOG" >"$SCRATCH/portal.log" 2>&1 &
    session_pids="$session_pids $!"
    session_wait_for "$!" portal grep -qs owned "$SCRATCH/portal.log"
    BRIMLET_FILE_CHOOSER_PORTAL=1 session_run_tests "$program" --gtest_filter="$with_portal"
    exit
fi
session_begin
session_private_home
export BRIMLET_ISOLATED_BUS=1
echo "== the desktop's file chooser on the bus"
session_rerun_inside BRIMLET_FILE_CHOOSER_INSIDE "$0" "$program" "$with_portal" "$without_portal"
if [ -n "$without_portal" ]; then
    echo "== no file chooser on the bus"
    unset BRIMLET_FILE_CHOOSER_INSIDE
    BRIMLET_FILE_CHOOSER_ABSENT=1 session_run_tests session_run_on_private_bus "$program" --gtest_filter="$without_portal"
fi
