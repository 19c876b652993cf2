#include "MediaPlayerTarget.h"

#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Row {
    MediaPlayerTarget target;
    QString raw;
    QString displayName;
    QString applicationId;
    bool isBrowser;
};

const QList<Row> &rows()
{
    static const QList<Row> table{
        {MediaPlayerTarget::automatic, u"automatic"_s, u"Auto"_s, QString(), false},
        {MediaPlayerTarget::music, u"music"_s, u"Music"_s, u"com.apple.Music"_s, false},
        {MediaPlayerTarget::spotify, u"spotify"_s, u"Spotify"_s, u"com.spotify.client"_s, false},
        {MediaPlayerTarget::safari, u"safari"_s, u"Safari"_s, u"com.apple.Safari"_s, true},
        {MediaPlayerTarget::chrome, u"chrome"_s, u"Chrome"_s, u"com.google.Chrome"_s, true},
        {MediaPlayerTarget::brave, u"brave"_s, u"Brave"_s, u"com.brave.Browser"_s, true},
    };
    return table;
}

const QString firefoxIdentifier = u"org.mozilla.firefox"_s;

const Row &row(MediaPlayerTarget target)
{
    return rows()[int(target)];
}

} // namespace

const QList<MediaPlayerTarget> &MediaPlayerTargets::allCases()
{
    static const QList<MediaPlayerTarget> cases = [] {
        QList<MediaPlayerTarget> list;
        for (const Row &r : rows())
            list << r.target;
        return list;
    }();
    return cases;
}

QString MediaPlayerTargets::valueOf(MediaPlayerTarget target) { return row(target).raw; }

std::optional<MediaPlayerTarget> MediaPlayerTargets::fromValue(const QString &value)
{
    for (const Row &r : rows())
        if (r.raw == value)
            return r.target;
    return std::nullopt;
}

QString MediaPlayerTargets::displayName(MediaPlayerTarget target) { return row(target).displayName; }
QString MediaPlayerTargets::applicationId(MediaPlayerTarget target) { return row(target).applicationId; }
bool MediaPlayerTargets::isBrowser(MediaPlayerTarget target) { return row(target).isBrowser; }

QString MediaPlayerTargets::applicationIdForExecutable(const QString &executable)
{
    static const QHash<QString, MediaPlayerTarget> programs{
        {u"spotify"_s, MediaPlayerTarget::spotify},       {u"chrome"_s, MediaPlayerTarget::chrome},
        {u"google-chrome"_s, MediaPlayerTarget::chrome},  {u"chromium"_s, MediaPlayerTarget::chrome},
        {u"brave"_s, MediaPlayerTarget::brave},           {u"brave-browser"_s, MediaPlayerTarget::brave},
    };
    if (executable == u"firefox-esr"_s || executable == u"firefox"_s)
        return firefoxIdentifier;
    const auto it = programs.constFind(executable);
    return it == programs.constEnd() ? QString() : applicationId(*it);
}

QString MediaPlayerTargets::pageBrowserForIdentity(const QString &identity)
{
    for (const MediaPlayerTarget target : allCases()) {
        if (isBrowser(target) && matchesIdentity(target, identity))
            return applicationId(target);
    }
    // Debian's Firefox names its desktop entry; its bus name carries its process.
    static const QStringList firefoxEntries{u"firefox-esr"_s, u"firefox"_s, firefoxIdentifier};
    if (firefoxEntries.contains(identity) || identity.startsWith(u"org.mpris.MediaPlayer2.firefox."_s))
        return firefoxIdentifier;
    return {};
}

bool MediaPlayerTargets::matchesIdentity(MediaPlayerTarget target, const QString &identity)
{
    if (identity.isEmpty() || target == MediaPlayerTarget::automatic)
        return false;
    if (identity == applicationId(target))
        return true;
    struct Linux {
        QStringList desktopEntries;
        QStringList busPrefixes;
    };
    static const QHash<MediaPlayerTarget, Linux> players{
        {MediaPlayerTarget::spotify, {{u"spotify"_s, u"com.spotify.Client"_s}, {u"org.mpris.MediaPlayer2.spotify"_s}}},
        {MediaPlayerTarget::chrome,
         {{u"google-chrome"_s, u"com.google.Chrome"_s},
          {u"org.mpris.MediaPlayer2.chrome."_s, u"org.mpris.MediaPlayer2.chromium."_s}}},
        {MediaPlayerTarget::brave,
         {{u"brave-browser"_s, u"com.brave.Browser"_s}, {u"org.mpris.MediaPlayer2.brave."_s}}},
    };
    const Linux known = players.value(target);
    if (known.desktopEntries.contains(identity))
        return true;
    return std::any_of(known.busPrefixes.cbegin(), known.busPrefixes.cend(),
                       [&identity](const QString &prefix) { return identity.startsWith(prefix) || identity == prefix; });
}
