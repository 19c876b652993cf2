#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "ConnectionGroup.h"
#include "Scheduler.h"

class IslandRuntime;
class FocusAwakeStore;

// The resting island beside the camera housing: the left wing's status icon and battery, the right
// wing's most urgent activity (else the prayer badge and the clock), read from the island's stores
// on every change. While it is shown the battery is re-read every 10 seconds and the clock (and the
// desktop clock's hour style) every 15.
class RestingIslandModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString leftSymbol READ leftSymbol NOTIFY changed)
    Q_PROPERTY(QColor leftColor READ leftColor NOTIFY changed)
    Q_PROPERTY(qreal leftSymbolSize READ leftSymbolSize NOTIFY changed)
    Q_PROPERTY(QUrl artworkSource READ artworkSource NOTIFY changed)
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(bool showsBattery READ showsBattery NOTIFY changed)
    Q_PROPERTY(QString batterySymbol READ batterySymbol NOTIFY changed)
    Q_PROPERTY(QString batteryText READ batteryText NOTIFY changed)
    Q_PROPERTY(QColor batteryColor READ batteryColor NOTIFY changed)
    Q_PROPERTY(bool showsChargingBolt READ showsChargingBolt NOTIFY changed)
    // "call", "reminder", "recording", "charging", "turbo", "playing", "timing" or "resting".
    Q_PROPERTY(QString rightContent READ rightContent NOTIFY changed)
    Q_PROPERTY(QString callerName READ callerName NOTIFY changed)
    Q_PROPERTY(QString callDuration READ callDuration NOTIFY changed)
    Q_PROPERTY(bool microphoneMuted READ microphoneMuted NOTIFY changed)
    Q_PROPERTY(QString timerText READ timerText NOTIFY changed)
    Q_PROPERTY(bool showsPrayer READ showsPrayer NOTIFY changed)
    Q_PROPERTY(QString prayerSymbol READ prayerSymbol NOTIFY changed)
    Q_PROPERTY(QString prayerLabel READ prayerLabel NOTIFY changed)
    Q_PROPERTY(QColor prayerColor READ prayerColor NOTIFY changed)
    Q_PROPERTY(bool showsClock READ showsClock NOTIFY changed)
    Q_PROPERTY(QString clockTime READ clockTime NOTIFY clockChanged)
    Q_PROPERTY(QString clockSuffix READ clockSuffix NOTIFY clockChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)

public:
    static const QColor callGreen;
    static const QColor chargeGreen;
    static const QColor prayerGreen;

    explicit RestingIslandModel(QObject *parent = nullptr);
    // Over a given runtime, focus-timer store and scheduler (tests); null stores are absent.
    RestingIslandModel(IslandRuntime *runtime, FocusAwakeStore *utilities, Scheduler &scheduler, QObject *parent = nullptr);

    static QString batterySymbol(std::optional<int> percent);
    static QColor batteryColor(std::optional<int> percent, bool charging);
    static QString prayerSymbol(const QString &prayerName);
    // "h:mm" and the upper-case day period, whatever the locale's preferred clock; "HH:mm" and
    // no day period where the desktop's own clock counts 24 hours.
    static QString clockTime(const QDateTime &time, bool twentyFourHours = false);
    static QString clockSuffix(const QDateTime &time, bool twentyFourHours = false);

    QString leftSymbol() const;
    QColor leftColor() const;
    qreal leftSymbolSize() const;
    QUrl artworkSource() const;
    bool recording() const;
    bool showsBattery() const;
    QString batterySymbol() const;
    QString batteryText() const;
    QColor batteryColor() const;
    bool showsChargingBolt() const;
    QString rightContent() const;
    QString callerName() const;
    QString callDuration() const;
    bool microphoneMuted() const;
    QString timerText() const;
    bool showsPrayer() const;
    QString prayerSymbol() const;
    QString prayerLabel() const;
    QColor prayerColor() const;
    bool showsClock() const;
    QString clockTime() const { return clockTime(m_now, m_twentyFourHours); }
    QString clockSuffix() const { return clockSuffix(m_now, m_twentyFourHours); }
    QString accessibleName() const;

Q_SIGNALS:
    void changed();
    void clockChanged();

private:
    void reconnect();
    void readBattery();
    void tickClock();
    bool callShown() const;
    bool playing() const;
    bool timing() const;
    bool reminderDue() const;
    bool turbo() const;
    bool charging() const;
    std::optional<int> batteryPercent() const;

    QPointer<IslandRuntime> m_runtime;
    QPointer<FocusAwakeStore> m_utilities;
    Scheduler &m_scheduler;
    QDateTime m_now;
    // Read with the time, so a changed desktop setting shows at the next tick.
    bool m_twentyFourHours = false;
    ScheduledTask m_batteryTask;
    ScheduledTask m_clockTask;
    ConnectionGroup m_connections;
};
