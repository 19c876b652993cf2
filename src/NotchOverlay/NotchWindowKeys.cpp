#include "NotchWindowKeys.h"

#include "WindowState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The island's own window for the keys: a pixel under the notch, see-through, that the window
// manager focuses as it does any window it manages. Asked for the focus once it is on screen. An
// ordinary window: KWin hides a utility window while its application is inactive.
class IslandKeyboardWindow final : public QWindow {
public:
    explicit IslandKeyboardWindow(KeyboardFocus &focus)
        : m_focus(focus)
    {
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        setTitle(QStringLiteral("Brimlet keys"));
        setOpacity(0);
        resize(1, 1);
        setMinimumSize(QSize(1, 1));
        setMaximumSize(QSize(1, 1));
    }

    void present(const QPoint &at)
    {
        setPosition(at);
        m_activatePending = true;
        if (isVisible() && isExposed()) {
            activate();
            return;
        }
        show();
    }

    // Asked for the focus, which the window manager has not given since.
    bool awaitsFocus() const { return m_asked && !m_focus.managerFocuses(const_cast<IslandKeyboardWindow *>(this)); }
    void focusCame() { m_asked = false; }

protected:
    void exposeEvent(QExposeEvent *event) override
    {
        QWindow::exposeEvent(event);
        if (isExposed())
            activate();
    }

private:
    void activate()
    {
        if (!m_activatePending)
            return;
        m_activatePending = false;
        // Each time it is shown: Qt writes the window's states anew as it maps it.
        WindowState::shared().keepOffTaskbar(this);
        m_asked = true;
        m_focus.activateNow(this);
    }

    KeyboardFocus &m_focus;
    bool m_activatePending = false;
    bool m_asked = false;
};

} // namespace

NotchWindowKeys::NotchWindowKeys(QQuickWindow &window, KeyboardFocus &focus, X11Extras &x11)
    : QObject(&window)
    , m_window(window)
    , m_focus(focus)
    , m_x11(x11)
{
    // Under Xwayland Qt may count the key window as focused when KWin refused it: the window manager
    // says who has the keyboard.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
        updateFocusFlag();
        noticeManagerFocus();
    });
    connect(&m_focus, &KeyboardFocus::managerFocusChanged, this, [this] { noticeManagerFocus(); });
    // A mark left from an earlier refusal does not count once the window has the focus.
    connect(&m_focus, &KeyboardFocus::activationRefused, this, [this](QWindow *refused) {
        if (refused && refused == m_keyboardWindow.get() && !m_focus.managerFocuses(refused))
            setRefused(true);
    });
    updateFocusFlag();
}

NotchWindowKeys::~NotchWindowKeys() = default;

void NotchWindowKeys::noticeManagerFocus()
{
    // A manager marks a refused window once and does not mark it again at the next request: the
    // refusal stands until the manager names the key window as the one with the keyboard.
    if (!m_keyboardWindow || !m_keyboardWindow->isVisible() || !m_focus.managerFocuses(m_keyboardWindow.get()))
        return;
    static_cast<IslandKeyboardWindow *>(m_keyboardWindow.get())->focusCame();
    setRefused(false);
}

void NotchWindowKeys::setAcceptsKey(bool accepts)
{
    m_acceptsKey = accepts;
    if (!accepts)
        stopTakingKeys();
    updateFocusFlag();
}

void NotchWindowKeys::updateFocusFlag()
{
    // Where the manager never focuses the window, asking for the focus would take the keyboard from
    // whoever has it and give it to nobody: the window never asks there.
    const bool refuses = !m_acceptsKey || !m_x11.focusesBypassingWindows();
    if (m_window.flags().testFlag(Qt::WindowDoesNotAcceptFocus) != refuses)
        m_window.setFlag(Qt::WindowDoesNotAcceptFocus, refuses);
}

void NotchWindowKeys::activate()
{
    if (!m_acceptsKey)
        return;
    if (m_x11.focusesBypassingWindows()) {
        m_x11.takeKeyboard(&m_window);
        return;
    }
    QWindow *focused = QGuiApplication::focusWindow();
    if (focused && focused != &m_window && focused != keyboardWindow()) {
        // The application's focused window keeps the keyboard; its keys are the island's now.
        if (m_keyboardWindow)
            m_keyboardWindow->hide();
        takeKeysThrough(focused);
        return;
    }
    showKeyWindow();
}

