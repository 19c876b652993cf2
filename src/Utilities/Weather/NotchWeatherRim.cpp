#include "NotchWeatherRim.h"

#include "NotchShape.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include <cmath>

namespace {
QColor rgb(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}
QColor white(double level)
{
    return rgb(level, level, level);
}
QColor whiteAt(double alpha)
{
    return rgb(1, 1, 1, alpha);
}
QPen roundPen(const QColor &color, double width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}
double fract(double x)
{
    return x - std::floor(x);
}
// The remainder of division by 1, keeping the sign of the dividend.
double remainderOne(double x)
{
    return std::fmod(x, 1.0);
}
QPointF cubicAt(QPointF p0, QPointF c1, QPointF c2, QPointF p1, double t)
{
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p1;
}
void fillEllipse(QPainter *painter, const QRectF &rect, const QColor &color)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawEllipse(rect);
}
// The blurred glow stroke: QPainter has no blur, so a wider, fainter stroke lies beneath.
void strokeBlurred(QPainter *painter, const QPainterPath &path, const QColor &color, double width, double blur, double opacity)
{
    painter->setOpacity(opacity * 0.35);
    painter->strokePath(path, roundPen(color, width + blur));
    painter->setOpacity(opacity);
    painter->strokePath(path, roundPen(color, width));
    painter->setOpacity(1);
}
QPainterPath outlinePath(const NotchWeatherRim::Inputs &inputs, const QRectF &rect)
{
    NotchOpenRimShape shape{inputs.topRadius, inputs.bottomRadius, inputs.style};
    return inputs.style == NotchPanelStyle::pill ? shape.openPillPath(rect) : shape.openNotchPath(rect);
}
} // namespace

NotchWeatherPalette NotchWeatherPalette::make(NotchWeatherScene scene, bool isDay)
{
    using S = NotchWeatherScene;
    switch (scene) {
    case S::unknown: return {white(0.78), whiteAt(0.4), white(1), 2.2, 4.0, 0.28};
    case S::clear:
        if (isDay)
            return {rgb(1.0, 0.7, 0.26), rgb(1.0, 0.93, 0.72), rgb(1.0, 0.88, 0.5), 3.4, 6.0, 0.88};
        return {rgb(0.42, 0.55, 0.95), rgb(0.86, 0.9, 1.0), white(1), 2.8, 6.0, 0.72};
    case S::partlyCloudy: return {rgb(0.95, 0.86, 0.62), whiteAt(0.75), white(1), 3.1, 5.0, 0.7};
    case S::cloudy: return {rgb(0.62, 0.68, 0.76), white(0.86), white(0.92), 3.6, 6.0, 0.62};
    case S::fog: return {white(0.92), whiteAt(0.4), white(1), 5.2, 8.0, 0.38};
    case S::drizzle: return {rgb(0.55, 0.74, 0.88), rgb(0.78, 0.9, 0.98), rgb(0.78, 0.9, 1.0), 2.4, 4.0, 0.68};
    case S::rain:
    case S::showers: return {rgb(0.32, 0.56, 0.82), rgb(0.72, 0.86, 0.98), rgb(0.84, 0.93, 1.0), 2.8, 4.5, 0.8};
    case S::snow: return {rgb(0.82, 0.91, 1.0), white(1), white(1), 3.0, 5.0, 0.78};
    case S::thunderstorm: return {rgb(0.42, 0.52, 0.86), rgb(0.78, 0.86, 1.0), rgb(0.82, 0.9, 1.0), 3.0, 5.0, 0.86};
    }
    return {};
}

