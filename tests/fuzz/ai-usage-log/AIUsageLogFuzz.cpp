#include "FuzzTargets.h"

#include "AITokenStore.h"
#include "Clock.h"
#include "DefaultsStore.h"

#include <QTimeZone>

// The stored AI usage log as the store loads it at creation, its summary, and a write back.
BRIMLET_FUZZ_TARGET("ai-usage-log", fuzzAIUsageLog)
{
    DefaultsStore defaults;
    defaults.setData(AITokenStore::logsKey(), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    AITokenStore store({defaults, SystemClock::shared(), QTimeZone::utc(), [](const QString &) { return false; }});
    (void)store.summaryText();
    store.clearToday();
    return 0;
}
