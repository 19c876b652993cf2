#!/usr/bin/env bash
# Runs the test program against the desktop's task service on a private session bus, in a
# temporary home; the service starts by bus activation and ends with the bus. The test reads the
# saved tasks back from the list's file, which the script names.
set -euo pipefail
program="$1"; shift
. "$(dirname "$0")/../support/test-session.sh"
session_begin
session_private_home
export GSETTINGS_BACKEND=memory
mkdir -p "$XDG_DATA_HOME/evolution/tasks/system"
BRIMLET_PRIVATE_TASKS="$XDG_DATA_HOME/evolution/tasks/system/tasks.ics" session_run_tests session_run_on_private_bus "$program" "$@"
