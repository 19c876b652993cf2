#!/usr/bin/env bash
# Pictures of a failed save in the running application: Brimlet runs under a file-size limit of
# zero bytes (as on a full disk, every write of its settings fails, the first ones at start), and
# the Utilities page is taken at its top (the settings window's banner) and at Quick Notes (the
# note's caption), with the desktop's light and dark GTK palettes. Usage: take-save-failure-screenshots.sh <build dir> <output folder>
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/settings-session.sh"
picture_folders "$@"
[ "${BRIMLET_SHOTS_INSIDE:-}" = 1 ] || { run_settings_sessions "$0" "$build" "$out"; exit $?; }

grab="$build/tools/app-screenshots/screen-grab"
"$grab" --wallpaper &
wallpaper=$!
# The limit holds for Brimlet only; its log goes through a pipe, which no file-size limit stops.
(ulimit -f 0; exec "$build/src/App/brimlet") 2> >(cat >"$out/save-failure-$THEME.log") &
app=$!
trap 'kill $app $wallpaper 2>/dev/null || true' EXIT
sleep 3
"$build/src/App/brimlet"
sleep 2
window="$(xdotool search --name '^Brimlet Settings$' | head -n1)"
[ -n "$window" ] || { echo "the settings window did not open" >&2; exit 1; }
xdotool windowmove "$window" 506 160
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 250 - 155 + 95)) $((Y + 620 - 14 - 27)) click 1
sleep 1.5
xdotool mousemove $((X + 250)) $((Y + 300))
sleep 0.5
# Down to Quick Notes, one wheel step at a time, each let settle.
for _ in $(seq "${QUICK_NOTES_SCROLL_CLICKS:-64}"); do xdotool click 5; sleep 0.15; done
sleep 0.8
"$grab" "$out/save-failure-notes-$THEME.png"
for _ in $(seq 100); do xdotool click 4; done
sleep 0.8
"$grab" "$out/save-failure-banner-$THEME.png"
echo "saved $out/save-failure-*-$THEME.png"
