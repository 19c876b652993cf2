#!/bin/sh
# Runs swaylock on a headless sway 1.7 against Brimlet's typing: the compositor with no input device
# and software rendering, swaylock checking a test password through libpam-wrapper (refused attempts
# counted), and a private bus standing for both the session and the system bus (the test's logind
# stand-in lives there).
# sway refuses to run as root: as root, everything runs as a temporary account that this script
# makes and removes.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../support/test-session.sh"
session_begin
unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_SESSION_ID DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS SWAYSOCK
# Characters of no common layout as well: the virtual keyboard's map is made of the password's.
password="brimlet-ä€-7"

session_desktop_account brimlet-sway
# Every refused attempt at swaylock's PAM is counted.
pam_user="$desktop_user"
pam_wrapper_services "$password" swaylock
printf 'output HEADLESS-1 resolution 1280x720\n' >"$session_scratch/sway.conf"

cat >"$session_scratch/inside.sh" <<'INSIDE'
#!/bin/sh
set -eu
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$BRIMLET_SWAY_CONFIG" \
    >"$HOME/sway.log" 2>&1 &
sway="$!"
trap 'kill $sway 2>/dev/null || true' EXIT
tries=0
until socket="$(ls "$XDG_RUNTIME_DIR" | grep -m1 '^wayland-[0-9]*$')"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$sway" 2>/dev/null; then echo "sway did not start:" >&2; cat "$HOME/sway.log" >&2; exit 1; fi
    sleep 0.1
done
export WAYLAND_DISPLAY="$socket"
dbus-run-session -- sh -c 'DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" exec "$@"' sh "$@"
INSIDE
chmod 755 "$session_scratch/inside.sh"

export HOME="$session_scratch/home" XDG_RUNTIME_DIR="$session_scratch/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway QT_QPA_PLATFORM=offscreen
export BRIMLET_SWAY=1 BRIMLET_SWAY_CONFIG="$session_scratch/sway.conf" BRIMLET_LOCKER_PASSWORD="$password"
export BRIMLET_LOCKER_PAM_DIR="$pam_dir" BRIMLET_PAM_FAILURES="$pam_failures"
# The account may not reach the build or source folder (a checkout under /root): the test program
# and the key-logging window run from copies.
mkdir "$session_scratch/bin"
cp "$1" "$here/key-logger-window.py" "$session_scratch/bin/"
program="$session_scratch/bin/$(basename "$1")"
shift
export BRIMLET_KEY_LOGGER="$session_scratch/bin/key-logger-window.py"
session_run_tests $run_as "$session_scratch/inside.sh" "$program" "$@"
