#include "IslandRestingContent.h"

#include "IslandRuntime.h"

using namespace Qt::StringLiterals;

IslandRestingContent::IslandRestingContent(IslandRuntime &runtime, QObject *parent)
    : RestingIslandContentSource(parent)
    , m_runtime(runtime)
{
    reconnect();
    connect(&runtime, &IslandRuntime::storesChanged, this, [this] {
        reconnect();
        Q_EMIT restingIslandContentChanged();
    });
    connect(runtime.preferences(), &IslandSectionPreferences::enabledIDsChanged, this,
            &RestingIslandContentSource::restingIslandContentChanged);
}

void IslandRestingContent::reconnect()
{
    m_connections.disconnectAll();
    m_runtime.stores().connectReadings(m_connections, this, [this] { Q_EMIT restingIslandContentChanged(); });
}

bool IslandRestingContent::showsPrayer(const IslandRuntime &runtime)
{
    const IslandSalahSource *salah = runtime.stores().salah;
    return salah && runtime.preferences()->isEnabled(u"salah-reminder"_s) && salah->notchDisplayEnabled()
           && !salah->currentPrayerName().isEmpty();
}

NotchOverlayMetrics::RestingIslandContent IslandRestingContent::contentOf(const IslandRuntime &runtime)
{
    NotchOverlayMetrics::RestingIslandContent content;
    const IslandStores &stores = runtime.stores();
    if (const IslandSystemMonitorSource *monitor = stores.systemMonitor) {
        content.showsBattery = monitor->showBatteryInRestingIsland();
        content.showsTime = monitor->showTimeInRestingIsland();
    }
    content.isCallActive = stores.call && stores.call->isEnabled() && stores.call->isCallActive();
    content.showsPrayer = showsPrayer(runtime);
    content.isQazaApproaching = content.showsPrayer && stores.salah->isQazaApproaching();
    return content;
}

NotchOverlayMetrics::RestingIslandContent IslandRestingContent::restingIslandContent() const
{
    return contentOf(m_runtime);
}
