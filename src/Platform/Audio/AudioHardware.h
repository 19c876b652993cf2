#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The audio output layer as the volume store needs it. Devices have numeric identifiers; each
// device's volume controls are addressed by element: 0 is the main control, 1...N the channels.
// Reads answer nothing when the device or control cannot be read. Changes are announced by the
// signals (the store debounces them).
class AudioHardware : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::optional<quint32> defaultOutputDevice() const = 0;
    virtual bool setDefaultOutputDevice(quint32 device) = 0;
    // All devices in the system's order; nothing when the list cannot be read.
    virtual std::optional<QList<quint32>> devices() const = 0;
    virtual bool isOutput(quint32 device) const = 0;
    virtual std::optional<QString> name(quint32 device) const = 0;

    virtual bool hasVolume(quint32 device, int element) const = 0;
    // The raw level as the hardware reports it, possibly out of 0...1 or not finite.
    virtual std::optional<float> volume(quint32 device, int element) const = 0;
    // Whether the settable query succeeds and answers yes.
    virtual bool isVolumeSettable(quint32 device, int element) const = 0;
    virtual bool setVolume(quint32 device, int element, float level) = 0;
    // Channels of the device's output streams; nothing when the layout cannot be read.
    virtual std::optional<int> channelCount(quint32 device) const = 0;

    virtual bool hasMute(quint32 device, int element) const = 0;
    virtual bool isMuteSettable(quint32 device, int element) const = 0;
    virtual bool setMuted(quint32 device, int element, bool muted) = 0;

Q_SIGNALS:
    // The default output or the device list changed.
    void systemChanged();
    // A device's volume, mute or presence changed.
    void deviceChanged(quint32 device);
};
