#pragma once

#include "OnboardingStep.h"

#include <functional>
#include <optional>

// Shows the first-run flow or the post-update security notice in the notch.
class OnboardingGate {
public:
    virtual ~OnboardingGate() = default;
    // The first-run flow, resuming at the given step; onComplete runs once the flow completes.
    virtual void startFirstRun(std::optional<OnboardingStep> resumeStep, std::function<void()> onComplete) = 0;
    // The security notice after an update; onComplete runs once it is acknowledged.
    virtual void presentPostUpdateNotice(std::function<void()> onComplete) = 0;
};
