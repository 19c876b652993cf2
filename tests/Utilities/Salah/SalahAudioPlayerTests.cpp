#include "FakeAudioPlayer.h"
#include "ManualClock.h"
#include "QtAudioPlayer.h"
#include "SalahAudioPlayer.h"
#include "WavFile.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace std::chrono_literals;
using Note = SalahAudioPlayer::MelodyNote;

namespace {

constexpr double sampleRate = 44100;

std::vector<qint16> samplesOf(const QByteArray &wav)
{
    const auto parsed = WavFile::parse(wav);
    if (!parsed)
        return {};
    std::vector<qint16> samples(std::size_t(parsed->samples.size() / 2));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(parsed->samples.constData() + 2 * i);
    return samples;
}

// The largest magnitude a note's waveform can reach: three partials of weight 1, 0.35 and 0.15.
double ceilingFor(const Note &note, double envelope)
{
    return 32767 * note.amplitude * 1.5 * 0.85 * envelope + 1;
}

struct PlayerFixture : ::testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeAudioPlayer audio;
    SalahAudioPlayer player{audio, scheduler};
};

} // namespace

TEST(SalahSounds, melodiesRenderToTheirKnownLengthsAsReadableWav)
{
    struct Row {
        SalahSoundOption option;
        qsizetype samples;
        qsizetype bytes;
    };
    const Row rows[] = {
        {SalahSoundOption::adhan, 306493, 613030},
        {SalahSoundOption::softChime, 141119, 282282},
        {SalahSoundOption::gentleBell, 229320, 458684},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(SalahSoundOptions::valueOf(row.option).toStdString());
        const QByteArray wav = SalahAudioPlayer::generateSoundData(row.option);
        EXPECT_EQ(wav.size(), row.bytes);
        const auto parsed = WavFile::parse(wav);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->channels, 1);
        EXPECT_EQ(parsed->sampleRate, 44100);
        EXPECT_EQ(parsed->bitsPerSample, 16);
        EXPECT_EQ(parsed->samples.size(), 2 * row.samples);
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(wav.size() - 8));
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 28), 88200u);  // byte rate
    }
    EXPECT_TRUE(SalahAudioPlayer::generateSoundData(SalahSoundOption::mute).isEmpty());
    EXPECT_TRUE(SalahAudioPlayer::generateSoundData(SalahSoundOption::systemSound).isEmpty());
    // The header follows the rate the samples were rendered at.
    const auto slow = WavFile::parse(SalahAudioPlayer::synthesizeMultiTone({{440, 0.1, 0.5}}, 8000));
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->sampleRate, 8000);
    EXPECT_EQ(slow->samples.size(), 2 * 800);
}

TEST(SalahSounds, everyNoteStartsSilentAndNoSampleLeavesTheClipLimits)
{
    for (SalahSoundOption option : {SalahSoundOption::adhan, SalahSoundOption::softChime, SalahSoundOption::gentleBell}) {
        SCOPED_TRACE(SalahSoundOptions::valueOf(option).toStdString());
        const auto samples = samplesOf(SalahAudioPlayer::generateSoundData(option));
        ASSERT_FALSE(samples.empty());
        std::size_t start = 0;
        for (const Note &note : SalahAudioPlayer::melody(option)) {
            ASSERT_LT(start, samples.size());
            EXPECT_EQ(samples[start], 0) << "note at " << note.freq << " Hz";
            start += std::size_t(sampleRate * note.duration);
        }
        EXPECT_EQ(start, samples.size());
        EXPECT_GE(*std::min_element(samples.begin(), samples.end()), -32767);
    }
    // The Adhan's loudest note overdrives: its peaks are held at full scale both ways.
    const auto adhan = samplesOf(SalahAudioPlayer::generateSoundData(SalahSoundOption::adhan));
    EXPECT_EQ(*std::max_element(adhan.begin(), adhan.end()), 32767);
    EXPECT_EQ(*std::min_element(adhan.begin(), adhan.end()), -32767);
}

TEST(SalahSounds, notesRiseOverTheAttackAndFadeOverTheirLastFortyFivePercent)
{
    // 441 Hz puts a quarter period every 25 samples, where the waveform is 0.85 exactly.
    const Note note{441, 0.5, 0.5};
    const auto samples = samplesOf(SalahAudioPlayer::synthesizeMultiTone({note}, sampleRate));
    const qint64 count = 22050, attack = 1764, release = 9922;
    ASSERT_EQ(qint64(samples.size()), count);
    for (qint64 j = 0; j < count; ++j) {
        double envelope = 1;
        if (j < attack)
            envelope = double(j) / attack;
        else if (j > count - release)
            envelope = std::pow(double(count - j) / release, 2);
        ASSERT_LE(std::abs(samples[std::size_t(j)]), ceilingFor(note, envelope)) << "sample " << j;
    }
    const double sustained = 32767 * note.amplitude * 0.85 * 0.85;
    EXPECT_NEAR(samples[5025], sustained, 1);  // full level between attack and release
    EXPECT_LE(std::abs(samples[std::size_t(count - 1)]), 1);

    // In a note too short for both ramps the attack wins where they overlap.
    const Note blip{441, 0.05, 1.0};
    const auto shortNote = samplesOf(SalahAudioPlayer::synthesizeMultiTone({blip}, sampleRate));
    ASSERT_EQ(shortNote.size(), 2205u);
    const double releaseAt1725 = std::pow((2205.0 - 1725) / 992, 2);
    EXPECT_GT(std::abs(shortNote[1725]), ceilingFor(blip, releaseAt1725));
}

