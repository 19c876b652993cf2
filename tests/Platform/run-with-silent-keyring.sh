#!/bin/sh
# Runs a test program against a Secret Service that owns its name on a private D-Bus session bus
# and never answers (tests/support/silent-secret-service.py). The calls it receives are listed in
# the file $BRIMLET_SILENT_KEYRING_LOG names, one line each.
set -eu
. "$(dirname "$0")/../support/test-session.sh"
session_begin
session_private_home
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL
export BRIMLET_SILENT_KEYRING_LOG="$session_scratch/keyring-calls"

session_run_tests session_run_on_private_bus sh -c '
    : >"$BRIMLET_SILENT_KEYRING_LOG"
    /usr/bin/python3 "$0" "$BRIMLET_SILENT_KEYRING_LOG" >"$BRIMLET_SILENT_KEYRING_LOG.out" &
    keyring=$!
    tries=0
    until grep -qx ready "$BRIMLET_SILENT_KEYRING_LOG.out" 2>/dev/null; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 $keyring 2>/dev/null; then
            echo "the silent Secret Service did not start" >&2
            kill $keyring 2>/dev/null || true
            exit 1
        fi
        sleep 0.1
    done
    status=0
    "$@" || status=$?
    kill $keyring 2>/dev/null || true
    wait $keyring 2>/dev/null || true
    exit $status
' "$(cd "$(dirname "$0")/../support" && pwd)/silent-secret-service.py" "$@"
