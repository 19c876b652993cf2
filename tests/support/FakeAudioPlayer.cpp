#include "FakeAudioPlayer.h"

#include <algorithm>

namespace {

class FakeAudioClip final : public AudioClip {
public:
    FakeAudioClip(FakeAudioPlayer &owner, std::shared_ptr<FakeAudioPlayer::ClipRecord> record)
        : m_owner(owner)
        , m_record(std::move(record))
    {
    }
    ~FakeAudioClip() override
    {
        m_record->playing = false;
        m_record->destroyed = true;
    }

    void setVolume(float volume) override { m_record->volume = volume; }
    void setLooping(bool looping) override { m_record->looping = looping; }
    bool play() override
    {
        ++m_record->playCalls;
        if (m_owner.refusePlay)
            return false;
        if (m_owner.playingCount() > 0)
            m_owner.overlapped = true;
        m_record->playing = true;
        return true;
    }
    bool isPlaying() const override { return m_record->playing; }
    void stop() override
    {
        ++m_record->stopCalls;
        m_record->playing = false;
    }

private:
    FakeAudioPlayer &m_owner;
    std::shared_ptr<FakeAudioPlayer::ClipRecord> m_record;
};

} // namespace

std::unique_ptr<AudioClip> FakeAudioPlayer::createClip(const QByteArray &wav)
{
    if (refuseClips)
        return nullptr;
    auto record = std::make_shared<ClipRecord>();
    record->wav = wav;
    clips.push_back(record);
    return std::make_unique<FakeAudioClip>(*this, record);
}

void FakeAudioPlayer::finishPlaying()
{
    for (const auto &clip : clips)
        clip->playing = false;
}

int FakeAudioPlayer::playingCount() const
{
    return int(std::count_if(clips.begin(), clips.end(), [](const auto &clip) { return clip->playing; }));
}
