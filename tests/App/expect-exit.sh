#!/usr/bin/env bash
# expect-exit.sh STATUS LINE PROGRAM [ARGS...]: passes when the program exits with STATUS and its
# standard error is exactly LINE.
set -u
expected_status="$1"; expected_line="$2"; shift 2
err="$("$@" 2>&1 >/dev/null)"
status=$?
if [ "$status" -ne "$expected_status" ] || [ "$err" != "$expected_line" ]; then
  echo "expected status $expected_status and \"$expected_line\"; got status $status and:" >&2
  printf '%s\n' "$err" >&2
  exit 1
fi
