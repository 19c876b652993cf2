#include "AIUsageLog.h"

Q_LOGGING_CATEGORY(lcAIUsage, "app.fenwold.brimlet.aiusage")
