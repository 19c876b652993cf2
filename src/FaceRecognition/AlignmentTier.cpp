#include "AlignmentTier.h"

namespace AlignmentTiers {

QString valueOf(AlignmentTier tier)
{
    switch (tier) {
    case AlignmentTier::fivePoint:
        return QStringLiteral("5-point");
    case AlignmentTier::twoPoint:
        return QStringLiteral("2-point (eyes only)");
    case AlignmentTier::paddedCrop:
        return QStringLiteral("padded crop (no alignment)");
    }
    return {};
}

std::optional<AlignmentTier> fromValue(const QString &value)
{
    for (AlignmentTier tier : {AlignmentTier::fivePoint, AlignmentTier::twoPoint, AlignmentTier::paddedCrop}) {
        if (AlignmentTiers::valueOf(tier) == value)
            return tier;
    }
    return std::nullopt;
}

} // namespace AlignmentTiers
