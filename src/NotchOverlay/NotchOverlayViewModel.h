#pragma once

#include "NotchOverlayController.h"
#include "NotchOverlayMetrics.h"

#include "Scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <utility>

class BrimletSettings;
class LockStateSource;
class NotificationGlowManager;
class NotchWeatherRimSource;
class RestingIslandContentSource;
class UtilityIslandViewSource;

// Everything the overlay's root view shows: the body's size, radii, offset and shadow for the
// phase and content, the hover growth, the two-step choreography of growing and shrinking, the
// pulse of the scan media and the minimal style's lock. The view only binds and forwards hover
// and clicks.
class NotchOverlayViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with the overlay controller")

    Q_PROPERTY(bool isNotch READ isNotch NOTIFY layoutChanged)
    Q_PROPERTY(qreal rootWidth READ rootWidth CONSTANT)
    Q_PROPERTY(qreal rootHeight READ rootHeight NOTIFY layoutChanged)
    Q_PROPERTY(bool visualIsExpanded READ visualIsExpanded NOTIFY layoutChanged)
    Q_PROPERTY(bool visualIsPositioned READ visualIsPositioned NOTIFY layoutChanged)
    Q_PROPERTY(qreal bodyWidth READ bodyWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal bodyHeight READ bodyHeight NOTIFY layoutChanged)
    // Where the body comes to rest, with the easing's overshoot past it: x from the body's centre
    // line, y from the view's top.
    Q_PROPERTY(QRectF bodyReach READ bodyReach NOTIFY layoutChanged)
    Q_PROPERTY(qreal topRadius READ topRadius NOTIFY layoutChanged)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius NOTIFY layoutChanged)
    Q_PROPERTY(qreal verticalOffset READ verticalOffset NOTIFY layoutChanged)
    Q_PROPERTY(qreal shadowOpacity READ shadowOpacity NOTIFY layoutChanged)
    Q_PROPERTY(int bodyAnimationMs READ bodyAnimationMs NOTIFY layoutChanged)
    Q_PROPERTY(qreal bodyAnimationOvershoot READ bodyAnimationOvershoot NOTIFY layoutChanged)
    Q_PROPERTY(int positionAnimationMs READ positionAnimationMs CONSTANT)
    Q_PROPERTY(int glowFadeInMs READ glowFadeInMs CONSTANT)
    Q_PROPERTY(int glowFadeOutMs READ glowFadeOutMs CONSTANT)

    Q_PROPERTY(bool showsRestingIsland READ showsRestingIsland NOTIFY layoutChanged)
    Q_PROPERTY(qreal restingCameraWidth READ restingCameraWidth NOTIFY layoutChanged)
    Q_PROPERTY(QString contentKind READ contentKind NOTIFY layoutChanged)
    Q_PROPERTY(qreal contentOpacity READ contentOpacity NOTIFY layoutChanged)
    Q_PROPERTY(qreal contentBlur READ contentBlur NOTIFY layoutChanged)
    Q_PROPERTY(qreal contentScale READ contentScale NOTIFY layoutChanged)
    Q_PROPERTY(bool showsWeatherRim READ showsWeatherRim NOTIFY layoutChanged)
    // The weather subsystem's rim: scene, day flag and the component that draws them; null until set.
    Q_PROPERTY(QObject *weatherRim READ weatherRim NOTIFY weatherRimChanged)
    // The island's views (expanded and resting); null until the island is wired.
    Q_PROPERTY(QObject *islandViews READ islandViews NOTIFY islandViewsChanged)
    // Its own signal, sent only when the answer changes: the island's loader switches on this, and
    // loading the island resizes the panel, which announces a new layout while the loader is
    // still being switched on.
    Q_PROPERTY(bool showsUtilityIsland READ showsUtilityIsland NOTIFY showsUtilityIslandChanged)
    Q_PROPERTY(bool showsGlow READ showsGlow NOTIFY layoutChanged)
    Q_PROPERTY(bool showsHairline READ showsHairline NOTIFY layoutChanged)
    Q_PROPERTY(qreal glowOpacity READ glowOpacity NOTIFY layoutChanged)
    Q_PROPERTY(QDateTime glowStartTime READ glowStartTime NOTIFY layoutChanged)
    Q_PROPERTY(bool isContinuousGlow READ isContinuousGlow NOTIFY layoutChanged)
    Q_PROPERTY(QString panelStyle READ panelStyle NOTIFY layoutChanged)

    Q_PROPERTY(bool isMinimalScan READ isMinimalScan NOTIFY layoutChanged)
    Q_PROPERTY(QString scanMedia READ scanMedia NOTIFY layoutChanged)
    Q_PROPERTY(qreal scanInsetLeading READ scanInsetLeading NOTIFY layoutChanged)
    Q_PROPERTY(qreal scanInsetTrailing READ scanInsetTrailing NOTIFY layoutChanged)
    Q_PROPERTY(qreal scanInsetTop READ scanInsetTop NOTIFY layoutChanged)
    Q_PROPERTY(qreal scanInsetBottom READ scanInsetBottom NOTIFY layoutChanged)
    Q_PROPERTY(qreal minimalEdgeInset READ minimalEdgeInset NOTIFY layoutChanged)
    Q_PROPERTY(qreal minimalLockIconSize READ minimalLockIconSize NOTIFY layoutChanged)
    Q_PROPERTY(qreal minimalMediaWidth READ minimalMediaWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal minimalMediaVerticalInset READ minimalMediaVerticalInset NOTIFY layoutChanged)
    Q_PROPERTY(bool isMinimalLockOpen READ isMinimalLockOpen NOTIFY isMinimalLockOpenChanged)
    Q_PROPERTY(bool isScanPulseDimmed READ isScanPulseDimmed NOTIFY pulseChanged)
    Q_PROPERTY(qreal pulseScale READ pulseScale NOTIFY pulseChanged)
    Q_PROPERTY(qreal pulseOpacity READ pulseOpacity NOTIFY pulseChanged)
    Q_PROPERTY(int pulseAnimationMs READ pulseAnimationMs NOTIFY pulseChanged)
    Q_PROPERTY(bool isHovering READ isHovering NOTIFY layoutChanged)
    Q_PROPERTY(int bodyEasingType READ bodyEasingType NOTIFY layoutChanged)
    Q_PROPERTY(qreal bodyEasingOvershoot READ bodyEasingOvershoot NOTIFY layoutChanged)
    Q_PROPERTY(qreal hairlineOpacity READ hairlineOpacity NOTIFY layoutChanged)
    Q_PROPERTY(bool showsScanAnimation READ showsScanAnimation NOTIFY layoutChanged)
    Q_PROPERTY(QString lockSymbol READ lockSymbol NOTIFY isMinimalLockOpenChanged)

