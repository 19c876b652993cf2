#pragma once

#include "AccessibilityTree.h"
#include "Clock.h"
#include "MediaPlayerTarget.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <optional>

// The video service's watch-page hosts and the host of its thumbnails.
struct MediaVideoHosts {
    QStringList watchHosts{QStringLiteral("www.youtube.com"), QStringLiteral("youtube.com"),
                           QStringLiteral("m.youtube.com"), QStringLiteral("music.youtube.com")};
    QString imageHost = QStringLiteral("i.ytimg.com");
};

// What a browser's own interface shows for the media with a given title: the enabled next and
// previous buttons of the web area that shows it, and a cover image derived from the page's address
// (a video's thumbnail). Walks are bounded by element caps and a shared deadline; every
// call into the tree gets the time left until that deadline and asks for no more elements than
// the walk takes.
class BrowserMediaAccessibility {
public:
    struct Controls {
        std::optional<QUrl> artworkURL;
        std::optional<AccessibilityTree::Element> previous;
        std::optional<AccessibilityTree::Element> next;
    };
    using VideoHosts = MediaVideoHosts;

    static constexpr int windowLimit = 4;
    static constexpr int elementsPerWindow = 240;
    static constexpr int addressBarElements = 100;
    static constexpr int buttonElements = 700;
    // A loaded machine's Chromium took over a second to show a page's buttons, and a press's walk
    // ran out at three seconds with every core busy: a reading gets four, a press (which the user
    // waits for) eight. Both run on the media worker, never on the main thread.
    static constexpr Duration deadline = std::chrono::seconds(4);
    static constexpr Duration pressDeadline = std::chrono::seconds(8);
    // One call's limit: a browser on a busy machine answers within it, and four calls that never
    // come back still leave most of the deadline.
    static constexpr double messagingTimeout = 0.5;

    BrowserMediaAccessibility(AccessibilityTree &tree, Clock &clock, VideoHosts hosts = {});

    Controls controls(MediaPlayerTarget player, const QString &title) const { return controls(player, title, deadline); }
    // The same for a browser by its application identifier (a browser that is no player target
    // of its own, such as Firefox, whose pages' controls only its tree offers).
    Controls controls(const QString &browserBundleId, const QString &title) const
    {
        return controls(browserBundleId, title, deadline);
    }
    // Presses next for "next track", previous for any other command.
    bool press(const QString &command, MediaPlayerTarget player, const QString &title) const;
    bool press(const QString &command, const QString &browserBundleId, const QString &title) const;

    // Ends the walk under way and every later one at once (any thread): the program is quitting.
    void cancel() { m_cancelled = true; }

    // Whitespace runs become one space; case and diacritics are folded.
    static QString normalizedTitle(const QString &text);
    std::optional<QUrl> youtubeArtwork(const QUrl &url) const;

private:
    Controls controls(MediaPlayerTarget player, const QString &title, Duration limit) const;
    Controls controls(const QString &browserBundleId, const QString &title, Duration limit) const;
    std::optional<QUrl> addressBarArtwork(AccessibilityTree::Element window, Instant deadline) const;
    Controls playerControls(AccessibilityTree::Element root, Instant deadline) const;
    QString text(AccessibilityTree::Element element, const QString &attribute, Instant deadline) const;
    QList<AccessibilityTree::Element> children(AccessibilityTree::Element element, int limit, Instant deadline) const;
    bool expired(Instant deadline) const;
    // Milliseconds until the deadline; none once cancelled.
    int remaining(Instant deadline) const;

    AccessibilityTree &m_tree;
    Clock &m_clock;
    VideoHosts m_hosts;
    std::atomic<bool> m_cancelled = false;
};
