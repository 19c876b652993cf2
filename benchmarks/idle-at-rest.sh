#!/usr/bin/env bash
# What Brimlet costs at rest: the real program on an Xvfb server of its own with a tray host
# (trayer), a private session bus and a sound server with a microphone, setup done, the resting
# island on as by default. After SETTLE seconds (30) it measures MEASURE seconds (60) and prints the
# processor share, the main thread's wake-ups per second (the times it waited and was woken: its
# voluntary context switches; the involuntary ones, where the kernel gave its core to another
# program, grow with the machine's load and are shown apart), the load average, the resident
# memory, the thread count and each busy thread's processor time; then what each of the main
# thread's wake-ups did, from the program's own wake-up log (BRIMLET_WAKE_LOG): what woke it (a
# timer that fell due, a ready descriptor) and what ran, counted alike, and every frame a window
# drew. Nothing visible changes at rest but the clock's minute: any other frame is a defect.
# --weather-rim: with "Weather around the notch" on, the weather (rain) served by a stand-in for the
# forecast service on loopback that this script starts; the rim's animation then draws at most 30
# frames a second.
# --no-tray: no tray host runs (the settings window then opens at start, offering the menu).
# Usage: benchmarks/idle-at-rest.sh [--weather-rim] [--no-tray] BUILD_DIR [SETTLE MEASURE]   (BUILD_DIR: build-app, say)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
weather_rim=0
export BRIMLET_IDLE_NO_TRAY="${BRIMLET_IDLE_NO_TRAY:-0}"
while [ $# -gt 0 ]; do
  case "$1" in
    --weather-rim) weather_rim=1 ;;
    --no-tray) BRIMLET_IDLE_NO_TRAY=1 ;;
    *) break ;;
  esac
  shift
done
build="$(cd "${1:?build dir, for example build-app}" && pwd)"
settle="${2:-30}"
measure="${3:-60}"
program="$build/src/App/brimlet"
[ -x "$program" ] || { echo "no $program: build the application first (scripts/run or BRIMLET_TARGETS=brimlet)" >&2; exit 1; }

if [ "${BRIMLET_IDLE_INSIDE:-}" != 1 ]; then
  . "$root/tests/support/test-session.sh"
  session_begin
  session_private_home
  session_onboarded_settings "$XDG_CONFIG_HOME"
  if [ "$weather_rim" = 1 ]; then
    # The forecast and the IP lookup both go to the stand-in; the stored position asks at once.
    python3 "$root/benchmarks/weather-stand-in.py" 0 "$session_scratch/weather.port" $((settle + measure + 120)) \
      >"$session_scratch/weather.log" 2>&1 &
    session_pids="$session_pids $!"
    session_wait_for "$!" weather test -s "$session_scratch/weather.port"
    python3 - "$XDG_CONFIG_HOME/Brimlet/defaults.json" "http://127.0.0.1:$(cat "$session_scratch/weather.port")" <<'PY'
import json, sys
path, host = sys.argv[1], sys.argv[2]
with open(path) as f:
    defaults = json.load(f)
defaults["values"].update({
    "BrimletSettings.notchWeatherEnabled": {"type": "bool", "value": True},
    "weather.forecastHost": {"type": "string", "value": host},
    "location.ipLookupHost": {"type": "string", "value": host},
    "notchWeather.latitude": {"type": "double", "value": 52.52},
    "notchWeather.longitude": {"type": "double", "value": 13.405},
})
with open(path, "w") as f:
    json.dump(defaults, f)
PY
  fi
  xvfb_start 1512x982x24
  pulseaudio_start "module-null-sink sink_name=speakers" \
    "module-null-source source_name=mic channels=1 description=Microphone"
  pactl set-default-source mic
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  BRIMLET_IDLE_INSIDE=1 session_run_on_private_bus bash "$0" "$build" "$settle" "$measure"
  exit $?
fi

tray=
if [ "$BRIMLET_IDLE_NO_TRAY" != 1 ]; then
  trayer --edge top --align right --widthtype request --height 28 --SetDockType true --transparent false \
    --tint 0x2b2b2b >/dev/null 2>&1 &
  tray=$!
fi
wakes="$XDG_RUNTIME_DIR/wakes.log"
BRIMLET_WAKE_LOG="$wakes" "$program" >/dev/null 2>&1 &
app=$!
trap 'kill $app $tray 2>/dev/null || true; wait $app $tray 2>/dev/null || true' EXIT

