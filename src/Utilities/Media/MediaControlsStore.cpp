#include "MediaControlsStore.h"

#include "DefaultsStore.h"
#include "HttpClient.h"
#include "MediaPlaybackBackend.h"
#include "NowPlayingSource.h"

#include "ArtworkImage.h"

#include <QHostAddress>
#include <QStringList>
#include <QQmlEngine>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

MediaControlsStore *sharedMediaControlsStore = nullptr;

const QString enabledKey = u"utilities.mediaControlsEnabled"_s;
const QString introducedKey = u"brimlet.systemMediaDetectionIntroduced"_s;
const QString legacyIntroducedKey = u"wickmere.systemMediaDetectionIntroduced"_s;
const QString playerKey = u"utilities.mediaControlsPlayer"_s;

double clampedSeconds(double value)
{
    if (!std::isfinite(value) || value < 0)
        return 0;
    return std::min(value, MediaControlsStore::maximumSeconds);
}

} // namespace

MediaControlsStore::MediaControlsStore(Services services, QObject *parent)
    : IslandMediaSource(parent)
    , m_services(std::move(services))
{
    DefaultsStore &defaults = m_services.defaults;
    // Detection is switched on once per installation; a later choice to switch it off stays.
    if (!defaults.boolean(introducedKey).value_or(false) && !defaults.boolean(legacyIntroducedKey).value_or(false)) {
        defaults.setBool(enabledKey, true);
        defaults.setBool(introducedKey, true);
    }
    m_isEnabled = defaults.boolean(enabledKey).value_or(false);
    defaults.setString(playerKey, u"automatic"_s);

    for (auto signal : {&MediaControlsStore::isEnabledChanged, &MediaControlsStore::isPlayingChanged,
                        &MediaControlsStore::trackTitleChanged, &MediaControlsStore::artistChanged,
                        &MediaControlsStore::statusMessageChanged})
        QObject::connect(this, signal, this, &IslandMediaSource::readingsChanged);
    for (auto signal : {&MediaControlsStore::durationChanged, &MediaControlsStore::elapsedChanged})
        QObject::connect(this, signal, this, &MediaControlsStore::timesChanged);
}

MediaControlsStore::~MediaControlsStore()
{
    if (sharedMediaControlsStore == this)
        sharedMediaControlsStore = nullptr;
    if (m_monitoring && m_services.activity)
        m_services.activity->stopWatching();
}

MediaControlsStore *MediaControlsStore::shared() { return sharedMediaControlsStore; }
void MediaControlsStore::setShared(MediaControlsStore *store) { sharedMediaControlsStore = store; }

MediaControlsStore *MediaControlsStore::create(QQmlEngine *, QJSEngine *)
{
    MediaControlsStore *store = shared();
    if (store)
        QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}

QString MediaControlsStore::playbackTime(double seconds)
{
    if (!std::isfinite(seconds))
        return u"0:00"_s;
    const auto whole = qint64(std::floor(clampedSeconds(seconds)));
    return u"%1:%2"_s.arg(whole / 60).arg(qlonglong(whole % 60), 2, 10, QChar(u'0'));
}

QString MediaControlsStore::selectedPlayerText() const { return MediaPlayerTargets::valueOf(selectedPlayer()); }

QString MediaControlsStore::activePlayerText() const
{
    return m_activePlayer ? MediaPlayerTargets::valueOf(*m_activePlayer) : QString();
}

double MediaControlsStore::progress() const
{
    if (m_duration <= 0)
        return 0;
    return std::clamp(m_elapsed / m_duration, 0.0, 1.0);
}

QString MediaControlsStore::remainingText() const
{
    return u"−"_s + playbackTime(std::max(m_duration - m_elapsed, 0.0));
}

QString MediaControlsStore::sourceTitle() const
{
    if (!m_systemSource.isEmpty())
        return m_systemSource;
    if (m_activePlayer)
        return MediaPlayerTargets::displayName(*m_activePlayer);
    return u"Automatic"_s;
}

bool MediaControlsStore::isAllowedArtworkAddress(const QUrl &url, bool allowsLocalHosts)
{
    if (!url.isValid() || !url.userName().isEmpty() || !url.password().isEmpty())
        return false;
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    const QHostAddress address(host);
    const bool isLoopback = host == u"localhost"_s || host.endsWith(u".localhost"_s) || (!address.isNull() && address.isLoopback());
    if (allowsLocalHosts && isLoopback && (url.scheme() == u"https"_s || url.scheme() == u"http"_s))
        return true;
    if (url.scheme() != u"https"_s)
        return false;
    if (allowsLocalHosts)
        return true;
    if (isLoopback)
        return false;
    if (!address.isNull())
        return HttpClient::isPublicAddress(address);
    // A name that ends in a digit is a numeric address in another spelling, never a public name.
    return !host.back().isDigit() && !host.endsWith(u".local"_s) && !host.endsWith(u".internal"_s);
}

