#pragma once

#include "LocationSource.h"

#include <QPointer>

// A location service the test drives: set the status, answer or fail requests, name places.
class FakeLocationSource : public LocationSource {
public:
    Authorization status = Authorization::authorizedAlways;
    int authorizationRequests = 0;
    int locationRequests = 0;
    int stops = 0;
    std::optional<GeoPlaceMark> placeMark;  // what reverse geocoding answers
    QList<GeoCoordinate> geocoded;

    Authorization authorizationStatus() const override { return status; }
    void requestWhenInUseAuthorization() override { ++authorizationRequests; }
    void requestLocation() override { ++locationRequests; }
    void stopUpdatingLocation() override { ++stops; }
    void reverseGeocode(const GeoCoordinate &coordinate, QObject *context,
                        std::function<void(std::optional<GeoPlaceMark>)> completion) override
    {
        geocoded.append(coordinate);
        m_pendingGeocodes.append({QPointer<QObject>(context), std::move(completion)});
    }

    void answer(double latitude, double longitude) { Q_EMIT locationsUpdated({GeoCoordinate{latitude, longitude}}); }
    void fail() { Q_EMIT failed(QStringLiteral("location failed")); }
    void changeAuthorization(Authorization next)
    {
        status = next;
        Q_EMIT authorizationChanged();
    }
    // Answers every pending reverse geocoding with `placeMark`.
    void finishGeocoding()
    {
        const auto pending = std::exchange(m_pendingGeocodes, {});
        for (const auto &[context, completion] : pending)
            if (context)
                completion(placeMark);
    }

private:
    QList<QPair<QPointer<QObject>, std::function<void(std::optional<GeoPlaceMark>)>>> m_pendingGeocodes;
};
