#include "OnboardingMetrics.h"

#include "NotchOverlayMetrics.h"

#include <QEasingCurve>
#include <QQmlEngine>

#include <algorithm>

namespace {

OnboardingStep stepNamed(const QString &name)
{
    return OnboardingSteps::fromValue(name).value_or(OnboardingStep::intro);
}

NotchOverlayMetrics::SpringCurve stepSpring()
{
    static const NotchOverlayMetrics::SpringCurve curve = NotchOverlayMetrics::springCurve(0.42, 0.8);
    return curve;
}

} // namespace

OnboardingMetrics::OnboardingMetrics(QObject *parent)
    : QObject(parent)
{
}

OnboardingMetrics *OnboardingMetrics::create(QQmlEngine *engine, QJSEngine *)
{
    return new OnboardingMetrics(engine);
}

QSizeF OnboardingMetrics::panelSize(OnboardingStep step, NotchPanelStyle style, bool introNotice)
{
    // One table for the overlay and the views.
    return NotchOverlayMetrics::onboardingPanelSize(step, style, introNotice);
}

qreal OnboardingMetrics::transitionOffset(OnboardingStep step, NotchPanelStyle style, bool forward, bool inserting,
                                          bool introNotice)
{
    const qreal height = panelSize(step, style, introNotice).height();
    // Forward: the new step rises from below and the old one leaves upwards; back mirrors it.
    return (forward == inserting) ? height : -height;
}

OnboardingMetrics::Padding OnboardingMetrics::contentPadding(NotchPanelStyle style)
{
    return style == NotchPanelStyle::pill ? Padding{30, 32, 36} : Padding{28, 50, 40};
}

NotchPanelStyle OnboardingMetrics::styleNamed(const QString &name)
{
    return name == QLatin1String("pill") ? NotchPanelStyle::pill : NotchPanelStyle::notch;
}

int OnboardingMetrics::stepAnimationMs() const
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(stepSpring().duration).count());
}

qreal OnboardingMetrics::stepAnimationOvershoot() const
{
    // OutBack's default amount, 1.70158, overshoots by 10 %.
    return stepSpring().overshoot * 17.0158;
}

int OnboardingMetrics::stepEasingType() const
{
    return stepSpring().overshoot > 0.001 ? QEasingCurve::OutBack : QEasingCurve::OutCubic;
}

qreal OnboardingMetrics::panelWidth(const QString &step, const QString &style, bool introNotice) const
{
    return panelSize(stepNamed(step), styleNamed(style), introNotice).width();
}

qreal OnboardingMetrics::panelHeight(const QString &step, const QString &style, bool introNotice) const
{
    return panelSize(stepNamed(step), styleNamed(style), introNotice).height();
}

qreal OnboardingMetrics::insertionOffset(const QString &step, const QString &style, const QString &navDirection,
                                         bool introNotice) const
{
    return transitionOffset(stepNamed(step), styleNamed(style), navDirection != QLatin1String("backward"), true,
                            introNotice);
}

qreal OnboardingMetrics::removalOffset(const QString &step, const QString &style, const QString &navDirection,
                                       bool introNotice) const
{
    return transitionOffset(stepNamed(step), styleNamed(style), navDirection != QLatin1String("backward"), false,
                            introNotice);
}

qreal OnboardingMetrics::horizontalPadding(const QString &style) const
{
    return contentPadding(styleNamed(style)).horizontal;
}

qreal OnboardingMetrics::topPadding(const QString &style) const
{
    return contentPadding(styleNamed(style)).top;
}

qreal OnboardingMetrics::bottomPadding(const QString &style) const
{
    return contentPadding(styleNamed(style)).bottom;
}

qreal OnboardingMetrics::enrollClusterTop(const QString &style) const
{
    return styleNamed(style) == NotchPanelStyle::pill ? 30 : 40;
}

qreal OnboardingMetrics::fittedBottomPadding(NotchPanelStyle style, qreal panelHeight, qreal contentHeight)
{
    const Padding padding = contentPadding(style);
    const qreal room = panelHeight - padding.top - contentHeight;
    return std::clamp(room, 12.0, padding.bottom);
}

qreal OnboardingMetrics::fittedBottomPadding(const QString &style, qreal panelHeight, qreal contentHeight) const
{
    return fittedBottomPadding(styleNamed(style), panelHeight, contentHeight);
}
