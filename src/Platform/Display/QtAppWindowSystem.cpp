#include "QtAppWindowSystem.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

void QtAppWindowSystem::registerMainWindow(QWindow *window)
{
    if (!window || mainWindows().contains(window))
        return;
    m_mainWindows.append(window);
    window->installEventFilter(this);
    applyPolicy(window);
}

QList<QWindow *> QtAppWindowSystem::mainWindows() const
{
    QList<QWindow *> windows;
    for (const auto &window : m_mainWindows)
        if (window)
            windows.append(window.data());
    return windows;
}

void QtAppWindowSystem::applyPolicy(QWindow *window) const
{
    const bool tool = m_policy == TaskbarPresence::trayOnly;
    if (window->flags().testFlag(Qt::Tool) == tool)
        return;
    // Changing the type of a shown window re-creates it; keep it where it was.
    const bool wasVisible = window->isVisible();
    window->setFlag(Qt::Tool, tool);
    if (wasVisible)
        window->setVisible(true);
}

void QtAppWindowSystem::setTaskbarPresence(TaskbarPresence policy)
{
    m_policy = policy;
    for (QWindow *window : mainWindows())
        applyPolicy(window);
}

void QtAppWindowSystem::raiseAndActivate()
{
    // X11 has no application activation; the key main window is raised and activated instead.
    for (QWindow *window : mainWindows()) {
        if (window->isVisible()) {
            window->raise();
            window->requestActivate();
            return;
        }
    }
}

void QtAppWindowSystem::closeMainWindows()
{
    for (QWindow *window : mainWindows())
        window->close();
}

void QtAppWindowSystem::raiseMainWindows()
{
    for (QWindow *window : mainWindows()) {
        window->show();
        window->raise();
        window->requestActivate();
    }
}

void QtAppWindowSystem::raiseFirstMainWindow()
{
    const auto windows = mainWindows();
    if (windows.isEmpty())
        return;
    QWindow *window = windows.first();
    window->show();
    window->raise();
    window->requestActivate();
}

bool QtAppWindowSystem::hasVisibleMainWindow(const QObject *except) const
{
    for (QWindow *window : mainWindows())
        if (window != except && window->isVisible())
            return true;
    return false;
}

void QtAppWindowSystem::hideAllWindows()
{
    for (QWindow *window : QGuiApplication::topLevelWindows())
        window->hide();
}

bool QtAppWindowSystem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close)
        Q_EMIT mainWindowClosing(watched);
    return AppWindowSystem::eventFilter(watched, event);
}
