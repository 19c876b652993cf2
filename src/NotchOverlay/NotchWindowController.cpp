#include "NotchWindowController.h"

#include "BrimletSettings.h"
#include "DesktopTopArea.h"
#include "LockStateSource.h"
#include "ScreenCatalog.h"

NotchWindowController::NotchWindowController(NotchWindowBackend &backend, ScreenCatalog &screens,
                                             LockStateSource &lockState, BrimletSettings &settings,
                                             QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_screens(screens)
    , m_lockState(lockState)
    , m_settings(settings)
{
    connect(&m_lockState, &LockStateSource::sessionBecameActive, this, &NotchWindowController::syncLockScreenState);
    connect(&m_lockState, &LockStateSource::screensDidWake, this, &NotchWindowController::syncLockScreenState);
    connect(&m_screens, &ScreenCatalog::screensChanged, this, &NotchWindowController::screenParametersChanged);
    connect(&m_screens, &ScreenCatalog::activeSpaceChanged, this, &NotchWindowController::activeSpaceChanged);
    connect(&m_lockState, &LockStateSource::screenUnlocked, this, &NotchWindowController::handleScreenUnlocked);
    connect(&m_lockState, &LockStateSource::screenLocked, this, &NotchWindowController::syncLockScreenState);
}

NotchWindowController::~NotchWindowController() = default;

bool NotchWindowController::isLocked() const
{
    return m_lockState.isScreenLocked();
}

NotchPanel &NotchWindowController::panelIfNeeded()
{
    if (m_panel)
        return *m_panel;
    // The size is decided once, from the screen of this moment.
    const auto screen = NotchGeometry::panelScreen(m_screens.screens(), m_settings.preferredDisplayID());
    const bool notched = NotchGeometry::forScreen(screen).isPhysicalNotch;
    m_panel = m_backend.createPanel(NotchGeometry::panelSize(notched));
    m_panel->setLevel(NotchWindowLevel::normal);
    m_panel->setAcceptsKey(false);
    m_panel->setPointerArea(std::nullopt);
    m_panel->onPointerEvent = [this](std::optional<QPointF> position) { pointerMoved(position); };
    // The view said where it reacts to the pointer as it was made.
    if (const std::optional<QRectF> rect = m_panel->interactiveRect())
        m_interactiveContentRect = rect;
    m_panel->onInteractiveRectChanged = [this] { setInteractiveContentRect(m_panel->interactiveRect()); };
    updateSteppingAside();
    return *m_panel;
}

void NotchWindowController::setDesktopTopArea(DesktopTopArea *area)
{
    if (m_topArea)
        disconnect(m_topArea, nullptr, this, nullptr);
    m_topArea = area;
    if (m_topArea)
        connect(m_topArea, &DesktopTopArea::notificationBannerChanged, this, &NotchWindowController::updateSteppingAside);
    updateSteppingAside();
}

void NotchWindowController::updateSteppingAside()
{
    if (!m_panel)
        return;
    // A banner slides in from the top: across the frame's width it lies where the panel hangs,
    // whichever of its places it is reported at.
    const std::optional<QRect> banner = m_topArea ? m_topArea->notificationBanner() : std::nullopt;
    const QRectF frame = m_panel->frame();
    m_panel->setSteppedAside(banner && banner->left() < frame.right() && frame.left() < banner->left() + banner->width());
}

void NotchWindowController::releasePanel()
{
    m_panel.reset();
}

QRectF NotchWindowController::panelFrame() const
{
    const auto screen = NotchGeometry::panelScreen(m_screens.screens(), m_settings.preferredDisplayID());
    const QSizeF size = m_panel ? m_panel->frame().size()
                                : NotchGeometry::panelSize(NotchGeometry::forScreen(screen).isPhysicalNotch);
    if (!screen)
        return m_panel ? m_panel->frame() : QRectF(QPointF(), size);
    return QRectF(NotchGeometry::panelOrigin(*screen, size), size);
}

void NotchWindowController::place()
{
    if (!m_panel)
        return;
    const auto screen = NotchGeometry::panelScreen(m_screens.screens(), m_settings.preferredDisplayID());
    if (!screen)
        return;
    m_panel->setTopLeft(NotchGeometry::panelOrigin(*screen, m_panel->frame().size()));
    updateSteppingAside();
}

void NotchWindowController::show()
{
    NotchPanel &panel = panelIfNeeded();
    place();
    panel.setLevel(isLocked() ? NotchWindowLevel::lockScreen : NotchWindowLevel::normal);
    panel.showPanel();
    updateMousePassthrough();
}

void NotchWindowController::hide()
{
    if (!m_panel)
        return;
    m_panel->hidePanel();
    // A hidden window hears nothing of the pointer leaving it.
    m_pointerPosition.reset();
    updateMousePassthrough();
}

void NotchWindowController::setInteractive(bool interactive, bool key)
{
    m_wantsInteractive = interactive;
    if (m_panel)
        m_panel->setAcceptsKey(interactive);
    updateMousePassthrough();
    if (interactive && key && m_panel)
        m_panel->showAndActivate();
}

void NotchWindowController::syncLockScreenState()
{
    if (!m_panel)
        return;
    if (!isLocked()) {
        handleScreenUnlocked();
        return;
    }
    m_panel->setLevel(NotchWindowLevel::lockScreen);
    if (m_panel->isVisible())
        m_panel->showPanel();
}

void NotchWindowController::handleScreenUnlocked()
{
    if (!m_panel)
        return;
    if (isLocked()) {
        syncLockScreenState();
        return;
    }
    m_panel->setLevel(NotchWindowLevel::normal);
    updateMousePassthrough();
    if (onScreenUnlockedSettled)
        onScreenUnlockedSettled();
}

void NotchWindowController::setInteractiveContentRect(const std::optional<QRectF> &rect)
{
    m_interactiveContentRect = rect;
    updateMousePassthrough();
}

std::optional<QRectF> NotchWindowController::hitArea() const
{
    if (!m_panel || !m_panel->hasContent())
        return std::nullopt;
    const QRectF bounds(QPointF(0, 0), m_panel->frame().size());
    return NotchGeometry::hitArea(m_interactiveContentRect, bounds);
}

std::optional<QRectF> NotchWindowController::shownArea() const
{
    const auto area = pointerArea();
    if (!area)
        return std::nullopt;
    return area->translated(m_panel->frame().topLeft());
}

std::optional<QRectF> NotchWindowController::pointerArea() const
{
    // Only a visible body can be pointed at: the pill resting above the screen edge takes nothing.
    if (!m_wantsInteractive || !m_panel || !m_panel->isVisible())
        return std::nullopt;
    return hitArea();
}

void NotchWindowController::pointerMoved(const std::optional<QPointF> &position)
{
    m_pointerPosition = position;
    updateMousePassthrough();
}

void NotchWindowController::updateMousePassthrough()
{
    if (!m_panel)
        return;
    const auto area = pointerArea();
    m_panel->setPointerArea(area);
    if (!area) {
        m_pointerWasOverPanel = false;
        return;
    }
    // The last position the panel heard of: an area that shrinks away from a pointer that stays
    // put leaves it outside.
    const bool inside = m_pointerPosition && NotchGeometry::hitAreaContains(*area, *m_pointerPosition);
    if (inside && !m_pointerWasOverPanel) {
        m_pointerWasOverPanel = true;
        if (onPointerEnteredPanel)
            onPointerEnteredPanel();
    } else if (!inside && m_pointerWasOverPanel) {
        m_pointerWasOverPanel = false;
        // A drag that leaves the panel keeps its focus until the button is released.
        if (m_panel->isActivated() && !m_backend.isMouseButtonPressed())
            m_panel->deactivate();
        if (onPointerExitedPanel)
            onPointerExitedPanel();
    }
}

bool NotchWindowController::holdsUtilityInteraction() const
{
    if (m_backend.hasModalWindow())
        return true;
    if (m_panel && m_panel->isActivated() && m_panel->isEditingText())
        return true;
    if (m_backend.hasVisibleColorPanel())
        return true;
    return m_backend.isMouseButtonPressed();
}

void NotchWindowController::activeSpaceChanged()
{
    if (!m_panel || !m_panel->isVisible())
        return;
    place();
    if (onActiveSpaceChanged)
        onActiveSpaceChanged();
}

void NotchWindowController::screenParametersChanged()
{
    if (onScreenParametersChanged)
        onScreenParametersChanged();
    if (m_panel && m_panel->isVisible())
        place();
}
