# Shared pieces of the test scripts, sourced (POSIX sh and bash alike) after `set -eu`:
#   session_begin          a scratch folder; it and every server started here end with the script
#   session_private_home   HOME, XDG_* and a 0700 runtime folder inside the scratch folder
#   xvfb_start GEOMETRY    an Xvfb server on a free display (exports DISPLAY)
#   pulseaudio_start MOD.. a PulseAudio server with the given modules (exports PULSE_SERVER, and
#                          BRIMLET_PULSEAUDIO_CONTROL: a command that stops or starts that server
#                          again, `stop` or `start`, for tests of a server that ends or comes late)
#   openbox_start          the openbox window manager on $DISPLAY, ready once it announces itself
#   session_run_on_private_bus PROGRAM [ARGS...]  the program on a D-Bus session bus of its own
#   session_qt_as_on_desktop  Qt programs started from here as on the desktop of $DISPLAY: no Qt
#                          platform, Wayland display, Qt Quick backend or logging rules of the caller's
#   session_rerun_inside FLAG SCRIPT [ARGS...]  the script again with FLAG=1 and the scratch folder as
#                          $SCRATCH, on a private session bus: the part of a test that runs inside
#   session_continue       in that inside part: the outer part's scratch folder; servers started
#                          here end with this part, the folder with the outer one
#   session_on_exit COMMAND  run at the script's end, before its servers end (a program to kill hard)
#   session_poll TENTHS CONDITION...  true once the condition (a command) holds, false when it still
#                          does not after TENTHS tenths of a second: a limit for a failure only
#   session_ended PID      whether the process has ended (for session_poll)
#   session_bus_name_owned NAME  whether NAME has an owner on the session bus
#   session_window_shown TITLE  whether a visible window's title matches the regular expression
#   session_onboarded_settings CONFIG [--no-resting-island]  Brimlet's settings (under the config
#                          folder CONFIG) of a user who finished setup, with the resting island
#                          switched off when asked (the notch then stays closed until called), and
#                          no prayer reminders: at a prayer time of the real clock they open the
#                          island in the middle of whatever the test does
#   trayer_start           the trayer tray host on $DISPLAY, ready once its panel is there
#                          ($trayer_pid, for a test that ends it itself)
#   session_tray_panel_shown  whether that tray's panel is on $DISPLAY
#   session_tray_icon      the X window of Brimlet's icon in that tray, or nothing
#   silent_keyring_start LOG  a Secret Service that owns its name on the session bus and never
#                          answers (silent-secret-service.py); each call it gets is a line in LOG
#   gnome_keyring_start    gnome-keyring's Secret Service on the session bus, unlocked with a
#                          throwaway password
#   session_run_tests COMMAND [ARGS...]  a test program that must run every test it selects
#   session_account NAME HOME  a temporary account (as root, for programs that refuse root); it,
#                          every process it still has and any mount left in the scratch folder end
#                          with the script
#   session_desktop_account NAME  the home and runtime folders (scratch/home, scratch/runtime) of
#                          whom a desktop runs as: as root a temporary account NAME-PID (the
#                          desktops refuse root), else this user; $desktop_user names it and
#                          $run_as is the command prefix that runs a program as it (empty here)
#   session_install_brimlet BUILD HOME  Brimlet as a user installs it into ~/.local (`cmake --install
#                          BUILD --prefix HOME/.local`): the program, its library and its desktop entry
#                          among the account's applications
#   pam_wrapper_services PASSWORD SERVICE...  PAM services checking a test password (libpam-wrapper);
#                          the account is $pam_user (default: this one); every refused attempt
#                          adds a line to $pam_failures
# Servers get 30 s to come up (a limit: a two-core machine running tests side by side can take
# many seconds); one that does not ends the script with its log.

session_scratch=""
session_pids=""
session_accounts=""
session_exit_commands=""
session_keeps_scratch=0
# This folder: bash names the sourced file; a POSIX shell only the script, which lies in this
# folder or in one below tests/ (tests/App, tests/Utilities/Calls, ...), or in tools/ or benchmarks/.
if [ -n "${BASH_SOURCE:-}" ]; then
    session_support="$(cd "$(dirname "$BASH_SOURCE")" && pwd)"
