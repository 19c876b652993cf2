#pragma once

// One sound loaded from memory that plays from its start, once or over and over.
class AudioClip {
public:
    virtual ~AudioClip() = default;
    virtual void setVolume(float volume) = 0;  // linear, 0 to 1
    // Whether the next play() starts again from the first sample at the end, without end.
    virtual void setLooping(bool looping) = 0;
    // False when the sound cannot start (no output device, a format the device refuses).
    virtual bool play() = 0;
    virtual bool isPlaying() const = 0;
    virtual void stop() = 0;
};
