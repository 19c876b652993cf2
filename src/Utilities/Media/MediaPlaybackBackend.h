#pragma once

#include "BrowserMediaAccessibility.h"
#include "Clock.h"
#include "MediaSnapshot.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class AccessibilityTree;
class NowPlayingSource;
class PlayerScripting;

// Finds what plays and in which player, browser window and tab, and carries commands to it. Every
// operation blocks: the store's queue runs them one at a time on one worker thread, which is also
// the only thread that touches the caches.
class MediaPlaybackBackend {
public:
    struct Services {
        PlayerScripting &scripting;
        AccessibilityTree &accessibility;
        NowPlayingSource &nowPlaying;
        Clock &clock;
        BrowserMediaAccessibility::VideoHosts videoHosts = {};
    };

    static constexpr int browserTabLimit = 24;
    static constexpr Duration artworkRetry = std::chrono::seconds(15);
    static constexpr Duration browserReadingReuse = std::chrono::seconds(15);
    static constexpr Duration accessibleControlsReuse = std::chrono::seconds(10);

    explicit MediaPlaybackBackend(Services services);

    // The three commands a player is ever sent.
    static bool isCommand(const QString &command);

    std::optional<QVariant> run(const QString &script);
    bool permission(MediaPlayerTarget player, bool prompt);

    MediaSnapshot readNative(MediaPlayerTarget player);
    MediaSnapshot readBrowser(MediaPlayerTarget player);
    MediaSnapshot readSystem();
    QList<MediaSnapshot> discover(MediaPlayerTarget selection, std::optional<MediaPlayerTarget> preferred);
    bool send(const QString &command, MediaPlayerTarget player, const std::optional<BrowserMediaTarget> &browserTarget,
              const QString &systemIdentity, const QString &expectedTitle);
    bool requestAccess(MediaPlayerTarget player);
    bool sendSystem(const QString &command, const QString &expectedIdentity);

    // Script texts, public so their quoting can be examined.
    static QString mediaPageScript();
    static QString pageCommandScript(const QString &command, const QString &token);
    static QString browserCommand(MediaPlayerTarget player, const BrowserMediaTarget &target, const QString &command);
    static QString tabWalkScript(MediaPlayerTarget player);
    static QString nativePlayerScript(MediaPlayerTarget player);
    static QString nativeCommandScript(MediaPlayerTarget player, const QString &command);

    const BrowserMediaAccessibility &accessibility() const { return m_accessibility; }
    // Ends a browser walk under way at its next step, and every later one (any thread).
    void cancel() { m_accessibility.cancel(); }

    // The caches of the system reading, for inspection.
    struct ArtworkCache {
        QString key;
        std::optional<QByteArray> data;
        std::optional<QUrl> url;
    };
    struct BrowserControls {
        QString key;
        MediaSnapshot snapshot;
        Instant checkedAt;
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
    const std::optional<BrowserControls> &browserControls() const { return m_browserControls; }
    const std::optional<AccessibleControls> &accessibleControls() const { return m_accessibleControls; }
    SystemCommands systemCommands() const { return m_systemCommands; }

private:
    static std::optional<MediaPlayerTarget> playerForIdentity(const QString &identity, bool browsersOnly);

    Services m_services;
    BrowserMediaAccessibility m_accessibility;
    std::optional<ArtworkCache> m_artworkCache;
    std::optional<Instant> m_artworkCheckedAt;
    SystemCommands m_systemCommands;
    std::optional<BrowserControls> m_browserControls;
    std::optional<AccessibleControls> m_accessibleControls;
};
