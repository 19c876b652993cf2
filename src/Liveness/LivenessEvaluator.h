#pragma once

#include "CueReading.h"
#include "LivenessSnapshot.h"
#include "LivenessTuning.h"

#include <map>
#include <set>

// Counts, per cue, the frames whose reading met the cue's level, and decides: denying cues
// first, then light mode's minimum frames or heavy mode's first fired confirming cue.
struct LivenessEvaluator {
    LivenessMode mode = LivenessMode::light;
    LivenessTuning tuning;
    std::set<LivenessCue> enabledCues{LivenessCue::glossGlare, LivenessCue::deviceDetected, LivenessCue::flatVs3D,
                                      LivenessCue::depthPose, LivenessCue::blink};
    std::map<LivenessCue, LivenessCueState> states;
    int framesObserved = 0;

    LivenessSnapshot observe(const std::map<LivenessCue, CueReading> &readings);

private:
    LivenessDecision currentDecision() const;
    bool fired(LivenessCue cue) const;
};
