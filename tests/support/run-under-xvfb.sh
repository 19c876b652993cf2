#!/bin/sh
# Runs a test program on an Xvfb server of its own; the server and the scratch folder end with the
# script.
# Usage: run-under-xvfb.sh [OPTION...] PROGRAM [ARGUMENT...]
#   --screen WxHxD  the server's screen (default 1024x768x24): tests of sizes and scaling need theirs
#   --private-home  HOME, the XDG folders and a runtime folder inside the scratch folder
#   --x11-session   the server is the whole session: no Wayland display, session bus or session
#                   type of the calling desktop reaches the program
#   --xcb           Qt shows the program's windows on the server (else the caller's QT_QPA_PLATFORM)
#   --window-manager openbox  that window manager on the server, ready before the program starts
#                   (BRIMLET_WINDOW_MANAGER names it for the program)
#   --mark NAME     NAME=1 for the program: the sign its cases check that they run here
set -eu
. "$(dirname "$0")/test-session.sh"
xvfb_screen=1024x768x24
xvfb_private_home=0
xvfb_x11_session=0
xvfb_xcb=0
xvfb_window_manager=""
while [ $# -gt 0 ]; do
    case "$1" in
    --screen | --window-manager | --mark)
        [ $# -ge 2 ] || { echo "run-under-xvfb.sh: $1 needs a value" >&2; exit 2; } ;;
    esac
    case "$1" in
    --screen) xvfb_screen="$2"; shift 2 ;;
    --private-home) xvfb_private_home=1; shift ;;
    --x11-session) xvfb_x11_session=1; shift ;;
    --xcb) xvfb_xcb=1; shift ;;
    --window-manager)
        case "$2" in
        openbox) xvfb_window_manager="$2" ;;
        *) echo "run-under-xvfb.sh: no window manager $2 here (openbox is)" >&2; exit 2 ;;
        esac
        shift 2 ;;
    --mark)
        case "$2" in
        *[!A-Za-z0-9_]* | [0-9]* | "") echo "run-under-xvfb.sh: not a variable name: $2" >&2; exit 2 ;;
        esac
        export "$2=1"
        shift 2 ;;
    --) shift; break ;;
    -*) echo "run-under-xvfb.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: run-under-xvfb.sh [OPTION...] PROGRAM [ARGUMENT...]" >&2; exit 2; }
session_begin
[ "$xvfb_private_home" = 0 ] || session_private_home
[ "$xvfb_x11_session" = 0 ] || unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_SESSION_TYPE
xvfb_start "$xvfb_screen"
if [ -n "$xvfb_window_manager" ]; then
    openbox_start
    export BRIMLET_WINDOW_MANAGER="$xvfb_window_manager"
fi
[ "$xvfb_xcb" = 0 ] || export QT_QPA_PLATFORM=xcb
session_run_tests "$@"
