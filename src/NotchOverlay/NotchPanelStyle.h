#pragma once

#include <QString>

// The outline of everything that hangs from the top edge: a notch body on a screen with a camera
// housing, a floating pill elsewhere.
enum class NotchPanelStyle { notch, pill };

namespace NotchPanelStyles {
inline QString valueOf(NotchPanelStyle style)
{
    return style == NotchPanelStyle::notch ? QStringLiteral("notch") : QStringLiteral("pill");
}
} // namespace NotchPanelStyles
