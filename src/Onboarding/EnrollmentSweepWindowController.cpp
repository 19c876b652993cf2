#include "EnrollmentSweepWindowController.h"

#include "EnrollmentSweepOverlayModel.h"
#include "EnrollmentSweepPanel.h"
#include "OnboardingController.h"
#include "NotchGeometry.h"

#include "BrimletSettings.h"
#include "ScreenCatalog.h"

EnrollmentSweepWindowController::EnrollmentSweepWindowController(EnrollmentSweepPanelFactory &panels,
                                                                 ScreenCatalog &screens, BrimletSettings &settings,
                                                                 Scheduler &scheduler, std::function<bool()> canBlend)
    : m_panels(panels)
    , m_screens(screens)
    , m_settings(settings)
    , m_scheduler(scheduler)
    , m_canBlend(std::move(canBlend))
{
}

EnrollmentSweepWindowController::~EnrollmentSweepWindowController()
{
    m_dismissTask.cancel();
    // The panel goes before the overlay it shows.
    m_window.reset();
    m_host.reset();
}

std::optional<QRectF> EnrollmentSweepWindowController::screenFrame() const
{
    if (m_canBlend && !m_canBlend())
        return std::nullopt;
    const auto screen = NotchGeometry::preferredScreen(m_screens.screens(), m_settings.preferredDisplayID());
    if (!screen)
        return std::nullopt;
    return screen->frame;
}

void EnrollmentSweepWindowController::present(OnboardingController *controller)
{
    m_dismissTask.cancel();
    tearDownWindow();
    const auto frame = screenFrame();
    if (!frame || !controller)
        return;
    m_host = std::make_unique<EnrollmentSweepOverlayModel>(*controller, m_scheduler);
    m_host->setPresented(true);
    m_window = m_panels.showLive(*frame, *m_host);
    if (!m_window) {
        m_host.reset();
        return;
    }
    if (didShowPanel)
        didShowPanel();
}

void EnrollmentSweepWindowController::presentOnce(EnrollmentSweepDirection direction)
{
    m_dismissTask.cancel();
    tearDownWindow();
    const auto frame = screenFrame();
    if (!frame)
        return;
    m_window = m_panels.showOnce(*frame, direction);
    if (!m_window)
        return;
    if (didShowPanel)
        didShowPanel();
    m_dismissTask = m_scheduler.after(onceDuration, [this] { tearDownWindow(); });
}

void EnrollmentSweepWindowController::dismiss()
{
    m_dismissTask.cancel();
    if (m_window && m_host) {
        // The overlay fades its sweep out first.
        m_host->setPresented(false);
        m_dismissTask = m_scheduler.after(fadeOutDuration, [this] { tearDownWindow(); });
        return;
    }
    tearDownWindow();
}

void EnrollmentSweepWindowController::tearDownWindow()
{
    if (m_window)
        m_window->hidePanel();
    m_window.reset();
    m_host.reset();
}
