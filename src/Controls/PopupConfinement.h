#pragma once

#include <QMarginsF>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Keeps menus, drop-down lists and tooltips inside the visible shape of a window that is larger
// than what it shows (the notch's panel holds the island): a popup opened under an item that
// declares `confinesPopups: true` (or under one of its descendants) gets margins that keep it inside
// that item, so it opens inside it (above its button when there is no room below) and stays where
// the pointer reaches it. Call confine() as the popup is about to show.
class PopupConfinement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Room kept between a popup and the edge of the area: its rounded corners.
    static constexpr qreal inset = 8;

    explicit PopupConfinement(QObject *parent = nullptr);

    // Sets the popup's four margins from the confining area around its parent item; leaves a popup
    // without such an area as it is. True when it was confined.
    Q_INVOKABLE static bool confine(QObject *popup);
    // Closes the popup whenever the item it opens under leaves its window or goes away: a shared
    // tooltip still waiting out its delay for an item of a view that was just unloaded (whose
    // bindings no longer run, so "hovered" never turns false) would open in no window. Once per
    // popup; later calls do nothing.
    Q_INVOKABLE static void closeWithoutWindow(QObject *popup);
    // The nearest item from `item` up that declares confinesPopups; null when there is none.
    static QQuickItem *confiningArea(QQuickItem *item);
    // The margins, from the window's edges, that keep a popup inside `area` (in window coordinates).
    static QMarginsF marginsWithin(const QRectF &area, const QSizeF &window);
};
