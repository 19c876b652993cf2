#include "AmbientSoundStore.h"
#include "FakeAudioPlayer.h"
#include "WavFile.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Plays back a fixed sequence of "random" values, then repeats the last.
AmbientSoundStore::RandomSource sequence(QList<double> values)
{
    return [values, i = qsizetype(0)]() mutable { return values.at(std::min(i++, values.size() - 1)); };
}

qint16 sampleAt(const QByteArray &wav, int n)
{
    return qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * n);
}

quint32 u32(const QByteArray &wav, int offset)
{
    return qFromLittleEndian<quint32>(wav.constData() + offset);
}

quint16 u16(const QByteArray &wav, int offset)
{
    return qFromLittleEndian<quint16>(wav.constData() + offset);
}

} // namespace

TEST(AmbientSoundWave, headerDescribesEightSecondsOfMono16BitPcm)
{
    const QByteArray wav = AmbientSoundStore::wave(u"Soft rain"_s, sequence({0.5}));
    ASSERT_EQ(wav.size(), 44 + 352800);
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(u32(wav, 4), 352836u);
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1u);
    EXPECT_EQ(u16(wav, 22), 1u);
    EXPECT_EQ(u32(wav, 24), 22050u);
    EXPECT_EQ(u32(wav, 28), 44100u);
    EXPECT_EQ(u16(wav, 32), 2u);
    EXPECT_EQ(u16(wav, 34), 16u);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(u32(wav, 40), 352800u);
    const auto parsed = WavFile::parse(wav);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->samples.size(), 352800);
}

