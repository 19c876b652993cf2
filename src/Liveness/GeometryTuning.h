#pragma once

// Limits of the flat-versus-3-D test; the analyser passes the defaults on every frame.
struct GeometryTuning {
    double excessRatioFloor = 1.15;    // excess ratio where the score starts to rise from 0
    double excessRatioCeiling = 2.0;   // ... and where it reaches 1
    double coherenceFloor = 0.35;      // coherence where the coherence factor starts to rise
    double minimumMotion = 0.008;      // interocular distances a pair must move to be analysed
    double minimumYawRangeDegrees = 12;

    friend bool operator==(const GeometryTuning &, const GeometryTuning &) = default;
};
