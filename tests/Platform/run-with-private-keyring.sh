#!/bin/sh
# Runs a test program against a private Secret Service: its own D-Bus session bus and a
# gnome-keyring unlocked with a throwaway password, all inside a scratch home. The user's own
# keyring and bus are never touched.
set -eu
. "$(dirname "$0")/../support/test-session.sh"
if [ "${BRIMLET_PRIVATE_KEYRING_TESTS_INSIDE:-}" = 1 ]; then
    session_continue
    gnome_keyring_start
    "$@"
    exit 0
fi
session_begin
session_private_home
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL
session_run_tests session_rerun_inside BRIMLET_PRIVATE_KEYRING_TESTS_INSIDE "$0" "$@"
