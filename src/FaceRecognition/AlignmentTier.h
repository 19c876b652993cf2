#pragma once

#include <QString>

#include <optional>

// How the face image handed to an embedder was made.
enum class AlignmentTier {
    fivePoint,   // similarity alignment on both eyes, the nose and both mouth corners
    twoPoint,    // similarity alignment on the two eyes
    paddedCrop,  // the face box grown by 20 % per side, stretched to 112 x 112
};

namespace AlignmentTiers {
QString valueOf(AlignmentTier tier);
std::optional<AlignmentTier> fromValue(const QString &value);
} // namespace AlignmentTiers
