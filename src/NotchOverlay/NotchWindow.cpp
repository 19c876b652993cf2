#include "NotchWindow.h"

#include "CompositingProbe.h"
#include "NotchBodyItem.h"
#include "NotchPaintedArea.h"
#include "NotchViewRoot.h"
#include "NotchWindowKeys.h"
#include "PointerRegion.h"
#include "WindowStacking.h"
#include "X11Extras.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPolygon>
#include <QQuickItem>
#include <QRunnable>
#include <QSemaphore>

#include <algorithm>
#include <memory>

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

// A job for the render thread that does nothing but tell, when it is done with (run or dropped),
// that the render thread has got to it.
class RenderThreadReached final : public QRunnable {
public:
    explicit RenderThreadReached(std::shared_ptr<QSemaphore> reached)
        : m_reached(std::move(reached))
    {
    }
    ~RenderThreadReached() override { m_reached->release(); }
    void run() override {}

private:
    std::shared_ptr<QSemaphore> m_reached;
};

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
    setPointerCrossings(PointerCrossings::shared());
    m_fullSize = size.toSize();
    resize(m_fullSize);
    // Width and height follow what is painted (fitToPaintedArea).
    setMinimumSize(QSize(1, 1));
    setMaximumSize(m_fullSize);
}

// Placement.

QRectF NotchWindow::frame() const
{
    // The panel's frame, whatever part of it the window covers at the moment.
    return QRectF(QPointF(m_frameOrigin), QSizeF(m_fullSize));
}

void NotchWindow::setTopLeft(const QPointF &topLeft)
{
    m_frameOrigin = topLeft.toPoint();
    if (!m_extent.isEmpty())
        setPosition(m_frameOrigin + m_extent.topLeft());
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
    } else if (m_orderedFront) {
        showPanel();
    }
}

void NotchWindow::showPanel()
{
    const bool shapes = !CompositingProbe::shared().hasCompositingManager();
    if (shapes != m_shapesToBody) {
        m_shapesToBody = shapes;
        updateShape();
    }
    m_orderedFront = true;
    updateMapping();
    if (m_level == NotchWindowLevel::lockScreen)
        return;
    raise();
    WindowStacking::shared().keepAbove(this);
}

void NotchWindow::hidePanel()
{
    m_keys->stopTakingKeys();
    m_keysWhenMapped = false;
    m_orderedFront = false;
    updateMapping();
}

void NotchWindow::setSteppedAside(bool aside)
{
    if (m_steppedAside == aside)
        return;
    m_steppedAside = aside;
    updateMapping();
}

void NotchWindow::updateMapping()
{
    // Nothing painted, nothing mapped: no window there to take a click meant for the one below.
    const bool mapped = m_orderedFront && !m_extent.isEmpty() && !m_steppedAside;
    if (mapped == QQuickWindow::isVisible())
        return;
    if (!mapped) {
        QQuickWindow::hide();
        // A window that is not on screen hears nothing of the pointer leaving it (stepping aside
        // for a banner, nothing left to paint): nothing hovers it any longer.
        forgetPointer();
        return;
    }
    create();
    m_crossings->watch(this);
    X11Extras::shared().keepPixelsInPlace(this);
    // The pointer passes through from the first moment it is shown.
    updatePointerRegion();
    if (m_level == NotchWindowLevel::lockScreen) {
        // Mapping does not restack: lowered first, the window appears below the locker.
        lower();
        QQuickWindow::show();
        return;
    }
    QQuickWindow::show();
    raise();
    if (m_keysWhenMapped) {
        m_keysWhenMapped = false;
        m_keys->activate();
    }
}

// Input region.

void NotchWindow::setPointerArea(const std::optional<QRectF> &area)
{
    if (m_pointerArea == area && m_pointerRegionApplied)
        return;
    m_pointerArea = area;
    updatePointerRegion();
}

void NotchWindow::updatePointerRegion()
{
    // The area is in the frame's coordinates, the region in the window's.
    const QRegion region = m_pointerArea && !m_extent.isEmpty()
                               ? outlinePointerRegion(m_pointerArea->translated(-QPointF(m_extent.topLeft())), m_body)
                               : QRegion();
    // An input shape, not the transparent-for-input flag: with the flag the window stops taking
    // keys too, and Escape or typing into the island would be lost while the pointer is elsewhere.
    if (region == m_pointerRegion && m_pointerRegionApplied)
        return;
    m_pointerRegion = region;
    if (!handle())
        return;
    PointerRegion::shared().setPointerRegion(this, region);
    m_pointerRegionApplied = true;
}

