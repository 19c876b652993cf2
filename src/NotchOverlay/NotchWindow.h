#pragma once

#include "NotchPanel.h"
#include "Scheduler.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>

#include <optional>

class NotchBodyItem;
class NotchWindowKeys;

// The notch panel as a frameless, translucent, always-on-top Qt Quick window that takes no focus
// unless asked and lets the pointer through outside its pointer area: the window system is given
// that area, cut to the body's outline, as the window's input region whenever either changes.
// The window covers only the part of the panel's frame where the body and what hangs around it (the
// weather rim's particles) are drawn, centred on the frame, its content shifted back by the window's
// inset so nothing moves on screen: Mutter 43 forgets an X window's input shape at the window's next
// frame under Xwayland, so a window larger than what it draws takes the clicks around the notch there.
// How it takes the keyboard is NotchWindowKeys'.
// It is raised again whenever another window goes above it. Without a compositing manager the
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
    void orderFront() override;
    void orderOut() override;
    bool isVisible() const override { return QQuickWindow::isVisible(); }

    // Input region.
    void setPointerArea(const std::optional<QRectF> &area) override;
    // Where the pointer reaches the window now (window coordinates); empty: nowhere.
    QRegion pointerRegion() const { return m_pointerRegion; }

    // Extent: how far the window's left edge lies inside the frame's.
    int frameInset() const { return m_inset; }

    // Keys.
    void setAcceptsKey(bool accepts) override;
    void makeKeyAndOrderFront() override;
    bool isKeyWindow() const override;
    void resignKey() override;
    bool isEditingText() const override;

    bool hasContent() const override { return m_content != nullptr; }
    void setContent(QQuickItem *content);

protected:
    bool event(QEvent *event) override;

private:
    void followBodyOutline();
    void scheduleShapeUpdate();
    void updateShape();
    void updatePointerRegion();
    void fitToBody();

    NotchWindowLevel m_level = NotchWindowLevel::normal;
    QSize m_fullSize;
    int m_inset = 0;
    // What the window last had to cover (half its width, its height), and the check that it rests.
    QSize m_lastFit{-1, -1};
    bool m_fitRests = false;
    ScheduledTask m_settle;
    std::optional<QRectF> m_pointerArea;
    QRegion m_pointerRegion;
    bool m_pointerRegionApplied = false;
    QPointer<QQuickItem> m_content;
    QPointer<NotchBodyItem> m_body;
    QList<QMetaObject::Connection> m_bodyConnections;
    bool m_shapesToBody = false;
    bool m_maskedToBody = false;
    bool m_shapeUpdatePending = false;
    NotchWindowKeys *m_keys = nullptr;
};
