#pragma once

#include "CallProbe.h"

#include <functional>
#include <utility>
#include <QList>

// Answers at once with what the test set, or holds the answer when `hold` is on.
class FakeCallProbe final : public CallProbe {
public:
    CallSnapshot snapshot;
    bool hold = false;
    bool muteAccepted = true;
    int reads = 0;
    QList<bool> muteWrites;
    QList<CallHangUpTarget> hangUps;
    std::function<void(std::optional<CallSnapshot>)> heldRead;
    // What the store gave watchChanges: the test calls it as the sound server's report.
    std::function<void()> reportChange;

    void read(QObject *, std::function<void(std::optional<CallSnapshot>)> done) override
    {
        ++reads;
        if (hold)
            heldRead = std::move(done);
        else
            done(snapshot);
    }
    void setInputMuted(bool muted, QObject *, std::function<void(bool)> done) override
    {
        muteWrites.append(muted);
        if (muteAccepted)
            snapshot.defaultInputMuted = muted;
        done(muteAccepted);
    }
    void sendHangUp(const CallHangUpTarget &target, QObject *, std::function<void(bool)> done) override
    {
        hangUps.append(target);
        done(true);
    }
    // Browsers whose leave button was asked for, with the meeting's address, and whether the page has one.
    QStringList leavePresses;
    QStringList leaveAddresses;
    QStringList leaveTitles;
    bool pageHasLeaveButton = false;
    // Holds the press's answer, as a walk of the page that takes its whole time does.
    bool holdLeave = false;
    std::function<void(bool)> heldLeave;
    void pressLeaveButton(const QString &browserAppId, const QString &meetingUrl, const QString &meetingTitle, QObject *,
                          std::function<void(bool)> done) override
    {
        leavePresses.append(browserAppId);
        leaveAddresses.append(meetingUrl);
        leaveTitles.append(meetingTitle);
        if (holdLeave)
            heldLeave = std::move(done);
        else
            done(pageHasLeaveButton);
    }
    void watchChanges(QObject *, std::function<void()> changed) override { reportChange = std::move(changed); }
};

class FakeCallMedia final : public CallMediaPlayback {
public:
    bool playing = false;
    bool accepts = true;
    // Holds the player's answer until answer() is called, as a player on another thread does.
    bool defers = false;
    int playPauses = 0;
    std::function<void(bool)> pending;
    bool isPlaying() const override { return playing; }
    void playPause(std::function<void(bool)> taken) override
    {
        ++playPauses;
        pending = std::move(taken);
        if (!defers)
            answer();
    }
    void answer()
    {
        if (accepts)
            playing = !playing;
        if (auto done = std::exchange(pending, nullptr))
            done(accepts);
    }
};
