#pragma once

#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Where the notch view paints, for the window around it to cover exactly that: an invisible item
// of the view's root that spans the painted items its view lists (each counted while it shows,
// whole, with a pixel around it for antialiased edges and the hairline), clipped to the root. While
// something in the view moves it spans, from the motion's first frame, where it started and how far
// the motion reaches (`reach`: where the moving items come to rest, with their overshoot), so the
// window around it changes once as a motion starts and once as all rests, never in between; once
// all rests it spans what is painted at rest. Empty: nothing is painted.
// Its text is what a test driver reads in the program's listing: "resting" or "moving".
class NotchPaintedArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<QQuickItem> painted READ painted)
    Q_PROPERTY(bool moving READ isMoving WRITE setMoving NOTIFY movingChanged)
    Q_PROPERTY(QString text READ text NOTIFY movingChanged)
    Q_PROPERTY(QRectF reach READ reach WRITE setReach NOTIFY reachChanged)

public:
    explicit NotchPaintedArea(QQuickItem *parent = nullptr);

    QQmlListProperty<QQuickItem> painted();
    bool isMoving() const { return m_moving; }
    void setMoving(bool moving);
    QString text() const;
    // How far the moving items reach before they rest, in the root's coordinates.
    QRectF reach() const { return m_reach; }
    void setReach(const QRectF &reach);

    // The painted rectangle in the root's coordinates, in whole pixels; empty when nothing shows.
    QRect area() const { return m_area; }
    // What is painted this moment, whatever the window keeps while things move.
    QRectF paintedNow() const;

Q_SIGNALS:
    void movingChanged();
    void areaChanged();
    void reachChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    static void append(QQmlListProperty<QQuickItem> *list, QQuickItem *item);
    static qsizetype count(QQmlListProperty<QQuickItem> *list);
    static QQuickItem *at(QQmlListProperty<QQuickItem> *list, qsizetype index);
    static void clear(QQmlListProperty<QQuickItem> *list);

    void follow();
    void measure();

    QList<QPointer<QQuickItem>> m_items;
    QList<QMetaObject::Connection> m_connections;
    bool m_moving = false;
    QRect m_area;
    QRectF m_reach;
};