QList<QPointF> NotchRimSampler::flatten(const QPainterPath &path)
{
    QList<QPointF> points;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            current = element;
            points.append(current);
            break;
        case QPainterPath::LineToElement:
            for (int k = 1; k <= 4; ++k)
                points.append(current + (QPointF(element) - current) * (k / 4.0));
            current = element;
            break;
        case QPainterPath::CurveToElement: {
            const QPointF c1 = element, c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            for (int k = 1; k <= 8; ++k)
                points.append(cubicAt(current, c1, c2, end, k / 8.0));
            current = end;
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return points;
}

QList<QPointF> NotchRimSampler::points(double topRadius, double bottomRadius, NotchPanelStyle style, const QRectF &rect,
                                       int count)
{
    return resample(flatten(outlinePath({NotchWeatherScene::unknown, true, topRadius, bottomRadius, style}, rect)), count);
}

QList<QPointF> NotchRimSampler::resample(const QList<QPointF> &points, int count)
{
    if (points.size() < 2 || count < 2)
        return points;
    QList<double> lengths{0};
    for (int i = 1; i < points.size(); ++i) {
        const QPointF d = points[i] - points[i - 1];
        lengths.append(lengths.last() + std::hypot(d.x(), d.y()));
    }
    const double total = lengths.last();
    if (!(total > 0))
        return points;
    QList<QPointF> result;
    int k = 1;
    for (int j = 0; j < count; ++j) {
        const double target = total * j / (count - 1);
        while (k < points.size() - 1 && lengths[k] < target)
            ++k;
        const double span = lengths[k] - lengths[k - 1];
        const double fraction = span > 0 ? (target - lengths[k - 1]) / span : 0;
        result.append(points[k - 1] + (points[k] - points[k - 1]) * fraction);
    }
    return result;
}

const std::array<double, 40> &NotchWeatherRim::seeds()
{
    static const std::array<double, 40> list = [] {
        std::array<double, 40> values{};
        for (int k = 0; k < 40; ++k)
            values[size_t(k)] = fract(std::sin((k + 1) * 12.9898) * 43758.5453);
        return values;
    }();
    return list;
}

int NotchWeatherRim::rimIndex(double seed, int count)
{
    const int lo = int(count * 0.16);
    const int hi = int(count * 0.84);
    const int span = std::max(hi - lo, 1);
    return std::min(lo + int(seed * span), count - 1);
}

double NotchWeatherRim::lightningStrength(double time)
{
    const double phase = std::fmod(time, 8.5);
    if (phase < 0.07)
        return 1;
    if (phase < 0.14)
        return 0.2;
    if (phase < 0.24)
        return 0.75;
    return 0;
}

double NotchWeatherRim::frameTime(const QDateTime &date)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference.msecsTo(date) / 1000.0;
}

NotchWeatherRim::StreakStyle NotchWeatherRim::streakStyle(NotchWeatherScene scene)
{
    switch (scene) {
    case NotchWeatherScene::drizzle: return {16, 0.45, 17, 7, 0.55};
    case NotchWeatherScene::rain: return {30, 0.85, 23, 13, 0.8};
    case NotchWeatherScene::showers: return {36, 1.05, 25, 15, 0.85};
    case NotchWeatherScene::thunderstorm: return {28, 0.95, 23, 13, 0.75};
    default: return {};
    }
}

