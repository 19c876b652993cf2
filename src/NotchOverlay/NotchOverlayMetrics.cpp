#include "NotchOverlayMetrics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace NotchOverlayMetrics {

qreal restingExtraWidth(const RestingIslandContent &c)
{
    if (c.isCallActive)
        return 208;
    const qreal m = c.isQazaApproaching ? 96 : 84;
    if (c.showsBattery && c.showsTime)
        return 2 * (c.showsPrayer ? m : 48) + 16;
    if (c.showsBattery)
        return 2 * (c.showsPrayer && c.isQazaApproaching ? 60 : 48) + 16;
    if (c.showsTime)
        return 2 * (c.showsPrayer ? m : 40) + 16;
    if (c.showsPrayer)
        return 2 * (c.isQazaApproaching ? 60 : 46) + 16;
    return 0;
}

QSizeF restingBodySize(const QSizeF &closedSize, NotchPanelStyle style, const RestingIslandContent &content)
{
    const qreal extra = restingExtraWidth(content);
    if (style == NotchPanelStyle::notch)
        return {closedSize.width() + extra, closedSize.height()};
    return {std::max(extra + 50, qreal(80)), closedSize.height()};
}

QSizeF onboardingPanelSize(OnboardingStep step, NotchPanelStyle style, bool introNotice)
{
    switch (step) {
    case OnboardingStep::intro:
        return {380, introNotice ? 280.0 : 175.0};
    case OnboardingStep::permissions:
        return {380, 245};
    case OnboardingStep::securityNotice:
        return {380, 310};
    case OnboardingStep::preSetup:
        return {380, 220};
    case OnboardingStep::selectCamera:
        return {380, 228};
    case OnboardingStep::enroll:
        return {320, style == NotchPanelStyle::notch ? 344.0 : 350.0};
    case OnboardingStep::name:
        return {380, 230};
    case OnboardingStep::password:
        return {380, 260};
    case OnboardingStep::complete:
        return {380, 95};
    }
    return {380, 175};
}

QSizeF scanBodySize(NotchPanelStyle style, bool minimal, const QSizeF &closedBodySize)
{
    const bool notch = style == NotchPanelStyle::notch;
    if (minimal)
        return notch ? QSizeF(closedBodySize.width() + 84, closedBodySize.height() + 12) : QSizeF(150, 40);
    return notch ? QSizeF(220, 200) : QSizeF(180, 180);
}

Radii radii(bool expanded, NotchPanelStyle style, BodyContent content, bool enrollStep, qreal closedBodyHeight)
{
    const bool notch = style == NotchPanelStyle::notch;
    if (!expanded)
        return notch ? Radii{8, 12} : Radii{closedBodyHeight / 2, closedBodyHeight / 2};
    switch (content) {
    case BodyContent::minimalScan:
        return notch ? Radii{12, 22} : Radii{20, 20};
    case BodyContent::onboarding:
        return notch ? Radii{16, enrollStep ? 51.5 : 55} : Radii{48, 48};
    case BodyContent::scan:
    case BodyContent::utilities:
        break;
    }
    return notch ? Radii{16, 60} : Radii{48, 48};
}

QSizeF currentSize(const QSizeF &body, bool expanded, bool hovering, NotchPanelStyle style, qreal topRadius)
{
    const qreal grow = expanded && hovering ? 6 : 0;
    const qreal flares = style == NotchPanelStyle::notch ? 2 * topRadius : 0;
    return {body.width() + grow + flares, body.height() + grow};
}

qreal verticalOffset(NotchPanelStyle style, bool positioned, qreal closedBodyHeight)
{
    if (style == NotchPanelStyle::notch)
        return 0;
    return positioned ? 3 : -(closedBodyHeight + 20);
}

qreal shadowOpacity(bool expanded, bool hovering)
{
    if (!expanded)
        return 0;
    return hovering ? 0.55 : 0.3;
}

ScanInsets scanInsets(NotchPanelStyle style)
{
    if (style == NotchPanelStyle::notch)
        return {40, 40, 26, 30};
    return {32, 32, 32, 32};
}

MinimalUnlockLayout minimalUnlockLayout(NotchPanelStyle style, qreal topRadius)
{
    if (style == NotchPanelStyle::notch)
        return {topRadius + 4, 16, 40, 11};
    return {4, 14, 34, 8};
}

Duration scanPulseStartDelay(NotchPanelStyle style)
{
    return style == NotchPanelStyle::notch ? std::chrono::milliseconds(600) : std::chrono::milliseconds(760);
}

SpringCurve springCurve(double response, double damping)
{
    const double omega = 2 * std::numbers::pi / std::max(response, 1e-3);
    const double zeta = std::clamp(damping, 0.05, 1.0);
    // Time for the envelope (underdamped) or the critically damped response to fall below 1 %.
    double settle = std::log(100.0) / (zeta * omega);
    if (zeta >= 1.0)
        settle = 6.64 / omega;
    const double overshoot = zeta >= 1.0 ? 0.0 : std::exp(-zeta * std::numbers::pi / std::sqrt(1 - zeta * zeta));
    return {std::chrono::duration_cast<Duration>(std::chrono::duration<double>(settle)), overshoot};
}

} // namespace NotchOverlayMetrics
