#include "MprisNowPlayingSource.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QFile>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString playerPath = u"/org/mpris/MediaPlayer2"_s;
const QString rootInterface = u"org.mpris.MediaPlayer2"_s;
const QString playerInterface = u"org.mpris.MediaPlayer2.Player"_s;
const QString dbusPropertiesInterface = u"org.freedesktop.DBus.Properties"_s;
const QString busNamePrefix = u"org.mpris.MediaPlayer2."_s;

QVariantMap asMap(const QVariant &value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

QStringList asStringList(const QVariant &value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QStringList>(value.value<QDBusArgument>());
    if (value.typeId() == QMetaType::QString)
        return {value.toString()};
    return value.toStringList();
}

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, MprisNowPlayingSource::callTimeoutMs));
}

} // namespace

MprisNowPlayingSource::MprisNowPlayingSource(const QDBusConnection &connection, QObject *parent)
    : NowPlayingSource(parent)
    , m_connection(connection)
{
}

const std::shared_ptr<MprisNowPlayingSource> &MprisNowPlayingSource::shared()
{
    static const auto source = std::make_shared<MprisNowPlayingSource>(QDBusConnection::sessionBus());
    return source;
}

QString MprisNowPlayingSource::capped(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    QString cut = text.left(limit);
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

std::optional<MprisNowPlayingSource::Player> MprisNowPlayingSource::readPlayer(const QString &busName,
                                                                              const QDeadlineTimer &deadline) const
{
    auto getAll = [&](const QString &interface) -> std::optional<QVariantMap> {
        if (deadline.hasExpired())
            return std::nullopt;
        QDBusMessage call = QDBusMessage::createMethodCall(busName, playerPath, dbusPropertiesInterface, u"GetAll"_s);
        call << interface;
        const QDBusMessage reply = m_connection.call(call, QDBus::Block, remainingMs(deadline));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        return asMap(reply.arguments().constFirst());
    };
    const auto player = getAll(playerInterface);
    if (!player)
        return std::nullopt;
    return playerFromProperties(busName, *player, getAll(rootInterface).value_or(QVariantMap()));
}

MprisNowPlayingSource::Player MprisNowPlayingSource::playerFromProperties(const QString &busName,
                                                                          const QVariantMap &player,
                                                                          const QVariantMap &root)
{
    const QVariantMap metadata = asMap(player.value(u"Metadata"_s));
    Player reading;
    reading.busName = busName;
    reading.title = metadata.value(u"xesam:title"_s).toString();
    reading.artist = asStringList(metadata.value(u"xesam:artist"_s)).join(u", "_s);
    reading.artUrl = metadata.value(u"mpris:artUrl"_s).toString();
    reading.source = root.value(u"Identity"_s).toString();
    const QString desktopEntry = root.value(u"DesktopEntry"_s).toString();
    reading.identity = desktopEntry.isEmpty() ? busName : desktopEntry;
    reading.playing = player.value(u"PlaybackStatus"_s).toString() == u"Playing"_s;
    const bool canControl = player.value(u"CanControl"_s, true).toBool();
    reading.canGoNext = canControl && player.value(u"CanGoNext"_s).toBool();
    reading.canGoPrevious = canControl && player.value(u"CanGoPrevious"_s).toBool();
    const QString loop = player.value(u"LoopStatus"_s).toString();
    reading.repeats = loop == u"Track"_s || loop == u"Playlist"_s;
    // Lengths and positions are microseconds.
    reading.duration = std::max(0.0, double(metadata.value(u"mpris:length"_s).toLongLong()) / 1e6);
    reading.elapsed = std::max(0.0, double(player.value(u"Position"_s).toLongLong()) / 1e6);
    return reading;
}

std::optional<std::vector<MprisNowPlayingSource::Player>> MprisNowPlayingSource::readPlayers(const QDeadlineTimer &deadline) const
{
    if (!m_connection.isConnected())
        return std::nullopt;
    const QDBusMessage list = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                             u"org.freedesktop.DBus"_s, u"ListNames"_s);
    const QDBusMessage reply = m_connection.call(list, QDBus::Block, remainingMs(deadline));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QStringList names = reply.arguments().constFirst().toStringList();
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString &name) { return !name.startsWith(busNamePrefix); }),
                names.end());
    names.sort();
    std::vector<Player> players;
    for (const QString &name : std::as_const(names)) {
        if (deadline.hasExpired())
            break;
        if (auto player = readPlayer(name, deadline))
            players.push_back(std::move(*player));
    }
    return players;
}

std::optional<MprisNowPlayingSource::Player> MprisNowPlayingSource::currentPlayer(const std::vector<Player> &players,
                                                                                 const QString &followed)
{
    const auto byName = [&](bool playing) -> std::optional<Player> {
        for (const Player &player : players)
            if (player.busName == followed && (!playing || player.playing) && !player.title.isEmpty())
                return player;
        return std::nullopt;
    };
    // Pausing one player must not hand the card to another that sits paused beside it.
    if (auto player = byName(true))
        return player;
    for (const Player &player : players)
        if (player.playing)
            return player;
    if (auto player = byName(false))
        return player;
    for (const Player &player : players)
        if (!player.title.isEmpty())
            return player;
    return std::nullopt;
}

QString MprisNowPlayingSource::followedBusName() const
{
    QMutexLocker lock(&m_followMutex);
    return m_followed;
}

