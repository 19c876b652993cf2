#pragma once

#include "ConnectionGroup.h"
#include "KeyedListModel.h"
#include "SystemMonitorStore.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The Hardware & Fans group's cooling card as the system monitor reads it: how the computer is
// cooled, and one row per fan, keyed by the fan, whose speed and limits change in place.
class HardwareGroupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // {fanId, title, subtitle, readout, dividerAfter} per fan the kernel reports.
    Q_PROPERTY(KeyedListModel *fans READ fans CONSTANT)
    // "fans", "fanless" or "unavailable" (TelemetryRows::coolingVariant).
    Q_PROPERTY(QString cooling READ cooling NOTIFY coolingChanged)

public:
    // Starts from the process-wide system monitor.
    explicit HardwareGroupModel(QObject *parent = nullptr);
    void bind(SystemMonitorStore *monitor);

    KeyedListModel *fans() { return &m_fans; }
    QString cooling() const { return m_cooling; }

Q_SIGNALS:
    void coolingChanged();

private:
    void update();

    QPointer<SystemMonitorStore> m_monitor;
    ConnectionGroup m_connections;
    KeyedListModel m_fans{{"fanId", "title", "subtitle", "readout", "dividerAfter"}, "fanId"};
    QString m_cooling;
};
