#pragma once

#include "LocationSource.h"
#include "WebReverseGeocoder.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

#include <chrono>
#include <functional>
#include <memory>

// GeoClue2 on the system bus. Without the bus or the service the status is restricted, so callers
// fall back at once; a refused start (no agent consent) reads as denied from then on. Every call
// to the service is asynchronous with a time limit; one that fails or times out reports failed().
// GeoClue gives coordinates only: places are named by the reverse geocoder it is given, else not at
// all.
class GeoClueLocationSource final : public LocationSource {
    Q_OBJECT
public:
    explicit GeoClueLocationSource(std::unique_ptr<WebReverseGeocoder> geocoder = nullptr, QObject *parent = nullptr);
    ~GeoClueLocationSource() override;

    Authorization authorizationStatus() const override;
    void requestWhenInUseAuthorization() override;
    void requestLocation() override;
    void stopUpdatingLocation() override;
    void reverseGeocode(const GeoCoordinate &coordinate, QObject *context,
                        std::function<void(std::optional<GeoPlaceMark>)> completion) override;

private Q_SLOTS:
    void onLocationUpdated(const QDBusObjectPath &oldPath, const QDBusObjectPath &newPath);

public:
    static constexpr std::chrono::milliseconds callTimeLimit{10000};

private:
    void callAsync(const QString &path, const QString &interface, const QString &method, const QVariantList &arguments,
                   std::function<void(const QDBusMessage &)> answered);
    void setClientProperty(const QString &name, const QVariant &value);
    void start();
    void fail(const QString &description, bool refused);

    std::unique_ptr<WebReverseGeocoder> m_geocoder;
    QString m_clientPath;
    bool m_askingForClient = false;
    bool m_refused = false;
    bool m_started = false;
};