void MediaControlsStore::setFlag(bool &member, bool value, void (MediaControlsStore::*changed)())
{
    if (member == value)
        return;
    member = value;
    Q_EMIT(this->*changed)();
}

void MediaControlsStore::setText(QString &member, const QString &value, void (MediaControlsStore::*changed)())
{
    if (member == value)
        return;
    member = value;
    Q_EMIT(this->*changed)();
}

void MediaControlsStore::setSeconds(double &member, double value, void (MediaControlsStore::*changed)())
{
    if (member == value)
        return;
    member = value;
    Q_EMIT(this->*changed)();
}

void MediaControlsStore::setStatusMessage(const QString &message) { setText(m_statusMessage, message, &MediaControlsStore::statusMessageChanged); }
void MediaControlsStore::setCommandMessage(const QString &message) { setText(m_commandMessage, message, &MediaControlsStore::commandMessageChanged); }
void MediaControlsStore::setCommandInFlight(bool inFlight) { setFlag(m_commandInFlight, inFlight, &MediaControlsStore::commandInFlightChanged); }

void MediaControlsStore::setSource(std::optional<MediaPlayerTarget> player, const QString &systemSource, const QString &systemIdentity)
{
    const QString oldTitle = sourceTitle();
    if (m_activePlayer != player) {
        m_activePlayer = player;
        Q_EMIT activePlayerChanged();
    }
    m_systemSource = systemSource;
    m_systemIdentity = systemIdentity;
    if (sourceTitle() != oldTitle)
        Q_EMIT sourceTitleChanged();
}

void MediaControlsStore::setArtwork(const QImage &image)
{
    if (m_artwork.isNull() && image.isNull())
        return;
    if (!m_artwork.isNull() && !image.isNull() && m_artwork.cacheKey() == image.cacheKey())
        return;
    m_artwork = image;
    Q_EMIT artworkChanged();
}

void MediaControlsStore::setEnabled(bool enabled)
{
    if (m_isEnabled == enabled)
        return;
    m_isEnabled = enabled;
    m_services.defaults.setBool(enabledKey, enabled);
    Q_EMIT isEnabledChanged();
    if (enabled)
        startMonitoring();
    else
        stopMonitoring();
}

void MediaControlsStore::startMonitoring()
{
    if (!m_services.isSectionEnabled() || !m_isEnabled || m_monitoring)
        return;
    m_monitoring = true;
    if (NowPlayingSource *activity = m_services.activity) {
        m_activityConnection = QObject::connect(activity, &NowPlayingSource::activity, this, [this] { refresh(); });
        activity->startWatching();
    }
    refresh();
    scheduleRefresh();
}

void MediaControlsStore::scheduleRefresh()
{
    // The interval is chosen afresh before every wait.
    m_refreshTask = m_services.scheduler.after(m_isPlaying ? playingInterval : idleInterval, [this] {
        refresh();
        scheduleRefresh();
    });
}

void MediaControlsStore::stopMonitoring()
{
    m_refreshTask.cancel();
    const bool wasMonitoring = m_monitoring;
    m_monitoring = false;
    invalidateScan();
    QObject::disconnect(m_activityConnection);
    if (wasMonitoring && m_services.activity)
        m_services.activity->stopWatching();
    clearPlayback();
    setCommandMessage(QString());
    setStatusMessage(offText());
}

void MediaControlsStore::invalidateScan()
{
    ++m_generation;
    m_scanToken = 0;
}

void MediaControlsStore::clearPlayback()
{
    endSkipCheck();
    m_artworkDownload = 0;
    m_artworkDecode = 0;
    m_artworkKey.clear();
    m_browserTarget.reset();
    setSource(std::nullopt, QString(), QString());
    setFlag(m_isAvailable, false, &MediaControlsStore::isAvailableChanged);
    setFlag(m_supportsNext, false, &MediaControlsStore::supportsNextChanged);
    setFlag(m_supportsPrevious, false, &MediaControlsStore::supportsPreviousChanged);
    setFlag(m_isPlaying, false, &MediaControlsStore::isPlayingChanged);
    setText(m_trackTitle, QString(), &MediaControlsStore::trackTitleChanged);
    setText(m_artist, QString(), &MediaControlsStore::artistChanged);
    setArtwork(QImage());
    setSeconds(m_duration, 0, &MediaControlsStore::durationChanged);
    setSeconds(m_elapsed, 0, &MediaControlsStore::elapsedChanged);
}

