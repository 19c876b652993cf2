#pragma once

#include <QString>
#include <QStringView>

// Synthetic keyboard input for the session's focused window. Every event is sent with no
// modifier key held. Implementations are used from one worker thread at a time; mayPostInput()
// and displayName() may also be asked from the main thread meanwhile.
class KeyEventSink {
public:
    enum class Key { deleteBackward, returnKey };

    virtual ~KeyEventSink() = default;

    // Whether this process may post input at all (the desktop offers a way to).
    virtual bool mayPostInput() = 0;
    // The X display the keys go to (":0"); empty when input cannot be posted.
    virtual QString displayName() = 0;
    // Whether another client holds the keyboard grab, as a screen locker does while it shows;
    // when nobody does, the keys would reach an ordinary window.
    virtual bool isKeyboardGrabbedByAnotherClient() = 0;
    // false when the event could not be made or sent.
    virtual bool postKey(Key key, bool keyDown) = 0;
    // Types the text (UTF-16 units, surrogate pairs whole) as Unicode key presses; false when any
    // character could not be typed.
    virtual bool postUnicodeText(QStringView text) = 0;
    // Typing of one text is over: temporary key mappings and keyboard state are undone.
    virtual void endTyping() {}

    // XTest on X11; on other desktops (Wayland) input cannot be posted.
    static KeyEventSink &shared();
};
