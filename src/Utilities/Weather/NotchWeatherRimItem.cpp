#include "NotchWeatherRimItem.h"

#include "Clock.h"
#include "CompositingProbe.h"
#include "MotionPreference.h"
#include "NotchPanel.h"
#include "NotchWeatherRimWindow.h"
#include "PlatformInfo.h"
#include "PointerRegion.h"
#include "X11Extras.h"

#include <QQuickWindow>

#include <cmath>

NotchWeatherRimItem::NotchWeatherRimItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    for (auto signal : {&QQuickItem::widthChanged, &QQuickItem::heightChanged})
        connect(this, signal, this, [this] {
            if (outlineInPanel())
                update();
        });
}

NotchWeatherRimItem::~NotchWeatherRimItem()
{
    for (const auto &connection : std::as_const(m_placeConnections))
        disconnect(connection);
}

void NotchWeatherRimItem::paint(QPainter *painter)
{
    if (drawsInOwnWindow()) {
        if (outlineInPanel())
            NotchWeatherRim::paintStrokes(painter, m_inputs, size());
        return;
    }
    if (!drawsParticles()) {
        NotchWeatherRim::paintStrokes(painter, m_inputs, size());
        return;
    }
    NotchWeatherRim::paint(painter, m_inputs, size(), NotchWeatherRim::frameTime(SystemClock::shared().wallNow()),
                           MotionPreference::reducesMotion());
}

bool NotchWeatherRimItem::drawsInOwnWindow() const
{
    // In a Wayland session the rim stays inside the panel: a Wayland client cannot place a window
    // of its own, and under Xwayland Mutter gives the pointer over the body to the rim's window,
    // whatever its input shape, and Xwayland then never tells the panel that the pointer left it
    // (the open island stayed open, and hover never opened it again after its close button).
    return m_separateWindow && !PlatformInfo::isWaylandSession();
}

void NotchWeatherRimItem::updateOutline()
{
    // Under a compositing manager the outline is drawn here, in the frame that draws the body it
    // runs along: the manager shows two windows' frames as each comes, and the rim's window drew
    // the outline a frame behind the body as the island opened (inside it), or ahead. The rim's
    // window adds the particles, where a frame's lag does not show. Without one the rim's window
    // is cut to the band over the body and draws the outline there, over the panel's. Decided
    // here, on this thread: the panel paints the item on its render thread.
    bool inPanel = false;
    if (drawsInOwnWindow()) {
        CompositingProbe &probe = CompositingProbe::shared();
        // A compositing manager started (or ended) while the rim shows: its rain below the body
        // shows from then on (or stops where nothing would blend it).
        if (!m_compositingConnection)
            m_compositingConnection = connect(&probe, &CompositingProbe::compositingManagerChanged, this, [this] {
                if (m_rimWindow && m_rimWindow->isVisible())
                    m_rimWindow->setShapedToBody(!CompositingProbe::shared().hasCompositingManager());
                updateOutline();
            });
        inPanel = probe.hasCompositingManager();
    }
    qreal reach = 0;
    if (inPanel) {
        // The widest stroke is the glow, centred on the outline; a pixel more for its antialiasing.
        const NotchWeatherPalette palette = NotchWeatherPalette::make(m_inputs.scene, m_inputs.isDay);
        reach = std::ceil((palette.glowWidth + palette.glowBlur) / 2) + 1;
    }
    if (inPanel != m_outlineInPanel) {
        m_outlineInPanel = inPanel;
        update();
    }
    if (!qFuzzyCompare(reach + 1, m_outlineReach + 1)) {
        m_outlineReach = reach;
        Q_EMIT outlineReachChanged();
    }
}

bool NotchWeatherRimItem::drawsParticles() const
{
    // Inside the panel in a Wayland session the rim ends at the body's lower edge, where the
    // particles fall from the outline: a window over the band below the notch would take the
    // clicks meant for the one below (Mutter takes them in an X window's whole rectangle).
    return drawsInOwnWindow() || !PlatformInfo::isWaylandSession();
}

void NotchWeatherRimItem::setSeparateWindow(bool separate)
{
    if (m_separateWindow == separate)
        return;
    m_separateWindow = separate;
    Q_EMIT separateWindowChanged();
    updateOutline();
    followPlace();
    // Drawn once more: empty while the other window draws the rim.
    update();
}

