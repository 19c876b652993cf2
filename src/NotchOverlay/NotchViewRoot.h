#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class NotchBodyItem;
class NotchPaintedArea;

// The root of the notch panel's view: it names what the view paints, the body whose outline takes
// the pointer and where the view reacts to the pointer, for the notch window around it to read. The
// view binds them by these names, so a name changed on one side only fails as the view loads (or
// as this is compiled), not later in silence.
class NotchViewRoot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NotchPaintedArea *paints READ paints WRITE setPaints NOTIFY paintsChanged)
    Q_PROPERTY(NotchBodyItem *outline READ outline WRITE setOutline NOTIFY outlineChanged)
    Q_PROPERTY(QRectF pointerRect READ pointerRect WRITE setPointerRect NOTIFY pointerRectChanged)

public:
    explicit NotchViewRoot(QQuickItem *parent = nullptr);

    // What the view paints, which the window covers.
    NotchPaintedArea *paints() const;
    void setPaints(NotchPaintedArea *paints);
    // The body whose outline takes the pointer.
    NotchBodyItem *outline() const;
    void setOutline(NotchBodyItem *outline);
    // Where the view reacts to the pointer (the body's rectangle), in the root's coordinates.
    QRectF pointerRect() const { return m_pointerRect; }
    void setPointerRect(const QRectF &rect);

Q_SIGNALS:
    void paintsChanged();
    void outlineChanged();
    void pointerRectChanged();

private:
    QPointer<NotchPaintedArea> m_paints;
    QPointer<NotchBodyItem> m_outline;
    QRectF m_pointerRect;
};
