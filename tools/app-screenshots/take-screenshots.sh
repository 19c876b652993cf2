#!/usr/bin/env bash
# Pictures of the running application as a user sees it, on an Xvfb server of its own with a tray
# host and a private session bus: the notch glowing after a desktop notification, and the tray
# menu open, and the island the menu opens. Usage: take-screenshots.sh <build dir> <output folder>
set -euo pipefail
build="$(cd "${1:?build dir}" && pwd)"
out="${2:?output folder}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

if [ "${BRIMLET_SHOTS_INSIDE:-}" != 1 ]; then
  scratch="$(mktemp -d)"
  trap 'kill ${xvfb_pid:-0} 2>/dev/null || true; rm -rf "$scratch"' EXIT
  exec 3>"$scratch/display"
  Xvfb -displayfd 3 -screen 0 1512x982x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$scratch/display")"
  mkdir -m 700 -p "$scratch/runtime" "$scratch/home"
  export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/home/.config"
  export XDG_DATA_HOME="$scratch/home/.local/share" XDG_CACHE_HOME="$scratch/home/.cache"
  export BRIMLET_SHOTS_INSIDE=1
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  exec dbus-run-session -- bash "$0" "$build" "$out"
fi

grab="$build/tools/app-screenshots/screen-grab"
# A user who has finished the first-run flow (tools/onboarding-screenshots shows that flow).
mkdir -p "$XDG_CONFIG_HOME/Brimlet"
cat >"$XDG_CONFIG_HOME/Brimlet/defaults.json" <<'JSON'
{"format": 1, "values": {
  "BrimletSettings.hasCompletedOnboarding": {"type": "bool", "value": true},
  "BrimletSettings.hasAcknowledgedSecurityNotice": {"type": "bool", "value": true}}}
JSON
"$grab" --wallpaper &
wallpaper=$!
sleep 1
trayer --edge top --align right --widthtype request --height 28 --SetDockType true --transparent false \
  --tint 0x2b2b2b >/dev/null 2>&1 &
sleep 1
"$build/src/App/brimlet" &
app=$!
trap 'kill $app $wallpaper 2>/dev/null || true; kill %2 2>/dev/null || true' EXIT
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
"$grab" "$out/app-island-gallery.png"
click 955 80                      # "Customize"
"$grab" "$out/app-island-editor.png"
click 542 31                      # "Home"
click 756 198                     # the Calendar quick tool
"$grab" "$out/app-island-calendar.png"
click 508 31                      # "Home" (the calendar panel is 560 wide)
click 854 198                     # the Clipboard & Files quick tool
"$grab" "$out/app-island-clipboard.png"
echo "saved $out/app-notch-glow.png $out/app-tray-menu.png $out/app-island*.png"