ticks="$(getconf CLK_TCK)"
# utime + stime of the whole process, in clock ticks (fields 14 and 15 after the command's ")").
process_ticks() { sed 's/.*) //' "/proc/$app/stat" | awk '{ print $12 + $13 }'; }
# The main thread's voluntary and involuntary context switches.
main_switches() {
  awk '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 } END { print v, n }' "/proc/$app/task/$app/status"
}
# One line per thread: id, name, clock ticks used, voluntary and involuntary context switches.
threads() {
  local task
  for task in /proc/"$app"/task/*; do
    awk -v id="${task##*/}" -v name="$(cat "$task/comm" 2>/dev/null)" -v t="$(sed 's/.*) //' "$task/stat" 2>/dev/null | awk '{ print $12 + $13 }')" '
      /^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 }
      END { printf "%s\t%s\t%d\t%d\t%d\n", id, name, t, v, n }' "$task/status" 2>/dev/null || true
  done
}

sleep "$settle"
kill -0 "$app" 2>/dev/null || { echo "brimlet ended before the measurement" >&2; exit 1; }
# Reading every thread takes seconds on a busy machine: the process's time and the log are read
# right around the sleep, and every rate is over the time that really passed between them (the
# other threads' counts also take in the reading).
threads >"$XDG_RUNTIME_DIR/threads-before"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
log_before="$(wc -l <"$wakes")"
before_ticks="$(process_ticks)"
read -r main_v_before main_n_before < <(main_switches)
started_ns="$(date +%s%N)"
sleep "$measure"
kill -0 "$app" 2>/dev/null || { echo "brimlet ended during the measurement" >&2; exit 1; }
after_ticks="$(process_ticks)"
read -r main_v_after main_n_after < <(main_switches)
ended_ns="$(date +%s%N)"
log_after="$(wc -l <"$wakes")"
threads >"$XDG_RUNTIME_DIR/threads-after"
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"
measured="$(awk -v a="$started_ns" -v b="$ended_ns" 'BEGIN { printf "%.2f", (b - a) / 1e9 }')"
rss_kb="$(awk '/^VmRSS/ { print $2 }' "/proc/$app/status")"
thread_count="$(awk '/^Threads/ { print $2 }' "/proc/$app/status")"

awk -F'\t' -v app="$app" -v ticks="$ticks" -v seconds="$measured" -v used="$((after_ticks - before_ticks))" \
    -v rss="$rss_kb" -v count="$thread_count" -v load_before="$load_before" -v load_after="$load_after" \
    -v cores="$(nproc)" -v main_wakes="$((main_v_after - main_v_before))" -v main_preempted="$((main_n_after - main_n_before))" '
  FNR == NR { t[$1] = $3; v[$1] = $4; n[$1] = $5; next }
  {
    dt = $3 - t[$1]; dv = $4 - v[$1]; dn = $5 - n[$1]
    if (dt > 0 || dv >= seconds / 2)
      busy[$1] = sprintf("  %-18s %6.2f s  %6.1f wakes/s  %6.1f preempted/s", $2, dt / ticks, dv / seconds, dn / seconds)
    all_wakes += dv
  }
  END {
    printf "at rest over %.1f s: %.2f %% of a core, main thread woken %.1f times/s (all threads %.1f), preempted %.1f times/s, %.0f MB resident, %d threads\n",
      seconds, 100 * used / ticks / seconds, main_wakes / seconds, all_wakes / seconds, main_preempted / seconds, rss / 1024, count
    printf "load average %s before, %s after (%d cores)\n", load_before, load_after, cores
    print "threads that ran (processor time, wake-ups, preemptions):"
    for (id in busy) print busy[id]
  }' "$XDG_RUNTIME_DIR/threads-before" "$XDG_RUNTIME_DIR/threads-after"

# The main loop's own account of the same window: one line per wake-up, one per frame drawn.
sed -n "$((log_before + 1)),${log_after}p" "$wakes" | awk -F'\t' -v seconds="$measured" '
  $2 == "wake" { ++wakes; what = ($3 == "" ? "(nothing ready)" : $3) " -> " ($4 == "" ? "(nothing of Qt ran)" : $4); ++kinds[what] }
  $2 == "frame" { ++frames; ++drawn[$3] }
  END {
    printf "main loop: %d wake-ups (%.1f/s), %d frames drawn (%.1f/s)\n", wakes, wakes / seconds, frames, frames / seconds
    print "what woke it -> what ran (count):"
    for (what in kinds) printf "  %5d  %s\n", kinds[what], what | "sort -rn"
    close("sort -rn")
    if (frames) {
      print "frames drawn at rest (a frame while nothing visible changed is a defect):"
      for (window in drawn) printf "  %5d  %s (%.1f/s)\n", drawn[window], window, drawn[window] / seconds
    }
  }'