else
    session_support=""
    for session_candidate in "$(dirname "$0")" "$(dirname "$0")/../support" "$(dirname "$0")/../../support" \
        "$(dirname "$0")/../tests/support" "$(dirname "$0")/../../tests/support"; do
        if [ -f "$session_candidate/test-session.sh" ]; then
            session_support="$(cd "$session_candidate" && pwd)"
            break
        fi
    done
    if [ -z "$session_support" ]; then
        echo "test-session.sh: cannot tell where tests/support is from $0" >&2
        exit 1
    fi
fi

session_cleanup() {
    if [ -n "$session_exit_commands" ]; then
        eval "$session_exit_commands" || true
        session_exit_commands=""
    fi
    # An account's daemons (a session bus's services, the document portal) outlive the test program
    # and may still hold its output open; userdel refuses an account with processes.
    for session_account_name in $session_accounts; do
        pkill -KILL -u "$session_account_name" 2>/dev/null || true
        session_tries=0
        while pgrep -u "$session_account_name" >/dev/null 2>&1 && [ "$session_tries" -lt 50 ]; do
            session_tries=$((session_tries + 1))
            sleep 0.1
        done
        # The PAM wrapper's folders (/tmp/pam.X, 62 for the whole machine) of the account's programs
        # that were ended hard: the wrapper frees only those of its own user's ended processes.
        find /tmp -maxdepth 1 -name 'pam.?' -user "$session_account_name" -exec rm -rf {} + 2>/dev/null || true
        userdel "$session_account_name" 2>/dev/null || userdel --force "$session_account_name" 2>/dev/null ||
            echo "test-session: could not remove the account $session_account_name" >&2
    done
    session_accounts=""
    # Servers a test started again through a control command.
    if [ -n "$session_scratch" ] && [ -f "$session_scratch/restarted.pids" ]; then
        session_pids="$session_pids $(cat "$session_scratch/restarted.pids")"
    fi
    for session_pid in $session_pids; do
        kill "$session_pid" 2>/dev/null || true
        wait "$session_pid" 2>/dev/null || true
    done
    session_pids=""
    # FUSE folders (the document portal's) left mounted in the scratch folder. Root cannot even look
    # into another account's FUSE folder, so the mount table says what is there.
    if [ -n "$session_scratch" ]; then
        awk -v scratch="$session_scratch/" 'index($2, scratch) == 1 { print $2 }' /proc/self/mounts 2>/dev/null |
            while read -r session_mounted; do
                fusermount3 -u -z "$session_mounted" 2>/dev/null || umount -l "$session_mounted" 2>/dev/null || true
            done
    fi
    # A folder that cannot be removed is reported; it does not turn the test's own outcome around.
    if [ -n "$session_scratch" ] && [ "$session_keeps_scratch" = 0 ]; then
        rm -rf "$session_scratch" || echo "test-session: could not remove all of $session_scratch" >&2
    fi
}

session_begin() {
    session_scratch="$(mktemp -d)"
    trap session_cleanup EXIT
    # A signal ends the script through its exit trap, so nothing is left behind.
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

session_continue() {
    session_scratch="${SCRATCH:?session_continue runs inside session_rerun_inside}"
    session_keeps_scratch=1
    trap session_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

session_on_exit() {
    session_exit_commands="$session_exit_commands
$1"
}

session_poll() {
    session_poll_tenths="$1"
    shift
    until "$@"; do
        session_poll_tenths=$((session_poll_tenths - 1))
        [ "$session_poll_tenths" -gt 0 ] || return 1
        sleep 0.1
    done
}

session_ended() { ! kill -0 "$1" 2>/dev/null; }

session_bus_name_owned() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner "$1" \
        2>/dev/null | grep true >/dev/null
}

session_window_shown() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)" ]; }

