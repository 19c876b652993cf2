#!/bin/sh
# Runs KDE Plasma's lock screen against Brimlet's typing: a virtual kwin_wayland on a private session bus,
# its locker checking a test password through libpam-wrapper (service "kde", refused attempts
# counted), a logind stand-in on a private system bus, and a desktop entry naming the test program
# with KWin's fake input, as Brimlet's installed entry does (or, with BRIMLET_INSTALL_FROM=BUILD, that
# build installed into the account's ~/.local with its own entry). KWin refuses to run as root: as root, everything runs as a
# temporary account that this script makes and removes.
# With BRIMLET_KWIN_PLASMA=1 the session is Plasma's as a user has it: KWin with Xwayland (the
# programs get DISPLAY too), plasmashell with its panel and tray, kded5 and KDE's desktop portal, and
# the programs draw on screen instead of offscreen; KWin's screenshot interface is open to the test
# (KWIN_SCREENSHOT_NO_PERMISSION_CHECKS). BRIMLET_KWIN_SEAT=PROGRAM (kwin-seat) is copied beside the
# test program with a desktop entry that gets it KWin's fake input; BRIMLET_KWIN_KEEP=FOLDER copies
# the account's home (the logs, the screenshots) there at the end.
# KDE's packages (kwin-wayland libkscreenlocker5 layer-shell-qt qtwayland5 plasma-framework
# plasma-workspace, and plasma-desktop xdg-desktop-portal-kde for Plasma) come with scripts/setup; on
# a machine without them the script says so and exits 77, which CTest reports as skipped.
set -eu
if [ ! -x /usr/bin/kwin_wayland ] || [ ! -x /usr/lib/x86_64-linux-gnu/libexec/kscreenlocker_greet ]; then
    echo "kwin_wayland and KDE's screen locker are not installed: KDE Plasma's lock screen is not tried here"
    exit 77
fi
if [ -n "${BRIMLET_KWIN_PLASMA:-}" ] && { [ ! -x /usr/bin/plasmashell ] || [ ! -d /usr/share/plasma/shells/org.kde.plasma.desktop ] ||
    [ ! -x /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde ]; }; then
    echo "plasmashell with Plasma's desktop shell or KDE's portal is not installed: Plasma is not tried here"
    exit 77
fi
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../support/test-session.sh"
session_begin
unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_SESSION_ID DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
password="brimlet-Kde-7"

session_desktop_account brimlet-kwin
mkdir -p "$session_scratch/bin" "$session_scratch/home/.local/share/applications"
# Every refused attempt at the greeter's PAM is counted.
pam_user="$desktop_user"
pam_wrapper_services "$password" kde
# The account may not reach the build or source folder (a checkout under /root): the test program
# and the stand-ins run from copies.
cp "$1" "$here/gnome-system-standins.py" "$here/compositor-system-bus.sh" "$here/plasma-session.sh" "$here/../support/kwin_screenshot.py" "$session_scratch/bin/"
# Brimlet believes KWin's lock screen only from the installed program. The installed one carries a
# file capability that some machines (containers) refuse to start at all; there a plain copy serves,
# installed as root into a root-owned system folder of its own for the length of the script.
kwin_program=/usr/bin/kwin_wayland
kwin_folder=""
if ! $run_as /usr/bin/kwin_wayland --version >/dev/null 2>&1; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "the installed kwin_wayland does not start here, and a copy must be installed as root: KDE Plasma's lock screen is not tried here"
        exit 77
    fi
    kwin_folder="$(mktemp -d /usr/lib/brimlet-test-kwin.XXXXXX)"
    chmod 755 "$kwin_folder"
    install -m 755 /usr/bin/kwin_wayland "$kwin_folder/kwin_wayland"
    kwin_program="$kwin_folder/kwin_wayland"
    trap 'rm -rf "$kwin_folder"; session_cleanup' EXIT
fi
# Xwayland's sockets go where every X server's do; the account may not make that folder itself.
if [ -n "${BRIMLET_KWIN_PLASMA:-}" ] && [ ! -d /tmp/.X11-unix ]; then
    mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
fi
program="$session_scratch/bin/$(basename "$1")"
shift
if [ -n "${BRIMLET_INSTALL_FROM:-}" ]; then
    # Brimlet installed into the account's ~/.local as a user does, with its own desktop entry: the
    # program drives the installed brimlet.
    session_install_brimlet "$BRIMLET_INSTALL_FROM" "$session_scratch/home"
else
    printf '[Desktop Entry]\nType=Application\nName=Brimlet typing test\nExec=%s\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n' \
        "$program" >"$session_scratch/home/.local/share/applications/brimlet-typing-test.desktop"
