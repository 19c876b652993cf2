#!/bin/sh
# Runs a program in a headless GNOME Shell session (Wayland with Xwayland) with the desktop portal
# (xdg-desktop-portal and GNOME's backend) on its session bus, as Debian's default desktop offers
# it: stand-ins for logind and GDM on a private system bus, the portal's one-time screenshot
# permission granted ahead in its permission store. GNOME refuses to run as root: as root,
# everything runs as a temporary account that this script makes and removes.
# Usage: run-on-gnome-with-portal.sh PROGRAM [ARGS...]; the program's status is the script's.
# BRIMLET_INSTALL_FROM=BUILD installs that build folder into the account's ~/.local beforehand.
# Arguments that name files are handed over as copies.
# BRIMLET_GNOME_EXTENSIONS enables GNOME Shell extensions (see below).
# BRIMLET_GNOME_KEEP=FOLDER copies the account's home (the logs, anything saved) there at the end.
# BRIMLET_GNOME_PIPEWIRE=1 runs PipeWire and WirePlumber in the account's session before the shell:
# GNOME offers screen sharing (its ScreenCast portal) only when it finds PipeWire as it starts.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
standins="$here/../FaceUnlock"
. "$here/../support/test-session.sh"
session_begin
unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_SESSION_ID DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS

session_desktop_account brimlet-portal

cat >"$session_scratch/inside.sh" <<'INSIDE'
#!/bin/sh
set -eu
. "$BRIMLET_TEST_DIR/compositor-system-bus.sh"
start_system_bus org.gnome.DisplayManager
# A session whose shell or portal never answers is reported with what its processes were doing,
# then started once more: the program under test has not run yet.
attempt=1
while :; do
    status=0
    dbus-run-session -- sh -c '
    . "$BRIMLET_TEST_DIR/compositor-system-bus.sh"
    : >"$HOME/session-start"
    media=""
    if [ -n "${BRIMLET_GNOME_PIPEWIRE:-}" ]; then
        pipewire >"$HOME/pipewire.log" 2>&1 &
        media="$!"
        tries=0
        until test -S "$XDG_RUNTIME_DIR/pipewire-0"; do
            tries=$((tries + 1))
            if ! kill -0 $media 2>/dev/null || [ "$tries" -gt 600 ]; then
                echo "pipewire did not start:" >&2; cat "$HOME/pipewire.log" >&2; kill $media 2>/dev/null || true; exit 1
            fi
            sleep 0.1
        done
        wireplumber >"$HOME/wireplumber.log" 2>&1 &
        media="$media $!"
        tries=0
        until pw-cli ls Client 2>/dev/null | grep "application.name = \"WirePlumber\"" >/dev/null; do
            tries=$((tries + 1))
            if [ "$tries" -gt 600 ]; then
                echo "wireplumber did not join pipewire:" >&2; cat "$HOME/wireplumber.log" >&2; kill $media 2>/dev/null || true; exit 1
            fi
            sleep 0.1
        done
    fi
    gnome-shell --headless --wayland --virtual-monitor 1280x720 >"$HOME/gnome-shell.log" 2>&1 &
    shell="$!"
    shell_fork_watch "$shell"
    ended() {
        kill "$shell" 2>/dev/null || true
        tries=0
        while kill -0 "$shell" 2>/dev/null && [ "$tries" -lt 100 ]; do tries=$((tries + 1)); sleep 0.1; done
        kill -KILL "$shell" 2>/dev/null || true
        wait "$shell" 2>/dev/null || true
        kill "$fork_watch" 2>/dev/null || true
        if [ -n "$media" ]; then kill $media 2>/dev/null || true; wait $media 2>/dev/null || true; fi
        # The document portal mounted its folder as this account, which alone can let it go.
        fusermount3 -u -z "$XDG_RUNTIME_DIR/doc" 2>/dev/null || true
    }
    stuck() {
        echo "$1; the session'"'"'s processes and the shell'"'"'s log:" >&2
        ps -o pid,stat,wchan:28,etime,args -u "$(id -u)" >&2 || true
        tail -n 40 "$HOME/gnome-shell.log" >&2 || true
        ended
        exit 75
    }
    tries=0
    until owned session org.gnome.Mutter.RemoteDesktop && test -S "$XDG_RUNTIME_DIR/wayland-0"; do
        tries=$((tries + 1))
        if ! kill -0 "$shell" 2>/dev/null; then
            echo "gnome-shell did not start:" >&2; cat "$HOME/gnome-shell.log" >&2; ended; exit 1
        fi
        if [ "$tries" -gt 600 ]; then stuck "gnome-shell did not take its names in 60 s"; fi
        sleep 0.1
    done
    # Xwayland: the shell made its display sockets as this account (the folder is shared with
    # other X servers of the machine, and with a session started before); the first of them is the display.
    display="$(find /tmp/.X11-unix -maxdepth 1 -user "$(id -u)" -name "X*" -newer "$HOME/session-start" 2>/dev/null |
        sed -n "s|.*/X||p" | sort -n | head -n1)"
    export WAYLAND_DISPLAY=wayland-0 DISPLAY=":$display"
    # Xwayland lets in only clients that hold the cookie of the shell.
    for cookie in "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*; do
        if [ -f "$cookie" ]; then export XAUTHORITY="$cookie"; fi
    done
    # The portal and its GNOME backend start on demand; the permission store first, with the grant.
    gdbus call --session --timeout 60 -d org.freedesktop.impl.portal.PermissionStore -o /org/freedesktop/impl/portal/PermissionStore \
        -m org.freedesktop.impl.portal.PermissionStore.SetPermission screenshot true screenshot "" "[\"yes\"]" >/dev/null ||
        stuck "the portal'"'"'s permission store did not answer"
    gdbus call --session --timeout 90 -d org.freedesktop.portal.Desktop -o /org/freedesktop/portal/desktop \
        -m org.freedesktop.DBus.Properties.Get org.freedesktop.portal.Screenshot version >/dev/null ||
        stuck "the desktop portal did not answer"
    status=0
    BRIMLET_GNOME_SHELL_PID="$shell" "$@" || status=$?
    ended
    exit "$status"' sh "$@" || status=$?
    if [ "$status" -ne 75 ] || [ "$attempt" -ge 2 ]; then break; fi
    attempt=$((attempt + 1))
    echo "Starting the GNOME session again." >&2
    # The ended shell's socket, if it could not remove it, would send the next one to wayland-1.
    rm -f "$XDG_RUNTIME_DIR/wayland-0" "$XDG_RUNTIME_DIR/wayland-0.lock"
    # Nor may the next one's clients take the ended Xwayland's cookie for the new one's.
    rm -f "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*
