#include "VisualEffectMaterial.h"

#include "WindowMaterial.h"

#include <QQuickWindow>

VisualEffectMaterial::VisualEffectMaterial(QQuickItem *parent)
    : QQuickItem(parent)
{
    setVisible(false);
    if (window())
        track(window());
}

void VisualEffectMaterial::setIsDark(bool isDark)
{
    if (m_isDark == isDark)
        return;
    m_isDark = isDark;
    Q_EMIT isDarkChanged();
    apply();
}

void VisualEffectMaterial::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        track(value.window);
}

void VisualEffectMaterial::track(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_visibility);
    m_window = window;
    if (window)
        m_visibility = connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible)
                apply();
        });
    apply();
}

void VisualEffectMaterial::apply()
{
    // A hidden window has no frame yet; the wish is made when it is shown.
    const bool blurred = m_window && m_window->isVisible()
                         && WindowMaterial::apply(*m_window, m_isDark ? darkSaturation : lightSaturation);
    if (blurred == m_isBlurred)
        return;
    m_isBlurred = blurred;
    Q_EMIT isBlurredChanged();
}
