#include "NotchOverlayController.h"

#include "NotchWindowController.h"
#include "UtilityIslandState.h"

#include "BrimletSettings.h"
#include "LockStateSource.h"

#include <QPointer>
#include <QQmlEngine>

#include <algorithm>
#include <memory>

namespace {

const QString callSectionId = QStringLiteral("call-detection");
const QString mediaSectionId = QStringLiteral("media-controls");

} // namespace

NotchOverlayController::NotchOverlayController(NotchWindowController &windowController, Scheduler &scheduler,
                                               BrimletSettings &settings, ScreenCatalog &screens,
                                               LockStateSource &lockState, QObject *parent)
    : QObject(parent)
    , m_windowController(windowController)
    , m_scheduler(scheduler)
    , m_settings(settings)
    , m_screens(screens)
    , m_lockState(lockState)
{
    // The initial geometry is the main screen's; the preferred screen is asked on the first refresh.
    m_geometry = NotchGeometry::forScreen(m_screens.mainScreen());
    m_windowController.onScreenParametersChanged = [this] { refreshGeometry(); };
    m_windowController.onActiveSpaceChanged = [this] { activeSpaceChanged(); };
    m_windowController.onPointerEnteredPanel = [this] { pointerEnteredPanel(); };
    m_windowController.onPointerExitedPanel = [this] { pointerExitedPanel(); };
    m_windowController.onScreenUnlockedSettled = [this] { updateRestingStateVisibility(); };
    connect(&m_lockState, &LockStateSource::screenLocked, this, &NotchOverlayController::notifyEligibility);
    connect(&m_lockState, &LockStateSource::screenUnlocked, this, &NotchOverlayController::notifyEligibility);
    // The island is unreachable under the lock screen and must not show over it.
    connect(&m_lockState, &LockStateSource::screenLocked, this, [this] {
        if (m_phase != Phase::utilities)
            return;
        m_utilityExitTask.cancel();
        if (m_island)
            m_island->setPinned(false);
        collapse();
    });
}

NotchOverlayController::~NotchOverlayController()
{
    m_windowController.onScreenParametersChanged = nullptr;
    m_windowController.onActiveSpaceChanged = nullptr;
    m_windowController.onPointerEnteredPanel = nullptr;
    m_windowController.onPointerExitedPanel = nullptr;
    m_windowController.onScreenUnlockedSettled = nullptr;
}

namespace {
NotchOverlayController *sharedController = nullptr;
}

NotchOverlayController *NotchOverlayController::shared()
{
    return sharedController;
}

void NotchOverlayController::setShared(NotchOverlayController *controller)
{
    sharedController = controller;
}

NotchOverlayController *NotchOverlayController::create(QQmlEngine *, QJSEngine *)
{
    NotchOverlayController *controller = shared();
    QQmlEngine::setObjectOwnership(controller, QQmlEngine::CppOwnership);
    return controller;
}

void NotchOverlayController::installSettingsHooks()
{
    m_settings.restingStateNeedsUpdate = [this] { updateRestingStateVisibility(); };
}

void NotchOverlayController::setUtilityIsland(UtilityIslandState *island)
{
    if (m_island)
        disconnect(m_island, nullptr, this, nullptr);
    m_island = island;
    if (m_island)
        connect(m_island, &UtilityIslandState::restingInputsChanged, this, &NotchOverlayController::notifyEligibility);
    notifyEligibility();
}

void NotchOverlayController::refreshGeometry()
{
    m_geometry = NotchGeometry::forScreen(NotchGeometry::panelScreen(m_screens.screens(), m_settings.preferredDisplayID()));
    Q_EMIT geometryChanged();
}

bool NotchOverlayController::isLocked() const
{
    return m_lockState.isScreenLocked();
}

bool NotchOverlayController::hasLiveActivity() const
{
    if (!m_island)
        return false;
    return (m_island->isCallDetectionEnabled() && m_island->isCallActive())
           || (m_island->isMediaControlsEnabled() && m_island->isMediaPlaying()) || m_island->isFocusTimerRunning()
           || m_island->isRecording();
}

bool NotchOverlayController::isRestingStateEligible() const
{
    const bool wanted = hasLiveActivity() || (m_island && m_island->showsRestingIsland());
    return wanted && m_utilityHoverEnabled && !isLocked();
}

void NotchOverlayController::notifyEligibility()
{
    const bool eligible = isRestingStateEligible();
    if (eligible == m_lastEligibility)
        return;
    m_lastEligibility = eligible;
    Q_EMIT isRestingStateEligibleChanged();
}

