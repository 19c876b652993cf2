#pragma once

#include "CueReading.h"

// What the evaluator knows of one cue: the latest reading, how many frames so far met the cue's
// level (cumulative, not consecutive), and whether that count reached the cue's frame count.
struct LivenessCueState {
    CueReading reading;
    int framesCounted = 0;
    bool hasFired = false;  // never clears until reset

    friend bool operator==(const LivenessCueState &, const LivenessCueState &) = default;
};
