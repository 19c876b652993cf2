#include "MediaPlaybackBackend.h"

#include "AccessibilityTree.h"
#include "NowPlayingSource.h"

#include <nlohmann/json.hpp>

using namespace Qt::Literals::StringLiterals;

namespace {

QString jsonText(const nlohmann::json &object, const char *member)
{
    const auto it = object.find(member);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

bool jsonBool(const nlohmann::json &object, const char *member)
{
    const auto it = object.find(member);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

double jsonNumber(const nlohmann::json &object, const char *member)
{
    const auto it = object.find(member);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

bool hasText(const nlohmann::json &object, const char *member)
{
    const auto it = object.find(member);
    return it != object.end() && it->is_string();
}

MediaSnapshot unavailable()
{
    MediaSnapshot snapshot;
    snapshot.player = MediaPlayerTarget::automatic;
    return snapshot;
}

int systemCommandNumber(const QString &command)
{
    if (command == u"playpause"_s)
        return 2;
    if (command == u"next track"_s)
        return 4;
    if (command == u"previous track"_s)
        return 5;
    return 0;
}

} // namespace

MediaPlaybackBackend::MediaPlaybackBackend(Services services)
    : m_services(services)
    , m_accessibility(*services.accessibility, services.clock, services.videoHosts)
{
}

bool MediaPlaybackBackend::isCommand(const QString &command)
{
    return systemCommandNumber(command) != 0;
}

MediaSnapshot MediaPlaybackBackend::readSystem()
{
    const QString knownKey = m_artworkCache && (m_artworkCache->data || m_artworkCache->url) ? m_artworkCache->key : QString();
    const auto output = m_services.nowPlaying->query(knownKey);
    const nlohmann::json reading = output ? nlohmann::json::parse(output->toStdString(), nullptr, false) : nlohmann::json();
    if (!reading.is_object() || !jsonBool(reading, "available"))
        return unavailable();

    const QString key = jsonText(reading, "key");
    const QString identity = jsonText(reading, "identity");
    const QString title = jsonText(reading, "title");
    const Instant now = m_services.clock.now();

    // Cover art.
    bool lookUp = true;
    if (m_artworkCache && m_artworkCache->key == key) {
        if (m_artworkCache->data || m_artworkCache->url)
            lookUp = false;
        else
            lookUp = !m_artworkCheckedAt || now - *m_artworkCheckedAt > artworkRetry;
    }
    if (lookUp) {
        m_artworkCheckedAt = now;
        std::optional<QByteArray> data;
        std::optional<QUrl> address;
        const QString encoded = jsonText(reading, "artwork");
        if (!encoded.isEmpty()) {
            const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded && !decoded.decoded.isEmpty())
                data = decoded.decoded;
        }
        // The desktop's players name their cover art by address.
        if (!data) {
            const QUrl published(jsonText(reading, "artworkURL"), QUrl::StrictMode);
            if (published.isValid() && !published.isRelative())
                address = published;
        }
        if (!data && !address) {
            const QString pageBrowser = MediaPlayerTargets::pageBrowserForIdentity(identity);
            if (!pageBrowser.isEmpty() && hasText(reading, "title"))
                address = m_accessibility.controls(pageBrowser, title).artworkURL;
        }
        m_artworkCache = ArtworkCache{key, data, address};
    }

    m_systemCommands = {jsonBool(reading, "next"), jsonBool(reading, "previous")};

    const QString pageBrowser = MediaPlayerTargets::pageBrowserForIdentity(identity);
    if (identity.isEmpty() || pageBrowser.isEmpty()) {
        m_accessibleControls.reset();
    } else if (!m_accessibleControls || m_accessibleControls->key != key || now - m_accessibleControls->checkedAt > accessibleControlsReuse) {
        const auto found = m_accessibility.controls(pageBrowser, title);
        m_accessibleControls = AccessibleControls{key, now, found.next.has_value(), found.previous.has_value()};
    }

    MediaSnapshot snapshot;
    snapshot.player = MediaPlayerTarget::automatic;
    snapshot.supportsNext = jsonBool(reading, "next") || (m_accessibleControls && m_accessibleControls->next);
    snapshot.supportsPrevious = jsonBool(reading, "previous") || (m_accessibleControls && m_accessibleControls->previous);
    snapshot.available = true;
    snapshot.playing = jsonBool(reading, "playing");
    snapshot.repeats = jsonBool(reading, "repeats");
    snapshot.title = title;
    snapshot.artist = jsonText(reading, "artist");
    if (m_artworkCache) {
        snapshot.artworkURL = m_artworkCache->url;
        snapshot.artworkData = m_artworkCache->data;
    }
    snapshot.duration = jsonNumber(reading, "duration");
    snapshot.elapsed = jsonNumber(reading, "elapsed");
    snapshot.systemSource = hasText(reading, "source") ? jsonText(reading, "source") : u"Now Playing"_s;
    snapshot.systemIdentity = identity;
    return snapshot;
}

// Players are reached only through the desktop's media session (MPRIS) and the browsers' pages.
QList<MediaSnapshot> MediaPlaybackBackend::discover(MediaPlayerTarget, std::optional<MediaPlayerTarget>)
{
    const MediaSnapshot system = readSystem();
    QList<MediaSnapshot> result;
    if (!system.available)
        return result;
    // A browser's page controls come with the desktop's accessibility switch (docs/PLATFORMS.md).
    result << system;
    return result;
}

bool MediaPlaybackBackend::sendSystem(const QString &command, const QString &expectedIdentity)
{
    if (expectedIdentity.isEmpty())
        return false;
    const int number = systemCommandNumber(command);
    if (number == 0)
        return false;
    const auto output = m_services.nowPlaying->command(expectedIdentity, number);
    return output && output->trimmed() == u"sent"_s;
}

bool MediaPlaybackBackend::send(const QString &command, MediaPlayerTarget player, const std::optional<BrowserMediaTarget> &,
                                const QString &systemIdentity, const QString &expectedTitle)
{
    // Only the desktop's session is driven: no player here takes commands by name.
    if (!isCommand(command) || player != MediaPlayerTarget::automatic)
        return false;
    const MediaSnapshot fresh = readSystem();
    if (fresh.systemIdentity != systemIdentity || fresh.title != expectedTitle)
        return false;
    if (command == u"playpause"_s)
        return sendSystem(command, systemIdentity);
    const QString pageBrowser = MediaPlayerTargets::pageBrowserForIdentity(systemIdentity);
    if (!pageBrowser.isEmpty() && m_accessibility.press(command, pageBrowser, expectedTitle))
        return true;
    const bool clientSupports = command == u"next track"_s ? m_systemCommands.next : m_systemCommands.previous;
    return clientSupports && sendSystem(command, systemIdentity);
}
