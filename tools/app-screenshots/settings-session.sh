# Sourced by the settings picture scripts. run_settings_sessions SCRIPT BUILD OUT runs SCRIPT again
# once per palette (light, dark), each on an Xvfb server of its own with a private session bus and
# a scratch home whose settings say that the first run is complete; inside, BRIMLET_SHOTS_INSIDE=1
# and THEME name the palette.
run_settings_sessions() {
  local script="$1" build="$2" out="$3" theme scratch xvfb_pid status
  for theme in light dark; do
    scratch="$(mktemp -d)"
    exec 3>"$scratch/display"
    Xvfb -displayfd 3 -noreset -screen 0 1512x982x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
    exec 3>&-
    mkdir -m 700 -p "$scratch/runtime" "$scratch/home/.config/Brimlet"
    cat >"$scratch/home/.config/Brimlet/defaults.json" <<'JSON'
{"format": 1, "values": {
  "BrimletSettings.hasCompletedOnboarding": {"type": "bool", "value": true},
  "BrimletSettings.hasAcknowledgedSecurityNotice": {"type": "bool", "value": true}}}
JSON
    status=0
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$(head -n1 "$scratch/display")" HOME="$scratch/home" \
      XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/home/.config" \
      XDG_DATA_HOME="$scratch/home/.local/share" XDG_CACHE_HOME="$scratch/home/.cache" \
      BRIMLET_SHOTS_INSIDE=1 THEME="$theme" QT_QPA_PLATFORMTHEME=gtk3 \
      GTK_THEME="$([ "$theme" = dark ] && echo Adwaita:dark || echo Adwaita)" \
      dbus-run-session -- bash "$script" "$build" "$out" || status=$?
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
    [ "$status" -eq 0 ] || return "$status"
  done
}
