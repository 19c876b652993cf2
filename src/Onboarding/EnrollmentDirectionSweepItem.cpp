#include "EnrollmentDirectionSweepItem.h"

#include "BrimletTheme.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return colour;
}

// A capsule of the given size centred on the origin, its gradient running along its length:
// transparent tail, the bright part ahead of the middle.
void drawLayer(QPainter &painter, qreal length, qreal height, const QColor &c0, const QColor &c1, qreal opacity)
{
    QLinearGradient gradient(-length / 2, 0, length / 2, 0);
    gradient.setColorAt(0, withAlpha(c0, 0));
    gradient.setColorAt(0.18, withAlpha(c0, 0.6));
    gradient.setColorAt(0.55, c1);
    gradient.setColorAt(0.82, withAlpha(c1, 0.85));
    gradient.setColorAt(1, withAlpha(c1, 0));
    painter.setOpacity(opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    const qreal radius = std::min(length, height) / 2;
    painter.drawRoundedRect(QRectF(-length / 2, -height / 2, length, height), radius, radius);
}

} // namespace

EnrollmentDirectionSweepItem::EnrollmentDirectionSweepItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QString EnrollmentDirectionSweepItem::direction() const
{
    return m_direction ? EnrollmentSweepDirections::valueOf(*m_direction) : QString();
}

void EnrollmentDirectionSweepItem::setDirection(const QString &direction)
{
    const auto parsed = EnrollmentSweepDirections::fromValue(direction);
    if (parsed == m_direction)
        return;
    m_direction = parsed;
    Q_EMIT directionChanged();
    update();
}

void EnrollmentDirectionSweepItem::setElapsed(qreal elapsed)
{
    if (qFuzzyCompare(m_elapsed, elapsed))
        return;
    m_elapsed = elapsed;
    Q_EMIT elapsedChanged();
    update();
}

void EnrollmentDirectionSweepItem::paint(QPainter *painter)
{
    if (!m_direction || width() <= 0 || height() <= 0)
        return;
    const QSizeF canvas(width(), height());
    QImage small(std::max(1, int(std::ceil(width() * renderScale))), std::max(1, int(std::ceil(height() * renderScale))),
                 QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
        QPainter p(&small);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(renderScale, renderScale);
        const QColor accent = BrimletTheme::accent();
        const QColor bright = BrimletTheme::accentBright();
        const QColor pale = BrimletTheme::accentPale();
        for (const StreakSpec &spec : EnrollmentDirectionSweep::specs()) {
            const StreakFrame frame = EnrollmentDirectionSweep::frameAt(spec, *m_direction, canvas, m_elapsed);
            if (frame.opacity <= 0)
                continue;
            const qreal length = SweepGeometry(spec, *m_direction, canvas).length;
            const qreal streakOpacity = std::min(frame.opacity, 1.0);
            p.save();
            p.translate(frame.centre);
            p.rotate(frame.angle * 180 / M_PI);
            const bool vivid = spec.isVivid;
            drawLayer(p, length, spec.thickness * 2.35, accent, bright, streakOpacity * (vivid ? 0.28 : 0.16));
            drawLayer(p, length, spec.thickness, vivid ? bright : accent, vivid ? pale : bright,
                      streakOpacity * (vivid ? 0.48 : 0.3));
            drawLayer(p, length, spec.thickness * 0.42, bright, pale, streakOpacity * (vivid ? 0.62 : 0.38));
            if (spec.hasHighlight)
                drawLayer(p, length * 0.72, spec.thickness * 0.12, pale, Qt::white, streakOpacity * (vivid ? 0.36 : 0.2));
            p.restore();
        }
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(EnrollmentDirectionSweep::groupOpacity);
    painter->drawImage(QRectF(0, 0, width(), height()), small);
}
