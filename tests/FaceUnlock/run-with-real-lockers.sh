#!/bin/sh
# Runs the real screen lockers against Brimlet's typing: a private Xvfb, one private bus standing for
# both the session and the system bus (the test's fake logind lives there), and PAM through
# libpam-wrapper, so that i3lock and xsecurelock check a test password without touching the
# machine's accounts. xscreensaver refuses root and checks passwords through a set-uid helper that
# the wrapper cannot reach, and xtrlock reads the shadow file itself: as root, both run under a
# temporary account with the test password that this script makes and removes.
set -eu
. "$(dirname "$0")/../support/test-session.sh"
session_begin
session_private_home
unset WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_SESSION_ID DBUS_SESSION_BUS_ADDRESS
xvfb_start 1024x768x24

# Keys of the keyboard map only (no upper case): typing remaps no key.
password="brimlet-lock-7"
pam_wrapper_services "$password" i3lock xsecurelock

locker_account=""
if [ "$(id -u)" -eq 0 ]; then
    locker_account="brimlet-lock-$$"
    mkdir -p "$session_scratch/locker-account-home"
    useradd --no-create-home --home-dir "$session_scratch/locker-account-home" --shell /usr/sbin/nologin \
        "$locker_account"
    # The account goes with the script, whatever ends it.
    trap 'userdel "$locker_account" 2>/dev/null || true; session_cleanup' EXIT
    echo "$locker_account:$password" | chpasswd
    # xscreensaver fades the screen out for seconds when it locks and swallows the keys meanwhile;
    # a person's face comes later than this test's, so the fade is switched off.
    printf 'fade: False\nunfade: False\n' >"$session_scratch/locker-account-home/.xscreensaver"
    chown -R "$locker_account" "$session_scratch/locker-account-home"
    chmod 755 "$session_scratch"
    xhost "+si:localuser:$locker_account" >/dev/null
fi

export BRIMLET_REAL_LOCKERS=1 QT_QPA_PLATFORM=xcb
export BRIMLET_LOCKER_PAM_DIR="$pam_dir" BRIMLET_LOCKER_PASSWORD="$password"
export BRIMLET_LOCKER_ACCOUNT="$locker_account" BRIMLET_LOCKER_ACCOUNT_HOME="$session_scratch/locker-account-home"
session_run_tests session_run_on_private_bus sh -c 'DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" exec "$@"' sh "$@"
