#include "FanControlMode.h"

namespace FanControlModes {

QString valueOf(FanControlMode mode)
{
    switch (mode) {
    case FanControlMode::automatic: return QStringLiteral("Auto");
    case FanControlMode::custom: return QStringLiteral("Custom");
    case FanControlMode::turbo: return QStringLiteral("Turbo");
    }
    return {};
}

std::optional<FanControlMode> fromValue(const QString &raw)
{
    for (FanControlMode mode : allCases())
        if (valueOf(mode) == raw)
            return mode;
    return std::nullopt;
}

const QList<FanControlMode> &allCases()
{
    static const QList<FanControlMode> cases{FanControlMode::automatic, FanControlMode::custom, FanControlMode::turbo};
    return cases;
}

QString title(FanControlMode mode)
{
    switch (mode) {
    case FanControlMode::automatic: return QStringLiteral("Auto (firmware)");
    case FanControlMode::custom: return QStringLiteral("Custom RPM");
    case FanControlMode::turbo: return QStringLiteral("Turbo 100%");
    }
    return {};
}

QString icon(FanControlMode mode)
{
    switch (mode) {
    case FanControlMode::automatic: return QStringLiteral("sparkles");
    case FanControlMode::custom: return QStringLiteral("slider.horizontal.3");
    case FanControlMode::turbo: return QStringLiteral("bolt.fill");
    }
    return {};
}

} // namespace FanControlModes
