#pragma once

#include "ScreenCatalog.h"

// A built-in screen with a camera housing 192 x 32 wide, and an external screen without one.
inline ScreenInfo notchedScreen(const QString &id = QStringLiteral("69733382"))
{
    return {id, QStringLiteral("eDP-1"), QRectF(0, 0, 1512, 982), true, 32,
            QRectF(0, 0, 660, 32), QRectF(852, 0, 660, 32)};
}

inline ScreenInfo plainScreen(const QString &id = QStringLiteral("4280324"), const QRectF &frame = QRectF(1512, -100, 1920, 1080))
{
    return {id, QStringLiteral("HDMI-1"), frame, false, 0, {}, {}};
}
