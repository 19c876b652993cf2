#include "NotchOverlayViewModel.h"
#include "NotchWeatherRimSource.h"

#include "NotificationGlowManager.h"
#include "RestingIslandContentSource.h"
#include "UtilityIslandViewSource.h"

#include "BrimletSettings.h"
#include "LockStateSource.h"

#include <QEasingCurve>

using namespace NotchOverlayMetrics;
using Phase = NotchOverlayController::Phase;

NotchOverlayViewModel::NotchOverlayViewModel(NotchOverlayController &controller, NotificationGlowManager &glow,
                                             BrimletSettings &settings, LockStateSource &lockState,
                                             Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_glow(glow)
    , m_settings(settings)
    , m_lockState(lockState)
    , m_scheduler(scheduler)
    , m_lastPhase(controller.phase())
{
    useSpring(0.45, 0.7);
    m_showsUtilityIsland = showsUtilityIsland();
    connect(this, &NotchOverlayViewModel::layoutChanged, this, [this] {
        const bool shows = showsUtilityIsland();
        if (shows == m_showsUtilityIsland)
            return;
        m_showsUtilityIsland = shows;
        Q_EMIT showsUtilityIslandChanged();
    });
    connect(&m_controller, &NotchOverlayController::phaseChanged, this, &NotchOverlayViewModel::phaseChanged);
    connect(&m_controller, &NotchOverlayController::isPillDockedChanged, this, &NotchOverlayViewModel::scheduleChoreography);
    connect(&m_settings, &BrimletSettings::notchWeatherEnabledChanged, this, &NotchOverlayViewModel::scheduleChoreography);
    connect(&m_glow, &NotificationGlowManager::isGlowActiveChanged, this, &NotchOverlayViewModel::scheduleChoreography);
    connect(&m_glow, &NotificationGlowManager::glowStartTimeChanged, this, &NotchOverlayViewModel::inputsChanged);
    connect(&m_glow, &NotificationGlowManager::isContinuousGlowChanged, this, &NotchOverlayViewModel::inputsChanged);
    connect(&m_controller, &NotchOverlayController::utilityPanelWidthChanged, this, [this] {
        useSpring(0.35, 0.9);
        Q_EMIT layoutChanged();
    });
    connect(&m_controller, &NotchOverlayController::utilityPanelHeightChanged, this, [this] {
        useSpring(0.35, 0.9);
        Q_EMIT layoutChanged();
    });
    connect(&m_controller, &NotchOverlayController::contentChanged, this, [this] {
        if (m_observedFlow)
            disconnect(m_observedFlow, nullptr, this, nullptr);
        m_observedFlow = m_controller.onboardingFlow();
        if (m_observedFlow) {
            connect(m_observedFlow, &OnboardingFlow::stepChanged, this, [this] {
                useSpring(0.45, 0.7);
                Q_EMIT layoutChanged();
            });
        }
        Q_EMIT layoutChanged();
    });
    for (auto signal : {&NotchOverlayController::geometryChanged, &NotchOverlayController::isArmedChanged,
                        &NotchOverlayController::activeUnlockStyleChanged,
                        &NotchOverlayController::isSwitchingDesktopChanged})
        connect(&m_controller, signal, this, &NotchOverlayViewModel::inputsChanged);
    // Where the closed body rests depends on the lock and on what keeps the resting island: a lock
    // that closed the island moved the pill away, and the unlock brings it back.
    connect(&m_controller, &NotchOverlayController::isRestingStateEligibleChanged, this,
            &NotchOverlayViewModel::scheduleChoreography);
    connect(&m_lockState, &LockStateSource::screenLocked, this, &NotchOverlayViewModel::scheduleChoreography);
    connect(&m_lockState, &LockStateSource::screenUnlocked, this, &NotchOverlayViewModel::scheduleChoreography);
    appear();
}

NotchOverlayViewModel::~NotchOverlayViewModel() = default;

void NotchOverlayViewModel::setRestingIslandSource(RestingIslandContentSource *source)
{
    if (m_restingSource)
        disconnect(m_restingSource, nullptr, this, nullptr);
    m_restingSource = source;
    if (m_restingSource)
        connect(m_restingSource, &RestingIslandContentSource::restingIslandContentChanged, this,
                &NotchOverlayViewModel::inputsChanged);
    inputsChanged();
}

void NotchOverlayViewModel::setWeatherRimSource(NotchWeatherRimSource *source)
{
    if (m_weatherRim == source)
        return;
    m_weatherRim = source;
    Q_EMIT weatherRimChanged();
}

QObject *NotchOverlayViewModel::weatherRim() const
{
    return m_weatherRim.data();
}

void NotchOverlayViewModel::setIslandViewSource(UtilityIslandViewSource *source)
{
    if (m_islandViews == source)
        return;
    m_islandViews = source;
    Q_EMIT islandViewsChanged();
}

QObject *NotchOverlayViewModel::islandViews() const
{
    return m_islandViews.data();
}

void NotchOverlayViewModel::inputsChanged()
{
    Q_EMIT layoutChanged();
}

NotchPanelStyle NotchOverlayViewModel::style() const
{
    return m_controller.geometry().style();
}

bool NotchOverlayViewModel::isNotch() const
{
    return style() == NotchPanelStyle::notch;
}

bool NotchOverlayViewModel::isLocked() const
{
    return m_lockState.isScreenLocked();
}

qreal NotchOverlayViewModel::rootWidth() const
{
    return NotchGeometry::panelWidth;
}

qreal NotchOverlayViewModel::rootHeight() const
{
    return NotchGeometry::panelSize(isNotch()).height();
}

bool NotchOverlayViewModel::isMinimalScan() const
{
    return m_controller.content().kind == NotchOverlayController::Content::Kind::scan
           && m_controller.activeUnlockStyle() == UnlockAnimationStyle::minimal;
}

NotchOverlayViewModel::BodyContent NotchOverlayViewModel::bodyContent() const
{
    switch (m_controller.content().kind) {
    case NotchOverlayController::Content::Kind::scan:
        return isMinimalScan() ? BodyContent::minimalScan : BodyContent::scan;
    case NotchOverlayController::Content::Kind::onboarding:
        return BodyContent::onboarding;
    case NotchOverlayController::Content::Kind::utilities:
        break;
    }
    return BodyContent::utilities;
}

bool NotchOverlayViewModel::showsUtilityIsland() const
{
    return bodyContent() == BodyContent::utilities && m_controller.phase() != Phase::closed;
}

QString NotchOverlayViewModel::contentKind() const
{
    switch (bodyContent()) {
    case BodyContent::scan:
        return QStringLiteral("scan");
    case BodyContent::minimalScan:
        return QStringLiteral("minimalScan");
    case BodyContent::onboarding:
        return QStringLiteral("onboarding");
    case BodyContent::utilities:
        break;
    }
    return QStringLiteral("utilities");
}

QString NotchOverlayViewModel::scanMedia() const
{
    if (m_controller.content().kind != NotchOverlayController::Content::Kind::scan)
        return ScanMedias::valueOf(ScanMedia::idle);
    return ScanMedias::valueOf(m_controller.content().media);
}

bool NotchOverlayViewModel::showsWeatherRim() const
{
    const Phase phase = m_controller.phase();
    return m_settings.notchWeatherEnabled() && !m_controller.isArmed() && !isLocked()
           && (phase == Phase::closed || phase == Phase::utilities);
}

bool NotchOverlayViewModel::keepsWeatherAnchor() const
{
    const Phase phase = m_controller.phase();
    return m_settings.notchWeatherEnabled() && !m_controller.isArmed() && !isLocked()
           && (phase == Phase::closed || phase == Phase::collapsing);
}

bool NotchOverlayViewModel::showsGlow() const
{
    return m_glow.isGlowActive();
}

bool NotchOverlayViewModel::targetIsExpanded() const
{
    const Phase phase = m_controller.phase();
    return phase != Phase::closed && phase != Phase::collapsing;
}

bool NotchOverlayViewModel::closedBodyIsPositioned(bool isNotch, bool glowActive, bool keepsWeatherAnchor,
                                                   bool pillDocked)
{
    return isNotch || glowActive || keepsWeatherAnchor || pillDocked;
}

bool NotchOverlayViewModel::restingIslandShowsAtRest(bool isNotch, bool notchWeatherEnabled)
{
    return closedBodyIsPositioned(isNotch, false, notchWeatherEnabled, false);
}

bool NotchOverlayViewModel::targetIsPositioned() const
{
    return targetIsExpanded()
           || closedBodyIsPositioned(isNotch(), m_glow.isGlowActive(), keepsWeatherAnchor(), m_controller.isPillDocked());
}

bool NotchOverlayViewModel::showsRestingIsland() const
{
    return m_controller.isRestingStateEligible() && m_controller.phase() == Phase::closed;
}

qreal NotchOverlayViewModel::restingCameraWidth() const
{
    return isNotch() ? m_controller.closedWidth() : 0;
}

QSizeF NotchOverlayViewModel::closedBodySize() const
{
    const QSizeF closed = m_controller.geometry().closedSize;
    const bool islandClosing = m_controller.content().kind == NotchOverlayController::Content::Kind::utilities
                               && !m_controller.isArmed() && !isLocked();
    if (!showsRestingIsland() && !islandClosing)
        return closed;
    const RestingIslandContent content = m_restingSource ? m_restingSource->restingIslandContent() : RestingIslandContent{};
    return restingBodySize(closed, style(), content);
}

QSizeF NotchOverlayViewModel::openBodySize() const
{
    switch (bodyContent()) {
    case BodyContent::utilities:
        return {m_controller.utilityPanelWidth(), m_controller.utilityPanelHeight()};
    case BodyContent::minimalScan:
        return scanBodySize(style(), true, closedBodySize());
    case BodyContent::scan:
        return scanBodySize(style(), false, closedBodySize());
    case BodyContent::onboarding:
        break;
    }
    const OnboardingFlow *flow = m_controller.onboardingFlow();
    return onboardingPanelSize(flow ? flow->step() : OnboardingStep::intro, style(), flow && flow->showsIntroNotice());
}

Radii NotchOverlayViewModel::radii() const
{
    const OnboardingFlow *flow = m_controller.onboardingFlow();
    const bool enroll = flow && flow->step() == OnboardingStep::enroll;
    return NotchOverlayMetrics::radii(m_visualIsExpanded, style(), bodyContent(), enroll, closedBodySize().height());
}

QSizeF NotchOverlayViewModel::currentSize() const
{
    const QSizeF body = m_visualIsExpanded ? openBodySize() : closedBodySize();
    return NotchOverlayMetrics::currentSize(body, m_visualIsExpanded, m_isHovering, style(), radii().top);
}

qreal NotchOverlayViewModel::verticalOffset() const
{
    return NotchOverlayMetrics::verticalOffset(style(), m_visualIsPositioned, closedBodySize().height());
}

qreal NotchOverlayViewModel::shadowOpacity() const
{
    return NotchOverlayMetrics::shadowOpacity(m_visualIsExpanded, m_isHovering);
}

int NotchOverlayViewModel::bodyAnimationMs() const
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(m_bodyAnimation.duration).count());
}