// Keys (NotchWindowKeys).

void NotchWindow::setAcceptsKey(bool accepts)
{
    m_keys->setAcceptsKey(accepts);
}

void NotchWindow::showAndActivate()
{
    showPanel();
    // A window not mapped yet (its body still coming into view) cannot be activated: it takes the
    // keys once it is mapped.
    m_keysWhenMapped = !QQuickWindow::isVisible();
    if (!m_keysWhenMapped)
        m_keys->activate();
}

bool NotchWindow::isActivated() const
{
    return m_keys->isKey();
}

void NotchWindow::deactivate()
{
    m_keysWhenMapped = false;
    m_keys->deactivate();
}

bool NotchWindow::isEditingText() const
{
    return m_keys->isEditingText();
}

// Content and extent.

void NotchWindow::setContent(NotchViewRoot *content)
{
    for (const auto &connection : std::as_const(m_contentConnections))
        disconnect(connection);
    m_contentConnections.clear();
    m_content = content;
    if (content) {
        content->setParentItem(contentItem());
        content->setSize(QSizeF(m_fullSize));
        content->setPosition(-QPointF(m_extent.topLeft()));
        m_contentConnections.append(connect(content, &NotchViewRoot::paintsChanged, this, [this] { followContent(); }));
        m_contentConnections.append(connect(content, &NotchViewRoot::outlineChanged, this, [this] { followContent(); }));
        m_contentConnections.append(connect(content, &NotchViewRoot::pointerRectChanged, this, [this] { noticeInteractiveRect(); }));
    }
    followContent();
}

void NotchWindow::followContent()
{
    for (const auto &connection : std::as_const(m_bodyConnections))
        disconnect(connection);
    m_bodyConnections.clear();
    // The view names both on its root.
    m_body = m_content ? m_content->outline() : nullptr;
    m_paintedArea = m_content ? m_content->paints() : nullptr;
    // The extent follows in the same turn, before the frame that paints there is drawn.
    if (m_paintedArea)
        m_bodyConnections.append(connect(m_paintedArea, &NotchPaintedArea::areaChanged, this, [this] { fitToPaintedArea(); }));
    if (m_body) {
        // The outline moves with the body and with every item that carries it.
        m_bodyConnections.append(connect(m_body, &NotchBodyItem::shapeChanged, this, [this] { scheduleShapeUpdate(); }));
        for (QQuickItem *item = m_body; item && item != contentItem(); item = item->parentItem()) {
            for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged, &QQuickItem::heightChanged})
                m_bodyConnections.append(connect(item, signal, this, [this] { scheduleShapeUpdate(); }));
        }
    }
    fitToPaintedArea();
    scheduleShapeUpdate();
    noticeInteractiveRect();
}

std::optional<QRectF> NotchWindow::interactiveRect() const
{
    if (!m_content)
        return std::nullopt;
    return m_content->pointerRect();
}

void NotchWindow::noticeInteractiveRect()
{
    if (onInteractiveRectChanged)
        onInteractiveRectChanged();
}

void NotchWindow::scheduleShapeUpdate()
{
    if (m_shapeUpdatePending)
        return;
    // Width, height and position change together while the body animates: one shape per turn.
    m_shapeUpdatePending = true;
    QMetaObject::invokeMethod(this, [this] { updateShape(); }, Qt::QueuedConnection);
}