public:
    using BodyContent = NotchOverlayMetrics::BodyContent;

    NotchOverlayViewModel(NotchOverlayController &controller, NotificationGlowManager &glow, BrimletSettings &settings,
                          LockStateSource &lockState, Scheduler &scheduler, QObject *parent = nullptr);
    ~NotchOverlayViewModel() override;

    void setRestingIslandSource(RestingIslandContentSource *source);
    void setWeatherRimSource(NotchWeatherRimSource *source);
    QObject *weatherRim() const;
    void setIslandViewSource(UtilityIslandViewSource *source);
    QObject *islandViews() const;
    // While the island is open or collapsing; it leaves the screen (and its owner) once closed.
    bool showsUtilityIsland() const;

    // The view appeared: take the target state at once, without animation.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void setHovering(bool hovering);
    // A click on the resting island opens the island with key focus.
    Q_INVOKABLE void restingIslandClicked();

    bool isNotch() const;
    qreal rootWidth() const;
    qreal rootHeight() const;
    bool visualIsExpanded() const { return m_visualIsExpanded; }
    bool visualIsPositioned() const { return m_visualIsPositioned; }
    QSizeF closedBodySize() const;
    QSizeF openBodySize() const;
    QSizeF currentSize() const;
    qreal bodyWidth() const { return currentSize().width(); }
    qreal bodyHeight() const { return currentSize().height(); }
    QRectF bodyReach() const;
    NotchOverlayMetrics::Radii radii() const;
    qreal topRadius() const { return radii().top; }
    qreal bottomRadius() const { return radii().bottom; }
    qreal verticalOffset() const;
    qreal shadowOpacity() const;
    int bodyAnimationMs() const;
    qreal bodyAnimationOvershoot() const { return m_bodyAnimation.overshoot; }
    int positionAnimationMs() const { return 250; }
    // The glow eases in over 0.25 s and eases in and out over 0.45 s when it ends.
    int glowFadeInMs() const { return 250; }
    int glowFadeOutMs() const { return 450; }

    bool targetIsExpanded() const;
    bool targetIsPositioned() const;
    // Whether the closed body sits on screen: always on a notch; a pill rests above the screen's
    // edge unless a glow runs, the weather rim holds it or it is docked for a scan.
    static bool closedBodyIsPositioned(bool isNotch, bool glowActive, bool keepsWeatherAnchor, bool pillDocked);
    // Whether a resting island can be seen at rest (no glow, no scan): the settings page offers
    // its switches by this.
    static bool restingIslandShowsAtRest(bool isNotch, bool notchWeatherEnabled);
    bool showsRestingIsland() const;
    qreal restingCameraWidth() const;
    QString contentKind() const;
    BodyContent bodyContent() const;
    qreal contentOpacity() const;
    qreal contentBlur() const { return m_visualIsExpanded ? 0 : 40; }
    qreal contentScale() const { return m_visualIsExpanded ? 1 : 0.3; }
    bool showsWeatherRim() const;
    bool keepsWeatherAnchor() const;
    bool showsGlow() const;
    bool showsHairline() const { return !showsGlow() && m_visualIsExpanded; }
    qreal glowOpacity() const { return showsGlow() ? 1 : 0; }
    QDateTime glowStartTime() const;
    bool isContinuousGlow() const;
    QString panelStyle() const { return NotchPanelStyles::valueOf(style()); }

    bool isMinimalScan() const;
    QString scanMedia() const;
    qreal scanInsetLeading() const { return NotchOverlayMetrics::scanInsets(style()).leading; }
    qreal scanInsetTrailing() const { return NotchOverlayMetrics::scanInsets(style()).trailing; }
    qreal scanInsetTop() const { return NotchOverlayMetrics::scanInsets(style()).top; }
    qreal scanInsetBottom() const { return NotchOverlayMetrics::scanInsets(style()).bottom; }
    NotchOverlayMetrics::MinimalUnlockLayout minimalLayout() const;
    qreal minimalEdgeInset() const { return minimalLayout().edgeInset; }
    qreal minimalLockIconSize() const { return minimalLayout().lockIconSize; }
    qreal minimalMediaWidth() const { return minimalLayout().mediaWidth; }
    qreal minimalMediaVerticalInset() const { return minimalLayout().mediaVerticalInset; }
    bool isMinimalLockOpen() const { return m_isMinimalLockOpen; }
    bool isScanPulseDimmed() const { return m_isScanPulseDimmed; }
    qreal pulseScale() const { return m_isScanPulseDimmed ? NotchOverlayMetrics::dimmedPulseScale : 1; }
    qreal pulseOpacity() const { return m_isScanPulseDimmed ? NotchOverlayMetrics::dimmedPulseOpacity : 1; }
    int pulseAnimationMs() const { return m_pulseAnimationMs; }
    bool isHovering() const { return m_isHovering; }
    // Springs with overshoot ease out past the target (QEasingCurve::OutBack); others ease out.
    int bodyEasingType() const;
    qreal bodyEasingOvershoot() const;
    qreal hairlineOpacity() const { return showsHairline() ? 1 : 0; }
    bool showsScanAnimation() const { return bodyContent() == BodyContent::scan; }
    QString lockSymbol() const;
    bool hasPendingChoreography() const { return m_choreographyTask.isActive(); }

