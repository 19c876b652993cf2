#include "WindowConfigurator.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>

WindowConfigurator::WindowConfigurator(QQuickItem *parent)
    : QQuickItem(parent)
{
    setVisible(false);
    // Built straight into a window's item tree, no scene change follows.
    if (window())
        scheduleConfiguration(window());
}

QRect WindowConfigurator::configuredGeometry(const QRect &current)
{
    return QRect(current.topLeft(), windowSize);
}

Qt::WindowFlags WindowConfigurator::configuredFlags(Qt::WindowFlags current)
{
    // No title bar of the desktop's: the content runs to the top, with its own close and minimise
    // buttons and a strip that moves the window; the desktop's keys still close and minimise it.
    return (current & ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint | Qt::WindowTitleHint))
        | Qt::Window | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
}

void WindowConfigurator::configure(QQuickWindow &window)
{
    if (window.flags() != configuredFlags(window.flags()))
        window.setFlags(configuredFlags(window.flags()));
    window.setGeometry(configuredGeometry(window.geometry()));
    window.setMinimumSize(windowSize);
    window.setMaximumSize(windowSize);
    window.show();
    window.raise();
    window.requestActivate();
}

void WindowConfigurator::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window)
        scheduleConfiguration(value.window);
}

void WindowConfigurator::scheduleConfiguration(QQuickWindow *target)
{
    if (m_hasConfigured)
        return;
    m_hasConfigured = true;
    Q_EMIT hasConfiguredChanged();
    QPointer<QQuickWindow> window = target;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [window] {
            if (window)
                configure(*window);
        },
        Qt::QueuedConnection);
}
