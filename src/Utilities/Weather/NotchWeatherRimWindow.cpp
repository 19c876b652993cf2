#include "NotchWeatherRimWindow.h"

#include "MotionPreference.h"
#include "NotchShape.h"

#include <QExposeEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

// The widest stroke the rim draws: the lightning's 7 points, a glow's width and blur; a band this
// wide around the outline holds every rim pixel over the body.
constexpr double rimBandWidth = 16;

} // namespace

NotchWeatherRimWindow::NotchWeatherRimWindow(Scheduler &scheduler, QWindow *panel)
    : m_scheduler(scheduler)
    , m_backingStore(this)
{
    setSurfaceType(QSurface::RasterSurface);
    QSurfaceFormat format = this->format();
    format.setAlphaBufferSize(8);
    setFormat(format);
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint
             | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    setTitle(QStringLiteral("Brimlet weather rim"));
    setTransientParent(panel);
}

NotchWeatherRimWindow::~NotchWeatherRimWindow() = default;

void NotchWeatherRimWindow::setInputs(const NotchWeatherRim::Inputs &inputs)
{
    const NotchWeatherRim::Inputs &old = m_inputs;
    if (old.scene == inputs.scene && old.isDay == inputs.isDay && old.topRadius == inputs.topRadius
        && old.bottomRadius == inputs.bottomRadius && old.style == inputs.style)
        return;
    m_inputs = inputs;
    m_strokes = QImage();
    m_geometry.reset();
    updateMask();
    updateAnimation();
    drawFrame();
}

void NotchWeatherRimWindow::setRimGeometry(const QRectF &rect)
{
    if (rect == m_rim)
        return;
    m_rim = rect;
    m_strokes = QImage();
    m_geometry.reset();
    updateCovering();
}

void NotchWeatherRimWindow::updateCovering()
{
    const QRectF rect = m_rim;
    // Whole pixels that cover the rim; the rim is drawn at its fractional place inside.
    const QRect covering(QPoint(int(std::floor(rect.left())), int(std::floor(rect.top()))),
                         QPoint(int(std::ceil(rect.right())) - 1, int(std::ceil(rect.bottom())) - 1));
    if (covering.isValid() && covering != m_covering) {
        m_covering = covering;
        setGeometry(covering);
    }
    updateMask();
    drawFrame();
}

void NotchWeatherRimWindow::setShapedToBody(bool shaped)
{
    if (m_shapedToBody == shaped)
        return;
    m_shapedToBody = shaped;
    m_strokes = QImage();
    m_wholeNeeded = true;
    updateMask();
    drawFrame();
}

bool NotchWeatherRimWindow::isAnimating() const
{
    return isVisible() && m_inputs.scene != NotchWeatherScene::unknown && !MotionPreference::reducesMotion();
}

QPointF NotchWeatherRimWindow::rimOffset() const
{
    return m_rim.topLeft() - QPointF(m_covering.topLeft());
}

double NotchWeatherRimWindow::frameTime() const
{
    return NotchWeatherRim::frameTime(m_scheduler.clock().wallNow());
}

void NotchWeatherRimWindow::paintRim(QPainter *painter) const
{
    painter->translate(rimOffset());
    if (m_shapedToBody)
        NotchWeatherRim::paintStrokes(painter, m_inputs, m_rim.size());
    if (NotchWeatherRim::hasParticles(m_inputs, MotionPreference::reducesMotion()))
        NotchWeatherRim::paintParticles(painter, m_inputs, NotchWeatherRim::geometry(m_inputs, m_rim.size()), frameTime());
}

