#pragma once

#include "OnboardingPresenter.h"

class NotchOverlayController;

// Shows flows in the notch panel.
class NotchOnboardingPresenter final : public OnboardingPresenter {
public:
    explicit NotchOnboardingPresenter(NotchOverlayController &overlay) : m_overlay(overlay) {}
    void presentOnboarding(OnboardingFlow *flow) override;
    void dismissOnboarding(const OnboardingFlow *flow) override;

private:
    NotchOverlayController &m_overlay;
};
