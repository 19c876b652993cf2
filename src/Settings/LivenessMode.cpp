#include "LivenessMode.h"

namespace LivenessModes {

QString valueOf(LivenessMode mode)
{
    return mode == LivenessMode::heavy ? QStringLiteral("heavy") : QStringLiteral("light");
}

std::optional<LivenessMode> fromValue(const QString &raw)
{
    if (raw == QStringLiteral("light"))
        return LivenessMode::light;
    if (raw == QStringLiteral("heavy"))
        return LivenessMode::heavy;
    return std::nullopt;
}

const QList<LivenessMode> &allCases()
{
    static const QList<LivenessMode> cases{LivenessMode::light, LivenessMode::heavy};
    return cases;
}

} // namespace LivenessModes
