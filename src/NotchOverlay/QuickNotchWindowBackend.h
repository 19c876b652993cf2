#pragma once

#include "NotchPanel.h"
#include "Scheduler.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>

#include <optional>

class NotchBodyItem;
class QQmlComponent;
class QQmlEngine;

// The notch panel as a frameless, translucent, always-on-top Qt Quick window that takes no focus
// unless asked and lets the pointer through outside its pointer area: the window system is given
// that area, cut to the body's outline, as the window's input region whenever either changes.
// The window covers only the part of the panel's frame where the body and what hangs around it (the
// weather rim's particles) are drawn, centred on the frame, its content shifted back by the window's
// inset so nothing moves on screen: Mutter 43 forgets an X window's input shape at the window's next
// frame under Xwayland, so a window larger than what it draws takes the clicks around the notch there.
// Where the window manager never focuses a window that bypasses it (GNOME under Xwayland) and
// another window of the application has the keyboard, the island leaves the X focus there and takes
// the keys that window receives while it wants them.
// It is raised again whenever another window goes above it. Without a compositing manager the
// window system cannot blend its transparent parts, so the window is then shaped to the body's
// outline instead of showing as a black box.
class NotchWindow : public QQuickWindow, public NotchPanel {
    Q_OBJECT
public:
    explicit NotchWindow(const QSizeF &size);

    QRectF frame() const override;
    void setTopLeft(const QPointF &topLeft) override;
    void setLevel(NotchWindowLevel level) override;
    NotchWindowLevel level() const { return m_level; }
    void orderFront() override;
    void orderOut() override;
    bool isVisible() const override { return QQuickWindow::isVisible(); }
    void setPointerArea(const std::optional<QRectF> &area) override;
    // How far the window's left edge lies inside the frame's.
    int frameInset() const { return m_inset; }
    // Where the pointer reaches the window now (window coordinates); empty: nowhere.
    QRegion pointerRegion() const { return m_pointerRegion; }
    void setAcceptsKey(bool accepts) override;
    void makeKeyAndOrderFront() override;
    bool isKeyWindow() const override { return isActive() || m_keysForwarded; }
    void resignKey() override;
    bool hasContent() const override { return m_content != nullptr; }
    bool isEditingText() const override;

    void setContent(QQuickItem *content);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setWindowFlag(Qt::WindowType flag, bool on);
    void followBodyOutline();
    void scheduleShapeUpdate();
    void updateShape();
    void updatePointerRegion();
    void fitToBody();
    bool keysComeThroughOtherWindow() const;
    void takeKeysFromOtherWindow();
    void stopTakingKeys();
    QQuickItem *keyTarget() const;
    void updateFocusFlag();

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
    bool m_acceptsKey = false;
    // Keys that reach another window of this application go on to the island (see eventFilter).
    bool m_keysForwarded = false;
};

// Makes the panel window with the overlay's root view as its content.
class QuickNotchWindowBackend : public NotchWindowBackend {
public:
    static const QUrl rootViewUrl;

    QuickNotchWindowBackend();
    ~QuickNotchWindowBackend() override;

    // The root view is given the overlay controller as its `controller` property.
    void setController(QObject *controller);
    // ... and the view model that computes what it shows, as its `model` property.
    void setViewModel(QObject *viewModel);

    std::unique_ptr<NotchPanel> createPanel(const QSizeF &size) override;
    bool isMouseButtonPressed() const override;
    bool hasModalWindow() const override;
    bool hasVisibleColorPanel() const override;

private:
    QQmlEngine *m_engine = nullptr;
    QPointer<QObject> m_controller;
    QPointer<QObject> m_viewModel;
};
