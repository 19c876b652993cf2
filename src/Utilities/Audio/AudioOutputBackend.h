#pragma once

#include <QList>

#include <optional>

class AudioHardware;

// One volume control of a device: element 0 is the main control, 1...N the channels.
struct AudioVolumeControl {
    int element = 0;
    bool operator==(const AudioVolumeControl &) const = default;
};

// Stateless volume routines over the audio hardware: which controls a device offers, reading one
// level, and writing a level to every control while keeping the balance between channels.
namespace AudioOutputBackend {
// The level clamped to 0...1; nothing when it cannot be read or is not finite.
std::optional<float> value(const AudioHardware &hardware, quint32 device, AudioVolumeControl control);
// The main control when it is readable (and settable if asked), else the readable channels.
QList<AudioVolumeControl> controls(const AudioHardware &hardware, quint32 device, bool settable);
// The loudest level lands on the target, the others keep their ratio to it.
QList<float> scaledLevels(const QList<float> &levels, float target);
// Writes the level to every settable control and unmutes when it is above 0.
bool setVolume(AudioHardware &hardware, quint32 device, double level);

// Channel counts the controls are looked for on.
constexpr int maximumChannels = 128;
} // namespace AudioOutputBackend
