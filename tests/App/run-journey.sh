#!/usr/bin/env bash
# The journey suite: the real brimlet as a user has it (Xvfb, the openbox window manager, trayer as
# the tray host, a private session bus, a scratch home, setup done), driven through the X server
# with XTest (xdotool) as a person would: a second start during start-up, the tray menu's items,
# the island's tiles, gallery and sections, the screenshot to a file and the shelf's "Add files…"
# panels, keys with the pointer elsewhere, every settings page, the uninstall alert (cancelled) over
# an open island, a lock while the island is open, and Quit. Where to click comes from the program's
# own listing of its visible items (BRIMLET_AUTOMATION=1, read by tests/support/brimlet_listing.py); every click
# and key goes through the X server. Fails on a crash, a Qt fatal message, any warning (QML
# warnings and binding loops are warnings) and on each wrong outcome checked below.
# Each step waits for what it needs (an item listed and at rest, a window shown or gone), never for
# a time, so a busy machine makes it slower and no less sure; every wait has a limit, against a
# lost click or key.
# Usage: run-journey.sh <brimlet> [folder for screenshots]
set -euo pipefail
brimlet="${1:?brimlet binary}"
here="$(cd "$(dirname "$0")" && pwd)"
lister="$here/../support/brimlet_listing.py"

fail() {
  echo "FAIL: $*" >&2
  # What was on screen and listed, for the one who reads the failure.
  if [ -n "${BRIMLET_JOURNEY_SHOTS:-}" ] && [ -n "${DISPLAY:-}" ]; then
    maim "$BRIMLET_JOURNEY_SHOTS/failure.png" 2>/dev/null || true
    [ -f "${listing:-}" ] && cp "$listing" "$BRIMLET_JOURNEY_SHOTS/failure-listing.txt"
  elif [ -f "${listing:-}" ]; then
    # No folder to keep it in (ctest): the windows and named items the last listing held.
    echo "--- the last listing's windows, menu entries and named items:" >&2
    python3 "$lister" --file "$listing" summary | awk 'NR <= 120' >&2
  fi
  if [ -n "${SCRATCH:-}" ] && [ -f "$SCRATCH/err" ]; then
    echo "--- brimlet's standard error:" >&2
    cat "$SCRATCH/err" >&2
  fi
  exit 1
}

. "$here/../support/test-session.sh"
if [ "${BRIMLET_JOURNEY_INSIDE:-}" != 1 ]; then
  session_begin
  xvfb_start 1512x982x24
  session_private_home
  export BRIMLET_JOURNEY_SHOTS="${2:-}"
  # A warning or worse comes with where it was raised: one seen once in many runs names its caller.
  export QT_MESSAGE_PATTERN='%{type} %{category}: %{message}%{if-warning} | at %{backtrace depth=24 separator=" < "}%{endif}%{if-critical} | at %{backtrace depth=24 separator=" < "}%{endif}'
  session_qt_as_on_desktop
  session_rerun_inside BRIMLET_JOURNEY_INSIDE "$0" "$brimlet"
  exit $?
fi

# Inside the private session bus.
session_continue
openbox_start
trayer_start

mkdir -p "$HOME/Pictures"
session_onboarded_settings "$XDG_CONFIG_HOME" --no-resting-island

