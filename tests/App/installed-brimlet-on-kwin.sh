#!/bin/sh
# Inside run-with-kwin.sh's KWin session, with Brimlet installed into ~/.local (BRIMLET_INSTALL_FROM):
# the installed brimlet is offered KWin's fake input and authenticates for it, while the same
# program copied where no desktop entry names it is offered none. Read from the Wayland messages
# the program receives (WAYLAND_DEBUG), as KWin's registry lists them for that client.
set -eu
fail() { echo "FAIL: $*" >&2; exit 1; }
installed="$HOME/.local/bin/brimlet"
[ -x "$installed" ] || fail "no installed brimlet at $installed"
grep -qx "Exec=$installed" "$HOME/.local/share/applications/app.fenwold.brimlet.desktop" ||
    fail "the installed entry does not name $installed"
mkdir -p "$XDG_CONFIG_HOME/Brimlet"
# No prayer reminders: at a prayer time of the real clock one would open the island mid-test.
printf '%s\n' '{"format": 1, "values": {' \
    '"BrimletSettings.hasCompletedOnboarding": {"type": "bool", "value": true},' \
    '"brimlet.salah.notificationsEnabled": {"type": "bool", "value": false},' \
    '"brimlet.salah.sound": {"type": "string", "value": "Mute (Silent)"},' \
    '"brimlet.salah.qazaReminderEnabled": {"type": "bool", "value": false},' \
    '"BrimletSettings.hasAcknowledgedSecurityNotice": {"type": "bool", "value": true}}}' \
    >"$XDG_CONFIG_HOME/Brimlet/defaults.json"

# run PROGRAM LOG UNTIL: starts it with its Wayland messages logged until a line matching UNTIL shows
# (two minutes at most), then ends it. Its windows are offscreen here, so its Wayland messages are
# its typing connection's alone.
run() {
    WAYLAND_DEBUG=client QT_QPA_PLATFORM=offscreen "$1" >"$2.out" 2>"$2" &
    pid=$!
    tries=0
    until grep -q "$3" "$2" 2>/dev/null; do
        tries=$((tries + 1))
        kill -0 "$pid" 2>/dev/null || { cat "$2" >&2; fail "$1 ended before it asked KWin"; }
        [ "$tries" -lt 1200 ] || { grep 'global(' "$2" >&2 || true; fail "$1: no \"$3\" in 120 s"; }
        sleep 0.1
    done
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# A copy of the same program where no desktop entry names it: KWin offers it nothing.
cp -a "$HOME/.local" "$HOME/elsewhere"
# The registry's listing is complete once the round trip's callback is gone.
run "$HOME/elsewhere/bin/brimlet" "$HOME/elsewhere.log" 'wl_display@1\.delete_id'
if grep -q '"org_kde_kwin_fake_input"' "$HOME/elsewhere.log"; then
    fail "KWin offered its fake input to a copy no desktop entry names: the check below would prove nothing"
fi
grep -q 'wl_registry@[0-9]*\.global(' "$HOME/elsewhere.log" || fail "the copy never saw KWin's registry"
echo "ok: a copy that no desktop entry names is offered no fake input"

run "$installed" "$HOME/installed.log" 'org_kde_kwin_fake_input@[0-9]*\.authenticate'
grep -q 'wl_registry@[0-9]*\.global([0-9]*, "org_kde_kwin_fake_input", [4-9])' "$HOME/installed.log" ||
    { grep 'global(' "$HOME/installed.log" >&2 || true; fail "KWin offered the installed brimlet no fake input"; }
grep -q 'org_kde_kwin_fake_input@[0-9]*\.authenticate("Brimlet"' "$HOME/installed.log" ||
    fail "the installed brimlet did not take KWin's fake input"
echo "ok: the installed brimlet is offered KWin's fake input and takes it"

# In Plasma's session (BRIMLET_KWIN_PLASMA): the installed brimlet started from its entry, its tray
# icon and menu, typing into the island and the password field, the portal's screenshot.
if [ -n "${BRIMLET_KWIN_PLASMA:-}" ]; then
    python3 "$BRIMLET_TEST_DIR/installed-brimlet-on-plasma.py" shots
fi
