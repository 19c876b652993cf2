#pragma once

// Per-cue levels (a frame counts when its reading is at or above the level) and frame counts.
struct LivenessTuning {
    float glossLevel = 0.04f;
    int glossFrames = 3;
    float deviceLevel = 0.15f;  // fraction of the face box inside a device rectangle
    int deviceFrames = 3;
    float flatVs3DLevel = 0.25f;
    int flatVs3DFrames = 2;
    float depthPoseLevel = 0.8f;
    int depthPoseFrames = 2;
    int blinkFrames = 1;  // the blink level is fixed at 0.5
    int lightModeMinimumFrames = 3;

    static constexpr float blinkLevel = 0.5f;

    static LivenessTuning defaults() { return {}; }

    friend bool operator==(const LivenessTuning &, const LivenessTuning &) = default;
};