namespace {
using NotchWeatherRim::seeds;

QPointF anchor(double seed, const QList<QPointF> &points)
{
    return points[NotchWeatherRim::rimIndex(seed, int(points.size()))];
}

void drawStreaks(QPainter *painter, NotchWeatherScene scene, const QColor &particle, const QList<QPointF> &points, double t)
{
    const NotchWeatherRim::StreakStyle style = NotchWeatherRim::streakStyle(scene);
    double peak = style.peakOpacity;
    if (scene == NotchWeatherScene::showers)
        peak *= 0.4 + 0.6 * std::abs(std::sin(1.7 * t));
    for (int i = 0; i < style.count; ++i) {
        const double s = seeds()[size_t(i)];
        const double p = remainderOne(s + style.speed * t * (0.7 * s + 0.65));
        const QPointF at = anchor(s, points);
        const QPointF start(at.x() + 0.8 * std::sin(8 * s + 5 * p), at.y() + style.fall * p);
        const QPointF end = start + QPointF(0.45, style.length * (0.5 * s + 0.65));
        QColor color = particle;
        color.setAlphaF(float(std::clamp(peak * std::sin(p * M_PI), 0.0, 1.0)));
        QPen pen(color, s > 0.75 ? 1.25 : 0.9, Qt::SolidLine, Qt::RoundCap);
        painter->setPen(pen);
        painter->drawLine(start, end);
    }
}

void drawLightning(QPainter *painter, const QPainterPath &path, double t)
{
    const double m = NotchWeatherRim::lightningStrength(t);
    if (m <= 0)
        return;
    painter->strokePath(path, roundPen(rgb(0.82, 0.92, 1.0, 0.55 * m), 7));
    painter->strokePath(path, roundPen(whiteAt(0.95 * m), 1.8));
}

void drawFog(QPainter *painter, const QList<QPointF> &points, double canvasWidth, double t)
{
    const double y0 = points[points.size() / 2].y() - 4;
    const double wrap = canvasWidth + 40;
    for (int j = 0; j < 6; ++j) {
        const double s = seeds()[size_t(10 + j)];
        const double a = 6 * s;
        const double x = std::fmod(t * (a + 4) + 18 * j, wrap) - 20;
        fillEllipse(painter, QRectF(x, y0 + a, 28 * s + 36, a + 10), whiteAt(0.08 * s + 0.07));
    }
}

void drawSun(QPainter *painter, const QList<QPointF> &points, double t)
{
    const QPointF p = points[int(points.size() * 0.22)];
    const double pulse = 0.92 + 0.08 * std::sin(1.4 * t);
    fillEllipse(painter, QRectF(p.x() - 11, p.y() - 4, 22 * pulse, 16 * pulse), rgb(1.0, 0.78, 0.35, 0.28));
    fillEllipse(painter, QRectF(p.x() - 4.5, p.y() - 1, 9, 9), rgb(1.0, 0.9, 0.62, 0.95));
}

void drawGlint(QPainter *painter, const QList<QPointF> &points, double t)
{
    const int n = int(points.size());
    const int c = int(fract(0.12 * t) * (n - 1));
    QPainterPath path;
    path.moveTo(points[std::clamp(c - 7, 0, n - 1)]);
    for (int i = c - 6; i <= c + 7; ++i)
        path.lineTo(points[std::clamp(i, 0, n - 1)]);
    painter->strokePath(path, roundPen(whiteAt((0.55 + 0.45 * std::sin(2.2 * t)) * 0.85), 1.6));
}

void drawMoon(QPainter *painter, const QList<QPointF> &points)
{
    const QPointF p = points[int(points.size() * 0.78)];
    fillEllipse(painter, QRectF(p.x() - 8, p.y() - 3, 16, 16), rgb(0.75, 0.84, 1.0, 0.28));
    fillEllipse(painter, QRectF(p.x() - 3.5, p.y() + 1, 8, 8), rgb(0.96, 0.95, 0.86));
}

void drawStars(QPainter *painter, const QList<QPointF> &points, double t)
{
    const int n = int(points.size());
    for (int k = 0; k < 8; ++k) {
        const double s = seeds()[size_t(k)];
        const QPointF p = points[int(s * (n - 1))];
        const double size = 1.1 * s + 1.2;
        fillEllipse(painter, QRectF(p.x() - size / 2, p.y() - 1, size, size),
                    whiteAt((0.35 + 0.65 * std::abs(std::sin(t * (s + 1.2) + k))) * 0.85));
    }
}

void drawClouds(QPainter *painter, const QList<QPointF> &points, double t, bool dense)
{
    const int n = int(points.size());
    const int count = dense ? 5 : 3;
    const QColor color = dense ? rgb(0.78, 0.82, 0.88, 0.42) : whiteAt(0.5);
    const double sway = dense ? 6 : 10;
    for (int i = 0; i < count; ++i) {
        const int index = std::min(int((double(i) / (count - 1) * 0.44 + 0.28) * (n - 1)), n - 1);
        const QPointF p = points[index];
        const double m = seeds()[size_t(4 + i)];
        const double k = dense ? 1 : 0.85 + 0.3 * m;
        const double cx = p.x() + sway * std::sin(0.22 * t + 6 * m);
        const double y1 = p.y() + 1;
        fillEllipse(painter, QRectF(cx - 7 * k, y1 + k, 12 * k, 7 * k), color);
        fillEllipse(painter, QRectF(cx, y1 - k, 16 * k, 9 * k), color);
        fillEllipse(painter, QRectF(cx + 7 * k, y1 + 1.5 * k, 11 * k, 6.5 * k), color);
    }
}

void drawSnow(QPainter *painter, const QList<QPointF> &points, double t)
{
    for (int i = 0; i < 22; ++i) {
        const double s = seeds()[size_t(i)];
        const double p = fract(s + t * (0.22 * s + 0.18));
        const QPointF at = anchor(s, points);
        const double cx = at.x() + (4 * s + 3) * std::sin(0.7 * t + 9 * s);
        const double cy = at.y() + 22 * p;
        const double r = 2.2 * s + 1.6;
        const double a = 0.9 * std::sin(p * M_PI);
        fillEllipse(painter, QRectF(cx - r, cy - r, 2.4 * r, 2.4 * r), whiteAt(std::max(0.0, 0.18 * a)));
        fillEllipse(painter, QRectF(cx - r / 2, cy - r / 2, r, r), whiteAt(std::max(0.0, a)));
    }
}
} // namespace

QRectF NotchWeatherRim::outlineIn(const QSizeF &size)
{
    return QRectF(0, 0, size.width(), std::max(size.height() - particleMargin, 1.0));
}

