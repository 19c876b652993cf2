#pragma once

#include "NotchPanelStyle.h"

#include <QPainterPath>
#include <QRectF>

// The radii an outline really uses inside a rectangle; negative results become 0.
struct NotchRadii {
    qreal top = 0;
    qreal bottom = 0;
    bool operator==(const NotchRadii &) const = default;

    // Notch: the top flares take at most half the width, the bottom corners at most the height and
    // what is left of the half body width.
    static NotchRadii clampedForNotch(const QRectF &rect, qreal topRadius, qreal bottomRadius);
    // Pill: both at most half the shorter side.
    static NotchRadii clampedForPill(const QRectF &rect, qreal topRadius, qreal bottomRadius);
};

// The filled outline of the overlay body: a notch body whose top corners flare into the screen
// edge, or a pill with continuous corners. The flares lie inside the rectangle, so the body
// between them is the rectangle's width minus twice the top radius.
struct NotchShape {
    qreal topRadius = 0;
    qreal bottomRadius = 0;
    NotchPanelStyle style = NotchPanelStyle::notch;

    QPainterPath path(const QRectF &rect) const;
    QPainterPath notchPath(const QRectF &rect) const;
};

// The same outline without its top edge: the line the running light and the weather rim follow,
// from the top-left end to the top-right end.
struct NotchOpenRimShape {
    qreal topRadius = 0;
    qreal bottomRadius = 0;
    NotchPanelStyle style = NotchPanelStyle::notch;

    QPainterPath path(const QRectF &rect) const;
    QPainterPath openNotchPath(const QRectF &rect) const;
    QPainterPath openPillPath(const QRectF &rect) const;
};
