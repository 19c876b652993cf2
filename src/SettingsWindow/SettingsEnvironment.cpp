#include "SettingsEnvironment.h"

#include "Scheduler.h"

Clock &SettingsEnvironment::clock() const
{
    return scheduler().clock();
}

void SettingsEnvironment::setIsDebugSectionRevealed(bool revealed)
{
    if (m_isDebugSectionRevealed == revealed)
        return;
    m_isDebugSectionRevealed = revealed;
    Q_EMIT isDebugSectionRevealedChanged();
}