Q_SIGNALS:
    void layoutChanged();
    void weatherRimChanged();
    void islandViewsChanged();
    void showsUtilityIslandChanged();
    void isMinimalLockOpenChanged();
    void pulseChanged();

private:
    NotchPanelStyle style() const;
    bool isLocked() const;
    void phaseChanged();
    void scheduleChoreography();
    void setVisualIsExpanded(bool expanded);
    void setVisualIsPositioned(bool positioned);
    void startScanPulse();
    void stopScanPulse();
    void pulseStep(bool dim);
    void setScanPulseDimmed(bool dimmed, int animationMs);
    void updateMinimalLock();
    void useSpring(double response, double damping);
    void inputsChanged();

    NotchOverlayController &m_controller;
    NotificationGlowManager &m_glow;
    BrimletSettings &m_settings;
    LockStateSource &m_lockState;
    Scheduler &m_scheduler;
    QPointer<RestingIslandContentSource> m_restingSource;
    QPointer<NotchWeatherRimSource> m_weatherRim;
    QPointer<UtilityIslandViewSource> m_islandViews;
    QPointer<OnboardingFlow> m_observedFlow;

    bool m_isHovering = false;
    bool m_didEnterUtilityIsland = false;
    bool m_showsUtilityIsland = false;  // as last announced
    bool m_visualIsExpanded = false;
    bool m_visualIsPositioned = false;
    bool m_isMinimalLockOpen = false;
    bool m_isScanPulseDimmed = false;
    int m_pulseAnimationMs = 400;
    bool m_pulseRunning = false;
    NotchOverlayMetrics::SpringCurve m_bodyAnimation;
    NotchOverlayController::Phase m_lastPhase;
    ScheduledTask m_choreographyTask;
    // Where the pending step leads: expanded, positioned.
    std::pair<bool, bool> m_choreographyTarget;
    ScheduledTask m_scanPulseTask;
};
