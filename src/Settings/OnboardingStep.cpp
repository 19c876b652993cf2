#include "OnboardingStep.h"

namespace OnboardingSteps {

QString valueOf(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::intro: return QStringLiteral("intro");
    case OnboardingStep::permissions: return QStringLiteral("permissions");
    case OnboardingStep::securityNotice: return QStringLiteral("securityNotice");
    case OnboardingStep::preSetup: return QStringLiteral("preSetup");
    case OnboardingStep::selectCamera: return QStringLiteral("selectCamera");
    case OnboardingStep::enroll: return QStringLiteral("enroll");
    case OnboardingStep::name: return QStringLiteral("name");
    case OnboardingStep::password: return QStringLiteral("password");
    case OnboardingStep::complete: return QStringLiteral("complete");
    }
    return {};
}

std::optional<OnboardingStep> fromValue(const QString &raw)
{
    for (OnboardingStep step : allCases())
        if (valueOf(step) == raw)
            return step;
    return std::nullopt;
}

const QList<OnboardingStep> &allCases()
{
    static const QList<OnboardingStep> cases{OnboardingStep::intro, OnboardingStep::permissions,
                                             OnboardingStep::securityNotice, OnboardingStep::preSetup,
                                             OnboardingStep::selectCamera, OnboardingStep::enroll,
                                             OnboardingStep::name, OnboardingStep::password,
                                             OnboardingStep::complete};
    return cases;
}

} // namespace OnboardingSteps
