#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

// Above ordinary windows when unlocked; one above the shielding windows of the lock screen when
// locked (where the window system offers such a level).
enum class NotchWindowLevel { normal, lockScreen };

// The one transparent, borderless, non-activating panel around the notch. Made once, never
// resized; ordered in and out. Its content fills it, so content coordinates are panel coordinates.
class NotchPanel {
public:
    virtual ~NotchPanel() = default;

    virtual QRectF frame() const = 0;                 // global coordinates
    virtual void setTopLeft(const QPointF &topLeft) = 0;
    virtual void setLevel(NotchWindowLevel level) = 0;
    virtual void showPanel() = 0;                    // shows it above others without activating
    virtual void hidePanel() = 0;
    virtual bool isVisible() const = 0;
    // Where the pointer reaches the panel, in panel coordinates; everywhere else it passes through
    // to the windows below. Nothing: it passes through everywhere. The window system is told the
    // region itself, so no pointer position is needed to decide (under Xwayland the application
    // does not learn where the pointer is while it is over Wayland windows).
    virtual void setPointerArea(const std::optional<QRectF> &area) = 0;
    virtual void setAcceptsKey(bool accepts) = 0;
    // Activates the application and gives the panel key focus.
    virtual void showAndActivate() = 0;
    virtual bool isActivated() const = 0;
    virtual void deactivate() = 0;
    virtual bool hasContent() const = 0;
    // Out of the way of what the desktop shows where the panel hangs (its notification banner):
    // still ordered front, but not on screen until it is back.
    virtual void setSteppedAside(bool aside) = 0;
    // The key panel's focused item takes text input.
    virtual bool isEditingText() const = 0;
    // Where the panel's content reacts to the pointer, in panel coordinates, as its view says;
    // nothing while no view says so.
    virtual std::optional<QRectF> interactiveRect() const = 0;

    // Whether the pointer over the panel may leave it without the panel ever hearing (a pointer
    // moved by absolute positions under Xwayland): a hover there would open what nothing closes.
    virtual bool pointerLeavingMayGoUnheard() const { return false; }

    // Pointer events the panel itself receives, with the pointer's position in panel coordinates,
    // or nothing when the pointer left the panel.
    std::function<void(std::optional<QPointF> position)> onPointerEvent;
    // interactiveRect changed.
    std::function<void()> onInteractiveRectChanged;
};

// What the window controller needs of the window system besides the panel.
class NotchWindowBackend {
public:
    virtual ~NotchWindowBackend() = default;
    virtual std::unique_ptr<NotchPanel> createPanel(const QSizeF &size) = 0;
    virtual bool isMouseButtonPressed() const = 0;
    virtual bool hasModalWindow() const = 0;
    virtual bool hasVisibleColorPanel() const = 0;
};
