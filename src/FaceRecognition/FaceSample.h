#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One captured embedding of an enrolled person.
struct FaceSample {
    std::vector<float> embedding;
    std::optional<QString> pose;     // "center", "left", "top_left", ... as the enrolment flow writes it
    QDateTime capturedAt;
    std::optional<float> quality;    // the detector's capture quality, 0...1, when known

    // How much this sample counts in its identity's template: a centred pose (or none) weighs 3.5,
    // any other 1.0; a quality that is known and below 0.5 (or NaN) drops the factor 1.25 to 1.0.
    float templateWeight() const;

    bool operator==(const FaceSample &) const = default;
};
