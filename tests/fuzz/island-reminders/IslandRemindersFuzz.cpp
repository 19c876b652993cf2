#include "FuzzTargets.h"

#include "IslandReminderStore.h"

// The island's stored reminders as the store decodes them, and what decodes written again.
BRIMLET_FUZZ_TARGET("island-reminders", fuzzIslandReminders)
{
    const auto items = IslandReminderStore::decode(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (items)
        (void)IslandReminderStore::encode(*items);
    return 0;
}