export BRIMLET_AUTOMATION=1
listing="$SCRATCH/listing"
# One process answers every listing and every question about it (brimlet_listing.py --serve): a new
# one each time costs more than a step on a busy machine.
coproc lister_process { exec python3 -u "$lister" --serve; }
# Copies that pipelines and subshells keep too (bash closes a coprocess's own in them).
exec {to_lister}>&"${lister_process[1]}" {from_lister}<&"${lister_process[0]}"
# A new listing, kept in $listing.
describe() {
  local answer=""
  printf 'describe\t%s\n' "$listing" >&"$to_lister" && read -r answer <&"$from_lister" &&
    [ "$answer" = ok ]
}
# The last listing's answer to a query: brimlet_listing.py's words (a kind, filters, what to show).
listed() {
  local line
  { printf '%s' "$1"; printf '\t%s' "${@:2}"; printf '\n'; } >&"$to_lister"
  while IFS= read -r line <&"$from_lister"; do
    [ "$line" = end ] && return 0
    printf '%s\n' "${line#>}"
  done
  return 1
}
# The query's filter for an objectName, or with "label:" for a text.
item_filter() { case "$1" in label:*) printf 'text=%s' "${1#label:}" ;; *) printf 'name=%s' "$1" ;; esac; }
# The first enabled item whose objectName (or, with "label:", whose text) matches, as "x y w h".
item_at() { describe || return 1; listed items "$(item_filter "$1")" first; }
# The window of the item item_at found last.
item_window() { listed items "$(item_filter "$1")" first show=window; }
action_at() { describe || return 1; listed actions "text=$1" first; }
has_item() { [ -n "$(item_at "$1")" ]; }
# Whether a new listing holds no item, enabled or not, of these names.
none_listed() {
  local name
  describe || return 1
  for name in "$@"; do [ "$(listed items "name=$name" enabled=any count)" = 0 ] || return 1; done
}
# Whether a visible item named $1 shows within $2 seconds, asked again and again from one process: on
# a loaded machine one listing per new process can take longer than a step that shows for seconds.
# The file $3 is made once the first listing was read: what it watches for may come after that.
seen_within() { python3 "$lister" --watch "$1" "$2" "$3"; }
has_action() { [ -n "$(action_at "$1")" ]; }
# Moves there first, and clicks once the pointer is there and, in the notch window, once the X
# server puts the pointer in that window: the notch takes the pointer only where its input shape
# follows the body, which it sets once the pointer is over it.
click_rect() {
  local x y w h
  read -r x y w h <<<"$1"
  pointer_to $((x + w / 2)) $((y + h / 2))
  if [ "${2:-}" = "Brimlet notch" ]; then
    session_poll 50 pointer_in_brimlet || fail "the notch window never took the pointer at $x,$y"
  fi
  xdotool click 1
}
pointer_at() { [ "$(xdotool getmouselocation | awk '{print $1, $2}')" = "x:$1 y:$2" ]; }
pointer_in_brimlet() {
  local window
  window="$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')"
  [ -n "$window" ] && [ "$(xdotool getwindowpid "$window" 2>/dev/null)" = "$pid" ]
}
pointer_to() {
  xdotool mousemove "$1" "$2"
  session_poll 50 pointer_at "$1" "$2" || fail "the pointer did not get to $1,$2"
}
# Waits up to 20 s for the control to be there and at rest (the same place in two listings): on a
# busy machine a view is still being built, or its panel still slides in, when asked.
settled_at() {
  local r="" previous="" until=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$until" ]; do
    r="$(item_at "$1")"
    [ -n "$r" ] && [ "$r" = "$previous" ] && break
    previous="$r"
    sleep 0.1
  done
  printf '%s' "$r"
}
# The places of a window's named and clickable items, for telling a view at rest from one that moves.
places_of() {
  listed items "window=$1" enabled=any named=1 show=name,rect
  listed items "window=$1" enabled=any named=0 clickable=1 show=rect
}
# Waits up to 20 s for a window's items to rest: the same places in two listings in a row.
at_rest() {
  local previous="" now until=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$until" ]; do
    describe || return 1
    now="$(places_of "$1")"
    [ -n "$now" ] && [ "$now" = "$previous" ] && return 0
    previous="$now"
    sleep 0.1
  done
  return 1
}
# The gallery's page, its tiles with their names, for telling one page from another.
gallery_page() { listed items "window=Brimlet notch" name= enabled=any show=rect,text; }
# The gallery's tool tiles (they carry no text of their own: found by place), once at least four
# rest in the same place with the same names in two listings; given a page as it was, once the
# page shown is another.
gallery_tiles() {
  local previous="" page until=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$until" ]; do
    describe || true
    page="$(gallery_page)"
    if [ "$page" = "$previous" ] && [ "$page" != "${1:-}" ] && [ "$(gallery_tiles_listed | grep -c .)" -ge 4 ]; then
      gallery_tiles_listed
      return 0
    fi
    previous="$page"
    sleep 0.1
  done
  gallery_tiles_listed
}
# Every tile opens its tool in place of the gallery.
gallery_gone() { none_listed toolGallery; }
gallery_tiles_listed() { listed items "window=Brimlet notch" name= clickable=1 min-width=90 min-height=40; }
click_item() {
  local r
  r="$(settled_at "$1")"
  [ -n "$r" ] || fail "no enabled \"$1\" to click"
  click_rect "$r" "$(item_window "$1")"
}
alive() { kill -0 "$pid" 2>/dev/null || { wait "$pid" || status=$?; fail "brimlet ended ($1): status ${status:-?}"; }; }
shot() { [ -n "${BRIMLET_JOURNEY_SHOTS:-}" ] && maim "$BRIMLET_JOURNEY_SHOTS/$1.png" || true; }
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | awk 'NR == 1'; }
# The texts of a card: the items listed within a card's reach right of and below its title.
card_texts() {
  listed items enabled=any show=rect,text | awk -v title="$1" '
    { at = index($0, "|"); n++; label[n] = substr($0, at + 1); split(substr($0, 1, at - 1), r, " "); x[n] = r[1]; y[n] = r[2] }
    label[n] == title && !found { found = 1; tx = x[n]; ty = y[n] }
    END { if (found) for (i = 1; i <= n; i++) if (x[i] >= tx - 20 && x[i] <= tx + 200 && y[i] >= ty - 8 && y[i] <= ty + 40) print label[i] }
  '
}
# No reading invented: a card that shows no value ("—") carries no verdict of its own.
check_readings() {
  local texts
  texts="$(card_texts "CPU / SoC Temp")"
  if grep -qx "—" <<<"$texts" && grep -qxE "Normal|Cool|Warm|Hot" <<<"$texts"; then
    fail "the CPU card judges a temperature it does not have: $(tr '\n' ' ' <<<"$texts")"
  fi
  texts="$(card_texts "System Power Draw")"
  if grep -qx "—" <<<"$texts" && grep -qx "Live" <<<"$texts"; then
    fail "the power card calls a missing reading live: $(tr '\n' ' ' <<<"$texts")"
  fi
}

