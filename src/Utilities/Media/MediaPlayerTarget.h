#pragma once

#include <QList>
#include <QString>

#include <optional>

// The sources media can be followed in: the desktop's now-playing session, two music players and
// three browsers whose pages are read.
enum class MediaPlayerTarget { automatic, music, spotify, safari, chrome, brave };

namespace MediaPlayerTargets {

// In walking order.
const QList<MediaPlayerTarget> &allCases();
QString valueOf(MediaPlayerTarget target);
std::optional<MediaPlayerTarget> fromValue(const QString &value);
QString displayName(MediaPlayerTarget target);
// Empty for automatic.
QString applicationId(MediaPlayerTarget target);
bool isBrowser(MediaPlayerTarget target);
// The player a Linux program is, by the file name of its executable (Chromium counts as Chrome);
// its applicationId(), or empty when it is none of them. Firefox's programs give Firefox's
// identifier: its tree is read for its pages' controls.
QString applicationIdForExecutable(const QString &executable);
// Whether a now-playing identity (an MPRIS player's desktop entry, else its bus name) is this
// player's: Spotify, Chrome, Chromium (by its bus name: it names no desktop entry) and Brave.
bool matchesIdentity(MediaPlayerTarget target, const QString &identity);
// The application identifier of the browser a now-playing identity belongs to, whose
// accessibility tree may show the page's own controls: the browser targets' and Firefox's
// ("org.mozilla.firefox", by its desktop entry or its bus name); empty for anything else.
QString pageBrowserForIdentity(const QString &identity);

} // namespace MediaPlayerTargets