session_onboarded_settings() {
    mkdir -p "$1/Brimlet"
    {
        echo '{"format": 1, "values": {'
        echo '  "BrimletSettings.hasCompletedOnboarding": {"type": "bool", "value": true},'
        echo '  "brimlet.salah.notificationsEnabled": {"type": "bool", "value": false},'
        echo '  "brimlet.salah.sound": {"type": "string", "value": "Mute (Silent)"},'
        echo '  "brimlet.salah.qazaReminderEnabled": {"type": "bool", "value": false},'
        if [ "${2:-}" = --no-resting-island ]; then
            echo '  "BrimletSettings.hasAcknowledgedSecurityNotice": {"type": "bool", "value": true},'
            echo '  "brimlet.resting.showIsland": {"type": "bool", "value": false}}}'
        else
            echo '  "BrimletSettings.hasAcknowledgedSecurityNotice": {"type": "bool", "value": true}}}'
        fi
    } >"$1/Brimlet/defaults.json"
}

session_account() {
    useradd --no-create-home --home-dir "$2" --shell /usr/sbin/nologin "$1"
    session_accounts="$session_accounts $1"
}

session_private_home() {
    mkdir -m 700 -p "$session_scratch/home" "$session_scratch/runtime"
    export HOME="$session_scratch/home" XDG_RUNTIME_DIR="$session_scratch/runtime"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
}

# session_wait_for PID WHAT CONDITION...: polls the condition until it holds; gives up after 30 s or
# when the server PID has ended, printing WHAT's log.
session_wait_for() {
    session_wait_pid="$1" session_wait_what="$2"
    shift 2
    session_tries=0
    until "$@"; do
        session_tries=$((session_tries + 1))
        if ! kill -0 "$session_wait_pid" 2>/dev/null; then
            echo "$session_wait_what ended before it was ready:" >&2
            cat "$session_scratch/$session_wait_what.log" >&2 2>/dev/null || true
            exit 1
        fi
        if [ "$session_tries" -gt 300 ]; then
            echo "$session_wait_what was still not ready after 30 s:" >&2
            cat "$session_scratch/$session_wait_what.log" >&2 2>/dev/null || true
            exit 1
        fi
        sleep 0.1
    done
}

# -noreset: the server stays up when the test's last client disconnects and the next one connects.
xvfb_start() {
    Xvfb -displayfd 3 -noreset -screen 0 "$1" -nolisten tcp \
        3>"$session_scratch/display" >"$session_scratch/Xvfb.log" 2>&1 &
    session_pids="$session_pids $!"
    session_wait_for "$!" Xvfb test -s "$session_scratch/display"
    DISPLAY=":$(head -n1 "$session_scratch/display")"
    export DISPLAY
}

# The window manager with its stock configuration (four desktops); ready once it has set the EWMH
# check window on the root.
openbox_start() {
    openbox >"$session_scratch/openbox.log" 2>&1 &
    session_pids="$session_pids $!"
    session_wait_for "$!" openbox session_window_manager_answers
}

session_window_manager_answers() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null; }

# A dock at the top right, as a desktop's panel with a system tray.
trayer_start() {
    trayer --edge top --align right --widthtype request --height 32 --SetDockType true --transparent false \
        --tint 0x404040 >"$session_scratch/trayer.log" 2>&1 &
    trayer_pid=$!
    session_pids="$session_pids $trayer_pid"
    session_wait_for "$trayer_pid" trayer session_tray_panel_shown
}

session_tray_panel_shown() { xwininfo -root -tree 2>/dev/null | grep '"panel"' >/dev/null; }

session_tray_icon() {
    xwininfo -root -tree 2>/dev/null | awk '/"panel"/ {inpanel=1} inpanel && !found && /[Bb]rimlet/ {print $1; found=1}'
}

silent_keyring_start() {
    : >"$1"
    /usr/bin/python3 "$session_support/silent-secret-service.py" "$1" >"$session_scratch/silent-keyring.log" 2>&1 &
    session_pids="$session_pids $!"
    session_wait_for "$!" silent-keyring grep -qx ready "$session_scratch/silent-keyring.log"
}

