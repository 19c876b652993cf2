#!/usr/bin/env bash
# Quitting with changes that cannot be written: brimlet runs with its settings folder on a small
# file system that is full (a tmpfs mounted in a mount namespace of its own, filled up), so every
# write of its settings fails as on a full disk. Quitting then says so in one line on standard
# error, naming the file, and exits with status 1, not 0 as if all were kept. Where no private
# mount can be made the test skips (status 77).
# Usage: run-quit-on-full-disk.sh <brimlet>
set -euo pipefail
brimlet="${1:?brimlet binary}"
here="$(cd "$(dirname "$0")" && pwd)"

fail() { echo "FAIL: $*" >&2; [ -n "${SCRATCH:-}" ] && cat "$SCRATCH/err" >&2 2>/dev/null; exit 1; }

. "$here/../support/test-session.sh"
if [ "${BRIMLET_FULL_DISK_INSIDE:-}" != 1 ]; then
  session_begin
  session_private_home
  export QT_QPA_PLATFORM=offscreen
  session_rerun_inside BRIMLET_FULL_DISK_INSIDE "$0" "$brimlet"
  exit $?
fi

session_continue
# A first start writes its settings (the island's sections) a moment after it starts: on the full
# file system every such write fails and the changes wait for room.
folder="$XDG_CONFIG_HOME/Brimlet"
mkdir -p "$folder"
# A root that is no mount point of its own (a chroot) cannot be made private.
if ! unshare --mount --propagation private -- true 2>/dev/null; then
  echo "SKIP: no private mount can be made here"
  exit 77
fi
unshare --mount --propagation private -- bash -c '
  mount -t tmpfs -o size=64k brimlet-full "$1" 2>/dev/null || exit 77
  head -c 1048576 /dev/zero >"$1/filler" 2>/dev/null || true
  echo full >"$3"
  exec "$2"' full-disk "$folder" "$brimlet" "$SCRATCH/mounted" >"$SCRATCH/out" 2>"$SCRATCH/err" &
pid=$!
session_pids="$session_pids $pid"
started() { grep 'no system tray is running' "$SCRATCH/err" >/dev/null; }
mounted_or_ended() { [ -s "$SCRATCH/mounted" ] || session_ended "$pid"; }
session_poll 300 mounted_or_ended || fail "the full file system was not made"
if [ ! -s "$SCRATCH/mounted" ]; then
  status=0; wait "$pid" || status=$?
  [ "$status" -eq 77 ] && { echo "SKIP: no private mount can be made here"; exit 77; }
  fail "brimlet ended at start with status $status"
fi
session_poll 300 started || fail "brimlet did not start"
settings="$folder/defaults.json"
[ ! -e "$settings" ] || fail "the settings were written on the full file system (outside the namespace?)"

kill -TERM "$pid"
session_poll 300 session_ended "$pid" || fail "brimlet did not quit"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 1 ] || fail "quitting with unsaved changes exited with status $status"
lines="$(grep -c '^brimlet: changes made before quitting could not be saved' "$SCRATCH/err" || true)"
[ "$lines" -eq 1 ] || fail "expected one line about the unsaved changes, found $lines"
line="$(grep '^brimlet: changes made before quitting could not be saved (' "$SCRATCH/err")"
case "$line" in
  *"$settings: No space left on device"*")") ;;
  *) fail "the line does not name the settings file and why" ;;
esac
echo "ok: $(grep '^brimlet: changes made' "$SCRATCH/err")"
