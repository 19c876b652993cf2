#pragma once

#include "WeatherCondition.h"

#include "NotchPanelStyle.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <array>

class QPainter;

// The colours and glow of one scene.
struct NotchWeatherPalette {
    QColor glow;
    QColor line;
    QColor particle;
    double glowWidth = 0;
    double glowBlur = 0;
    double glowOpacity = 0;

    static NotchWeatherPalette make(NotchWeatherScene scene, bool isDay);
};

// The rim outline as points, spaced evenly along its length.
namespace NotchRimSampler {
// Walks the path's elements: four points along each line, eight along each curve (Qt keeps
// quadratic curves as the equal cubic ones, so the points are the same).
QList<QPointF> flatten(const QPainterPath &path);
QList<QPointF> points(double topRadius, double bottomRadius, NotchPanelStyle style, const QRectF &rect, int count);
QList<QPointF> resample(const QList<QPointF> &points, int count);
}

// The weather drawn along the notch outline: glow and line strokes always, and an animated layer
// of particles hanging from the rim. A pure function of its inputs, the size and the time.
namespace NotchWeatherRim {
constexpr int rimPointCount = 72;
constexpr double particleMargin = 36;  // points below the outline for falling particles

const std::array<double, 40> &seeds();
int rimIndex(double seed, int count);
// The lightning's strength at a time, 0 when there is no flash.
double lightningStrength(double time);
// Seconds since 1 January 2001 00:00:00 UTC: every rim moves in step.
double frameTime(const QDateTime &date);

struct StreakStyle {
    int count = 0;
    double speed = 0;
    double fall = 0;
    double length = 0;
    double peakOpacity = 0;  // before the showers' gusting
};
// Streak parameters of drizzle, rain, showers and storm; count 0 for other scenes.
StreakStyle streakStyle(NotchWeatherScene scene);

struct Inputs {
    NotchWeatherScene scene = NotchWeatherScene::unknown;
    bool isDay = true;
    double topRadius = 0;
    double bottomRadius = 0;
    NotchPanelStyle style = NotchPanelStyle::notch;
    bool operator==(const Inputs &) const = default;
};

// Where the outline lies in a W x H area: H - 36 (at least 1) from the top, the band below it
// the particles' (particleMargin).
QRectF outlineIn(const QSizeF &size);
// One frame into a W x H area, the outline where outlineIn puts it.
void paint(QPainter *painter, const Inputs &inputs, const QSizeF &size, double time, bool reduceMotion);
// The outline of a W x H area and its 72 evenly spaced points: what the particles of every frame
// hang from, the same while the inputs and the size stay (a window keeps it between frames).
struct Geometry {
    QSizeF size;
    QRectF outline;
    QPainterPath rim;
    QList<QPointF> points;
};
Geometry geometry(const Inputs &inputs, const QSizeF &size);

// paint() in its two layers: the rim's strokes, which depend on the inputs and the size alone (a
// window may keep them drawn), and the particles over them at a time.
void paintStrokes(QPainter *painter, const Inputs &inputs, const QSizeF &size);
void paintParticles(QPainter *painter, const Inputs &inputs, const Geometry &geometry, double time);
// Whether there is a particle layer at all: a known scene with motion not reduced.
bool hasParticles(const Inputs &inputs, bool reduceMotion);
// Where the particles of the frame at `time` may draw: a window redraws only this (and what the
// previous frame drew) between frames. Empty without particles.
QRectF particleBounds(const Inputs &inputs, const Geometry &geometry, double time);
}
