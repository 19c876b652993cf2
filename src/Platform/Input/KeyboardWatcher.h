#pragma once

#include <QObject>

#include <optional>

// Presses of the three keys that may start a face scan on the lock screen. No other key ever
// leaves a watcher, and no watcher logs a key.
enum class WatchedKey { space, returnKey, escape };

// Whether the keyboards may be read.
enum class InputAccess { granted, denied, notDetermined };

class KeyboardWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual InputAccess access() const = 0;
    // Linux has no prompt: answers whether access is granted now.
    virtual bool requestAccess() = 0;
    // Starts reading every keyboard; false (and a reason for the log) when none could be opened.
    virtual bool start(QString *failure) = 0;
    // What keeps it from reading, for the log (the devices it may not open); empty when it says
    // nothing.
    virtual QString unreadableReason() const { return {}; }
    virtual void stop() = 0;
    virtual bool isStarted() const = 0;

    static KeyboardWatcher &shared();

Q_SIGNALS:
    void keyPressed(WatchedKey key);
};