bool NotchWeatherRimItem::isAnimating() const
{
    return !drawsInOwnWindow() && drawsParticles() && isVisible() && m_inputs.scene != NotchWeatherScene::unknown
           && !MotionPreference::reducesMotion();
}

void NotchWeatherRimItem::setScene(const QString &scene)
{
    const NotchWeatherScene value = NotchWeatherScenes::fromValue(scene);
    if (m_inputs.scene == value)
        return;
    m_inputs.scene = value;
    changed();
}

void NotchWeatherRimItem::setIsDay(bool isDay)
{
    if (m_inputs.isDay == isDay)
        return;
    m_inputs.isDay = isDay;
    changed();
}

void NotchWeatherRimItem::setTopRadius(qreal radius)
{
    if (qFuzzyCompare(m_inputs.topRadius, radius))
        return;
    m_inputs.topRadius = radius;
    changed();
}

void NotchWeatherRimItem::setBottomRadius(qreal radius)
{
    if (qFuzzyCompare(m_inputs.bottomRadius, radius))
        return;
    m_inputs.bottomRadius = radius;
    changed();
}

void NotchWeatherRimItem::setPanelStyle(const QString &style)
{
    const NotchPanelStyle value = style == QStringLiteral("pill") ? NotchPanelStyle::pill : NotchPanelStyle::notch;
    if (m_inputs.style == value)
        return;
    m_inputs.style = value;
    changed();
}

void NotchWeatherRimItem::changed()
{
    Q_EMIT rimChanged();
    updateOutline();
    if (drawsInOwnWindow())
        placeWithNextFrame();
    if (!drawsInOwnWindow() || outlineInPanel())
        update();
}

void NotchWeatherRimItem::followPlace()
{
    for (const auto &connection : std::as_const(m_placeConnections))
        disconnect(connection);
    m_placeConnections.clear();
    QQuickWindow *panel = window();
    if (!drawsInOwnWindow() || !panel) {
        m_rimWindow.reset();
        return;
    }
    if (!m_rimWindow || m_rimWindow->transientParent() != panel)
        m_rimWindow = std::make_unique<NotchWeatherRimWindow>(Scheduler::shared(), panel);
    // The rim's place moves with the item, with every item that carries it and with the window. A
    // place the panel draws is given to the rim's window once the panel has presented that frame:
    // given at once, the rim showed a frame ahead of the body it runs along (the island's content
    // cut short inside a rim already at its next size, as the island opened).
    for (QQuickItem *item = this; item; item = item->parentItem()) {
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged, &QQuickItem::heightChanged})
            m_placeConnections.append(connect(item, signal, this, &NotchWeatherRimItem::placeWithNextFrame));
        if (item != this)
            m_placeConnections.append(connect(item, &QQuickItem::parentChanged, this, &NotchWeatherRimItem::followPlace));
    }
    m_placeConnections.append(connect(panel, &QQuickWindow::afterSynchronizing, this, [this] { takeSyncedPlace(); },
                                      Qt::DirectConnection));
    // The place is read as the frame is swapped, on the render thread: read later on this thread,
    // the next frame's sync (which the render thread takes right after the swap) had already
    // written its place, and the rim ran a frame ahead of the body, as long as that frame took to
    // render (over a second for the first open after a start).
    m_placeConnections.append(connect(panel, &QQuickWindow::frameSwapped, this, [this] {
        std::optional<Place> swapped;
        {
            const std::lock_guard lock(m_syncedMutex);
            swapped = m_synced;
        }
        if (swapped)
            QMetaObject::invokeMethod(this, [this, place = *swapped] { applyPresentedPlace(place); }, Qt::QueuedConnection);
    }, Qt::DirectConnection));
    // The window moves without drawing (its content moves back by as much): no frame comes.
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged})
        m_placeConnections.append(connect(panel, signal, this, &NotchWeatherRimItem::schedulePlaceUpdate));
    m_placeConnections.append(connect(panel, &QWindow::visibleChanged, this, &NotchWeatherRimItem::schedulePlaceUpdate));
    schedulePlaceUpdate();
}

