#!/usr/bin/env bash
# Pictures of the running application as a user sees it, on an Xvfb server of its own with a tray
# host and a private session bus: the notch glowing after a desktop notification, and the tray
# menu open, and the island the menu opens. Usage: take-screenshots.sh <build dir> <output folder>
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../support/screenshots.sh"
picture_folders "$@"
[ "${BRIMLET_SHOTS_INSIDE:-}" = 1 ] || { run_in_private_session "$0" "$build" "$out"; exit $?; }

grab="$build/tools/app-screenshots/screen-grab"
"$grab" --wallpaper &
wallpaper=$!
sleep 1
trayer --edge top --align right --widthtype request --height 28 --SetDockType true --transparent false \
  --tint 0x2b2b2b >/dev/null 2>&1 &
sleep 1
# The glow follows notifications a notification server accepted.
/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/notification-server.py" &
notifications=$!
"$build/src/App/brimlet" &
app=$!
trap 'kill $app $wallpaper $notifications 2>/dev/null || true; kill %2 2>/dev/null || true' EXIT
sleep 3
"$grab" "$out/app-idle.png"
gdbus call --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications \
  --method org.freedesktop.Notifications.Notify shots 0 '' 'Title' 'Body' '[]' '{}' 5000 >/dev/null 2>&1 || true
sleep 1.5
"$grab" "$out/app-notch-glow.png"
icon="$(xwininfo -root -tree | awk '/"panel"/ {p=1} p && /[Bb]rimlet/ {print $1; exit}')"
xdotool mousemove --window "$icon" 8 8 click 3
sleep 1
"$grab" "$out/app-tray-menu.png"
# "Show Brimlet Island", the menu's second item.
xdotool key Down Down Return
sleep 1.5
"$grab" "$out/app-island.png"
# The island's header and tiles sit at fixed places on this 1512-point screen: the panel is centred
# at the top, 520 wide on the main section (home button at its left, gallery button at its right).
# The panel lets the pointer through until its 30 ms poll sees it over the body: rest, then click.
click() { xdotool mousemove "$1" "$2"; sleep 0.4; xdotool click 1; sleep 1.2; }
click 908 31                      # "All tools"
xdotool mousemove 756 31; sleep 0.6  # no tooltip over the gallery
"$grab" "$out/app-island-gallery.png"
click 955 80                      # "Customize"
"$grab" "$out/app-island-editor.png"
click 542 31                      # "Home"
click 756 198                     # the Calendar quick tool
"$grab" "$out/app-island-calendar.png"
click 508 31                      # "Home" (the calendar panel is 560 wide)
click 854 198                     # the Clipboard & Files quick tool
"$grab" "$out/app-island-clipboard.png"
# Every other hosted panel through the gallery's search: the gallery button sits 108 points in
# from the panel's right edge; in the 500-wide gallery the search field and the first tile are at
# fixed places.
width=560
open_panel() {
  local query="$1" panel_width="$2" name="$3"
  click $(( 756 + width / 2 - 108 )) 31
  click 700 69
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$query"
  sleep 0.6
  click 576 147
  width="$panel_width"
  xdotool mousemove 756 31  # over the title: no tooltip over the panel
  sleep 0.6
  "$grab" "$out/app-island-$name.png"
}
open_panel "System Monitor" 520 system-monitor
open_panel "Battery" 520 battery
open_panel "Devices" 520 devices
open_panel "Output volume" 460 audio
open_panel "Screen Recorder" 520 screen-recorder
open_panel "Color Picker" 520 color-picker
open_panel "Media" 520 media
open_panel "Salah" 480 salah
open_panel "AI Token" 500 ai-tokens
open_panel "Fans" 520 fans
open_panel "Brightness" 480 brightness
open_panel "Weather" 520 weather
open_panel "Network" 520 network
open_panel "Screenshot" 520 screenshot
open_panel "Daily Work" 520 daily-tools
open_panel "Developer" 520 developer-tools
open_panel "Quick Notes" 460 quick-notes
open_panel "Reminders" 460 reminders
open_panel "Shortcuts" 520 shortcuts
open_panel "Take a Break" 520 break-room
open_panel "Focus" 420 focus
open_panel "Calls" 520 calls
# Closing the island leaves the resting island beside the notch.
click $(( 756 + width / 2 - 34 )) 31
xdotool mousemove 756 600
sleep 2
"$grab" "$out/app-resting-island.png"
# "Uninstall Brimlet…", the menu's fourth item: its alert, then Escape cancels it.
xdotool mousemove --window "$icon" 8 8 click 3
sleep 1
xdotool key Down Down Down Down Return
sleep 1.5
"$grab" "$out/app-uninstall-alert.png"
xdotool key Escape
echo "saved $out/app-notch-glow.png $out/app-tray-menu.png $out/app-island*.png $out/app-resting-island.png" \
  "$out/app-uninstall-alert.png"