open_menu() {
  for _ in 1 2 3; do
    xdotool mousemove --window "$(session_tray_icon)" 8 8 click 3
    # Long enough for a busy machine: a second right click while the first menu is on its way
    # closes that menu as it comes (or it closed itself as it came, see Quit below).
    session_poll 100 has_action "Quit" && return 0
    echo "the tray menu did not show or closed itself: right-clicked the icon again" >&2
  done
  fail "the tray menu did not open"
}
menu() { open_menu; click_rect "$(action_at "$1")"; }
island_open() { has_item islandFrame; }
island_closed() { none_listed islandFrame; }
# A request while the notch still collapses from what it showed is not taken: clicked again, as a
# person would.
open_island() {
  island_open && return 0
  for _ in 1 2 3; do
    menu "Show Brimlet Island"
    session_poll 30 island_open && return 0
  done
  fail "\"Show Brimlet Island\" showed no island"
}
# The gallery of an open island, once it shows: asked again, from an island opened again, when the
# click or the island was lost on the way.
open_gallery() {
  local _
  for _ in 1 2 3; do
    open_island
    click_item galleryButton
    session_poll 50 has_item toolGallery && return 0
  done
  fail "\"All tools\" showed no gallery"
}
# Escape closes what the island shows, then the island; its close button when keys do not.
close_everything() {
  local _
  for _ in 1 2; do
    island_closed && return 0
    xdotool key Escape
    session_poll 30 island_closed && return 0
  done
  click_item closeButton
  session_poll 100 island_closed || fail "the island did not close"
}

# 1. Autostart and a menu click together: the second start meets the first during its start-up.
"$brimlet" >"$SCRATCH/out" 2>"$SCRATCH/err" &
pid=$!
session_pids="$session_pids $pid"
# The first start holds the instance socket before it loads the application.
session_poll 100 test -S "$XDG_RUNTIME_DIR/app.fenwold.brimlet.instance" || fail "the first start never took its socket"
status=0
timeout 30 "$brimlet" >/dev/null 2>"$SCRATCH/err-second" || status=$?
# On a busy machine the first may take longer than the 10 s a start waits: that start says so and
# ends with 1, and its request still waits in the socket for the first (checked below).
[ "$status" -eq 0 ] || { [ "$status" -eq 1 ] && grep -q "did not answer" "$SCRATCH/err-second"; } ||
  { cat "$SCRATCH/err-second" >&2; fail "a second start during start-up exited with $status"; }
