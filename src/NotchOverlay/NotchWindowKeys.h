#pragma once

#include "KeyboardFocus.h"
#include "X11Extras.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <memory>

class QEvent;
class QQuickWindow;
class QWindow;

// How the notch window takes the keyboard. The window bypasses the window manager. Where the
// manager gives such a window the keyboard (the X11 window managers), the window asks for the X
// focus when the island wants keys, and again at each click into the island that finds the focus
// elsewhere (a dialog that closed left it with the manager), and gives it back as it stops taking
// keys (X11Extras::giveKeyboardBack). Where the manager never does (GNOME's
// Mutter and KWin under Xwayland), the keys come through a window the manager focuses, and only
// that window's keys go on to the island: another window of the application that has the
// keyboard (the settings window) is left focused until it is clicked again; otherwise the island
// shows a window of its own for the keys, a see-through pixel under the notch kept out of the
// taskbar, and asks the manager to focus it as the user's request of that moment. A manager may
// refuse (focus stealing prevention): it says so (KeyboardFocus::activationRefused), or the key
// window still waits for the focus when the user clicks into the island. Whether the key window has
// the keyboard is the manager's word (KeyboardFocus::managerFocuses), not Qt's focus window, which
// under Xwayland may name the key window KWin refused. Keys typed meanwhile go
// elsewhere, so the field the island's keys are for is named as refusedField until the focus comes;
// each click into the island asks again.
class NotchWindowKeys : public QObject {
    Q_OBJECT
public:
    explicit NotchWindowKeys(QQuickWindow &window, KeyboardFocus &focus = KeyboardFocus::shared(),
                             X11Extras &x11 = X11Extras::shared());
    ~NotchWindowKeys() override;

    void setAcceptsKey(bool accepts);
    bool acceptsKey() const { return m_acceptsKey; }
    // The window is ordered front already.
    void activate();
    bool isKey() const;
    void deactivate();
    // The window is ordered out: keys stop coming through another window.
    void stopTakingKeys();
    bool isEditingText() const;
    // Each event the window receives (a click into the island takes the keys).
    void windowEvent(QEvent *event);

    // The window of the island's own that the keys come through while it is shown, for tests.
    QWindow *keyboardWindow() const;
    // The island's text field that takes the keys while the desktop refused the island the
    // keyboard; null otherwise.
    QQuickItem *refusedField() const { return m_refusedField; }

Q_SIGNALS:
    void refusedFieldChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool hasKeyboard() const;
    void noticeManagerFocus();
    void takeKeysThrough(QWindow *source);
    void showKeyWindow();
    QQuickItem *keyTarget() const;
    void updateFocusFlag();
    void setRefused(bool refused);
    void updateRefusedField();

    QQuickWindow &m_window;
    KeyboardFocus &m_focus;
    X11Extras &m_x11;
    bool m_refused = false;
    QPointer<QQuickItem> m_refusedField;
    bool m_acceptsKey = false;
    // The window whose keys go on to the island (see eventFilter); none while the island's own
    // window has the keyboard or nobody's keys are taken.
    QPointer<QWindow> m_source;
    bool m_filtering = false;
    std::unique_ptr<QWindow> m_keyboardWindow;
};
