#pragma once

#include <QList>
#include <QString>

// A top-level window and the application that owns it (its application identifier, empty when
// the window's process is no known call application or browser).
struct CallWindow {
    quint64 windowId = 0;
    qint64 pid = 0;
    QString appId;
    QString title;
};

// The desktop's top-level windows as the call detector reads them, and hang-up keystrokes sent
// only to one window once it is the active one. Blocking calls for a worker thread.
class CallWindows {
public:
    virtual ~CallWindows() = default;

    virtual bool isOpen() const = 0;
    // Window, process and title of every managed window; the application identifier is left empty.
    virtual QList<CallWindow> windows() = 0;
    virtual quint64 activeWindow() = 0;
    // Activates the window, checks that it became active, then sends the shortcut
    // ("ctrl+shift+h", "ctrl+w,return"); false when any of it did not happen.
    virtual bool sendShortcut(quint64 window, const QString &shortcut) = 0;
};
