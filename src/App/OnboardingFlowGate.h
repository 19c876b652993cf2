#pragma once

#include "OnboardingGate.h"

class OnboardingFlows;

// The shell's two gates over the onboarding flows: the first run and the post-update notice.
class OnboardingFlowGate final : public OnboardingGate {
public:
    explicit OnboardingFlowGate(OnboardingFlows &flows) : m_flows(flows) {}
    void startFirstRun(std::optional<OnboardingStep> resumeStep, std::function<void()> onComplete) override;
    void presentPostUpdateNotice(std::function<void()> onComplete) override;

private:
    OnboardingFlows &m_flows;
};