void NotchWeatherRim::paintStrokes(QPainter *painter, const Inputs &inputs, const QSizeF &size)
{
    const QRectF outline = outlineIn(size);
    const NotchWeatherPalette palette = NotchWeatherPalette::make(inputs.scene, inputs.isDay);
    const QPainterPath rim = outlinePath(inputs, outline);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    strokeBlurred(painter, rim, palette.glow, palette.glowWidth, palette.glowBlur, palette.glowOpacity);
    painter->setOpacity(0.92);
    painter->strokePath(rim, roundPen(palette.line, 1.15));
    painter->setOpacity(1);
    const NotchWeatherScene scene = inputs.scene;
    if (scene == NotchWeatherScene::rain || scene == NotchWeatherScene::showers || scene == NotchWeatherScene::thunderstorm)
        painter->strokePath(rim, roundPen(whiteAt(0.42), 0.7));
    if (scene == NotchWeatherScene::snow)
        strokeBlurred(painter, rim, whiteAt(0.72), 2.4, 1.1, 1);
    painter->restore();
}

bool NotchWeatherRim::hasParticles(const Inputs &inputs, bool reduceMotion)
{
    return !reduceMotion && inputs.scene != NotchWeatherScene::unknown;
}

NotchWeatherRim::Geometry NotchWeatherRim::geometry(const Inputs &inputs, const QSizeF &size)
{
    Geometry geometry{size, outlineIn(size), {}, {}};
    geometry.rim = outlinePath(inputs, geometry.outline);
    geometry.points = NotchRimSampler::resample(NotchRimSampler::flatten(geometry.rim), rimPointCount);
    return geometry;
}

void NotchWeatherRim::paintParticles(QPainter *painter, const Inputs &inputs, const Geometry &geometry, double t)
{
    const NotchWeatherScene scene = inputs.scene;
    const QList<QPointF> &points = geometry.points;
    if (scene == NotchWeatherScene::unknown || points.size() < 5)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (scene) {
    case NotchWeatherScene::unknown: break;
    case NotchWeatherScene::clear:
        if (inputs.isDay) {
            drawSun(painter, points, t);
            drawGlint(painter, points, t);
        } else {
            drawMoon(painter, points);
            drawStars(painter, points, t);
        }
        break;
    case NotchWeatherScene::partlyCloudy:
        drawSun(painter, points, t);
        drawClouds(painter, points, t, false);
        break;
    case NotchWeatherScene::cloudy: drawClouds(painter, points, t, true); break;
    case NotchWeatherScene::fog: drawFog(painter, points, geometry.size.width(), t); break;
    case NotchWeatherScene::drizzle:
    case NotchWeatherScene::rain:
    case NotchWeatherScene::showers:
        drawStreaks(painter, scene, NotchWeatherPalette::make(scene, inputs.isDay).particle, points, t);
        break;
    case NotchWeatherScene::snow: drawSnow(painter, points, t); break;
    case NotchWeatherScene::thunderstorm:
        drawStreaks(painter, scene, NotchWeatherPalette::make(scene, inputs.isDay).particle, points, t);
        drawLightning(painter, geometry.rim, t);
        break;
    }
    painter->restore();
}

QRectF NotchWeatherRim::particleBounds(const Inputs &inputs, const Geometry &geometry, double t)
{
    const NotchWeatherScene scene = inputs.scene;
    const QList<QPointF> &points = geometry.points;
    if (scene == NotchWeatherScene::unknown || points.size() < 5)
        return {};
    const QRectF whole(QPointF(), geometry.size);
    // A flash strokes the whole outline, 7 points wide.
    if (scene == NotchWeatherScene::thunderstorm && lightningStrength(t) > 0)
        return whole;
    const StreakStyle streaks = streakStyle(scene);
    if (streaks.count == 0 && scene != NotchWeatherScene::snow)
        return whole;  // sun, glint, moon, stars, clouds and fog reach along the whole rim
    const int count = streaks.count > 0 ? streaks.count : 22;
    QRectF anchors;
    for (int i = 0; i < count; ++i) {
        const QPointF at = anchor(seeds()[size_t(i)], points);
        anchors |= QRectF(at, QSizeF(0.001, 0.001));
    }
    // Streaks sway 0.8 sideways, lean 0.45 and fall D plus at most 1.15 L; flakes sway up to 7
    // with a halo of 2.4 r (r below 3.8) around them and fall 22. Two points more for the pens
    // and the antialiasing.
    const QMarginsF reach = streaks.count > 0
        ? QMarginsF(0.8 + 2, 2, 0.8 + 0.45 + 2, streaks.fall + 1.15 * streaks.length + 2)
        : QMarginsF(7 + 3.8 + 2, 3.8 + 2, 7 + 1.4 * 3.8 + 2, 22 + 1.4 * 3.8 + 2);
    return anchors.marginsAdded(reach).intersected(whole);
}

void NotchWeatherRim::paint(QPainter *painter, const Inputs &inputs, const QSizeF &size, double t, bool reduceMotion)
{
    paintStrokes(painter, inputs, size);
    if (hasParticles(inputs, reduceMotion))
        paintParticles(painter, inputs, geometry(inputs, size), t);
}