void NotchOverlayController::updateInteractivity()
{
    const bool interactive = m_isArmed || m_phase == Phase::onboarding || m_phase == Phase::utilities
                             || m_phase == Phase::failure || (m_phase == Phase::closed && isRestingStateEligible());
    m_windowController.setInteractive(interactive, m_phase == Phase::onboarding);
}

quint64 NotchOverlayController::beginPresentation()
{
    return ++m_presentationToken;
}

void NotchOverlayController::primeWindowIfNeeded(std::function<void()> present)
{
    if (m_hasPrimedWindow) {
        present();
        return;
    }
    // The first presentation shows the closed panel once, then presents on the next turn.
    m_hasPrimedWindow = true;
    setContent(Content::scan(ScanMedia::idle));
    setPhase(Phase::closed);
    m_windowController.show();
    const quint64 token = m_presentationToken;
    m_primeTask = m_scheduler.after(Duration::zero(), [this, token, present = std::move(present)] {
        if (token == m_presentationToken)
            present();
    });
}

void NotchOverlayController::applyRestingWindowDecision(bool includeWeather)
{
    const bool show = (isRestingStateEligible() && m_phase == Phase::closed)
                      || (includeWeather && m_settings.notchWeatherEnabled() && !isLocked());
    if (show) {
        m_windowController.handleScreenUnlocked();
        m_windowController.show();
    } else if (!(isGlowActive && isGlowActive())) {
        // A glow that started while the island closed keeps its window.
        m_windowController.hide();
    }
}

void NotchOverlayController::runDetached(Duration delay, std::function<void()> action)
{
    std::erase_if(m_detachedTasks, [](const ScheduledTask &task) { return !task.isActive(); });
    m_detachedTasks.push_back(m_scheduler.after(delay, std::move(action)));
}

void NotchOverlayController::arm(std::function<void()> onActivate)
{
    beginPresentation();
    setIsArmed(true);
    m_onActivate = std::move(onActivate);
    refreshGeometry();
    setPhase(Phase::closed);
    setContent(Content::scan(ScanMedia::idle));
    setIsPillDocked(false);
    m_windowController.show();
    m_hasPrimedWindow = true;
    updateInteractivity();
    if (m_geometry.isPhysicalNotch) {
        setIsPillDocked(true);
        return;
    }
    // The pill slides in once the panel has drawn its undocked state.
    m_dockTask = m_scheduler.after(Duration::zero(), [this] {
        if (m_isArmed)
            setIsPillDocked(true);
    });
}

void NotchOverlayController::disarm()
{
    setIsArmed(false);
    // A setup flow is not a scan: turning face unlock off (the setup's own Skip does) leaves it on
    // screen to show its last step.
    if (m_phase == Phase::onboarding)
        return;
    m_onActivate = nullptr;
    setIsPillDocked(false);
    // A success result plays to its end; its collapse settles the window.
    if (m_phase == Phase::success || m_phase == Phase::collapsing)
        return;
    m_resolveTask.cancel();
    m_scanTimeoutTask.cancel();
    refreshGeometry();
    setPhase(Phase::closed);
    setContent(Content::scan(ScanMedia::idle));
    m_windowController.setInteractive(false, false);
    if (m_utilityHoverEnabled && !isLocked()) {
        m_windowController.handleScreenUnlocked();
        m_windowController.show();
        updateInteractivity();
        return;
    }
    NotchPanel *panel = m_windowController.panel();
    if (!m_geometry.isPhysicalNotch && (!panel || panel->isVisible())) {
        if (!panel)
            return;
        // The pill slides away before the window goes.
        runDetached(collapseAnimationDuration, [this] {
            if (!m_isArmed && m_phase == Phase::closed && !(isGlowActive && isGlowActive()))
                m_windowController.hide();
        });
        return;
    }
    m_windowController.hide();
}

void NotchOverlayController::beginScanning()
{
    beginPresentation();
    m_resolveTask.cancel();
    m_scanTimeoutTask.cancel();
    refreshGeometry();
    setActiveUnlockStyle(m_settings.effectiveUnlockAnimationStyle());
    setContent(Content::scan(ScanMedia::idle));
    setPhase(Phase::scanning);
    updateInteractivity();
    const int seconds = std::clamp(m_settings.faceDetectionSeconds(), 3, 10);
    m_scanTimeoutTask = m_scheduler.after(std::chrono::seconds(seconds), [this] {
        // A scan that no result ends collapses without result media.
        if (m_phase == Phase::scanning)
            collapse();
    });
}

