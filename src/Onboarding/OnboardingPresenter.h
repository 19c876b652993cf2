#pragma once

class OnboardingFlow;

// Where flows are shown: the notch overlay in the application, a recorder in tests.
class OnboardingPresenter {
public:
    virtual ~OnboardingPresenter() = default;
    virtual void presentOnboarding(OnboardingFlow *flow) = 0;
    // Collapses the panel when that flow is the one shown.
    virtual void dismissOnboarding(const OnboardingFlow *flow) = 0;
};
