#!/bin/sh
# Runs a test program on a private D-Bus bus of its own, in a scratch home; the fake logind the
# tests register lives there. The machine's system and session buses are never reached.
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -m 700 "$scratch/home" "$scratch/runtime"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
unset DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY XDG_SESSION_ID
export BRIMLET_PRIVATE_BUS=1
exec dbus-run-session -- "$@"