alive "after a second start during its start-up"
has_icon() { [ -n "$(session_tray_icon)" ]; }
session_poll 200 has_icon || fail "no tray icon"
icons="$(xwininfo -root -tree | awk '/"panel"/ {p=1} p && /"Brimlet": \(/' | tee "$SCRATCH/icons" | wc -l)"
[ "$icons" -eq 1 ] || { cat "$SCRATCH/icons" >&2; fail "$icons tray icons: a second copy runs"; }
session_poll 100 describe || fail "the first start never answered on its socket"
settings_window="$(window_named "^Brimlet Settings$")"
[ -n "$settings_window" ] || fail "the second start's request was not served once the first had started"
xdotool windowminimize "$settings_window"
echo "ok: a second start during start-up left one Brimlet, which came forward"

# 2. The tray menu lists its items.
open_menu
for item in "Show Brimlet Island" "Settings" "Uninstall Brimlet…" "Quit"; do
  has_action "$item" || fail "the tray menu has no \"$item\""
done
shot menu
xdotool key Escape
echo "ok: tray menu"

# 3. The island from the menu; Escape with the pointer elsewhere closes it (keys reach it).
open_island
shot island
pointer_to 60 900
xdotool key Escape
# A busy two-core machine takes seconds to close it and answer the listing: the limit is against a
# lost key, not a slow one.
session_poll 100 island_closed || fail "Escape with the pointer away from the island was lost"
alive "Escape"
echo "ok: keys reach the island with the pointer elsewhere"

# 4. Every clickable control of the island's home, one at a time, from a freshly opened island.
open_island
describe
listed items "window=Brimlet notch" clickable=1 not-names=closeButton,pinButton show=name,rect,text \
  >"$SCRATCH/home-controls"
[ -s "$SCRATCH/home-controls" ] || fail "the island's home listed no control"
# Back home through the island's own header when it offers the way, else by closing and reopening.
go_home() {
  local home
  home="$(item_at homeButton)"
  if [ -n "$home" ] && island_open; then click_rect "$home" "Brimlet notch"; return; fi
  close_everything
  open_island
}
# Unnamed controls (a label changes once used, a slider's percentage) are found again by place.
while IFS='|' read -r name rect label; do
  go_home
  if [ -n "$name" ]; then click_item "$name"; else click_rect "$rect" "Brimlet notch"; fi
  alive "after \"${name:-$label}\" on the island's home"
  shot "home-${name:-$label}"
  # A control that opened a panel of the desktop's (a chooser, a menu) gives way to Escape.
  [ -n "$(window_named '^(Save screenshot|Add files to shelf)$')" ] && xdotool key Escape
done <"$SCRATCH/home-controls"
close_everything
echo "ok: $(wc -l <"$SCRATCH/home-controls") controls of the island's home"

# 5. The gallery's every tool (its tiles carry no text of their own: found by place), each opened
# from a fresh island; the one that shows the capture tiles is the screenshot tool.
open_gallery
gallery_tiles >"$SCRATCH/gallery"
shot gallery
[ "$(wc -l <"$SCRATCH/gallery")" -ge 4 ] || fail "the gallery listed $(wc -l <"$SCRATCH/gallery") tools"
close_everything
screenshots=""
index=0
while IFS= read -r r; do
  index=$((index + 1))
  open_gallery
  gallery_tiles >/dev/null
  click_rect "$r" "Brimlet notch"
  session_poll 100 gallery_gone || fail "the gallery's tile at $r opened no tool"
  at_rest "Brimlet notch" || true
  alive "after the gallery's tool $index"
  shot "tool-$index"
  describe
  check_readings
  has_item tile-window && screenshots="$r"
