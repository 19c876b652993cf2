#include "AudioOutputBackend.h"

#include "AudioHardware.h"


#include <algorithm>
#include <cmath>

namespace AudioOutputBackend {

std::optional<float> value(const AudioHardware &hardware, quint32 device, AudioVolumeControl control)
{
    const std::optional<float> raw = hardware.volume(device, control.element);
    if (!raw || !std::isfinite(*raw))
        return std::nullopt;
    return std::clamp(*raw, 0.0f, 1.0f);
}

QList<AudioVolumeControl> controls(const AudioHardware &hardware, quint32 device, bool settable)
{
    const AudioVolumeControl main{0};
    if (hardware.hasVolume(device, 0) && value(hardware, device, main)
        && (!settable || hardware.isVolumeSettable(device, 0)))
        return {main};

    const std::optional<int> channels = hardware.channelCount(device);
    if (!channels || *channels < 1 || *channels > maximumChannels)
        return {};
    QList<AudioVolumeControl> result;
    for (int channel = 1; channel <= *channels; ++channel) {
        if (!hardware.hasVolume(device, channel))
            continue;
        const std::optional<float> raw = hardware.volume(device, channel);
        if (!raw || !std::isfinite(*raw))
            continue;
        if (settable && !hardware.isVolumeSettable(device, channel))
            continue;
        result.append(AudioVolumeControl{channel});
    }
    return result;
}

QList<float> scaledLevels(const QList<float> &levels, float target)
{
    if (levels.isEmpty())
        return {};
    if (!std::isfinite(target))
        target = 0;
    target = std::clamp(target, 0.0f, 1.0f);
    const float loudest = *std::max_element(levels.begin(), levels.end());
    QList<float> scaled;
    scaled.reserve(levels.size());
    for (float level : levels)
        scaled.append(loudest > 0 ? std::clamp(target * (level / loudest), 0.0f, 1.0f) : target);
    return scaled;
}

bool setVolume(AudioHardware &hardware, quint32 device, double level)
{
    const QList<AudioVolumeControl> settable = controls(hardware, device, true);
    if (settable.isEmpty())
        return false;
    QList<float> current;
    for (const AudioVolumeControl &control : settable)
        current.append(value(hardware, device, control).value_or(0.0f));
    const QList<float> levels = scaledLevels(current, float(level));
    bool succeeded = true;
    for (qsizetype i = 0; i < settable.size(); ++i)
        succeeded = hardware.setVolume(device, settable[i].element, levels[i]) && succeeded;

    // Raising the level above zero always unmutes; zero leaves the mute switches alone.
    if (level > 0) {
        QList<int> elements{0};
        for (const AudioVolumeControl &control : settable)
            if (!elements.contains(control.element))
                elements.append(control.element);
        for (int element : elements) {
            if (hardware.hasMute(device, element) && hardware.isMuteSettable(device, element))
                succeeded = hardware.setMuted(device, element, false) && succeeded;
        }
    }
    return succeeded;
}

} // namespace AudioOutputBackend
