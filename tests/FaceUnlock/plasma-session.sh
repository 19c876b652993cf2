# Plasma's session around a virtual KWin with Xwayland, as run-with-kwin.sh starts it with
# BRIMLET_KWIN_PLASMA=1: sourced inside the session bus (from its copy in $BRIMLET_TEST_DIR, as the
# test account), it exports KWin's X display and starts what startplasma would (kded5, plasmashell
# with its panel and tray, a Secret Service), ready once the tray's watcher is on the bus. The portal is started by
# the bus when asked, with the displays in its environment. plasma_session_end ends every program
# on the session bus but KWin (the shell, kded5, the portal and what the bus started), before the bus
# goes: started by the bus, they would outlive it.
. "$BRIMLET_TEST_DIR/compositor-system-bus.sh"
# KWin's Xwayland: the X socket of this account's (the other X servers of the machine are root's or
# another account's).
xwayland_display() {
    for socket in /tmp/.X11-unix/X*; do
        if [ -S "$socket" ] && [ -O "$socket" ]; then
            DISPLAY=":${socket#/tmp/.X11-unix/X}"
            export DISPLAY
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null
            return
        fi
    done
    return 1
}
wait_for "KWin's Xwayland and its window manager" xwayland_display
xwayland_display
# Programs draw on screen here (the bus's own environment has no QT_QPA_PLATFORM either).
unset QT_QPA_PLATFORM
dbus-update-activation-environment DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP KDE_FULL_SESSION XDG_SESSION_TYPE \
    XDG_RUNTIME_DIR HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
# KWin's lookup of restricted interfaces and kioclient5 read the desktop entries through the cache.
kbuildsycoca5 >"$HOME/kbuildsycoca5.log" 2>&1
# The Secret Service a Plasma user has in KWallet, here gnome-keyring's, unlocked.
printf '%s' private-test-keyring |
    gnome-keyring-daemon --foreground --unlock --components=secrets >"$HOME/gnome-keyring.log" 2>&1 &
wait_for "the Secret Service" owned session org.freedesktop.secrets
kded5 >"$HOME/kded5.log" 2>&1 &
/usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd >"$HOME/kactivitymanagerd.log" 2>&1 &
wait_for "kded5" owned session org.kde.kded5
wait_for "the activity manager" owned session org.kde.ActivityManager
plasmashell --no-respawn >"$HOME/plasmashell.log" 2>&1 &
plasmashell_pid="$!"
# The tray's watcher is kded5's, loaded as the tray asks for it; its host is the shell's.
gdbus call --session -d org.kde.kded5 -o /kded -m org.kde.kded5.loadModule statusnotifierwatcher >/dev/null
tray_host() {
    gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
        -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered 2>/dev/null |
        grep -q true
}
# A minute at most for the shell on a busy machine.
plasma_tries=0
until tray_host; do
    plasma_tries=$((plasma_tries + 1))
    if [ "$plasma_tries" -gt 600 ] || ! kill -0 "$plasmashell_pid" 2>/dev/null; then
        echo "plasmashell and its tray did not start:" >&2
        tail -n 40 "$HOME/plasmashell.log" "$HOME/kded5.log" >&2
        exit 1
    fi
    sleep 0.1
done

plasma_session_end() {
    kwin_pid="$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.GetConnectionUnixProcessID org.kde.KWin 2>/dev/null | tr -dc '0-9')"
    for name in $(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.ListNames |
        tr -d "[]()',<>@as" | tr ' ' '\n' | grep '^:'); do
        pid="$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
            -m org.freedesktop.DBus.GetConnectionUnixProcessID "$name" 2>/dev/null | tr -dc '0-9')" || continue
        if [ -n "$pid" ] && [ "$pid" != "$kwin_pid" ] && [ "$pid" != "$$" ]; then kill "$pid" 2>/dev/null || true; fi
    done
}
