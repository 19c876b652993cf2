#pragma once

#include "EnrollmentSweep.h"
#include "EnrollmentSweepDirection.h"
#include "Scheduler.h"

#include <functional>
#include <memory>

class BrimletSettings;
class EnrollmentSweepOverlayModel;
class EnrollmentSweepPanel;
class EnrollmentSweepPanelFactory;
class ScreenCatalog;

// The full-screen panel of light streaks over the notch's screen: the live guidance sweep that
// follows a capture's pose, or one sweep that plays once (1.6 s) and removes itself. At most one
// panel at a time; every presentation removes the previous one. The panel is translucent: without
// a compositing manager it would cover the screen in black, so then none is shown and the notch's
// own guidance stands alone. Main thread only.
class EnrollmentSweepWindowController : public EnrollmentSweep {
public:
    static constexpr Duration onceDuration = std::chrono::milliseconds(1600);
    static constexpr Duration fadeOutDuration = std::chrono::milliseconds(350);

    // canBlend: whether translucent windows blend with what lies below, asked at each presentation.
    EnrollmentSweepWindowController(EnrollmentSweepPanelFactory &panels, ScreenCatalog &screens,
                                    BrimletSettings &settings, Scheduler &scheduler, std::function<bool()> canBlend);
    ~EnrollmentSweepWindowController() override;

    void present(OnboardingController *controller);
    void presentOnce(EnrollmentSweepDirection direction);

    // EnrollmentSweep
    void presentIntroOnce() override { presentOnce(EnrollmentSweepDirection::down); }
    void presentGuidance(OnboardingController *controller) override { present(controller); }
    void dismiss() override;

    bool hasWindow() const { return m_window != nullptr; }
    EnrollmentSweepOverlayModel *host() const { return m_host.get(); }
    // Run after a panel is shown, e.g. to keep the notch panel above the sweep.
    std::function<void()> didShowPanel;

private:
    void tearDownWindow();
    std::optional<QRectF> screenFrame() const;

    EnrollmentSweepPanelFactory &m_panels;
    ScreenCatalog &m_screens;
    BrimletSettings &m_settings;
    Scheduler &m_scheduler;
    std::function<bool()> m_canBlend;
    std::unique_ptr<EnrollmentSweepPanel> m_window;
    std::unique_ptr<EnrollmentSweepOverlayModel> m_host;
    ScheduledTask m_dismissTask;
};
