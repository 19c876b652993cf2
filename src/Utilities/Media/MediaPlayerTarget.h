#pragma once

#include <QList>
#include <QString>

#include <optional>

// The sources media can be followed in: the desktop's now-playing session, two music players and
// three browsers whose tabs are read.
enum class MediaPlayerTarget { automatic, music, spotify, safari, chrome, brave };

namespace MediaPlayerTargets {

// In walking order.
const QList<MediaPlayerTarget> &allCases();
QString rawValue(MediaPlayerTarget target);
std::optional<MediaPlayerTarget> fromRawValue(const QString &rawValue);
QString displayName(MediaPlayerTarget target);
// Empty for automatic.
QString bundleIdentifier(MediaPlayerTarget target);
bool isBrowser(MediaPlayerTarget target);
// The application name that scripts address; empty for automatic.
QString scriptingName(MediaPlayerTarget target);

} // namespace MediaPlayerTargets
