#pragma once

#include "Clock.h"
#include "ScreenLocker.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

class KeyEventSink;
class SecretBuffer;

enum class KeystrokeError {
    accessibilityNotGranted,
    eventCreationFailed,
    sessionNotLocked,
    characterOutsideLayout,
    keyboardLayoutUnknown,
    promptNotUp,
    // A typed key may have repeated (KeyEventSink::keyMayHaveRepeated): the field was cleared and no
    // Return sent.
    keyNotConfirmed,
};

namespace KeystrokeErrors {
QString description(KeystrokeError error);
}

// Types a password into the focused login field: 25 BackSpaces to clear it, the text as Unicode
// key presses in chunks, then Return. Blocks the calling thread for most of a second.
class KeystrokeInjector {
public:
    using Sleeper = std::function<void(Duration)>;
    static constexpr int clearingDeletes = 25;
    static constexpr qsizetype chunkUnits = 20;
    // How long a locker's password prompt may take to come up (after the wake key where it needs
    // one), and how often it is asked meanwhile.
    static constexpr Duration promptLimit = std::chrono::seconds(10);
    static constexpr Duration promptStep = std::chrono::milliseconds(50);
    // How often the waking key is sent again while the prompt stays down.
    static constexpr Duration wakeRepeat = std::chrono::seconds(1);

    // Before the BackSpaces, before every chunk and before Return, isLockScreenInFront (a screen
    // locker holds the screen of the session the keys reach) is asked, then whether another
    // client holds the keyboard grab; either answering no stops the typing at once with
    // sessionNotLocked, so the password never lands in an ordinary window. Before any key, the
    // sink checks that its keyboard can type the text: a character it would drop or change stops
    // the typing with characterOutsideLayout (or keyboardLayoutUnknown). A text key the sink found
    // late (it may have repeated) ends the typing with keyNotConfirmed after the BackSpaces that clear
    // the field, each sent only while the lock screen still holds the keyboard (else
    // sessionNotLocked, no more BackSpaces). The first BackSpace waits
    // until isPromptUp (none: at once) says the locker's password prompt is up and takes keys; a
    // locker whose prompt shows only after a first key gets a BackSpace to wake it, again at each
    // wakeRepeat while it stays down. A prompt not up within promptLimit ends the typing with
    // promptNotUp, no key of the password typed. Once Return is posted, awaitOutcome (none: nothing)
    // waits until the locker has read the keys (it let go, held the screen past its check, or a
    // limit passed); the sink's temporary key mappings are kept for that long, as a locker looks
    // each key up only when it gets to it and a slow one would find a mapping already gone.
    static std::optional<KeystrokeError> typeAndReturn(const SecretBuffer &utf8Password, KeyEventSink &sink,
                                                      const std::function<bool()> &isLockScreenInFront,
                                                      const Sleeper &sleep, const ScreenLocker &locker = {},
                                                      const std::function<bool()> &isPromptUp = {},
                                                      const std::function<void()> &awaitOutcome = {});

    // Runs of at most `units` UTF-16 units that never split a surrogate pair (a pair stays whole
    // even when units is 1); none for an empty text.
    static QList<QStringView> chunks(QStringView text, qsizetype units = chunkUnits);

    // A real sleep of the calling thread.
    static void sleepThread(Duration duration);
};
