#!/usr/bin/env bash
# Pictures of the settings window inside the running application, with the desktop's light and
# dark GTK palettes: the General page as it opens, and the About page. Each palette runs on an Xvfb
# server of its own with a private session bus and a scratch home whose settings say that the
# first run is complete. Usage: take-settings-screenshots.sh <build dir> <output folder>
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/settings-session.sh"
picture_folders "$@"
[ "${BRIMLET_SHOTS_INSIDE:-}" = 1 ] || { run_settings_sessions "$0" "$build" "$out"; exit $?; }

grab="$build/tools/app-screenshots/screen-grab"
open_settings_window
"$grab" "$out/settings-general-$THEME.png"
# The About tab is the last of the seven (the selected General tab is about 100 points wide); the
# bar is centred 14 points above the window's bottom.
xdotool mousemove $((X + 250 + 155)) $((Y + 620 - 14 - 27)) click 1
sleep 1.5
# Away from the tab bar, so that no tooltip covers the page.
xdotool mousemove $((X + 250)) $((Y + 300))
sleep 0.8
"$grab" "$out/settings-about-$THEME.png"
echo "saved $out/settings-general-$THEME.png $out/settings-about-$THEME.png"
