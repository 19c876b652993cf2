#!/usr/bin/env bash
# Pictures of the Utilities page of the settings window inside the running application, with the
# desktop's light and dark GTK palettes, scrolled in three parts. Each palette runs on an Xvfb
# server of its own with a private session bus and a scratch home whose settings say that the
# first run is complete. Usage: take-utilities-screenshots.sh <build dir> <output folder>
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/settings-session.sh"
picture_folders "$@"
[ "${BRIMLET_SHOTS_INSIDE:-}" = 1 ] || { run_settings_sessions "$0" "$build" "$out"; exit $?; }

grab="$build/tools/app-screenshots/screen-grab"
open_settings_window "$out/utilities-$THEME.log"
# Utilities is the second of the seven tabs, right of the selected General tab; the bar is centred
# 14 points above the window's bottom.
xdotool mousemove $((X + 250 - 155 + ${UTILITIES_TAB_OFFSET:-95})) $((Y + 620 - 14 - 27)) click 1
sleep 1.5
# Away from the tab bar, so that no tooltip covers the page.
xdotool mousemove $((X + 250)) $((Y + 300))
sleep 0.8
"$grab" "$out/settings-utilities-1-$THEME.png"
for part in $(seq 2 "${UTILITIES_PARTS:-12}"); do
  for _ in $(seq "${UTILITIES_SCROLL_CLICKS:-5}"); do xdotool click 5; done
  sleep 0.8
  "$grab" "$out/settings-utilities-$part-$THEME.png"
done
echo "saved $out/settings-utilities-*-$THEME.png"
