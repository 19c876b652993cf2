#pragma once

#include "AudioClip.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// Sound output: clips from in-memory WAV files, the desktop's named event sounds and the beep.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Null when the bytes are not a WAV file the player can read.
    virtual std::unique_ptr<AudioClip> createClip(const QByteArray &wav) = 0;
    // Plays a named system sound to its end at its own volume; nothing holds on to it.
    virtual void playSystemSound(const QString &name) = 0;
    virtual void beep() = 0;
};
