#pragma once

#include "OnboardingGate.h"
#include "ShellOverlay.h"

#include <QStringList>

#include <functional>
#include <optional>

// The notch overlay as the shell sees it; records the calls.
class FakeShellOverlay : public ShellOverlay {
public:
    void presentUtilities(bool takeFocus) override { calls << QStringLiteral("presentUtilities(%1)").arg(takeFocus); }
    void enableUtilityHover() override { ++hoverEnabled; }
    bool isShowingOnboarding() const override { return showingOnboarding; }
    void disarm() override { calls << QStringLiteral("disarm"); }

    QStringList calls;
    int hoverEnabled = 0;
    bool showingOnboarding = false;
};

// Flows a test completes by hand.
class FakeOnboardingGate : public OnboardingGate {
public:
    void startFirstRun(std::optional<OnboardingStep> resumeStep, std::function<void()> onComplete) override
    {
        ++firstRunStarts;
        lastResumeStep = resumeStep;
        completeFirstRun = std::move(onComplete);
    }
    void presentPostUpdateNotice(std::function<void()> onComplete) override
    {
        ++noticesShown;
        completeNotice = std::move(onComplete);
    }

    int firstRunStarts = 0;
    int noticesShown = 0;
    std::optional<OnboardingStep> lastResumeStep;
    std::function<void()> completeFirstRun;
    std::function<void()> completeNotice;
};
