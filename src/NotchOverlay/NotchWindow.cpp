#include "NotchWindow.h"

#include "NotchBodyItem.h"
#include "NotchWindowKeys.h"
#include "Scheduler.h"
#include "WindowStacking.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPolygon>
#include <QQuickItem>
#include <QtMath>

#include <algorithm>

namespace {

const Qt::WindowFlags baseFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                      | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint
                                      | Qt::WindowDoesNotAcceptFocus;

// Where the pointer reaches the window: the pointer area (window coordinates) cut to the body's
// outline, widened by the margin the area keeps around the body, so the corners the outline
// rounds off and the flares' hollows pass clicks through.
QRegion outlinePointerRegion(const QRectF &area, const NotchBodyItem *body)
{
    QRegion region(area.toAlignedRect());
    if (!body || body->width() <= 0 || body->height() <= 0)
        return region;
    const QPointF bodyOrigin = body->mapToScene(QPointF());
    QPainterPath outline = body->outline().translated(bodyOrigin);
    const qreal margin = std::max<qreal>(0, bodyOrigin.x() - area.left());
    if (margin > 0) {
        QPainterPathStroker stroker;
        stroker.setWidth(2 * margin);
        stroker.setJoinStyle(Qt::RoundJoin);
        outline = outline.united(stroker.createStroke(outline));
    }
    QRegion drawn;
    for (const QPolygonF &polygon : outline.toFillPolygons())
        drawn += QRegion(polygon.toPolygon(), Qt::WindingFill);
    return region & drawn;
}

} // namespace

NotchWindow::NotchWindow(const QSizeF &size)
{
    QSurfaceFormat format = this->format();
    format.setAlphaBufferSize(8);
    setFormat(format);
    setColor(Qt::transparent);
    setFlags(baseFlags);
    setTitle(QStringLiteral("Brimlet notch"));
    m_keys = new NotchWindowKeys(*this);
    m_fullSize = size.toSize();
    resize(m_fullSize);
    // Width and height follow what is drawn (fitToBody).
    setMinimumSize(QSize(1, 1));
    setMaximumSize(m_fullSize);
}

// Placement.

QRectF NotchWindow::frame() const
{
    // The panel's frame, whatever part of it the window covers at the moment.
    return QRectF(QPointF(x() - m_inset, y()), QSizeF(m_fullSize));
}

void NotchWindow::setTopLeft(const QPointF &topLeft)
{
    setPosition(topLeft.toPoint() + QPoint(m_inset, 0));
}

void NotchWindow::setLevel(NotchWindowLevel level)
{
    // No window may rise above a screen locker: the locker raises itself again, and the two would
    // restack each other without end, the panel's content flashing over the lock screen. While
    // the screen is locked the panel stays below and is no longer kept above.
    if (m_level == level)
        return;
    m_level = level;
    if (level == NotchWindowLevel::lockScreen) {
        WindowStacking::shared().keepAbove(nullptr);
        if (QQuickWindow::isVisible())
            lower();
    } else if (QQuickWindow::isVisible()) {
        orderFront();
    }
}

void NotchWindow::orderFront()
{
    WindowStacking &stacking = WindowStacking::shared();
    const bool shapes = !stacking.hasCompositingManager();
    if (shapes != m_shapesToBody) {
        m_shapesToBody = shapes;
        updateShape();
    }
    if (m_level == NotchWindowLevel::lockScreen) {
        // Mapping does not restack: lowered first, the window appears below the locker.
        create();
        lower();
        if (!QQuickWindow::isVisible()) {
            updatePointerRegion();
            QQuickWindow::show();
        }
        return;
    }
    if (!QQuickWindow::isVisible()) {
        // The pointer passes through from the first moment it is shown.
        create();
        updatePointerRegion();
        QQuickWindow::show();
    }
    raise();
    stacking.keepAbove(this);
}

void NotchWindow::orderOut()
{
    m_keys->stopTakingKeys();
    QQuickWindow::hide();
}

