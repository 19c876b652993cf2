# Sourced by the compositor tests' inner script, as the test account (from its copy in
# $BRIMLET_TEST_DIR): a private system bus with the logind (and GDM) stand-ins on it.
#   wait_for WHAT COMMAND...      polls the command up to 15 s, else prints the logs and ends
#   owned BUS NAME                the name has an owner on the session or system bus
#   start_system_bus NAME         the bus and the stand-ins, ready once they own NAME; both end
#                                 with the script (exports DBUS_SYSTEM_BUS_ADDRESS)
#   shell_fork_watch PID          in the background while gnome-shell PID runs: ends a child it
#                                 forked that is still gnome-shell 3 s later ($fork_watch)
wait_for() {
    what="$1"; shift; tries=0
    until "$@" >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 150 ]; then echo "$what did not start" >&2; cat "$HOME"/*.log >&2; exit 1; fi
        sleep 0.1
    done
}
owned() { gdbus call --"$1" -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner "$2" | grep true >/dev/null; }
start_system_bus() {
    dbus-daemon --config-file=/usr/share/dbus-1/session.conf --address="unix:path=$XDG_RUNTIME_DIR/system-bus" \
        --nofork >"$HOME/system-bus.log" 2>&1 &
    buses="$!"
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/system-bus"
    wait_for "the private system bus" test -S "$XDG_RUNTIME_DIR/system-bus"
    /usr/bin/python3 "$BRIMLET_TEST_DIR/gnome-system-standins.py" >"$HOME/standins.out" 2>&1 &
    standins="$!"
    trap 'kill $standins $buses 2>/dev/null || true' EXIT
    wait_for "the stand-ins owning $1" owned system "$1"
}
# GNOME Shell 43 starts ibus-daemon itself outside a systemd session, running script code in the
# forked child before exec; on a busy machine that child can block on a lock held by another thread
# at the fork, and the shell waits for it for good (its whole session stalls: no portal, no
# screencast service). A child that has not become another program in 3 s is ended: the shell
# then carries on as if ibus-daemon had started.
shell_fork_watch() {
    (
        while kill -0 "$1" 2>/dev/null; do
            ps -o pid=,comm=,etimes= --ppid "$1" 2>/dev/null | while read -r pid comm seconds; do
                if [ "$comm" = gnome-shell ] && [ "$seconds" -ge 3 ]; then
                    echo "ended a forked gnome-shell child ($pid) that did not start its program" >&2
                    kill -KILL "$pid" 2>/dev/null || true
                fi
            done
            sleep 0.5
        done
    ) &
    fork_watch="$!"
}