TEST(AmbientSoundWave, edgesAreSilentAndNoSampleExceedsTheCeiling)
{
    struct Row {
        const char *tag;
        QString sound;
        double value;
    };
    // Constant extremes drive the mixes into the clamp.
    const Row rows[] = {
        {"rain, all +1", u"Soft rain"_s, 1.0}, {"rain, all -1", u"Soft rain"_s, -1.0},
        {"ocean, all +1", u"Ocean"_s, 1.0},    {"brown, all -1", u"Brown noise"_s, -1.0},
        {"unknown name", u"Thunder"_s, 1.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const QByteArray wav = AmbientSoundStore::wave(row.sound, sequence({row.value}));
        EXPECT_EQ(sampleAt(wav, 0), 0);
        EXPECT_EQ(sampleAt(wav, AmbientSoundStore::sampleCount - 1), 0);
        int peak = 0;
        for (int n = 0; n < AmbientSoundStore::sampleCount; ++n)
            peak = std::max(peak, std::abs(int(sampleAt(wav, n))));
        EXPECT_EQ(peak, 20000);
    }
}

TEST(AmbientSoundWave, mixesFollowTheirFormulas)
{
    // Sample 1: w = 1 after w = 1, L = 0.015 * 1 then 0.985 * 0.015 + 0.015; the fade is 1/220.
    const double l1 = 0.015;
    const double l2 = 0.985 * l1 + 0.015;
    const double fade = 1.0 / 220;
    struct Row {
        const char *tag;
        QString sound;
        double expected;
    };
    const Row rows[] = {
        {"rain", u"Soft rain"_s, (0.12 + 1.2 * l2) * fade * 20000},
        {"brown", u"Brown noise"_s, 4 * l2 * fade * 20000},
        {"ocean", u"Ocean"_s, 4 * l2 * AmbientSoundStore::oceanSwell(1.0 / 22050) * fade * 20000},
        {"other names mix like rain", u"soft rain"_s, (0.12 + 1.2 * l2) * fade * 20000},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const QByteArray wav = AmbientSoundStore::wave(row.sound, sequence({1.0}));
        EXPECT_EQ(sampleAt(wav, 1), qint16(row.expected));  // truncated toward zero
    }
    const QByteArray negative = AmbientSoundStore::wave(u"Soft rain"_s, sequence({-1.0}));
    EXPECT_EQ(sampleAt(negative, 1), qint16(-(0.12 + 1.2 * l2) * fade * 20000));
}

TEST(AmbientSoundWave, oceanSwellPeaksAtTwoSecondsAndEbbsAtSix)
{
    EXPECT_DOUBLE_EQ(AmbientSoundStore::oceanSwell(2), 1.0);
    EXPECT_NEAR(AmbientSoundStore::oceanSwell(6), 0.4, 1e-12);
    EXPECT_NEAR(AmbientSoundStore::oceanSwell(0), 0.7, 1e-12);
    EXPECT_NEAR(AmbientSoundStore::oceanSwell(8), 0.7, 1e-12);
}

TEST(AmbientSoundStore, playLoopsAFreshClipAtTheChosenVolume)
{
    FakeAudioPlayer audio;
    AmbientSoundStore store(audio, sequence({0.25, -0.5}));
    EXPECT_EQ(store.message(), u"Generated locally. No downloads or microphone access."_s);
    store.setVolume(0.4f);
    EXPECT_TRUE(audio.clips.empty()) << "volume alone plays nothing";
    store.play();
    ASSERT_EQ(audio.clips.size(), 1u);
    EXPECT_TRUE(audio.clips[0]->looping);
    EXPECT_FLOAT_EQ(audio.clips[0]->volume, 0.4f);
    EXPECT_TRUE(store.isPlaying());
    EXPECT_EQ(store.message(), u"Playing locally · Stop here when finished."_s);
    store.setVolume(0.1f);
    EXPECT_FLOAT_EQ(audio.clips[0]->volume, 0.1f) << "applied to the running loop at once";
}

TEST(AmbientSoundStore, choosingASoundWhilePlayingRestartsEvenTheSameOne)
{
    FakeAudioPlayer audio;
    AmbientSoundStore store(audio, AmbientSoundStore::systemRandom());
    store.setSound(u"Ocean"_s);
    EXPECT_TRUE(audio.clips.empty()) << "stopped: only remembered";
    store.play();
    store.setSound(u"Ocean"_s);
    ASSERT_EQ(audio.clips.size(), 2u);
    EXPECT_TRUE(audio.clips[0]->destroyed);
    EXPECT_TRUE(audio.clips[1]->playing);
    EXPECT_NE(audio.clips[0]->wav, audio.clips[1]->wav) << "a new clip each time";
    EXPECT_FALSE(audio.overlapped);
}

TEST(AmbientSoundStore, failuresLeaveTheStoreStoppedWithAMessage)
{
    struct Row {
        const char *tag;
        bool refuseClip;
        bool refusePlay;
        QString message;
        bool keepsPlayer;
    };
    const Row rows[] = {
        {"clip refused", true, false, u"The generated sound could not be loaded by the audio output."_s, false},
        {"output refuses to start", false, true, u"Audio could not start."_s, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeAudioPlayer audio;
        audio.refuseClips = row.refuseClip;
        audio.refusePlay = row.refusePlay;
        AmbientSoundStore store(audio, AmbientSoundStore::systemRandom());
        store.play();
        EXPECT_FALSE(store.isPlaying());
        EXPECT_EQ(store.message(), row.message);
        EXPECT_EQ(!audio.clips.empty() && !audio.clips[0]->destroyed, row.keepsPlayer);
    }
}

TEST(AmbientSoundStore, stopTwiceChangesNothingMoreAndKeepsTheMessage)
{
    FakeAudioPlayer audio;
    AmbientSoundStore store(audio, AmbientSoundStore::systemRandom());
    store.play();
    int changes = 0;
    QObject::connect(&store, &AmbientSoundStore::readingsChanged, [&] { ++changes; });
    store.stop();
    store.stop();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(store.isPlaying());
    EXPECT_TRUE(audio.clips[0]->destroyed);
    EXPECT_EQ(store.message(), u"Playing locally · Stop here when finished."_s);
}
