#pragma once

#include <QList>
#include <QString>

#include <optional>

enum class UnlockAnimationStyle { none, minimal, original };

namespace UnlockAnimationStyles {
QString valueOf(UnlockAnimationStyle style);
std::optional<UnlockAnimationStyle> fromValue(const QString &raw);
const QList<UnlockAnimationStyle> &allCases();
// The styles a user can pick; switching the animation off is a separate setting.
const QList<UnlockAnimationStyle> &selectableCases();
} // namespace UnlockAnimationStyles
