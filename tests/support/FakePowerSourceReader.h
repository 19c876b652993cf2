#pragma once

#include "PowerSourceReader.h"

// Power sources the test sets; notifications can be refused, and change() fires the signal.
class FakePowerSourceReader final : public PowerSourceReader {
    Q_OBJECT
public:
    QList<QVariantMap> sources;
    bool notificationsAvailable = true;
    int notificationRequests = 0;
    int reads = 0;

    QList<QVariantMap> powerSources() override
    {
        ++reads;
        return sources;
    }
    bool startChangeNotifications() override
    {
        ++notificationRequests;
        return notificationsAvailable;
    }
    void change() { Q_EMIT powerSourcesChanged(); }
};
