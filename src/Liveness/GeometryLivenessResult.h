#pragma once

#include <QMap>
#include <QString>

#include <optional>

// The flat-versus-3-D reading of one window with the diagnostics the face lab shows.
struct GeometryLivenessResult {
    float planarResidualScore = 0;  // the cue's level, high for a face with depth
    float planarConfidence = 0;
    int validLandmarkCount = 0;     // landmark points of the newest frame
    int pairsAnalyzed = 0;
    int rejectedPairCount = 0;
    std::optional<double> medianFitResidual;
    std::optional<double> medianProbeResidual;
    std::optional<double> excessRatio;
    std::optional<double> coherence;
    std::optional<double> motionMagnitude;
    QMap<QString, double> diagnosticRatios;

    static GeometryLivenessResult empty() { return {}; }

    friend bool operator==(const GeometryLivenessResult &, const GeometryLivenessResult &) = default;
};