// Input region.

void NotchWindow::setPointerArea(const std::optional<QRectF> &area)
{
    if (m_pointerArea == area && m_pointerRegionApplied)
        return;
    m_pointerArea = area;
    // The area's margin around the body may reach beyond the window.
    fitToBody();
    updatePointerRegion();
}

void NotchWindow::updatePointerRegion()
{
    // The area is in the frame's coordinates, the region in the window's.
    const QRegion region = m_pointerArea ? outlinePointerRegion(m_pointerArea->translated(-m_inset, 0), m_body) : QRegion();
    // An input shape, not the transparent-for-input flag: with the flag the window stops taking
    // keys too, and Escape or typing into the island would be lost while the pointer is elsewhere.
    if (region == m_pointerRegion && m_pointerRegionApplied)
        return;
    m_pointerRegion = region;
    if (!handle())
        return;
    WindowStacking::shared().setPointerRegion(this, region);
    m_pointerRegionApplied = true;
}

// Keys (NotchWindowKeys).

void NotchWindow::setAcceptsKey(bool accepts)
{
    m_keys->setAcceptsKey(accepts);
}

void NotchWindow::makeKeyAndOrderFront()
{
    orderFront();
    m_keys->makeKey();
}

bool NotchWindow::isKeyWindow() const
{
    return m_keys->isKey();
}

void NotchWindow::resignKey()
{
    m_keys->resignKey();
}

bool NotchWindow::isEditingText() const
{
    return m_keys->isEditingText();
}

// Content and extent.

void NotchWindow::setContent(QQuickItem *content)
{
    m_content = content;
    if (!content)
        return;
    content->setParentItem(contentItem());
    content->setSize(QSizeF(m_fullSize));
    content->setPosition(QPointF(-m_inset, 0));
    followBodyOutline();
}

void NotchWindow::followBodyOutline()
{
    for (const auto &connection : std::as_const(m_bodyConnections))
        disconnect(connection);
    m_bodyConnections.clear();
    m_body = m_content ? m_content->findChild<NotchBodyItem *>() : nullptr;
    if (!m_body)
        return;
    // The outline moves with the body and with every item that carries it.
    m_bodyConnections.append(connect(m_body, &NotchBodyItem::shapeChanged, this, [this] { scheduleShapeUpdate(); }));
    for (QQuickItem *item = m_body; item && item != contentItem(); item = item->parentItem()) {
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged, &QQuickItem::heightChanged})
            m_bodyConnections.append(connect(item, signal, this, [this] { scheduleShapeUpdate(); }));
    }
    // The window's size also follows the weather rim below the body as it comes and goes.
    if (QQuickItem *holder = m_body->parentItem()) {
        for (QQuickItem *item : holder->childItems()) {
            if (item->objectName() != QLatin1String("weatherRim"))
                continue;
            for (auto signal : {&QQuickItem::childrenChanged, &QQuickItem::visibleChanged, &QQuickItem::heightChanged})
                m_bodyConnections.append(connect(item, signal, this, [this] { scheduleShapeUpdate(); }));
        }
    }
    scheduleShapeUpdate();
}

void NotchWindow::scheduleShapeUpdate()
{
    if (m_shapeUpdatePending)
        return;
    // Width, height and position change together while the body animates: one shape per turn.
    m_shapeUpdatePending = true;
    QMetaObject::invokeMethod(this, [this] { updateShape(); }, Qt::QueuedConnection);
}

