#!/bin/sh
# Runs the main-road test: a private Xvfb, one private bus standing for both the session and the
# system bus (the test's fake logind lives there), and PAM through libpam-wrapper, so that the
# password step and i3lock check a test password for this account without touching the machine's.
set -eu
. "$(dirname "$0")/../support/test-session.sh"
session_begin
session_private_home
unset WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_SESSION_ID DBUS_SESSION_BUS_ADDRESS
xvfb_start 1024x768x24

# Keys of the keyboard map only (no upper case): typing remaps no key.
password="brimlet-road-9"
pam_wrapper_services "$password" login i3lock

export BRIMLET_MAIN_ROAD=1 BRIMLET_ACCOUNT_PASSWORD="$password"
export PAM_WRAPPER=1 PAM_WRAPPER_SERVICE_DIR="$pam_dir"
# The wrapper is preloaded into the test program (the password step) and i3lock only.
session_run_tests session_run_on_private_bus sh -c \
    'DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" LD_PRELOAD="$BRIMLET_PAM_WRAPPER" exec "$@"' sh "$@"
