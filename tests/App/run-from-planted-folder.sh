#!/usr/bin/env bash
# The build folder's programs, started from a folder where someone planted libraries under the
# names they load (libstdc++.so.6, libm.so.6, libc.so.6, libQt6Core.so.6 ...), never look there:
# the dynamic loader tries no relative file for `brimlet --version` (which loads the application
# library and Qt) nor for the fan tool, and both answer as usual. Then every program and library
# of the build folder passes the build's run path check.
# Usage: run-from-planted-folder.sh <brimlet> <ventkeeper> <check-run-path.cmake> <cmake>
set -euo pipefail
brimlet="${1:?brimlet binary}"
ventkeeper="${2:?ventkeeper binary}"
check="${3:?check-run-path.cmake}"
cmake="${4:?cmake}"

fail() { echo "FAIL: $*" >&2; exit 1; }

planted="$(mktemp -d)"
trap 'rm -rf "$planted"' EXIT
for name in libstdc++.so.6 libm.so.6 libc.so.6 libgcc_s.so.1 libQt6Core.so.6 libglib-2.0.so.0 libopencv_core.so.406; do
  printf 'planted, not a library\n' >"$planted/$name"
done

# Runs a program from the planted folder; fails when the loader tried any file by a relative name.
run_from_planted() {
  local label="$1" status=0; shift
  rm -f "$planted"/loader.*
  (cd "$planted" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LD_DEBUG=libs \
      LD_DEBUG_OUTPUT="$planted/loader" timeout 60 "$@" >"$planted/out" 2>"$planted/err") || status=$?
  cat "$planted"/loader.* >"$planted/loaded" 2>/dev/null || true
  grep -q 'trying file=/' "$planted/loaded" || fail "$label: the loader reported nothing: $(head -c 300 "$planted/loaded")"
  if grep -E 'trying file=[^/]' "$planted/loaded" | awk 'NR <= 5' | grep .; then
    fail "$label: the loader looked for libraries in the folder it was started from"
  fi
  [ "$status" -eq 0 ] || { cat "$planted/err" >&2; fail "$label: exit status $status"; }
}

run_from_planted "brimlet --version" "$brimlet" --version
grep -q '[0-9]\.[0-9]' "$planted/out" || fail "brimlet --version printed no version: $(cat "$planted/out")"
echo "ok: brimlet and its application library load nothing from the current folder"

run_from_planted "ventkeeper" "$ventkeeper" --help
echo "ok: the fan tool loads nothing from the current folder"

build="$(cd "$(dirname "$brimlet")/../.." && pwd)"
files=()
while IFS= read -r -d '' file; do
  if head -c 4 "$file" | grep 'ELF' >/dev/null; then files+=("$file"); fi
done < <(find "$build" -path "$build/CMakeFiles" -prune -o -path '*/CMakeFiles/*' -prune -o \
           -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) -print0)
[ "${#files[@]}" -ge 3 ] || fail "found only ${#files[@]} programs and libraries in $build"
list="$(IFS=';'; echo "${files[*]}")"
"$cmake" -DFILES="$list" -P "$check" || fail "a program or library of the build folder has an unsafe run path"
echo "ok: ${#files[@]} programs and libraries of the build folder have safe run paths"
