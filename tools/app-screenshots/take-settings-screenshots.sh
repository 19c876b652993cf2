#!/usr/bin/env bash
# Pictures of the settings window inside the running application, with the desktop's light and
# dark GTK palettes: the General page as it opens, and the About page. Each palette runs on an Xvfb
# server of its own with a private session bus and a scratch home whose settings say that the
# first run is complete. Usage: take-settings-screenshots.sh <build dir> <output folder>
set -euo pipefail
build="$(cd "${1:?build dir}" && pwd)"
out="${2:?output folder}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

if [ "${BRIMLET_SHOTS_INSIDE:-}" != 1 ]; then
  . "$(dirname "${BASH_SOURCE[0]}")/settings-session.sh"
  run_settings_sessions "$0" "$build" "$out"
  exit $?
fi

grab="$build/tools/app-screenshots/screen-grab"
"$grab" --wallpaper &
wallpaper=$!
"$build/src/App/brimlet" &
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
"$grab" "$out/settings-general-$THEME.png"
# The About tab is the last of the seven (the selected General tab is about 100 points wide); the
# bar is centred 14 points above the window's bottom.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 250 + 155)) $((Y + 620 - 14 - 27)) click 1
sleep 1.5
"$grab" "$out/settings-about-$THEME.png"
echo "saved $out/settings-general-$THEME.png $out/settings-about-$THEME.png"