void MediaControlsStore::refresh()
{
    if (!m_isEnabled || !m_services.isSectionEnabled())
        return;
    // One scan at a time: a request during a scan is dropped, not queued.
    if (m_scanToken != 0 || m_commandInFlight)
        return;
    const quint64 token = ++m_nextToken;
    const qint64 generation = m_generation;
    m_scanToken = token;
    m_services.backend.discover(MediaPlayerTarget::automatic, m_activePlayer, this,
                                [this, token, generation](const QList<MediaSnapshot> &snapshots) {
                                    applyScan(token, generation, snapshots);
                                });
}

void MediaControlsStore::applyScan(quint64 token, qint64 generation, const QList<MediaSnapshot> &snapshots)
{
    if (m_scanToken != token || m_generation != generation)
        return;
    m_scanToken = 0;

    const MediaSnapshot *chosen = nullptr;
    for (const MediaSnapshot &snapshot : snapshots)
        if (!chosen && snapshot.playing)
            chosen = &snapshot;
    for (const MediaSnapshot &snapshot : snapshots)
        if (!chosen && snapshot.available && !snapshot.title.isEmpty())
            chosen = &snapshot;
    for (const MediaSnapshot &snapshot : snapshots)
        if (!chosen && snapshot.available)
            chosen = &snapshot;

    if (!chosen) {
        clearPlayback();
        QString message;
        for (const MediaSnapshot &snapshot : snapshots) {
            if (!snapshot.message.isEmpty()) {
                message = snapshot.message;
                break;
            }
        }
        if (message.isEmpty())
            message = u"Waiting for a media player. Start playback in an app or browser."_s;
        setStatusMessage(message);
        return;
    }

    m_browserTarget = chosen->browserTarget;
    setSource(chosen->player, chosen->systemSource, chosen->systemIdentity);
    setFlag(m_isAvailable, chosen->available, &MediaControlsStore::isAvailableChanged);
    setFlag(m_isPlaying, chosen->playing, &MediaControlsStore::isPlayingChanged);
    setFlag(m_supportsNext, chosen->supportsNext, &MediaControlsStore::supportsNextChanged);
    setFlag(m_supportsPrevious, chosen->supportsPrevious, &MediaControlsStore::supportsPreviousChanged);
    setText(m_trackTitle, chosen->title, &MediaControlsStore::trackTitleChanged);
    setText(m_artist, chosen->artist, &MediaControlsStore::artistChanged);
    updateArtwork(*chosen);
    setSeconds(m_duration, clampedSeconds(chosen->duration), &MediaControlsStore::durationChanged);
    setSeconds(m_elapsed, clampedSeconds(chosen->elapsed), &MediaControlsStore::elapsedChanged);
    setStatusMessage(chosen->message);
    if (m_skippedFrom && m_trackTitle != *m_skippedFrom) {
        endSkipCheck();
    } else if (m_skippedFrom && m_skipVerdictDue) {
        endSkipCheck();
        // A repeating player may have had nowhere else to go: no advice that would be wrong.
        if (!chosen->repeats)
            setCommandMessage(skipNotTakenText());
    }
    // The press landed late after all.
    if (!m_skippedFrom && m_commandMessage == skipNotTakenText() && !m_lastSkipFrom.isEmpty()
        && m_trackTitle != m_lastSkipFrom)
        setCommandMessage(QString());
}

void MediaControlsStore::endSkipCheck()
{
    m_skipCheck.cancel();
    m_skipVerdictDue = false;
    if (m_skippedFrom)
        m_lastSkipFrom = *std::exchange(m_skippedFrom, std::nullopt);
}

