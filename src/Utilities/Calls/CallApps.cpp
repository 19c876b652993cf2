#include "CallApps.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace CallApps {
namespace {

// The services' web hosts.
const QString meetHost = u"meet.google.com"_s;
const QString zoomHost = u"zoom.us"_s;
const QString teamsHost = u"teams.microsoft.com"_s;
const QString webexHost = u"webex.com"_s;
const QString whatsAppHost = u"web.whatsapp.com"_s;
const QString telegramHost = u"web.telegram.org"_s;

bool has(const QString &text, const QString &part)
{
    return text.contains(part, Qt::CaseInsensitive);
}

} // namespace

const QList<CallAppIdentifier> &knownCallApps()
{
    static const QList<CallAppIdentifier> apps = {
        {u"com.apple.FaceTime"_s, u"FaceTime"_s, u"video.fill"_s, true},
        {u"com.apple.mobilephone"_s, u"Phone"_s, u"phone.fill"_s, false},
        {u"com.apple.ScreenContinuity"_s, u"iPhone Call"_s, u"phone.fill"_s, false},
        {u"com.apple.InCallService"_s, u"Phone"_s, u"phone.fill"_s, false},
        {u"net.whatsapp.WhatsApp"_s, u"WhatsApp"_s, u"phone.circle.fill"_s, false},
        {u"net.whatsapp.WhatsApp.mac"_s, u"WhatsApp"_s, u"phone.circle.fill"_s, false},
        {u"com.whatsapp.WhatsApp"_s, u"WhatsApp"_s, u"phone.circle.fill"_s, false},
        {u"us.zoom.xos"_s, u"Zoom"_s, u"video.fill"_s, true},
        {u"com.microsoft.teams"_s, u"Teams"_s, u"video.fill"_s, true},
        {u"com.microsoft.teams2"_s, u"Teams"_s, u"video.fill"_s, true},
        {u"com.cisco.webexmeetingsapp"_s, u"Webex"_s, u"video.fill"_s, true},
        {u"Cisco-Systems.Spark"_s, u"Webex"_s, u"video.fill"_s, true},
        {u"com.tinyspeck.slackmacgap"_s, u"Slack"_s, u"phone.bubble.left.fill"_s, false},
        {u"ru.keepcoder.Telegram"_s, u"Telegram"_s, u"phone.fill"_s, false},
        {u"org.telegram.desktop"_s, u"Telegram"_s, u"phone.fill"_s, false},
        {u"com.hnc.Discord"_s, u"Discord"_s, u"waveform.badge.mic"_s, false},
        {u"com.skype.skype"_s, u"Skype"_s, u"phone.fill"_s, false},
    };
    return apps;
}

const QList<CallBrowser> &supportedBrowsers()
{
    static const QList<CallBrowser> browsers = {
        {u"Brave Browser"_s, u"com.brave.Browser"_s},       {u"Google Chrome"_s, u"com.google.Chrome"_s},
        {u"Safari"_s, u"com.apple.Safari"_s},               {u"Microsoft Edge"_s, u"com.microsoft.edgemac"_s},
        {u"Arc"_s, u"company.thebrowser.Browser"_s},        {u"Opera"_s, u"com.operasoftware.Opera"_s},
        // Debian's own browsers.
        {u"Chromium"_s, u"org.chromium.Chromium"_s},         {u"Firefox"_s, u"org.mozilla.firefox"_s},
    };
    return browsers;
}

const CallAppIdentifier *knownApp(const QString &bundleID)
{
    for (const CallAppIdentifier &app : knownCallApps()) {
        if (app.bundleID == bundleID)
            return &app;
    }
    return nullptr;
}

const CallBrowser *browser(const QString &bundleID)
{
    for (const CallBrowser &row : supportedBrowsers()) {
        if (row.bundleID == bundleID)
            return &row;
    }
    return nullptr;
}

QString tabTitleOfWindow(const QString &windowTitle)
{
    // Browsers end the title with their name: Chromium's family after " - ", Firefox after " — ".
    static const QRegularExpression browserSuffix(
        uR"(\s+[-\x{2013}\x{2014}]\s+(Google Chrome|Chromium|Brave|Microsoft\x{200B}? Edge|Opera|Mozilla Firefox(?: ESR)?)\s*$)"_s);
    QString title = windowTitle;
    title.remove(browserSuffix);
    return title.trimmed();
}

std::optional<CallBrowserTab> tabFromWindowTitle(const QString &windowTitle)
{
    static const QRegularExpression meetCode(uR"(^(?:Google )?Meet\s*[-:\x{2013}]\s*([a-z]{3}-[a-z]{4}-[a-z]{3})\b)"_s);
    const QString title = tabTitleOfWindow(windowTitle);
    if (title.isEmpty())
        return std::nullopt;
    const auto tab = [&title](const QString &address) { return CallBrowserTab{title, address, {}}; };
    if (const QRegularExpressionMatch code = meetCode.match(title); code.hasMatch())
        return tab(u"https://"_s + meetHost + u'/' + code.captured(1));
    if (has(title, u"Zoom Meeting"_s) || has(title, u"Zoom Webinar"_s))
        return tab(u"https://"_s + zoomHost + u"/wc/"_s);
    if (has(title, u"Microsoft Teams"_s) && (has(title, u"Meeting"_s) || has(title, u"Call"_s)))
        return tab(u"https://"_s + teamsHost + u"/l/meetup-join/"_s);
    if (has(title, u"Webex"_s) && has(title, u"Meeting"_s))
        return tab(u"https://"_s + webexHost + u"/meet/"_s);
    if (has(title, u"WhatsApp"_s))
        return tab(u"https://"_s + whatsAppHost + u'/');
    if (has(title, u"Telegram"_s))
        return tab(u"https://"_s + telegramHost + u'/');
    return std::nullopt;
}

