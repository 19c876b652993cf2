#pragma once

#include "Scheduler.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <list>

class DefaultsStore;
class QJSEngine;
class QQmlEngine;

// The resting island's three switches: whether the notch shows the compressed island at rest, and
// whether it shows the battery and the time there. Each is a Boolean in the defaults, on when
// absent or stored as another kind; every assignment is written, also of the value held.
class RestingIslandPreferences : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool showRestingIsland READ showRestingIsland WRITE setShowRestingIsland NOTIFY showRestingIslandChanged)
    Q_PROPERTY(bool showBatteryInRestingIsland READ showBatteryInRestingIsland WRITE setShowBatteryInRestingIsland
                   NOTIFY showBatteryInRestingIslandChanged)
    Q_PROPERTY(bool showTimeInRestingIsland READ showTimeInRestingIsland WRITE setShowTimeInRestingIsland
                   NOTIFY showTimeInRestingIslandChanged)

public:
    static inline const QString kShowRestingIsland = QStringLiteral("brimlet.resting.showIsland");
    static inline const QString kShowBatteryInRestingIsland = QStringLiteral("brimlet.resting.showBattery");
    static inline const QString kShowTimeInRestingIsland = QStringLiteral("brimlet.resting.showTime");

    RestingIslandPreferences(Scheduler &scheduler, DefaultsStore &defaults, QObject *parent = nullptr);

    // The process instance made by the application at start-up; null before that.
    static RestingIslandPreferences *shared();
    static void setShared(RestingIslandPreferences *preferences);
    static RestingIslandPreferences *create(QQmlEngine *, QJSEngine *);

    // Runs on the main turn after each assignment of showRestingIsland; the overlay re-evaluates
    // the resting island.
    std::function<void()> restingStateNeedsUpdate;

    bool showRestingIsland() const { return m_showRestingIsland; }
    void setShowRestingIsland(bool value);
    bool showBatteryInRestingIsland() const { return m_showBatteryInRestingIsland; }
    void setShowBatteryInRestingIsland(bool value);
    bool showTimeInRestingIsland() const { return m_showTimeInRestingIsland; }
    void setShowTimeInRestingIsland(bool value);

Q_SIGNALS:
    void showRestingIslandChanged();
    void showBatteryInRestingIslandChanged();
    void showTimeInRestingIslandChanged();

private:
    bool readPreference(const QString &key) const;

    Scheduler &m_scheduler;
    DefaultsStore &m_defaults;
    bool m_showRestingIsland = true;
    bool m_showBatteryInRestingIsland = true;
    bool m_showTimeInRestingIsland = true;
    // Tasks on a later turn of the main loop, owned here and never cancelled by it.
    std::list<ScheduledTask> m_postedTasks;
};
