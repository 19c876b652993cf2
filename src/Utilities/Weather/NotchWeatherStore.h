#pragma once

#include "WeatherCondition.h"

#include "LocationResolver.h"
#include "NotchWeatherRimSource.h"
#include "PredefinedCity.h"
#include "Scheduler.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class BrimletSettings;
class DefaultsStore;
class HttpClient;
class LocationSource;
class QJSEngine;
class QQmlEngine;

// The current weather at the machine's position for the rim around the notch. The position comes
// from the location service, else the IP lookup, else the built-in city of the time zone; the
// forecast is fetched again at most every 900 s after a success (a repeating check and each
// activation of the application). Answers carry a generation: one that arrives after stop() or
// after a newer request is dropped.
class NotchWeatherStore final : public NotchWeatherRimSource {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString scene READ sceneName NOTIFY sceneChanged)
    Q_PROPERTY(bool isDay READ isDay NOTIFY isDayChanged)
    Q_PROPERTY(QString placeName READ placeName NOTIFY placeNameChanged)
    Q_PROPERTY(QString conditionName READ conditionName NOTIFY conditionNameChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusLineChanged)

public:
    static constexpr Duration refreshInterval = std::chrono::seconds(900);
    static constexpr Duration locationTimeLimit = std::chrono::seconds(15);

    struct Services {
        Scheduler &scheduler;
        DefaultsStore &defaults;
        BrimletSettings &settings;
        HttpClient &http;
        LocationSource &location;
        QUrl forecastHost;   // "https://api.open-meteo.com" unless set
        QUrl ipLookupHost;
        std::function<PredefinedCity()> timeZoneCity;
    };

    NotchWeatherStore(Services services, QObject *parent = nullptr);
    ~NotchWeatherStore() override;

    static NotchWeatherStore *shared();
    static void setShared(NotchWeatherStore *store);
    static NotchWeatherStore *create(QQmlEngine *, QJSEngine *);
    static QUrl forecastHostSetting(DefaultsStore &defaults);

    Q_INVOKABLE void startIfEnabled();
    Q_INVOKABLE void stop();
    // Refreshes when stale; the environment calls it when the application becomes active.
    void applicationBecameActive();

    NotchWeatherScene scene() const { return m_scene; }
    QString sceneName() const override { return NotchWeatherScenes::valueOf(m_scene); }
    bool isDay() const override { return m_isDay; }
    QUrl rimComponent() const override;
    QString placeName() const { return m_placeName; }
    QString conditionName() const { return m_conditionName; }
    QString statusLine() const;
    bool isRunning() const { return m_running; }
    std::optional<double> latitude() const { return m_latitude; }
    std::optional<double> longitude() const { return m_longitude; }

    // The forecast query, in its order.
    static QList<QPair<QString, QString>> forecastQuery(double latitude, double longitude);
    struct Forecast {
        qint64 weatherCode;
        bool isDay;
    };
    // The forecast service's reply; absent when it lacks the current code or day flag.
    static std::optional<Forecast> decodeForecast(const QByteArray &body);

Q_SIGNALS:
    void sceneChanged();
    void isDayChanged();
    void placeNameChanged();
    void conditionNameChanged();
    void statusLineChanged();

private:
    void start();
    void refreshIfStale();
    void beginRefreshLoop();
    void fetchForecast();
    void runIPFallback();
    void apply(double latitude, double longitude, const QString &place);
    void useDevicePosition(const GeoCoordinate &coordinate);
    void setPlaceName(const QString &name);
    bool isStale() const;

    Services m_services;
    NotchWeatherScene m_scene = NotchWeatherScene::unknown;
    bool m_isDay = true;
    QString m_placeName;
    QString m_conditionName;
    bool m_running = false;
    std::optional<Instant> m_lastRefresh;
    std::optional<double> m_latitude;
    std::optional<double> m_longitude;
    // A new run starts at every start() and stop(); answers of another run are dropped.
    quint64 m_run = 0;
    quint64 m_forecastGeneration = 0;
    ScheduledTask m_refreshTask;
    LocationResolver m_locator;
};
