#!/usr/bin/env bash
# brimlet's --help and --version answer without a display and without starting; an unknown option
# ends a start with Qt's error text. Usage: run-command-line.sh <brimlet> <version>
set -u
brimlet="${1:?brimlet binary}"
version="${2:?version}"
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

nodisplay=(env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM)
for help in --help -h; do
  status=0
  "${nodisplay[@]}" "$brimlet" "$help" >"$scratch/out" 2>"$scratch/err" || status=$?
  [ "$status" -eq 0 ] || fail "$help exited with $status: $(cat "$scratch/err")"
  head -n1 "$scratch/out" | grep -qx "Usage: .*brimlet \[options\]" || fail "$help gave no usage line: $(cat "$scratch/out")"
  grep -q -- "--version" "$scratch/out" || fail "$help does not list --version"
  # The fan tool is not on PATH: the help names the program's own copy, which answers.
  tool="$(sed -n 's/^Its fan tool, ventkeeper, is not on PATH: \(.*\) (--help lists its commands)\..*$/\1/p' "$scratch/out")"
  [ -n "$tool" ] || fail "$help does not say where the fan tool is: $(cat "$scratch/out")"
  "$tool" --help | awk 'NR == 1' | grep -qx "Usage: ventkeeper auto | turbo | set <rpm>" ||
    fail "$help names $tool as the fan tool, which does not answer --help"
  [ ! -s "$scratch/err" ] || fail "$help wrote to standard error: $(cat "$scratch/err")"
done
echo "ok: --help"

for option in --version -v; do
  status=0
  out="$("${nodisplay[@]}" "$brimlet" "$option" 2>"$scratch/err")" || status=$?
  [ "$status" -eq 0 ] || fail "$option exited with $status"
  [ "$out" = "brimlet $version" ] || fail "$option printed \"$out\""
  [ ! -s "$scratch/err" ] || fail "$option wrote to standard error: $(cat "$scratch/err")"
done
echo "ok: --version"

# An unknown option never starts the application (an offscreen platform, so no display is needed).
status=0
XDG_RUNTIME_DIR="$scratch" HOME="$scratch" QT_QPA_PLATFORM=offscreen timeout 20 "$brimlet" --bogus \
  >/dev/null 2>"$scratch/err" || status=$?
[ "$status" -eq 1 ] || fail "--bogus exited with $status"
grep -qx "brimlet: Unknown option 'bogus'." "$scratch/err" || fail "--bogus said: $(cat "$scratch/err")"
echo "ok: unknown option"
