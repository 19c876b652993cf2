#include "GeoClueLocationSource.h"
#include "TestWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

using namespace Qt::StringLiterals;

// These run only on the private bus that run-on-private-bus.sh starts (standing in for the system
// bus); never on a real bus.

namespace {

const QString clientPath = u"/org/freedesktop/GeoClue2/Client/1"_s;
const QString locationPath = u"/org/freedesktop/GeoClue2/Location/1"_s;

// GeoClue's objects as the service exports them: the manager hands out a client; the client takes
// its desktop id and accuracy as properties, and on Start announces a location object.
class FakeGeoClueManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Manager")
public:
    std::atomic<bool> silent = false;  // never replies, as a stalled service
    QList<QDBusMessage> unanswered;
public Q_SLOTS:
    QDBusObjectPath GetClient()
    {
        if (silent) {
            setDelayedReply(true);
            unanswered.append(message());
            return {};
        }
        return QDBusObjectPath(clientPath);
    }
};

class FakeGeoClueClient : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Client")
    Q_PROPERTY(QString DesktopId READ desktopId WRITE setDesktopId)
    Q_PROPERTY(uint RequestedAccuracyLevel READ accuracy WRITE setAccuracy)
public:
    QString desktopId() const { return m_desktopId; }
    void setDesktopId(const QString &id) { record(u"DesktopId="_s + id); m_desktopId = id; }
    uint accuracy() const { return m_accuracy; }
    void setAccuracy(uint accuracy) { record(u"RequestedAccuracyLevel=%1"_s.arg(accuracy)); m_accuracy = accuracy; }
    QStringList calls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
public Q_SLOTS:
    void Start()
    {
        record(u"Start"_s);
        QDBusMessage signal = QDBusMessage::createSignal(clientPath, u"org.freedesktop.GeoClue2.Client"_s, u"LocationUpdated"_s);
        signal << QVariant::fromValue(QDBusObjectPath(u"/"_s)) << QVariant::fromValue(QDBusObjectPath(locationPath));
        connection().send(signal);
    }
    void Stop() { record(u"Stop"_s); }

private:
    void record(const QString &call)
    {
        const std::lock_guard lock(m_mutex);
        m_calls.append(call);
    }
    mutable std::mutex m_mutex;
    QStringList m_calls;
    QString m_desktopId;
    uint m_accuracy = 0;
};

class FakeGeoClueLocation : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Location")
    Q_PROPERTY(double Latitude READ latitude)
    Q_PROPERTY(double Longitude READ longitude)
public:
    double latitude() const { return 52.52; }
    double longitude() const { return 13.405; }
};

struct GeoClueBus : ::testing::Test {
    void SetUp() override
    {
        if (qEnvironmentVariable("BRIMLET_PRIVATE_BUS") != u"1")
            GTEST_SKIP() << "needs the private bus of run-on-private-bus.sh";
        // The source reaches GeoClue on the system bus: here, the private bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
        service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-geoclue"_s);
        ASSERT_TRUE(service.isConnected());
        // The fake answers from a thread of its own, as a separate process would.
        for (QObject *object : std::initializer_list<QObject *>{&manager, &client, &location})
            object->moveToThread(&serviceThread);
        serviceThread.start();
        // LocationUpdated is sent by hand (Start), as GeoClue emits it.
        const auto all = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
        ASSERT_TRUE(service.registerObject(u"/org/freedesktop/GeoClue2/Manager"_s, &manager, all));
        ASSERT_TRUE(service.registerObject(clientPath, &client, all));
        ASSERT_TRUE(service.registerObject(locationPath, &location, all));
        ASSERT_TRUE(service.registerService(u"org.freedesktop.GeoClue2"_s));
    }
    void TearDown() override
    {
        for (const QString &path : {u"/org/freedesktop/GeoClue2/Manager"_s, clientPath, locationPath})
            service.unregisterObject(path);
        serviceThread.quit();
        serviceThread.wait();
        QDBusConnection::disconnectFromBus(u"fake-geoclue"_s);
    }

    QThread serviceThread;
    FakeGeoClueManager manager;
    FakeGeoClueClient client;
    FakeGeoClueLocation location;
    QDBusConnection service{QString()};
};

} // namespace

// Every call is asynchronous: the client is set up (desktop id and accuracy before Start) and the
// announced location is read, all without the caller waiting.
TEST_F(GeoClueBus, findsTheLocationWithoutWaitingOnTheService)
{
    GeoClueLocationSource source;
    EXPECT_EQ(source.authorizationStatus(), LocationSource::Authorization::authorizedAlways);
    QSignalSpy locations(&source, &LocationSource::locationsUpdated);
    QSignalSpy failures(&source, &LocationSource::failed);
    QElapsedTimer elapsed;
    elapsed.start();
    source.requestLocation();
    EXPECT_LT(elapsed.elapsed(), 100) << "the request returns before the service answers";
    ASSERT_TRUE(waitUntil([&] { return locations.count() == 1; })) << failures.count();
    const auto coordinates = locations.first().at(0).value<QList<GeoCoordinate>>();
    ASSERT_EQ(coordinates.size(), 1);
    EXPECT_DOUBLE_EQ(coordinates[0].latitude, 52.52);
    EXPECT_DOUBLE_EQ(coordinates[0].longitude, 13.405);
    EXPECT_EQ(client.calls(), (QStringList{u"DesktopId=app.fenwold.brimlet"_s, u"RequestedAccuracyLevel=4"_s, u"Start"_s}));
    source.stopUpdatingLocation();
    EXPECT_TRUE(waitUntil([&] { return client.calls().last() == u"Stop"_s; }));

    // The service restarted and forgot the client: that request fails, the next asks for a new one.
    service.unregisterObject(clientPath);
    source.requestLocation();
    ASSERT_TRUE(waitUntil([&] { return failures.count() == 1; }));
    EXPECT_EQ(source.authorizationStatus(), LocationSource::Authorization::authorizedAlways) << "not a refusal";
    ASSERT_TRUE(service.registerObject(clientPath, &client, QDBusConnection::ExportAllSlots
                                                                | QDBusConnection::ExportAllProperties));
    source.requestLocation();
    EXPECT_TRUE(waitUntil([&] { return locations.count() == 2; }));
    EXPECT_EQ(client.calls().mid(4), (QStringList{u"DesktopId=app.fenwold.brimlet"_s, u"RequestedAccuracyLevel=4"_s, u"Start"_s}));
}

// A GeoClue that never replies holds nothing up: the request returns at once and the main loop
// keeps turning while the call waits for its time limit.
TEST_F(GeoClueBus, aServiceThatNeverRepliesHoldsNothingUp)
{
    manager.silent = true;
    GeoClueLocationSource source;
    QSignalSpy failures(&source, &LocationSource::failed);
    QElapsedTimer elapsed;
    elapsed.start();
    source.requestLocation();
    source.requestLocation();  // a second request while the first waits adds no call
    EXPECT_LT(elapsed.elapsed(), 100);
    EXPECT_TRUE(waitUntil([&] { return manager.unanswered.size() == 1; }));
    EXPECT_EQ(failures.count(), 0);
}

#include "GeoClueLocationSourceTests.moc"