QString appIdForExecutable(const QString &executable)
{
    // Linux builds of the call applications and browsers; FaceTime, the Phone applications,
    // Safari and Arc have none.
    static const QHash<QString, QString> table = {
        {u"whatsapp-for-linux"_s, u"net.whatsapp.WhatsApp"_s},
        {u"whatsdesk"_s, u"net.whatsapp.WhatsApp"_s},
        {u"zoom"_s, u"us.zoom.xos"_s},
        {u"ZoomLauncher"_s, u"us.zoom.xos"_s},
        {u"teams"_s, u"com.microsoft.teams"_s},
        {u"teams-for-linux"_s, u"com.microsoft.teams2"_s},
        {u"webex"_s, u"Cisco-Systems.Spark"_s},
        {u"CiscoCollabHost"_s, u"Cisco-Systems.Spark"_s},
        {u"slack"_s, u"com.tinyspeck.slackmacgap"_s},
        {u"telegram-desktop"_s, u"org.telegram.desktop"_s},
        {u"Telegram"_s, u"org.telegram.desktop"_s},
        {u"Discord"_s, u"com.hnc.Discord"_s},
        {u"discord"_s, u"com.hnc.Discord"_s},
        {u"skypeforlinux"_s, u"com.skype.skype"_s},
        {u"brave"_s, u"com.brave.Browser"_s},
        {u"brave-browser"_s, u"com.brave.Browser"_s},
        {u"chrome"_s, u"com.google.Chrome"_s},
        {u"google-chrome"_s, u"com.google.Chrome"_s},
        {u"msedge"_s, u"com.microsoft.edgemac"_s},
        {u"microsoft-edge"_s, u"com.microsoft.edgemac"_s},
        {u"opera"_s, u"com.operasoftware.Opera"_s},
        {u"chromium"_s, u"org.chromium.Chromium"_s},
        {u"chromium-browser"_s, u"org.chromium.Chromium"_s},
        {u"firefox"_s, u"org.mozilla.firefox"_s},
        {u"firefox-esr"_s, u"org.mozilla.firefox"_s},
        {u"firefox-bin"_s, u"org.mozilla.firefox"_s},
    };
    return table.value(executable);
}

std::optional<BrowserCallInfo> meetingFor(const CallBrowserTab &tab, const QString &browserBundleID)
{
    const QString &url = tab.url;
    const QString &title = tab.title;
    auto info = [&](const QString &service, const QString &icon) {
        return BrowserCallInfo{service, browserBundleID, title, url, icon};
    };
    if (has(url, meetHost) && !url.endsWith(meetHost, Qt::CaseInsensitive)
        && !url.endsWith(meetHost + u'/', Qt::CaseInsensitive) && !has(url, meetHost + u"/home"_s)
        && !has(url, meetHost + u"/landing"_s) && !has(url, meetHost + u"/about"_s)
        && title.compare(u"Google Meet"_s, Qt::CaseInsensitive) != 0 && title.compare(u"Meet"_s, Qt::CaseInsensitive) != 0)
        return info(u"Google Meet"_s, u"video.fill"_s);
    if (has(url, zoomHost + u"/j/"_s) || has(url, zoomHost + u"/wc/"_s) || has(url, zoomHost + u"/s/"_s))
        return info(u"Zoom"_s, u"video.fill"_s);
    if (has(url, teamsHost) && (has(url, u"/meet"_s) || has(url, u"/call"_s) || has(url, u"/l/meetup-join/"_s)))
        return info(u"Microsoft Teams"_s, u"video.fill"_s);
    if (has(url, webexHost + u"/meet"_s) || has(url, webexHost + u"/m/"_s))
        return info(u"Webex"_s, u"video.fill"_s);
    if (has(url, whatsAppHost) && (has(title, u"Call"_s) || has(title, u"Calling"_s)))
        return info(u"WhatsApp"_s, u"phone.circle.fill"_s);
    if (has(url, telegramHost) && (has(title, u"Call"_s) || has(title, u"Calling"_s)))
        return info(u"Telegram"_s, u"phone.fill"_s);
    return std::nullopt;
}

QString hangUpShortcut(const QString &bundleID)
{
    // The desktop applications' own "leave" shortcuts, with Control where the Mac uses Command.
    static const QHash<QString, QString> table = {
        {u"us.zoom.xos"_s, u"ctrl+w,return"_s},
        {u"com.microsoft.teams"_s, u"ctrl+shift+h"_s},
        {u"com.microsoft.teams2"_s, u"ctrl+shift+h"_s},
        {u"net.whatsapp.WhatsApp"_s, u"ctrl+w"_s},
        {u"com.tinyspeck.slackmacgap"_s, u"ctrl+shift+h"_s},
        {u"com.cisco.webexmeetingsapp"_s, u"ctrl+l,return"_s},
        {u"Cisco-Systems.Spark"_s, u"ctrl+l,return"_s},
    };
    return table.value(bundleID);
}

} // namespace CallApps
