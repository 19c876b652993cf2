#include "OnboardingFlowGate.h"

#include "OnboardingFlows.h"

void OnboardingFlowGate::startFirstRun(std::optional<OnboardingStep> resumeStep, std::function<void()> onComplete)
{
    m_flows.startFlow(resumeStep, std::move(onComplete));
}

void OnboardingFlowGate::presentPostUpdateNotice(std::function<void()> onComplete)
{
    m_flows.presentPostUpdateNotice(std::move(onComplete));
}
