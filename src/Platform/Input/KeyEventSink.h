#pragma once

#include "Clock.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

// Synthetic keyboard input for the session's focused window. Every event is sent with no
// modifier key held. Implementations are used from one worker thread at a time; mayPostInput()
// and displayName() may also be asked from the main thread meanwhile.
class KeyEventSink {
public:
    enum class Key { deleteBackward, returnKey };
    // Whether a text can be typed as it is on the keyboard the keys go through.
    enum class TextCheck { typable, outsideLayout, layoutUnknown };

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
    // Whether a key of the last typing may have reached the desktop more than once: the desktop
    // confirmed its release only after its own key repeat could have begun. A text key found so
    // fails its postUnicodeText(); a late Return still counts as posted.
    virtual bool keyMayHaveRepeated() const { return false; }
    // After a text key found late: how many BackSpaces clear what the field may hold now (what was
    // typed, and the key once more for each repeat the stall allowed). The typing sends them, each
    // only while the lock screen still holds the keyboard.
    virtual int clearingDeletes() const { return 0; }

    // Press and release, held for `hold`. A sink whose desktop repeats a held key by itself sends
    // both together instead, so that a stall between them cannot add characters.
    virtual bool postKeyStroke(Key key, Duration hold, const std::function<void(Duration)> &sleep)
    {
        if (!postKey(key, true))
            return false;
        sleep(hold);
        return postKey(key, false);
    }
    // Checked before the first key of a text: a desktop that drops characters its keyboard layout
    // lacks would otherwise take a wrong password. Asked from the typing thread.
    virtual TextCheck checkText(QStringView) { return TextCheck::typable; }
    // Keys go to a Wayland compositor (and its own lock screen) rather than an X server.
    virtual bool typesIntoWayland() const { return false; }
    // Face unlock armed: make ahead of time what typing will need (a keyboard the lock screen has
    // already seen). Main thread.
    virtual void prepare() {}
    // Why input cannot be posted on this desktop, as the end of a sentence that says typing is
    // unavailable.
    virtual QString unavailableReason() const { return x11UnavailableReason(); }
    static QString x11UnavailableReason()
    {
        return QStringLiteral("Brimlet types through the XTEST extension of an X11 session, and this session "
                              "offers none.");
    }

    // Chosen for the running desktop: XTest on X11; on Wayland, GNOME's remote desktop service, KWin's fake input or
    // the wlroots virtual keyboard; elsewhere input cannot be posted.
    static KeyEventSink &shared();
    // The same, for work that may outlast the process's static objects.
    static std::shared_ptr<KeyEventSink> sharedSink();
};
