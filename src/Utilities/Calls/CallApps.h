#pragma once

#include "CallSnapshot.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One known call application.
struct CallAppIdentifier {
    QString bundleID;
    QString name;
    QString icon;
    bool isVideoPreferred = false;
};

struct CallBrowser {
    QString name;
    QString bundleID;
};

// A meeting found in a browser tab.
struct BrowserCallInfo {
    QString appName;
    QString bundleID;
    QString title;
    QString url;
    QString icon;
};

namespace CallApps {

const QList<CallAppIdentifier> &knownCallApps();
const QList<CallBrowser> &supportedBrowsers();
const CallAppIdentifier *knownApp(const QString &bundleID);

// The application identifiers of a Linux program, by the file name of its executable (a call
// application or a supported browser); empty when it is neither.
QString appIdForExecutable(const QString &executable);

// A supported browser's identifier; null for anything else.
const CallBrowser *browser(const QString &bundleID);

// The title of a browser window's active tab: the window's title without the browser's name.
QString tabTitleOfWindow(const QString &windowTitle);

// The active tab of a browser window, from the window's title: the title without the browser's
// name, and the address of the web service that the title names (a Meet code, the Zoom, Teams or
// Webex web client, WhatsApp or Telegram on the web); absent when the title names none.
std::optional<CallBrowserTab> tabFromWindowTitle(const QString &windowTitle);

// The meeting rules for one tab; the first that matches decides.
std::optional<BrowserCallInfo> meetingFor(const CallBrowserTab &tab, const QString &browserBundleID);

// The hang-up shortcut of a call application; empty when it has none.
QString hangUpShortcut(const QString &bundleID);

} // namespace CallApps
