#include "HardwareGroupModel.h"

#include "TelemetryRows.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

HardwareGroupModel::HardwareGroupModel(QObject *parent)
    : QObject(parent)
{
    bind(SystemMonitorStore::shared());
}

void HardwareGroupModel::bind(SystemMonitorStore *monitor)
{
    m_connections.disconnectAll();
    m_monitor = monitor;
    m_connections.connectEach(monitor, {&SystemMonitorStore::fanReadingsChanged, &SystemMonitorStore::hardwareProfileChanged},
                              this, &HardwareGroupModel::update);
    update();
}

void HardwareGroupModel::update()
{
    const QList<FanRPMReading> readings = m_monitor ? m_monitor->fanReadings() : QList<FanRPMReading>();
    const QList<bool> dividers = TelemetryRows::fanDividers(readings);
    QList<QVariantMap> rows;
    for (qsizetype at = 0; at < readings.size(); ++at) {
        const FanRPMReading &fan = readings[at];
        rows.append(QVariantMap{
            {u"fanId"_s, QString::number(fan.id())},
            {u"title"_s, fan.name},
            {u"subtitle"_s, TelemetryRows::fanSubtitle(fan.minRPM, fan.maxRPM, fan.targetRPM)},
            {u"readout"_s, QString::number(fan.rpm) + u" RPM"_s},
            {u"dividerAfter"_s, dividers[at]},
        });
    }
    m_fans.setRows(std::move(rows));
    const QString cooling =
        TelemetryRows::coolingVariant(int(readings.size()), m_monitor && m_monitor->hardwareProfile().isFanless);
    if (cooling != m_cooling) {
        m_cooling = cooling;
        Q_EMIT coolingChanged();
    }
}
