#pragma once

#include "FanRPMReading.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Which readout rows the telemetry groups show and the texts they build from the system monitor's
// values; a row whose value is unknown is left out together with its divider.
class TelemetryRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "42%", or "Unavailable" when no percentage is known.
    Q_INVOKABLE static QString percentText(const QVariant &percent);

    Q_INVOKABLE static QStringList hardwareRows(const QVariant &gpuCores);
    // The performance and efficiency split only for a processor that has both kinds of core.
    Q_INVOKABLE static QString processorSubtitle(int total, int performance, int efficiency);
    // Unified memory is Apple silicon's; other machines have plain memory.
    Q_INVOKABLE static QString memoryTitle(bool appleSilicon);
    Q_INVOKABLE static QString memorySubtitle(bool appleSilicon);

    // "fans" whenever fans are reported, else "fanless" for a fanless design, else "unavailable".
    static QString coolingVariant(int fanCount, bool isFanless);
    static QString fanSubtitle(int minRPM, int maxRPM, int targetRPM);
    // Per fan, whether a divider follows it: all but the one carrying the last reading's index.
    static QList<bool> fanDividers(const QList<FanRPMReading> &readings);

    Q_INVOKABLE static QStringList thermalRows(const QVariant &cpuCelsius, const QVariant &batteryCelsius,
                                               const QVariant &systemWatts, const QVariant &batteryLiveWatts);
};
