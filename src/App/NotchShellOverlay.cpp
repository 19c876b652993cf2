#include "NotchShellOverlay.h"

#include "NotchOverlayController.h"

void NotchShellOverlay::presentUtilities(bool takeFocus)
{
    m_controller.presentUtilities(takeFocus);
}

void NotchShellOverlay::enableUtilityHover()
{
    m_controller.enableUtilityHover();
}

bool NotchShellOverlay::isShowingOnboarding() const
{
    return m_controller.phase() == NotchOverlayController::Phase::onboarding;
}

void NotchShellOverlay::disarm()
{
    m_controller.disarm();
}
