#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

struct GeoCoordinate {
    double latitude = 0;   // degrees
    double longitude = 0;  // degrees
    bool operator==(const GeoCoordinate &) const = default;
};

// A reverse-geocoded place; each part is empty when unknown.
struct GeoPlaceMark {
    QString locality;
    QString subAdministrativeArea;
    QString administrativeArea;
    QString name;
    bool operator==(const GeoPlaceMark &) const = default;
};

// The location service: one-shot requests for the machine's position. Statuses keep the numbers the
// stores branch on (0 not determined, 1 restricted, 2 denied, 3 authorised always, 4 when in use).
class LocationSource : public QObject {
    Q_OBJECT
public:
    enum class Authorization { notDetermined = 0, restricted = 1, denied = 2, authorizedAlways = 3, authorizedWhenInUse = 4 };
    Q_ENUM(Authorization)

    using QObject::QObject;
    virtual Authorization authorizationStatus() const = 0;
    // Asks the user; the answer arrives as authorizationChanged().
    virtual void requestWhenInUseAuthorization() = 0;
    // One position, answered by locationsUpdated() or failed().
    virtual void requestLocation() = 0;
    virtual void stopUpdatingLocation() = 0;
    // Names a position; the completion runs later on the main thread, without a place mark when
    // nothing is known. Never after `context` is gone.
    virtual void reverseGeocode(const GeoCoordinate &coordinate, QObject *context,
                                std::function<void(std::optional<GeoPlaceMark>)> completion) = 0;

    // The desktop's service where it runs (GeoClue2 on the system bus).
    static LocationSource *createForSystem(QObject *parent = nullptr);

Q_SIGNALS:
    void authorizationChanged();
    void locationsUpdated(const QList<GeoCoordinate> &locations);
    void failed(const QString &description);
};
