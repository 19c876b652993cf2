#!/usr/bin/env bash
# scripts/run and scripts/setup on a copy of the checkout whose package list and build step are made
# up: without administrator rights a missing package is named with the command that installs it and
# nothing is built; a failed install stops before building; a start with nothing changed does not
# ask the build tool, a changed, added or deleted source file does.
set -euo pipefail
source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
fail() { echo "FAIL: $*" >&2; exit 1; }

checkout="$scratch/checkout"
mkdir -p "$checkout/scripts/packages" "$checkout/src/App" "$checkout/cmake" "$checkout/resources" "$scratch/bin"
cp "$source_root/scripts/run" "$source_root/scripts/setup" "$checkout/scripts/"
touch "$checkout/CMakeLists.txt" "$checkout/src/App/main.cpp"
# The build step records that it was asked and leaves a program that says it started.
cat >"$checkout/scripts/build" <<'EOF'
#!/usr/bin/env bash
echo built >>"$BRIMLET_BUILD_DIR/../build-calls"
mkdir -p "$BRIMLET_BUILD_DIR/src/App"
touch "$BRIMLET_BUILD_DIR/build.ninja"
printf '#!/bin/sh\necho "brimlet started"\n' >"$BRIMLET_BUILD_DIR/src/App/brimlet"
chmod 755 "$BRIMLET_BUILD_DIR/src/App/brimlet"
touch "$BRIMLET_BUILD_DIR/src/App/libbrimlet-app.so"
EOF
# The model's check and the package query record that they were asked.
printf '#!/bin/sh\necho fetched >>"$(dirname "$0")/../fetch-calls"\nexit 0\n' >"$checkout/scripts/fetch-model"
printf '#!/bin/sh\necho asked >>"%s/dpkg-calls"\nexec /usr/bin/dpkg-query "$@"\n' "$scratch" >"$scratch/bin/dpkg-query"
# sudo as for a user who is not in the sudoers file; apt-get as when the package cannot be had,
# though its simulation names each package, and a plugin's dependency on the PipeWire server; each
# package 1 MB to download and 2 MiB unpacked; npm is there.
printf '#!/bin/sh\necho "Sorry, user may not run sudo." >&2\nexit 1\n' >"$scratch/bin/sudo"
cat >"$scratch/bin/apt-get" <<'EOF2'
#!/bin/sh
[ "$1" = update ] && exit 0
if [ "$1" = install ] && [ "$2" = -s ]; then
  for p in "$@"; do
    case "$p" in -*|install) ;; *) echo "Inst $p (1.0 Debian:12 [all])"; case "$p" in *pipewire*) echo "Inst pipewire (1.0 Debian:12 [amd64])" ;; esac ;; esac
  done
  exit 0
fi
echo "E: Unable to locate package" >&2
exit 100
EOF2
printf '#!/bin/sh\nshift 2\nfor p in "$@"; do printf "Package: %%s\\nSize: 1000000\\nInstalled-Size: 2048\\n\\n" "$p"; done\n' >"$scratch/bin/apt-cache"
printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/npm"
chmod 755 "$checkout/scripts/"* "$scratch/bin/"*
chmod -R a+rwX "$scratch"

# Runs scripts/run as an account without administrator rights (nobody, when this runs as root).
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$scratch" PATH="$scratch/bin:$PATH" "$@"
  else
    env PATH="$scratch/bin:$PATH" "$@"
  fi
}
builds() { [ -f "$checkout/build-calls" ] && wc -l <"$checkout/build-calls" || echo 0; }

# 1. A package missing, no rights: named, with the command, non-zero, nothing built.
printf '# something Brimlet needs\nbrimlet-test-no-such-package bash\n' >"$checkout/scripts/packages/app.txt"
status=0
out="$(as_user DISPLAY=:99 "$checkout/scripts/run" 2>&1 </dev/null)" || status=$?
[ "$status" -ne 0 ] || fail "scripts/run went on without the missing package: $out"
grep -q "something Brimlet needs" <<<"$out" || fail "the reason for the package was not said: $out"
grep -q "sudo apt-get install --no-install-recommends brimlet-test-no-such-package$" <<<"$out" \
  || fail "the install command was not given: $out"
grep -q "brimlet started" <<<"$out" && fail "Brimlet started without its packages"
[ "$(builds)" -eq 0 ] || fail "scripts/run built without its packages"
grep -q "apt will add 1 package(s): 1.0 MB to download, 2.1 MB on disk" <<<"$out" \
  || fail "the install's size was not said before asking: $out"
echo "ok: without administrator rights the missing package and its command are named"

# 1b. What apt adds beside the named package, with the service it enables, is said before asking.
printf '# a plugin\nbrimlet-test-pipewire-plugin\n' >"$checkout/scripts/packages/app.txt"
out="$(as_user DISPLAY=:99 "$checkout/scripts/run" 2>&1 </dev/null)" || true
grep -q "apt will add 2 package(s): 2.0 MB to download, 4.2 MB on disk" <<<"$out" \
  || fail "what apt adds beside the named package was not counted: $out"
grep -q "It enables PipeWire's sound and video server, enabled for every user's session (pipewire)" <<<"$out" \
  || fail "the service the install enables was not said: $out"
echo "ok: apt's own count, sizes and the services it enables are said before asking"

