#pragma once

#include "AudioHardware.h"

#include <QHash>
#include <QStringList>

#include <cmath>

// Devices a test describes control by control; records every write and counts full reads.
class FakeAudioHardware : public AudioHardware {
public:
    struct Control {
        float level = 0;
        bool readable = true;
        bool settable = true;
        bool acceptsWrites = true;
    };
    struct Mute {
        bool muted = false;
        bool settable = true;
    };
    struct Device {
        QString name;
        bool output = true;
        bool nameReadable = true;
        std::optional<int> channels = 2;
        QHash<int, Control> volumes;  // by element
        QHash<int, Mute> mutes;       // by element
    };

    std::optional<quint32> defaultDevice;
    bool defaultWritable = true;
    bool listReadable = true;
    QList<quint32> order;
    QHash<quint32, Device> table;
    QStringList writes;
    mutable int defaultReads = 0;

    void add(quint32 id, const Device &device)
    {
        order.append(id);
        table.insert(id, device);
    }

    std::optional<quint32> defaultOutputDevice() const override
    {
        ++defaultReads;
        return defaultDevice;
    }
    bool setDefaultOutputDevice(quint32 device) override
    {
        writes << QStringLiteral("default=%1").arg(device);
        if (!defaultWritable)
            return false;
        defaultDevice = device;
        return true;
    }
    std::optional<QList<quint32>> devices() const override
    {
        if (!listReadable)
            return std::nullopt;
        return order;
    }
    bool isOutput(quint32 device) const override { return table.contains(device) && table[device].output; }
    std::optional<QString> name(quint32 device) const override
    {
        if (!table.contains(device) || !table[device].nameReadable)
            return std::nullopt;
        return table[device].name;
    }
    bool hasVolume(quint32 device, int element) const override
    {
        return table.contains(device) && table[device].volumes.contains(element);
    }
    std::optional<float> volume(quint32 device, int element) const override
    {
        if (!hasVolume(device, element) || !table[device].volumes[element].readable)
            return std::nullopt;
        return table[device].volumes[element].level;
    }
    bool isVolumeSettable(quint32 device, int element) const override
    {
        return hasVolume(device, element) && table[device].volumes[element].settable;
    }
    bool setVolume(quint32 device, int element, float level) override
    {
        writes << QStringLiteral("volume %1.%2=%3").arg(device).arg(element).arg(double(level), 0, 'g', 3);
        if (!hasVolume(device, element))
            return false;
        Control &control = table[device].volumes[element];
        if (!control.acceptsWrites)
            return false;
        control.level = level;
        return true;
    }
    std::optional<int> channelCount(quint32 device) const override
    {
        return table.contains(device) ? table[device].channels : std::nullopt;
    }
    bool hasMute(quint32 device, int element) const override
    {
        return table.contains(device) && table[device].mutes.contains(element);
    }
    bool isMuteSettable(quint32 device, int element) const override
    {
        return hasMute(device, element) && table[device].mutes[element].settable;
    }
    bool setMuted(quint32 device, int element, bool muted) override
    {
        writes << QStringLiteral("mute %1.%2=%3").arg(device).arg(element).arg(muted);
        if (!isMuteSettable(device, element))
            return false;
        table[device].mutes[element].muted = muted;
        return true;
    }
};
