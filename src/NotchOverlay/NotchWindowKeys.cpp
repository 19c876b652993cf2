#include "NotchWindowKeys.h"

#include "WindowStacking.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

NotchWindowKeys::NotchWindowKeys(QQuickWindow &window)
    : QObject(&window)
    , m_window(window)
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { updateFocusFlag(); });
}

void NotchWindowKeys::setAcceptsKey(bool accepts)
{
    m_acceptsKey = accepts;
    if (!accepts)
        stopTakingKeys();
    updateFocusFlag();
}

bool NotchWindowKeys::keysComeThroughOtherWindow() const
{
    QWindow *focused = QGuiApplication::focusWindow();
    return focused && focused != &m_window && !WindowStacking::shared().focusesBypassingWindows();
}

void NotchWindowKeys::updateFocusFlag()
{
    // Focusing this window there would take the keyboard from the application's focused window
    // and give it to nobody: a click on the island must not ask for the focus then.
    const bool refuses = !m_acceptsKey || keysComeThroughOtherWindow();
    if (m_window.flags().testFlag(Qt::WindowDoesNotAcceptFocus) != refuses)
        m_window.setFlag(Qt::WindowDoesNotAcceptFocus, refuses);
}

void NotchWindowKeys::takeKeysFromOtherWindow()
{
    if (m_keysForwarded)
        return;
    m_keysForwarded = true;
    qGuiApp->installEventFilter(this);
}

void NotchWindowKeys::stopTakingKeys()
{
    if (!m_keysForwarded)
        return;
    m_keysForwarded = false;
    qGuiApp->removeEventFilter(this);
}

QQuickItem *NotchWindowKeys::keyTarget() const
{
    if (QQuickItem *item = m_window.activeFocusItem())
        return item;
    // A window that is not the focus window gives no item the active focus: the item that holds
    // the focus in its scopes (the field clicked into) is the one the keys are for.
    QQuickItem *item = m_window.contentItem();
    while (item && item->scopedFocusItem())
        item = item->scopedFocusItem();
    return item != m_window.contentItem() ? item : nullptr;
}

void NotchWindowKeys::makeKey()
{
    if (keysComeThroughOtherWindow()) {
        takeKeysFromOtherWindow();
        return;
    }
    m_window.requestActivate();
}

bool NotchWindowKeys::isKey() const
{
    return m_window.isActive() || m_keysForwarded;
}

void NotchWindowKeys::resignKey()
{
    QQuickItem *item = keyTarget();
    stopTakingKeys();
    // No way to hand focus back to another application here; at least stop taking keys.
    if (item)
        item->setFocus(false);
}

void NotchWindowKeys::windowEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && m_acceptsKey && keysComeThroughOtherWindow())
        takeKeysFromOtherWindow();
}

bool NotchWindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_keysForwarded || watched == &m_window || !watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        if (!m_window.isVisible() || !m_acceptsKey) {
            stopTakingKeys();
            return false;
        }
        if (QQuickItem *target = keyTarget())
            QCoreApplication::sendEvent(target, event);
        else
            QCoreApplication::sendEvent(&m_window, event);
        return true;
    case QEvent::MouseButtonPress:
        // A click into the other window gives the keys back to it.
        stopTakingKeys();
        return false;
    default:
        return false;
    }
}

bool NotchWindowKeys::isEditingText() const
{
    QQuickItem *item = m_keysForwarded ? keyTarget() : m_window.activeFocusItem();
    return item && item->inputMethodQuery(Qt::ImEnabled).toBool();
}
