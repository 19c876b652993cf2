#pragma once

#include "NotchPanelStyle.h"
#include "ScreenCatalog.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The closed notch of one screen, the choice of the screen that carries the notch interface, and
// the fixed rules of the panel around it. Points, origin at the top left, y growing downwards.
struct NotchGeometry {
    QSizeF closedSize{80, 24};
    bool isPhysicalNotch = false;

    NotchPanelStyle style() const { return isPhysicalNotch ? NotchPanelStyle::notch : NotchPanelStyle::pill; }
    bool operator==(const NotchGeometry &) const = default;

    // 80 x 24 without a camera housing; otherwise the width between the two auxiliary top areas
    // and the height of the top safe-area inset.
    static NotchGeometry forScreen(const ScreenInfo &screen);
    static NotchGeometry forScreen(const std::optional<ScreenInfo> &screen);

    // The stored display, and nothing when it is not connected; without a stored display the first
    // notched screen, else the main screen (the first of the list). A null id means none stored.
    static std::optional<ScreenInfo> preferredScreen(const QList<ScreenInfo> &screens, const QString &preferredDisplayID);
    // preferredScreen(), else the main screen: what callers that need a screen in every case use.
    static std::optional<ScreenInfo> panelScreen(const QList<ScreenInfo> &screens, const QString &preferredDisplayID);

    // The panel never changes size after creation: 614 wide, tall enough for the tallest
    // onboarding panel of the style plus the notch band (30) or the pill's band and gap (33).
    static constexpr qreal panelWidth = 614;
    static QSizeF panelSize(bool notched);
    // Centred; hangs from the top edge of a screen with a camera housing or without a panel along
    // the top, else from the lower edge of that panel (GNOME's top bar), so it covers none of it.
    static QPointF panelOrigin(const ScreenInfo &screen, const QSizeF &panelSize);

    // Where the pointer counts as over the panel's interactive rectangle, in content coordinates:
    // the rectangle within the content bounds, grown by 4 on every side when taller than 38.
    // Nothing for an absent or degenerate rectangle (empty, infinite or not-a-number size).
    static std::optional<QRectF> hitArea(const std::optional<QRectF> &interactiveRect, const QRectF &contentBounds);
    static bool hitAreaContains(const QRectF &area, const QPointF &point);
};
