#pragma once

#include "Clock.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

class KeyEventSink;
class SecretBuffer;

enum class KeystrokeError { accessibilityNotGranted, eventCreationFailed, sessionNotLocked };

namespace KeystrokeErrors {
QString description(KeystrokeError error);
}

// Types a password into the focused login field: 25 Deletes to clear it, the text as Unicode
// key presses in chunks, then Return. Blocks the calling thread for most of a second.
class KeystrokeInjector {
public:
    using Sleeper = std::function<void(Duration)>;
    static constexpr int clearingDeletes = 25;
    static constexpr qsizetype chunkUnits = 20;

    // isScreenLocked is asked before the Deletes, before every chunk and before Return; a session
    // that is no longer locked stops the typing at once, so the password never lands elsewhere.
    static std::optional<KeystrokeError> typeAndReturn(const SecretBuffer &utf8Password, KeyEventSink &sink,
                                                      const std::function<bool()> &isScreenLocked,
                                                      const Sleeper &sleep);

    // Runs of at most 20 UTF-16 units that never split a surrogate pair; none for an empty text.
    static QList<QStringView> chunks(QStringView text);

    // A real sleep of the calling thread.
    static void sleepThread(Duration duration);
};