void NotchWindow::fitToBody()
{
    if (!m_body || !m_content)
        return;
    // While the body changes the window is grown and shrunk in steps, so an animating body resizes
    // it a few times only; once the body rests, the window fits it to the pixel.
    constexpr int step = 16;
    constexpr auto settleTime = std::chrono::milliseconds(150);
    // The hairline's soft edge.
    constexpr int edge = 4;
    constexpr int paintedBelow = 40;
    // In the frame's coordinates, whatever part of the frame the window covers now.
    const auto boundsOf = [this](QQuickItem *item) {
        return item->mapRectToItem(m_content, QRectF(QPointF(), item->size()));
    };
    QRectF drawn;
    const QRectF body = boundsOf(m_body);
    if (body.width() > 0 && body.height() > 0) {
        // Below, room for what the open body paints past its item's bottom: measured on GNOME, the
        // tools page's rounded bottom ran up to about 30 px lower and was cut off without it.
        drawn = body.adjusted(-edge, 0, edge, edge + paintedBelow);
        // The pointer reaches as far as the area's margin around the outline (updatePointerRegion).
        if (m_pointerArea) {
            const qreal margin = std::max<qreal>(0, body.left() - m_pointerArea->left());
            drawn |= m_pointerArea->intersected(body.adjusted(-margin, -margin, margin, margin));
        }
    }
    // The weather rim hangs around and below the body while it is loaded.
    if (QQuickItem *holder = m_body->parentItem()) {
        for (QQuickItem *item : holder->childItems()) {
            if (item->objectName() != QLatin1String("weatherRim") || !item->isVisible() || item->childItems().isEmpty())
                continue;
            const QRectF rim = boundsOf(item);
            if (rim.width() > 0 && rim.height() > 0)
                drawn |= rim.adjusted(0, 0, 0, edge);
        }
    }
    // Centred on the frame as the body is, a pixel to spare for an odd frame width.
    const qreal centre = m_fullSize.width() / 2.0;
    const int spare = m_fullSize.width() % 2;
    const int half = drawn.isEmpty() ? 0 : qCeil(std::max(centre - drawn.left(), drawn.right() - centre)) + spare;
    const int bottom = drawn.isEmpty() ? 0 : qCeil(drawn.bottom());
    const QSize fit(half, bottom);
    if (fit != m_lastFit) {
        m_lastFit = fit;
        m_fitRests = false;
        m_settle = Scheduler::shared().after(settleTime, [this] {
            m_fitRests = true;
            scheduleShapeUpdate();
        });
    }
    const auto rounded = [&](int length) { return m_fitRests ? length : (length + step - 1) / step * step; };
    const int width = std::clamp(rounded(half) * 2, 1, m_fullSize.width());
    const int height = std::clamp(rounded(bottom), 1, m_fullSize.height());
    const int inset = (m_fullSize.width() - width) / 2;
    if (width == QQuickWindow::width() && height == QQuickWindow::height() && inset == m_inset)
        return;
    // The window moves by as much as the content moves back: nothing moves on screen.
    const int frameLeft = x() - m_inset;
    m_inset = inset;
    m_content->setPosition(QPointF(-inset, 0));
    setGeometry(frameLeft + inset, y(), width, height);
}

void NotchWindow::updateShape()
{
    m_shapeUpdatePending = false;
    fitToBody();
    updatePointerRegion();
    if (!m_shapesToBody || !m_body) {
        // Without X11 the mask is the pointer region: only a shape of our own is lifted here.
        if (m_maskedToBody)
            setMask(QRegion());
        m_maskedToBody = false;
        return;
    }
    m_maskedToBody = true;
    const QPolygon polygon = m_body->outline().translated(m_body->mapToScene(QPointF())).toFillPolygon().toPolygon();
    QRegion region(polygon, Qt::WindingFill);
    // An empty region would lift the shape altogether; a pixel outside the window shows nothing.
    if (region.isEmpty())
        region = QRegion(-1, -1, 1, 1);
    setMask(region);
}

bool NotchWindow::event(QEvent *event)
{
    const bool handled = QQuickWindow::event(event);
    m_keys->windowEvent(event);
    if (!onPointerEvent)
        return handled;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        // The controller thinks in the frame's coordinates.
        onPointerEvent(static_cast<QSinglePointEvent *>(event)->position() + QPointF(m_inset, 0));
        break;
    case QEvent::Leave:
        onPointerEvent(std::nullopt);
        break;
    default:
        break;
    }
    return handled;
}