qreal NotchOverlayViewModel::contentOpacity() const
{
    const qreal switching = m_controller.isSwitchingDesktop() ? 0.4 : 1;
    return switching * (m_visualIsExpanded ? 1 : 0);
}

MinimalUnlockLayout NotchOverlayViewModel::minimalLayout() const
{
    return minimalUnlockLayout(style(), radii().top);
}

void NotchOverlayViewModel::appear()
{
    m_choreographyTask.cancel();
    m_visualIsExpanded = targetIsExpanded();
    m_visualIsPositioned = targetIsPositioned();
    m_bodyAnimation = {};
    Q_EMIT layoutChanged();
    if (m_controller.phase() == Phase::scanning)
        startScanPulse();
    else
        stopScanPulse();
    updateMinimalLock();
}

void NotchOverlayViewModel::disappear()
{
    m_scanPulseTask.cancel();
    m_pulseRunning = false;
}

void NotchOverlayViewModel::phaseChanged()
{
    const Phase phase = m_controller.phase();
    m_lastPhase = phase;
    scheduleChoreography();
    if (phase == Phase::scanning)
        startScanPulse();
    else
        stopScanPulse();
    updateMinimalLock();
    // Haptic feedback on success has no counterpart on this platform.
    if (phase == Phase::closed && !m_isHovering)
        m_didEnterUtilityIsland = false;
    Q_EMIT layoutChanged();
}

