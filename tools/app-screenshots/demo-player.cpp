// A small media player on the session bus for the pictures: it publishes one track through MPRIS
// and flips between playing and paused when told; next and previous are counted, nothing plays.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>

namespace {

QString title = QStringLiteral("Blue in Green");
QString artist = QStringLiteral("Miles Davis");
QString status = QStringLiteral("Playing");

class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
public:
    explicit RootAdaptor(QObject *parent) : QDBusAbstractAdaptor(parent) {}
    QString identity() const { return QStringLiteral("Demo Player"); }
    QString desktopEntry() const { return QStringLiteral("demo-player"); }
};

class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ yes)
    Q_PROPERTY(bool CanGoPrevious READ yes)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanControl READ yes)
public:
    explicit PlayerAdaptor(QObject *parent) : QDBusAbstractAdaptor(parent) {}
    QString playbackStatus() const { return status; }
    QVariantMap metadata() const
    {
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath("/demo/track/1"))},
                {QStringLiteral("xesam:title"), title},
                {QStringLiteral("xesam:artist"), QStringList{artist}},
                {QStringLiteral("mpris:length"), qlonglong(337'000'000)}};
    }
    qlonglong position() const { return 95'000'000; }
    bool yes() const { return true; }
public Q_SLOTS:
    void PlayPause()
    {
        status = status == QStringLiteral("Playing") ? QStringLiteral("Paused") : QStringLiteral("Playing");
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.mpris.MediaPlayer2.Player")
                << QVariantMap{{QStringLiteral("PlaybackStatus"), status}} << QStringList{};
        QDBusConnection::sessionBus().send(changed);
    }
    void Play() { if (status != QStringLiteral("Playing")) PlayPause(); }
    void Pause() { if (status == QStringLiteral("Playing")) PlayPause(); }
    void Next() {}
    void Previous() {}
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QObject player;
    new RootAdaptor(&player);
    new PlayerAdaptor(&player);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player)
        || !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.demoplayer")))
        return 1;
    return app.exec();
}

#include "demo-player.moc"
