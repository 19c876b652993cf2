#pragma once

#include <QList>
#include <QString>

#include <optional>

// Stored by case name as the onboarding resume step.
enum class OnboardingStep { intro, permissions, securityNotice, preSetup, selectCamera, enroll, name, password, complete };

namespace OnboardingSteps {
QString valueOf(OnboardingStep step);
std::optional<OnboardingStep> fromValue(const QString &raw);
const QList<OnboardingStep> &allCases();
} // namespace OnboardingSteps
