#include "NotchViewRoot.h"

#include "NotchBodyItem.h"
#include "NotchPaintedArea.h"

NotchViewRoot::NotchViewRoot(QQuickItem *parent)
    : QQuickItem(parent)
{
}

NotchPaintedArea *NotchViewRoot::paints() const
{
    return m_paints;
}

void NotchViewRoot::setPaints(NotchPaintedArea *paints)
{
    if (m_paints == paints)
        return;
    m_paints = paints;
    Q_EMIT paintsChanged();
}

NotchBodyItem *NotchViewRoot::outline() const
{
    return m_outline;
}

void NotchViewRoot::setOutline(NotchBodyItem *outline)
{
    if (m_outline == outline)
        return;
    m_outline = outline;
    Q_EMIT outlineChanged();
}

void NotchViewRoot::setPointerRect(const QRectF &rect)
{
    if (m_pointerRect == rect)
        return;
    m_pointerRect = rect;
    Q_EMIT pointerRectChanged();
}
