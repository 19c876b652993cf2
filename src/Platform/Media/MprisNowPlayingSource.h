#pragma once

#include "NowPlayingSource.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QMutex>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

// The now-playing session read from the media players on the session bus (MPRIS): the player
// that plays, else the one that played last while it is still there, else the first one with a
// title. Its identity is the player's desktop entry, or its bus name when it names none. A command
// goes to the bus name that the last reading came from, never to another player of that identity. Cover art given as a local file is read here (at most 1 MiB); an
// https address is passed on as "artworkURL".
class MprisNowPlayingSource final : public NowPlayingSource {
    Q_OBJECT
public:
    struct Player {
        QString busName;
        QString title;
        QString artist;
        QString source;    // the player's Identity
        QString identity;  // DesktopEntry, else the bus name
        QString artUrl;
        bool playing = false;
        bool canGoNext = false;
        bool canGoPrevious = false;
        // LoopStatus "Track" or "Playlist": Next may land on the track that plays (a playlist of
        // one, or mpv repeating its file), which no press missed.
        bool repeats = false;
        double duration = 0;  // seconds
        double elapsed = 0;   // seconds
    };

    static constexpr int callTimeoutMs = 1000;
    // Everything one query or command asks of the bus fits in this.
    static constexpr int totalTimeLimitMs = 3000;
    static constexpr qint64 maximumArtworkBytes = 1048576;
    static constexpr int titleLimit = 512;
    static constexpr int artistLimit = 256;
    static constexpr int sourceLimit = 128;
    static constexpr int identityLimit = 256;

    explicit MprisNowPlayingSource(const QDBusConnection &connection, QObject *parent = nullptr);
    // The session bus's, shared with the media worker that reads through it.
    static const std::shared_ptr<MprisNowPlayingSource> &shared();

    std::optional<QByteArray> query(const QString &knownKey) override;
    std::optional<QString> command(const QString &expectedIdentity, int commandNumber) override;
    void startWatching() override;
    void stopWatching() override;

    // The players on the bus, in bus-name order; none when the bus did not answer.
    std::optional<std::vector<Player>> readPlayers(const QDeadlineTimer &deadline) const;
    // The player a reading follows: among several that play, the one followed before; with none
    // playing, the one that played last (`followed`), else the first with a title.
    static std::optional<Player> currentPlayer(const std::vector<Player> &players, const QString &followed = {});
    // The bus name the readings follow now; empty before the first reading.
    QString followedBusName() const;
    // At most limit UTF-16 units, never ending inside a surrogate pair.
    static QString capped(const QString &text, int limit);
    // One player as its two property sets describe it (the Player interface's and the root
    // interface's GetAll answers), whatever types the player sent.
    static Player playerFromProperties(const QString &busName, const QVariantMap &player, const QVariantMap &root);
    // The JSON reading of the current player; its artwork is read only when its key differs from knownKey.
    static QByteArray reading(const Player &player, const QString &knownKey);

private Q_SLOTS:
    void nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    std::optional<Player> readPlayer(const QString &busName, const QDeadlineTimer &deadline) const;
    static QByteArray localArtwork(const QString &artUrl);

    // Chooses the current player and remembers it; query() and command() run on the media worker.
    std::optional<Player> follow(const std::vector<Player> &players);

    QDBusConnection m_connection;
    bool m_watching = false;
    mutable QMutex m_followMutex;
    QString m_followed;  // the bus name of the player the readings follow
};