# 1c. Every missing package is named under its reason, also where one reason begins another's
# words (npm's and nodejs's did, and npm was never named).
printf '# fetched through npm (which comes with it)\nbrimlet-test-b brimlet-test-c\n\n# fetched through npm\nbrimlet-test-a\n' \
  >"$checkout/scripts/packages/app.txt"
out="$(as_user DISPLAY=:99 "$checkout/scripts/run" 2>&1 </dev/null)" || true
grep -q "installing 3 Debian package(s)" <<<"$out" || fail "the count of missing packages was wrong: $out"
named="$(sed -n 's/^      //p' <<<"$out")"
for p in brimlet-test-a brimlet-test-b brimlet-test-c; do
  grep -qw -- "$p" <<<"$named" || fail "$p was counted but never named: $out"
done
[ "$(grep -c '^  fetched through npm' <<<"$out")" -eq 2 ] || fail "the two reasons were not both said: $out"
echo "ok: every missing package is named under its reason"

# 2. As root, an install that fails stops before building.
if [ "$(id -u)" -eq 0 ]; then
  status=0
  out="$(env PATH="$scratch/bin:$PATH" DISPLAY=:99 "$checkout/scripts/run" 2>&1 </dev/null)" || status=$?
  [ "$status" -ne 0 ] || fail "a failed install was taken as success: $out"
  grep -q "could not be installed" <<<"$out" || fail "the failed install was not said: $out"
  [ "$(builds)" -eq 0 ] || fail "scripts/run built after a failed install"
  echo "ok: a failed install stops before building"
fi

# 3. Nothing missing: the first start builds, the next asks nothing, a changed file builds again.
# A package wanted only beside one that is not installed is not asked for.
printf '# what is there\nbash coreutils brimlet-test-plugin@brimlet-test-no-such-server\n' >"$checkout/scripts/packages/app.txt"
start() { as_user DISPLAY=:99 "$checkout/scripts/run" 2>&1 </dev/null; }
out="$(start)"
grep -q "brimlet started" <<<"$out" || fail "the first start did not start: $out"
[ "$(builds)" -eq 1 ] || fail "the first start built $(builds) times"
grep -q "first build" <<<"$out" || fail "the first start did not say it builds: $out"
out="$(start)"
[ "$(builds)" -eq 1 ] || fail "a start with nothing changed asked the build tool"
[ "$out" = "$(printf 'brimlet: starting\nbrimlet started')" ] || fail "a start with nothing changed printed more: $out"
touch "$checkout/src/App/Old.cpp"
for change in "touch $checkout/src/App/main.cpp" "touch $checkout/src/App/New.cpp" \
              "rm $checkout/src/App/Old.cpp" "touch $checkout/CMakeLists.txt"; do
  before="$(builds)"
  # Everything older than the last build, then one change after it.
  find "$checkout" -exec touch -h -d '2 minutes ago' {} +
  touch "$checkout/build-app/.run-build-complete"
  out="$(start)"
  [ "$(builds)" -eq "$before" ] || fail "a start with nothing changed since the build asked the build tool"
  as_user sh -c "$change"
  out="$(start)"
  [ "$(builds)" -eq $((before + 1)) ] || fail "after \"$change\" the build was not asked: $out"
  grep -q "building what changed" <<<"$out" || fail "after \"$change\" the build line was missing: $out"
done
echo "ok: a start with nothing changed asks no build; a changed, added or deleted file does"
# With the model in place, a start with nothing changed since the build asks neither the package
# database nor the model's check; a changed model or package list asks both again.
mkdir -p "$checkout/resources/models" && echo model >"$checkout/resources/models/ArcFace.onnx"
chmod -R a+rwX "$checkout/resources"
checks() { cat "$scratch/dpkg-calls" "$checkout/fetch-calls" 2>/dev/null | wc -l; }
for change in "" "touch $checkout/resources/models/ArcFace.onnx" "touch $checkout/scripts/packages/app.txt"; do
  find "$checkout" -exec touch -h -d '2 minutes ago' {} +
  touch "$checkout/build-app/.run-build-complete"
  rm -f "$scratch/dpkg-calls" "$checkout/fetch-calls"
  [ -z "$change" ] || sh -c "$change"
  out="$(start)"
  if [ -z "$change" ]; then
    [ "$(checks)" -eq 0 ] || fail "a start with nothing changed checked the packages or the model"
    [ "$out" = "$(printf 'brimlet: starting\nbrimlet started')" ] || fail "a start with nothing changed printed more: $out"
  else
    grep -q asked "$scratch/dpkg-calls" 2>/dev/null || fail "after \"$change\" the packages were not checked"
    grep -q fetched "$checkout/fetch-calls" 2>/dev/null || fail "after \"$change\" the model was not checked"
  fi
done
echo "ok: a start with nothing changed skips the package and model checks; a changed model or package list makes them"
# The program without the application library it loads is built again.
find "$checkout" -exec touch -h -d '2 minutes ago' {} +
touch "$checkout/build-app/.run-build-complete"
before="$(builds)"
rm "$checkout/build-app/src/App/libbrimlet-app.so"
out="$(start)"
[ "$(builds)" -eq $((before + 1)) ] || fail "a start without the application library did not build it: $out"
echo "ok: a missing application library is built again"
