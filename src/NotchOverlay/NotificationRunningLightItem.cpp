#include "NotificationRunningLightItem.h"

#include "NotificationRunningLight.h"
#include "PathTrimming.h"

#include "Clock.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>

namespace {

QColor rgb(qreal r, qreal g, qreal b, qreal a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QPen rimPen(const QBrush &brush, qreal width)
{
    QPen pen(brush, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

struct Shadow {
    QColor color;
    qreal radius;
    qreal dy;
};

// Strokes the rim pieces one beam covers; a shadow is a wider, fainter stroke underneath, the
// nearest painting gets to a blurred copy.
void drawBeam(QPainter *painter, const QPainterPath &rim, qreal head, qreal length, const QBrush &brush, qreal width,
              const QList<Shadow> &shadows, qreal opacity)
{
    QList<QPainterPath> pieces;
    for (const auto &[from, to] : NotificationRunningLight::beamIntervals(head, length))
        pieces.append(PathTrimming::trimmed(rim, from, to));
    painter->save();
    for (const Shadow &shadow : shadows) {
        painter->setOpacity(opacity * 0.35);
        painter->translate(0, shadow.dy);
        for (const QPainterPath &piece : pieces)
            painter->strokePath(piece, rimPen(shadow.color, width + shadow.radius));
        painter->translate(0, -shadow.dy);
    }
    painter->setOpacity(opacity);
    for (const QPainterPath &piece : pieces)
        painter->strokePath(piece, rimPen(brush, width));
    painter->restore();
}

} // namespace

NotificationRunningLightItem::NotificationRunningLightItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

qreal NotificationRunningLightItem::secondsSinceStart() const
{
    return m_startTime.isValid() ? m_startTime.msecsTo(SystemClock::shared().wallNow()) / 1000.0 : 0;
}

bool NotificationRunningLightItem::isRunning() const
{
    return isVisible() && opacity() > 0 && m_startTime.isValid()
        && !NotificationRunningLight::hasEnded(secondsSinceStart(), m_continuous);
}

void NotificationRunningLightItem::paint(QPainter *painter)
{
    paintAt(painter, secondsSinceStart());
}

void NotificationRunningLightItem::paintAt(QPainter *painter, qreal secondsSinceStart)
{
    const auto frame = NotificationRunningLight::frame(secondsSinceStart, m_continuous);
    if (frame.intensity <= 0)
        return;
    const qreal c = frame.intensity, d = frame.breathing, p = frame.head;
    const QRectF rect = boundingRect().adjusted(haloMarginPoints, haloMarginPoints, -haloMarginPoints, -haloMarginPoints);
    const QPainterPath rim = m_rim.path(rect);
    painter->setRenderHint(QPainter::Antialiasing);

    QLinearGradient glow(rect.left(), 0, rect.right(), 0);
    glow.setStops({{0, rgb(0, 0.94, 1, 0.35)}, {0.38, rgb(0.45, 0.22, 1, 0.42)},
                   {0.72, rgb(1, 0.18, 0.72, 0.4)}, {1, rgb(0, 0.94, 1, 0.35)}});
    painter->setOpacity(c * d * 0.5);
    painter->strokePath(rim, rimPen(glow, 4.8 + 6));
    painter->setOpacity(c * d);
    painter->strokePath(rim, rimPen(glow, 4.8));

    QLinearGradient line(rect.left(), 0, rect.right(), 0);
    line.setStops({{0, rgb(1, 1, 1, 0.2)}, {1.0 / 3, rgb(0, 0.9, 1, 0.28)}, {2.0 / 3, rgb(0.55, 0.25, 1, 0.3)},
                   {1, rgb(1, 1, 1, 0.2)}});
    painter->setOpacity(c);
    painter->strokePath(rim, rimPen(line, 1.4));

    QLinearGradient beamA(rect.topLeft(), rect.bottomRight());
    beamA.setStops({{0, rgb(0, 0.96, 1)}, {0.22, rgb(0.28, 0.42, 1)}, {0.48, rgb(0.62, 0.15, 1)},
                    {0.74, rgb(1, 0.12, 0.68)}, {0.9, rgb(1, 0.78, 0.2)}, {1, rgb(0, 0.96, 1)}});
    drawBeam(painter, rim, p, 0.44, beamA, 3.4,
             {{rgb(0, 0.95, 1, 0.95), 3, 0}, {rgb(1, 0.15, 0.7, 0.85), 8, 1}, {rgb(0.45, 0.2, 1, 0.65), 14, 2}}, c * d);
    drawBeam(painter, rim, p, 0.14, rgb(1, 1, 1, 0.96), 2.2,
             {{rgb(1, 1, 1, 0.98), 3, 0}, {rgb(0, 0.95, 1, 0.9), 7, 0}}, c);

    QLinearGradient beamC(rect.bottomLeft(), rect.topRight());
    beamC.setStops({{0, rgb(1, 0.85, 0.35, 0.9)}, {1.0 / 3, rgb(1, 0.2, 0.75, 0.95)}, {2.0 / 3, rgb(0.4, 0.2, 1, 0.9)},
                    {1, rgb(0, 0.92, 1, 0.85)}});
    drawBeam(painter, rim, p + 0.5, 0.32, beamC, 2.6, {{rgb(1, 0.2, 0.75, 0.75), 6, 0}}, 0.92 * c);
    drawBeam(painter, rim, p + 0.5, 0.09, rgb(1, 0.96, 0.85, 0.95), 1.8, {{rgb(1, 1, 1, 0.9), 2, 0}}, 0.9 * c);
}

void NotificationRunningLightItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemSceneChange) {
        disconnect(m_frameConnection);
        // The next frame follows each frame only while the light runs; each request for a frame
        // keeps the whole window redrawing.
        if (data.window)
            m_frameConnection = connect(data.window, &QQuickWindow::frameSwapped, this, [this] {
                if (isRunning())
                    update();
            });
    }
    QQuickPaintedItem::itemChange(change, data);
    // Shown again (or made opaque again): start the frames.
    if ((change == ItemVisibleHasChanged || change == ItemOpacityHasChanged) && isRunning())
        update();
}

void NotificationRunningLightItem::changed()
{
    Q_EMIT lightChanged();
    update();
}

void NotificationRunningLightItem::setTopRadius(qreal radius)
{
    if (qFuzzyCompare(m_rim.topRadius, radius))
        return;
    m_rim.topRadius = radius;
    changed();
}

void NotificationRunningLightItem::setBottomRadius(qreal radius)
{
    if (qFuzzyCompare(m_rim.bottomRadius, radius))
        return;
    m_rim.bottomRadius = radius;
    changed();
}

void NotificationRunningLightItem::setPanelStyle(const QString &style)
{
    const NotchPanelStyle value = style == QLatin1String("pill") ? NotchPanelStyle::pill : NotchPanelStyle::notch;
    if (m_rim.style == value)
        return;
    m_rim.style = value;
    changed();
}

void NotificationRunningLightItem::setStartTime(const QDateTime &time)
{
    if (m_startTime == time)
        return;
    m_startTime = time;
    changed();
}

void NotificationRunningLightItem::setContinuous(bool continuous)
{
    if (m_continuous == continuous)
        return;
    m_continuous = continuous;
    changed();
}
