#!/bin/sh
# Runs a test program on a private D-Bus bus of its own, in a scratch home; the fake logind the
# tests register lives there. The machine's system and session buses are never reached.
set -eu
. "$(dirname "$0")/../support/test-session.sh"
session_begin
session_private_home
unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_ID
export BRIMLET_PRIVATE_BUS=1
session_run_tests session_run_on_private_bus "$@"
