#pragma once

#include "IslandMediaSource.h"
#include "MediaPlaybackQueue.h"
#include "MediaSnapshot.h"
#include "Scheduler.h"
#include "WorkerThread.h"

#include <QImage>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class DefaultsStore;
class HttpClient;
class NowPlayingSource;
class QJSEngine;
class QQmlEngine;

// The one source of what is playing: the shown reading (title, artist, artwork, times, play state,
// next and previous support), status texts and commands to the shown player.
// Readings come from the media backend every 2 s while playing and 3 s otherwise, and at once when
// players come, go or change.
class MediaControlsStore final : public IslandMediaSource {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(QString selectedPlayer READ selectedPlayerText CONSTANT)
    // Raw value of the shown reading's player; empty when nothing is shown.
    Q_PROPERTY(QString activePlayer READ activePlayerText NOTIFY activePlayerChanged)
    Q_PROPERTY(bool supportsNext READ supportsNext NOTIFY supportsNextChanged)
    Q_PROPERTY(bool supportsPrevious READ supportsPrevious NOTIFY supportsPreviousChanged)
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY isAvailableChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(QString trackTitle READ trackTitle NOTIFY trackTitleChanged)
    Q_PROPERTY(QString artist READ artist NOTIFY artistChanged)
    // Null while there is none; a PaintedImage (Brimlet.Controls) draws it.
    Q_PROPERTY(QImage artwork READ artwork NOTIFY artworkChanged)
    Q_PROPERTY(bool hasArtwork READ hasArtwork NOTIFY artworkChanged)
    // Seconds, each clamped to 0 … 604800; elapsed is as of the reading.
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(double elapsed READ elapsed NOTIFY elapsedChanged)
    // elapsed / duration clamped to 0 … 1; 0 without a duration.
    Q_PROPERTY(double progress READ progress NOTIFY timesChanged)
    // playbackTime(elapsed) and "−" + playbackTime(max(duration − elapsed, 0)).
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY timesChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY timesChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)
    // The views also write their own hints here.
    Q_PROPERTY(QString commandMessage READ commandMessage WRITE setCommandMessage NOTIFY commandMessageChanged)
    Q_PROPERTY(bool commandInFlight READ commandInFlight NOTIFY commandInFlightChanged)
    Q_PROPERTY(QString sourceTitle READ sourceTitle NOTIFY sourceTitleChanged)

public:
    struct Services {
        Scheduler &scheduler;
        DefaultsStore &defaults;
        MediaPlaybackQueue &backend;
        HttpClient &http;
        // Whether the island's "media-controls" section is enabled.
        std::function<bool()> isSectionEnabled;
        // Announces players coming, going and changing; may be absent.
        NowPlayingSource *activity = nullptr;
        // Loopback and private artwork hosts, and plain HTTP to loopback: the tests' servers only.
        bool allowsLocalArtworkHosts = false;
        // Where cover art is decoded, never on the main thread; none: the store's own thread.
        WorkerThread::Runner artworkDecoding = {};
    };

    static constexpr Duration playingInterval = std::chrono::seconds(2);
    static constexpr Duration idleInterval = std::chrono::seconds(3);
    static constexpr Duration skipSettle = std::chrono::milliseconds(450);
    // A player that said it took "next track" shows another track within this, or the panel says
    // that the press did not land (a busy browser page can answer for a press it dropped); not
    // of a player that repeats, whose Next may stay on the same track.
    static constexpr Duration skipCheckLimit = std::chrono::seconds(3);
    static constexpr Duration artworkRetry = std::chrono::seconds(30);
    static constexpr Duration artworkTimeLimit = std::chrono::seconds(8);
    static constexpr qint64 artworkMaximumBytes = 2097152;
    static constexpr double maximumSeconds = 604800;

    explicit MediaControlsStore(Services services, QObject *parent = nullptr);
    ~MediaControlsStore() override;

    static MediaControlsStore *shared();
    static void setShared(MediaControlsStore *store);
    static MediaControlsStore *create(QQmlEngine *, QJSEngine *);

    static QString offText() { return QStringLiteral("Media controls are off"); }
    static QString skipNotTakenText()
    {
        return QStringLiteral("The player stayed on this track: a busy player can miss a press. Press Next again.");
    }
    // "%d:%02d" of whole minutes and seconds, clamped to 0 … 604800 s; "0:00" when not finite.
    Q_INVOKABLE static QString playbackTime(double seconds);
    // An address the artwork download may fetch.
    static bool isAllowedArtworkAddress(const QUrl &url, bool allowsLocalHosts);

    bool isEnabled() const override { return m_isEnabled; }
    MediaPlayerTarget selectedPlayer() const { return MediaPlayerTarget::automatic; }
    QString selectedPlayerText() const;
    std::optional<MediaPlayerTarget> activePlayer() const { return m_activePlayer; }
    QString activePlayerText() const;
    bool supportsNext() const { return m_supportsNext; }
    bool supportsPrevious() const { return m_supportsPrevious; }
    bool isAvailable() const { return m_isAvailable; }
    bool isPlaying() const override { return m_isPlaying; }
    QString trackTitle() const override { return m_trackTitle; }
    QString artist() const override { return m_artist; }
    QImage artwork() const { return m_artwork; }
    bool hasArtwork() const { return !m_artwork.isNull(); }
    double duration() const { return m_duration; }
    double elapsed() const { return m_elapsed; }
    double progress() const;
    QString elapsedText() const { return playbackTime(m_elapsed); }
    QString remainingText() const;
    QString statusMessage() const override { return m_statusMessage; }
    QString commandMessage() const { return m_commandMessage; }
    void setCommandMessage(const QString &message);
    bool commandInFlight() const { return m_commandInFlight; }
    QString sourceTitle() const;

    // For tests: the state behind the derived texts.
    QString systemSource() const { return m_systemSource; }
    QString systemIdentity() const { return m_systemIdentity; }
    std::optional<BrowserMediaTarget> browserTarget() const { return m_browserTarget; }
    bool isMonitoring() const { return m_monitoring; }
    bool isScanning() const { return m_scanToken != 0; }
    qint64 generation() const { return m_generation; }
    QString artworkKey() const { return m_artworkKey; }
    bool isDownloadingArtwork() const { return m_artworkDownload != 0; }
    bool isDecodingArtwork() const { return m_artworkDecode != 0; }

    Q_INVOKABLE void setEnabled(bool enabled);
    void startMonitoring() override;
    void stopMonitoring() override;
    Q_INVOKABLE void refresh();
    // "playpause", "next track" or "previous track"; anything else is ignored.
    Q_INVOKABLE void send(const QString &command);
    // The same; `answered` runs once: true when the player took the command, false when it was
    // refused, failed or could not be sent.
    void send(const QString &command, std::function<void(bool)> answered);

