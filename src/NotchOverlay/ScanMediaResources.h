#pragma once

#include "ScanMedia.h"

#include <QString>
#include <QUrl>

// The scan movies and still among the application's resources, found by name and extension.
namespace ScanMediaResources {

// "unlockanimation" for success, "unsuccessfulunlockanimation" for failure; nothing for idle.
QString movieName(ScanMedia media);
// A playable file for a movie resource ("unlockanimation", "idleanimation", ...) with the
// extension "mp4"; empty when the application carries no such movie.
QUrl movieUrl(const QString &name);
QUrl movieUrl(ScanMedia media);
// The still "unlockstatic.png".
QUrl stillUrl();

} // namespace ScanMediaResources
