#pragma once

#include "AppWindowSystem.h"

#include <QList>
#include <QPointer>

// Windows through Qt. The policy maps onto window flags: an accessory's main windows are tool
// windows (no taskbar entry); a regular application's are ordinary top-level windows.
class QtAppWindowSystem : public AppWindowSystem {
    Q_OBJECT
public:
    using AppWindowSystem::AppWindowSystem;

    // Makes a window one that can become the main window.
    void registerMainWindow(QWindow *window);

    ActivationPolicy activationPolicy() const override { return m_policy; }
    void setActivationPolicy(ActivationPolicy policy) override;
    void activateIgnoringOtherApps() override;
    void closeMainWindows() override;
    void orderMainWindowsFront() override;
    void orderFirstMainWindowFront() override;
    bool hasVisibleMainWindow(const QObject *except = nullptr) const override;
    void orderOutAllWindows() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWindow *> mainWindows() const;
    void applyPolicy(QWindow *window) const;

    ActivationPolicy m_policy = ActivationPolicy::accessory;
    QList<QPointer<QWindow>> m_mainWindows;
};
