#!/usr/bin/env bash
# Two starts that cannot go on, each told in one plain line:
# 1. an installed copy whose application library was cut short (as `head -c 100000` leaves it):
#    one line naming the library as damaged and exit status 1, not a bus error;
# 2. a first instance that holds the lock and the socket but is stopped (SIGSTOP), so never answers:
#    a later start waits its 10 s, then names that process as not answering instead of promising it
#    comes forward, and exits with status 1 (nothing took its request).
# Usage: run-start-failures.sh <brimlet>
set -euo pipefail
brimlet="${1:?brimlet binary}"

fail() { echo "FAIL: $*" >&2; exit 1; }

. "$(dirname "$0")/../support/test-session.sh"
session_begin
work="$session_scratch"
mkdir -p "$work/bin" "$work/lib/brimlet" "$work/home"
mkdir -m 700 "$work/runtime"
run_brimlet() {
  env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
    timeout 60 "$@"
}

# 1. The damaged library.
cp "$brimlet" "$work/bin/brimlet"
head -c 100000 "$(dirname "$brimlet")/libbrimlet-app.so" >"$work/lib/brimlet/libbrimlet-app.so"
status=0
run_brimlet "$work/bin/brimlet" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || { cat "$work/err" >&2; fail "a damaged library ended the start with status $status"; }
[ "$(wc -l <"$work/err")" -eq 1 ] || { cat "$work/err" >&2; fail "a damaged library gave more than one line"; }
grep -q "^brimlet: the application library $work/bin/../lib/brimlet/libbrimlet-app.so is damaged: it is cut short (100000 bytes)" \
  "$work/err" || { cat "$work/err" >&2; fail "the line does not name the damaged library"; }
echo "ok: $(cat "$work/err")"

# 2. A stopped first instance: holds the lock and listens, then is stopped before it reads.
/usr/bin/python3 -c '
import fcntl, os, signal, socket, sys
folder = sys.argv[1]
lock = open(os.path.join(folder, "app.fenwold.brimlet.lock"), "w")
fcntl.flock(lock, fcntl.LOCK_EX)
path = os.path.join(folder, "app.fenwold.brimlet.instance")
# A socket the damaged start above left behind, as any ended instance does.
if os.path.exists(path):
    os.unlink(path)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
os.chmod(path, 0o600)
server.listen(16)
print("ready", flush=True)
signal.pause()
' "$work/runtime" >"$work/holder.log" 2>&1 &
holder=$!
session_pids="$session_pids $holder"
session_wait_for "$holder" holder grep -qx ready "$work/holder.log"
# A stopped process ends only once it runs again.
session_on_exit "kill -CONT $holder 2>/dev/null || true"
kill -STOP "$holder"
status=0
run_brimlet "$brimlet" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || { cat "$work/err" >&2; fail "the later start exited with $status, not 1"; }
grep -q "Brimlet is already running (process $holder) but did not answer within 10 s" "$work/err" ||
  { cat "$work/err" >&2; fail "the later start did not say the first does not answer"; }
if grep -q "comes forward once it has started" "$work/err"; then fail "the later start promised what it cannot know"; fi
[ "$(wc -l <"$work/err")" -eq 1 ] || { cat "$work/err" >&2; fail "more than one line"; }
echo "ok: $(cat "$work/err")"
