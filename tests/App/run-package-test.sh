#!/usr/bin/env bash
# The Debian package built from a build folder with CPack: its metadata and file list, then a real
# install into a scratch root (dpkg --root; unpacked with dpkg-deb -x where dpkg cannot run), the
# start-up test against the installed brimlet and a run of its ventkeeper.
# Usage: run-package-test.sh <build folder> <start-up test script>
set -euo pipefail
build="${1:?build folder}"
startup="${2:?start-up test script}"
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$scratch"/out/brimlet_*.deb)"
echo "ok: built $(basename "$deb")"

# Metadata: the libraries it links come from dpkg-shlibdeps; the QML modules and data are named.
info="$(dpkg-deb -f "$deb")"
field() { printf '%s\n' "$info" | sed -n "s/^$1: //p"; }
[ "$(field Package)" = brimlet ] || fail "package name: $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture: $(field Architecture)"
depends="$(field Depends)"
for needed in libc6 libqt6core6 libqt6quick6 libqt6widgets6 libopencv-dnn406 libssl3 qml6-module-qtquick-controls libdlib-data; do
  printf '%s' "$depends" | tr ',' '\n' | grep -q "^ *$needed\b" || fail "Depends lacks $needed: $depends"
done
echo "ok: metadata"

# Files: only what the program needs, in the standard folders, owned by root; no install list.
dpkg-deb -c "$deb" >"$scratch/contents"
awk '$1 !~ /^d/ {print $6}' "$scratch/contents" | sort >"$scratch/files"
{
  printf '%s\n' ./usr/bin/brimlet ./usr/lib/brimlet/libbrimlet-app.so ./usr/libexec/brimlet/ventkeeper ./usr/share/brimlet/THIRD_PARTY_NOTICES.txt \
    ./usr/share/applications/app.fenwold.brimlet.desktop ./usr/share/icons/hicolor/scalable/apps/app.fenwold.brimlet.svg \
    ./usr/share/man/man1/ventkeeper.1.gz
  if [ -f "$build/models/ArcFace.onnx" ]; then echo ./usr/share/brimlet/models/ArcFace.onnx; fi
} | sort >"$scratch/expected"
diff -u "$scratch/expected" "$scratch/files" || fail "package file list"
if awk '{print $2}' "$scratch/contents" | grep -v '^root/root$' | grep . >/dev/null; then fail "files not owned by root"; fi
dpkg-deb -e "$deb" "$scratch/control"
grep -q '/usr/libexec/brimlet/ventkeeper' "$scratch/control/postinst" || fail "postinst does not set up the fan tool"
echo "ok: file list"

# Install into a scratch root: a real dpkg install when run as root, else unpacked.
root="$scratch/root"
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
  dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$scratch/dpkg.log" 2>&1 \
    || { cat "$scratch/dpkg.log" >&2; fail "dpkg -i failed"; }
  [ "$(dpkg --root="$root" -S /usr/bin/brimlet)" = "brimlet: /usr/bin/brimlet" ] || fail "dpkg does not own brimlet"
  mode="$(stat -c '%a %U:%G' "$root/usr/libexec/brimlet/ventkeeper")"
  [ "$mode" = "4750 root:sudo" ] || fail "installed ventkeeper is $mode, not set-user-ID root for sudo"
  echo "ok: installed with dpkg into a scratch root"
else
  dpkg-deb -x "$deb" "$root"
  echo "ok: unpacked (dpkg needs root)"
fi

# The desktop entry and its actions name the packaged program by its absolute path (KWin's fake
# input is offered only so).
diff -u <(printf '%s\n' Exec=/usr/bin/brimlet "Exec=/usr/bin/brimlet --island" "Exec=/usr/bin/brimlet --settings") \
  <(grep '^Exec=' "$root/usr/share/applications/app.fenwold.brimlet.desktop") || fail "the packaged desktop entry's Exec"
echo "ok: desktop entry"

status=0
out="$("$root/usr/libexec/brimlet/ventkeeper" 2>&1)" || status=$?
[ "$status" -eq 1 ] && [ "$out" = "Usage: ventkeeper auto | turbo | set <rpm>" ] || fail "packaged ventkeeper said ($status): $out"
# Its manual page, compressed as Debian ships manual pages and readable by everyone.
[ "$(stat -c '%a' "$root/usr/share/man/man1/ventkeeper.1.gz")" = 644 ] && gzip -t "$root/usr/share/man/man1/ventkeeper.1.gz" ||
  fail "the packaged ventkeeper(1) is not a readable gzip file"
echo "ok: packaged ventkeeper"

"$startup" "$root/usr/bin/brimlet" || fail "the installed brimlet did not pass the start-up test"
echo "ok: installed brimlet starts"
