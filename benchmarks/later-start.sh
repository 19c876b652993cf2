#!/usr/bin/env bash
# What a later start costs: `scripts/run` with nothing changed since its last build, on an Xvfb
# server of its own with a tray (trayer), a private session bus and a scratch home, setup done. A
# first start brings the build up to date and is not counted (it can take minutes on a new build
# folder); then COUNT (5) starts, each ended before the next, print the time from `scripts/run` to its
# "brimlet: starting" line and to Brimlet's icon in the tray, their least, median and most, and the
# machine's load average. --busy keeps every core busy with a spinning shell loop meanwhile.
# Usage: benchmarks/later-start.sh [--busy] BUILD_DIR [COUNT]   (BUILD_DIR: build-app, as scripts/run makes it)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
busy=0
if [ "${1:-}" = "--busy" ]; then busy=1; shift; fi
build="$(mkdir -p "${1:?build dir, for example build-app}" && cd "$1" && pwd)"
count="${2:-5}"

if [ "${BRIMLET_LATER_START_INSIDE:-}" != 1 ]; then
  . "$root/tests/support/test-session.sh"
  session_begin
  session_private_home
  session_onboarded_settings "$XDG_CONFIG_HOME"
  xvfb_start 1512x982x24
  trayer_start
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  args=("$build" "$count")
  [ "$busy" = 0 ] || args=(--busy "${args[@]}")
  BRIMLET_LATER_START_INSIDE=1 session_run_on_private_bus bash "$0" "${args[@]}"
  exit $?
fi

. "$root/tests/support/test-session.sh"
. "$root/benchmarks/samples.sh"
export BRIMLET_BUILD_DIR="$build"
run=""
spinners=()
stop_run() {
  [ -n "$run" ] || return 0
  kill "$run" 2>/dev/null || true
  wait "$run" 2>/dev/null || true
  run=""
}
stop() {
  stop_run
  kill "${spinners[@]}" 2>/dev/null || true
  wait "${spinners[@]}" 2>/dev/null || true
}
trap stop EXIT

tray_icon_gone() { [ -z "$(session_tray_icon)" ]; }

# One start: scripts/run's standard error, each line stamped with the time it arrived, until the
# icon is in the tray; then the program is ended. Prints the seconds to "starting" and to the icon.
start_once() {
  local limit_tenths="$1" log="$XDG_RUNTIME_DIR/run.log" began starting="" icon="" deadline
  : >"$log"
  began="$EPOCHREALTIME"
  "$root/scripts/run" 2> >(while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done >>"$log") >/dev/null &
  run=$!
  deadline=$((SECONDS + limit_tenths / 10))
  while [ -z "$icon" ]; do
    kill -0 "$run" 2>/dev/null || { echo "scripts/run ended before its icon showed:" >&2; cat "$log" >&2; exit 1; }
    [ "$SECONDS" -le "$deadline" ] || { echo "no icon in the tray after $((limit_tenths / 10)) s:" >&2; cat "$log" >&2; exit 1; }
    [ -n "$(session_tray_icon)" ] && icon="$EPOCHREALTIME"
    sleep 0.02
  done
  starting="$(awk '/brimlet: starting$/ {print $1; exit}' "$log")"
  # Ended and waited for: its instance lock goes with it, so the next start is a first one. Its
  # icon must be gone too, or the next start would see the old one at once.
  stop_run
  session_poll 300 tray_icon_gone || { echo "the ended program's icon stayed in the tray" >&2; exit 1; }
  [ -n "$starting" ] || { echo "no \"brimlet: starting\" line:" >&2; cat "$log" >&2; exit 1; }
  awk -v b="$began" -v s="$starting" -v i="$icon" 'BEGIN { printf "%.3f %.3f\n", s - b, i - b }'
}

# Brings the build up to date (a first build takes minutes).
start_once 36000 >/dev/null

[ "$busy" = 0 ] || spin_every_core
load_before="$(load_average)"
samples="$XDG_RUNTIME_DIR/samples"
: >"$samples"
for _ in $(seq "$count"); do
  start_once 1200 >>"$samples"
done
load_after="$(load_average)"

starting="$(awk '{ print $1 }' "$samples" | least_median_most %.2f)"
icon="$(awk '{ print $2 }' "$samples" | least_median_most %.2f)"
printf '%d later starts%s: to "starting" %s s, to the tray icon %s s (least / median / most)\n' \
  "$count" "$([ "$busy" = 0 ] || echo " with every core busy")" "$starting" "$icon"
printf 'load average %s before, %s after (%d cores)\n' "$load_before" "$load_after" "$(nproc)"