void MediaControlsStore::updateArtwork(const MediaSnapshot &snapshot)
{
    const QString key = QStringList{
        snapshot.title,
        snapshot.artist,
        snapshot.systemIdentity,
        MediaPlayerTargets::valueOf(snapshot.player),
        snapshot.artworkURL ? snapshot.artworkURL->toString(QUrl::FullyEncoded) : QString(),
        QString::number(snapshot.artworkData ? snapshot.artworkData->size() : 0),
    }.join(u'|');
    const Instant now = m_services.scheduler.now();
    if (key == m_artworkKey) {
        const bool retry = m_artwork.isNull() && (!m_artworkAttemptAt || now - *m_artworkAttemptAt > artworkRetry);
        if (!retry)
            return;
    }
    m_artworkAttemptAt = now;
    m_artworkKey = key;
    m_artworkDownload = 0;
    m_artworkDecode = 0;

    const auto download = [this, url = snapshot.artworkURL, key] {
        setArtwork(QImage());
        if (url && isAllowedArtworkAddress(*url, m_services.allowsLocalArtworkHosts))
            downloadArtwork(*url, key);
    };
    if (!snapshot.artworkData || snapshot.artworkData->isEmpty()) {
        download();
        return;
    }
    // The last cover stays until the new one is decoded; bytes that give no picture fall back
    // to the address.
    decodeArtwork(*snapshot.artworkData, key, [this, download](const QImage &image) {
        if (image.isNull())
            download();
        else
            setArtwork(image);
    });
}

void MediaControlsStore::decodeArtwork(const QByteArray &bytes, const QString &key,
                                       std::function<void(const QImage &)> decoded)
{
    const quint64 token = ++m_nextToken;
    m_artworkDecode = token;
    const WorkerThread::Runner where = m_services.artworkDecoding ? m_services.artworkDecoding : m_artworkDecoding.runner();
    // Bound to the store: nothing runs once it is gone.
    m_artworkDecoding.run<QImage>(where, this, [bytes] { return ArtworkImage::decode(bytes); },
                                  [this, token, key, decoded = std::move(decoded)](const QImage &image) {
                                      if (m_artworkDecode != token || m_artworkKey != key)
                                          return;
                                      m_artworkDecode = 0;
                                      decoded(image);
                                  });
}

void MediaControlsStore::downloadArtwork(const QUrl &url, const QString &key)
{
    const quint64 token = ++m_nextToken;
    m_artworkDownload = token;
    HttpRequest request;
    request.url = url;
    request.timeLimit = artworkTimeLimit;
    request.maximumBytes = artworkMaximumBytes;
    request.ephemeral = true;
    // A redirect may not lead where the address itself could not.
    request.allowUrl = [allowsLocal = m_services.allowsLocalArtworkHosts](const QUrl &target) {
        return isAllowedArtworkAddress(target, allowsLocal);
    };
    // A public name may still resolve to this machine or the local network: the client checks
    // every address the name resolves to and connects to the one it checked.
    if (!m_services.allowsLocalArtworkHosts)
        request.allowAddress = &HttpClient::isPublicAddress;
    m_services.http.get(request, this, [this, token, key](const HttpResponse &response) {
        if (m_artworkDownload != token || m_artworkKey != key)
            return;
        m_artworkDownload = 0;
        if (!response.ok() || response.statusCode != 200 || response.body.size() > artworkMaximumBytes)
            return;
        decodeArtwork(response.body, key, [this](const QImage &image) { setArtwork(image); });
    });
}

void MediaControlsStore::send(const QString &command)
{
    send(command, {});
}

void MediaControlsStore::send(const QString &command, std::function<void(bool)> answered)
{
    const auto refuse = [&answered] {
        if (answered)
            answered(false);
    };
    // A closed set: nothing else is ever handed to a player.
    if (!MediaPlaybackBackend::isCommand(command))
        return refuse();
    if (!m_isEnabled || !m_services.isSectionEnabled() || !m_isAvailable || m_commandInFlight || !m_activePlayer)
        return refuse();
    MediaPlaybackQueue::Command request{command, *m_activePlayer, m_browserTarget, m_systemIdentity, m_trackTitle};
    setCommandMessage(QString());
    endSkipCheck();
    invalidateScan();
    const qint64 generation = m_generation;
    setCommandInFlight(true);
    m_services.backend.send(request, this, [this, command, generation, answered, from = m_trackTitle](bool succeeded) {
        if (answered)
            answered(succeeded);
        // Done, says the player; whether another track shows is read back.
        if (succeeded && command == u"next track"_s && !from.isEmpty() && m_generation == generation) {
            m_skippedFrom = from;
            m_skipCheck = m_services.scheduler.after(skipCheckLimit, [this] {
                m_skipVerdictDue = true;
                refresh();
            });
        }
        auto finish = [this, succeeded, generation] {
            setCommandInFlight(false);
            if (!succeeded && m_generation == generation)
                setCommandMessage(u"This player could not perform that action. Wait a moment and try again."_s);
            refresh();
        };
        // A skip takes a moment to reach the player's reading.
        if (succeeded && command != u"playpause"_s)
            m_settleTask = m_services.scheduler.after(skipSettle, finish);
        else
            finish();
    });
}
