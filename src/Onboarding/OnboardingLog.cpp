#include "OnboardingLog.h"

Q_LOGGING_CATEGORY(lcOnboarding, "app.fenwold.brimlet.onboarding")
