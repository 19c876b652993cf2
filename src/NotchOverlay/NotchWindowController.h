#pragma once

#include "NotchGeometry.h"
#include "NotchPanel.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class BrimletSettings;
class DesktopTopArea;
class LockStateSource;
class ScreenCatalog;

// Creates, places, shows and hides the one notch panel, keeps its level in step with the lock
// state, and decides whether pointer events reach the panel or pass through to the windows below.
// Only the overlay controller drives it.
class NotchWindowController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the overlay controller")

public:
    NotchWindowController(NotchWindowBackend &backend, ScreenCatalog &screens, LockStateSource &lockState,
                          BrimletSettings &settings, QObject *parent = nullptr);
    ~NotchWindowController() override;

    NotchPanel *panel() const { return m_panel.get(); }
    // Where the panel hangs, or would hang once shown (global coordinates): the farthest the
    // overlay's body ever reaches.
    QRectF panelFrame() const;
    // Where on the screen the shown panel takes the pointer now (the open island's body), or
    // nothing while it is hidden or takes none.
    std::optional<QRectF> shownArea() const;
    // Closes and destroys the panel (at shutdown, while what its view shows still exists).
    void releasePanel();

    // What the desktop shows at the top of the screen: the panel steps aside while a notification
    // banner of the desktop lies across its frame. None: no banner is known.
    void setDesktopTopArea(DesktopTopArea *area);

    void show();
    void hide();
    void setInteractive(bool interactive, bool key);
    void syncLockScreenState();
    void handleScreenUnlocked();

    // Taken from the panel's view (NotchPanel::interactiveRect) whenever it changes; re-evaluates
    // at once.
    void setInteractiveContentRect(const std::optional<QRectF> &rect);
    Q_INVOKABLE void updateMousePassthrough();
    // The pointer moved over the panel (panel coordinates), or left it (nothing). The panel only
    // receives the pointer inside its pointer area, so this is all the controller learns of it.
    void pointerMoved(const std::optional<QPointF> &position);

    bool wantsInteractive() const { return m_wantsInteractive; }
    bool pointerWasOverPanel() const { return m_pointerWasOverPanel; }
    // The panel may never hear the pointer over it leave (NotchPanel::pointerLeavingMayGoUnheard).
    bool pointerLeavingMayGoUnheard() const { return m_panel && m_panel->pointerLeavingMayGoUnheard(); }
    // Where the panel takes the pointer now, in panel coordinates; nothing while it passes through.
    std::optional<QRectF> pointerArea() const;
    // Something in progress must keep the expanded island open.
    bool holdsUtilityInteraction() const;

    // The active virtual desktop changed (from the screen catalog).
    void activeSpaceChanged();
    void screenParametersChanged();

    std::function<void()> onScreenParametersChanged;
    std::function<void()> onActiveSpaceChanged;
    std::function<void()> onPointerEnteredPanel;
    std::function<void()> onPointerExitedPanel;
    // After an unlock settles the panel at the normal level: the overlay re-decides its resting window.
    std::function<void()> onScreenUnlockedSettled;

private:
    NotchPanel &panelIfNeeded();
    void place();
    void updateSteppingAside();
    // Where the panel takes the pointer, in panel coordinates; none when nothing there reacts.
    std::optional<QRectF> hitArea() const;
    bool isLocked() const;

    NotchWindowBackend &m_backend;
    ScreenCatalog &m_screens;
    LockStateSource &m_lockState;
    BrimletSettings &m_settings;

    QPointer<DesktopTopArea> m_topArea;
    std::unique_ptr<NotchPanel> m_panel;
    bool m_wantsInteractive = false;
    std::optional<QRectF> m_interactiveContentRect;
    bool m_pointerWasOverPanel = false;
    std::optional<QPointF> m_pointerPosition;
};
