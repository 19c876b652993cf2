#!/usr/bin/env bash
# Runs the test program against the desktop's task service on a private session bus, in a
# temporary home; the service starts by bus activation and ends with the bus. The test reads the
# saved tasks back from the list's file, which the script names.
set -euo pipefail
program="$1"; shift
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
export HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/.config"
export XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" GSETTINGS_BACKEND=memory
mkdir -p "$XDG_DATA_HOME/evolution/tasks/system"
exec dbus-run-session -- env BRIMLET_PRIVATE_TASKS="$XDG_DATA_HOME/evolution/tasks/system/tasks.ics" "$program" "$@"
