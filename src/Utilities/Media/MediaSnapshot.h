#pragma once

#include "MediaPlayerTarget.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The browser window and tab that holds the media, and the identity token its page was given.
struct BrowserMediaTarget {
    qint64 windowID = 0;
    qint64 tabIndex = 0;  // 1-based
    QString token;

    bool operator==(const BrowserMediaTarget &) const = default;
};

// One reading of one media source.
struct MediaSnapshot {
    MediaPlayerTarget player = MediaPlayerTarget::automatic;
    bool supportsNext = true;
    bool supportsPrevious = true;
    // The player repeats its track or its playlist: Next may stay on the same track.
    bool repeats = false;
    bool available = false;
    bool playing = false;
    QString title;
    QString artist;
    // Guidance when the source gave no usable reading, or "Nothing is playing".
    QString message;
    std::optional<QUrl> artworkURL;
    std::optional<QByteArray> artworkData;
    double duration = 0;  // seconds
    double elapsed = 0;   // seconds
    QString systemSource;
    QString systemIdentity;
    std::optional<BrowserMediaTarget> browserTarget;

    bool operator==(const MediaSnapshot &) const = default;
};
