#pragma once

class OnboardingController;

// The full-screen guidance sweep shown around a flow.
class EnrollmentSweep {
public:
    virtual ~EnrollmentSweep() = default;
    // The welcome sweep (downwards), at most once per sweep window.
    virtual void presentIntroOnce() = 0;
    // Follows the capture's current pose until dismissed.
    virtual void presentGuidance(OnboardingController *controller) = 0;
    virtual void dismiss() = 0;
};
