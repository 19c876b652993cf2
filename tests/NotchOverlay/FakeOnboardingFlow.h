#pragma once

#include "OnboardingFlow.h"

class FakeOnboardingFlow : public OnboardingFlow {
    Q_OBJECT
public:
    using OnboardingFlow::OnboardingFlow;
    OnboardingStep step() const override { return m_step; }
    void setStep(OnboardingStep step)
    {
        m_step = step;
        Q_EMIT stepChanged();
    }

private:
    OnboardingStep m_step = OnboardingStep::intro;
};
