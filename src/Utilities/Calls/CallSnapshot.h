#pragma once

#include "CallInputs.h"
#include "CallWindows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One tab of a browser window: its title and address, and the texts on its page that may name
// the caller (read from the browser's accessibility tree; empty when only the title was seen).
struct CallBrowserTab {
    QString title;
    QString url;
    QStringList texts;
};

// Everything one poll looks at, read off the main thread in one go. The processes and windows are
// read only while some client records: no call is possible without.
struct CallSnapshot {
    std::optional<QList<CallInputDevice>> inputs;  // absent: the sound server did not answer
    std::optional<bool> defaultInputMuted;          // absent: no default input, or no answer
    QStringList runningAppIds;                       // known call applications and browsers, in process order
    QStringList recordingAppIds;                     // of those, the ones holding a recording stream
    QList<CallWindow> windows;
    // Tabs per browser application identifier of a browser that records: the pages its
    // accessibility tree shows, then the tabs its windows' titles name; other browsers have no entry.
    QHash<QString, QList<CallBrowserTab>> browserTabs;
    // The recording browsers whose accessibility tree was asked for their pages and showed none.
    QStringList browsersWithoutPages;
    QString frontmostAppId;
    // The probe reports every change of the inputs and recording streams from now on (see
    // CallProbe::watchChanges); while nothing records, nothing else can show a call.
    bool changesWatched = false;
};

// Where hang-up keystrokes go: only this window, and only once it is the active one.
struct CallHangUpTarget {
    QString appId;
    quint64 windowId = 0;
    QString shortcut;  // for example "ctrl+shift+h" or "ctrl+w,return"
};
