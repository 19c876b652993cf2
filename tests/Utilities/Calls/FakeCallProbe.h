#pragma once

#include "CallProbe.h"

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
    void watchChanges(QObject *, std::function<void()> changed) override { reportChange = std::move(changed); }
};

class FakeCallMedia final : public CallMediaPlayback {
public:
    bool playing = false;
    bool accepts = true;
    int playPauses = 0;
    bool isPlaying() const override { return playing; }
    bool playPause() override
    {
        ++playPauses;
        if (accepts)
            playing = !playing;
        return accepts;
    }
};