done <"$SCRATCH/gallery"
close_everything
echo "ok: $index tools of the gallery's first page"
# The second page: its tools by place again.
open_gallery
gallery_tiles >/dev/null
first_page="$(gallery_page)"
click_item nextPage
gallery_tiles "$first_page" >"$SCRATCH/gallery2"
close_everything
second=0
while IFS= read -r r; do
  second=$((second + 1))
  open_gallery
  gallery_tiles >/dev/null
  first_page="$(gallery_page)"
  click_item nextPage
  gallery_tiles "$first_page" >/dev/null
  click_rect "$r" "Brimlet notch"
  session_poll 100 gallery_gone || fail "the gallery's tile at $r opened no tool"
  at_rest "Brimlet notch" || true
  alive "after the gallery's second-page tool $second"
  shot "tool-2-$second"
  describe
  check_readings
  has_item tile-window && screenshots="2 $r"
done <"$SCRATCH/gallery2"
close_everything
echo "ok: $second tools of the gallery's second page"

# 6. A screenshot to a file (the default): the save panel opens and Brimlet lives on; cancelled.
[ -n "$screenshots" ] || fail "no tool of the gallery showed the screenshot tiles"
open_gallery
gallery_tiles >/dev/null
first_page="$(gallery_page)"
case "$screenshots" in
  2\ *) click_item nextPage; gallery_tiles "$first_page" >/dev/null; screenshots="${screenshots#2 }" ;;
esac
click_rect "$screenshots" "Brimlet notch"
click_item tile-window
session_poll 50 session_window_shown '^Save screenshot$' || { alive "the screenshot tile"; fail "no save panel after the screenshot tile"; }
alive "the screenshot tile's save panel"
shot save-panel
xdotool key Escape
save_panel_gone() { ! session_window_shown '^Save screenshot$'; }
session_poll 30 save_panel_gone || fail "the save panel did not close on Escape"
at_rest "Brimlet notch" || true
alive "the save panel cancelled"
echo "ok: screenshot to a file opens its save panel without ending Brimlet"

# 7. The shelf's "Add files…": its panel opens, Brimlet lives on; cancelled.
open_island
# The island reopens on the section it showed last.
session_poll 20 has_item "label:Clipboard & Files" || { click_item homeButton; session_poll 20 has_item "label:Clipboard & Files"; }
click_item "label:Clipboard & Files"
shelf_shown() { has_item addFilesButton || has_item filesSegment; }
session_poll 100 shelf_shown || fail "the clipboard panel did not open"
r="$(settled_at addFilesButton)"
if [ -z "$r" ]; then
  # The shelf is the panel's files segment.
  click_item filesSegment
  r="$(settled_at addFilesButton)"
fi
[ -n "$r" ] || fail "no \"Add files…\" button on the shelf"
click_rect "$r" "Brimlet notch"
session_poll 50 session_window_shown '^Add files to shelf$' || { alive "Add files…"; fail "no open panel after \"Add files…\""; }
alive "the shelf's open panel"
xdotool key Escape
add_panel_gone() { ! session_window_shown '^Add files to shelf$'; }
session_poll 30 add_panel_gone || fail "the open panel did not close on Escape"
alive "the shelf's open panel cancelled"
echo "ok: the shelf's \"Add files…\" opens its panel without ending Brimlet"
# The closed panel left the X focus with the window manager: a click into the island's fields takes
# the keys again, the gallery's search and Quick Notes (the one tool it then finds).
click_item galleryButton
session_poll 30 has_item searchField || fail "no gallery search after the open panel"
click_item searchField
xdotool type --delay 40 "quick notes"
search_typed() { describe && [[ "$(listed items name=searchField enabled=any first show=text)" == *"quick notes"* ]]; }
session_poll 100 search_typed || { shot keys-after-panel; fail "keys typed into the gallery's search after \"Add files…\" was cancelled were lost"; }
describe
tile="$(listed items "window=Brimlet notch" name= clickable=1 min-y=100 min-width=90 min-height=40 first)"
[ -n "$tile" ] || fail "searching the gallery for \"quick notes\" found no tool"
click_rect "$tile"
session_poll 30 has_item noteField || fail "the tool found for \"quick notes\" showed no note field"
click_item noteField
xdotool type --delay 40 "typed after the panel"
note_typed() { describe && [[ "$(listed items name=noteField enabled=any first show=text)" == *"typed after the panel"* ]]; }
session_poll 100 note_typed || { shot keys-after-panel; fail "keys typed into Quick Notes after \"Add files…\" was cancelled were lost"; }
shot keys-after-panel
close_everything
echo "ok: keys typed into Quick Notes arrive after the open panel was cancelled"