void NotchWeatherRimItem::placeWithNextFrame()
{
    if (QQuickWindow *panel = window(); panel && m_rimWindow)
        panel->update();
}

const QQuickItem *NotchWeatherRimItem::viewRoot() const
{
    const QQuickItem *root = this;
    const QQuickItem *content = window() ? window()->contentItem() : nullptr;
    while (root->parentItem() && root->parentItem() != content)
        root = root->parentItem();
    return root;
}

NotchWeatherRimItem::Place NotchWeatherRimItem::placeNow() const
{
    return Place{QRectF(mapToItem(viewRoot(), QPointF()), size()), m_inputs};
}

QPointF NotchWeatherRimItem::frameOrigin() const
{
    QQuickWindow *panel = window();
    if (!panel)
        return {};
    // The notch window moves an edge and its content back by as much in one turn, while Qt takes
    // the window's place again from each of the window system's answers as they come: its frame
    // stays where it is whatever part of it the window covers.
    if (const auto *notch = dynamic_cast<const NotchPanel *>(panel))
        return notch->frame().topLeft();
    return QPointF(panel->position()) + viewRoot()->mapToScene(QPointF());
}

void NotchWeatherRimItem::takeSyncedPlace()
{
    // On the render thread while the panel's thread waits: the place and outline of this frame.
    if (!window())
        return;
    const Place place = placeNow();
    const std::lock_guard lock(m_syncedMutex);
    m_synced = place;
}

void NotchWeatherRimItem::applyPresentedPlace(const Place &presented)
{
    m_presented = presented;
    if (presented == m_placed)
        return;
    updateRimWindow(presented);
}

void NotchWeatherRimItem::schedulePlaceUpdate()
{
    if (!m_rimWindow || m_placeUpdatePending)
        return;
    // Position and size change together while the body animates: one move per turn.
    m_placeUpdatePending = true;
    QMetaObject::invokeMethod(this, [this] { updateRimWindow({}); }, Qt::QueuedConnection);
}

void NotchWeatherRimItem::updateRimWindow(std::optional<Place> place)
{
    m_placeUpdatePending = false;
    if (!m_rimWindow)
        return;
    QQuickWindow *panel = window();
    if (!panel || !panel->isVisible() || !isVisible() || width() <= 0 || height() <= 0) {
        m_rimWindow->hide();
        m_placed.reset();
        return;
    }
    // While the rim shows it keeps the outline the panel presented: the window moves an edge, or
    // the item moves, before the frame that draws the body there.
    if (!place)
        place = m_rimWindow->isVisible() && m_presented ? *m_presented : placeNow();
    m_placed = place;
    m_rimWindow->setInputs(place->inputs);
    m_rimWindow->setRimGeometry(place->rect.translated(frameOrigin()));
    if (!m_rimWindow->isVisible()) {
        m_rimWindow->setShapedToBody(!CompositingProbe::shared().hasCompositingManager());
        m_rimWindow->create();
        // Qt's transparent-for-input flag leaves an X window an input shape without rectangles,
        // which Mutter reads as no shape at all: the rain below the notch would take every click.
        PointerRegion::shared().setPointerRegion(m_rimWindow.get(), QRegion());
        X11Extras::shared().keepPixelsInPlace(m_rimWindow.get());
        X11Extras::shared().clearUncoveredToTransparent(m_rimWindow.get());
        m_rimWindow->show();
    }
}

void NotchWeatherRimItem::scheduleFrame()
{
    if (!isAnimating() || m_nextFrame.isActive())
        return;
    // At most 30 frames a second: the next one is asked for a thirtieth of a second after a swap.
    m_nextFrame = Scheduler::shared().after(std::chrono::milliseconds(33), [this] {
        if (isAnimating())
            update();
    });
}

void NotchWeatherRimItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemSceneChange) {
        disconnect(m_frameConnection);
        if (data.window)
            m_frameConnection = connect(data.window, &QQuickWindow::frameSwapped, this, &NotchWeatherRimItem::scheduleFrame);
    }
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged && isAnimating())
        update();
    if (change == ItemSceneChange || change == ItemParentHasChanged)
        followPlace();
    else if (change == ItemVisibleHasChanged)
        schedulePlaceUpdate();
}
