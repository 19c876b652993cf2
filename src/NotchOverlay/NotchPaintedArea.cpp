#include "NotchPaintedArea.h"

NotchPaintedArea::NotchPaintedArea(QQuickItem *parent)
    : QQuickItem(parent)
{
    setEnabled(false);
    setAcceptedMouseButtons(Qt::NoButton);
}

QQmlListProperty<QQuickItem> NotchPaintedArea::painted()
{
    return QQmlListProperty<QQuickItem>(this, nullptr, &NotchPaintedArea::append, &NotchPaintedArea::count,
                                        &NotchPaintedArea::at, &NotchPaintedArea::clear);
}

void NotchPaintedArea::append(QQmlListProperty<QQuickItem> *list, QQuickItem *item)
{
    auto *area = static_cast<NotchPaintedArea *>(list->object);
    area->m_items.append(item);
    area->follow();
}

qsizetype NotchPaintedArea::count(QQmlListProperty<QQuickItem> *list)
{
    return static_cast<NotchPaintedArea *>(list->object)->m_items.size();
}

QQuickItem *NotchPaintedArea::at(QQmlListProperty<QQuickItem> *list, qsizetype index)
{
    return static_cast<NotchPaintedArea *>(list->object)->m_items.value(index);
}

void NotchPaintedArea::clear(QQmlListProperty<QQuickItem> *list)
{
    auto *area = static_cast<NotchPaintedArea *>(list->object);
    area->m_items.clear();
    area->follow();
}

void NotchPaintedArea::setMoving(bool moving)
{
    if (m_moving == moving)
        return;
    m_moving = moving;
    Q_EMIT movingChanged();
    measure();
}

void NotchPaintedArea::setReach(const QRectF &reach)
{
    if (m_reach == reach)
        return;
    m_reach = reach;
    Q_EMIT reachChanged();
    measure();
}

QString NotchPaintedArea::text() const
{
    return m_moving ? QStringLiteral("moving") : QStringLiteral("resting");
}

void NotchPaintedArea::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemParentHasChanged)
        follow();
}

void NotchPaintedArea::follow()
{
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    QQuickItem *root = parentItem();
    if (root) {
        for (auto signal : {&QQuickItem::widthChanged, &QQuickItem::heightChanged})
            m_connections.append(connect(root, signal, this, &NotchPaintedArea::measure));
    }
    // An item paints where it is, which moves with every item that carries it.
    for (const auto &item : std::as_const(m_items)) {
        if (!item)
            continue;
        for (auto signal : {&QQuickItem::visibleChanged, &QQuickItem::opacityChanged})
            m_connections.append(connect(item, signal, this, &NotchPaintedArea::measure));
        for (QQuickItem *carrier = item; carrier && carrier != root; carrier = carrier->parentItem()) {
            for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                                &QQuickItem::heightChanged})
                m_connections.append(connect(carrier, signal, this, &NotchPaintedArea::measure));
        }
        m_connections.append(connect(item, &QObject::destroyed, this, &NotchPaintedArea::measure));
    }
    measure();
}

QRectF NotchPaintedArea::paintedNow() const
{
    QQuickItem *root = parentItem();
    if (!root)
        return {};
    // Antialiased edges and the body's hairline reach less than a pixel past an item's bounds.
    constexpr qreal edge = 1;
    QRectF painted;
    for (const auto &item : m_items) {
        if (!item || !item->isVisible() || item->opacity() <= 0 || item->width() <= 0 || item->height() <= 0)
            continue;
        painted |= item->mapRectToItem(root, QRectF(QPointF(), item->size())).adjusted(-edge, -edge, edge, edge);
    }
    return painted.intersected(QRectF(QPointF(), root->size()));
}

void NotchPaintedArea::measure()
{
    QRectF now = paintedNow();
    // While something moves the window takes at once all the motion will paint, and keeps it until
    // all rests: it changes once as a motion starts and once as all rests, not with every frame.
    if (m_moving && !m_reach.isEmpty() && parentItem()) {
        constexpr qreal edge = 1;
        now |= m_reach.adjusted(-edge, -edge, edge, edge).intersected(QRectF(QPointF(), parentItem()->size()));
    }
    QRect area = now.isEmpty() ? QRect() : now.toAlignedRect();
    if (m_moving && !m_area.isEmpty())
        area = area.isEmpty() ? m_area : area.united(m_area);
    if (area == m_area)
        return;
    m_area = area;
    setPosition(area.topLeft());
    setSize(area.size());
    Q_EMIT areaChanged();
}
