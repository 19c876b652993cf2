#!/bin/sh
# Compiles de_DE.UTF-8 into a scratch folder (no system change) and runs the test binary with it.
set -eu
. "$(dirname "$0")/../../support/test-session.sh"
session_begin
localedef -i de_DE -f UTF-8 "$session_scratch/de_DE.UTF-8" >/dev/null 2>&1 || true
if [ ! -d "$session_scratch/de_DE.UTF-8" ]; then
  echo "localedef could not build de_DE.UTF-8" >&2
  exit 1
fi
# The tests skip when the German locale is not active.
LOCPATH="$session_scratch" session_run_tests "$@"
