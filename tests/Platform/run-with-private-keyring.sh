#!/bin/sh
# Runs a test program against a private Secret Service: its own D-Bus session bus and a
# gnome-keyring unlocked with a throwaway password, all inside a scratch home. The user's own
# keyring and bus are never touched.
set -eu
. "$(dirname "$0")/../support/test-session.sh"
session_begin
session_private_home
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL

session_run_tests session_run_on_private_bus sh -c '
    printf "%s" "private-test-keyring" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    keyring=$!
    # Wait (at most 10 s) for the daemon to own the Secret Service name on this bus.
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 $keyring 2>/dev/null; then
            echo "gnome-keyring-daemon did not start" >&2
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
' sh "$@"