void NotchOverlayViewModel::useSpring(double response, double damping)
{
    m_bodyAnimation = springCurve(response, damping);
}

void NotchOverlayViewModel::setVisualIsExpanded(bool expanded)
{
    if (m_visualIsExpanded == expanded)
        return;
    useSpring(0.45, expanded ? 0.7 : 1.0);
    m_visualIsExpanded = expanded;
    Q_EMIT layoutChanged();
}

void NotchOverlayViewModel::setVisualIsPositioned(bool positioned)
{
    if (m_visualIsPositioned == positioned)
        return;
    m_visualIsPositioned = positioned;
    Q_EMIT layoutChanged();
}

void NotchOverlayViewModel::scheduleChoreography()
{
    const bool expand = targetIsExpanded();
    const bool position = targetIsPositioned();
    // A second reason for the same end (a glow as the pill comes in) keeps the steps under way.
    if (m_choreographyTask.isActive() && m_choreographyTarget == std::pair(expand, position)) {
        Q_EMIT layoutChanged();
        return;
    }
    m_choreographyTask.cancel();
    const bool expansionDiffers = expand != m_visualIsExpanded;
    const bool positionDiffers = position != m_visualIsPositioned;
    if (!expansionDiffers && !positionDiffers) {
        Q_EMIT layoutChanged();
        return;
    }
    if (!expansionDiffers) {
        setVisualIsPositioned(position);
        return;
    }
    if (!positionDiffers) {
        setVisualIsExpanded(expand);
        return;
    }
    // A hidden pill moves into place before it grows; a shrinking one shrinks before it leaves.
    m_choreographyTarget = {expand, position};
    if (expand) {
        setVisualIsPositioned(position);
        m_choreographyTask = m_scheduler.after(growDelayAfterPositioning, [this] { setVisualIsExpanded(true); });
    } else {
        setVisualIsExpanded(false);
        m_choreographyTask = m_scheduler.after(moveDelayAfterShrinking, [this, position] { setVisualIsPositioned(position); });
    }
}

