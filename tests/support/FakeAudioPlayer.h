#pragma once

#include "AudioPlayer.h"

#include <QStringList>

#include <memory>
#include <vector>

// Sound output a test drives: records every clip, system sound and beep; finishPlaying() ends
// the clips as if their sound had run out; refuseClips / refusePlay inject the two failures.
class FakeAudioPlayer : public AudioPlayer {
public:
    struct ClipRecord {
        QByteArray wav;
        float volume = -1;
        bool looping = false;
        int playCalls = 0;
        int stopCalls = 0;
        bool playing = false;
        bool destroyed = false;
    };

    using AudioPlayer::AudioPlayer;

    std::unique_ptr<AudioClip> createClip(const QByteArray &wav) override;
    void playSystemSound(const QString &name) override { systemSounds.append(name); }
    void beep() override { ++beepCount; }

    void finishPlaying();
    int playingCount() const;

    bool refuseClips = false;
    bool refusePlay = false;
    std::vector<std::shared_ptr<ClipRecord>> clips;
    QStringList systemSounds;
    int beepCount = 0;
    // Set when a clip starts while another one still plays.
    bool overlapped = false;
};
