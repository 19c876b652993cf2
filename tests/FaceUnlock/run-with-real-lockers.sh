#!/bin/sh
# Runs the real screen lockers against Brimlet's typing: a private Xvfb, one private bus standing for
# both the session and the system bus (the test's fake logind lives there), and PAM through
# libpam-wrapper, so that i3lock and xsecurelock check a test password without touching the
# machine's accounts. xscreensaver refuses root and checks passwords through a set-uid helper that
# the wrapper cannot reach: as root, it runs under a temporary account this script makes and removes.
set -eu
. "$(dirname "$0")/../support/test-session.sh"
session_begin
session_private_home
unset WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_SESSION_ID DBUS_SESSION_BUS_ADDRESS
xvfb_start 1024x768x24

password="Brimlet-lock-7"
pam_dir="$session_scratch/pam"
mkdir -p "$pam_dir"
wrapper_modules=/usr/lib/x86_64-linux-gnu/pam_wrapper
for service in i3lock xsecurelock; do
    printf 'auth required %s/pam_matrix.so passdb=%s\naccount required %s/pam_matrix.so passdb=%s\n' \
        "$wrapper_modules" "$session_scratch/passdb" "$wrapper_modules" "$session_scratch/passdb" >"$pam_dir/$service"
    echo "$(id -un):$password:$service" >>"$session_scratch/passdb"
done

xscreensaver_user=""
if [ "$(id -u)" -eq 0 ]; then
    xscreensaver_user="brimlet-lock-$$"
    mkdir -p "$session_scratch/xscreensaver-home"
    useradd --no-create-home --home-dir "$session_scratch/xscreensaver-home" --shell /usr/sbin/nologin \
        "$xscreensaver_user"
    # The account goes with the script, whatever ends it.
    trap 'userdel "$xscreensaver_user" 2>/dev/null || true; session_cleanup' EXIT
    echo "$xscreensaver_user:$password" | chpasswd
    chown "$xscreensaver_user" "$session_scratch/xscreensaver-home"
    chmod 755 "$session_scratch"
    xhost "+si:localuser:$xscreensaver_user" >/dev/null
fi

export BRIMLET_REAL_LOCKERS=1 QT_QPA_PLATFORM=xcb
export BRIMLET_LOCKER_PAM_DIR="$pam_dir" BRIMLET_LOCKER_PASSWORD="$password"
export BRIMLET_PAM_WRAPPER=/usr/lib/x86_64-linux-gnu/libpam_wrapper.so
export BRIMLET_XSCREENSAVER_USER="$xscreensaver_user" BRIMLET_XSCREENSAVER_HOME="$session_scratch/xscreensaver-home"
session_run_tests session_run_on_private_bus sh -c 'DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" exec "$@"' sh "$@"
