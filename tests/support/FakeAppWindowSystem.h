#pragma once

#include "AppWindowSystem.h"

#include <QStringList>

// Windows a test opens and closes by hand; records what the shell asked of them.
class FakeAppWindowSystem : public AppWindowSystem {
public:
    ActivationPolicy activationPolicy() const override { return m_policy; }
    void setActivationPolicy(ActivationPolicy policy) override
    {
        m_policy = policy;
        calls << (policy == ActivationPolicy::regular ? QStringLiteral("regular") : QStringLiteral("accessory"));
    }
    void activateIgnoringOtherApps() override { calls << QStringLiteral("activate"); }
    void closeMainWindows() override
    {
        calls << QStringLiteral("closeMain");
        visibleMainWindows.clear();
    }
    void orderMainWindowsFront() override { calls << QStringLiteral("orderAllFront"); }
    void orderFirstMainWindowFront() override { calls << QStringLiteral("orderFirstFront"); }
    bool hasVisibleMainWindow(const QObject *except) const override
    {
        for (const QObject *window : visibleMainWindows)
            if (window != except)
                return true;
        return false;
    }
    void orderOutAllWindows() override { calls << QStringLiteral("orderOutAll"); }

    // A visible main window closes.
    void close(QObject *window)
    {
        Q_EMIT mainWindowWillClose(window);
        visibleMainWindows.removeAll(window);
    }

    QList<QObject *> visibleMainWindows;
    QStringList calls;

private:
    ActivationPolicy m_policy = ActivationPolicy::regular;
};
