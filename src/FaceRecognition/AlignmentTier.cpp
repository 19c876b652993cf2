#include "AlignmentTier.h"

namespace AlignmentTiers {

QString rawValue(AlignmentTier tier)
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

std::optional<AlignmentTier> fromRawValue(const QString &rawValue)
{
    for (AlignmentTier tier : {AlignmentTier::fivePoint, AlignmentTier::twoPoint, AlignmentTier::paddedCrop}) {
        if (AlignmentTiers::rawValue(tier) == rawValue)
            return tier;
    }
    return std::nullopt;
}

} // namespace AlignmentTiers