# 8. Every settings page.
menu "Settings"
session_poll 50 has_item tab_general || fail "\"Settings\" showed no settings window"
# Minimised at the first step: asked for again, it comes back on screen (a wheel over the bare
# desktop would switch openbox's desktop).
session_poll 50 session_window_shown '^Brimlet Settings$' || fail "\"Settings\" left the minimised settings window off screen"
describe
listed items name-prefix=tab_ enabled=any show=name >"$SCRATCH/tabs"
[ "$(wc -l <"$SCRATCH/tabs")" -ge 5 ] || fail "the settings window listed $(wc -l <"$SCRATCH/tabs") pages"
while IFS= read -r tab; do
  click_item "$tab"
  at_rest "Brimlet Settings" || true
  alive "the settings page $tab"
  shot "settings-$tab"
done <"$SCRATCH/tabs"
# The Utilities page, scrolled through with the wheel to its end, says what is true of this machine.
click_item tab_utilities
at_rest "Brimlet Settings" || true
r="$(settled_at pageScroller)"
[ -n "$r" ] || fail "the Utilities page has no scroller"
read -r sx sy sw sh <<<"$r"
pointer_to $((sx + sw / 2)) $((sy + sh / 2))
: >"$SCRATCH/utilities-texts"
page=""
unmoved=0
for _ in $(seq 200); do
  at_rest "Brimlet Settings" || true
  listed items "window=Brimlet Settings" enabled=any show=name,text >>"$SCRATCH/utilities-texts"
  # The end: three scrolls in a row that moved nothing (one alone may have reached the page before
  # it took the wheel).
  if [ "$(places_of "Brimlet Settings")" = "$page" ]; then
    unmoved=$((unmoved + 1))
    [ "$unmoved" -ge 3 ] && break
  else
    unmoved=0
  fi
  page="$(places_of "Brimlet Settings")"
  pointer_to $((sx + sw / 2)) $((sy + sh / 2))
  xdotool click 5 click 5 click 5
done
alive "scrolling the Utilities page"
grep -q '^noCameraHousingRow|' "$SCRATCH/utilities-texts" ||
  fail "the compressed-island switches show on a screen without a camera notch"
grep -q '|Show Compressed Island at Rest$' "$SCRATCH/utilities-texts" &&
  fail "\"Show Compressed Island at Rest\" is offered on a screen without a camera notch"
