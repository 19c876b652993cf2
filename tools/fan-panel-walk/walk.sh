#!/usr/bin/env bash
# Walks the installed brimlet's Fans & Hardware panel as a person does, over fake mainboard fans:
# in each mode (Manual, Auto, TURBO, a preset chip) the mode is chosen, then Home, All tools and
# the panel again, ten times over, with the set-user-ID fan tool of the install doing the work.
# The fans are an nct6798 and an it8728 chip whose fans report no fanN_max, laid out under
# /sys/class/hwmon in a mount namespace of the walk's own (where /run, which holds the fan tool's
# record, is a scratch folder too), so nothing of the machine is touched. Runs as root, on its own
# Xvfb with openbox and trayer, a private session bus and a scratch home; fails when brimlet ends,
# a press misses or brimlet warns. Screenshots of the panel after each mode's last reopening go to
# the folder given.
# Usage: tools/fan-panel-walk/walk.sh PREFIX [SCREENSHOT_FOLDER] [ROUNDS]
#   PREFIX: where brimlet was installed (cmake --install BUILD --prefix PREFIX)
set -euo pipefail
prefix="$(cd "${1:?the install prefix}" && pwd)"
shots="${2:-}"
rounds="${3:-10}"
here="$(cd "$(dirname "$0")" && pwd)"
[ -z "$shots" ] || { mkdir -p "$shots"; shots="$(cd "$shots" && pwd)"; }

if [ "${BRIMLET_FAN_WALK_STAGE:-}" = "" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "walk.sh: runs as root (a mount namespace and a set-user-ID fan tool)" >&2; exit 1; }
  # As the package installs it: the application's own copy, set-user-ID root.
  chmod u+s "$prefix/libexec/brimlet/ventkeeper"
  BRIMLET_FAN_WALK_STAGE=namespace exec unshare --mount "$0" "$prefix" "$shots" "$rounds"
fi

if [ "$BRIMLET_FAN_WALK_STAGE" = namespace ]; then
  mount --make-rprivate /
  mount -t tmpfs walk-sys /sys/class
  mount -t tmpfs walk-run /run
  # nct6798: five fans, three turning; it8728: two turning. Neither gives a fan's limits.
  chip() {
    local folder="/sys/class/hwmon/hwmon$1" fan
    mkdir -p "$folder"
    echo "$2" >"$folder/name"
    shift 2
    fan=0
    for rpm in "$@"; do
      fan=$((fan + 1))
      echo "$rpm" >"$folder/fan${fan}_input"
      echo 128 >"$folder/pwm$fan"
      echo 5 >"$folder/pwm${fan}_enable"
      chmod 644 "$folder/pwm$fan" "$folder/pwm${fan}_enable"
      chmod 444 "$folder/fan${fan}_input"
    done
    echo 41000 >"$folder/temp1_input"
  }
  chip 0 nct6798 1180 940 0 760 0
  chip 1 it8728 1320 1010
  BRIMLET_FAN_WALK_STAGE=session exec "$0" "$prefix" "$shots" "$rounds"
fi

. "$here/../../tests/support/test-session.sh"
if [ "$BRIMLET_FAN_WALK_STAGE" = session ]; then
  session_begin
  xvfb_start 1512x982x24
  session_private_home
  session_qt_as_on_desktop
  export QT_MESSAGE_PATTERN='%{type} %{category}: %{message}'
  session_rerun_inside BRIMLET_FAN_WALK_INSIDE env BRIMLET_FAN_WALK_STAGE=inside "$0" "$prefix" "$shots" "$rounds"
  exit $?
fi

session_continue
openbox_start
trayer_start
session_onboarded_settings "$XDG_CONFIG_HOME" --no-resting-island
python3 -u "$here/walk_fan_panel.py" "$prefix/bin/brimlet" "$rounds" "$shots"
