#include "NotchGeometry.h"

#include <cmath>

namespace {

constexpr qreal minimumPanelHeight = 640;
// The tallest onboarding panels: the enrolment step, 344 in the notch style and 350 as a pill.
constexpr qreal tallestOnboardingHeightNotch = 344;
constexpr qreal tallestOnboardingHeightPill = 350;
constexpr qreal hitAreaGrowthThreshold = 38;
constexpr qreal hitAreaGrowth = 4;

bool isUsable(const QRectF &rect)
{
    const qreal w = rect.width();
    const qreal h = rect.height();
    return !rect.isNull() && !rect.isEmpty() && std::isfinite(w) && std::isfinite(h) && std::isfinite(rect.x())
           && std::isfinite(rect.y());
}

} // namespace

NotchGeometry NotchGeometry::forScreen(const ScreenInfo &screen)
{
    if (!(screen.safeAreaTopInset > 0))
        return {};
    // An absent auxiliary area counts as 0 wide.
    const qreal left = screen.auxiliaryTopLeftArea.isValid() ? screen.auxiliaryTopLeftArea.width() : 0;
    const qreal right = screen.auxiliaryTopRightArea.isValid() ? screen.auxiliaryTopRightArea.width() : 0;
    return {QSizeF(screen.frame.width() - left - right, screen.safeAreaTopInset), true};
}

NotchGeometry NotchGeometry::forScreen(const std::optional<ScreenInfo> &screen)
{
    return screen ? forScreen(*screen) : NotchGeometry{};
}

std::optional<ScreenInfo> NotchGeometry::preferredScreen(const QList<ScreenInfo> &screens, const QString &preferredDisplayID)
{
    if (!preferredDisplayID.isNull()) {
        for (const ScreenInfo &screen : screens) {
            if (screen.displayID == preferredDisplayID)
                return screen;
        }
        return std::nullopt;
    }
    for (const ScreenInfo &screen : screens) {
        if (screen.safeAreaTopInset > 0)
            return screen;
    }
    if (screens.isEmpty())
        return std::nullopt;
    return screens.first();
}

std::optional<ScreenInfo> NotchGeometry::panelScreen(const QList<ScreenInfo> &screens, const QString &preferredDisplayID)
{
    if (auto preferred = preferredScreen(screens, preferredDisplayID))
        return preferred;
    if (screens.isEmpty())
        return std::nullopt;
    return screens.first();
}

QSizeF NotchGeometry::panelSize(bool notched)
{
    const qreal tallest = notched ? tallestOnboardingHeightNotch : tallestOnboardingHeightPill;
    const qreal band = notched ? 24 + 6 : 24 + 6 + 3;
    return {panelWidth, std::max(minimumPanelHeight, tallest) + band};
}

QPointF NotchGeometry::panelOrigin(const ScreenInfo &screen, const QSizeF &panelSize)
{
    const qreal below = forScreen(screen).isPhysicalNotch ? 0 : screen.topPanelHeight;
    return {screen.frame.center().x() - panelSize.width() / 2, screen.frame.top() + below};
}

std::optional<QRectF> NotchGeometry::hitArea(const std::optional<QRectF> &interactiveRect, const QRectF &contentBounds)
{
    if (!interactiveRect || !isUsable(*interactiveRect))
        return std::nullopt;
    QRectF area = interactiveRect->intersected(contentBounds);
    // A rectangle wholly outside the content must not grow into a small area at the origin.
    if (area.isNull())
        return std::nullopt;
    if (interactiveRect->height() > hitAreaGrowthThreshold)
        area.adjust(-hitAreaGrowth, -hitAreaGrowth, hitAreaGrowth, hitAreaGrowth);
    return area;
}

bool NotchGeometry::hitAreaContains(const QRectF &area, const QPointF &point)
{
    // Half-open like the pointer tests of the window system: the far edges are outside.
    return point.x() >= area.left() && point.x() < area.right() && point.y() >= area.top() && point.y() < area.bottom();
}
