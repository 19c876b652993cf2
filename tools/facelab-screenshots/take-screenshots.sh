#!/bin/sh
# Pictures of the face lab page over a fake camera playing a fixture face, on a private Xvfb
# server: ./take-screenshots.sh <build folder> <output folder>
set -eu
build=${1:?build folder}
out=${2:?output folder}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
export BRIMLET_FACELAB_SCREENSHOTS=$(cd "$out" && pwd)
exec "$here/../../tests/support/run-under-xvfb.sh" --private-home --x11-session --xcb --mark BRIMLET_XVFB \
    "$build/tests/FaceLab/FaceLabTests" \
    --gtest_filter='FaceLabPageFixture.showsTheChartOnceATrialIsRecorded'
