#!/usr/bin/env bash
# A second start of the real brimlet hands over before it loads the application: its display names
# a server that does not answer and Qt reports every plugin it loads, yet it exits 0 at once with
# nothing on standard error, the dynamic loader names no library of Qt or of the application among
# those it loaded, and it takes under 300 ms of processor time (a few are its due; loading the
# application's libraries took about 700). Then the same
# without a runtime folder, a "brimlet-UID" folder of another user in the temporary folder (as root):
# the second start still hands over, and the channel lives in the user's cache folder.
# Usage: run-second-start.sh <brimlet>
set -euo pipefail
brimlet="${1:?brimlet binary}"

fail() { echo "FAIL: $*" >&2; exit 1; }

. "$(dirname "$0")/../support/test-session.sh"
if [ "${BRIMLET_SECOND_START_INSIDE:-}" != 1 ]; then
  session_begin
  xvfb_start 1280x800x24
  session_private_home
  session_onboarded_settings "$XDG_CONFIG_HOME"
  unset QT_DEBUG_PLUGINS
  session_qt_as_on_desktop
  session_rerun_inside BRIMLET_SECOND_START_INSIDE "$0" "$@"
  exit $?
fi

session_continue
first=""
session_on_exit '[ -z "$first" ] || { kill "$first" 2>/dev/null; wait "$first" 2>/dev/null; } || true'

# Hands a start over until the first answers (a busy first can take longer than a start waits).
# A start that does not end, or ends otherwise, fails at once.
wait_until_served() {
  local status socket="${XDG_RUNTIME_DIR:-$XDG_CACHE_HOME/Brimlet/instance}/app.fenwold.brimlet.instance"
  # A start before the first holds the lock would race it for being the first.
  listening_or_ended() { [ -S "$socket" ] || session_ended "$first"; }
  session_poll 1200 listening_or_ended || true
  for _ in $(seq 12); do
    kill -0 "$first" 2>/dev/null || fail "the first brimlet ended"
    status=0
    timeout 30 "$brimlet" >/dev/null 2>"$SCRATCH/waiting" || status=$?
    [ "$status" -eq 0 ] && return 0
    # Status 1 with its line: the busy first did not take the request in time; ask again.
    { [ "$status" -eq 1 ] && grep -q "did not answer" "$SCRATCH/waiting"; } ||
      { cat "$SCRATCH/waiting" >&2; fail "a second start exited with $status"; }
  done
  fail "the first brimlet never answered"
}

# Runs a second start; its exit status, then its user and system processor seconds, in $SCRATCH/cpu.
timed_second_start() {
  local TIMEFORMAT='%3U %3S' status=0
  { time "$@" >"$SCRATCH/out" 2>"$SCRATCH/err" || status=$?; } 2>"$SCRATCH/cpu"
  return "$status"
}

# 1. With the runtime folder.
"$brimlet" >/dev/null 2>"$SCRATCH/first-err" &
first=$!
wait_until_served
status=0
timed_second_start env DISPLAY=:65000 QT_QPA_PLATFORM=xcb QT_DEBUG_PLUGINS=1 timeout 20 "$brimlet" || status=$?
[ "$status" -eq 0 ] || { cat "$SCRATCH/err" >&2; fail "a second start with an unreachable display exited with $status"; }
[ ! -s "$SCRATCH/err" ] || { cat "$SCRATCH/err" >&2; fail "a second start loaded a plugin or reported a problem"; }
used_ms="$(awk '{ printf "%d", ($1 + $2) * 1000 }' "$SCRATCH/cpu")"
[ "$used_ms" -lt 300 ] || fail "a second start took $used_ms ms of processor time"
echo "ok: a second start handed over before the GUI in $used_ms ms of processor time"
# The libraries it loaded, as the dynamic loader reports them.
status=0
LD_DEBUG=files LD_DEBUG_OUTPUT="$SCRATCH/loaded" timeout 20 "$brimlet" >/dev/null 2>"$SCRATCH/err" || status=$?
[ "$status" -eq 0 ] || { cat "$SCRATCH/err" >&2; fail "a second start with the loader's report exited with $status"; }
cat "$SCRATCH"/loaded.* >"$SCRATCH/loaded"
grep -q 'file=libc\.so' "$SCRATCH/loaded" || fail "the dynamic loader reported nothing: $(head -c 400 "$SCRATCH/loaded")"
if grep -E 'file=[^ ]*(libQt6|libbrimlet-app|libopencv)' "$SCRATCH/loaded"; then
  fail "a second start loaded the application's libraries"
fi
echo "ok: a second start loaded no library of Qt or of the application"
kill "$first"
wait "$first" || fail "the first brimlet did not end cleanly"
first=""

# 2. Without a runtime folder; as root, the old shared folder made first by another user.
export TMPDIR="$SCRATCH/tmp"
mkdir -m 1777 "$TMPDIR"
if [ "$(id -u)" = 0 ]; then
  mkdir -m 700 "$TMPDIR/brimlet-0"
  chown 65534:65534 "$TMPDIR/brimlet-0"
fi
unset XDG_RUNTIME_DIR
"$brimlet" >/dev/null 2>"$SCRATCH/first-err" &
first=$!
wait_until_served
[ -S "$XDG_CACHE_HOME/Brimlet/instance/app.fenwold.brimlet.instance" ] || fail "the channel is not in the cache folder"
if grep -q "beside" "$SCRATCH/first-err"; then cat "$SCRATCH/first-err" >&2; fail "the first start runs alone"; fi
echo "ok: without a runtime folder a second start hands over through the cache folder"
