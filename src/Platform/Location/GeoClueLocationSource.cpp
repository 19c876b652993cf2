#include "GeoClueLocationSource.h"

#include "HttpClient.h"

#include <QLocale>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QMetaObject>
#include <QPointer>

namespace {
const QString service = QStringLiteral("org.freedesktop.GeoClue2");
const QString clientInterface = QStringLiteral("org.freedesktop.GeoClue2.Client");
const QString locationInterface = QStringLiteral("org.freedesktop.GeoClue2.Location");
constexpr uint cityAccuracy = 4;  // GClueAccuracyLevel: city

bool serviceReachable()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QStringList activatable = bus.interface()->activatableServiceNames().value();
    return bus.interface()->isServiceRegistered(service).value() || activatable.contains(service);
}
} // namespace

LocationSource *LocationSource::createForSystem(QObject *parent)
{
    return new GeoClueLocationSource(
        std::make_unique<WebReverseGeocoder>(NetworkHttpClient::shared(), WebReverseGeocoder::serviceHostSetting(),
                                             QLocale::system().name().section(u'_', 0, 0)),
        parent);
}

GeoClueLocationSource::GeoClueLocationSource(std::unique_ptr<WebReverseGeocoder> geocoder, QObject *parent)
    : LocationSource(parent)
    , m_geocoder(std::move(geocoder))
{
}

GeoClueLocationSource::~GeoClueLocationSource()
{
    stopUpdatingLocation();
}

LocationSource::Authorization GeoClueLocationSource::authorizationStatus() const
{
    if (m_refused)
        return Authorization::denied;
    return serviceReachable() ? Authorization::authorizedAlways : Authorization::restricted;
}

void GeoClueLocationSource::requestWhenInUseAuthorization()
{
    // GeoClue asks its agent when a client starts; there is no separate prompt to show.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT authorizationChanged(); }, Qt::QueuedConnection);
}

bool GeoClueLocationSource::ensureClient()
{
    if (!m_clientPath.isEmpty())
        return true;
    QDBusInterface manager(service, QStringLiteral("/org/freedesktop/GeoClue2/Manager"),
                           QStringLiteral("org.freedesktop.GeoClue2.Manager"), QDBusConnection::systemBus());
    QDBusReply<QDBusObjectPath> reply = manager.call(QStringLiteral("GetClient"));
    if (!reply.isValid())
        return false;
    m_clientPath = reply.value().path();
    QDBusInterface client(service, m_clientPath, clientInterface, QDBusConnection::systemBus());
    client.setProperty("DesktopId", QStringLiteral("app.fenwold.brimlet"));
    client.setProperty("RequestedAccuracyLevel", cityAccuracy);
    QDBusConnection::systemBus().connect(service, m_clientPath, clientInterface, QStringLiteral("LocationUpdated"), this,
                                         SLOT(onLocationUpdated(QDBusObjectPath, QDBusObjectPath)));
    return true;
}

void GeoClueLocationSource::requestLocation()
{
    if (!serviceReachable() || !ensureClient()) {
        fail(QStringLiteral("The location service is not available."), false);
        return;
    }
    QDBusInterface client(service, m_clientPath, clientInterface, QDBusConnection::systemBus());
    QDBusPendingCall call = client.asyncCall(QStringLiteral("Start"));
    auto *watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (watcher->isError()) {
            const bool refused = watcher->error().type() == QDBusError::AccessDenied;
            fail(watcher->error().message(), refused);
            return;
        }
        m_started = true;
    });
}

void GeoClueLocationSource::stopUpdatingLocation()
{
    if (!m_started || m_clientPath.isEmpty())
        return;
    m_started = false;
    QDBusInterface client(service, m_clientPath, clientInterface, QDBusConnection::systemBus());
    client.asyncCall(QStringLiteral("Stop"));
}

void GeoClueLocationSource::onLocationUpdated(const QDBusObjectPath &, const QDBusObjectPath &newPath)
{
    QDBusInterface location(service, newPath.path(), locationInterface, QDBusConnection::systemBus());
    const QVariant latitude = location.property("Latitude");
    const QVariant longitude = location.property("Longitude");
    if (!latitude.isValid() || !longitude.isValid()) {
        fail(QStringLiteral("The location service gave no position."), false);
        return;
    }
    Q_EMIT locationsUpdated({GeoCoordinate{latitude.toDouble(), longitude.toDouble()}});
}

void GeoClueLocationSource::fail(const QString &description, bool refused)
{
    if (refused && !m_refused) {
        m_refused = true;
        Q_EMIT authorizationChanged();
    }
    Q_EMIT failed(description);
}

void GeoClueLocationSource::reverseGeocode(const GeoCoordinate &coordinate, QObject *context,
                                           std::function<void(std::optional<GeoPlaceMark>)> completion)
{
    if (m_geocoder) {
        m_geocoder->reverseGeocode(coordinate, context, std::move(completion));
        return;
    }
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(this, [guard, completion] {
        if (guard && completion)
            completion(std::nullopt);
    }, Qt::QueuedConnection);
}