void NotchOverlayViewModel::startScanPulse()
{
    if (m_pulseRunning)
        return;
    m_pulseRunning = true;
    m_scanPulseTask = m_scheduler.after(scanPulseStartDelay(style()), [this] { pulseStep(true); });
}

void NotchOverlayViewModel::pulseStep(bool dim)
{
    setScanPulseDimmed(dim, 400);
    m_scanPulseTask = m_scheduler.after(scanPulseHalfPeriod, [this, dim] { pulseStep(!dim); });
}

void NotchOverlayViewModel::stopScanPulse()
{
    m_scanPulseTask.cancel();
    m_pulseRunning = false;
    if (m_isScanPulseDimmed)
        setScanPulseDimmed(false, 200);
}

void NotchOverlayViewModel::setScanPulseDimmed(bool dimmed, int animationMs)
{
    if (m_isScanPulseDimmed == dimmed)
        return;
    m_isScanPulseDimmed = dimmed;
    m_pulseAnimationMs = animationMs;
    Q_EMIT pulseChanged();
}

void NotchOverlayViewModel::updateMinimalLock()
{
    const Phase phase = m_controller.phase();
    // A lock opened on success stays open while the panel closes.
    if (phase == Phase::collapsing)
        return;
    const bool open = phase == Phase::success;
    if (m_isMinimalLockOpen == open)
        return;
    m_isMinimalLockOpen = open;
    Q_EMIT isMinimalLockOpenChanged();
}

void NotchOverlayViewModel::setHovering(bool hovering)
{
    if (hovering) {
        const bool newEntry = !m_isHovering;
        m_isHovering = true;
        m_controller.cancelUtilityCollapse();
        m_didEnterUtilityIsland = true;
        // Haptic feedback on a new entry has no counterpart on this platform.
        if (newEntry) {
            m_bodyAnimation = {std::chrono::milliseconds(180), 0};
            Q_EMIT layoutChanged();
        }
        m_controller.scheduleUtilityHoverExpansion();
        return;
    }
    if (m_isHovering) {
        m_isHovering = false;
        m_bodyAnimation = {std::chrono::milliseconds(180), 0};
        Q_EMIT layoutChanged();
    }
    m_controller.cancelUtilityHoverExpansion();
    if (m_didEnterUtilityIsland && m_controller.phase() == Phase::utilities) {
        m_controller.scheduleUtilityCollapse();
        m_didEnterUtilityIsland = false;
    }
}

void NotchOverlayViewModel::restingIslandClicked()
{
    m_controller.presentUtilities(true);
}

int NotchOverlayViewModel::bodyEasingType() const
{
    return m_bodyAnimation.overshoot > 0.001 ? QEasingCurve::OutBack : QEasingCurve::OutCubic;
}

QRectF NotchOverlayViewModel::bodyReach() const
{
    // OutBack passes its end by 4s³ / 27(s+1)² of the distance, at most of the whole size.
    const qreal s = bodyEasingOvershoot();
    const qreal past = bodyEasingType() == QEasingCurve::OutBack ? 4 * s * s * s / (27 * (s + 1) * (s + 1)) : 0;
    const QSizeF size = currentSize() * (1 + past);
    return {-size.width() / 2, verticalOffset(), size.width(), size.height()};
}

qreal NotchOverlayViewModel::bodyEasingOvershoot() const
{
    // OutBack's default amount, 1.70158, overshoots by 10 %.
    return m_bodyAnimation.overshoot * 17.0158;
}

QString NotchOverlayViewModel::lockSymbol() const
{
    return m_isMinimalLockOpen ? QStringLiteral("lock.open.fill") : QStringLiteral("lock.fill");
}

QDateTime NotchOverlayViewModel::glowStartTime() const
{
    return m_glow.glowStartTime();
}

bool NotchOverlayViewModel::isContinuousGlow() const
{
    return m_glow.isContinuousGlow();
}
