#pragma once

// One cue's evidence in the current window: how strong (level) and how trustworthy
// (confidence; 0 means there was no measurement). Both 0...1.
struct CueReading {
    float level = 0;
    float confidence = 0;

    friend bool operator==(const CueReading &, const CueReading &) = default;
};