QImage NotchWeatherRimWindow::render() const
{
    if (m_covering.isEmpty())
        return QImage();
    QImage image(m_covering.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintRim(&painter);
    return image;
}

const QImage &NotchWeatherRimWindow::strokes()
{
    const qreal ratio = devicePixelRatio();
    const QSize pixels = (QSizeF(m_covering.size()) * ratio).toSize();
    if (m_strokes.size() != pixels || m_strokes.devicePixelRatio() != ratio) {
        m_strokes = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_strokes.setDevicePixelRatio(ratio);
        m_strokes.fill(Qt::transparent);
        if (m_shapedToBody) {
            QPainter painter(&m_strokes);
            painter.translate(rimOffset());
            NotchWeatherRim::paintStrokes(&painter, m_inputs, m_rim.size());
        }
    }
    return m_strokes;
}

const NotchWeatherRim::Geometry &NotchWeatherRimWindow::rimShape()
{
    if (!m_geometry)
        m_geometry = NotchWeatherRim::geometry(m_inputs, m_rim.size());
    return *m_geometry;
}

QRect NotchWeatherRimWindow::particleArea(double time)
{
    const QRectF bounds = NotchWeatherRim::particleBounds(m_inputs, rimShape(), time);
    if (bounds.isEmpty())
        return QRect();
    return bounds.translated(rimOffset()).toAlignedRect().intersected(QRect(QPoint(), m_covering.size()));
}

void NotchWeatherRimWindow::drawFrame(bool whole)
{
    // The window system may still be at the old size: the buffer is the size asked for.
    if (!isExposed() || m_covering.isEmpty())
        return;
    const QRect area(QPoint(), m_covering.size());
    if (m_backingStore.size() != area.size()) {
        m_backingStore.resize(area.size());
        m_wholeNeeded = true;
    }
    const double time = frameTime();
    const bool particles = NotchWeatherRim::hasParticles(m_inputs, MotionPreference::reducesMotion());
    const QRect particleNow = particles ? particleArea(time) : QRect();
    // Between frames only the particles change: where they are now and where they were.
    const QRect dirty = whole || m_wholeNeeded ? area : particleNow.united(m_lastParticles);
    if (dirty.isEmpty())
        return;
    const qreal ratio = devicePixelRatio();
    m_backingStore.beginPaint(dirty);
    {
        QPainter painter(m_backingStore.paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(dirty), strokes(), QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (particles && !particleNow.isEmpty()) {
            painter.setClipRect(dirty);
            painter.translate(rimOffset());
            NotchWeatherRim::paintParticles(&painter, m_inputs, rimShape(), time);
        }
    }
    m_backingStore.endPaint();
    m_backingStore.flush(dirty);
    m_lastParticles = particleNow;
    m_lastDrawn = dirty;
    m_wholeNeeded = false;
    ++m_framesDrawn;
    Q_EMIT frameSwapped();
}

void NotchWeatherRimWindow::updateAnimation()
{
    if (!isAnimating() || !isExposed()) {
        m_frames.cancel();
        return;
    }
    if (m_frames.isActive())
        return;
    // Each frame is drawn straight from the scheduler's wake-up: one wake-up a frame. When the
    // particles stop (motion reduced meanwhile) one more frame takes them away.
    m_frames = m_scheduler.every(frameInterval, [this] {
        const bool animating = isAnimating();
        drawFrame(false);
        if (!animating)
            m_frames.cancel();
    });
}

void NotchWeatherRimWindow::updateMask()
{
    if (!m_shapedToBody || m_rim.isEmpty()) {
        if (!mask().isEmpty())
            setMask(QRegion());
        return;
    }
    // The window system shows no translucency here: only the band of the rim that lies over the
    // black body shows, as on the panel, and the body's own content stays visible inside the band.
    const QRectF outline = NotchWeatherRim::outlineIn(m_rim.size()).translated(m_rim.topLeft() - QPointF(m_covering.topLeft()));
    const QPainterPath body = NotchShape{m_inputs.topRadius, m_inputs.bottomRadius, m_inputs.style}.path(outline);
    const QPainterPath rim = NotchOpenRimShape{m_inputs.topRadius, m_inputs.bottomRadius, m_inputs.style}.path(outline);
    QPainterPathStroker stroker;
    stroker.setWidth(rimBandWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath band = stroker.createStroke(rim).intersected(body);
    QRegion region(band.toFillPolygon().toPolygon(), Qt::WindingFill);
    // An empty region would lift the shape altogether; a pixel outside the window shows nothing.
    if (region.isEmpty())
        region = QRegion(-1, -1, 1, 1);
    setMask(region);
}

void NotchWeatherRimWindow::exposeEvent(QExposeEvent *)
{
    m_wholeNeeded = true;
    updateAnimation();
    if (isExposed())
        drawFrame();
}

bool NotchWeatherRimWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::UpdateRequest:
        drawFrame();
        return true;
    case QEvent::Show:
    case QEvent::Hide: {
        const bool handled = QWindow::event(event);
        updateAnimation();
        return handled;
    }
    default:
        return QWindow::event(event);
    }
}
