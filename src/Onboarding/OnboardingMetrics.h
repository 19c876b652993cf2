#pragma once

#include "NotchPanelStyle.h"
#include "OnboardingStep.h"

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The numbers the overlay, the onboarding root view and the step views share: the panel size per
// step and style, the step transition's offsets and spring, and the content paddings.
class OnboardingMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The step spring (response 0.42 s, damping 0.8) as a timed curve.
    Q_PROPERTY(int stepAnimationMs READ stepAnimationMs CONSTANT)
    Q_PROPERTY(qreal stepAnimationOvershoot READ stepAnimationOvershoot CONSTANT)
    Q_PROPERTY(int stepEasingType READ stepEasingType CONSTANT)
    Q_PROPERTY(qreal transitionBlur READ transitionBlur CONSTANT)

public:
    struct Padding {
        qreal horizontal = 0, top = 0, bottom = 0;
        bool operator==(const Padding &) const = default;
    };

    explicit OnboardingMetrics(QObject *parent = nullptr);
    static OnboardingMetrics *create(QQmlEngine *, QJSEngine *);

    // `introNotice`: the intro carries a notice (OnboardingController::showsIntroNotice).
    static QSizeF panelSize(OnboardingStep step, NotchPanelStyle style, bool introNotice = false);
    // Where a step's content starts (inserting) or goes (removing), in points down from its place.
    static qreal transitionOffset(OnboardingStep step, NotchPanelStyle style, bool forward, bool inserting,
                                  bool introNotice = false);
    static Padding contentPadding(NotchPanelStyle style);
    // Only "pill" takes the pill numbers; anything else is a notch.
    static NotchPanelStyle styleNamed(const QString &name);

    int stepAnimationMs() const;
    qreal stepAnimationOvershoot() const;
    int stepEasingType() const;
    qreal transitionBlur() const { return 12; }

    Q_INVOKABLE qreal panelWidth(const QString &step, const QString &style, bool introNotice = false) const;
    Q_INVOKABLE qreal panelHeight(const QString &step, const QString &style, bool introNotice = false) const;
    Q_INVOKABLE qreal insertionOffset(const QString &step, const QString &style, const QString &navDirection,
                                      bool introNotice = false) const;
    Q_INVOKABLE qreal removalOffset(const QString &step, const QString &style, const QString &navDirection,
                                    bool introNotice = false) const;
    Q_INVOKABLE qreal horizontalPadding(const QString &style) const;
    Q_INVOKABLE qreal topPadding(const QString &style) const;
    Q_INVOKABLE qreal bottomPadding(const QString &style) const;
    // The style's bottom padding, given up (down to 12) where the content would otherwise be cut
    // off at the panel's bottom edge.
    static qreal fittedBottomPadding(NotchPanelStyle style, qreal panelHeight, qreal contentHeight);
    Q_INVOKABLE qreal fittedBottomPadding(const QString &style, qreal panelHeight, qreal contentHeight) const;
    // The capture cluster's distance from the panel's top.
    Q_INVOKABLE qreal enrollClusterTop(const QString &style) const;
};
