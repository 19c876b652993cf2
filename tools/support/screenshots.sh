# Sourced by the picture scripts of the tools.
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/test-session.sh"

# run_on_xvfb SCREEN COMMAND [ARGS...]: runs COMMAND on an Xvfb server of its own (SCREEN is
# WIDTHxHEIGHTxDEPTH), away from the desktop's display, Wayland and session bus.
run_on_xvfb() {
  local screen="$1"
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 $screen" "$@"
}

# take_tool_pictures TOOL SCREEN BUILD OUT [VARIANT...]: runs the picture tool TOOL of the build
# folder BUILD on an Xvfb server of the size SCREEN, with the arguments OUT, or OUT VARIANT once per
# VARIANT; the tool saves its pictures into OUT.
take_tool_pictures() {
  local tool="$1" screen="$2" build="${3:?build dir}" out="${4:?output folder}" variant
  shift 4
  mkdir -p "$out"
  if [ "$#" -eq 0 ]; then
    run_on_xvfb "$screen" "$build/tools/$tool/$tool" "$out"
    return
  fi
  for variant in "$@"; do
    run_on_xvfb "$screen" "$build/tools/$tool/$tool" "$out" "$variant"
  done
}

# picture_folders BUILD OUT: sets build and out to the two folders as absolute paths, creating OUT.
picture_folders() {
  build="$(cd "${1:?build dir}" && pwd)"
  out="${2:?output folder}"
  mkdir -p "$out"
  out="$(cd "$out" && pwd)"
}

# start_private_xvfb FOLDER: starts a 1512x982 Xvfb server that takes no network clients; sets
# xvfb_pid and display (its ":N" name, which it also leaves in FOLDER/display).
start_private_xvfb() {
  local folder="$1"
  exec 3>"$folder/display"
  Xvfb -displayfd 3 -noreset -screen 0 1512x982x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
  exec 3>&-
  display=":$(head -n1 "$folder/display")"
}

# run_in_private_session SCRIPT BUILD OUT [NAME=VALUE...]: runs SCRIPT BUILD OUT again on a private
# Xvfb server (see start_private_xvfb) with a private session bus and a scratch home whose settings
# say that the first run is complete; inside, BRIMLET_SHOTS_INSIDE=1 and the given variables are
# set. Server and scratch home are gone when it returns SCRIPT's status.
run_in_private_session() {
  local script="$1" build="$2" out="$3" scratch xvfb_pid display status=0
  shift 3
  scratch="$(mktemp -d)"
  start_private_xvfb "$scratch"
  mkdir -m 700 -p "$scratch/runtime" "$scratch/home"
  session_onboarded_settings "$scratch/home/.config"
  # The machine's session services start on demand, but no notification server: a desktop's own
  # (Plasma's waits half a minute for a shell that is not there) would swallow the notifications
  # the pictures need.
  mkdir -p "$scratch/bus-services"
  for service in /usr/share/dbus-1/services/*.service; do
    [ -e "$service" ] || continue
    grep -qx 'Name=org.freedesktop.Notifications' "$service" || ln -sf "$service" "$scratch/bus-services/"
  done
  sed "s|<standard_session_servicedirs */>|<servicedir>$scratch/bus-services</servicedir>|" \
    /usr/share/dbus-1/session.conf >"$scratch/session-bus.conf"
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" HOME="$scratch/home" \
    XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/home/.config" \
    XDG_DATA_HOME="$scratch/home/.local/share" XDG_CACHE_HOME="$scratch/home/.cache" \
    BRIMLET_SHOTS_INSIDE=1 "$@" dbus-run-session --config-file="$scratch/session-bus.conf" -- bash "$script" "$build" "$out" || status=$?
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
  return "$status"
}