void NotchOverlayController::finish(bool success)
{
    m_resolveTask.cancel();
    m_scanTimeoutTask.cancel();
    // A result that arrives before a first preview was presented must not be replaced by it.
    m_primeTask.cancel();
    if (success)
        m_windowController.handleScreenUnlocked();
    const bool unstyled = m_activeUnlockStyle == UnlockAnimationStyle::none;
    setContent(Content::scan(unstyled ? ScanMedia::idle : success ? ScanMedia::success : ScanMedia::failure));
    setPhase(success ? Phase::success : Phase::failure);
    updateInteractivity();
    const Duration hold = unstyled ? unstyledHoldDuration : success ? successHoldDuration : failureHoldDuration;
    m_resolveTask = m_scheduler.after(hold, [this] { collapse(); });
}

void NotchOverlayController::collapse()
{
    if (m_phase == Phase::closed || m_phase == Phase::collapsing)
        return;
    refreshGeometry();
    setPhase(Phase::collapsing);
    updateInteractivity();
    // Only the newest collapse may close the panel.
    const quint64 generation = ++m_collapseGeneration;
    m_collapseTask = m_scheduler.after(collapseAnimationDuration, [this, generation] {
        if (generation != m_collapseGeneration || m_phase != Phase::collapsing)
            return;
        setContent(Content::scan(ScanMedia::idle));
        setPhase(Phase::closed);
        if (!m_isArmed)
            applyRestingWindowDecision(true);
        updateInteractivity();
        // Closed away from the pointer (the island's close control lies beside the closed body):
        // the pointer has left the panel, and resting on the notch opens the island again.
        if (!m_windowController.pointerWasOverPanel())
            m_utilityOpeningSuppressed = false;
    });
}

quint64 NotchOverlayController::present(std::optional<UnlockAnimationStyle> styleOverride, std::function<void()> onRetry)
{
    const quint64 token = beginPresentation();
    setIsArmed(false);
    m_onActivate = std::move(onRetry);
    m_resolveTask.cancel();
    m_scanTimeoutTask.cancel();
    refreshGeometry();
    setActiveUnlockStyle(styleOverride ? *styleOverride : m_settings.effectiveUnlockAnimationStyle());
    primeWindowIfNeeded([this] {
        setContent(Content::scan(ScanMedia::idle));
        setPhase(Phase::scanning);
        m_windowController.show();
        updateInteractivity();
    });
    return token;
}

quint64 NotchOverlayController::presentScanPreview(UnlockAnimationStyle style)
{
    return present(style);
}

void NotchOverlayController::finishScanPreview(quint64 token, bool success)
{
    if (token != m_presentationToken)
        return;
    finish(success);
}

void NotchOverlayController::presentOnboarding(OnboardingFlow *flow)
{
    beginPresentation();
    setIsArmed(false);
    m_onActivate = nullptr;
    m_resolveTask.cancel();
    m_scanTimeoutTask.cancel();
    refreshGeometry();
    primeWindowIfNeeded([this, flow = QPointer<OnboardingFlow>(flow)] {
        setContent(Content::onboarding(flow.data()));
        setPhase(Phase::onboarding);
        m_windowController.show();
        updateInteractivity();
    });
}

void NotchOverlayController::dismissOnboarding(const OnboardingFlow *flow)
{
    if (m_content.kind != Content::Kind::onboarding || m_content.flow.data() != flow)
        return;
    setPhase(Phase::collapsing);
    updateInteractivity();
    const quint64 token = m_presentationToken;
    runDetached(collapseAnimationDuration, [this, token] {
        // A flow presented meanwhile, even the same one again, stays.
        if (m_content.kind != Content::Kind::onboarding || token != m_presentationToken)
            return;
        setContent(Content::scan(ScanMedia::idle));
        setPhase(Phase::closed);
        setUtilityHoverEnabled(true);
        applyRestingWindowDecision(false);
        updateInteractivity();
    });
}

void NotchOverlayController::ensureWindowVisibleForGlow()
{
    if (isLocked())
        return;
    refreshGeometry();
    m_windowController.show();
}