std::optional<MprisNowPlayingSource::Player> MprisNowPlayingSource::follow(const std::vector<Player> &players)
{
    QMutexLocker lock(&m_followMutex);
    auto player = currentPlayer(players, m_followed);
    if (player && !player->title.isEmpty())
        m_followed = player->busName;
    return player;
}

QByteArray MprisNowPlayingSource::localArtwork(const QString &artUrl)
{
    const QUrl url(artUrl);
    if (!url.isLocalFile())
        return {};
    // Opened first and checked after, on the descriptor: a check of the path before the open
    // could be answered by a picture and the open by a pipe swapped in between. A link is not
    // followed; a pipe or device opens without waiting for a writer and is then refused.
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0
        && status.st_size <= maximumArtworkBytes) {
        // A file that grew since fstat is read no further than the limit and refused.
        bytes.resize(maximumArtworkBytes + 1);
        qsizetype filled = 0;
        while (filled < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                if (got < 0)
                    filled = 0;
                break;
            }
            filled += got;
        }
        bytes.resize(filled);
    }
    ::close(fd);
    if (bytes.isEmpty() || bytes.size() > maximumArtworkBytes)
        return {};
    return bytes;
}

std::optional<QByteArray> MprisNowPlayingSource::query(const QString &knownKey)
{
    const QDeadlineTimer deadline(totalTimeLimitMs);
    const auto players = readPlayers(deadline);
    if (!players)
        return std::nullopt;
    const auto player = follow(*players);
    if (!player || player->title.isEmpty())
        return QByteArray(R"({"available":false})");
    return reading(*player, knownKey);
}

QByteArray MprisNowPlayingSource::reading(const Player &player, const QString &knownKey)
{
    // The key is made of the uncut texts.
    const QString key = QStringList{player.title, player.artist, player.identity}.join(u'|');
    QString artwork;
    QString artworkURL;
    const QUrl art(player.artUrl);
    if (art.isLocalFile()) {
        if (key != knownKey)
            artwork = QString::fromLatin1(localArtwork(player.artUrl).toBase64());
    } else if (art.scheme() == u"https"_s) {
        artworkURL = player.artUrl;
    }
    auto text = [](const QString &value) { return value.toStdString(); };
    nlohmann::ordered_json object;
    object["next"] = player.canGoNext;
    object["previous"] = player.canGoPrevious;
    object["repeats"] = player.repeats;
    object["key"] = text(key);
    object["artwork"] = text(artwork);
    object["artworkURL"] = text(artworkURL);
    object["duration"] = player.duration;
    object["elapsed"] = player.elapsed;
    object["available"] = true;
    object["playing"] = player.playing;
    object["title"] = text(capped(player.title, titleLimit));
    object["artist"] = text(capped(player.artist, artistLimit));
    object["source"] = text(capped(player.source, sourceLimit));
    object["identity"] = text(capped(player.identity, identityLimit));
    // Replace, not throw, should a player hand over text that is not valid Unicode.
    return QByteArray::fromStdString(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<QString> MprisNowPlayingSource::command(const QString &expectedIdentity, int commandNumber)
{
    QString method;
    switch (commandNumber) {
    case 2: method = u"PlayPause"_s; break;
    case 4: method = u"Next"_s; break;
    case 5: method = u"Previous"_s; break;
    default: return u"unavailable"_s;
    }
    const QDeadlineTimer deadline(totalTimeLimitMs);
    // Only the player the last reading came from: another player of the same identity, or one
    // that started meanwhile, is a change the caller has not seen.
    if (!m_connection.isConnected())
        return u"unavailable"_s;
    const QString followed = followedBusName();
    if (followed.isEmpty())
        return u"changed"_s;
    const auto player = readPlayer(followed, deadline);
    if (!player || capped(player->identity, identityLimit) != expectedIdentity)
        return u"changed"_s;
    const QDBusMessage call = QDBusMessage::createMethodCall(player->busName, playerPath, playerInterface, method);
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, remainingMs(deadline));
    return reply.type() == QDBusMessage::ReplyMessage ? u"sent"_s : u"unavailable"_s;
}

void MprisNowPlayingSource::startWatching()
{
    if (m_watching || !m_connection.isConnected())
        return;
    m_watching = true;
    m_connection.connect(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s,
                         u"NameOwnerChanged"_s, this, SLOT(nameOwnerChanged(QString,QString,QString)));
    m_connection.connect(QString(), playerPath, dbusPropertiesInterface, u"PropertiesChanged"_s, this,
                         SLOT(propertiesChanged(QString,QVariantMap,QStringList)));
}

void MprisNowPlayingSource::stopWatching()
{
    if (!m_watching)
        return;
    m_watching = false;
    m_connection.disconnect(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s,
                            u"NameOwnerChanged"_s, this, SLOT(nameOwnerChanged(QString,QString,QString)));
    m_connection.disconnect(QString(), playerPath, dbusPropertiesInterface, u"PropertiesChanged"_s, this,
                            SLOT(propertiesChanged(QString,QVariantMap,QStringList)));
}

void MprisNowPlayingSource::nameOwnerChanged(const QString &name, const QString &, const QString &)
{
    if (name.startsWith(busNamePrefix))
        Q_EMIT activity();
}

void MprisNowPlayingSource::propertiesChanged(const QString &interface, const QVariantMap &, const QStringList &)
{
    if (interface == playerInterface)
        Q_EMIT activity();
}