Q_SIGNALS:
    void isEnabledChanged();
    void activePlayerChanged();
    void supportsNextChanged();
    void supportsPreviousChanged();
    void isAvailableChanged();
    void isPlayingChanged();
    void trackTitleChanged();
    void artistChanged();
    void artworkChanged();
    void durationChanged();
    void elapsedChanged();
    void timesChanged();
    void statusMessageChanged();
    void commandMessageChanged();
    void commandInFlightChanged();
    void sourceTitleChanged();

private:
    void applyScan(quint64 token, qint64 generation, const QList<MediaSnapshot> &snapshots);
    void scheduleRefresh();
    void invalidateScan();
    void clearPlayback();
    void updateArtwork(const MediaSnapshot &snapshot);
    void downloadArtwork(const QUrl &url, const QString &key);
    // Decodes cover art on a worker; `decoded` runs on the main thread, only while the item with
    // that key is still the one shown and no later decode has started.
    void decodeArtwork(const QByteArray &bytes, const QString &key, std::function<void(const QImage &)> decoded);
    void setArtwork(const QImage &image);
    void setStatusMessage(const QString &message);
    void setCommandInFlight(bool inFlight);
    void setSource(std::optional<MediaPlayerTarget> player, const QString &systemSource, const QString &systemIdentity);
    void setFlag(bool &member, bool value, void (MediaControlsStore::*changed)());
    void setText(QString &member, const QString &value, void (MediaControlsStore::*changed)());
    void setSeconds(double &member, double value, void (MediaControlsStore::*changed)());

    Services m_services;
    bool m_isEnabled = false;
    std::optional<MediaPlayerTarget> m_activePlayer;
    bool m_supportsNext = false;
    bool m_supportsPrevious = false;
    bool m_isAvailable = false;
    bool m_isPlaying = false;
    QString m_trackTitle;
    QString m_artist;
    QImage m_artwork;
    double m_duration = 0;
    double m_elapsed = 0;
    QString m_statusMessage = offText();
    QString m_commandMessage;
    bool m_commandInFlight = false;
    QString m_systemSource;
    QString m_systemIdentity;
    std::optional<BrowserMediaTarget> m_browserTarget;

    QString m_artworkKey;
    std::optional<Instant> m_artworkAttemptAt;
    // Token of the running artwork download; 0 when none runs.
    quint64 m_artworkDownload = 0;
    // Token of the running artwork decode; 0 when none runs.
    quint64 m_artworkDecode = 0;
    bool m_monitoring = false;
    ScheduledTask m_refreshTask;
    // Token of the running scan; 0 when none runs.
    quint64 m_scanToken = 0;
    quint64 m_nextToken = 0;
    qint64 m_generation = 0;
    ScheduledTask m_settleTask;
    // The title shown when "next track" was taken, until another shows or the check's time is up;
    // then the next reading decides.
    std::optional<QString> m_skippedFrom;
    bool m_skipVerdictDue = false;
    // The title the last check began from: a later reading of another track takes back its words.
    QString m_lastSkipFrom;
    ScheduledTask m_skipCheck;
    void endSkipCheck();
    QMetaObject::Connection m_activityConnection;
    // Cover art is decoded here, never on the main thread; a decoding under way when the store
    // goes is dropped.
    WorkerThread m_artworkDecoding{QStringLiteral("artwork")};
};