void NotchOverlayController::presentUtilities(bool takeFocus)
{
    m_hoverDwellTask.cancel();
    // The panel closing (a lock that ended within the collapse, the island just dismissed) opens
    // again from where it is: a request refused then would be lost, as the end of the collapse
    // hides the window. A setup flow closing ends first: its end turns the island's hover on.
    const bool closing = m_phase == Phase::collapsing && m_collapseTask.isActive()
                         && m_content.kind != Content::Kind::onboarding;
    if (m_phase != Phase::closed && m_phase != Phase::utilities && !closing)
        return;
    if (isLocked() || m_isArmed)
        return;
    m_utilityExitTask.cancel();
    if (closing)
        m_collapseTask.cancel();
    if (m_island) {
        if (m_island->isCallDetectionEnabled() && m_island->isCallActive()) {
            m_island->setSelectedSection(callSectionId);
            m_island->setShowingGallery(false);
        } else if (m_phase == Phase::closed || closing) {
            const bool media = m_island->isSectionEnabled(mediaSectionId) && m_island->isMediaPlaying();
            m_island->setSelectedSection(media ? std::optional<QString>(mediaSectionId) : std::nullopt);
            m_island->setShowingGallery(false);
        }
        if (takeFocus)
            m_island->setPinned(true);
    }
    beginPresentation();
    m_onActivate = nullptr;
    m_resolveTask.cancel();
    m_scanTimeoutTask.cancel();
    refreshGeometry();
    primeWindowIfNeeded([this, takeFocus] {
        setContent(Content::utilities());
        setPhase(Phase::utilities);
        m_windowController.show();
        updateInteractivity();
        if (takeFocus)
            m_windowController.setInteractive(true, true);
    });
}

void NotchOverlayController::dismissUtilities()
{
    if (m_phase != Phase::utilities)
        return;
    m_utilityOpeningSuppressed = m_windowController.pointerWasOverPanel();
    if (m_island)
        m_island->setPinned(false);
    m_utilityExitTask.cancel();
    const quint64 token = m_presentationToken;
    m_dismissedPresentation = token;
    runDetached(Duration::zero(), [this, token] {
        // An island opened again within this turn is a newer presentation and stays.
        if (token == m_presentationToken)
            collapse();
    });
}

std::function<void()> NotchOverlayController::stepAsideForDesktopWindow()
{
    // Closing already (the screenshot tool closed it): it stays closed.
    if (m_phase != Phase::utilities || !m_island || m_dismissedPresentation == m_presentationToken)
        return {};
    const std::optional<QString> section = m_island->selectedSection();
    const bool gallery = m_island->isShowingGallery();
    dismissUtilities();
    const QPointer<NotchOverlayController> self(this);
    const auto comeBack = [self, section, gallery] {
        if (!self || self->m_phase != Phase::closed)
            return;
        self->presentUtilities(true);
        // A live call keeps the page presenting chose.
        if (self->m_phase != Phase::closed && self->m_island
            && !(self->m_island->isCallDetectionEnabled() && self->m_island->isCallActive())) {
            self->m_island->setSelectedSection(section);
            self->m_island->setShowingGallery(gallery);
        }
    };
    return [self, comeBack] {
        if (!self)
            return;
        const bool closing = self->m_phase == Phase::collapsing
                             || (self->m_phase == Phase::utilities
                                 && self->m_dismissedPresentation == self->m_presentationToken);
        if (!closing) {
            comeBack();
            return;
        }
        // Still closing: open again once closed, on the next turn, after the end of the collapse
        // has settled the window (it would hide the island presented from within its phase change).
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(self, &NotchOverlayController::phaseChanged, self, [self, connection, comeBack] {
            if (self->m_phase == Phase::collapsing)
                return;
            disconnect(*connection);
            self->runDetached(Duration::zero(), comeBack);
        });
    };
}

bool NotchOverlayController::hoverMayOpen() const
{
    // A pointer whose leaving may go unheard opens nothing by hover: a click still does.
    return isRestingStateEligible() && m_phase == Phase::closed && !m_utilityOpeningSuppressed && !m_isArmed
           && !isLocked() && !m_windowController.pointerLeavingMayGoUnheard();
}

void NotchOverlayController::scheduleUtilityHoverExpansion()
{
    if (!hoverMayOpen())
        return;
    m_hoverDwellTask = m_scheduler.after(hoverDwellDuration, [this] {
        if (hoverMayOpen())
            presentUtilities(false);
    });
}

void NotchOverlayController::scheduleUtilityCollapse()
{
    m_utilityExitTask.cancel();
    if (m_phase != Phase::utilities)
        return;
    m_utilityExitTask = m_scheduler.after(utilityExitDelay, [this] {
        if (m_phase != Phase::utilities || (m_island && m_island->isPinned()) || m_windowController.pointerWasOverPanel())
            return;
        if (m_windowController.holdsUtilityInteraction())
            scheduleUtilityCollapse();
        else
            dismissUtilities();
    });
}

void NotchOverlayController::cancelUtilityHoverExpansion()
{
    m_hoverDwellTask.cancel();
}

void NotchOverlayController::cancelUtilityCollapse()
{
    m_utilityExitTask.cancel();
}