gnome_keyring_start() {
    printf '%s' private-test-keyring |
        gnome-keyring-daemon --foreground --unlock --components=secrets >"$session_scratch/gnome-keyring.log" 2>&1 &
    session_pids="$session_pids $!"
    session_wait_for "$!" gnome-keyring session_bus_name_owned org.freedesktop.secrets
}

# Private runtime folder and socket, anonymous access, no shared memory, no D-Bus.
pulseaudio_start() {
    session_pulse_socket="$XDG_RUNTIME_DIR/pa.sock"
    session_pulse_control="$session_scratch/pulseaudio-control"
    # The control command: the same server started again with the same modules, or ended.
    {
        echo '#!/bin/sh'
        echo 'set -eu'
        echo "scratch='$session_scratch'"
        printf 'set -- "${1:-}" --load=%s' "'module-native-protocol-unix auth-anonymous=1 socket=$session_pulse_socket'"
        for session_module in "$@"; do printf " '--load=%s'" "$session_module"; done
        echo
        cat <<'CONTROL'
answers() { pactl info >/dev/null 2>&1; }
tries=0
case "$1" in
stop)
    kill "$(cat "$scratch/pulseaudio.pid")" 2>/dev/null || true
    while answers; do
        tries=$((tries + 1)); [ "$tries" -le 100 ] || { echo "pulseaudio did not stop" >&2; exit 1; }
        sleep 0.1
    done ;;
start)
    shift
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes "$@" \
        </dev/null >>"$scratch/pulseaudio.log" 2>&1 &
    echo "$!" >"$scratch/pulseaudio.pid"
    echo "$!" >>"$scratch/restarted.pids"
    until answers; do
        tries=$((tries + 1)); [ "$tries" -le 300 ] || { echo "pulseaudio did not start" >&2; exit 1; }
        sleep 0.1
    done ;;
*) echo "usage: $0 stop|start" >&2; exit 2 ;;
esac
CONTROL
    } >"$session_pulse_control"
    chmod +x "$session_pulse_control"
    export BRIMLET_PULSEAUDIO_CONTROL="$session_pulse_control"
    for session_module in "$@"; do
        set -- "$@" "--load=$session_module"
        shift
    done
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$session_pulse_socket" "$@" \
        >"$session_scratch/pulseaudio.log" 2>&1 &
    session_pids="$session_pids $!"
    echo "$!" >"$session_scratch/pulseaudio.pid"
    export PULSE_SERVER="unix:$session_pulse_socket"
    session_wait_for "$!" pulseaudio session_pulseaudio_answers
}

session_pulseaudio_answers() { pactl info >/dev/null 2>&1; }

# Not exec'd: the scratch folder is removed after the bus ends. The status is the program's.
# The bus starts the machine's session services on demand (the secret service, the calendar), but
# no notification server: a desktop's own (Plasma's waits half a minute for a shell that is not
# there) would answer for the one a test plays or leaves out. Nor the desktop portal: it would take
# the names of the portal a test plays or leaves out, and browsers wait for it at start (the test on
# GNOME starts its own).
# BRIMLET_ISOLATED_BUS=1: a bus that starts no service from the machine's service files.
session_run_on_private_bus() {
    unset DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
    if [ "${BRIMLET_ISOLATED_BUS:-}" = 1 ]; then
        dbus-run-session --config-file="$session_support/isolated-session-bus.conf" -- "$@"
        return
    fi
    session_bus_services="$session_scratch/bus-services"
    mkdir -p "$session_bus_services"
    for session_service in /usr/share/dbus-1/services/*.service; do
        [ -e "$session_service" ] || continue
        grep -qx 'Name=org.freedesktop.Notifications' "$session_service" && continue
        grep -qE '^Name=org\.freedesktop\.(impl\.)?portal\.' "$session_service" && continue
        ln -sf "$session_service" "$session_bus_services/"
    done
    sed "s|<standard_session_servicedirs */>|<servicedir>$session_bus_services</servicedir>|" \
        /usr/share/dbus-1/session.conf >"$session_scratch/session-bus.conf"
    dbus-run-session --config-file="$session_scratch/session-bus.conf" -- "$@"
}

