#pragma once

#include "AudioPlayer.h"

#include <QStringList>

// Qt Multimedia: clips play through an audio sink on the default output; a named system sound
// plays the matching event sound of the freedesktop sound theme, or beeps when none is installed.
class QtAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    using AudioPlayer::AudioPlayer;

    std::unique_ptr<AudioClip> createClip(const QByteArray &wav) override;
    void playSystemSound(const QString &name) override;
    void beep() override;

    // The sound-theme file standing in for a system sound, searched in the given data folders
    // (XDG_DATA_DIRS order); empty when the name has no counterpart or no file is installed.
    static QString soundThemeFile(const QString &systemSoundName, const QStringList &dataDirectories);
};
