#pragma once

#include "NotchPanelStyle.h"
#include "OnboardingStep.h"

#include "Clock.h"

#include <QSizeF>

// The numbers of the overlay's root view: body sizes per phase and content, corner radii, hover
// growth, offsets, insets and the timing of its transitions. Pure functions of their arguments.
namespace NotchOverlayMetrics {

// What the compressed resting island shows beside the camera housing.
struct RestingIslandContent {
    bool showsBattery = false;
    bool showsTime = false;
    bool isCallActive = false;       // call detection on and a call active
    bool showsPrayer = false;        // the prayer section on, shown in the notch, a current prayer
    bool isQazaApproaching = false;
    bool operator==(const RestingIslandContent &) const = default;
};

// What the expanded body holds.
enum class BodyContent { scan, minimalScan, onboarding, utilities };

struct Radii {
    qreal top = 0;
    qreal bottom = 0;
    bool operator==(const Radii &) const = default;
};

struct ScanInsets {
    qreal leading = 0, trailing = 0, top = 0, bottom = 0;
    bool operator==(const ScanInsets &) const = default;
};

struct MinimalUnlockLayout {
    qreal edgeInset = 0, lockIconSize = 0, mediaWidth = 0, mediaVerticalInset = 0;
    bool operator==(const MinimalUnlockLayout &) const = default;
};

// A spring given by its response (seconds) and damping fraction, as a timed curve: how long it
// takes to settle within 1 % and how far it overshoots (a fraction of the distance).
struct SpringCurve {
    Duration duration{};
    qreal overshoot = 0;
};

// The extra width the resting island adds to the closed body.
qreal restingExtraWidth(const RestingIslandContent &content);
QSizeF restingBodySize(const QSizeF &closedSize, NotchPanelStyle style, const RestingIslandContent &content);
// `introNotice`: the intro carries a notice (OnboardingFlow::showsIntroNotice).
QSizeF onboardingPanelSize(OnboardingStep step, NotchPanelStyle style, bool introNotice = false);
// The open body for scan content (minimal or not); the closed body is that of the current state.
QSizeF scanBodySize(NotchPanelStyle style, bool minimal, const QSizeF &closedBodySize);
Radii radii(bool expanded, NotchPanelStyle style, BodyContent content, bool enrollStep, qreal closedBodyHeight);
// The drawn size: the body, grown by 6 while expanded and hovered, widened by both flares on a notch.
QSizeF currentSize(const QSizeF &body, bool expanded, bool hovering, NotchPanelStyle style, qreal topRadius);
// On a pill, 3 below the top edge in place, else hidden above it.
qreal verticalOffset(NotchPanelStyle style, bool positioned, qreal closedBodyHeight);
qreal shadowOpacity(bool expanded, bool hovering);
ScanInsets scanInsets(NotchPanelStyle style);
MinimalUnlockLayout minimalUnlockLayout(NotchPanelStyle style, qreal topRadius);
Duration scanPulseStartDelay(NotchPanelStyle style);

constexpr Duration scanPulseHalfPeriod = std::chrono::milliseconds(450);
constexpr Duration growDelayAfterPositioning = std::chrono::milliseconds(160);
constexpr Duration moveDelayAfterShrinking = std::chrono::milliseconds(180);
constexpr qreal dimmedPulseScale = 0.97;
constexpr qreal dimmedPulseOpacity = 0.65;

SpringCurve springCurve(double responseSeconds, double dampingFraction);

} // namespace NotchOverlayMetrics
