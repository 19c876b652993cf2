#pragma once

#include "AsrJurisprudence.h"
#include "IslandSalahSource.h"
#include "LocationResolver.h"
#include "PrayerTimeItem.h"
#include "PredefinedCity.h"
#include "SalahCalculationMethod.h"
#include "SalahSoundOption.h"
#include "Scheduler.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class DefaultsStore;
class DesktopNotifier;
class HttpClient;
class LocationSource;
class QJSEngine;
class QQmlEngine;
class SalahAudioPlayer;

// The prayer settings, the place the times are computed for, today's list with the next and the
// current prayer, and the once-a-second countdown with its prayer and Qaza alerts. Main thread.
class SalahReminderStore final : public IslandSalahSource {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("made by the application")

    Q_PROPERTY(bool autoLocation READ autoLocation WRITE setAutoLocation NOTIFY autoLocationChanged)
    Q_PROPERTY(QString selectedCityName READ selectedCityName WRITE setSelectedCityName NOTIFY selectedCityNameChanged)
    Q_PROPERTY(bool notchDisplayEnabled READ notchDisplayEnabled WRITE setNotchDisplayEnabled NOTIFY notchDisplayEnabledChanged)
    Q_PROPERTY(bool qazaReminderEnabled READ qazaReminderEnabled WRITE setQazaReminderEnabled NOTIFY qazaReminderEnabledChanged)
    Q_PROPERTY(QString locationDisplayName READ locationDisplayName NOTIFY locationDisplayNameChanged)
    Q_PROPERTY(bool locationIsGPS READ locationIsGPS NOTIFY locationIsGPSChanged)
    Q_PROPERTY(bool isLocating READ isLocating NOTIFY isLocatingChanged)
    Q_PROPERTY(QString timeUntilNextPrayer READ timeUntilNextPrayer NOTIFY timeUntilNextPrayerChanged)
    Q_PROPERTY(bool isTimeForPrayer READ isTimeForPrayer NOTIFY isTimeForPrayerChanged)
    Q_PROPERTY(bool isQazaApproaching READ isQazaApproaching NOTIFY isQazaApproachingChanged)
    Q_PROPERTY(int qazaMinutesRemaining READ qazaMinutesRemaining NOTIFY qazaMinutesRemainingChanged)
    Q_PROPERTY(QString restingSummary READ restingSummary NOTIFY restingSummaryChanged)
    Q_PROPERTY(QString qiblaDirectionText READ qiblaDirectionText NOTIFY qiblaDirectionTextChanged)
    Q_PROPERTY(QString hijriDateText READ hijriDateText NOTIFY hijriDateTextChanged)
    // The raw value of the current prayer's name; empty without one (the resting island's badge).
    Q_PROPERTY(QString currentPrayerName READ currentPrayerName NOTIFY prayersChanged)

public:
    static constexpr Duration tickInterval = std::chrono::seconds(1);
    static constexpr qint64 timeForPrayerWindowSeconds = 720;
    static constexpr qint64 qazaWarningSeconds = 900;
    // An alert fires at the first once-a-second tick within this many seconds of its moment: up
    // to 45 s early; after a gap in the ticks (a machine that slept) up to 45 s late, then never.
    static constexpr double alertWindowSeconds = 45;
    static constexpr Duration freshFixAge = std::chrono::seconds(900);
    static inline const QString sectionIdentifier = QStringLiteral("salah-reminder");

    struct Services {
        Scheduler &scheduler;
        DefaultsStore &defaults;
        LocationSource &location;
        HttpClient &http;
        QUrl ipLookupHost;
        SalahAudioPlayer &audioPlayer;
        DesktopNotifier &notifier;
        // The IANA identifier of the system's current zone.
        std::function<QString()> systemTimeZoneId;
        // Opening the island on the prayer section, in this order.
        std::function<void(bool takeFocus)> presentUtilities;
        std::function<void(const QString &section)> selectSection;
        std::function<void(bool showing)> setShowingGallery;
        QLocale locale = QLocale::system();
    };

    // Reads the nine settings; the place, the list and the timer start with ensureRunning().
    explicit SalahReminderStore(Services services, QObject *parent = nullptr);
    ~SalahReminderStore() override;

