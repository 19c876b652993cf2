#include "MediaPlaybackBackend.h"

#include "AccessibilityTree.h"
#include "MediaScriptText.h"
#include "NowPlayingSource.h"
#include "PlayerScripting.h"

#include <nlohmann/json.hpp>

using namespace Qt::Literals::StringLiterals;
using MediaPlayerTargets::bundleIdentifier;
using MediaPlayerTargets::displayName;
using MediaPlayerTargets::isBrowser;

namespace {

const QString nextSelectors = u".ytp-next-button,[data-testid='control-button-skip-forward'],button[aria-label='Next track'],button[aria-label='Next song']"_s;
const QString previousSelectors = u".ytp-prev-button,[data-testid='control-button-skip-back'],button[aria-label='Previous track'],button[aria-label='Previous song']"_s;

const QList<MediaPlayerTarget> browsers{MediaPlayerTarget::safari, MediaPlayerTarget::chrome, MediaPlayerTarget::brave};

// The active media element, as the page script and the page command find it.
const QString activeMediaFunction = u"function activeMedia(){"
    "var media=Array.prototype.slice.call(document.querySelectorAll('audio,video'));"
    "for(var i=0;i<media.length;i++){if(audible(media[i])){return media[i];}}"
    "for(var j=0;j<media.length;j++){if(media[j].readyState>0){return media[j];}}"
    "return null;}"
    "function audible(m){return !m.paused&&!m.ended&&!m.muted&&m.volume>0;}"_s;

std::optional<QString> textItem(const QVariantList &list, int index)
{
    if (index >= list.size())
        return std::nullopt;
    const QVariant item = list[index];
    if (item.typeId() == QMetaType::QString)
        return item.toString();
    return std::nullopt;
}

std::optional<qint32> integerItem(const QVariantList &list, int index)
{
    if (index >= list.size())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = list[index].toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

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

MediaSnapshot failure(MediaPlayerTarget player, const QString &message)
{
    MediaSnapshot snapshot;
    snapshot.player = player;
    snapshot.message = message;
    return snapshot;
}

MediaSnapshot consentNeeded(MediaPlayerTarget player)
{
    MediaSnapshot snapshot;
    snapshot.player = player;
    snapshot.needsPermission = true;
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
    , m_accessibility(services.accessibility, services.clock, services.videoHosts)
{
}

bool MediaPlaybackBackend::isCommand(const QString &command)
{
    return systemCommandNumber(command) != 0;
}

std::optional<QVariant> MediaPlaybackBackend::run(const QString &script)
{
    return m_services.scripting.run(u"with timeout of 3 seconds\n"_s + script + u"\nend timeout"_s);
}

bool MediaPlaybackBackend::permission(MediaPlayerTarget player, bool prompt)
{
    if (player == MediaPlayerTarget::automatic)
        return false;
    const QString identifier = bundleIdentifier(player);
    if (!m_services.scripting.isApplicationRunning(identifier))
        return false;
    return m_services.scripting.mayAutomate(identifier, prompt);
}

std::optional<MediaPlayerTarget> MediaPlaybackBackend::playerForIdentity(const QString &identity, bool browsersOnly)
{
    for (MediaPlayerTarget player : MediaPlayerTargets::allCases()) {
        if (player == MediaPlayerTarget::automatic || (browsersOnly && !isBrowser(player)))
            continue;
        if (MediaPlayerTargets::matchesIdentity(player, identity))
            return player;
    }
    return std::nullopt;
}

// MARK: scripts

QString MediaPlaybackBackend::nativePlayerScript(MediaPlayerTarget player)
{
    return u"tell application \"%1\"\n"
           "set playerState to (player state as text)\n"
           "if playerState is \"stopped\" then return {playerState, \"\", \"\"}\n"
           "return {playerState, (name of current track), (artist of current track)}\n"
           "end tell"_s.arg(MediaPlayerTargets::scriptingName(player));
}

QString MediaPlaybackBackend::nativeCommandScript(MediaPlayerTarget player, const QString &command)
{
    // Only the three fixed command words ever reach a script.
    if (!isCommand(command))
        return {};
    return u"tell application \"%1\"\n%2\nreturn \"ok\"\nend tell"_s.arg(MediaPlayerTargets::scriptingName(player), command);
}

QString MediaPlaybackBackend::mediaPageScript()
{
    return u"(function(){"_s + activeMediaFunction
        + u"function present(selector){var all=Array.prototype.slice.call(document.querySelectorAll(selector));"
          "for(var i=0;i<all.length;i++){var el=all[i];"
          "if(!el.disabled&&el.getAttribute('aria-disabled')!=='true'&&el.getClientRects().length>0"
          "&&window.getComputedStyle(el).visibility!=='hidden'){return true;}}return false;}"
          "var active=activeMedia();if(!active){return '';}"
          "var meta=(navigator.mediaSession&&navigator.mediaSession.metadata)||null;"
          "if(!window.__brimLetMediaIdentity){window.__brimLetMediaIdentity=Date.now().toString(36)+Math.random().toString(36).slice(2);}"
          "var art=(meta&&meta.artwork&&meta.artwork.length)?(meta.artwork[meta.artwork.length-1].src||''):'';"
          "return JSON.stringify({next:present("_s
        + MediaScriptText::jsonStringLiteral(nextSelectors) + u"),previous:present("_s
        + MediaScriptText::jsonStringLiteral(previousSelectors)
        + u"),playing:audible(active),title:(meta&&meta.title)||document.title,artist:(meta&&meta.artist)||'',"
          "artwork:art,token:window.__brimLetMediaIdentity});})()"_s;
}

QString MediaPlaybackBackend::pageCommandScript(const QString &command, const QString &token)
{
    QString action;
    if (command == u"playpause"_s) {
        action = activeMediaFunction
            + u"var active=activeMedia();if(!active){return 'unavailable';}"
              "if(active.paused){try{var started=active.play();if(started&&started.catch){started.catch(function(){});}}catch(e){}}"
              "else{active.pause();}return 'ok';"_s;
    } else {
        const QString selectors = command == u"next track"_s ? nextSelectors : previousSelectors;
        action = u"var all=Array.prototype.slice.call(document.querySelectorAll("_s + MediaScriptText::jsonStringLiteral(selectors)
            + u"));for(var i=0;i<all.length;i++){var el=all[i];"
              "if(!el.disabled&&el.getClientRects().length>0){el.click();return 'ok';}}return 'unavailable';"_s;
    }
    return u"(function(){if(window.__brimLetMediaIdentity!=="_s + MediaScriptText::jsonStringLiteral(token)
        + u"){return 'unavailable';}"_s + action + u"})()"_s;
}

QString MediaPlaybackBackend::browserCommand(MediaPlayerTarget player, const BrowserMediaTarget &target, const QString &command)
{
    const QString prepared = MediaScriptText::appleScriptStringBody(pageCommandScript(command, target.token));
    const QString javascript = player == MediaPlayerTarget::safari
        ? u"do JavaScript \"%1\" in tab %2 of window id %3"_s.arg(prepared).arg(target.tabIndex).arg(target.windowID)
        : u"execute tab %2 of window id %3 javascript \"%1\""_s.arg(prepared).arg(target.tabIndex).arg(target.windowID);
    return u"tell application \"%1\"\nreturn %2\nend tell"_s.arg(MediaPlayerTargets::scriptingName(player), javascript);
}

QString MediaPlaybackBackend::tabWalkScript(MediaPlayerTarget player)
{
    const QString prepared = MediaScriptText::appleScriptStringBody(mediaPageScript());
    const QString javascript = player == MediaPlayerTarget::safari
        ? u"do JavaScript \"%1\" in tab tabNumber of browserWindow"_s.arg(prepared)
        : u"execute tab tabNumber of browserWindow javascript \"%1\""_s.arg(prepared);
    return u"tell application \"%1\"\n"
           "set foundMedia to {}\n"
           "set inspectedCount to 0\n"
           "set successfulCount to 0\n"
           "repeat with browserWindow in windows\n"
           "repeat with tabNumber from 1 to (count of tabs of browserWindow)\n"
           "if inspectedCount is %2 then return {successfulCount, foundMedia}\n"
           "set inspectedCount to inspectedCount + 1\n"
           "try\n"
           "set pageAnswer to (%3)\n"
           "set successfulCount to successfulCount + 1\n"
           "if pageAnswer is not missing value and pageAnswer is not \"\" then\n"
           "set end of foundMedia to {pageAnswer, (id of browserWindow), tabNumber}\n"
           "if pageAnswer contains \"\\\"playing\\\":true\" then return {successfulCount, foundMedia}\n"
           "end if\n"
           "end try\n"
           "end repeat\n"
           "end repeat\n"
           "return {successfulCount, foundMedia}\n"
           "end tell"_s.arg(MediaPlayerTargets::scriptingName(player)).arg(browserTabLimit).arg(javascript);
}

// MARK: readers

MediaSnapshot MediaPlaybackBackend::readNative(MediaPlayerTarget player)
{
    const auto result = run(nativePlayerScript(player));
    const QVariantList items = result ? result->toList() : QVariantList();
    if (!result || result->typeId() != QMetaType::QVariantList || items.size() < 3)
        return failure(player, displayName(player) + u" did not return playback information."_s);
    MediaSnapshot snapshot;
    snapshot.player = player;
    snapshot.title = textItem(items, 1).value_or(QString());
    snapshot.playing = textItem(items, 0).value_or(QString()) == u"playing"_s;
    snapshot.artist = textItem(items, 2).value_or(QString());
    snapshot.available = true;
    if (snapshot.title.isEmpty())
        snapshot.message = u"Nothing is playing"_s;
    return snapshot;
}

MediaSnapshot MediaPlaybackBackend::readBrowser(MediaPlayerTarget player)
{
    const auto result = run(tabWalkScript(player));
    const QVariantList items = result && result->typeId() == QMetaType::QVariantList ? result->toList() : QVariantList();
    const auto successful = integerItem(items, 0);
    if (!successful || *successful < 1 || items.size() < 2 || items[1].typeId() != QMetaType::QVariantList)
        return failure(player, u"In "_s + displayName(player)
                                   + u", open a media tab; browser controls come through the browser's media session."_s);

    std::optional<MediaSnapshot> kept;
    for (const QVariant &entryValue : items[1].toList()) {
        const QVariantList entry = entryValue.toList();
        const auto answer = textItem(entry, 0);
        const auto windowID = integerItem(entry, 1);
        const auto tabIndex = integerItem(entry, 2);
        if (!answer || !windowID || !tabIndex)
            continue;
        const nlohmann::json page = nlohmann::json::parse(answer->toStdString(), nullptr, false);
        if (!page.is_object() || !hasText(page, "token"))
            continue;
        MediaSnapshot snapshot;
        snapshot.player = player;
        snapshot.supportsNext = jsonBool(page, "next");
        snapshot.supportsPrevious = jsonBool(page, "previous");
        snapshot.playing = jsonBool(page, "playing");
        snapshot.available = true;
        snapshot.title = hasText(page, "title") ? jsonText(page, "title") : displayName(player);
        snapshot.artist = jsonText(page, "artist");
        if (hasText(page, "artwork")) {
            const QUrl artwork(jsonText(page, "artwork"), QUrl::StrictMode);
            if (artwork.isValid() && !artwork.isRelative())
                snapshot.artworkURL = artwork;
        }
        snapshot.browserTarget = BrowserMediaTarget{*windowID, *tabIndex, jsonText(page, "token")};
        if (snapshot.playing)
            return snapshot;
        if (!kept)
            kept = snapshot;
    }
    if (kept)
        return *kept;
    return failure(player, u"No playable media found in the first 24 "_s + displayName(player) + u" tabs."_s);
}

MediaSnapshot MediaPlaybackBackend::readSystem()
{
    const QString knownKey = m_artworkCache && (m_artworkCache->data || m_artworkCache->url) ? m_artworkCache->key : QString();
    const auto output = m_services.nowPlaying.query(knownKey);
    const nlohmann::json reading = output ? nlohmann::json::parse(output->toStdString(), nullptr, false) : nlohmann::json();
    if (!reading.is_object() || !jsonBool(reading, "available"))
        return failure(MediaPlayerTarget::automatic, QString());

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
            const auto player = playerForIdentity(identity, false);
            if (player && permission(*player, false)) {
                if (*player == MediaPlayerTarget::music) {
                    const auto result = run(u"tell application \"Music\" to return raw data of artwork 1 of current track"_s);
                    if (result && result->typeId() == QMetaType::QByteArray && !result->toByteArray().isEmpty())
                        data = result->toByteArray();
                } else if (*player == MediaPlayerTarget::spotify) {
                    const auto result = run(u"tell application \"Spotify\" to return artwork url of current track"_s);
                    if (result && result->typeId() == QMetaType::QString) {
                        const QUrl url(result->toString(), QUrl::StrictMode);
                        if (url.isValid() && !url.isRelative())
                            address = url;
                    }
                } else {
                    const MediaSnapshot tab = readBrowser(*player);
                    if (BrowserMediaAccessibility::normalizedTitle(tab.title) == BrowserMediaAccessibility::normalizedTitle(title))
                        address = tab.artworkURL;
                }
            }
        }
        if (!data && !address) {
            const QString pageBrowser = MediaPlayerTargets::pageBrowserForIdentity(identity);
            if (!pageBrowser.isEmpty() && hasText(reading, "title"))
                address = m_accessibility.controls(pageBrowser, title).artworkURL;
        }
        m_artworkCache = ArtworkCache{key, data, address};
    }

    // The browser's own reading of the same item.
    std::optional<MediaSnapshot> adopted;
    const auto browser = playerForIdentity(identity, true);
    if (browser && permission(*browser, false)) {
        if (!m_browserControls || m_browserControls->key != key || now - m_browserControls->checkedAt > browserReadingReuse)
            m_browserControls = BrowserControls{key, readBrowser(*browser), now};
        if (hasText(reading, "title") && title == m_browserControls->snapshot.title)
            adopted = m_browserControls->snapshot;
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
    snapshot.supportsNext = jsonBool(reading, "next") || (adopted && adopted->supportsNext)
        || (m_accessibleControls && m_accessibleControls->next);
    snapshot.supportsPrevious = jsonBool(reading, "previous") || (adopted && adopted->supportsPrevious)
        || (m_accessibleControls && m_accessibleControls->previous);
    snapshot.available = true;
    snapshot.playing = jsonBool(reading, "playing");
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
    if (adopted)
        snapshot.browserTarget = adopted->browserTarget;
    return snapshot;
}

// MARK: discovery

QList<MediaSnapshot> MediaPlaybackBackend::discover(MediaPlayerTarget, std::optional<MediaPlayerTarget> preferred)
{
    QList<MediaPlayerTarget> candidates = MediaPlayerTargets::allCases();
    candidates.removeAll(MediaPlayerTarget::automatic);
    if (preferred && candidates.contains(*preferred)) {
        candidates.removeAll(*preferred);
        candidates.prepend(*preferred);
    }

    const MediaSnapshot system = readSystem();
    QList<MediaSnapshot> result;
    if (system.playing) {
        result << system;
        const auto browser = playerForIdentity(system.systemIdentity, true);
        if (browser && !(system.supportsNext && system.supportsPrevious) && !permission(*browser, false))
            result << consentNeeded(*browser);
        return result;
    }
    if (system.available)
        result << system;
    for (MediaPlayerTarget candidate : std::as_const(candidates)) {
        if (!m_services.scripting.isApplicationRunning(bundleIdentifier(candidate)))
            continue;
        if (!permission(candidate, false)) {
            result << consentNeeded(candidate);
            continue;
        }
        const MediaSnapshot reading = isBrowser(candidate) ? readBrowser(candidate) : readNative(candidate);
        result << reading;
        if (reading.playing)
            break;
    }
    return result;
}

// MARK: commands and consent

bool MediaPlaybackBackend::sendSystem(const QString &command, const QString &expectedIdentity)
{
    if (expectedIdentity.isEmpty())
        return false;
    const int number = systemCommandNumber(command);
    if (number == 0)
        return false;
    const auto output = m_services.nowPlaying.command(expectedIdentity, number);
    return output && output->trimmed() == u"sent"_s;
}

bool MediaPlaybackBackend::send(const QString &command, MediaPlayerTarget player,
                                const std::optional<BrowserMediaTarget> &browserTarget, const QString &systemIdentity,
                                const QString &expectedTitle)
{
    if (!isCommand(command))
        return false;
    auto scriptAnswersOk = [this](const QString &script) {
        const auto result = run(script);
        return result && result->typeId() == QMetaType::QString && result->toString() == u"ok"_s;
    };

    if (player == MediaPlayerTarget::automatic) {
        const MediaSnapshot fresh = readSystem();
        if (fresh.systemIdentity != systemIdentity || fresh.title != expectedTitle)
            return false;
        if (command == u"playpause"_s)
            return sendSystem(command, systemIdentity);
        if (const auto browser = playerForIdentity(systemIdentity, true)) {
            const bool supported = m_browserControls
                && (command == u"next track"_s ? m_browserControls->snapshot.supportsNext
                                               : m_browserControls->snapshot.supportsPrevious);
            if (supported && browserTarget && permission(*browser, false)
                && scriptAnswersOk(browserCommand(*browser, *browserTarget, command)))
                return true;
        }
        const QString pageBrowser = MediaPlayerTargets::pageBrowserForIdentity(systemIdentity);
        if (!pageBrowser.isEmpty() && m_accessibility.press(command, pageBrowser, expectedTitle))
            return true;
        const bool clientSupports = command == u"next track"_s ? m_systemCommands.next : m_systemCommands.previous;
        return clientSupports && sendSystem(command, systemIdentity);
    }

    if (!permission(player, false))
        return false;
    if (!isBrowser(player))
        return scriptAnswersOk(nativeCommandScript(player, command));
    if (!browserTarget)
        return false;
    return scriptAnswersOk(browserCommand(player, *browserTarget, command));
}

bool MediaPlaybackBackend::requestAccess(MediaPlayerTarget player)
{
    const bool allowed = permission(player, true);
    if (allowed) {
        m_artworkCache.reset();
        m_browserControls.reset();
    }
    return allowed;
}
