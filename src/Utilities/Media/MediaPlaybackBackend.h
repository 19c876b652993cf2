#pragma once

#include "BrowserMediaAccessibility.h"
#include "Clock.h"
#include "MediaSnapshot.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class AccessibilityTree;
class NowPlayingSource;

// Finds what plays through the desktop's media session (MPRIS), with the browsers' page controls
// from their accessibility trees, and carries commands to it. Every operation blocks: the store's queue runs them one at a time on one worker thread, which is also
// the only thread that touches the caches.
class MediaPlaybackBackend {
public:
    // The tree and the source are shared: the queue's worker is not waited for as its owner goes,
    // and keeps them until the operation under way has ended. The clock lives as long as the
    // process.
    struct Services {
        std::shared_ptr<AccessibilityTree> accessibility;
        std::shared_ptr<NowPlayingSource> nowPlaying;
        Clock &clock;
        BrowserMediaAccessibility::VideoHosts videoHosts = {};
    };

    static constexpr Duration artworkRetry = std::chrono::seconds(15);
    static constexpr Duration accessibleControlsReuse = std::chrono::seconds(10);

    explicit MediaPlaybackBackend(Services services);

    // The three commands a player is ever sent.
    static bool isCommand(const QString &command);

    MediaSnapshot readSystem();
    QList<MediaSnapshot> discover(MediaPlayerTarget selection, std::optional<MediaPlayerTarget> preferred);
    bool send(const QString &command, MediaPlayerTarget player, const std::optional<BrowserMediaTarget> &browserTarget,
              const QString &systemIdentity, const QString &expectedTitle);
    bool sendSystem(const QString &command, const QString &expectedIdentity);

    const BrowserMediaAccessibility &accessibility() const { return m_accessibility; }
    // Ends a browser walk under way at its next step, and every later one (any thread).
    void cancel() { m_accessibility.cancel(); }

    // The caches of the system reading, for inspection.
    struct ArtworkCache {
        QString key;
        std::optional<QByteArray> data;
        std::optional<QUrl> url;
    };
    struct AccessibleControls {
        QString key;
        Instant checkedAt;
        bool next = false;
        bool previous = false;
    };
    struct SystemCommands {
        bool next = false;
        bool previous = false;
    };
    const std::optional<ArtworkCache> &artworkCache() const { return m_artworkCache; }

private:
    Services m_services;
    BrowserMediaAccessibility m_accessibility;
    std::optional<ArtworkCache> m_artworkCache;
    std::optional<Instant> m_artworkCheckedAt;
    SystemCommands m_systemCommands;
    std::optional<AccessibleControls> m_accessibleControls;
};