    static SalahReminderStore *shared();
    static void setShared(SalahReminderStore *store);
    static SalahReminderStore *create(QQmlEngine *, QJSEngine *);

    // IslandSalahSource: the first call sets up the place, recalculates and starts the timer.
    void ensureRunning() override;
    QString restingSummary() const override { return m_restingSummary; }

    // Settings: every assignment writes its key and runs its effects, also of the value held.
    bool autoLocation() const { return m_autoLocation; }
    void setAutoLocation(bool value);
    QString selectedCityName() const { return m_selectedCityName; }
    void setSelectedCityName(const QString &value);
    SalahCalculationMethod calculationMethod() const { return m_calculationMethod; }
    void setCalculationMethod(SalahCalculationMethod value);
    AsrJurisprudence asrJurisprudence() const { return m_asrJurisprudence; }
    void setAsrJurisprudence(AsrJurisprudence value);
    SalahSoundOption soundOption() const { return m_soundOption; }
    void setSoundOption(SalahSoundOption value);
    qint64 notifyMinutesBefore() const { return m_notifyMinutesBefore; }
    void setNotifyMinutesBefore(qint64 value);
    bool notchDisplayEnabled() const override { return m_notchDisplayEnabled; }
    void setNotchDisplayEnabled(bool value);
    bool notificationsEnabled() const { return m_notificationsEnabled; }
    void setNotificationsEnabled(bool value);
    bool qazaReminderEnabled() const { return m_qazaReminderEnabled; }
    void setQazaReminderEnabled(bool value);

    double currentLatitude() const { return m_latitude; }
    double currentLongitude() const { return m_longitude; }
    QString currentTimeZone() const { return m_timeZone; }
    QString locationDisplayName() const { return m_locationDisplayName; }
    bool locationIsGPS() const { return m_locationIsGPS; }
    bool isLocating() const { return m_isLocating; }
    const QList<PrayerTimeItem> &todayPrayers() const { return m_todayPrayers; }
    const std::optional<PrayerTimeItem> &nextPrayer() const { return m_nextPrayer; }
    const std::optional<PrayerTimeItem> &currentPrayer() const { return m_currentPrayer; }
    QString currentPrayerName() const override;
    QString timeUntilNextPrayer() const { return m_timeUntilNextPrayer; }
    bool isTimeForPrayer() const { return m_isTimeForPrayer; }
    bool isQazaApproaching() const override { return m_isQazaApproaching; }
    int qazaMinutesRemaining() const override { return m_qazaMinutesRemaining; }
    double qiblaBearing() const { return m_qiblaBearing; }
    QString qiblaDirectionText() const { return m_qiblaDirectionText; }
    QString hijriDateText() const { return m_hijriDateText; }
    std::optional<QDateTime> currentSalahEndTime() const;
    // The keys of the last prayer and Qaza alerts ("Asr_14", "QAZA_Isha_14").
    QString lastAlertedKey() const { return m_lastAlertedKey; }
    QString lastQazaAlertKey() const { return m_lastQazaAlertKey; }
    QString formatTime(const QDateTime &date) const;

    // Starts (or restarts) the automatic location chain; nothing in manual mode.
    Q_INVOKABLE void requestLocation();
    // Rebuilds today's list, the next and current prayer, qibla and Hijri texts, then the countdown.
    Q_INVOKABLE void recalculate();

