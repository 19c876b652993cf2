#pragma once

#include "TaskbarPresence.h"

#include <QObject>

class QWindow;

// The application's windows as the shell sees them. Only windows registered as main windows (the
// settings window) can become the main window; the notch panel, menus and alerts never do.
class AppWindowSystem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual TaskbarPresence taskbarPresence() const = 0;
    virtual void setTaskbarPresence(TaskbarPresence policy) = 0;
    // Brings the application forward even when another application is active.
    virtual void raiseAndActivate() = 0;
    virtual void closeMainWindows() = 0;
    // Every main window to the front as key window.
    virtual void raiseMainWindows() = 0;
    // The first main window becomes key and comes to the front; others stay where they are.
    virtual void raiseFirstMainWindow() = 0;
    virtual bool hasVisibleMainWindow(const QObject *except = nullptr) const = 0;
    // Hides every window of the application.
    virtual void hideAllWindows() = 0;

Q_SIGNALS:
    // A main window is about to close (the window is the signal's argument).
    void mainWindowClosing(QObject *window);
};