TEST_F(PlayerFixture, aMelodyPlaysFromMemoryUntilItsPlayerFinishes)
{
    QSignalSpy changes(&player, &SalahAudioPlayer::isPlayingChanged);
    player.play(SalahSoundOption::softChime);
    ASSERT_EQ(audio.clips.size(), 1u);
    EXPECT_EQ(audio.clips[0]->wav, SalahAudioPlayer::generateSoundData(SalahSoundOption::softChime));
    EXPECT_FLOAT_EQ(audio.clips[0]->volume, 0.55f);
    EXPECT_TRUE(player.isPlaying());

    clock.advance(3s);
    EXPECT_TRUE(player.isPlaying());
    audio.finishPlaying();
    clock.advance(150ms);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(PlayerFixture, aNewSoundStopsTheOneBeforeSoNoTwoEverSoundTogether)
{
    player.play(SalahSoundOption::adhan);
    player.play(SalahSoundOption::gentleBell);
    ASSERT_EQ(audio.clips.size(), 2u);
    EXPECT_TRUE(audio.clips[0]->destroyed);
    EXPECT_FALSE(audio.overlapped);
    EXPECT_TRUE(player.isPlaying());

    // Silence is a sound too: it stops the melody and plays nothing.
    player.play(SalahSoundOption::mute);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(audio.playingCount(), 0);
    EXPECT_EQ(audio.clips.size(), 2u);
    clock.advance(1s);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(PlayerFixture, aPlayerThatCannotBeMadeBeepsAndOneThatRefusesStaysSilent)
{
    audio.refuseClips = true;
    player.play(SalahSoundOption::adhan);
    EXPECT_EQ(audio.beepCount, 1);
    EXPECT_FALSE(player.isPlaying());

    audio.refuseClips = false;
    audio.refusePlay = true;
    player.play(SalahSoundOption::adhan);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(audio.beepCount, 1);
    EXPECT_EQ(scheduler.pendingCount(), 0);  // the watcher ended on its first look
}

TEST_F(PlayerFixture, theSystemSoundCountsAsPlayingForNineTenthsOfASecond)
{
    player.play(SalahSoundOption::systemSound);
    EXPECT_EQ(audio.systemSounds, QStringList{u"Glass"_qs});
    EXPECT_TRUE(audio.clips.empty());
    EXPECT_TRUE(player.isPlaying());
    clock.advance(899ms);
    EXPECT_TRUE(player.isPlaying());
    clock.advance(1ms);
    EXPECT_FALSE(player.isPlaying());

    // Stopping clears the flag at once; the short sound itself is not held and plays out.
    player.play(SalahSoundOption::systemSound);
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(audio.systemSounds.size(), 2);
}

TEST(SalahAudioPlayer, pendingWaitsDieWithThePlayer)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    FakeAudioPlayer audio;
    {
        SalahAudioPlayer player(audio, scheduler);
        player.play(SalahSoundOption::systemSound);
        player.play(SalahSoundOption::adhan);
        EXPECT_GT(scheduler.pendingCount(), 0);
    }
    EXPECT_EQ(scheduler.pendingCount(), 0);
    clock.advance(2s);
}

TEST(QtAudioPlayer, systemSoundMapsToTheFirstInstalledThemeFile)
{
    QTemporaryDir user;
    QTemporaryDir system;
    const auto install = [](const QTemporaryDir &root, const char *file) {
        const QString folder = root.path() + u"/sounds/freedesktop/stereo"_qs;
        QDir().mkpath(folder);
        QFile sound(folder + QLatin1Char('/') + QLatin1String(file));
        sound.open(QIODevice::WriteOnly);
        return sound.fileName();
    };
    const QStringList both{user.path(), system.path()};
    EXPECT_TRUE(QtAudioPlayer::soundThemeFile(u"Glass"_qs, both).isEmpty());  // nothing installed: beep

    const QString systemFile = install(system, "complete.oga");
    install(system, "bell.oga");
    EXPECT_EQ(QtAudioPlayer::soundThemeFile(u"Glass"_qs, both), systemFile);
    const QString userFile = install(user, "complete.wav");
    EXPECT_EQ(QtAudioPlayer::soundThemeFile(u"Glass"_qs, both), userFile);
    EXPECT_TRUE(QtAudioPlayer::soundThemeFile(u"Sosumi"_qs, both).isEmpty());
}

TEST(QtAudioPlayer, onlyReadableWavBytesBecomeClips)
{
    QtAudioPlayer audio;
    const QByteArray wav = SalahAudioPlayer::generateSoundData(SalahSoundOption::softChime);
    EXPECT_NE(audio.createClip(wav), nullptr);
    EXPECT_EQ(audio.createClip(wav.left(40)), nullptr);  // cut inside the header
    EXPECT_EQ(audio.createClip(wav.left(1000)), nullptr);  // data chunk shorter than announced
    EXPECT_EQ(audio.createClip(QByteArray("RIFF\0\0\0\0WAVEdata", 16)), nullptr);
    EXPECT_EQ(audio.createClip(QByteArray()), nullptr);
}