fi
if [ -n "${BRIMLET_KWIN_SEAT:-}" ]; then
    cp "$BRIMLET_KWIN_SEAT" "$here/../App/installed-brimlet-on-plasma.py" "$here/../support/brimlet_listing.py" \
        "$session_scratch/bin/"
    printf '[Desktop Entry]\nType=Application\nName=Test seat\nExec=%s\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n' \
        "$session_scratch/bin/kwin-seat" >"$session_scratch/home/.local/share/applications/kwin-seat.desktop"
fi
if [ -n "$run_as" ]; then chown -R "$desktop_user:" "$session_scratch/home" "$session_scratch/runtime"; fi

cat >"$session_scratch/inside.sh" <<'INSIDE'
#!/bin/sh
set -eu
. "$BRIMLET_TEST_DIR/compositor-system-bus.sh"
start_system_bus org.freedesktop.login1
status=0
# The bus starts KDE's portal with the bus's own environment, which no later update can take a
# variable out of: in Plasma it draws its dialogs on screen, not offscreen.
if [ -n "${BRIMLET_KWIN_PLASMA:-}" ]; then unset QT_QPA_PLATFORM; fi
dbus-run-session -- sh -c '
    if [ -n "${BRIMLET_KWIN_PLASMA:-}" ]; then
        KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
        PAM_WRAPPER=1 PAM_WRAPPER_SERVICE_DIR="$BRIMLET_LOCKER_PAM_DIR" LD_PRELOAD="$BRIMLET_PAM_WRAPPER" \
            "$BRIMLET_KWIN_PROGRAM" --virtual --xwayland --width 1280 --height 720 --socket brimlet-kwin \
            --no-global-shortcuts >"$HOME/kwin.log" 2>&1 &
    else
        PAM_WRAPPER=1 PAM_WRAPPER_SERVICE_DIR="$BRIMLET_LOCKER_PAM_DIR" LD_PRELOAD="$BRIMLET_PAM_WRAPPER" \
            "$BRIMLET_KWIN_PROGRAM" --virtual --width 1280 --height 720 --socket brimlet-kwin \
            --no-global-shortcuts >"$HOME/kwin.log" 2>&1 &
    fi
    kwin="$!"
    tries=0
    until test -S "$XDG_RUNTIME_DIR/brimlet-kwin" && gdbus call --session -d org.freedesktop.DBus \
            -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner org.freedesktop.ScreenSaver 2>/dev/null |
            grep -q true; do
        tries=$((tries + 1))
        if [ "$tries" -gt 300 ] || ! kill -0 "$kwin" 2>/dev/null; then
            echo "kwin_wayland did not start:" >&2; cat "$HOME/kwin.log" >&2; exit 1
        fi
        sleep 0.1
    done
    status=0
    export WAYLAND_DISPLAY=brimlet-kwin
    if [ -n "${BRIMLET_KWIN_PLASMA:-}" ]; then
        . "$BRIMLET_TEST_DIR/plasma-session.sh"
    fi
    "$@" || status=$?
    if [ -n "${BRIMLET_KWIN_PLASMA:-}" ]; then plasma_session_end; fi
    kill "$kwin" 2>/dev/null || true
    wait "$kwin" 2>/dev/null || true
    exit "$status"' sh "$@" || status=$?
exit "$status"
INSIDE
chmod 755 "$session_scratch/inside.sh"

export HOME="$session_scratch/home" XDG_RUNTIME_DIR="$session_scratch/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_SESSION_ID=37 XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true
export BRIMLET_TEST_DIR="$session_scratch/bin" BRIMLET_KWIN=1 QT_QPA_PLATFORM=offscreen BRIMLET_KWIN_PROGRAM="$kwin_program"
export BRIMLET_STANDIN_PASSWORD="$password" BRIMLET_STANDIN_LOG="$HOME/standins.log" BRIMLET_STANDIN_NO_GDM=1
export BRIMLET_STANDIN_DIR="$XDG_RUNTIME_DIR" BRIMLET_LOCKER_PASSWORD="$password"
export BRIMLET_LOCKER_PAM_DIR="$pam_dir" BRIMLET_PAM_FAILURES="$pam_failures"
if [ -n "${BRIMLET_INSTALL_FROM:-}" ]; then
    status=0
    $run_as "$session_scratch/inside.sh" "$program" "$@" || status=$?
    if [ -n "${BRIMLET_KWIN_KEEP:-}" ]; then
        rm -rf "$BRIMLET_KWIN_KEEP" && mkdir -p "$BRIMLET_KWIN_KEEP" && cp -r "$HOME/." "$BRIMLET_KWIN_KEEP/" 2>/dev/null || true
    fi
    exit "$status"
else
    session_run_tests $run_as "$session_scratch/inside.sh" "$program" "$@"
fi