void NotchWindow::fitToPaintedArea()
{
    const QRect painted = m_paintedArea ? m_paintedArea->area() : QRect();
    QRect extent;
    if (!painted.isEmpty()) {
        // Centred on the frame as the body is (a pixel to spare for an odd frame width), from the
        // frame's top edge, where the body hangs, down to the painted area's bottom.
        const int width = m_fullSize.width();
        const int centre = width / 2;
        const int half = std::max(centre - painted.left(), painted.left() + painted.width() - centre) + width % 2;
        const int left = std::clamp(centre - half, 0, width - 1);
        extent = QRect(left, 0, std::min(width - left, 2 * half), std::min(painted.top() + painted.height(), m_fullSize.height()));
    }
    if (extent == m_extent) {
        m_shrinkPending = false;
        return;
    }
    // A window that shrinks around a picture at rest keeps, by its bit gravity, the pixels of the
    // last frame drawn: the frame of the resting picture is shown first, or the last frame of the
    // motion would show cut at the new edges. That is the frame of the first sync from now (this
    // thread holds the picture at rest while the render thread syncs), not the next one presented:
    // a frame of the motion, the body still past its resting size, may be in flight.
    if (!extent.isEmpty() && m_extent.contains(extent) && QQuickWindow::isVisible() && !m_restFrameShown) {
        if (!m_shrinkPending) {
            m_shrinkPending = true;
            connect(this, &QQuickWindow::afterSynchronizing, this, [this] {
                // On the render thread, which presents the frame it has just synced before any other.
                connect(this, &QQuickWindow::frameSwapped, this, [this] {
                    m_restFrameShown = true;
                    fitToPaintedArea();
                    m_restFrameShown = false;
                }, Qt::ConnectionType(Qt::SingleShotConnection | Qt::QueuedConnection));
            }, Qt::ConnectionType(Qt::SingleShotConnection | Qt::DirectConnection));
            update();
        }
        return;
    }
    m_shrinkPending = false;
    const bool contentMoves = !extent.isEmpty() && !m_extent.isEmpty() && extent.topLeft() != m_extent.topLeft();
    if (contentMoves && QQuickWindow::isVisible())
        waitForFramesInFlight();
    m_extent = extent;
    if (!extent.isEmpty()) {
        // The window moves by as much as the content moves back: nothing moves on screen.
        if (m_content)
            m_content->setPosition(-QPointF(extent.topLeft()));
        setGeometry(QRect(m_frameOrigin + extent.topLeft(), extent.size()));
    }
    updateMapping();
    // The shapes are in the window's coordinates, which moved with it.
    updateShape();
}

void NotchWindow::waitForFramesInFlight()
{
    // A frame the render thread took before the move, drawn with the content where it was, would
    // otherwise be presented after the window has moved, and show shifted by the move and cut at
    // the window's side. The render thread renders a frame only after a sync with this thread, and
    // handles a posted job only between frames: once it reaches the job, every frame taken so far
    // has been presented, and the next one is taken with the content where it now goes. Rendered on
    // this thread, the job runs at once; a window not exposed drops it. A render thread that does
    // not get to it within the limit (a stuck driver) is not waited for any longer.
    constexpr int limitMs = 1000;
    auto reached = std::make_shared<QSemaphore>();
    scheduleRenderJob(new RenderThreadReached(reached), QQuickWindow::NoStage);
    reached->tryAcquire(1, limitMs);
}

void NotchWindow::updateShape()
{
    m_shapeUpdatePending = false;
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

// Pointer.

bool NotchWindow::pointerLeavingMayGoUnheard() const
{
    return m_crossings->leavingMayGoUnheard(const_cast<NotchWindow *>(this));
}

void NotchWindow::setPointerCrossings(PointerCrossings &crossings)
{
    disconnect(m_crossingsConnection);
    m_crossings = &crossings;
    m_crossingsConnection = connect(m_crossings, &PointerCrossings::pointerArrived, this,
                                    [this](QWindow *window, QPointF position) {
                                        if (window == this)
                                            pointerArrived(position);
                                    });
    if (handle())
        m_crossings->watch(this);
}

void NotchWindow::forgetPointer()
{
    QEvent leave(QEvent::Leave);
    QQuickWindow::event(&leave);
    if (onPointerEvent)
        onPointerEvent(std::nullopt);
}

void NotchWindow::pointerArrived(QPointF position)
{
    QEnterEvent enter(position, position, mapToGlobal(position));
    QQuickWindow::event(&enter);
    if (onPointerEvent)
        onPointerEvent(position + QPointF(m_extent.topLeft()));
}

bool NotchWindow::event(QEvent *event)
{
    // An enter the window system made up where it last saw the pointer (Xwayland, for a window
    // that maps or grows there) tells nothing of where the pointer is: neither Qt Quick's hover nor
    // the controller hears of it until the pointer itself moves here.
    if (event->type() == QEvent::Enter && !m_crossings->enterIsPointers(this))
        return true;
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
        onPointerEvent(static_cast<QSinglePointEvent *>(event)->position() + QPointF(m_extent.topLeft()));
        break;
    case QEvent::Leave:
        onPointerEvent(std::nullopt);
        break;
    default:
        break;
    }
    return handled;
}