if ! ls /sys/class/leds/*kbd_backlight* >/dev/null 2>&1; then
  grep -q '|Keyboard Backlight$' "$SCRATCH/utilities-texts" || fail "the Utilities page never showed its keyboard backlight row"
  grep -q '|Current keyboard brightness' "$SCRATCH/utilities-texts" &&
    fail "a keyboard brightness is shown on a computer without a keyboard backlight"
fi
echo "ok: $(wc -l <"$SCRATCH/tabs") settings pages"

# The face lab: five taps on the brand mark reveal it. A scan preview, then a setup flow started
# before the preview's end: the preview ends only itself, the flow stays.
click_item tab_about
# Five quick taps at one place, as a person taps: looked up once, since the taps must fall within a
# second of each other.
mark="$(settled_at brandMark)"
[ -n "$mark" ] || fail "the About page shows no brand mark"
read -r x y w h <<<"$mark"
pointer_to $((x + w / 2)) $((y + h / 2))
xdotool click --repeat 5 --delay 100 1
session_poll 20 has_item tab_debugFaceLab || fail "five taps on the brand mark revealed no face lab"
click_item tab_debugFaceLab
face_lab_listed() { describe && [ "$(listed items name=previewSuccess enabled=any count)" != 0 ]; }
session_poll 100 face_lab_listed || fail "the face lab's tab showed no face lab"
at_rest "Brimlet Settings" || true
alive "the face lab"
shot face-lab
has_item scanPreviewEnded && fail "the face lab tells of a scan preview's end before any preview"
click_item previewSuccess
click_item startOnboarding
session_poll 100 has_item nextButton || fail "\"Start Onboarding\" over a scan preview showed no setup flow"
# The page tells of the preview's end (its 1.5 s hold): the flow must still be there after it.
session_poll 100 has_item scanPreviewEnded || fail "the face lab's scan preview never ended"
alive "a setup flow over a scan preview"
has_item nextButton || fail "the scan preview's end ended the setup flow started after it"
shot face-lab-onboarding
# Out of it as a user without a camera does: "Skip Face Unlock" on the permissions step, then the
# completion step, not a blank notch, and the flow ends by itself.
click_item nextButton
session_poll 100 has_item skipButton || fail "the setup flow did not move on"
flow_gone() { none_listed nextButton skipButton checkmark; }
# The completion step shows for 3 s: watched for from before the click.
completed=0
for _ in 1 2 3; do
  has_item skipButton || break
  rm -f "$SCRATCH/watching"
  seen_within checkmark 60 "$SCRATCH/watching" &
  watcher=$!
  session_poll 300 test -e "$SCRATCH/watching" || fail "the watch for the completion step never read a listing"
  click_item skipButton
  if wait "$watcher"; then completed=1; break; fi
done
[ "$completed" = 1 ] || fail "\"Skip Face Unlock\" left the notch without its completion step"
shot setup-skipped
session_poll 80 flow_gone || fail "the completion step never ended"
alive "the setup flow ended"
echo "ok: the face lab's preview ends only itself; a skipped setup shows its completion step"
settings_window="$(window_named '^Brimlet Settings$')"
[ -n "$settings_window" ] && xdotool windowminimize "$settings_window" 2>/dev/null || true

# 9. "Uninstall Brimlet…" with the island open: the island closes, the alert is on top and Cancel
# leaves everything in place.
open_island
menu "Uninstall Brimlet…"
session_poll 50 has_action "Cancel" || fail "no uninstall alert"
# The island closes as the alert comes; a busy machine draws that later.
session_poll 100 island_closed || fail "the island stayed open over the uninstall alert"
shot uninstall-alert
click_rect "$(action_at Cancel)"
alert_gone() { describe && [ "$(listed actions text=Cancel count)" = 0 ]; }
session_poll 30 alert_gone || fail "the alert did not close on Cancel"
alive "the uninstall alert cancelled"
[ -f "$XDG_CONFIG_HOME/Brimlet/defaults.json" ] || fail "Cancel removed the settings"
echo "ok: uninstall alert over the island, cancelled"

# 10. A screen locker comes while the island is open.
open_island
i3lock -n >/dev/null 2>&1 &
locker=$!
session_pids="$session_pids $locker"
# The lock holds once i3lock's window covers the screen; Brimlet, asked for its listing, has
# turned its main loop past the lock.
session_poll 100 session_window_shown '^i3lock$' || fail "i3lock did not lock the screen"
session_poll 100 describe || fail "brimlet stopped answering under the lock"
alive "a lock while the island is open"
kill "$locker" 2>/dev/null || true
wait "$locker" 2>/dev/null || true
session_poll 100 describe || fail "brimlet stopped answering after the lock"
alive "the lock ended"
echo "ok: a lock while the island is open"

# 11. Quit from the menu: exit status 0, and nothing but information on standard error.
close_everything
menu "Quit"
# What each thread of brimlet waits in, for a Quit that did not end it.
threads_of() {
  local task
  for task in /proc/"$1"/task/*; do
    echo "  $(cat "$task/comm" 2>/dev/null) $(awk '{print $3}' "$task/stat" 2>/dev/null) $(cat "$task/wchan" 2>/dev/null)"
  done
}
quit_taken() {
  local _
  for _ in 1 2; do
    session_poll 100 session_ended "$pid" && return 0
    # Still answering, with no quit under way: the menu closed before the click reached Quit (now and
    # then Qt's tray menu, opened on the right button's press under the pointer, closes on that
    # button's release). A person opens the menu again.
    describe || break
    echo "Quit left brimlet running and answering: asked again" >&2
    menu "Quit"
  done
  session_poll 300 session_ended "$pid"
}
quit_taken || { threads_of "$pid" >&2; fail "Quit did not end brimlet"; }
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "Quit: exit status $status"
if grep -v -E '^(info|debug) ' "$SCRATCH/err" | grep . >/dev/null; then
  fail "brimlet reported a problem on standard error"
fi
echo "ok: the journey ended with Quit and a quiet terminal"
