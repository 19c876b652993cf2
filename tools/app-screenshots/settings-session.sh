# Sourced by the settings picture scripts.
. "$(dirname "${BASH_SOURCE[0]}")/../support/screenshots.sh"

# run_settings_sessions SCRIPT BUILD OUT runs SCRIPT again once per palette (light, dark), each in a
# private session of its own (see run_in_private_session); inside, THEME names the palette.
run_settings_sessions() {
  local script="$1" build="$2" out="$3" theme
  for theme in light dark; do
    run_in_private_session "$script" "$build" "$out" THEME="$theme" QT_QPA_PLATFORMTHEME=gtk3 \
      GTK_THEME="$([ "$theme" = dark ] && echo Adwaita:dark || echo Adwaita)" || return
  done
}

# open_settings_window [LOG]: inside a session, starts the wallpaper and Brimlet (its errors into
# LOG when given), asks it for its settings window and moves that to a fixed place; sets window and
# the window's geometry X, Y, WIDTH and HEIGHT, and ends both programs when the script exits.
open_settings_window() {
  local log="${1:-/dev/stderr}"
  "$build/tools/app-screenshots/screen-grab" --wallpaper &
  wallpaper=$!
  "$build/src/App/brimlet" 2>"$log" &
  app=$!
  trap 'kill $app $wallpaper 2>/dev/null || true' EXIT
  sleep 3
  # A second start asks the running Brimlet to show its settings window.
  "$build/src/App/brimlet"
  sleep 2
  window="$(xdotool search --name '^Brimlet Settings$' | head -n1)"
  [ -n "$window" ] || { echo "the settings window did not open" >&2; exit 1; }
  xdotool windowmove "$window" 506 160
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
}
