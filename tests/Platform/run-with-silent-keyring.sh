#!/bin/sh
# Runs a test program against a Secret Service that owns its name on a private D-Bus session bus
# and never answers (tests/support/silent-secret-service.py). The calls it receives are listed in
# the file $BRIMLET_SILENT_KEYRING_LOG names, one line each.
set -eu
. "$(dirname "$0")/../support/test-session.sh"
if [ "${BRIMLET_SILENT_KEYRING_TESTS_INSIDE:-}" = 1 ]; then
    session_continue
    silent_keyring_start "$BRIMLET_SILENT_KEYRING_LOG"
    "$@"
    exit 0
fi
session_begin
session_private_home
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL
export BRIMLET_SILENT_KEYRING_LOG="$session_scratch/keyring-calls"
session_run_tests session_rerun_inside BRIMLET_SILENT_KEYRING_TESTS_INSIDE "$0" "$@"
