#pragma once

#include "CallSnapshot.h"

#include <QObject>

#include <functional>
#include <optional>

// The call detector's access to the desktop. Every operation runs off the main thread and answers
// once on the thread of `context`, never after `context` is gone. The store bounds each wait
// with a time-out of its own, so a probe that hangs costs only its own answer.
class CallProbe {
public:
    virtual ~CallProbe() = default;
    // What is in use now; nothing when the desktop could not be read (the store keeps what it knew).
    virtual void read(QObject *context, std::function<void(std::optional<CallSnapshot>)> done) = 0;
    // Mutes or unmutes the default input; false when there is none or the server refused.
    virtual void setInputMuted(bool muted, QObject *context, std::function<void(bool)> done) = 0;
    // Activates the target window, checks that it is active, then sends the shortcut.
    virtual void sendHangUp(const CallHangUpTarget &target, QObject *context, std::function<void(bool)> done) = 0;
    // Presses the meeting service's own leave control in this browser's page at the meeting's
    // address, bringing the meeting's tab (by its title) to the front where the browser shows
    // only the front tab's page; false when none was pressed.
    virtual void pressLeaveButton(const QString &browserAppId, const QString &meetingUrl, const QString &meetingTitle,
                                  QObject *context, std::function<void(bool)> done) = 0;
    // From now on calls `changed` on the thread of `context` whenever an input or a recording
    // stream may have changed. Only a snapshot whose `changesWatched` is set promises such calls;
    // without them the reader has to keep asking.
    virtual void watchChanges(QObject *context, std::function<void()> changed)
    {
        Q_UNUSED(context);
        Q_UNUSED(changed);
    }
};

// Media playback as the call detector uses it.
class CallMediaPlayback {
public:
    virtual ~CallMediaPlayback() = default;
    virtual bool isPlaying() const = 0;
    // Sends play/pause; `taken` runs once, true only when the player took the command.
    virtual void playPause(std::function<void(bool taken)> taken) = 0;
};