    // The qibla text of a bearing: rounded degrees, "° " and the compass point of the exact value.
    static QString qiblaText(double bearing);
    // "%dh %02dm" from an hour on, else "%02dm %02ds".
    static QString countdownText(qint64 seconds);

Q_SIGNALS:
    void autoLocationChanged();
    void selectedCityNameChanged();
    void calculationMethodChanged();
    void asrJurisprudenceChanged();
    void soundOptionChanged();
    void notifyMinutesBeforeChanged();
    void notchDisplayEnabledChanged();
    void notificationsEnabledChanged();
    void qazaReminderEnabledChanged();
    void locationDisplayNameChanged();
    void locationIsGPSChanged();
    void isLocatingChanged();
    void placeChanged();  // coordinates or zone
    // Each recalculation republishes the list, the next and the current prayer.
    void prayersChanged();
    void timeUntilNextPrayerChanged();
    void isTimeForPrayerChanged();
    void isQazaApproachingChanged();
    void qazaMinutesRemainingChanged();
    void restingSummaryChanged();
    void qiblaDirectionTextChanged();
    void hijriDateTextChanged();

private:
    QDateTime now() const;
    QString systemZone() const;
    std::optional<QTimeZone> zone() const;
    QDate civilDate(const QDateTime &instant) const;
    QDateTime shiftedByDays(const QDateTime &instant, int days) const;
    PrayerTimeItem itemFor(PrayerName name, const QDateTime &time, bool isNext, bool isCurrent) const;

    void setupInitialLocation();
    void applyPredefinedCity(const QString &name);
    void processLocation(const GeoCoordinate &fix);
    void handleLocationFallback();
    void fetchIPGeolocation();
    void setPlace(double latitude, double longitude, const QString &timeZone);
    void setLocationDisplayName(const QString &name);
    void setLocationIsGPS(bool value);
    void setIsLocating(bool value);

    void startMonitoring();
    void tick();
    void updateCountdown(bool mayRecalculate);
    void checkPrayerAlerts();
    void triggerPrayerNotification(const PrayerTimeItem &prayer);
    void triggerQazaNotification(const PrayerTimeItem &prayer, int minutesRemaining);
    void openPrayerSection();

    using ChangeSignal = void (SalahReminderStore::*)();
    // Puts value in field and sends changed when they differ.
    template <typename T>
    void update(T &field, const T &value, ChangeSignal changed);
    // The same for a setting, which is also written to the defaults.
    template <typename T, typename Stored>
    void updateSetting(T &field, const T &value, const QString &key, const Stored &stored, ChangeSignal changed);

    void setTimeUntilNextPrayer(const QString &text);
    void setIsTimeForPrayer(bool value);
    void setQaza(bool approaching, int minutes);
    void setRestingSummary(const QString &text);

    Services m_services;

    bool m_autoLocation = true;
    QString m_selectedCityName = QStringLiteral("Mecca");
    SalahCalculationMethod m_calculationMethod = SalahCalculationMethod::karachi;
    AsrJurisprudence m_asrJurisprudence = AsrJurisprudence::standard;
    SalahSoundOption m_soundOption = SalahSoundOption::adhan;
    qint64 m_notifyMinutesBefore = 0;
    bool m_notchDisplayEnabled = true;
    bool m_notificationsEnabled = true;
    bool m_qazaReminderEnabled = true;

    double m_latitude = 21.4225;   // degrees
    double m_longitude = 39.8262;  // degrees
    QString m_timeZone;            // IANA identifier
    QString m_locationDisplayName = QStringLiteral("Detecting Location…");
    bool m_locationIsGPS = false;
    bool m_isLocating = false;
    QList<PrayerTimeItem> m_todayPrayers;
    std::optional<PrayerTimeItem> m_nextPrayer;
    std::optional<PrayerTimeItem> m_currentPrayer;
    // The civil day (in the place's zone) of the last recalculation; a new day recalculates.
    QDate m_listDate;
    QString m_timeUntilNextPrayer = QStringLiteral("—");
    bool m_isTimeForPrayer = false;
    bool m_isQazaApproaching = false;
    int m_qazaMinutesRemaining = 0;
    QString m_restingSummary = QStringLiteral("Islamic prayer times");
    double m_qiblaBearing = 0;
    QString m_qiblaDirectionText = QStringLiteral("—");
    QString m_hijriDateText;

    // Reuses the service's last fix within 900 s.
    LocationResolver m_locator;
    // Answers of an older reverse geocoding or IP lookup are dropped.
    quint64 m_geocodeGeneration = 0;
    quint64 m_ipGeneration = 0;
    ScheduledTask m_updateTimer;
    bool m_running = false;
    // In memory only: a relaunch inside an alert window alerts again.
    QString m_lastAlertedKey;
    QString m_lastQazaAlertKey;
};
