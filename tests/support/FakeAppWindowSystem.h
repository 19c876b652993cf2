#pragma once

#include "AppWindowSystem.h"

#include <QStringList>

// Windows a test opens and closes by hand; records what the shell asked of them.
class FakeAppWindowSystem : public AppWindowSystem {
public:
    TaskbarPresence taskbarPresence() const override { return m_policy; }
    void setTaskbarPresence(TaskbarPresence policy) override
    {
        m_policy = policy;
        calls << (policy == TaskbarPresence::withEntry ? QStringLiteral("withEntry") : QStringLiteral("trayOnly"));
    }
    void raiseAndActivate() override { calls << QStringLiteral("activate"); }
    void closeMainWindows() override
    {
        calls << QStringLiteral("closeMain");
        visibleMainWindows.clear();
    }
    void raiseMainWindows() override { calls << QStringLiteral("raiseAll"); }
    void raiseFirstMainWindow() override { calls << QStringLiteral("raiseFirst"); }
    bool hasVisibleMainWindow(const QObject *except) const override
    {
        for (const QObject *window : visibleMainWindows)
            if (window != except)
                return true;
        return false;
    }
    void hideAllWindows() override { calls << QStringLiteral("hideAll"); }

    // A visible main window closes.
    void close(QObject *window)
    {
        Q_EMIT mainWindowClosing(window);
        visibleMainWindows.removeAll(window);
    }

    QList<QObject *> visibleMainWindows;
    QStringList calls;

private:
    TaskbarPresence m_policy = TaskbarPresence::withEntry;
};
