#include "QuickNotchWindowBackend.h"

#include "NotchBodyItem.h"
#include "Scheduler.h"
#include "SettingsMetrics.h"
#include "WindowStacking.h"

#include <QApplication>
#include <QColorDialog>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainterPath>
#include <QPolygon>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtMath>

#include <algorithm>

Q_LOGGING_CATEGORY(lcNotchWindow, "app.fenwold.brimlet.notch")

namespace {

const Qt::WindowFlags baseFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                      | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint
                                      | Qt::WindowDoesNotAcceptFocus;

} // namespace

NotchWindow::NotchWindow(const QSizeF &size)
{
    QSurfaceFormat format = this->format();
    format.setAlphaBufferSize(8);
    setFormat(format);
    setColor(Qt::transparent);
    setFlags(baseFlags);
    setTitle(QStringLiteral("Brimlet notch"));
    m_fullSize = size.toSize();
    resize(m_fullSize);
    // Width and height follow what is drawn (fitToBody).
    setMinimumSize(QSize(1, 1));
    setMaximumSize(m_fullSize);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { updateFocusFlag(); });
}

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
    stopTakingKeys();
    QQuickWindow::hide();
}

void NotchWindow::setWindowFlag(Qt::WindowType flag, bool on)
{
    if (flags().testFlag(flag) == on)
        return;
    setFlag(flag, on);
}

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
    QRegion region;
    if (m_pointerArea) {
        // The area is in the frame's coordinates, the outline in the window's.
        const QRectF area = m_pointerArea->translated(-m_inset, 0);
        const QRect areaRect = area.toAlignedRect();
        region = QRegion(areaRect);
        if (m_body && m_body->width() > 0 && m_body->height() > 0) {
            // Only what is drawn takes the pointer: the area cut to the body's outline, widened by
            // the margin the area keeps around the body, so the corners the outline rounds off
            // and the flares' hollows pass clicks through.
            const QPointF bodyOrigin = m_body->mapToScene(QPointF());
            QPainterPath outline = m_body->outline().translated(bodyOrigin);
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
            region &= drawn;
        }
    }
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

void NotchWindow::setAcceptsKey(bool accepts)
{
    m_acceptsKey = accepts;
    if (!accepts)
        stopTakingKeys();
    updateFocusFlag();
}

bool NotchWindow::keysComeThroughOtherWindow() const
{
    QWindow *focused = QGuiApplication::focusWindow();
    return focused && focused != this && !WindowStacking::shared().focusesBypassingWindows();
}

void NotchWindow::updateFocusFlag()
{
    // Focusing this window there would take the keyboard from the application's focused window
    // and give it to nobody: a click on the island must not ask for the focus then.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, !m_acceptsKey || keysComeThroughOtherWindow());
}

void NotchWindow::takeKeysFromOtherWindow()
{
    if (m_keysForwarded)
        return;
    m_keysForwarded = true;
    qGuiApp->installEventFilter(this);
}

void NotchWindow::stopTakingKeys()
{
    if (!m_keysForwarded)
        return;
    m_keysForwarded = false;
    qGuiApp->removeEventFilter(this);
}

QQuickItem *NotchWindow::keyTarget() const
{
    if (QQuickItem *item = activeFocusItem())
        return item;
    // A window that is not the focus window gives no item the active focus: the item that holds
    // the focus in its scopes (the field clicked into) is the one the keys are for.
    QQuickItem *item = contentItem();
    while (item && item->scopedFocusItem())
        item = item->scopedFocusItem();
    return item != contentItem() ? item : nullptr;
}

void NotchWindow::makeKeyAndOrderFront()
{
    orderFront();
    if (keysComeThroughOtherWindow()) {
        takeKeysFromOtherWindow();
        return;
    }
    requestActivate();
}

void NotchWindow::resignKey()
{
    QQuickItem *item = keyTarget();
    stopTakingKeys();
    // No way to hand focus back to another application here; at least stop taking keys.
    if (item)
        item->setFocus(false);
}

bool NotchWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_keysForwarded || watched == this || !watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        if (!QQuickWindow::isVisible() || !m_acceptsKey) {
            stopTakingKeys();
            return false;
        }
        if (QQuickItem *target = keyTarget())
            QCoreApplication::sendEvent(target, event);
        else
            QCoreApplication::sendEvent(this, event);
        return true;
    case QEvent::MouseButtonPress:
        // A click into the other window gives the keys back to it.
        stopTakingKeys();
        return false;
    default:
        return false;
    }
}

bool NotchWindow::isEditingText() const
{
    QQuickItem *item = m_keysForwarded ? keyTarget() : activeFocusItem();
    return item && item->inputMethodQuery(Qt::ImEnabled).toBool();
}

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
    if (event->type() == QEvent::MouseButtonPress && m_acceptsKey && keysComeThroughOtherWindow())
        takeKeysFromOtherWindow();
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

const QUrl QuickNotchWindowBackend::rootViewUrl(QStringLiteral("qrc:/qt/qml/Brimlet/NotchOverlay/NotchOverlayView.qml"));

QuickNotchWindowBackend::QuickNotchWindowBackend() = default;

QuickNotchWindowBackend::~QuickNotchWindowBackend()
{
    delete m_engine;
}

void QuickNotchWindowBackend::setController(QObject *controller)
{
    m_controller = controller;
}

void QuickNotchWindowBackend::setViewModel(QObject *viewModel)
{
    m_viewModel = viewModel;
}

std::unique_ptr<NotchPanel> QuickNotchWindowBackend::createPanel(const QSizeF &size)
{
    auto window = std::make_unique<NotchWindow>(size);
    if (!m_engine) {
        m_engine = new QQmlEngine;
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The notch is black whatever the desktop's scheme: its views take the dark tokens.
        SettingsMetrics::useDarkAppearanceIn(m_engine);
    }
    QQmlComponent component(m_engine, rootViewUrl);
    QObject *root = component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(m_controller.data())},
                                                            {QStringLiteral("model"), QVariant::fromValue(m_viewModel.data())}});
    auto *item = qobject_cast<QQuickItem *>(root);
    if (!item) {
        qCWarning(lcNotchWindow) << "notch view did not load:" << component.errorString();
        delete root;
    } else {
        item->setParent(window.get());
        window->setContent(item);
    }
    return window;
}

bool QuickNotchWindowBackend::isMouseButtonPressed() const
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

bool QuickNotchWindowBackend::hasModalWindow() const
{
    return QGuiApplication::modalWindow() != nullptr;
}

bool QuickNotchWindowBackend::hasVisibleColorPanel() const
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const auto widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](QWidget *widget) {
        return widget->isVisible() && qobject_cast<QColorDialog *>(widget);
    });
}
