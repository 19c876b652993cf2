#include "GeoClueLocationSource.h"

#include "HttpClient.h"

#include <QLocale>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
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

void GeoClueLocationSource::callAsync(const QString &path, const QString &interface, const QString &method,
                                      const QVariantList &arguments, std::function<void(const QDBusMessage &)> answered)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(
        QDBusConnection::systemBus().asyncCall(message, int(callTimeLimit.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, answered] {
        watcher->deleteLater();
        if (answered)
            answered(watcher->reply());
    });
}

void GeoClueLocationSource::setClientProperty(const QString &name, const QVariant &value)
{
    // Sent in order before Start on the same connection, so GeoClue has them when it starts.
    callAsync(m_clientPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
              {clientInterface, name, QVariant::fromValue(QDBusVariant(value))}, {});
}

void GeoClueLocationSource::requestLocation()
{
    if (!serviceReachable()) {
        fail(QStringLiteral("The location service is not available."), false);
        return;
    }
    if (m_askingForClient)
        return;
    if (!m_clientPath.isEmpty()) {
        start();
        return;
    }
    // Every call is asynchronous with a time limit: a service that never answers holds nothing up.
    m_askingForClient = true;
    callAsync(QStringLiteral("/org/freedesktop/GeoClue2/Manager"), QStringLiteral("org.freedesktop.GeoClue2.Manager"),
              QStringLiteral("GetClient"), {}, [this](const QDBusMessage &reply) {
                  m_askingForClient = false;
                  const QDBusReply<QDBusObjectPath> client(reply);
                  if (!client.isValid() || client.value().path().isEmpty()) {
                      fail(QStringLiteral("The location service is not available."), false);
                      return;
                  }
                  m_clientPath = client.value().path();
                  setClientProperty(QStringLiteral("DesktopId"), QStringLiteral("app.fenwold.brimlet"));
                  setClientProperty(QStringLiteral("RequestedAccuracyLevel"), cityAccuracy);
                  QDBusConnection::systemBus().connect(service, m_clientPath, clientInterface,
                                                       QStringLiteral("LocationUpdated"), this,
                                                       SLOT(onLocationUpdated(QDBusObjectPath, QDBusObjectPath)));
                  start();
              });
}

void GeoClueLocationSource::start()
{
    callAsync(m_clientPath, clientInterface, QStringLiteral("Start"), {}, [this](const QDBusMessage &reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            const bool refused = reply.errorName() == QDBusError::errorString(QDBusError::AccessDenied);
            // A client the service no longer knows (it restarted): the next request asks for a new one.
            if (!refused) {
                QDBusConnection::systemBus().disconnect(service, m_clientPath, clientInterface,
                                                        QStringLiteral("LocationUpdated"), this,
                                                        SLOT(onLocationUpdated(QDBusObjectPath, QDBusObjectPath)));
                m_clientPath.clear();
            }
            fail(reply.errorMessage(), refused);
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
    callAsync(m_clientPath, clientInterface, QStringLiteral("Stop"), {}, {});
}

void GeoClueLocationSource::onLocationUpdated(const QDBusObjectPath &, const QDBusObjectPath &newPath)
{
    callAsync(newPath.path(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
              {locationInterface}, [this](const QDBusMessage &reply) {
                  const QDBusReply<QVariantMap> properties(reply);
                  const QVariantMap values = properties.isValid() ? properties.value() : QVariantMap();
                  const QVariant latitude = values.value(QStringLiteral("Latitude"));
                  const QVariant longitude = values.value(QStringLiteral("Longitude"));
                  if (!latitude.isValid() || !longitude.isValid()) {
                      fail(QStringLiteral("The location service gave no position."), false);
                      return;
                  }
                  Q_EMIT locationsUpdated({GeoCoordinate{latitude.toDouble(), longitude.toDouble()}});
              });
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
