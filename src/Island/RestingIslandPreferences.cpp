#include "RestingIslandPreferences.h"

#include "DefaultsStore.h"

#include <QQmlEngine>

namespace {
RestingIslandPreferences *sharedRestingPreferences = nullptr;
} // namespace

RestingIslandPreferences::RestingIslandPreferences(Scheduler &scheduler, DefaultsStore &defaults, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_defaults(defaults)
    , m_showRestingIsland(readPreference(kShowRestingIsland))
    , m_showBatteryInRestingIsland(readPreference(kShowBatteryInRestingIsland))
    , m_showTimeInRestingIsland(readPreference(kShowTimeInRestingIsland))
{
}

RestingIslandPreferences *RestingIslandPreferences::shared()
{
    return sharedRestingPreferences;
}

void RestingIslandPreferences::setShared(RestingIslandPreferences *preferences)
{
    sharedRestingPreferences = preferences;
}

RestingIslandPreferences *RestingIslandPreferences::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(sharedRestingPreferences, QQmlEngine::CppOwnership);
    return sharedRestingPreferences;
}

bool RestingIslandPreferences::readPreference(const QString &key) const
{
    const QVariant stored = m_defaults.object(key);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    return true;
}

void RestingIslandPreferences::setShowRestingIsland(bool value)
{
    const bool changed = m_showRestingIsland != value;
    m_showRestingIsland = value;
    m_defaults.setBool(kShowRestingIsland, value);
    m_postedTasks.remove_if([](const ScheduledTask &task) { return !task.isActive(); });
    m_postedTasks.push_back(m_scheduler.after(Duration::zero(), [this] {
        if (restingStateNeedsUpdate)
            restingStateNeedsUpdate();
    }));
    if (changed)
        Q_EMIT showRestingIslandChanged();
}

void RestingIslandPreferences::setShowBatteryInRestingIsland(bool value)
{
    const bool changed = m_showBatteryInRestingIsland != value;
    m_showBatteryInRestingIsland = value;
    m_defaults.setBool(kShowBatteryInRestingIsland, value);
    if (changed)
        Q_EMIT showBatteryInRestingIslandChanged();
}

void RestingIslandPreferences::setShowTimeInRestingIsland(bool value)
{
    const bool changed = m_showTimeInRestingIsland != value;
    m_showTimeInRestingIsland = value;
    m_defaults.setBool(kShowTimeInRestingIsland, value);
    if (changed)
        Q_EMIT showTimeInRestingIslandChanged();
}
