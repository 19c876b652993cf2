#pragma once

#include "AppWindowSystem.h"

#include <QList>
#include <QPointer>

// Windows through Qt. The policy maps onto window flags: a tray-only application's main windows are tool
// windows (no taskbar entry); with an entry they are ordinary top-level windows.
class QtAppWindowSystem : public AppWindowSystem {
    Q_OBJECT
public:
    using AppWindowSystem::AppWindowSystem;

    // Makes a window one that can become the main window.
    void registerMainWindow(QWindow *window);

    TaskbarPresence taskbarPresence() const override { return m_policy; }
    void setTaskbarPresence(TaskbarPresence policy) override;
    void raiseAndActivate() override;
    void closeMainWindows() override;
    void raiseMainWindows() override;
    void raiseFirstMainWindow() override;
    bool hasVisibleMainWindow(const QObject *except = nullptr) const override;
    void hideAllWindows() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWindow *> mainWindows() const;
    void applyPolicy(QWindow *window) const;

    TaskbarPresence m_policy = TaskbarPresence::trayOnly;
    QList<QPointer<QWindow>> m_mainWindows;
};
