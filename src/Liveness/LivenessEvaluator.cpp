#include "LivenessEvaluator.h"

namespace {
struct CueLimits {
    float level;
    int frames;
};

CueLimits limits(LivenessCue cue, const LivenessTuning &tuning)
{
    switch (cue) {
    case LivenessCue::glossGlare:
        return {tuning.glossLevel, tuning.glossFrames};
    case LivenessCue::deviceDetected:
        return {tuning.deviceLevel, tuning.deviceFrames};
    case LivenessCue::flatVs3D:
        return {tuning.flatVs3DLevel, tuning.flatVs3DFrames};
    case LivenessCue::depthPose:
        return {tuning.depthPoseLevel, tuning.depthPoseFrames};
    case LivenessCue::blink:
        return {LivenessTuning::blinkLevel, tuning.blinkFrames};
    }
    return {1, 1};
}
} // namespace

LivenessSnapshot LivenessEvaluator::observe(const std::map<LivenessCue, CueReading> &readings)
{
    ++framesObserved;
    for (LivenessCue cue : LivenessCues::allCases()) {
        LivenessCueState state = states.contains(cue) ? states.at(cue) : LivenessCueState{};
        const auto found = readings.find(cue);
        const CueReading reading = found != readings.end() ? found->second : CueReading{};
        const CueLimits cueLimits = limits(cue, tuning);
        // Counts are cumulative: a frame below the level changes neither the count nor the flag.
        if (reading.confidence > 0 && reading.level >= cueLimits.level) {
            ++state.framesCounted;
            if (state.framesCounted >= cueLimits.frames)
                state.hasFired = true;
        }
        state.reading = reading;
        states[cue] = state;
    }
    return LivenessSnapshot{currentDecision(), mode, states, framesObserved};
}

bool LivenessEvaluator::fired(LivenessCue cue) const
{
    const auto found = states.find(cue);
    return enabledCues.contains(cue) && found != states.end() && found->second.hasFired;
}

LivenessDecision LivenessEvaluator::currentDecision() const
{
    for (LivenessCue cue : {LivenessCue::glossGlare, LivenessCue::deviceDetected})
        if (fired(cue))
            return LivenessDecision::denied(cue);
    if (mode == LivenessMode::light)
        return framesObserved < tuning.lightModeMinimumFrames ? LivenessDecision::pending()
                                                              : LivenessDecision::confirmed();
    for (LivenessCue cue : {LivenessCue::flatVs3D, LivenessCue::depthPose, LivenessCue::blink})
        if (fired(cue))
            return LivenessDecision::confirmed(cue);
    return LivenessDecision::pending();
}
