#pragma once

// Stand-ins for the devices a picture session must leave alone: no sound plays and the machine's
// sleep is never held.

#include "AudioClip.h"
#include "AudioPlayer.h"
#include "SleepInhibitor.h"

#include <memory>

namespace ScreenshotSupport {

// Plays nothing but reports that it plays, so that players show their playing state.
class QuietClip final : public AudioClip {
public:
    void setVolume(float) override {}
    void setLooping(bool) override {}
    bool play() override { return m_playing = true; }
    bool isPlaying() const override { return m_playing; }
    void stop() override { m_playing = false; }

private:
    bool m_playing = false;
};

class QuietAudio final : public AudioPlayer {
public:
    std::unique_ptr<AudioClip> createClip(const QByteArray &) override { return std::make_unique<QuietClip>(); }
    void playSystemSound(const QString &) override {}
    void beep() override {}
};

// Hands out tokens without holding the machine awake.
class NoSleepInhibitor final : public SleepInhibitor {
public:
    quint64 inhibit(const QString &) override { return ++m_token; }
    void release(quint64) override {}

private:
    quint64 m_token = 0;
};

} // namespace ScreenshotSupport
