#include "NotchOnboardingPresenter.h"

#include "NotchOverlayController.h"

void NotchOnboardingPresenter::presentOnboarding(OnboardingFlow *flow)
{
    m_overlay.presentOnboarding(flow);
}

void NotchOnboardingPresenter::dismissOnboarding(const OnboardingFlow *flow)
{
    m_overlay.dismissOnboarding(flow);
}
