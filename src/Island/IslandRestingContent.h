#pragma once

#include "RestingIslandContentSource.h"
#include "ConnectionGroup.h"

#include <QList>

class IslandRuntime;

// What the resting island shows, as the overlay sizes the closed notch around it: the battery and
// clock settings, a call, the prayer badge and its Qaza warning, from the island's stores.
class IslandRestingContent final : public RestingIslandContentSource {
    Q_OBJECT
public:
    explicit IslandRestingContent(IslandRuntime &runtime, QObject *parent = nullptr);

    NotchOverlayMetrics::RestingIslandContent restingIslandContent() const override;
    static NotchOverlayMetrics::RestingIslandContent contentOf(const IslandRuntime &runtime);
    // The prayer section is on, its badge is wanted in the notch and a prayer has begun.
    static bool showsPrayer(const IslandRuntime &runtime);

private:
    void reconnect();

    IslandRuntime &m_runtime;
    ConnectionGroup m_connections;
};
