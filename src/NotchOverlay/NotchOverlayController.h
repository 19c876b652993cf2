#pragma once

#include "NotchGeometry.h"
#include "NotchWindowController.h"
#include "OnboardingFlow.h"
#include "ScanMedia.h"

#include "ScanPreviewPresenter.h"
#include "Scheduler.h"
#include "UnlockAnimationStyle.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

class BrimletSettings;
class LockStateSource;
class QJSEngine;
class QQmlEngine;
class ScreenCatalog;
class UtilityIslandState;

// The one state machine behind the notch panel: the phase and content the overlay draws, the
// closed-notch geometry, the island's size and every delay between these states. Only it decides
// whether the panel is shown, hidden, interactive or key.
class NotchOverlayController : public QObject, public ScanPreviewPresenter {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY phaseChanged)
    Q_PROPERTY(QString contentKind READ contentKind NOTIFY contentChanged)
    Q_PROPERTY(QString scanMedia READ scanMediaName NOTIFY contentChanged)
    Q_PROPERTY(QObject *onboardingFlow READ onboardingFlowObject NOTIFY contentChanged)
    Q_PROPERTY(qreal closedWidth READ closedWidth NOTIFY geometryChanged)
    Q_PROPERTY(qreal closedHeight READ closedHeight NOTIFY geometryChanged)
    Q_PROPERTY(bool isPhysicalNotch READ isPhysicalNotch NOTIFY geometryChanged)
    Q_PROPERTY(QString panelStyle READ panelStyleName NOTIFY geometryChanged)
    Q_PROPERTY(bool isArmed READ isArmed NOTIFY isArmedChanged)
    Q_PROPERTY(bool isPillDocked READ isPillDocked NOTIFY isPillDockedChanged)
    Q_PROPERTY(QString activeUnlockStyle READ activeUnlockStyleName NOTIFY activeUnlockStyleChanged)
    Q_PROPERTY(bool isSwitchingDesktop READ isSwitchingDesktop NOTIFY isSwitchingDesktopChanged)
    Q_PROPERTY(qreal utilityPanelWidth READ utilityPanelWidth WRITE setUtilityPanelWidth NOTIFY utilityPanelWidthChanged)
    Q_PROPERTY(qreal utilityPanelHeight READ utilityPanelHeight WRITE setUtilityPanelHeight NOTIFY utilityPanelHeightChanged)
    Q_PROPERTY(bool isRestingStateEligible READ isRestingStateEligible NOTIFY isRestingStateEligibleChanged)
    Q_PROPERTY(NotchWindowController *windowController READ windowController CONSTANT)

public:
    enum class Phase { closed, scanning, success, failure, collapsing, utilities, onboarding };
    Q_ENUM(Phase)

    // What the expanded panel holds. Equal when the media are equal, or for the same flow object.
    struct Content {
        enum class Kind { scan, onboarding, utilities };
        Kind kind = Kind::scan;
        ScanMedia media = ScanMedia::idle;
        QPointer<OnboardingFlow> flow;

        static Content scan(ScanMedia media) { return {Kind::scan, media, {}}; }
        static Content onboarding(OnboardingFlow *flow) { return {Kind::onboarding, ScanMedia::idle, flow}; }
        static Content utilities() { return {Kind::utilities, ScanMedia::idle, {}}; }
        bool operator==(const Content &other) const
        {
            return kind == other.kind && media == other.media && flow.data() == other.flow.data();
        }
    };

    static constexpr Duration successHoldDuration = std::chrono::milliseconds(1700);
    static constexpr Duration failureHoldDuration = std::chrono::milliseconds(5000);
    static constexpr Duration unstyledHoldDuration = std::chrono::milliseconds(400);
    static constexpr Duration collapseAnimationDuration = std::chrono::milliseconds(700);
    static constexpr Duration hoverDwellDuration = std::chrono::milliseconds(320);
    static constexpr Duration utilityExitDelay = std::chrono::milliseconds(450);
    static constexpr Duration desktopFadeDuration = std::chrono::milliseconds(280);

    NotchOverlayController(NotchWindowController &windowController, Scheduler &scheduler, BrimletSettings &settings,
                           ScreenCatalog &screens, LockStateSource &lockState, QObject *parent = nullptr);
    ~NotchOverlayController() override;

    // The process instance, made and registered by the application at start-up (tools may register
    // their own); null before that.
    static NotchOverlayController *shared();
    static void setShared(NotchOverlayController *controller);
    static NotchOverlayController *create(QQmlEngine *, QJSEngine *);
    // The settings model asks this controller to re-evaluate the resting window.
    void installSettingsHooks();

    // The island and the stores behind its live activities; without one nothing is live and no
    // resting island is asked for.
    void setUtilityIsland(UtilityIslandState *island);
    // Starts the notch weather when its settings allow (called when hovering is enabled).
    std::function<void()> startNotchWeatherIfEnabled;
    // Whether a notification glow runs; a running glow keeps the window up.
    std::function<bool()> isGlowActive;
    // The system asks to reduce motion: a desktop switch then closes the island without the fade.
    std::function<bool()> reducesMotion;

    // Lock screen (face unlock).
    void arm(std::function<void()> onActivate);
    void disarm();
    void beginScanning();
    void finish(bool success);
    // Scan preview outside the lock flow; returns the presentation's token.
    quint64 present(std::optional<UnlockAnimationStyle> styleOverride, std::function<void()> onRetry = {});

    // Onboarding flows. Dismissing is ignored unless that very flow is shown.
    void presentOnboarding(OnboardingFlow *flow);
    void dismissOnboarding(const OnboardingFlow *flow);

    // The utility island and the resting window.
    Q_INVOKABLE void presentUtilities(bool takeFocus);
    Q_INVOKABLE void dismissUtilities();
    // Closes the open island for a window the desktop places itself (its file dialog), which would
    // open under it. What it returns opens the island again on the same page once that window has
    // answered; empty where no island was open.
    std::function<void()> stepAsideForDesktopWindow();
    Q_INVOKABLE void scheduleUtilityHoverExpansion();
    Q_INVOKABLE void scheduleUtilityCollapse();
    Q_INVOKABLE void cancelUtilityHoverExpansion();
    Q_INVOKABLE void cancelUtilityCollapse();
    void enableUtilityHover();
    void updateRestingStateVisibility();
    void ensureWindowVisibleForGlow();

    // ScanPreviewPresenter: a pending finish of an old preview never ends a newer presentation.
    quint64 presentScanPreview(UnlockAnimationStyle style) override;
    void finishScanPreview(quint64 token, bool success) override;

    Phase phase() const { return m_phase; }
    QString phaseName() const;
    const Content &content() const { return m_content; }
    QString contentKind() const;
    QString scanMediaName() const { return ScanMedias::valueOf(m_content.media); }
    OnboardingFlow *onboardingFlow() const { return m_content.flow.data(); }
    QObject *onboardingFlowObject() const { return m_content.flow.data(); }
    const NotchGeometry &geometry() const { return m_geometry; }
    qreal closedWidth() const { return m_geometry.closedSize.width(); }
    qreal closedHeight() const { return m_geometry.closedSize.height(); }
    bool isPhysicalNotch() const { return m_geometry.isPhysicalNotch; }
    QString panelStyleName() const { return NotchPanelStyles::valueOf(m_geometry.style()); }
    bool isArmed() const { return m_isArmed; }
    bool isPillDocked() const { return m_isPillDocked; }
    UnlockAnimationStyle activeUnlockStyle() const { return m_activeUnlockStyle; }
    QString activeUnlockStyleName() const { return UnlockAnimationStyles::valueOf(m_activeUnlockStyle); }
    bool isSwitchingDesktop() const { return m_isSwitchingDesktop; }
    qreal utilityPanelWidth() const { return m_utilityPanelWidth; }
    void setUtilityPanelWidth(qreal width);
    qreal utilityPanelHeight() const { return m_utilityPanelHeight; }
    void setUtilityPanelHeight(qreal height);
    bool isRestingStateEligible() const;
    NotchWindowController *windowController() const { return &m_windowController; }
    bool hasPendingActivation() const { return bool(m_onActivate); }

