#pragma once

#include "KeyboardWatcher.h"

#include <QList>

// Reads the keys through the first of its watchers that may: the keyboard devices where the user
// may open them, else the display server's raw key events.
class FallbackKeyboardWatcher final : public KeyboardWatcher {
    Q_OBJECT
public:
    // The watchers in order of preference; they stay the caller's.
    explicit FallbackKeyboardWatcher(QList<KeyboardWatcher *> watchers, QObject *parent = nullptr);

    // Granted when any watcher may read; else the first one's answer.
    InputAccess access() const override;
    bool requestAccess() override;
    bool start(QString *failure) override;
    void stop() override;
    bool isStarted() const override { return m_running != nullptr; }

private:
    QList<KeyboardWatcher *> m_watchers;
    KeyboardWatcher *m_running = nullptr;
};
