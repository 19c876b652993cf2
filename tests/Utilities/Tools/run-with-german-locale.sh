#!/bin/sh
# Compiles de_DE.UTF-8 into a scratch folder (no system change) and runs the test binary with it.
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
localedef -i de_DE -f UTF-8 "$dir/de_DE.UTF-8" >/dev/null 2>&1
if [ ! -d "$dir/de_DE.UTF-8" ]; then
  echo "localedef could not build de_DE.UTF-8" >&2
  exit 1
fi
status=0
LOCPATH="$dir" "$@" >"$dir/out" 2>&1 || status=$?
cat "$dir/out"
if grep -q "SKIPPED" "$dir/out"; then
  echo "the German locale was not active" >&2
  exit 1
fi
exit "$status"