Q_SIGNALS:
    void phaseChanged();
    void contentChanged();
    void geometryChanged();
    void isArmedChanged();
    void isPillDockedChanged();
    void activeUnlockStyleChanged();
    void isSwitchingDesktopChanged();
    void utilityPanelWidthChanged();
    void utilityPanelHeightChanged();
    void isRestingStateEligibleChanged();

private:
    void collapse();
    void refreshGeometry();
    bool isLocked() const;
    bool hasLiveActivity() const;
    bool hoverMayOpen() const;
    void updateInteractivity();
    void primeWindowIfNeeded(std::function<void()> present);
    void applyRestingWindowDecision(bool includeWeather);
    quint64 beginPresentation();
    void runDetached(Duration delay, std::function<void()> action);
    void activeSpaceChanged();
    void pointerEnteredPanel();
    void pointerExitedPanel();

    void setPhase(Phase phase);
    void setContent(const Content &content);
    void setIsArmed(bool armed);
    void setIsPillDocked(bool docked);
    void setActiveUnlockStyle(UnlockAnimationStyle style);
    void setIsSwitchingDesktop(bool switching);
    void setUtilityHoverEnabled(bool enabled);
    void notifyEligibility();

    NotchWindowController &m_windowController;
    Scheduler &m_scheduler;
    BrimletSettings &m_settings;
    ScreenCatalog &m_screens;
    LockStateSource &m_lockState;
    QPointer<UtilityIslandState> m_island;

    Phase m_phase = Phase::closed;
    Content m_content;
    NotchGeometry m_geometry;
    bool m_isArmed = false;
    bool m_isPillDocked = false;
    UnlockAnimationStyle m_activeUnlockStyle = UnlockAnimationStyle::original;
    bool m_isSwitchingDesktop = false;
    qreal m_utilityPanelWidth = 520;   // points, written by the island view
    qreal m_utilityPanelHeight = 350;  // points, written by the island view
    bool m_lastEligibility = false;

    bool m_utilityHoverEnabled = true;
    bool m_utilityOpeningSuppressed = false;
    bool m_hasPrimedWindow = false;
    std::function<void()> m_onActivate;
    // Every presentation takes a new token; delayed steps of an older one then do nothing.
    quint64 m_presentationToken = 0;
    // The presentation dismissUtilities() closes on the next turn (0: none).
    quint64 m_dismissedPresentation = 0;
    quint64 m_collapseGeneration = 0;

    ScheduledTask m_hoverDwellTask;
    ScheduledTask m_utilityExitTask;
    ScheduledTask m_scanTimeoutTask;
    ScheduledTask m_resolveTask;
    ScheduledTask m_desktopTransitionTask;
    ScheduledTask m_collapseTask;
    ScheduledTask m_primeTask;
    ScheduledTask m_dockTask;
    // Delays nobody cancels (onboarding close, island close, delayed hide); they guard themselves.
    std::vector<ScheduledTask> m_detachedTasks;
};
