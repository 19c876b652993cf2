#!/usr/bin/env bash
# `cmake --install` of a build folder into a scratch prefix (as into ~/.local) and with DESTDIR (as a
# packager does): the files the program needs, in the standard folders, and an install list that
# names exactly them. Usage: run-install-test.sh <build folder>
set -euo pipefail
build="${1:?build folder}"
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

expected_files() {  # <prefix>
  printf '%s\n' "$1/bin/brimlet" "$1/lib/brimlet/libbrimlet-app.so" "$1/libexec/brimlet/ventkeeper" "$1/share/brimlet/THIRD_PARTY_NOTICES.txt" \
    "$1/share/applications/app.fenwold.brimlet.desktop" "$1/share/icons/hicolor/scalable/apps/app.fenwold.brimlet.svg" \
    "$1/share/man/man1/ventkeeper.1.gz"
  if [ -f "$build/models/ArcFace.onnx" ]; then printf '%s\n' "$1/share/brimlet/models/ArcFace.onnx"; fi
}

# 1. Into a prefix of the user's own.
prefix="$scratch/home/.local"
cmake --install "$build" --prefix "$prefix" >"$scratch/log" || { cat "$scratch/log" >&2; fail "cmake --install failed"; }
manifest="$prefix/share/brimlet/install-manifest.txt"
(expected_files "$prefix"; echo "$manifest") | sort >"$scratch/expected"
find "$prefix" -type f | sort >"$scratch/found"
diff -u "$scratch/expected" "$scratch/found" || fail "installed files differ from the expected list"
grep '^file ' "$manifest" | cut -c6- | sort >"$scratch/listed"
diff -u "$scratch/expected" "$scratch/listed" || fail "the install list does not name exactly the installed files"
for folder in "$prefix/share/brimlet" "$prefix/libexec/brimlet" "$prefix/lib/brimlet" "$prefix/share/brimlet/models"; do
  grep -qx "folder $folder" "$manifest" || fail "the install list does not name $folder"
done
[ "$(grep -c '^folder ' "$manifest")" -eq 4 ] || fail "the install list names folders that are not Brimlet's"
[ -x "$prefix/bin/brimlet" ] && [ -x "$prefix/libexec/brimlet/ventkeeper" ] || fail "programs are not executable"
# KWin offers its fake input (Brimlet's typing on KDE Plasma) only to programs whose entry asks for it.
grep -qx 'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input' "$prefix/share/applications/app.fenwold.brimlet.desktop" ||
  fail "the installed desktop entry does not ask for KWin's fake input"
# Its actions, for a desktop shortcut to reach the running copy: the island and the settings. All of
# them name the installed program by its absolute path: KWin compares that with the client's
# /proc/<pid>/exe and does not look a bare name up.
entry="$prefix/share/applications/app.fenwold.brimlet.desktop"
check_exec() {  # <entry> <Exec value of the program>
  grep -qx 'Actions=island;settings;' "$1" || fail "$1 lacks its actions"
  diff -u <(printf '%s\n' "Exec=$2" "Exec=$2 --island" "Exec=$2 --settings") <(grep '^Exec=' "$1") ||
    fail "$1 does not name the installed program by its absolute path"
}
check_exec "$entry" "$prefix/bin/brimlet"
echo "ok: cmake --install into a user prefix"

# A prefix whose path needs quoting in a desktop entry (a space, a dollar sign, a percent sign):
# quoted as the desktop entry format asks, so that the desktop runs exactly that program.
odd="$scratch/my home/\$x%/.local"
cmake --install "$build" --prefix "$odd" >"$scratch/log" || { cat "$scratch/log" >&2; fail "cmake --install into $odd failed"; }
check_exec "$odd/share/applications/app.fenwold.brimlet.desktop" "\"$scratch/my home/\\\\\$x%%/.local/bin/brimlet\""
echo "ok: a prefix that needs quoting"

# The copy scripts/run starts from its build folder gets the same entry, naming that program, from
# scripts/desktop-entry (the step for KDE's typing that the README and the setup's help name).
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
XDG_DATA_HOME="$scratch/data" BRIMLET_BUILD_DIR="$build" "$source_dir/scripts/desktop-entry" >"$scratch/log" ||
  { cat "$scratch/log" >&2; fail "scripts/desktop-entry failed"; }
check_exec "$scratch/data/applications/app.fenwold.brimlet.desktop" "$(cd "$build" && pwd -P)/src/App/brimlet"
grep -qx 'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input' "$scratch/data/applications/app.fenwold.brimlet.desktop" ||
  fail "scripts/desktop-entry's entry does not ask for KWin's fake input"
status=0
XDG_DATA_HOME="$scratch/data" BRIMLET_BUILD_DIR="$scratch/unbuilt" "$source_dir/scripts/desktop-entry" 2>"$scratch/log" || status=$?
[ "$status" -ne 0 ] && grep -q "scripts/run first" "$scratch/log" || fail "scripts/desktop-entry without a build said ($status): $(cat "$scratch/log")"
echo "ok: scripts/desktop-entry names the build folder's program"

# The installed tool answers and names itself without a folder.
status=0
out="$("$prefix/libexec/brimlet/ventkeeper" 2>&1)" || status=$?
[ "$status" -eq 1 ] && [ "$out" = "Usage: ventkeeper auto | turbo | set <rpm>" ] || fail "installed ventkeeper said ($status): $out"
# Its manual page: troff that formats without a warning, with the exit statuses, the record in /run
# and how the fans are handed back; the tool's help names it.
page="$prefix/share/man/man1/ventkeeper.1.gz"
warnings="$(gzip -dc "$page" | groff -man -ww -z 2>&1)" && [ -z "$warnings" ] || fail "ventkeeper(1) does not format cleanly: $warnings"
for part in '^\.SH "EXIT STATUS"' '^\.SH "HANDING THE FANS BACK"' '^\.SH COMMANDS' '^\.I /run/app\.fenwold\.brimlet\.ventkeeper\.state$'; do
  gzip -dc "$page" | grep "$part" >/dev/null || fail "ventkeeper(1) lacks $part"
done
"$prefix/libexec/brimlet/ventkeeper" --help | grep -F 'ventkeeper(1)' >/dev/null || fail "ventkeeper --help does not name its manual page"
# The installed program answers without a display.
out="$(env --unset=DISPLAY --unset=WAYLAND_DISPLAY "$prefix/bin/brimlet" --version)" || fail "brimlet --version failed"
case "$out" in "brimlet "*) ;; *) fail "brimlet --version said: $out" ;; esac
out="$(env --unset=DISPLAY --unset=WAYLAND_DISPLAY "$prefix/bin/brimlet" --help)" || fail "brimlet --help failed"
grep -qF "ventkeeper, is not on PATH: $prefix/libexec/brimlet/ventkeeper (" <<<"$out" ||
  fail "the installed brimlet --help does not name the installed fan tool: $out"
echo "ok: installed programs answer"

# 2. With DESTDIR: the list names the final paths, not the staging folder.
DESTDIR="$scratch/stage" cmake --install "$build" --prefix /usr >"$scratch/log" || fail "DESTDIR install failed"
(expected_files /usr; echo /usr/share/brimlet/install-manifest.txt) | sort >"$scratch/expected"
grep '^file ' "$scratch/stage/usr/share/brimlet/install-manifest.txt" | cut -c6- | sort >"$scratch/listed"
diff -u "$scratch/expected" "$scratch/listed" || fail "the staged install list names staging paths"
check_exec "$scratch/stage/usr/share/applications/app.fenwold.brimlet.desktop" /usr/bin/brimlet
echo "ok: DESTDIR install"
