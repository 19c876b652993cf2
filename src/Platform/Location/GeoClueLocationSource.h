#pragma once

#include "LocationSource.h"

#include <QDBusObjectPath>

// GeoClue2 on the system bus. Without the bus or the service the status is restricted, so callers
// fall back at once; a refused start (no agent consent) reads as denied from then on.
class GeoClueLocationSource final : public LocationSource {
    Q_OBJECT
public:
    explicit GeoClueLocationSource(QObject *parent = nullptr);
    ~GeoClueLocationSource() override;

    Authorization authorizationStatus() const override;
    void requestWhenInUseAuthorization() override;
    void requestLocation() override;
    void stopUpdatingLocation() override;
    void reverseGeocode(const GeoCoordinate &coordinate, QObject *context,
                        std::function<void(std::optional<GeoPlaceMark>)> completion) override;

private Q_SLOTS:
    void onLocationUpdated(const QDBusObjectPath &oldPath, const QDBusObjectPath &newPath);

private:
    bool ensureClient();
    void fail(const QString &description, bool refused);

    QString m_clientPath;
    bool m_refused = false;
    bool m_started = false;
};
