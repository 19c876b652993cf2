#pragma once

#include "NotchPanel.h"
#include "NotchViewRoot.h"
#include "PointerCrossings.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>

#include <optional>

class NotchBodyItem;
class NotchPaintedArea;
class NotchWindowKeys;

// The notch panel as a frameless, translucent, always-on-top Qt Quick window that takes no focus
// unless asked and lets the pointer through outside its pointer area: the window system is given
// that area, cut to the body's outline, as the window's input region whenever either changes.
// Its extent is what its view says it paints (the NotchPaintedArea its root, a NotchViewRoot, names
// `paints`; the body whose outline takes the pointer is its `outline`), widened to stay centred on the
// frame, from the frame's top edge down; its content is shifted back by the window's inset so nothing
// moves on screen. Mutter 43 forgets an X window's input shape at the window's next frame under
// Xwayland, so there a window larger than what it draws takes the clicks around the notch: the window
// covers nothing more, and while nothing is painted it is not mapped at all. It grows in the same
// turn as what it paints, before that is drawn (once as a motion starts: the painted area takes all
// the motion will paint), shrinks around a picture at rest once that picture's frame is shown, and
// keeps its pixels in place on screen as its edges move (X11Extras::keepPixelsInPlace); it moves
// an edge only once every frame rendered for the old place has been presented.
// How it takes the keyboard is NotchWindowKeys'.
// While the desktop shows a notification banner where it hangs it steps aside: unmapped, ordered
// front still. It is raised again whenever another window goes above it. Without a compositing manager the
// window system cannot blend its transparent parts, so the window is then shaped to the body's
// outline instead of showing as a black box.
class NotchWindow : public QQuickWindow, public NotchPanel {
    Q_OBJECT
public:
    explicit NotchWindow(const QSizeF &size);

    // Placement.
    QRectF frame() const override;
    void setTopLeft(const QPointF &topLeft) override;
    void setLevel(NotchWindowLevel level) override;
    NotchWindowLevel level() const { return m_level; }
    void showPanel() override;
    void hidePanel() override;
    // Ordered front, whether or not anything is painted (and the window mapped) now.
    bool isVisible() const override { return m_orderedFront; }

    // Input region.
    void setPointerArea(const std::optional<QRectF> &area) override;

    // Extent: the part of the frame the window covers (frame coordinates); empty while nothing is
    // painted.
    QRect extent() const { return m_extent; }
    // How far the window's left edge lies inside the frame's.
    int frameInset() const { return m_extent.left(); }

    // Keys.
    void setAcceptsKey(bool accepts) override;
    void showAndActivate() override;
    bool isActivated() const override;
    void deactivate() override;
    bool isEditingText() const override;

    bool hasContent() const override { return m_content != nullptr; }
    std::optional<QRectF> interactiveRect() const override;
    void setSteppedAside(bool aside) override;
    void setContent(NotchViewRoot *content);

    // Pointer: what the window system says of the pointer's crossings (PointerCrossings::shared()
    // unless a test gives another).
    bool pointerLeavingMayGoUnheard() const override;
    void setPointerCrossings(PointerCrossings &crossings);

protected:
    bool event(QEvent *event) override;

private:
    void noticeInteractiveRect();
    void followContent();
    void scheduleShapeUpdate();
    void updateShape();
    void updatePointerRegion();
    void fitToPaintedArea();
    // Returns once the render thread has presented every frame it has taken from the scene.
    void waitForFramesInFlight();
    void updateMapping();
    // The pointer counts as gone: for Qt Quick's hover and for the controller.
    void forgetPointer();
    // Qt Quick and the controller hear of the pointer at `position` (window coordinates).
    void pointerArrived(QPointF position);

    NotchWindowLevel m_level = NotchWindowLevel::normal;
    QSize m_fullSize;
    QPoint m_frameOrigin;
    QRect m_extent;
    bool m_shrinkPending = false;
    bool m_restFrameShown = false;
    bool m_orderedFront = false;
    bool m_steppedAside = false;
    bool m_keysWhenMapped = false;
    QPointer<NotchPaintedArea> m_paintedArea;
    std::optional<QRectF> m_pointerArea;
    QRegion m_pointerRegion;
    bool m_pointerRegionApplied = false;
    QPointer<NotchViewRoot> m_content;
    QList<QMetaObject::Connection> m_contentConnections;
    QPointer<NotchBodyItem> m_body;
    PointerCrossings *m_crossings = nullptr;
    QMetaObject::Connection m_crossingsConnection;
    QList<QMetaObject::Connection> m_bodyConnections;
    bool m_shapesToBody = false;
    bool m_maskedToBody = false;
    bool m_shapeUpdatePending = false;
    NotchWindowKeys *m_keys = nullptr;
};