void NotchOverlayController::enableUtilityHover()
{
    setUtilityHoverEnabled(true);
    if (m_isArmed || isLocked())
        return;
    if (startNotchWeatherIfEnabled)
        startNotchWeatherIfEnabled();
    if (m_phase != Phase::closed)
        return;
    const bool show = isRestingStateEligible() || (m_settings.notchWeatherEnabled() && !isLocked());
    if (show) {
        refreshGeometry();
        m_windowController.handleScreenUnlocked();
        m_windowController.show();
    } else {
        m_windowController.hide();
    }
    updateInteractivity();
}

void NotchOverlayController::updateRestingStateVisibility()
{
    if (isLocked())
        return;
    const bool closed = m_phase == Phase::closed;
    if ((isRestingStateEligible() && closed) || (m_settings.notchWeatherEnabled() && closed && !m_isArmed)) {
        refreshGeometry();
        m_windowController.show();
        updateInteractivity();
        return;
    }
    // A running glow keeps its window.
    if (closed && !m_isArmed && !(isGlowActive && isGlowActive())) {
        m_hoverDwellTask.cancel();
        m_windowController.hide();
        updateInteractivity();
    }
}

void NotchOverlayController::activeSpaceChanged()
{
    if (m_phase != Phase::utilities || isLocked())
        return;
    m_desktopTransitionTask.cancel();
    if (!(reducesMotion && reducesMotion()))
        setIsSwitchingDesktop(true);
    dismissUtilities();
    m_desktopTransitionTask = m_scheduler.after(desktopFadeDuration, [this] { setIsSwitchingDesktop(false); });
}

void NotchOverlayController::pointerEnteredPanel()
{
    m_utilityExitTask.cancel();
    if (hoverMayOpen())
        scheduleUtilityHoverExpansion();
}

void NotchOverlayController::pointerExitedPanel()
{
    m_hoverDwellTask.cancel();
    m_utilityOpeningSuppressed = false;
    scheduleUtilityCollapse();
}

QString NotchOverlayController::phaseName() const
{
    switch (m_phase) {
    case Phase::closed:
        return QStringLiteral("closed");
    case Phase::scanning:
        return QStringLiteral("scanning");
    case Phase::success:
        return QStringLiteral("success");
    case Phase::failure:
        return QStringLiteral("failure");
    case Phase::collapsing:
        return QStringLiteral("collapsing");
    case Phase::utilities:
        return QStringLiteral("utilities");
    case Phase::onboarding:
        return QStringLiteral("onboarding");
    }
    return {};
}

QString NotchOverlayController::contentKind() const
{
    switch (m_content.kind) {
    case Content::Kind::scan:
        return QStringLiteral("scan");
    case Content::Kind::onboarding:
        return QStringLiteral("onboarding");
    case Content::Kind::utilities:
        return QStringLiteral("utilities");
    }
    return {};
}

void NotchOverlayController::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void NotchOverlayController::setContent(const Content &content)
{
    if (m_content == content)
        return;
    m_content = content;
    Q_EMIT contentChanged();
}

void NotchOverlayController::setIsArmed(bool armed)
{
    if (m_isArmed == armed)
        return;
    m_isArmed = armed;
    Q_EMIT isArmedChanged();
}

void NotchOverlayController::setIsPillDocked(bool docked)
{
    if (m_isPillDocked == docked)
        return;
    m_isPillDocked = docked;
    Q_EMIT isPillDockedChanged();
}

void NotchOverlayController::setActiveUnlockStyle(UnlockAnimationStyle style)
{
    if (m_activeUnlockStyle == style)
        return;
    m_activeUnlockStyle = style;
    Q_EMIT activeUnlockStyleChanged();
}

void NotchOverlayController::setIsSwitchingDesktop(bool switching)
{
    if (m_isSwitchingDesktop == switching)
        return;
    m_isSwitchingDesktop = switching;
    Q_EMIT isSwitchingDesktopChanged();
}

void NotchOverlayController::setUtilityPanelWidth(qreal width)
{
    if (qFuzzyCompare(m_utilityPanelWidth, width))
        return;
    m_utilityPanelWidth = width;
    Q_EMIT utilityPanelWidthChanged();
}

void NotchOverlayController::setUtilityPanelHeight(qreal height)
{
    if (qFuzzyCompare(m_utilityPanelHeight, height))
        return;
    m_utilityPanelHeight = height;
    Q_EMIT utilityPanelHeightChanged();
}

void NotchOverlayController::setUtilityHoverEnabled(bool enabled)
{
    m_utilityHoverEnabled = enabled;
    notifyEligibility();
}