done
exit "$status"
INSIDE
chmod 755 "$session_scratch/inside.sh"

export HOME="$session_scratch/home" XDG_RUNTIME_DIR="$session_scratch/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings" "$HOME/Pictures"
printf "[org/gnome/desktop/input-sources]\nsources=[('xkb', 'us')]\n" >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
# BRIMLET_GNOME_EXTENSIONS="UUID ...": GNOME Shell extensions of the system to enable (the tray's
# ubuntu-appindicators@ubuntu.com, package gnome-shell-extension-appindicator).
if [ -n "${BRIMLET_GNOME_EXTENSIONS:-}" ]; then
    printf "[org/gnome/shell]\nenabled-extensions=[%s]\n" \
        "$(printf "'%s'\n" $BRIMLET_GNOME_EXTENSIONS | paste -sd, -)" >>"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
fi
# BRIMLET_INSTALL_FROM=BUILD: Brimlet installed into the account's ~/.local first, as a user does.
if [ -n "${BRIMLET_INSTALL_FROM:-}" ]; then session_install_brimlet "$BRIMLET_INSTALL_FROM" "$HOME"; fi
if [ -n "$run_as" ]; then chown -R "$desktop_user:" "$XDG_CONFIG_HOME" "$HOME/Pictures" "$HOME/.local" 2>/dev/null || true; fi
export XDG_SESSION_ID=37 XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile
mkdir "$session_scratch/bin"
cp "$standins/gnome-system-standins.py" "$standins/compositor-system-bus.sh" "$here/../support/gnome_seat.py" \
    "$here/../support/brimlet_on_gnome.py" "$here/../support/brimlet_listing.py" "$session_scratch/bin/"
# The account may not reach the build or source folder: the program and any further argument
# that names a file run from copies.
copied() {
    if [ -f "$1" ]; then
        cp "$1" "$session_scratch/bin/"
        if [ -n "$run_as" ]; then chmod 755 "$session_scratch/bin/$(basename "$1")"; fi
        echo "$session_scratch/bin/$(basename "$1")"
    else
        echo "$1"
    fi
}
program="$(copied "$1")"
shift
for argument in "$@"; do
    set -- "$@" "$(copied "$argument")"
    shift
done
export BRIMLET_TEST_DIR="$session_scratch/bin" BRIMLET_GNOME_PORTAL=1
export BRIMLET_STANDIN_PASSWORD="unused-7" BRIMLET_STANDIN_LOG="$HOME/standins.log" BRIMLET_STANDIN_DIR="$XDG_RUNTIME_DIR"
status=0
$run_as "$session_scratch/inside.sh" "$program" "$@" || status=$?
if [ -n "${BRIMLET_GNOME_KEEP:-}" ]; then mkdir -p "$BRIMLET_GNOME_KEEP" && cp -r "$HOME/." "$BRIMLET_GNOME_KEEP/"; fi
exit "$status"
