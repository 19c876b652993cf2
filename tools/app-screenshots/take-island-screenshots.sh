#!/usr/bin/env bash
# Pictures of the island's main section in the running application: with a reminder that fell due,
# with a track playing (a demo player of the pictures' own on the session bus), and during a test
# call; then the call's own section. Runs on an Xvfb server of its own with a tray host and a
# private session bus. Usage: take-island-screenshots.sh <build dir> <output folder>
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../support/screenshots.sh"
picture_folders "$@"
[ "${BRIMLET_SHOTS_INSIDE:-}" = 1 ] || { run_in_private_session "$0" "$build" "$out"; exit $?; }

grab="$build/tools/app-screenshots/screen-grab"
# A reminder stored with a due time in the past falls due as the application starts.
python3 - "$XDG_CONFIG_HOME/Brimlet/defaults.json" <<'PY'
import base64, json, sys
path = sys.argv[1]
defaults = json.load(open(path))
reminders = [{"id": "0F5C2C1E-7A3B-4C55-9E8A-2B1D3C4E5F60", "title": "Stand-up with the design team",
              "due": 60.0, "alerted": False}]
data = base64.b64encode(json.dumps(reminders, separators=(",", ":")).encode()).decode()
defaults["values"]["utilities.scheduledReminders"] = {"type": "data", "value": data}
json.dump(defaults, open(path, "w"))
PY
"$grab" --wallpaper &
wallpaper=$!
"$build/tools/app-screenshots/demo-player" &
player=$!
sleep 1
trayer --edge top --align right --widthtype request --height 28 --SetDockType true --transparent false \
  --tint 0x2b2b2b >/dev/null 2>&1 &
sleep 1
"$build/src/App/brimlet" 2>"$out/island-app.log" &
app=$!
trap 'kill $app $player $wallpaper 2>/dev/null || true; kill %3 2>/dev/null || true' EXIT
sleep 3
open_island() {
  local icon
  icon="$(xwininfo -root -tree | awk '/"panel"/ {p=1} p && /[Bb]rimlet/ {print $1; exit}')"
  xdotool mousemove --window "$icon" 8 8 click 3
  sleep 1
  xdotool key Down Down Return
  sleep 2
}
click() { xdotool mousemove "$1" "$2"; sleep 0.4; xdotool click 1; sleep 1.2; }
open_island
# A track plays: the island opens on the media section, the due reminder above it.
xdotool mousemove 756 600; sleep 0.6
"$grab" "$out/island-media-reminder.png"
click 528 30                      # "Home"
xdotool mousemove 756 600; sleep 0.6
"$grab" "$out/island-home-reminder.png"
click "${DISMISS_X:-950}" "${DISMISS_Y:-83}"
xdotool mousemove 756 600; sleep 0.6
"$grab" "$out/island-home-media.png"
# The call section through the gallery's search, then its test call.
click $(( 756 + 260 - 108 )) 31   # "All tools"
click 700 69
xdotool type --delay 30 "Calls"
sleep 0.6
click 576 147
xdotool mousemove 756 600; sleep 0.6
"$grab" "$out/island-calls.png"
click "${TEST_CALL_X:-756}" "${TEST_CALL_Y:-150}"
xdotool mousemove 756 600; sleep 1.5
"$grab" "$out/island-call-section.png"
click 528 30                      # "Home"
xdotool mousemove 756 600; sleep 0.6
"$grab" "$out/island-home-call.png"
echo "saved $out/island-*.png"
