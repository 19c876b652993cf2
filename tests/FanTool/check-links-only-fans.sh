#!/usr/bin/env bash
# The set-user-ID fan tool links the chips and fans it works on and nothing of the sensors the
# application names (HwmonSensors): code that a privileged program never calls is not in it.
# Usage: check-links-only-fans.sh <ventkeeper>
set -euo pipefail
tool="${1:?ventkeeper}"
symbols="$(nm --demangle --defined-only "$tool")"
grep -q 'HwmonTree::scan' <<<"$symbols" || { echo "FAIL: no symbols to check in $tool" >&2; exit 1; }
if found="$(grep -E 'HwmonSensors|namedTemperatures|processorSensor|batterySensor' <<<"$symbols")"; then
  echo "FAIL: $tool links sensor code it never calls:" >&2
  echo "$found" >&2
  exit 1
fi
echo "ok: $tool links only the fans"