session_rerun_inside() {
    session_flag="$1"
    shift
    export SCRATCH="$session_scratch" "$session_flag=1"
    session_run_on_private_bus "$@"
}

session_qt_as_on_desktop() { unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QUICK_BACKEND QT_LOGGING_RULES; }

# The tests a script selects are the ones that need what it set up: one that skips there, or a
# selection that matches nothing, would pass without checking anything, so both fail the run.
session_run_tests() {
    { session_status=0; "$@" 2>&1 || session_status=$?; echo "$session_status" >"$session_scratch/tests.status"; } |
        tee "$session_scratch/tests.out"
    session_status="$(cat "$session_scratch/tests.status")"
    if [ "$session_status" -ne 0 ]; then return "$session_status"; fi
    if grep -q '^\[  SKIPPED \]' "$session_scratch/tests.out"; then
        echo "FAILED: a test skipped in the environment made for it" >&2
        return 1
    fi
    if ! grep -q '^\[  PASSED  \] [1-9]' "$session_scratch/tests.out"; then
        echo "FAILED: no test ran" >&2
        return 1
    fi
}

session_desktop_account() {
    desktop_user="$(id -un)"
    run_as=""
    if [ "$(id -u)" -eq 0 ]; then
        desktop_user="$1-$$"
        session_account "$desktop_user" "$session_scratch/home"
        chmod 755 "$session_scratch"
        run_as="setpriv --reuid=$(id -u "$desktop_user") --regid=$(id -g "$desktop_user") --clear-groups"
    fi
    mkdir -m 700 "$session_scratch/home" "$session_scratch/runtime"
    if [ -n "$run_as" ]; then chown "$desktop_user:" "$session_scratch/home" "$session_scratch/runtime"; fi
}

session_install_brimlet() {
    cmake --install "$1" --prefix "$2/.local" >"$session_scratch/install.log" 2>&1 ||
        { cat "$session_scratch/install.log" >&2; echo "cmake --install of $1 failed" >&2; exit 1; }
}

# pam_wrapper_services PASSWORD SERVICE...: PAM through libpam-wrapper for a test password of this
# account, without touching the machine's accounts: one service file each under $pam_dir and their
# passdb; the wrapper is preloaded only into the programs that need it (BRIMLET_PAM_WRAPPER).
pam_wrapper_services() {
    pam_password="$1"
    shift
    pam_dir="$session_scratch/pam"
    mkdir -p "$pam_dir"
    pam_modules=/usr/lib/x86_64-linux-gnu/pam_wrapper
    pam_system_modules=/usr/lib/x86_64-linux-gnu/security
    # A refused password reaches the counter; a right one jumps over it and the denial.
    pam_failures="$session_scratch/pam-failures"
    : >"$pam_failures"
    chmod 666 "$pam_failures"
    printf '#!/bin/sh\necho "$PAM_SERVICE $PAM_USER" >>"%s"\n' "$pam_failures" >"$session_scratch/pam-count-failure"
    chmod 755 "$session_scratch/pam-count-failure"
    for pam_service in "$@"; do
        {
            printf 'auth [success=2 default=ignore] %s/pam_matrix.so passdb=%s\n' "$pam_modules" "$session_scratch/passdb"
            printf 'auth optional %s/pam_exec.so quiet %s\n' "$pam_system_modules" "$session_scratch/pam-count-failure"
            printf 'auth requisite %s/pam_deny.so\n' "$pam_system_modules"
            printf 'auth optional %s/pam_permit.so\n' "$pam_system_modules"
            printf 'account required %s/pam_matrix.so passdb=%s\n' "$pam_modules" "$session_scratch/passdb"
        } >"$pam_dir/$pam_service"
        echo "${pam_user:-$(id -un)}:$pam_password:$pam_service" >>"$session_scratch/passdb"
    done
    export BRIMLET_PAM_WRAPPER=/usr/lib/x86_64-linux-gnu/libpam_wrapper.so
}
