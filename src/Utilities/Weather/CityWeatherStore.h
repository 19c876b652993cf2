#pragma once

#include "LocationResolver.h"
#include "LocationSource.h"
#include "Scheduler.h"

#include <QLocale>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class DefaultsStore;
class HttpClient;
class QJSEngine;
class QQmlEngine;

// The store behind the island's weather section: the weather of a searched city or of the
// machine's position as ready-made texts. Answers carry a generation; the location request and
// every web request have time limits, so loading never sticks.
class CityWeatherStore final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString cityQuery READ cityQuery WRITE setCityQuery NOTIFY cityQueryChanged)
    Q_PROPERTY(QString weatherLocation READ weatherLocation NOTIFY weatherChanged)
    Q_PROPERTY(bool isCurrentLocation READ isCurrentLocation NOTIFY weatherChanged)
    Q_PROPERTY(QString temperature READ temperature NOTIFY weatherChanged)
    Q_PROPERTY(QString apparentTemperature READ apparentTemperature NOTIFY weatherChanged)
    Q_PROPERTY(QString condition READ condition NOTIFY weatherChanged)
    Q_PROPERTY(QString conditionSymbol READ conditionSymbol NOTIFY weatherChanged)
    Q_PROPERTY(QString highLow READ highLow NOTIFY weatherChanged)
    Q_PROPERTY(QString humidityAndWind READ humidityAndWind NOTIFY weatherChanged)
    Q_PROPERTY(QString weatherMessage READ weatherMessage NOTIFY weatherMessageChanged)
    Q_PROPERTY(bool isLoadingWeather READ isLoadingWeather NOTIFY isLoadingWeatherChanged)

public:
    static constexpr Duration staleAfter = std::chrono::seconds(900);
    static constexpr Duration locationTimeLimit = std::chrono::seconds(15);

    struct Services {
        Scheduler &scheduler;  // its clock gives the monotonic freshness
        DefaultsStore &defaults;
        LocationSource &location;
        HttpClient &http;
        QUrl forecastHost;
        QUrl geocodingHost;
        QUrl ipLookupHost;
        QLocale locale = QLocale::system();
    };

    struct Place {
        QString name;
        std::optional<QString> region;
        std::optional<QString> country;
        double latitude = 0;
        double longitude = 0;
        QString label() const;  // name, region, country without absent or repeated parts
    };

    struct Forecast {
        std::optional<double> temperature;
        std::optional<double> apparentTemperature;
        std::optional<qint64> humidity;
        qint64 weatherCode = 0;
        std::optional<double> windSpeed;
        QList<double> dailyMax;
        QList<double> dailyMin;
    };

    explicit CityWeatherStore(Services services, QObject *parent = nullptr);
    ~CityWeatherStore() override;

    static CityWeatherStore *shared();
    static void setShared(CityWeatherStore *store);
    static CityWeatherStore *create(QQmlEngine *, QJSEngine *);
    static QUrl geocodingHostSetting(DefaultsStore &defaults);

    Q_INVOKABLE void searchWeather();
    Q_INVOKABLE void fetchCurrentLocationWeather();
    Q_INVOKABLE void refreshSavedWeather(bool ifStale);

    QString cityQuery() const { return m_cityQuery; }
    void setCityQuery(const QString &query);
    QString weatherLocation() const { return m_weatherLocation; }
    bool isCurrentLocation() const { return m_isCurrentLocation; }
    QString temperature() const { return m_temperature; }
    QString apparentTemperature() const { return m_apparentTemperature; }
    QString condition() const { return m_condition; }
    QString conditionSymbol() const { return m_conditionSymbol; }
    QString highLow() const { return m_highLow; }
    QString humidityAndWind() const { return m_humidityAndWind; }
    QString weatherMessage() const { return m_weatherMessage; }
    bool isLoadingWeather() const { return m_isLoadingWeather; }

    // Whole degrees, halves away from zero ("21.5" -> "22"); empty for numbers out of range.
    static QString roundedText(std::optional<double> value);
    static QList<QPair<QString, QString>> forecastQuery(double latitude, double longitude);
    static QList<QPair<QString, QString>> geocodingQuery(const QString &name, const QLocale &locale);
    // Errors carry the user-facing description.
    static std::optional<Forecast> decodeForecast(const QByteArray &body, QString *error);
    static std::optional<std::optional<Place>> decodeGeocoding(const QByteArray &body, QString *error);

Q_SIGNALS:
    void cityQueryChanged();
    void weatherChanged();
    void weatherMessageChanged();
    void isLoadingWeatherChanged();

private:
    void setWeatherMessage(const QString &message);
    void setLoading(bool loading);
    void setIsCurrentLocation(bool current);
    void fetchWeather(const QString &label, std::optional<GeoCoordinate> coordinate);
    void loadForecast(const Place &place, quint64 generation);
    void applyForecast(const Place &place, const Forecast &forecast);
    void failWeather(const QString &description);
    void nameDevicePosition(const GeoCoordinate &coordinate);
    void lookUpIPLocation();
    void useLocatedPlace(const QString &name, const GeoCoordinate &coordinate);

    Services m_services;
    QString m_cityQuery;
    QString m_weatherLocation;
    bool m_isCurrentLocation = false;
    QString m_temperature = QStringLiteral("--°");
    QString m_apparentTemperature;
    QString m_condition = QStringLiteral("Search for a city");
    QString m_conditionSymbol = QStringLiteral("cloud.sun.fill");
    QString m_highLow;
    QString m_humidityAndWind;
    QString m_weatherMessage;
    bool m_isLoadingWeather = false;
    std::optional<double> m_savedLatitude;
    std::optional<double> m_savedLongitude;
    std::optional<Instant> m_lastWeatherRefresh;
    // Every fetch and location request takes a new generation; answers of older ones are dropped.
    quint64 m_weatherGeneration = 0;
    LocationResolver m_locator;
};
