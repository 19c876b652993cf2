#pragma once

#include "LivenessCue.h"
#include "LivenessCueState.h"
#include "LivenessDecision.h"
#include "LivenessMode.h"

#include <map>

// The analyser's answer for one frame.
struct LivenessSnapshot {
    LivenessDecision decision;
    LivenessMode mode = LivenessMode::light;  // the mode used for this frame
    std::map<LivenessCue, LivenessCueState> cueStates;
    int frameCount = 0;  // frames observed since creation or reset

    static LivenessSnapshot empty() { return {}; }

    friend bool operator==(const LivenessSnapshot &, const LivenessSnapshot &) = default;
};
