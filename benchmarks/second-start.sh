#!/usr/bin/env bash
# What a second start costs: the real program on an Xvfb server of its own with a private session
# bus and a scratch home, setup done. Once the first answers, it starts the program COUNT times (20)
# more and prints each hand-over's processor time (user + system) and wall time, their least,
# median and most, and the machine's load average. --busy keeps every core busy with a spinning
# shell loop (started and ended here) during the measurement.
# Usage: benchmarks/second-start.sh [--busy] BUILD_DIR [COUNT]   (BUILD_DIR: build-app, say)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
busy=0
if [ "${1:-}" = "--busy" ]; then busy=1; shift; fi
build="$(cd "${1:?build dir, for example build-app}" && pwd)"
count="${2:-20}"
program="$build/src/App/brimlet"
. "$root/benchmarks/samples.sh"
[ -x "$program" ] || { echo "no $program: build the application first (scripts/run or BRIMLET_TARGETS=brimlet)" >&2; exit 1; }

if [ "${BRIMLET_SECOND_START_INSIDE:-}" != 1 ]; then
  . "$root/tests/support/test-session.sh"
  session_begin
  session_private_home
  session_onboarded_settings "$XDG_CONFIG_HOME"
  xvfb_start 1512x982x24
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  args=("$build" "$count")
  [ "$busy" = 0 ] || args=(--busy "${args[@]}")
  BRIMLET_SECOND_START_INSIDE=1 session_run_on_private_bus bash "$0" "${args[@]}"
  exit $?
fi

"$program" >/dev/null 2>&1 &
app=$!
spinners=()
stop() {
  kill "$app" "${spinners[@]}" 2>/dev/null || true
  wait "$app" "${spinners[@]}" 2>/dev/null || true
}
trap stop EXIT

# The first answers once its event loop runs; until then a second start says it is starting.
for _ in $(seq 1200); do
  [ -S "$XDG_RUNTIME_DIR/app.fenwold.brimlet.instance" ] && break
  kill -0 "$app" 2>/dev/null || { echo "brimlet ended before the measurement" >&2; exit 1; }
  sleep 0.1
done
for _ in $(seq 12); do
  kill -0 "$app" 2>/dev/null || { echo "brimlet ended before the measurement" >&2; exit 1; }
  timeout 30 "$program" >/dev/null 2>"$XDG_RUNTIME_DIR/waiting" || { cat "$XDG_RUNTIME_DIR/waiting" >&2; exit 1; }
  grep -q "already starting" "$XDG_RUNTIME_DIR/waiting" || break
done

[ "$busy" = 0 ] || spin_every_core
load_before="$(load_average)"
samples="$XDG_RUNTIME_DIR/samples"
: >"$samples"
TIMEFORMAT='%3R %3U %3S'
for _ in $(seq "$count"); do
  status=0
  { time timeout 30 "$program" >/dev/null 2>"$XDG_RUNTIME_DIR/err" || status=$?; } 2>>"$samples"
  if [ "$status" -ne 0 ] || grep -q "already starting" "$XDG_RUNTIME_DIR/err"; then
    echo "a second start did not hand over (status $status): $(cat "$XDG_RUNTIME_DIR/err")" >&2
    exit 1
  fi
done
load_after="$(load_average)"

cpu="$(awk '{ print ($2 + $3) * 1000 }' "$samples" | least_median_most %.0f)"
wall="$(awk '{ print $1 * 1000 }' "$samples" | least_median_most %.0f)"
printf '%d second starts handed over%s: processor %s ms, wall %s ms (least / median / most)\n' \
  "$count" "$([ "$busy" = 0 ] || echo " with every core busy")" "$cpu" "$wall"
printf 'load average %s before, %s after (%d cores)\n' "$load_before" "$load_after" "$(nproc)"
