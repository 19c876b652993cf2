#pragma once

#include "KeyboardWatcher.h"

#include <QObject>

#include <functional>

// Reports presses of Space, Return and Escape while started, whatever the lock state; the owner
// decides when to start it. Also owns the keyboard-reading permission checks.
class SpaceKeyMonitor : public QObject {
    Q_OBJECT
public:
    using InputDeviceAccess = InputAccess;

    explicit SpaceKeyMonitor(KeyboardWatcher &watcher, QObject *parent = nullptr);
    ~SpaceKeyMonitor() override;

    // Called on the main thread, after the watcher's report has returned, once per press.
    std::function<void()> onSpaceKeyDown;

    void start();
    void stop();
    bool isStarted() const { return m_started; }

    // Logs one line per read.
    InputDeviceAccess inputDeviceAccess() const;
    // Linux has no prompt: answers whether the keyboards may be read now.
    bool requestInputDeviceAccess();

    static QString accessName(InputDeviceAccess access);

private:
    KeyboardWatcher &m_watcher;
    bool m_started = false;
};
