#!/bin/sh
# Runs GNOME Shell's own lock screen against Brimlet's typing: a headless gnome-shell (Wayland, no
# Xwayland) on a private session bus, with stand-ins for logind and GDM on a private system bus
# (GNOME builds no lock screen without GDM, whose reauthentication channel checks the password).
# GNOME refuses to run as root: as root, everything runs as a temporary account that this script
# makes and removes.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../support/test-session.sh"
session_begin
unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_SESSION_ID DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
password="brimlet-gnome-7"

session_desktop_account brimlet-gnome

# The session bus starts the machine's services on demand, but not GNOME Shell's screencast service:
# it needs a PipeWire daemon, which this session does not run. In a clean root at a high load its
# start hung for the bus's two minutes, and the shell took no lock in that time.
mkdir "$session_scratch/bus-services"
for service in /usr/share/dbus-1/services/*.service; do
    grep -qx 'Name=org.gnome.Shell.Screencast' "$service" || ln -s "$service" "$session_scratch/bus-services/"
done
sed "s|<standard_session_servicedirs */>|<servicedir>$session_scratch/bus-services</servicedir>|" \
    /usr/share/dbus-1/session.conf >"$session_scratch/session-bus.conf"
export BRIMLET_SESSION_BUS_CONF="$session_scratch/session-bus.conf"

# What runs as the account: the private system bus and its stand-ins, then the shell and the tests
# on a session bus of their own. The status is the tests'.
cat >"$session_scratch/inside.sh" <<'INSIDE'
#!/bin/sh
set -eu
. "$BRIMLET_TEST_DIR/compositor-system-bus.sh"
start_system_bus org.gnome.DisplayManager
status=0
dbus-run-session --config-file="$BRIMLET_SESSION_BUS_CONF" -- sh -c '
    . "$BRIMLET_TEST_DIR/compositor-system-bus.sh"
    gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x720 >"$HOME/gnome-shell.log" 2>&1 &
    shell="$!"
    shell_fork_watch "$shell"
    # Ready once its keyboard input, its screen shield (what org.gnome.ScreenSaver hands the lock
    # to) and its Wayland socket are there.
    owned() {
        gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner \
            "$1" 2>/dev/null | grep true >/dev/null
    }
    tries=0
    until owned org.gnome.Mutter.RemoteDesktop && owned org.gnome.Shell.ScreenShield \
            && test -S "$XDG_RUNTIME_DIR/wayland-0"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 600 ] || ! kill -0 "$shell" 2>/dev/null; then
            echo "gnome-shell did not start:" >&2; cat "$HOME/gnome-shell.log" >&2; exit 1
        fi
        sleep 0.1
    done
    status=0
    WAYLAND_DISPLAY=wayland-0 BRIMLET_GNOME_SHELL_PID="$shell" "$@" || status=$?
    # What GNOME and the stand-ins did is the evidence a failure needs.
    if [ "$status" -ne 0 ]; then
        echo "--- the log of the stand-ins"; tail -n 80 "$BRIMLET_STANDIN_LOG" 2>/dev/null || true
        echo "--- the log of gnome-shell"; tail -n 60 "$HOME/gnome-shell.log"
    fi >&2
    kill "$shell" 2>/dev/null || true
    wait "$shell" 2>/dev/null || true
    kill "$fork_watch" 2>/dev/null || true
    exit "$status"' sh "$@" || status=$?
exit "$status"
INSIDE
chmod 755 "$session_scratch/inside.sh"

export HOME="$session_scratch/home" XDG_RUNTIME_DIR="$session_scratch/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
# The settings in a key file that the shell and the tests share: one US layout, as GNOME lists it.
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
printf "[org/gnome/desktop/input-sources]\nsources=[('xkb', 'us')]\n" >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
if [ -n "$run_as" ]; then chown -R "$desktop_user:" "$XDG_CONFIG_HOME"; fi
export XDG_SESSION_ID=37 XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile
# The account may not reach the build or source folder (a checkout under /root): the test program
# and the stand-ins run from copies.
mkdir "$session_scratch/bin"
cp "$1" "$here/gnome-system-standins.py" "$here/compositor-system-bus.sh" "$session_scratch/bin/"
program="$session_scratch/bin/$(basename "$1")"
shift
export BRIMLET_TEST_DIR="$session_scratch/bin" BRIMLET_GNOME_SHELL=1 QT_QPA_PLATFORM=offscreen
export BRIMLET_STANDIN_PASSWORD="$password" BRIMLET_STANDIN_LOG="$HOME/standins.log"
export BRIMLET_STANDIN_DIR="$XDG_RUNTIME_DIR"
session_run_tests $run_as "$session_scratch/inside.sh" "$program" "$@"
