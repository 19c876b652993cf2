#include "UnlockAnimationStyle.h"

namespace UnlockAnimationStyles {

QString valueOf(UnlockAnimationStyle style)
{
    switch (style) {
    case UnlockAnimationStyle::none: return QStringLiteral("none");
    case UnlockAnimationStyle::minimal: return QStringLiteral("minimal");
    case UnlockAnimationStyle::original: return QStringLiteral("original");
    }
    return {};
}

std::optional<UnlockAnimationStyle> fromValue(const QString &raw)
{
    for (UnlockAnimationStyle style : allCases())
        if (valueOf(style) == raw)
            return style;
    return std::nullopt;
}

const QList<UnlockAnimationStyle> &allCases()
{
    static const QList<UnlockAnimationStyle> cases{UnlockAnimationStyle::none, UnlockAnimationStyle::minimal,
                                                   UnlockAnimationStyle::original};
    return cases;
}

const QList<UnlockAnimationStyle> &selectableCases()
{
    static const QList<UnlockAnimationStyle> cases{UnlockAnimationStyle::minimal, UnlockAnimationStyle::original};
    return cases;
}

} // namespace UnlockAnimationStyles