void NotchWindowKeys::showKeyWindow()
{
    if (!m_keyboardWindow)
        m_keyboardWindow = std::make_unique<IslandKeyboardWindow>(m_focus);
    takeKeysThrough(m_keyboardWindow.get());
    // Under the notch's body, which is drawn at the top of the window whatever it shows.
    const QRect notch = m_window.geometry();
    static_cast<IslandKeyboardWindow *>(m_keyboardWindow.get())->present(QPoint(notch.center().x(), notch.top()));
}

QWindow *NotchWindowKeys::keyboardWindow() const
{
    return m_keyboardWindow && m_keyboardWindow->isVisible() ? m_keyboardWindow.get() : nullptr;
}

void NotchWindowKeys::takeKeysThrough(QWindow *source)
{
    if (!m_filtering)
        qGuiApp->installEventFilter(this);
    m_filtering = true;
    m_source = source;
}

void NotchWindowKeys::stopTakingKeys()
{
    if (m_filtering)
        qGuiApp->removeEventFilter(this);
    m_filtering = false;
    m_source = nullptr;
    if (m_x11.focusesBypassingWindows())
        m_x11.giveKeyboardBack(&m_window);
    // The window manager gives the keyboard back to the window it focused before.
    if (m_keyboardWindow)
        m_keyboardWindow->hide();
    setRefused(false);
}

void NotchWindowKeys::setRefused(bool refused)
{
    m_refused = refused;
    updateRefusedField();
}

void NotchWindowKeys::updateRefusedField()
{
    QQuickItem *field = nullptr;
    if (m_refused && m_keyboardWindow && m_source == m_keyboardWindow.get()) {
        QQuickItem *item = keyTarget();
        if (item && item->inputMethodQuery(Qt::ImEnabled).toBool())
            field = item;
    }
    if (field == m_refusedField)
        return;
    m_refusedField = field;
    Q_EMIT refusedFieldChanged();
}

bool NotchWindowKeys::isKey() const
{
    return m_window.isActive() || m_source;
}

bool NotchWindowKeys::hasKeyboard() const
{
    if (m_window.isActive())
        return true;
    if (!m_source)
        return false;
    if (m_source == m_keyboardWindow.get())
        return m_focus.managerFocuses(m_keyboardWindow.get());
    return QGuiApplication::focusWindow() == m_source;
}

QQuickItem *NotchWindowKeys::keyTarget() const
{
    if (QQuickItem *item = m_window.activeFocusItem())
        return item;
    // A window that is not the focus window gives no item the active focus: the item that holds
    // the focus in its scopes (the field clicked into) is the one the keys are for.
    QQuickItem *item = m_window.contentItem();
    while (item && item->scopedFocusItem())
        item = item->scopedFocusItem();
    return item != m_window.contentItem() ? item : nullptr;
}

void NotchWindowKeys::deactivate()
{
    QQuickItem *item = keyTarget();
    // Another window's keyboard goes back to it; the island's own key window stays while the island
    // takes keys, so Escape still reaches it with the pointer elsewhere.
    if (m_source && m_source != m_keyboardWindow.get())
        stopTakingKeys();
    if (item)
        item->setFocus(false);
    updateRefusedField();
}

void NotchWindowKeys::windowEvent(QEvent *event)
{
    // A text field takes the focus as the click into it ends, and while the window is not Qt's
    // focus window no item's active focus changes to say so.
    if (event->type() == QEvent::MouseButtonRelease) {
        updateRefusedField();
        return;
    }
    // A click into the island takes the keyboard again wherever it went meanwhile (a dialog that
    // closed leaves it with the window manager).
    if (event->type() != QEvent::MouseButtonPress)
        return;
    if (m_acceptsKey && !hasKeyboard()) {
        // The manager let the key window's request go unanswered until the user's click: refused.
        if (m_keyboardWindow && m_source == m_keyboardWindow.get()
            && static_cast<IslandKeyboardWindow *>(m_keyboardWindow.get())->awaitsFocus())
            setRefused(true);
        activate();
    }
    // The click may have focused another field.
    updateRefusedField();
}

bool NotchWindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_source || watched != m_source)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        if (!m_window.isVisible() || !m_acceptsKey) {
            stopTakingKeys();
            return false;
        }
        if (QQuickItem *target = keyTarget())
            QCoreApplication::sendEvent(target, event);
        else
            QCoreApplication::sendEvent(&m_window, event);
        return true;
    case QEvent::MouseButtonPress:
        // A click into the other window gives the keys back to it.
        stopTakingKeys();
        return false;
    default:
        return false;
    }
}

bool NotchWindowKeys::isEditingText() const
{
    QQuickItem *item = m_source ? keyTarget() : m_window.activeFocusItem();
    return item && item->inputMethodQuery(Qt::ImEnabled).toBool();
}
