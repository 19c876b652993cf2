#!/bin/sh
# Runs the real screen lockers against Brimlet's typing: a private Xvfb, one private bus standing for
# both the session and the system bus (the test's fake logind lives there), and PAM through
# libpam-wrapper, so that i3lock and xsecurelock check a test password without touching the
# machine's accounts; every refused attempt is counted there. Brimlet believes only a locker run by
# its own user: as root, the test program and every locker run under a temporary account with the
# test password, which this script makes and removes (xscreensaver refuses root, and it and xtrlock
# check the account's own password). As another user, those two are not run.
# --no-runtime-folder: the program and the lockers run without XDG_RUNTIME_DIR, as in an X session
# started without a login manager.
set -eu
runtime_folder=yes
if [ "${1:-}" = --no-runtime-folder ]; then runtime_folder=no; shift; fi
. "$(dirname "$0")/../support/test-session.sh"
session_begin
session_private_home
unset WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_SESSION_ID DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
xvfb_start 1024x768x24

# Upper case and a symbol: keys the keyboard map lacks, typed through the sink's remapping and settle.
password='Brimlet-Lock-7!'
locker_account=""
as_account=""
if [ "$(id -u)" -eq 0 ]; then
    locker_account="brimlet-lock-$$"
    session_account "$locker_account" "$HOME"
    echo "$locker_account:$password" | chpasswd
    chmod 755 "$session_scratch"
    chown -R "$locker_account" "$HOME" "$XDG_RUNTIME_DIR"
    xhost "+si:localuser:$locker_account" >/dev/null
    as_account="setpriv --reuid=$locker_account --regid=$locker_account --clear-groups --"
    # The build folder may be closed to the account (a clone in root's home): it runs a copy.
    program="$session_scratch/$(basename "$1")"
    cp "$1" "$program"
    chmod 755 "$program"
    shift
    set -- "$program" "$@"
fi
pam_user="${locker_account:-$(id -un)}"
pam_wrapper_services "$password" i3lock xsecurelock
# xscreensaver fades the screen out for seconds when it locks and swallows the keys meanwhile; a
# person's face comes later than this test's, so the fade is switched off.
printf 'fade: False\nunfade: False\n' >"$HOME/.xscreensaver"
[ -z "$locker_account" ] || chown "$locker_account" "$HOME/.xscreensaver"

export BRIMLET_REAL_LOCKERS=1 QT_QPA_PLATFORM=xcb
export BRIMLET_LOCKER_PAM_DIR="$pam_dir" BRIMLET_LOCKER_PASSWORD="$password" BRIMLET_PAM_FAILURES="$pam_failures"
export BRIMLET_LOCKER_ACCOUNT="$locker_account"
launch=env
if [ "$runtime_folder" = no ]; then launch="env -u XDG_RUNTIME_DIR"; fi
# shellcheck disable=SC2086 # the account prefix and the launch are lists of words
session_run_tests $as_account dbus-run-session -- \
    sh -c 'DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" exec $0 "$@"' "$launch" "$@"
